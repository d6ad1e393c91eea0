#pragma once
// Keys typed on the X server's keyboard through the XTest extension, as a user types them.
// Kept apart from Qt: Xlib's macros clash with Qt's and the project's names.

#include <vector>

namespace qlb::test {

// X key symbols the screen tests type.
namespace xk {
inline constexpr unsigned long Escape = 0xff1b;
inline constexpr unsigned long ControlL = 0xffe3;
inline constexpr unsigned long Equal = 0x003d;
}  // namespace xk

class XKeyboard {
 public:
  XKeyboard();  // its own connection to the display of $DISPLAY
  ~XKeyboard();
  XKeyboard(const XKeyboard&) = delete;
  XKeyboard& operator=(const XKeyboard&) = delete;

  // True when the display is open and has the XTest extension.
  bool usable() const;
  // Presses the modifiers, taps the key, releases the modifiers, and waits until the server
  // has taken them.
  void type(unsigned long keysym, const std::vector<unsigned long>& modifiers = {});

 private:
  void* display_;
};

}  // namespace qlb::test
