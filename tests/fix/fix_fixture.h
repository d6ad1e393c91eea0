#pragma once
// Common ground of the Fix library's file tests: clean globals, a scripted platform and a
// temporary folder per test.

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/progress.h"
#include "fix/globals.h"
#include "fix/header.h"
#include "fix/rows.h"
#include "support/scripted_platform.h"

namespace qlb::test {

class FixFileTest : public ::testing::Test {
 protected:
  void SetUp() override { resetAll(); }
  void TearDown() override {
    fixCloseAllRowFiles();
    resetAll();
  }
  static FIXHeader header(int32_t x, int32_t y, uint8_t bands, const char* type) {
    FIXHeader h;
    FIXHdrInit(h, x, y, bands, 0, type);
    return h;
  }
  ScriptedPlatform ui;
  TempDir dir;

 private:
  static void resetAll() {
    resetErrorGlobals();
    resetFixGlobals();
    resetProgressGlobals();
  }
};

}  // namespace qlb::test
