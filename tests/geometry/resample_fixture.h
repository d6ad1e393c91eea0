#pragma once
// Shared set-up of the resampling tests: start-up state of the registers, the options, the
// kernels and the target margin, a margin value of the library that no image value takes,
// and coefficient sets written as columns.

#include <initializer_list>

#include "fix/globals.h"
#include "geometry/kernels.h"
#include "geometry/resample.h"
#include "core/globals.h"
#include "numerics/matlib.h"
#include "registers/engine.h"
#include "registers/register_fixture.h"

namespace qlb::test {

// The library's margin value while these tests run.
inline constexpr float kResampleMargin = -77;

class ResampleTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    resetEngine();
    resetAll();
    FIXDefaultValue = kResampleMargin;
  }
  void TearDown() override {
    RegisterTest::TearDown();
    resetAll();
  }

 private:
  static void resetAll() {
    resetMainWindowGlobals();
    resetGeometryKernels();
    resetGeometryResample();
    resetFixGlobals();
  }
};

// A coefficient set of these values.
inline MATMatrix coefficients(std::initializer_list<double> values) {
  MATMatrix m(static_cast<int32_t>(values.size()), 1);
  int32_t r = 1;
  for (double v : values) m(r++, 1) = v;
  return m;
}

}  // namespace qlb::test
