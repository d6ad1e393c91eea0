#pragma once
// Shared set-up of the register tests: start-up state, a scripted platform, and helpers
// that put small images with distinct values into registers.

#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/progress.h"
#include "fix/header.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb::test {

class RegisterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetErrorGlobals();
    resetProgressGlobals();
    resetRegisters();
    resetSlotTables();
  }
  void TearDown() override {
    resetErrorGlobals();
    resetProgressGlobals();
  }

  // Register n gets an X x Y x B image, pixel value = seed + 1000 b + 100 y + x inside
  // and in the frame, header of that size, in use, file name name.
  static void putImage(int32_t n, int32_t X, int32_t Y, int32_t B, float seed = 0,
                       const std::string& name = "") {
    FIXMatrix& m = RMMatrix(n);
    m.redimImage(X, Y, B);
    for (int b = 1; b <= B; ++b)
      for (int y = m.lbound(2); y <= m.ubound(2); ++y)
        for (int x = m.lbound(1); x <= m.ubound(1); ++x)
          m(x, y, b) = seed + 1000.0f * b + 100.0f * y + x;
    int32_t x = X, y = Y;
    uint8_t nob = static_cast<uint8_t>(B);
    FIXHdrInit(RMHdr[n], x, y, nob, 0, "SINGLE");
    RMUsed[n] = -1;
    RMFile[n] = name;
  }

  ScriptedPlatform ui;
};

}  // namespace qlb::test
