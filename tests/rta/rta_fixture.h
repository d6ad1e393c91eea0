#pragma once
// A fresh RT assembler state for every test: empty tables, idle processor, no abort, a
// scripted platform (an unexpected box fails the test) whose halt window is missing unless
// a test scripts it.

#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/progress.h"
#include "rta/assembler.h"
#include "rta/processor_state.h"
#include "rta/tables.h"
#include "support/scripted_platform.h"

namespace qlb::test {

class RtaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetErrorGlobals();
    resetRtaTables();
    resetRtaProcessorState();
    FIXAbortFlag = 0;
  }
  void TearDown() override {
    resetRtaTables();
    resetRtaProcessorState();
    FIXAbortFlag = 0;
  }

  // Assembles as the debugger does: earth radius 6371000, flattening 0, centres 0, units 1.
  static void assemble(const std::string& source) {
    RTAAssemble(source, 6371000.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0);
  }
  static int32_t addressOf(const std::string& name) {
    for (size_t a = 0; a < RTASymbols.size(); ++a)
      if (RTASymbols[a].Name == name) return static_cast<int32_t>(a);
    return -1;
  }
  // "name" of the symbol at address a, for readable expectations.
  static std::string nameAt(int32_t a) { return RTASymbols.at(a).Name; }

  ScriptedPlatform ui;
};

}  // namespace qlb::test
