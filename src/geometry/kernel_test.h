#pragma once
// The test window of the interpolation kernels, QFDIASPL, as a model: the number of steps
// per sample spacing from the scroll bar, the mode from the option buttons, and the protocol
// that "Start" writes: the four weight tables of the mode, each row with the sum of its
// weights, and an explanation of the scheme. The window keeps its own tables; the tables of
// the interpolation the resamplers use are not touched.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "geometry/kernels.h"

namespace qlb {

class KernelTestModel {
 public:
  static constexpr const char* kFormName = "QFDIASPL";
  static constexpr const char* kCaption = "Equally spaced Lagrange polynomials test";
  static constexpr const char* kHelpPage = "Kubisch-gleichabst\xC3\xA4ndige Interpolation mit Lagrange-Polynomen";
  static constexpr int32_t kScrollMin = 2, kScrollMax = 100, kScrollLargeChange = 10;

  // ---- controls ----
  int32_t HScroll1 = kScrollMin;                   // the scroll bar's value
  std::string Vergr;                               // the box beside it
  std::array<bool, 4> Option{false, false, true, false};  // Option0 .. Option3
  std::string Text1;                               // the protocol (CR LF line ends)
  // Shows Text1 at once (the progress display while the tables are printed).
  std::function<void()> Refresh;

  // ---- state ----
  int32_t n = 0;     // steps per sample spacing
  int32_t mode = 0;  // 1 .. 4

  // ---- events ----
  void load();
  void hScroll1Change(int32_t value);
  // The box cannot set n: it shows the scroll bar's value again.
  void vergrChange();
  // Option button index 0 .. 3 clicked.
  void optionClick(int32_t index);
  void hilfeClick();
  // "Start": builds the tables and prints the protocol.
  void command1Click();

 private:
  KernelTables tables_;
};

}  // namespace qlb
