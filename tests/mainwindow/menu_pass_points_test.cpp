// The control-point items of the main window: the two Geometry items, toolbar button 96 and
// the control-point popup reach the control-point window, and the popup's items follow the
// window's enabled rules.

#include "geometry/pass_window.h"
#include "mainwindow/init.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "mainwindow/toolbar.h"
#include "menu_fixture.h"
#include "plot/init.h"
#include "plot/journal.h"

namespace qlb::test {
namespace {

// Drives the control-point window through menu items and a toolbar button, then reads its global
// state: GEOPassInputActive is -1 for input and 0 for display, and GEOPassCount holds the number
// of points. That state and the plot library's outlive a test, so both are reset before and after
// each one.
class PassPointItems : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    // A global setting, so TearDown has to put 4000000 back for the tests that follow.
    PLTJournalSize = 1000;
    resetPlotLibrary();
    resetPassPointWindow();
  }
  void TearDown() override {
    resetPassPointWindow();
    resetPlotLibrary();
    PLTJournalSize = 4000000;
    setMenuHandlers(saved);
    MenuTest::TearDown();
  }
  std::vector<std::pair<std::string, MenuHandler>> saved;
};

TEST_F(PassPointItems, GeometryItemsAndButton96OpenTheWindowInTheirMode) {
  clickItem("mnuPasspunktanzeige", 6);
  EXPECT_EQ(GEOPassInputActive, 0);
  EXPECT_EQ(ui.statusText(), "Pass point display active.");
  clickItem("mnuPasspunktdialog");
  EXPECT_EQ(GEOPassInputActive, -1);
  EXPECT_EQ(ui.statusText(), "Pass point input active. Click=Point, Right click=Context menu.");
  // Switches back to display, so that the -1 after button 96 is a real change.
  clickItem("mnuPasspunkte2", 520);
  EXPECT_EQ(GEOPassInputActive, 0);
  TSchaltflächenleiste_Click(96);
  EXPECT_EQ(GEOPassInputActive, -1);
  // Four clicks, but three openings: the two Geometry items and the button.
  EXPECT_EQ(ui.shownWindows.size(), 3u);
  for (const auto& [form, modal] : ui.shownWindows) {
    EXPECT_EQ(form, "QFSHOGEO");
    EXPECT_FALSE(modal);
  }
  EXPECT_TRUE(sent.empty());  // no command goes to the engine
}

TEST_F(PassPointItems, PopupItemsRunTheirCodeAndFollowTheEnabledRules) {
  clickItem("mnuPasspunktdialog");
  GEOCursorGeoX = 0;
  GEOCursorGeoY = 0;
  clickItem("mnuPasspunkte2", 40);
  EXPECT_EQ(GEOPassCount, 1);
  EXPECT_EQ(ui.statusText(), "Pass point 1 added.");
  EXPECT_TRUE(menuEnabledNow(*findMenuItem("mnuPasspunkte2", 60)));
  EXPECT_FALSE(menuEnabledNow(*findMenuItem("mnuPasspunkte2", 80)));  // one pair only
  GEOCaughtPoint = 1;
  // The enabled states are read after this refresh, which follows each direct change of
  // GEOCaughtPoint.
  GeoPassListRefresh();
  EXPECT_FALSE(menuEnabledNow(*findMenuItem("mnuPasspunkte2", 40)));
  clickItem("mnuPasspunkte2", 60);  // disabled: nothing
  EXPECT_EQ(GEOPassCount, 1);
  GEOCaughtPoint = -1;
  GeoPassListRefresh();
  // The same click that did nothing while point 1 was caught now deletes it, so the enabled rule
  // alone had blocked it.
  clickItem("mnuPasspunkte2", 60);
  EXPECT_EQ(GEOPassCount, 0);
  EXPECT_EQ(ui.statusText(), "Pass point 1 deleted.");
}

}  // namespace
}  // namespace qlb::test
