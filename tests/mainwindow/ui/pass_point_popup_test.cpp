// Control-point input on the main window: the picture's pointer follows the input, and the
// control-point popup shows its items with the control-point window's enabled rules and runs
// the chosen one.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "core/errors.h"
#include "core/progress.h"
#include "geometry/control_points.h"
#include "geometry/pass_window.h"
#include "mainwindow/init.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/ui/main_window.h"
#include "plot/init.h"
#include "plot/journal.h"
#include "registers/command_table.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

// Plays one control-point session on the real main window: open the input, set a point, choose
// from the popup, close the input. Popup and question box each block their caller, so timers
// started beforehand operate them from inside their event loops. The popup's timer notes each
// item's text and enabled state, then picks the deletion of the whole set. A second timer
// dismisses the question that follows, so the point must survive. The picture's cursor is a cross
// during input and an arrow afterwards. Handlers and globals changed on the way are put back at
// the end.
TEST(PassPointPopupUi, PointerAndPopupFollowTheControlPointInput) {
  // Bindings and handlers are process-wide; these copies are set again at the end, so later tests
  // find them as they were.
  const CommandBindings bindings = commandBindings();
  const auto handlers = menuHandlers();
  TempDir dir;
  MainWindowPlatform platform;
  platform.setSettingsFile(dir.file("Quelba.ini"));
  setPlatform(&platform);
  resetErrorGlobals();
  resetProgressGlobals();
  SUBProgramInit();
  PLTJournalSize = 1000;
  {
    // The window lives in an inner block and is gone before the tables are reset and the platform
    // is taken away.
    MainWindow w;
    w.attachPlatform(platform);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    GeoPasspointDialogInit();
    EXPECT_EQ(w.picture()->cursor().shape(), Qt::CrossCursor);
    GEOCursorGeoX = GEOCursorGeoY = 10;
    int16_t add = 40;
    GeoPasspointMenüDo(add);
    ASSERT_EQ(GEOPassCount, 1);
    GEOCaughtPoint = 1;  // the pointer rests on point 1
    GeoPassListRefresh();

    std::vector<std::pair<std::string, bool>> entries;
    QTimer::singleShot(50, [&] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // A failed ASSERT leaves only this lambda, not the whole test; the comparison of the entries
      // would then fail as well.
      ASSERT_NE(popup, nullptr);
      QAction* deleteAll = nullptr;
      for (QAction* a : popup->actions()) {
        if (a->isSeparator()) continue;
        entries.emplace_back(a->text().toStdString(), a->isEnabled());
        // Several items begin with "Delete all", so the prefix "Delete the whole" picks exactly
        // one.
        if (a->text().startsWith("Delete the whole")) deleteAll = a;
      }
      ASSERT_NE(deleteAll, nullptr);
      // Return triggers the active item, so it must be made active first; this also ends the
      // popup's blocking call.
      popup->setActiveAction(deleteAll);
      QTest::keyClick(popup, Qt::Key_Return);
    });
    ASSERT_TRUE(HFShowPopupMenu);
    platform.setStatusText("");
    // The question of the item gets the default answer of the box: Yes is not given.
    QTimer escape;
    QObject::connect(&escape, &QTimer::timeout, [] {
      if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Escape);
    });
    // The timer repeats because the moment the box opens is not known. While just the popup is
    // open there is no modal widget, and a tick does nothing.
    escape.start(50);
    HFShowPopupMenu("mnuPasspunktPopup");
    escape.stop();
    // Order and state both count. With one pass point and no ground points, deleting the pass
    // points is enabled but saving them is not, and the ground points can be neither saved nor
    // deleted.
    const std::vector<std::pair<std::string, bool>> want = {
        {"New pass point", false},
        {"Delete last pass point", false},
        {"Save pass point set in .pas file", false},
        {"Load pass point set from .pas file", true},
        {"Burn-in al pass points into image", true},
        {"Delete all pass points", true},
        {"Copy pass points into ground points", true},
        {"Change pass points and ground points", true},
        {"Restore ground points into pass points", true},
        {"Save ground point set in .paz file", false},
        {"Load ground point set from .paz-file", true},
        {"Delete all ground points", false},
        {"Delete the whole control point set (pass points and ground points)", true},
        {"Control point dialog exit", true}};
    EXPECT_EQ(entries, want);
    EXPECT_EQ(GEOPassCount, 1);  // the question was not answered with Yes

    GeoPassPointDialogClose();
    EXPECT_EQ(w.picture()->cursor().shape(), Qt::ArrowCursor);
  }
  resetPassPointWindow();
  resetControlPointTable();
  resetPlotLibrary();
  PLTJournalSize = 4000000;
  setCommandBindings(bindings);
  setMenuHandlers(handlers);
  setPlatform(nullptr);
}

}  // namespace
}  // namespace qlb::test
