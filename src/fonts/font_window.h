#pragma once
// The font selection window QFDIARAF as a model. It edits the type-setting settings
// (FontName, FontSize, FontSpacing, FontValue) in place: every option click and scroll
// takes effect at once, "&Continue" only closes, "&Abort" and "&Reset" bring back what the
// window found when it was loaded.
//
// The controls behave as the form's controls did: setting a scroll bar's position or
// selecting an option button from code runs that control's own event. The set-up runs
// with the ready flag off, so that those events write their values but do not recompose
// the name; "&Default" and "&Reset" set the reload marker so that their set-up keeps the
// saved copy taken at load.
//
// The font name is family, then optionally " bold", " extrabold" or " ultrabold", then
// optionally " linksgeneigt" or " kursiv". The set-up reads weight and slant back from
// words of the upper-cased name; a word counts only where it first occurs from the second
// character on, and of the words tested in order (weight "BOLD", "FETT", "EXTRA", "ULTRA";
// slant "LINKSGENEIGT", "BACK", "KURSIV", "ITALIC") the later match wins. The family is the
// first of the eight whose key equals the first five characters of the upper-cased name;
// with no match the family options stay as they were, and with none selected the name
// becomes "Empty font" (which the font activation takes for font 1).
//
// The window is one per program (the main window reaches into it before showing it); the
// Qt window binds to rafFontWindow() and repaints when Changed is called.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "numerics/bezier_window.h"

namespace qlb {

// A scroll bar of a window model: position, range, large step, enabled and visible.
using ScrollBarState = BezScrollBar;

// An option button or check box that code can disable.
struct OptionState {
  bool value = false;
  bool enabled = true;
};

class RafFontWindow {
 public:
  static constexpr const char* kFormName = "QFDIARAF";
  static constexpr const char* kCaption = "Contour line numbers - RAF font selection";
  static constexpr const char* kHelpPage = "Höhenlinienzahlen-Schriftauswahl";
  static constexpr const char* kTestText = "0123456789 69,4 -5.2 (+-*/.,:;)";
  static constexpr const char* kTestRegisterName = "<Testbild RAF-Standardfont>";
  static constexpr int kFamilies = 8;

  // ---- controls (index 0 of Option1, HScrollFValue and LFValue unused) ----
  std::array<OptionState, kFamilies + 1> Option1{};  // families 1 .. 8
  std::array<OptionState, 4> Option2{};              // Regular, Bold, Extra bold, Ultra Bold
  std::array<OptionState, 3> Option3{};              // Backward, Vertical, Italic
  ScrollBarState HScrollFSize;
  ScrollBarState HScrollFSpacing;
  std::array<ScrollBarState, 5> HScrollFValue{};  // bands 1 .. 4
  std::string LFSize, LFSpacing;
  std::array<std::string, 5> LFValue{};
  std::string FontText;  // lines ended by CR LF
  bool SonderfarbkanaeleEnabled = true;  // "Higher bands"

  // ---- state ----
  bool loaded() const { return loaded_; }
  // The selected weight (0 .. 3) and slant (0 .. 2) options; Regular and Vertical when none.
  int32_t weight() const;
  int32_t slant() const;
  int32_t channelX() const { return channelX_; }

  // Told after every change of what the window shows; the Qt window repaints.
  std::function<void()> Changed;
  // Focus moves of "&Test": to the main window before the command, back after it.
  std::function<void()> FocusMainWindow;
  std::function<void()> FocusThisWindow;

  // ---- life ----
  // Loads the window (controls at their first state, the set-up with a new saved copy);
  // nothing when it is loaded already.
  void load();
  // Unloads it; the settings stay as they are. The Qt window calls it when it closes.
  void unload();

  // Disables the four grey-value bars and "Higher bands" (as the main window's menu opens
  // the window); a new load enables them again.
  void disableGreyValues();

  // ---- events ----
  void option1Click(int family);  // 1 .. 8
  void option2Click(int index);   // 0 .. 3
  void option3Click(int index);   // 0 .. 2
  // Scroll: the thumb is being dragged; Change: the position has changed.
  void sizeScroll(int32_t value);
  void sizeChange(int32_t value);
  void spacingScroll(int32_t value);
  void spacingChange(int32_t value);
  void valueScroll(int band, int32_t value);  // band 1 .. 4
  void valueChange(int band, int32_t value);

  void standardClick();       // "&Default"
  void ruecksetzenClick();    // "&Reset"
  // The two closing buttons unload the model; the Qt window closes itself after them.
  void abbrechenClick();      // "&Abort" and Esc: reset, then unload
  void uebernehmenClick();    // "&Continue": unload
  void informationClick();    // "&Information"
  void hilfeClick();          // "&Help"
  void sonderfarbkanaeleClick();  // "Higher bands"
  void testenClick();         // "&Test"

  // Tooltips of the family options.
  static const char* familyTip(int family);

 private:
  void setUp();
  void update();
  void changed();
  // Moves a scroll bar from code; a new position runs the bar's change event.
  void setBar(ScrollBarState& bar, int32_t value, void (RafFontWindow::*change)(int32_t));
  void setValueBar(int band, int32_t value);
  void valueMoved(int band, int32_t value, bool dragging);

  struct Saved {
    std::string name;
    int32_t size = 0;
    uint8_t spacing = 0;
    std::array<float, 33> values{};
  };
  Saved saved_;
  bool loaded_ = false;
  bool ready_ = false;
  bool reload_ = false;
  int32_t channelX_ = 7;
};

// The program's one font selection window.
RafFontWindow& rafFontWindow();

}  // namespace qlb
