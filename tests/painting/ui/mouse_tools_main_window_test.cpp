// The mouse tools in the real main window, offscreen: a drag of the line pen paints the
// accumulator's pixels under the mouse at 100 % and 200 %, the status timer redraws them,
// and the accumulator is marked changed.

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include "core/errors.h"
#include "core/progress.h"
#include "fix/header.h"
#include "mainwindow/commands.h"
#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "mainwindow/init.h"
#include "mainwindow/timers.h"
#include "mainwindow/ui/main_window.h"
#include "painting/mouse_tools.h"
#include "painting/tool_state.h"
#include "plot/init.h"
#include "plot/journal.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

// Sends simulated mouse events to the picture inside a real main window and compares the image
// register with a grab of the widget. The drag goes through the installed mouse tool into RM00 and
// raises PaintDisplayPending; Timer1_Timer then lowers that flag and the picture shows the stroke.
// The platform, tool, journal and flags are globals, so SetUp installs the platform before a
// window exists and TearDown puts the shared state back.
class MouseToolsMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_.setSettingsFile(dir_.file("Quelba.ini"));
    setPlatform(&platform_);
    TestFlag = 0;
    resetErrorGlobals();
    resetProgressGlobals();
  }
  void TearDown() override {
    setPictureMouseTool({});
    PLTJournalClose();
    PLTJournalSize = 4000000;
    setPlatform(nullptr);
    resetErrorGlobals();
    resetProgressGlobals();
  }

  // Members are destroyed in reverse order, so the directory outlives the platform that was given
  // a path in it.
  TempDir dir_;
  MainWindowPlatform platform_;
};

// The image pixel the picture addresses at a widget position.
std::pair<int32_t, int32_t> pixelAt(QPoint at) {
  double c = 0, r = 0;
  // Adding 0.5 aims at the pixel centre, and subtracting ScaleHeight makes y negative inside the
  // picture: with a height of 200, y = 40 becomes 39 - 200 + 0.5 = -160.5.
  screenToImage(static_cast<float>(at.x() - 1) + 0.5f, static_cast<float>(at.y() - 1 - HF.Picture1.ScaleHeight) + 0.5f, c,
                r);
  return {static_cast<int32_t>(c), static_cast<int32_t>(r)};
}

TEST_F(MouseToolsMainWindow, LinePenDragPaintsThePixelsUnderTheMouse) {
  SUBProgramInit();
  MainWindow w;
  w.attachPlatform(platform_);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  int32_t X = 300, Y = 200;
  uint8_t bands = 1;
  FIXHdrInit(RMHdr[0], X, Y, bands, 0, "BYTE");
  RMHdr[0].RadMode = "MONO";
  RMHdr[0].RadBLev = Fixed4::fromInt(0);
  RMHdr[0].RadWLev = Fixed4::fromInt(255);
  RM00.redimImage(X, Y, 1);
  RM00.fill(0);
  RMUsed[0] = -1;
  RMFile[0] = dir_.file("black.fix");
  RMShown = 0;
  PLTJournalSize = 100000;
  PLTInit();
  installPaintMouseTools();
  PaintToolMode = 5;
  PaintColor.fill(255);
  PaintWindowOpen = -1;  // the timer redraws painting only while the palette is open

  QWidget* picture = w.findChild<QWidget*>("Picture1");
  ASSERT_NE(picture, nullptr);
  for (int32_t slider : {0, 2}) {
    SCOPED_TRACE(slider);
    HF.ScaleScroll1.setValue(slider);
    QLBImageShow(0);
    QApplication::processEvents();
    RMAccChanged = 0;
    // RM00 is not cleared between passes, so the second drag moves from x 20..90 to x 80..150 and
    // must start on a pixel that is still black.
    const QPoint from(20 + 30 * slider, 40), to(90 + 30 * slider, 40);
    const auto [c0, r0] = pixelAt(from);
    const auto [c1, r1] = pixelAt(to);
    ASSERT_EQ(r0, r1);
    ASSERT_GT(c1, c0);
    EXPECT_EQ(qRed(picture->grab().toImage().pixel(from)), 0);

    QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(picture, (from + to) / 2);
    QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, to);
    // One column beyond each end is checked too: for c0 = 20 and c1 = 90, columns 19 and 91 must
    // stay 0.
    for (int32_t c = c0 - 1; c <= c1 + 1; ++c)
      EXPECT_EQ(RM00(c, r0, 1), c >= c0 && c <= c1 ? 255 : 0) << c;
    EXPECT_EQ(RMAccChanged, -1);
    EXPECT_EQ(PaintDisplayPending, -1);

    // Called directly, so the test does not depend on the timer's interval.
    Timer1_Timer();
    QApplication::processEvents();
    EXPECT_EQ(PaintDisplayPending, 0);
    const QImage shown = picture->grab().toImage();
    EXPECT_EQ(qRed(shown.pixel(from)), 255);
    EXPECT_EQ(qRed(shown.pixel(to)), 255);
    EXPECT_EQ(qRed(shown.pixel((from + to) / 2)), 255);
    // Twelve widget pixels below the stroke must stay black, which rules out a picture that turned
    // white as a whole.
    EXPECT_EQ(qRed(shown.pixel(from + QPoint(0, 12))), 0);
  }
  // TearDown does not reset these two.
  PaintWindowOpen = 0;
  PaintToolMode = 0;
}

}  // namespace
}  // namespace qlb::test
