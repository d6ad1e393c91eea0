#pragma once
// Start-up state for the solver tests: jitter table, matrix globals, options, a scripted
// platform, a temporary work folder for the dumps, and the accumulator's pixel size.

#include <gtest/gtest.h>

#include <cstdint>

#include "core/workfolder.h"
#include "fix/header.h"
#include "core/jitter.h"
#include "geometry/linear_system.h"
#include "core/globals.h"
#include "numerics/matlib.h"
#include "registers/register_fixture.h"

namespace qlb::test {

class GeoSolveTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    resetMatlibGlobals();
    resetGeoJitter();
    resetMainWindowGlobals();
    setWorkFolder(dir.path());
    setPixelSize(1, 1);
  }
  void TearDown() override {
    SUBGeoSetDeviationMeasure({});
    setWorkFolder("");
    resetMatlibGlobals();
    resetMainWindowGlobals();
    RegisterTest::TearDown();
  }

  // The accumulator's header gets 11 x 11 pixels of px x py geo units.
  static void setPixelSize(double px, double py) {
    int32_t x = 11, y = 11;
    uint8_t nob = 1;
    FIXHdrInit(RMHdr[0], x, y, nob, 0, "SINGLE");
    RMHdr[0].GeoSWPX = Fixed4::fromDouble(0);
    RMHdr[0].GeoSWPY = Fixed4::fromDouble(0);
    RMHdr[0].GeoNEPX = Fixed4::fromDouble(10 * px);
    RMHdr[0].GeoNEPY = Fixed4::fromDouble(10 * py);
  }

  TempDir dir;
};

}  // namespace qlb::test
