// The Test menu's items as the menu table carries them out.

#include "mainwindow/menu_table.h"
#include "mainwindow/menu_test.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

using TestMenu = MenuTest;

TEST_F(TestMenu, BezierItemShowsItsWindowModelessOrSaysItIsMissing) {
  const auto saved = menuHandlers();
  registerMainWindowMenuHandlers();
  const MenuItem* item = findMenuItem("mnuBezierTest");
  ASSERT_NE(item, nullptr);
  menuItemClick(*item);
  EXPECT_EQ(ui.shownWindows, (std::vector<std::pair<std::string, bool>>{{"QFDIABEZ", false}}));
  EXPECT_TRUE(sent.empty());

  ui.windowsAvailable = false;
  mnuBezierTest_Click(-1);
  EXPECT_EQ(ui.statusText(), "Test B\xC3\xA9zier curves and elliptic arcs: not available.");
  setMenuHandlers(saved);
}

}  // namespace
}  // namespace qlb::test
