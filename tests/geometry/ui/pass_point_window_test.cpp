// The control-point window offscreen: opened by the dialog and the display mode through the
// platform, its labels, lists and Edit menu following the model, Help, resize, "E&xit" and the
// close box; a grab of the window in dialog mode is kept for a look.

#include "geometry/ui/pass_point_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/progress.h"
#include "core/ui/qt_platform.h"
#include "fix/header.h"
#include "geometry/control_points.h"
#include "geometry/pass_window.h"
#include "plot/init.h"
#include "plot/journal.h"
#include "registers/registers.h"
#include "support/qt_children.h"

namespace qlb {
namespace {

using test::child;

// The Qt platform with recorded boxes, statuses and pointer shapes.
class Platform : public QtPlatform {
 public:
  // Answers Ok to whatever is asked, so a question that needs Yes counts as declined; the request
  // is kept for the tests to read its title and text.
  MsgAnswer messageBox(const MessageRequest& r) override {
    boxes.push_back(r);
    return MsgAnswer::Ok;
  }
  void setPicturePointer(PicturePointer shape) override { pointers.push_back(shape); }
  std::vector<MessageRequest> boxes;
  std::vector<PicturePointer> pointers;
  std::vector<std::string> statuses;

 protected:
  // Copies the status text at each change, which gives the tests a history in order, where
  // QtPlatform itself is asked just for the current text.
  void statusChanged() override { statuses.push_back(statusText()); }
};

// Returns the visible window or null. A second one is reported as a failure but does not stop the
// scan, so the last one found is returned.
QFSHOGEO* openWindow() {
  QFSHOGEO* found = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* w = qobject_cast<QFSHOGEO*>(t); w && w->isVisible()) {
      EXPECT_EQ(found, nullptr) << "two windows open";
      found = w;
    }
  return found;
}

// Flattens band 1 row by row over the array's real bounds, so that a changed frame pixel is
// noticed as well as one inside the image. Two such copies compare with == to show whether labels
// were drawn or removed.
std::vector<float> pixels() {
  std::vector<float> v;
  for (int32_t r = RM00.lbound(2); r <= RM00.ubound(2); ++r)
    for (int32_t c = RM00.lbound(1); c <= RM00.ubound(1); ++c) v.push_back(RM00(c, r, 1));
  return v;
}

class PassPointWindowUi : public ::testing::Test {
 protected:
  // Builds a uniform grey image with three pass points and two ground points. The copy of the
  // pixels has to be taken after the fill and before a window opens, since dialog mode draws its
  // labels into the same accumulator.
  void SetUp() override {
    resetErrorGlobals();
    resetProgressGlobals();
    resetRegisters();
    PLTJournalSize = 1000;
    resetPlotLibrary();
    resetControlPointTable();
    resetPassPointWindow();
    // 120 x 60, pixel (i, j) at geo (i - 1, j - 1), light-intensity norm.
    RM00.redimImage(120, 60, 1);
    for (int32_t r = RM00.lbound(2); r <= RM00.ubound(2); ++r)
      for (int32_t c = RM00.lbound(1); c <= RM00.ubound(1); ++c) RM00(c, r, 1) = 128;
    int32_t X = 120, Y = 60;
    uint8_t B = 1;
    FIXHdrInit(RMHdr[0], X, Y, B, 0, "SINGLE");
    RMHdr[0].GeoSWPX = Fixed4::fromInt(0);
    RMHdr[0].GeoSWPY = Fixed4::fromInt(0);
    // 120 columns span 0 to 119 and 60 rows span 0 to 59, so one geo unit is one pixel: the first
    // pass point at (19, 19) lies on pixel (20, 20).
    RMHdr[0].GeoNEPX = Fixed4::fromInt(119);
    RMHdr[0].GeoNEPY = Fixed4::fromInt(59);
    RMHdr[0].RadBLev = Fixed4::fromInt(0);
    RMHdr[0].RadWLev = Fixed4::fromInt(255);
    RMUsed[0] = -1;
    // Columns 2 and 3 take the pass point, columns 4 and 5 the ground point. The third point has
    // fractions, so the lists must show decimals that are not all zero.
    const double at[][2] = {{19, 19}, {59, 29}, {99.5, 44.25}};
    for (int32_t r = 1; r <= 3; ++r) {
      GEOPassPointTable(r, 2) = at[r - 1][0];
      GEOPassPointTable(r, 3) = at[r - 1][1];
      GEOPassPointTable(r, 4) = 1000.5 * r;
      GEOPassPointTable(r, 5) = -20.125 * r;
    }
    GEOPassCount = 3;
    // Row 3 has ground values too (3001.5 and -60.375), but a count of 2 must keep them out of the
    // ground list and limit the valid pairs to 2, the smaller of both counts.
    GEOGroundCount = 2;
    original = pixels();
    setPlatform(&ui);
    registerPassPointWindow();
  }
  // The window is closed and its deferred deletion carried out while ui is still the platform,
  // because closing reports statuses and pointer shapes to it. Only then is the platform taken
  // away and the shared state reset for the next test.
  void TearDown() override {
    if (QFSHOGEO* w = openWindow()) w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPlatform(nullptr);
    resetPassPointWindow();
    resetControlPointTable();
    resetPlotLibrary();
    PLTJournalSize = 4000000;
  }
  // Looks the action up by object name, independent of its caption; a name that is not found is
  // reported with the failure.
  static QAction* menuAction(QFSHOGEO* w, const QString& name) {
    QAction* found = nullptr;
    for (QAction* a : w->findChildren<QAction*>())
      if (a->objectName() == name) found = a;
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }

