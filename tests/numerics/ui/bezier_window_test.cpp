// The Bézier curve and elliptic arc test window offscreen: opened once through the
// platform, its drawing in the kept picture, mode buttons, scroll bars and the mouse.

#include "numerics/ui/bezier_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>

#include "core/ui/qt_platform.h"
#include "window_helpers.h"

namespace qlb {
namespace {

using test::child;
using test::click;
using test::snapshot;

std::vector<QPointer<QFDIABEZ>> openWindows() { return test::openWindows<QFDIABEZ>(); }

// The four pixels of a dot at diagram point (x, y) all have the colour.
void expectDot(const QFDIABEZ& w, double x, double y, QColor colour) {
  const BezierWindowModel& m = w.model();
  const int px = static_cast<int>(std::nearbyint(x * m.dpi() / 120));
  const int py = static_cast<int>(std::nearbyint(m.pictureHeight() - y * m.dpi() / 120));
  for (int dx : {0, 1})
    for (int dy : {0, 1})
      EXPECT_EQ(w.picture().pixelColor(px + dx, py + dy), colour) << px + dx << "," << py + dy;
}

TEST(BezierWindowUi, OpenedOnceThroughThePlatformAndClosedByTheShutdown) {
  QtPlatform platform;
  setPlatform(&platform);
  registerNumericsWindows();
  EXPECT_TRUE(platform.showWindow("QFDIABEZ", false));
  EXPECT_TRUE(platform.showWindow("QFDIABEZ", false));
  auto open = openWindows();
  ASSERT_EQ(open.size(), 1u);
  QPointer<QFDIABEZ> w = open[0];
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Cubic Bézier curve test"));
  EXPECT_EQ(child<QLineEdit>(w, "WText")->text(), "");  // the first Reset ran with the guard false
  platform.closeWindow("QFDIABEZ");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
  // Shown again it is a new window.
  EXPECT_TRUE(platform.showWindow("QFDIABEZ", false));
  ASSERT_EQ(openWindows().size(), 1u);
  click(openWindows()[0], "Close");
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(openWindows().empty());
  setPlatform(nullptr);
}

TEST(BezierWindowUi, DrawsModesAndFollowsScrollBarsAndMouse) {
  QFDIABEZ w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const BezierWindowModel& m = w.model();
  auto* pic = child<QWidget>(&w, "Pic");
  EXPECT_EQ(pic->width(), m.pictureWidth());
  EXPECT_EQ(pic->height(), m.pictureHeight());

  // Cubic curve of the defaults: its first dot covers the cross of P1.
  expectDot(w, 50, 50, QColor(255, 64, 0));
  EXPECT_EQ(w.picture().pixelColor(5, 5), w.palette().color(QPalette::Window));
  EXPECT_FALSE(child<QCheckBox>(&w, "Check1")->isVisible());
  EXPECT_FALSE(child<QPushButton>(&w, "Kubisch")->isEnabled());
  snapshot(&w, "bezier_cubic");

  // Weight by its scroll bar.
  child<QScrollBar>(&w, "WScroll")->setValue(32);
  EXPECT_EQ(child<QLineEdit>(&w, "WText")->text(), "16.0000");

  // The elliptic arc of the defaults: both centres at the midpoint of P1 and P2.
  click(&w, "Ellipsenbogen");
  EXPECT_EQ(w.windowTitle(), "Elliptic arc test");
  EXPECT_TRUE(child<QCheckBox>(&w, "Check1")->isVisible());
  EXPECT_FALSE(child<QScrollBar>(&w, "HScroll2_3")->isVisible());
  EXPECT_FALSE(child<QScrollBar>(&w, "WScroll")->isEnabled());
  EXPECT_EQ(child<QPlainTextEdit>(&w, "LText")->toPlainText(), "Lambda: 1.21\n Theta flag: -");
  expectDot(w, 100, 150, QColor(92, 92, 92));
  EXPECT_EQ(child<QScrollBar>(&w, "HScroll2_2")->maximum(), 360);
  EXPECT_EQ(child<QScrollBar>(&w, "HScroll2_2")->value(), 50);
  snapshot(&w, "bezier_arc");
  QTest::mouseClick(child<QCheckBox>(&w, "Check2"), Qt::LeftButton);
  EXPECT_TRUE(m.Check2);

  // Scroll bars move the points: the semi-axes large enough give lambda 1.
  child<QScrollBar>(&w, "HScroll1_2")->setValue(300);
  child<QScrollBar>(&w, "HScroll1_3")->setValue(200);
  EXPECT_EQ(child<QLineEdit>(&w, "Text1_2")->text(), "300");
  EXPECT_EQ(child<QPlainTextEdit>(&w, "LText")->toPlainText().left(12), "Lambda: 1.00");
  snapshot(&w, "bezier_arc_large");

  // Pick P1 and drop it beyond the picture but inside 600 x 300 pixels; a release
  // outside first keeps the grab.
  click(&w, "Quadratisch");
  const auto at = [&](double x, double y) {
    return QPoint(static_cast<int>(x * m.dpi() / 120), static_cast<int>(m.pictureHeight() - y * m.dpi() / 120));
  };
  QTest::mousePress(pic, Qt::LeftButton, {}, at(50, 50));
  EXPECT_EQ(m.grabbed, 1);
  QTest::mouseRelease(pic, Qt::LeftButton, {}, QPoint(650, 100));
  EXPECT_EQ(m.grabbed, 1);
  QTest::mouseRelease(pic, Qt::LeftButton, {}, QPoint(590, 100));
  EXPECT_EQ(m.grabbed, 0);
  EXPECT_EQ(m.P[0].x, 580);
  EXPECT_EQ(child<QLineEdit>(&w, "Text1_0")->text(), "580");
  EXPECT_EQ(child<QScrollBar>(&w, "HScroll1_0")->value(), 580);
  expectDot(w, 580, m.P[0].y, QColor(255, 64, 0));

  // Reset brings the defaults and the weight text back.
  click(&w, QString::fromUtf8("Rücksetzen"));
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Cubic Bézier curve test"));
  EXPECT_EQ(child<QLineEdit>(&w, "WText")->text(), "1.0000");
  EXPECT_EQ(child<QScrollBar>(&w, "WScroll")->value(), 0);
  EXPECT_EQ(child<QLineEdit>(&w, "Text1_0")->text(), "50");
}

}  // namespace
}  // namespace qlb
