// The Bézier test window on a real X server: a point dragged with the mouse through the
// window system, and the screen grabbed afterwards, so that a missing repaint shows. The
// test program runs itself again under xvfb-run for that part.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "numerics/ui/bezier_window.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

constexpr const char* kChildFlag = "QUELBA_X11_CHILD";

TEST(BezierWindowX11, DragOnAVirtualXServer) {
  if (std::getenv(kChildFlag)) GTEST_SKIP() << "inside the run on the virtual X server";
  for (const char* tool : {"xvfb-run", "xdotool", "import"})
    if (!test::haveTool(tool)) GTEST_SKIP() << tool << " not found: the test on a real X server is skipped";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string out;
  // On the X platform Qt loads the system's D-Bus library, whose own leak would fail a
  // sanitizer build; leaks of this program are checked by the offscreen tests.
  const int rc = test::runTool("xvfb-run -a -s '-screen 0 1024x768x24' env QT_QPA_PLATFORM=xcb "
                               "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " +
                                   std::string(kChildFlag) + "=1 '" + self +
                                   "' --gtest_filter='BezierWindowX11Child.*' 2>&1",
                               &out);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test."), std::string::npos) << out;
}

TEST(BezierWindowX11Child, PointDraggedWithTheMouseIsRedrawnOnTheScreen) {
  if (!std::getenv(kChildFlag)) GTEST_SKIP() << "runs only on the virtual X server";
  QFDIABEZ w;
  w.move(40, 40);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(300);
  const BezierWindowModel& m = w.model();
  auto* pic = w.findChild<QWidget*>("Pic");
  ASSERT_NE(pic, nullptr);
  const auto pixelOf = [&](double x, double y) {
    return QPoint(static_cast<int>(std::nearbyint(x * m.dpi() / 120)),
                  static_cast<int>(std::nearbyint(m.pictureHeight() - y * m.dpi() / 120)));
  };

  // Press on P1, move with the button held, release at (200, 60) in the picture.
  const QPoint from = pic->mapToGlobal(pixelOf(50, 50));
  const QPoint to = pic->mapToGlobal(QPoint(200, 60));
  const std::string drag = "xdotool mousemove " + std::to_string(from.x()) + " " + std::to_string(from.y()) +
                           " sleep 0.2 mousedown 1 sleep 0.2 mousemove " + std::to_string(to.x()) + " " +
                           std::to_string(to.y()) + " sleep 0.2 mouseup 1";
  ASSERT_EQ(test::runTool(drag), 0);
  const BezierWindowModel::Point target = m.diagramPoint(200, 60);
  for (int i = 0; i < 100 && m.P[0].x != target.x; ++i) QTest::qWait(50);
  EXPECT_EQ(m.grabbed, 0);
  EXPECT_EQ(m.P[0].x, target.x);
  EXPECT_EQ(m.P[0].y, target.y);
  QTest::qWait(200);

  // What the X server shows: the curve's first dot at the new place, none at the old.
  test::TempDir dir;
  ASSERT_EQ(test::runTool("import -window root " + dir.file("screen.png")), 0);
  QImage screen(QString::fromStdString(dir.file("screen.png")));
  ASSERT_FALSE(screen.isNull());
  const QColor curve(255, 64, 0);
  const QPoint dot = pic->mapToGlobal(pixelOf(target.x, target.y));
  for (int dx : {0, 1})
    for (int dy : {0, 1}) EXPECT_EQ(screen.pixelColor(dot + QPoint(dx, dy)), curve) << dx << "," << dy;
  EXPECT_NE(screen.pixelColor(from), curve);
}

}  // namespace
}  // namespace qlb
