// The geometry, radiometry and comment dialogs as a user meets them on an X server: keys
// typed through the window system (xdotool, XTest) reach a field once, a "." typed into a
// level shows as ",", Return in the description is a CR LF in the header, and the boxes on
// the screen, grabbed from the server, show the values after the change.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include "core/textfilter.h"
#include "registerwindows/header_dialog_fixture.h"
#include "registerwindows/ui/header_param_dialogs.h"
#include "registerwindows/screen/x_keys.h"
#include "support/qt_wait.h"

namespace qlb::test {
namespace {

class HeaderDialogsScreen : public HeaderDialogTest {
 protected:
  void SetUp() override {
    HeaderDialogTest::SetUp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    if (!haveTool("xdotool")) GTEST_SKIP() << "xdotool not installed";
  }

  // Shows a dialog, makes it the active window and puts the focus into a field.
  static void showWithFocus(QDialog& d, QWidget* field) {
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    field->setFocus();
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    settle(150);
  }

  // Pixels where the screen differs from what the box paints now (0: repainted). The
  // rounded frame is left out: grab() draws its corners on another background.
  static int screenDifference(QWidget* w) {
    settle(150);
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    const QImage shown = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage();
    const QImage painted = w->grab().toImage();
    int differ = 0;
    constexpr int kFrame = 3;
    for (int y = kFrame; y < std::min(shown.height(), painted.height()) - kFrame; ++y)
      for (int x = kFrame; x < std::min(shown.width(), painted.width()) - kFrame; ++x)
        if (shown.pixel(x, y) != painted.pixel(x, y)) ++differ;
    return differ;
  }
};

TEST_F(HeaderDialogsScreen, GeometryKeysMoveTheBordersOnTheScreen) {
  QFDIAGSC d;
  auto* nepx = d.findChild<QLineEdit*>("NEPX");
  showWithFocus(d, nepx);
  keys("ctrl+a 1 0 1 2");
  EXPECT_EQ(nepx->text(), "1012");
  EXPECT_EQ(RMHdr[0].GeoNEPX, Fixed4::fromInt(1012));
  auto* toox = d.findChild<QLineEdit*>("TOOX");
  EXPECT_EQ(toox->text(), "1014.0000");
  EXPECT_EQ(screenDifference(toox), 0);
  EXPECT_EQ(screenDifference(d.findChild<QLineEdit*>("PIXX")), 0);
}

TEST_F(HeaderDialogsScreen, RadiometryPointBecomesComma) {
  QFDIARSC = RadiometryDialogMembers{};
  QFDIARSC.DIAval1 = 0;
  QFDIARSC.DIAval2 = 255;
  RadiometryParamsDialog d;
  auto* white = d.findChild<QLineEdit*>("Text1");
  showWithFocus(d, white);
  keys("ctrl+a 1 2 period 5");
  EXPECT_EQ(white->text(), "12,5");
  auto* shown = d.findChild<QLineEdit*>("Text5");
  EXPECT_EQ(shown->text(), "12,5");
  EXPECT_EQ(screenDifference(shown), 0);
  keys("Escape");
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(QFDIARSC.DIAabortflag, -1);
}

TEST_F(HeaderDialogsScreen, CommentKeysCountOnceAndReturnIsCrLf) {
  RMHdr[0].ComDesc = "London";
  QFDIACSC d;
  auto* desc = d.findChild<QPlainTextEdit*>("Beschreibung");
  showWithFocus(d, desc);
  keys("ctrl+End Return u k");
  EXPECT_EQ(RMHdr[0].ComDesc.trimmed(), "London\r\nuk");
  auto* counter = d.findChild<QLineEdit*>("CBeschreibung");
  EXPECT_EQ(counter->text(), "118");
  EXPECT_EQ(screenDifference(counter), 0);
  auto* title = d.findChild<QLineEdit*>("Titel");
  title->setFocus();
  ASSERT_TRUE(waitFor([&] { return title->hasFocus(); }));
  keys("ctrl+a i r i s");
  EXPECT_EQ(RMHdr[0].ComTitl.trimmed(), "iris");
  EXPECT_EQ(d.findChild<QLineEdit*>("CTitel")->text(), "60");
}

}  // namespace
}  // namespace qlb::test