  Platform ui;
  std::vector<float> original;
};

TEST_F(PassPointWindowUi, DialogModeShowsListsLabelsAndMenusAndExitClosesIt) {
  GeoPasspointDialogInit();
  // A guarded pointer is needed because the exit item at the end may destroy the window while the
  // test still holds it.
  QPointer<QFSHOGEO> w = openWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->objectName(), "QFSHOGEO");
  EXPECT_EQ(w->windowTitle(), "Actual control point pairs");
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(child<QLabel>(w, "PunktIndex")->text(), "Valid control point pairs: 2");
  EXPECT_TRUE(child<QLabel>(w, "PunktIndex")->font().bold());
  EXPECT_EQ(child<QLabel>(w, "Aktiv")->text(), "Active dialog");
  EXPECT_TRUE(child<QLabel>(w, "Aktiv")->styleSheet().contains("ff0000"));
  EXPECT_EQ(child<QLabel>(w, "Aktiv")->toolTip(), "Working mode");
  // Numbers are filled with zeros to four digits before the point and have four after it; a minus
  // sign stands before the zeros, as in -0020.1250.
  EXPECT_EQ(child<QPlainTextEdit>(w, "Passpunkte")->toPlainText(),
            "0019.0000  0019.0000\n0059.0000  0029.0000\n0099.5000  0044.2500\n");
  EXPECT_EQ(child<QPlainTextEdit>(w, "Basispunkte")->toPlainText(), "1000.5000  -0020.1250\n2001.0000  -0040.2500\n");
  EXPECT_TRUE(child<QPlainTextEdit>(w, "Passpunkte")->isReadOnly());
  EXPECT_NE(pixels(), original);  // the labels are in the accumulator
  // The picture is written just when the environment variable names a folder. Accumulator row 1 is
  // the bottom row while QImage counts from the top, so row 1 goes to y = 59 and row 60 to y = 0.
  if (const char* dir = std::getenv("QUELBA_SCREENSHOTS")) {
    QImage labels(120, 60, QImage::Format_Grayscale8);
    for (int32_t r = 1; r <= 60; ++r)
      for (int32_t c = 1; c <= 120; ++c)
        labels.setPixel(c - 1, 60 - r, qRgb(RM00(c, r, 1), RM00(c, r, 1), RM00(c, r, 1)));
    labels.scaled(480, 240).save(QString::fromUtf8(dir) + "/pass_point_labels.png");
  }
  ASSERT_FALSE(ui.pointers.empty());
  EXPECT_EQ(ui.pointers.back(), PicturePointer::Crosshair);

  // The Edit menu: captions, separators, enabled rules.
  QMenu* edit = w->menus()->findChild<QMenu*>("mnuPasspunkte3");
  ASSERT_NE(edit, nullptr);
  QStringList captions;
  for (QAction* a : edit->actions()) captions << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(captions.size(), 14);
  EXPECT_EQ(captions[4], "-");
  EXPECT_EQ(captions[5], "Copy pass points into ground points");
  EXPECT_EQ(captions[13], "Delete all control point pairs (pass points and control points)");
  EXPECT_TRUE(w->editItem(80)->isEnabled());
  EXPECT_TRUE(w->editItem(110)->isEnabled());
  EXPECT_TRUE(w->editItem(160)->isEnabled());

