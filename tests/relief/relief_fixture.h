#pragma once
// Shared set-up of the relief tests: the filter tests' registers, engine and platform, the
// shading kernel at start-up and the default gradient mode; DEMs filled from a function and
// the shading commands sent through the engine as the Shading menu sends them.

#include <cmath>
#include <string>

#include "filters/filter_fixture.h"
#include "core/globals.h"
#include "registers/engine.h"
#include "relief/shade_kernel.h"

namespace qlb::test {

class ReliefTest : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    resetShadeKernel();
    OptRelGraMod = 1;
    OptGeoTarMod = 1;
  }
  void TearDown() override {
    resetShadeKernel();
    OptRelGraMod = 1;
    FilterTest::TearDown();
  }

  // Sends a shading command of kind "UNI" with D1, D2 and the CmdPar cells 1 .. 3.
  static void shade(const std::string& command, double D1 = 0, double D2 = 0, double cell1 = 0, double cell2 = 0,
                    double cell3 = 0) {
    CmdParD1 = cell1;
    CmdParD2 = cell2;
    CmdParD3 = cell3;
    CommandRequest r{command, "UNI", 0, 0, 0, 0, D1, D2, "", ""};
    squeeze(r);
  }

  // A plane in RM00 (frame included) that falls by a per pixel towards the azimuth theta
  // (degrees clockwise from north): z = -a (x sin theta + y cos theta).
  static void plane(int32_t X, int32_t Y, int32_t B, double a, double theta) {
    const double t = theta * 3.14159265358979 / 180;
    image(0, X, Y, B, [&](int32_t x, int32_t y, int32_t) { return -a * (x * std::sin(t) + y * std::cos(t)); });
  }
};

}  // namespace qlb::test
