// The main window's ways into the painting tools: the Extras item "&Drawing tools" and the
// toolbar's button 98 open the palette through the command "Zeichenwerkzeuge".

#include "mainwindow/menu_table.h"
#include "mainwindow/toolbar.h"
#include "painting/palette.h"
#include "painting/tool_state.h"
#include "plot/journal.h"
#include "shell_fixture.h"

namespace qlb::test {
namespace {

class PaintingHooks : public ShellTest {
 protected:
  void TearDown() override {
    QFDIAPLT_Unload();
    ShellTest::TearDown();
  }
};

TEST_F(PaintingHooks, MenuItemAndToolbarButtonOpenThePaintingTools) {
  const auto palette = std::pair<std::string, bool>{"QFDIAPLT", false};
  menuDispatch("mnuExtras", 80);
  EXPECT_EQ(PaintWindowOpen, -1);
  EXPECT_TRUE(QFDIAPLT.loaded);
  EXPECT_EQ(PLTJournalOn, -1);
  ASSERT_EQ(ui.shownWindows.size(), 1u);
  EXPECT_EQ(ui.shownWindows[0], palette);
  EXPECT_EQ(FIXErrCode, 0);

  QFDIAPLT_Unload();
  ui.shownWindows.clear();
  TSchaltflächenleiste_Click(98);
  EXPECT_EQ(PaintWindowOpen, -1);
  EXPECT_TRUE(QFDIAPLT.loaded);
  ASSERT_EQ(ui.shownWindows.size(), 1u);
  EXPECT_EQ(ui.shownWindows[0], palette);
}

}  // namespace
}  // namespace qlb::test