  // "Copy pass points into ground points" (asks first: ground points exist).
  w->editItem(140)->trigger();
  EXPECT_EQ(ui.boxes.back().text, "Overwrite all ground points?");
  EXPECT_EQ(GEOGroundCount, 2);  // the box gave OK: not Yes
  // Help: an OK box with the window's texts.
  menuAction(w, "mnuHilfe")->trigger();
  EXPECT_EQ(ui.boxes.back().title, "Pass point dialog");

  // Resize: the lists follow the window's height.
  w->resize(420, 300);
  QApplication::processEvents();
  // The expected height comes from the same layout function, fed with the real frame size, because
  // the frame around the client area differs between platforms.
  const int expected = passWindowResize(w->frameGeometry().width(), w->frameGeometry().height(),
                                        ui.twipsPerPixelY(), 1).listHeight;
  EXPECT_EQ(child<QPlainTextEdit>(w, "Passpunkte")->height(), expected);
  EXPECT_EQ(child<QPlainTextEdit>(w, "Basispunkte")->height(), expected);
  // A size below the minimum must not be taken over: both sides stay at 180 or more.
  w->resize(100, 100);
  EXPECT_GE(w->width(), 180);
  EXPECT_GE(w->height(), 180);
  w->resize(420, 300);
  QApplication::processEvents();
  test::snapshot(w, "pass_point_window");

  // Emptied so that the statuses checked below come from the exit alone.
  ui.statuses.clear();
  menuAction(w, "mnuBeenden")->trigger();
  QApplication::processEvents();
  // Both outcomes are accepted, since processEvents() need not carry out a deferred deletion: the
  // window may be gone or merely hidden.
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  EXPECT_EQ(pixels(), original);
  EXPECT_EQ(GEOPassInputActive, 0);
  ASSERT_GE(ui.statuses.size(), 2u);
  EXPECT_EQ(ui.statuses.back(), "Pass point input closed.");
  // The labels are removed first and the general closing message follows, so the message about the
  // labels is the last but one.
  EXPECT_EQ(ui.statuses[ui.statuses.size() - 2], "Pass point input closed. All point labels deleted.");
  EXPECT_EQ(ui.pointers.back(), PicturePointer::Default);
}

TEST_F(PassPointWindowUi, DisplayModeThenDialogModeAndTheCloseBox) {
  GeoPassPointShowInit();
  QPointer<QFSHOGEO> w = openWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(child<QLabel>(w, "Aktiv")->text(), "Passive display");
  EXPECT_TRUE(child<QLabel>(w, "Aktiv")->styleSheet().contains("00a000"));
  EXPECT_FALSE(w->editItem(110)->isEnabled());  // burn-in needs active input
  // Display mode must leave the accumulator untouched; the labels appear when dialog mode takes
  // over below.
  EXPECT_EQ(pixels(), original);

  // Dialog mode on the open window: the same window, now active.
  GeoPasspointDialogInit();
  EXPECT_EQ(openWindow(), w.data());
  EXPECT_EQ(child<QLabel>(w, "Aktiv")->text(), "Active dialog");
  EXPECT_TRUE(w->editItem(110)->isEnabled());
  EXPECT_NE(pixels(), original);

  // A click on a list shows the table as it is now.
  GEOGroundCount = 0;
  QTest::mouseClick(child<QPlainTextEdit>(w, "Basispunkte")->viewport(), Qt::LeftButton);
  EXPECT_EQ(child<QPlainTextEdit>(w, "Basispunkte")->toPlainText(), "");
  EXPECT_EQ(child<QLabel>(w, "PunktIndex")->text(), "Valid control point pairs: 0");

  ui.statuses.clear();
  w->close();
  QApplication::processEvents();
  // The close box gives this one status, where the exit item adds a second one after it.
  EXPECT_EQ(ui.statuses, std::vector<std::string>{"Pass point input closed. All point labels deleted."});
  EXPECT_EQ(pixels(), original);
  EXPECT_FALSE(passWindow().loaded);
}

}  // namespace
}  // namespace qlb
