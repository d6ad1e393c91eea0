#pragma once
// Shared set-up of the display tests: a fresh display, registers and platform, and images
// placed into the accumulator.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "core/errors.h"
#include "fix/header.h"
#include "fix/matrix.h"
#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "core/globals.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb::test {

inline void resetDisplayState() {
  resetErrorGlobals();
  resetRegisters();
  resetMainWindowGlobals();
  resetDisplayGlobals();
  resetDisplayControls();
  TestFlag = -1;
}

// Fresh display state for every test; the test flag goes back to its start value after.
class DisplayFixture : public ::testing::Test {
 protected:
  void SetUp() override { resetDisplayState(); }
  void TearDown() override {
    TestFlag = 0;
    resetDisplayGlobals();
    resetDisplayControls();
  }
};

// A header of x columns, y rows and the given bands, colour model and levels.
inline FIXHeader imageHeader(int32_t x, int32_t y, int32_t bands, const std::string& mode, double black,
                             double white) {
  FIXHeader h;
  int32_t cx = x, cy = y;
  uint8_t nob = static_cast<uint8_t>(bands);
  FIXHdrInit(h, cx, cy, nob, 0, "FIXPOINT");
  h.RadMode = mode;
  h.RadBLev = Fixed4::fromDouble(black);
  h.RadWLev = Fixed4::fromDouble(white);
  return h;
}

// A matrix with its frame whose every element (column, row, band) is value(c, r, b).
inline FIXMatrix imageMatrix(int32_t x, int32_t y, int32_t bands, const std::function<float(int, int, int)>& value) {
  FIXMatrix m;
  m.redimImage(x, y, bands);
  for (int b = 1; b <= bands; ++b)
    for (int r = m.lbound(2); r <= m.ubound(2); ++r)
      for (int c = m.lbound(1); c <= m.ubound(1); ++c) m(c, r, b) = value(c, r, b);
  return m;
}

// Puts the image into the accumulator and shows it.
inline void showInAccumulator(const FIXMatrix& m, const FIXHeader& h, bool quiet = false) {
  RMMatrix(0) = m;
  RMHdr[0] = h;
  RMUsed[0] = -1;
  RMShown = 0;
  QLBImageShow(0, quiet);
}

// Shows the image in the accumulator, then takes the zoom slider and the scroll bars where
// a user would put them.
inline void showAtZoom(const FIXMatrix& m, const FIXHeader& h, int32_t slider, int32_t maxW, int32_t maxH,
                       int32_t hValue, int32_t vValue) {
  DSPMaxWidth = maxW;
  DSPMaxHeight = maxH;
  showInAccumulator(m, h);
  HF.ScaleScroll1.userChange(slider);
  HF.HScroll1.userChange(hValue);
  HF.VScroll1.userChange(vValue);
}

using Bgr = std::array<uint8_t, 3>;

// The shown pixel at column x and line y (0 = top) of the picture's inner area.
inline Bgr shownPixel(int32_t x, int32_t y) {
  const uint8_t* p = HF.Picture1.pixel(x, y);
  return {p[0], p[1], p[2]};
}

// The shown pixel under a picture position (x from the left, y from -height to 0).
inline Bgr pixelUnder(float x, float y) {
  return shownPixel(pictureColumn(x) - 1, DSPViewHeight - pictureRow(y));
}

}  // namespace qlb::test
