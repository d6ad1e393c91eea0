// The font selection window offscreen: opened from the Contour lines menu with its grey
// values locked, an option click and a scroll that reach the settings at once, Esc that
// restores them and closes, and one window at most.

#include "fonts/ui/font_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

#include "core/errors.h"
#include "core/ui/qt_platform.h"
#include "fonts/font_settings.h"
#include "mainwindow/menu_contours.h"
#include "numerics/ui/window_helpers.h"
#include "support/qt_children.h"

namespace qlb {
namespace {

using test::child;

// A click on an option button or check box where its indicator is: the rest of a wide
// button does not take clicks.
void clickIndicator(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

std::vector<QPointer<QFDIARAF>> openWindows() { return test::openWindows<QFDIARAF>(); }

class FontWindowUi : public ::testing::Test {
 protected:
  void SetUp() override {
    setPlatform(&platform);
    registerFontWindow();
    TestFlag = 0;
    FontName = "Medium extrabold kursiv";
    FontSize = 20;
    FontSpacing = 105;
    std::fill(std::begin(FontValue), std::end(FontValue), 255.0f);
  }
  void TearDown() override {
    for (auto& w : openWindows()) w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPlatform(nullptr);
    FontName = "H70-Grotesk";
  }
  QtPlatform platform;
};

TEST_F(FontWindowUi, OpenedFromTheMenuWithItsGreyValuesLocked) {
  mnuHöhenlinien_Click(200);
  auto open = openWindows();
  ASSERT_EQ(open.size(), 1u);
  QPointer<QFDIARAF> w = open[0];
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(), "Contour line numbers - RAF font selection");
  for (int b = 1; b <= 4; ++b) EXPECT_FALSE(child<QScrollBar>(w, QString("HScrollFValue_%1").arg(b))->isEnabled());
  EXPECT_FALSE(child<QPushButton>(w, "Sonderfarbkanäle")->isEnabled());
  EXPECT_TRUE(child<QScrollBar>(w, "HScrollFSize")->isEnabled());
  EXPECT_FALSE(child<QRadioButton>(w, "Option2_3")->isEnabled());  // "Ultra Bold" outside test mode
  EXPECT_TRUE(child<QRadioButton>(w, "Option1_3")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(w, "Option2_2")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(w, "Option3_2")->isChecked());
  EXPECT_EQ(child<QRadioButton>(w, "Option1_6")->toolTip(), "An old style copperplate adaption");
  EXPECT_EQ(child<QLabel>(w, "LFSpacing")->text(), "105 %");
  EXPECT_TRUE(child<QPlainTextEdit>(w, "FontText")->toPlainText().startsWith(
      "RAF font name: Medium extrabold kursiv\nRAF font size: 20 Pixel\n"));
  test::snapshot(w, "font_window");

  // Showing it again brings the same window to the front.
  mnuHöhenlinien_Click(200);
  EXPECT_EQ(openWindows().size(), 1u);
}

TEST_F(FontWindowUi, ClicksAndScrollsTakeEffectAtOnceAndEscRestores) {
  mnuHöhenlinien_Click(200);
  auto open = openWindows();
  ASSERT_EQ(open.size(), 1u);
  QPointer<QFDIARAF> w = open[0];

  clickIndicator(child<QRadioButton>(w, "Option1_4"));
  EXPECT_EQ(FontName, "Block extrabold kursiv");
  EXPECT_TRUE(child<QRadioButton>(w, "Option1_4")->isChecked());
  EXPECT_FALSE(child<QRadioButton>(w, "Option1_3")->isChecked());
  clickIndicator(child<QRadioButton>(w, "Option1_4"));  // a second click keeps it on
  EXPECT_TRUE(child<QRadioButton>(w, "Option1_4")->isChecked());

  auto* size = child<QScrollBar>(w, "HScrollFSize");
  size->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(FontSize, 21);
  EXPECT_EQ(child<QLabel>(w, "LFSize")->text(), "21");
  EXPECT_TRUE(child<QPlainTextEdit>(w, "FontText")->toPlainText().contains("RAF font size: 21 Pixel"));
  test::snapshot(w, "font_window_block");

  QTest::keyClick(w, Qt::Key_Escape);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(FontName, "Medium extrabold kursiv");
  EXPECT_EQ(FontSize, 20);
  EXPECT_FALSE(rafFontWindow().loaded());
}

// The close box keeps what was edited; the next opening takes it as its saved copy.
TEST_F(FontWindowUi, TheCloseBoxKeepsTheEdits) {
  mnuHöhenlinien_Click(200);
  QPointer<QFDIARAF> w = openWindows().at(0);
  clickIndicator(child<QRadioButton>(w, "Option3_0"));
  EXPECT_EQ(FontName, "Medium extrabold linksgeneigt");
  w->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(FontName, "Medium extrabold linksgeneigt");
  EXPECT_FALSE(rafFontWindow().loaded());
}

}  // namespace
}  // namespace qlb
