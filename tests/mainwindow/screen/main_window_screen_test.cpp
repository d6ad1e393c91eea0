// The main window as a user meets it on an X server: keys typed through the window system
// (XTest) and the picture judged from a grab of the screen, which shows only what was really
// painted. The picture after it grows (a larger image, a larger window), Esc answered No,
// Ctrl+= and the start-up with a file that is no Fix image followed by Save.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/progress.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "mainwindow/init.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/register_panel.h"
#include "mainwindow/settings.h"
#include "mainwindow/startup.h"
#include "mainwindow/ui/main_window.h"
#include "registers/recent_files.h"
#include "registers/registers.h"
#include "../display_fixture.h"
#include "support/qt_wait.h"
#include "support/scripted_platform.h"
#include "x_keyboard.h"

namespace qlb::test {
namespace {

// A 3-band RGB image of distinct colours in every pixel neighbourhood.
void writeColourImage(const std::string& path, int32_t X, int32_t Y) {
  FIXHeader h = imageHeader(X, Y, 3, "RGB", 0, 255);
  h.ImgDTyp = "BYTE";
  FIXMatWrite(h, imageMatrix(X, Y, 3, [](int c, int r, int b) {
                return static_cast<float>(b == 1 ? (c * 7) % 256 : b == 2 ? (r * 5) % 256 : (c + r) % 200 + 40);
              }),
              path);
  ASSERT_EQ(FIXErrCode, 0);
}

class MainWindowScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    if (!keyboard_.usable()) GTEST_SKIP() << "the X server has no XTest extension";
    platform_.setSettingsFile(dir_.file("Quelba.ini"));
    setPlatform(&platform_);
    TestFlag = 0;
    resetErrorGlobals();
    resetProgressGlobals();
    // Each test starts at the start-up zoom, whatever an earlier test zoomed to.
    resetDisplayGlobals();
    resetDisplayControls();
    savedHandlers_ = menuHandlers();
  }
  void TearDown() override {
    setMenuHandlers(savedHandlers_);
    setPlatform(nullptr);
    resetErrorGlobals();
    resetProgressGlobals();
    HFStartupLoadError.clear();
    for (std::string& f : RecentFile) f.clear();
  }

  // Shows the window as the start-up leaves it, active, with the keyboard focus in the
  // file-name field of the register panel (keys it does not use travel on to its parents).
  void showWindow(MainWindow& w) {
    w.attachPlatform(platform_);
    w.show();
    w.maximise();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.panelField("TextDatei")->setFocus();
    ASSERT_TRUE(waitFor([&] { return w.panelField("TextDatei")->hasFocus(); }));
    settle(100);
  }

  // Opens a Fix file through the first recent-file item of the File menu.
  static void openThroughMenu(MainWindow& w, const std::string& file) {
    RecentFile[1] = file;
    mnuDateinameCaption[1] = "&1 " + file;
    emit w.topMenu(0)->aboutToShow();
    w.menuAction("mnuDateiname", 1)->trigger();
    ASSERT_EQ(FIXErrCode, 0) << platform_status();
  }
  static std::string platform_status() { return platform().statusText(); }

  // Compares the picture on the screen with the display's bitmap on a grid over the whole
  // shown area; returns the number of grid points that differ.
  // A loaded machine may take longer than the first look to show the repaint, so the test
  // looks again; a repaint that was never asked for does not come however long it looks
  // (nothing repaints the picture by itself in this test).
  static int differingPoints(MainWindow& w, int* points = nullptr) {
    int differ = 0;
    for (int look = 0; look < 10; ++look) {
      differ = differingPointsNow(w, points);
      if (differ == 0) break;
    }
    return differ;
  }
  static int differingPointsNow(MainWindow& w, int* points) {
    settle(150);
    QWidget* picture = w.findChild<QWidget*>("Picture1");
    const QPoint at = picture->mapToGlobal(QPoint(0, 0));
    const QImage shown =
        QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), picture->width(), picture->height()).toImage();
    const PictureModel& p = HF.Picture1;
    EXPECT_EQ(picture->width(), p.ScaleWidth + 2);
    EXPECT_EQ(picture->height(), p.ScaleHeight + 2);
    int differ = 0, n = 0;
    for (int y = 0; y < p.ScaleHeight; y += 7)
      for (int x = 0; x < p.ScaleWidth; x += 7) {
        const uint8_t* bgr = p.pixel(x, y);
        const QRgb s = shown.pixel(x + 1, y + 1);
        ++n;
        if (qBlue(s) != bgr[0] || qGreen(s) != bgr[1] || qRed(s) != bgr[2]) ++differ;
      }
    if (points) *points = n;
    return differ;
  }

  TempDir dir_;
  MainWindowPlatform platform_;
  XKeyboard keyboard_;

 private:
  std::vector<std::pair<std::string, MenuHandler>> savedHandlers_;
};

// A larger image, then a smaller window and a larger one again: each time the whole picture
// on the screen is the display's bitmap, not the part of the previous size.
TEST_F(MainWindowScreen, PictureIsPaintedWholeAfterItGrows) {
  SUBProgramInit();
  MainWindow w;
  showWindow(w);
  const std::string small = dir_.file("small.fix"), large = dir_.file("large.fix");
  writeColourImage(small, 120, 90);
  writeColourImage(large, 700, 500);

  openThroughMenu(w, small);
  EXPECT_EQ(differingPoints(w), 0);
  openThroughMenu(w, large);
  int points = 0;
  EXPECT_EQ(HF.Picture1.ScaleWidth, 706);
  EXPECT_EQ(differingPoints(w, &points), 0) << "of " << points;

  const QRect full = w.geometry();
  w.setWindowState(Qt::WindowNoState);
  w.resize(700, 500);
  ASSERT_TRUE(waitFor([&] { return HF.Picture1.ScaleWidth < 706; }));
  EXPECT_EQ(differingPoints(w), 0);
  w.setGeometry(full);
  ASSERT_TRUE(waitFor([&] { return HF.Picture1.ScaleWidth == 706; }));
  EXPECT_EQ(differingPoints(w), 0);
}

