#pragma once
// Set-up of the dump window tests: registers at start-up, the dump globals reset, a model,
// and helpers that type into its value field the way a text box receives keys.

#include <string>

#include "core/textfilter.h"
#include "registers/engine.h"
#include "registers/register_fixture.h"
#include "registerwindows/dump_model.h"
#include "registerwindows/dump_window.h"

namespace qlb::test {

class DumpTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    resetDumpGlobals();
    resetNumTextFilter();
    resetEngine();
  }
  void TearDown() override {
    setDumpWindowOpener({});
    RegisterTest::TearDown();
  }

  // Opens the window on the accumulator; a main window wider than 13200 twips.
  void open(int16_t editMode, int32_t cx = 1, int32_t cy = 1) {
    DMPEditMode = editMode;
    DMPCentreX = cx;
    DMPCentreY = cy;
    dmp.load(15000);
  }

  // One character typed into the value field at its caret.
  void type(char c) {
    const DumpKey key = c == ' ' ? DumpKey::Space : c == '\r' ? DumpKey::Enter : DumpKey::Other;
    if (dmp.valueKeyPress(key)) return;
    std::string t = dmp.valueText();
    const int32_t at = std::min<int32_t>(dmp.valueCaret(), static_cast<int32_t>(t.size()));
    t.insert(static_cast<size_t>(at), 1, c);
    dmp.valueEdited(t, at + 1);
  }
  void type(const std::string& s) {
    for (char c : s) type(c);
  }

  static float px(int32_t x, int32_t y, int32_t b = 1) { return RM00(x, y, b); }

  DumpWindowModel dmp;
};

}  // namespace qlb::test
