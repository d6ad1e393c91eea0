// The cubic polynomial test window offscreen: opened once through the platform, its kept
// picture, the table column, sliders and the mouse.

#include "numerics/ui/cct_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "core/errors.h"
#include "core/ui/qt_platform.h"
#include "window_helpers.h"
#include "numerics/cct.h"
#include "registers/registers.h"

namespace qlb {
namespace {

using test::child;
using test::click;
using test::snapshot;

std::vector<QPointer<QFDIACCT>> openWindows() { return test::openWindows<QFDIACCT>(); }

// Pixel of a diagram point (u, v) in the picture.
QPoint pixelOf(const CubicTestModel& m, double u, double v) {
  // There are 1440 twips to the inch, so a pixel is 15 twips, and a diagram unit is 12. The point
  // (500, 160) thus lies at x = 500 * 12 / 15 = 400, and at y = (306 - 160) * 12 / 15 = 116.8,
  // rounded to 117, since v grows upwards and pixels grow downwards.
  const double tpp = 1440.0 / 96;  // the offscreen screen has 96 dots per inch
  return QPoint(static_cast<int>(std::lround(u * 12 / tpp)), static_cast<int>(std::lround((m.H - v) * 12 / tpp)));
}

TEST(CubicWindowUi, OpenedOnceThroughThePlatform) {
  QtPlatform platform;
  setPlatform(&platform);
  registerNumericsWindows();
  EXPECT_TRUE(platform.showWindow("QFDIACCT", false));
  // The second call succeeds too, but the count below shows that it reuses the open window.
  EXPECT_TRUE(platform.showWindow("QFDIACCT", false));
  auto open = openWindows();
  ASSERT_EQ(open.size(), 1u);
  QPointer<QFDIACCT> w = open[0];
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(),
            QString::fromUtf8("General cubic polynomial test  h = A + Bx + Cx² + Dx³ - Cubic Coeff Table (CCT)"));
  click(w, "Schliessen");
  // Closing only queues the deletion; without delivering that event the pointer would still be
  // set.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
  // The platform is a local object, so the global pointer to it is cleared before it goes out of
  // scope.
  setPlatform(nullptr);
}

TEST(CubicWindowUi, ShowsTheCubicTheTableAndFollowsSlidersAndMouse) {
  // The table lives in a register shared with other tests, so a leftover one would change the
  // first status text.
  resetRegisters();
  resetCctGlobals();
  QFDIACCT w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  CubicTestModel& m = w.model();
  auto* pic = child<QWidget>(&w, "Pic");
  EXPECT_EQ(pic->size(), QSize(805, 245));  // 12072 x 3672 twips
  // 3672 twips at 12 per unit give 306 units of height.
  EXPECT_EQ(m.H, 306);

  EXPECT_EQ(child<QLineEdit>(&w, "Text5_0")->text(), "-40.000000");
  EXPECT_EQ(child<QLineEdit>(&w, "Text5_1")->text(), "0.400000000000");
  // The cubic is the line -40 + 0.4x at the start, which gives 160 at x = 500.
  EXPECT_EQ(child<QLineEdit>(&w, "Text4")->text(), "160.0");
  EXPECT_FALSE(child<QLineEdit>(&w, "Text6_0")->isVisible());
  EXPECT_FALSE(child<QLabel>(&w, "Label12")->isVisible());
  EXPECT_EQ(child<QLabel>(&w, "Label11")->text(), "CCT-Code -19: Table not loaded. CCT not ready");
  // The drawing: a blue cross at point 1, the orange line, the red cross-hair at (500, 160).
  EXPECT_EQ(w.picture().pixelColor(pixelOf(m, 300, 60)), QColor(32, 0, 255));
  // The probes are kept apart: at 200 the line is at 40, while at 300 it is at 80, so the probe at
  // 60 above hits only an arm of the cross.
  EXPECT_EQ(w.picture().pixelColor(pixelOf(m, 200, 40)), QColor(255, 128, 0));
  EXPECT_EQ(w.picture().pixelColor(pixelOf(m, 500, 250)), QColor(255, 0, 0));
  EXPECT_EQ(w.picture().pixelColor(pixelOf(m, 700, 160)), QColor(255, 0, 0));
  EXPECT_EQ(w.picture().pixelColor(pixelOf(m, 21, 200)), QColor(216, 216, 216));
  snapshot(&w, "cct_no_table");

  // A ready table whose cell for the default gaps (50, 50, 50) is filled.
  FIXMatrix& t = RMMatrix(kCctRegister);
  // The three bands hold B, C and D; the constant A has no place in the table.
  t.redimImage(kCctSize, kCctRows, 3);
  RMUsed[kCctRegister] = -1;
  RMHdr[kCctRegister].ComNote = kCctIdentification;
  CCTReady = -1;
  double A, B, C, D;
  // The cell is solved for heights rising by 1 over gaps of 50, so B is 1 / 50 = 0.02. The points
  // on screen rise by 20 each, and 20 * 0.02 gives back the slope 0.4.
  SUBCctSolveCubic(0, 1, 2, 3, 0, 50, 100, 150, A, B, C, D);
  t(50, 5050, 1) = static_cast<float>(B);
  t(50, 5050, 2) = static_cast<float>(C);
  t(50, 5050, 3) = static_cast<float>(D);
  // Writing into the register does not tell the window anything, so a new calculation is asked
  // for.
  click(&w, "Berechnen");
  EXPECT_TRUE(child<QLineEdit>(&w, "Text6_0")->isVisible());
  EXPECT_TRUE(child<QLabel>(&w, "Label12")->isVisible());
  EXPECT_EQ(child<QLabel>(&w, "Label11")->text(), "CCT-Code 1: CCT ready.");
  // The table stores floats, and 0.02 as a float is slightly too small: 80 - 300 * 20 * 0.02 comes
  // out near -39.999997 instead of -40.
  EXPECT_EQ(child<QLineEdit>(&w, "Text6_0")->text().left(8), "-39.9999");
  snapshot(&w, "cct_table");

  // The height slider of point 4 to its top: 300; the x slider of point 1 below 0.
  child<QScrollBar>(&w, "HScroll2_3")->setValue(0);
  EXPECT_EQ(m.Hi[3], 300);
  EXPECT_EQ(child<QLineEdit>(&w, "Text2_3")->text(), "300");
  // The last step is now 300 - 120 = 180 against 120 - 100 = 20. The table needs equal steps, so
  // its results are hidden again although it is still loaded.
  EXPECT_EQ(child<QLabel>(&w, "Label11")->text(), "CCT-Code -10: (h4-h3) <> (h3-h2). CCT not ready");
  EXPECT_FALSE(child<QLineEdit>(&w, "Text6_0")->isVisible());
  child<QScrollBar>(&w, "HScroll1_0")->setValue(-5);
  EXPECT_EQ(m.X[0], 0);
  EXPECT_EQ(child<QScrollBar>(&w, "HScroll1_0")->value(), 0);
  snapshot(&w, "cct_sliders");

  // Point 2 picked and dropped at (600, 250).
  QTest::mousePress(pic, Qt::LeftButton, {}, pixelOf(m, 350, 100));
  // The dragged point is counted from 1, with 0 for none, while the arrays and the control names
  // count from 0: point 2 is Text1_1.
  EXPECT_EQ(m.drag, 2);
  // No move event is sent in between; the place of the release alone decides where the point goes.
  QTest::mouseRelease(pic, Qt::LeftButton, {}, pixelOf(m, 600, 250));
  EXPECT_EQ(m.drag, 0);
  EXPECT_EQ(child<QLineEdit>(&w, "Text1_1")->text(), "600");
  EXPECT_EQ(child<QScrollBar>(&w, "HScroll1_1")->value(), 600);
  // Again an arm of the cross is probed, 20 units below its centre at 250.
  EXPECT_EQ(w.picture().pixelColor(pixelOf(m, 600, 230)), QColor(32, 0, 255));

  click(&w, QString::fromUtf8("Rücksetzen"));
  EXPECT_EQ(child<QLineEdit>(&w, "Text1_1")->text(), "350");
  // The defaults bring back gaps of 50 and equal steps, so the same cell serves again; resetting
  // the window leaves the loaded table alone.
  EXPECT_EQ(child<QLabel>(&w, "Label11")->text(), "CCT-Code 1: CCT ready.");
  resetRegisters();
  resetCctGlobals();
}

}  // namespace
}  // namespace qlb
