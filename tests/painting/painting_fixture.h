#pragma once
// The program's start-up state with a scripted platform and a small accumulator, for the
// painting tools: the main-window shell's set-up, an RGB accumulator of 6 x 5 pixels.

#include <gtest/gtest.h>

#include <string>

#include "painting/palette.h"
#include "painting/tool_buttons.h"
#include "painting/tool_state.h"
#include "plot/globals.h"
#include "plot/journal.h"
#include "registers/registers.h"
#include "mainwindow/shell_fixture.h"

namespace qlb::test {

class PaintingTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    putImage(0, 6, 5, 3, 100, "acc.fix");
  }
  void TearDown() override {
    PaintPaletteObserver = nullptr;
    PLTJournalClose();
    ShellTest::TearDown();
  }

  // The painting tools opened, the status history and the shown windows forgotten.
  void open() {
    ZeichenwerkzeugDialogInit();
    ui.statusHistory.clear();
    ui.shownWindows.clear();
  }

  static PaintBands bands(std::initializer_list<float> first, float rest = 0) {
    PaintBands b{};
    b.fill(rest);
    int i = 1;
    for (float v : first) b[i++] = v;
    return b;
  }
};

}  // namespace qlb::test
