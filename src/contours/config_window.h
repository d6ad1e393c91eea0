#pragma once
// The configuration window QFDIAHLZ of the contour-number search as a model. It writes the
// six configuration values (MaxAngle, MaxNumbCounter, MinDigitDistance, Timeout,
// ThreadMode, ProtocolMode) directly, so a change is in force at once; "Reset" and "Abort"
// bring back the values of the moment the window was loaded.
//
// The bars show their values clamped into their ranges (MaxAngle rounded to a whole
// number), and they write a value only when their position changes: a value outside the
// range stays as it is until its bar moves. As with the form's controls, a position or
// check state set from code runs that control's own event; the refresh guard keeps those
// events from refreshing a second time. The check box's grey state and a ProtocolMode
// outside 0 .. 3 change nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "fonts/font_window.h"

namespace qlb {

class HlzConfigWindow {
 public:
  static constexpr const char* kFormName = "QFDIAHLZ";
  static constexpr const char* kCaption = "Contour line numbers - configuration";
  static constexpr const char* kHelpPage = "Höhenlinienzahlen-Konfiguration";

  // The four bars in the order of the window.
  enum Bar { kMaxAngle, kMaxNumbCounter, kMinDigitDistance, kTimeout, kBarCount };
  // Check states of the check box.
  enum Check : int32_t { kUnchecked = 0, kChecked = 1, kGrayed = 2 };
  static constexpr int kProtocolModes = 4;

  // ---- controls ----
  std::array<ScrollBarState, kBarCount> HScroll{};  // HScrollMaxAngle .. HScrollTimeOut
  std::array<std::string, kBarCount> Text{};        // the locked text boxes beside them
  int32_t Schlaengeltest = kUnchecked;              // "Trembling test on/off"
  // ProtokollAus, ProtokollKurz, ProtokollLang, Protokollbild.
  std::array<bool, kProtocolModes> Protokoll{};

  // Told after every change of what the window shows; the Qt window repaints.
  std::function<void()> Changed;

  HlzConfigWindow();

  // ---- events ----
  // Window load: takes the saved copy and shows the values.
  void load();
  // A bar's scroll or change event (both do the same).
  void scroll(Bar bar, int32_t value);
  void schlaengeltestClick(int32_t state);
  void protokollClick(int mode);  // 0 .. 3
  void standardwerteClick();
  void ruecksetzenClick();
  // Both close the window; the Qt window closes itself after them.
  void abbrechenClick();
  void uebernehmenClick();
  void hilfeClick();

 private:
  void refresh();
  void changed();
  // A position set from code runs the bar's event when it moves the bar.
  void setBar(Bar bar, double value);
  void setCheck(int32_t state);

  struct Values {
    double maxAngle = 0;
    int32_t maxNumbCounter = 0, minDigitDistance = 0, timeout = 0, threadMode = 0, protocolMode = 0;
  };
  static Values current();
  static void apply(const Values& v);
  Values saved_;
  bool guard_ = false;
};

}  // namespace qlb