// Esc typed while a text field has the focus asks the "Z Interrupt" question once; No
// leaves the abort flag alone.
TEST_F(MainWindowScreen, EscAnsweredNoAsksOnce) {
  SUBProgramInit();
  MainWindow w;
  showWindow(w);
  int asked = 0;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box->windowTitle() != "Z Interrupt") return;
    ++asked;
    box->button(QMessageBox::No)->click();
  });
  answer.start(20);
  keyboard_.type(xk::Escape);
  ASSERT_TRUE(waitFor([&] { return asked > 0; }));
  settle(500);
  answer.stop();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(FIXAbortFlag, 0);
}

// Ctrl+= moves the zoom one step up, and the picture shows the new zoom.
TEST_F(MainWindowScreen, CtrlEqualsZoomsInOneStep) {
  SUBProgramInit();
  MainWindow w;
  showWindow(w);
  const std::string file = dir_.file("image.fix");
  writeColourImage(file, 200, 150);
  openThroughMenu(w, file);
  w.panelField("TextDatei")->setFocus();
  settle(100);
  const int32_t before = HF.ScaleScroll1.Value;
  keyboard_.type(xk::Equal, {xk::ControlL});
  ASSERT_TRUE(waitFor([&] { return HF.ScaleScroll1.Value != before; }));
  settle();
  EXPECT_EQ(HF.ScaleScroll1.Value, before + 1);
  EXPECT_EQ(HF.ScaleText, zoomText(DSPZoomTable[before + 1 + 12]));
  EXPECT_EQ(differingPoints(w), 0);
}

// A PNG named on the command line: the load error stays in the status field after the
// window is shown, and Save then finds no file name instead of overwriting the PNG.
TEST_F(MainWindowScreen, StartupWithAPngThenSaveLeavesThePngAlone) {
  const std::string png = dir_.file("photo.png");
  QImage photo(64, 48, QImage::Format_RGB32);
  photo.fill(qRgb(10, 120, 200));
  ASSERT_TRUE(photo.save(QString::fromStdString(png), "PNG"));
  const std::string bytes = readAll(png);

  MainWindow w;
  w.attachPlatform(platform_);
  HFFormLoad(png, w);
  const uint8_t code = FIXErrCode;
  ASSERT_NE(code, 0);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  settle();
  EXPECT_EQ(w.statusField()->text().toStdString(), FIXDescErrorText(code));
  EXPECT_FALSE(RMHasFileName(0));

  std::vector<std::string> boxes;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    boxes.push_back(box->text().toStdString());
    box->button(QMessageBox::Ok)->click();
  });
  answer.start(20);
  w.menuAction("mnuDatei", 3)->trigger();
  settle();
  answer.stop();
  EXPECT_EQ(boxes, std::vector<std::string>{"No file name available.\r\nPleas use »Save as«."});
  EXPECT_TRUE(readAll(png) == bytes) << "the PNG was overwritten";
}

// The black- and white-level fields show the levels of an elevation model whole: on the
// screen the text's ink is as wide as the font draws it, and background follows it.
TEST_F(MainWindowScreen, LevelFieldsShowLongLevelsWhole) {
  SUBProgramInit();
  MainWindow w;
  showWindow(w);
  struct Case {
    double level;
    const char* text;
  };
  const Case cases[] = {{-1302.10, "-1302.10"}, {-32767.9999, "-32767.9999"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RMHdr[0].RadBLev = Fixed4::fromDouble(c.level);
    RMHdr[0].RadWLev = Fixed4::fromDouble(c.level);
    QLBRegisterInfoShow(0);
    for (const char* name : {"TextBLev", "TextWLev"}) {
      SCOPED_TRACE(name);
      QLineEdit* field = w.panelField(name);
      ASSERT_EQ(field->text().toStdString(), c.text);
      settle(150);
      const QPoint at = field->mapToGlobal(QPoint(0, 0));
      const QImage shown = QGuiApplication::primaryScreen()
                               ->grabWindow(0, at.x(), at.y(), field->width(), field->height())
                               .toImage();
      if (const char* dir = std::getenv("QUELBA_SCREENSHOT_DIR"))
        shown.save(QString("%1/level_%2_%3.png").arg(dir, name, c.text));
      // Ink: pixels far from the field's background, inside its frame.
      const QRgb background = shown.pixel(shown.width() / 2, 3);
      constexpr int kFrame = 3;
      int left = shown.width(), right = -1;
      for (int y = kFrame; y < shown.height() - kFrame; ++y)
        for (int x = kFrame; x < shown.width() - kFrame; ++x) {
          const QRgb p = shown.pixel(x, y);
          if (std::abs(qGray(p) - qGray(background)) > 80) {
            left = std::min(left, x);
            right = std::max(right, x);
          }
        }
      ASSERT_GE(right, left) << "no text on the screen";
      const int drawn = QFontMetrics(field->font()).tightBoundingRect(field->text()).width();
      EXPECT_GE(right - left + 1, drawn - 2) << "the text is cut";
      EXPECT_LT(right, shown.width() - kFrame - 2) << "no background right of the text";
    }
  }
}

}  // namespace
}  // namespace qlb::test
