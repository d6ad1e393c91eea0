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
inline constexpr unsigned long AltL = 0xffe9;
inline constexpr unsigned long F4 = 0xffc1;
}  // namespace xk

// True when a window manager runs on the display of $DISPLAY: it names its check window on
// the root window, and that window names it back.
bool windowManagerRunning();

// A top-level window as the window manager framed it: its client area on the screen and the
// frame's extents (_NET_FRAME_EXTENTS).
struct XFrame {
  int x = 0, y = 0, width = 0, height = 0;
  int left = 0, right = 0, top = 0, bottom = 0;
};
// False while the window manager has not framed the window.
bool xWindowFrame(unsigned long window, XFrame* frame);

// Moves the pointer to the screen position and clicks the left button there, as a user's
// hand does (the pointer rests a moment before the button goes down).
void xClick(int x, int y);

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
