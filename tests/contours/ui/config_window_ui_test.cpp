// The configuration window offscreen: opened from the Contour lines menu, values shown
// clamped, an option click, a scroll and the check box reaching the values at once, Esc
// that restores them and closes, and one window at most.

#include "contours/ui/config_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "contours/search_config.h"
#include "core/ui/qt_platform.h"
#include "mainwindow/menu_contours.h"
#include "numerics/ui/window_helpers.h"
#include "support/qt_children.h"

namespace qlb {
namespace {

using test::child;

// A click on an option button or check box where its indicator is: the rest of a wide
// button does not take clicks.
void clickIndicator(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

// Fixes the window type for the shared helper. The QPointer entries turn null once their window is
// destroyed, which is how the tests below detect that a window has gone.
std::vector<QPointer<QFDIAHLZ>> openWindows() { return test::openWindows<QFDIAHLZ>(); }

class ConfigWindowUi : public ::testing::Test {
 protected:
  // The window edits plain globals, so each test starts from known ones. Two are outside what the
  // window can show: 5000 exceeds the upper end of its scroll bar, and 7 matches none of the four
  // protocol buttons.
  void SetUp() override {
    setPlatform(&platform);
    registerContourWindows();
    MaxAngle = 15;
    MaxNumbCounter = 5000;
    MinDigitDistance = 6;
    Timeout = 5;
    ThreadMode = 1;
    ProtocolMode = 7;
  }
  // Closing leaves the destruction to a posted event, so it is delivered here while the platform
  // is still installed. The platform is detached last, before the fixture member it points to
  // dies.
  void TearDown() override {
    for (auto& w : openWindows()) w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPlatform(nullptr);
    MaxAngle = 15;
    MaxNumbCounter = 100;
    MinDigitDistance = 6;
    Timeout = 5;
    ThreadMode = 1;
    ProtocolMode = 0;
  }
  QtPlatform platform;
};

TEST_F(ConfigWindowUi, OpenedFromTheMenuShowsTheValuesClamped) {
  mnuHöhenlinien_Click(210);
  auto open = openWindows();
  ASSERT_EQ(open.size(), 1u);
  QPointer<QFDIAHLZ> w = open[0];
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(), "Contour line numbers - configuration");
  EXPECT_EQ(child<QLineEdit>(w, "MaxAngle")->text(), "15");
  // The global holds 5000, but the field and its bar stop at 1000.
  EXPECT_EQ(child<QLineEdit>(w, "MaxNumbCounter")->text(), "1000");
  EXPECT_EQ(child<QScrollBar>(w, "HScrollMaxNumbCounter")->value(), 1000);
  EXPECT_EQ(child<QLineEdit>(w, "Timeout")->toolTip(), "Actual »TimeOut« value");
  EXPECT_TRUE(child<QCheckBox>(w, "Schlängeltest")->isChecked());
  for (const char* name : {"ProtokollAus", "ProtokollKurz", "ProtokollLang", "Protokollbild"})
    EXPECT_FALSE(child<QRadioButton>(w, name)->isChecked()) << name;
  test::snapshot(w, "config_window");

  // A second click on the same menu entry must reuse the open window, so the count stays at one.
  mnuHöhenlinien_Click(210);
  EXPECT_EQ(openWindows().size(), 1u);
}

TEST_F(ConfigWindowUi, ClicksAndScrollsTakeEffectAtOnceAndEscRestores) {
  mnuHöhenlinien_Click(210);
  QPointer<QFDIAHLZ> w = openWindows().at(0);

  clickIndicator(child<QRadioButton>(w, "ProtokollKurz"));
  EXPECT_EQ(ProtocolMode, 1);
  clickIndicator(child<QRadioButton>(w, "Protokollbild"));
  EXPECT_EQ(ProtocolMode, 3);
  EXPECT_FALSE(child<QRadioButton>(w, "ProtokollKurz")->isChecked());
  EXPECT_TRUE(child<QRadioButton>(w, "Protokollbild")->isChecked());

  auto* angle = child<QScrollBar>(w, "HScrollMaxAngle");
  // One page step takes the angle from 15 to 20, and the global follows without any confirmation.
  angle->triggerAction(QAbstractSlider::SliderPageStepAdd);  // large step 5
  EXPECT_EQ(MaxAngle, 20);
  EXPECT_EQ(child<QLineEdit>(w, "MaxAngle")->text(), "20");

  clickIndicator(child<QCheckBox>(w, "Schlängeltest"));
  EXPECT_EQ(ThreadMode, 0);
  test::snapshot(w, "config_window_edited");

  QTest::keyClick(w, Qt::Key_Escape);
  // No event loop runs in the test, so the deferred deletion has to be delivered by hand;
  // otherwise the pointer would still be set.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(MaxAngle, 15);
  // Esc brings back the values from before the window opened: 5000 rather than the displayed 1000,
  // and mode 7 although no button stands for it.
  EXPECT_EQ(MaxNumbCounter, 5000);
  EXPECT_EQ(ThreadMode, 1);
  EXPECT_EQ(ProtocolMode, 7);
  EXPECT_EQ(platform.statusText(), "Contour line numbers - configuration: Aborted.");
}

TEST_F(ConfigWindowUi, ContinueKeepsTheValues) {
  mnuHöhenlinien_Click(210);
  QPointer<QFDIAHLZ> w = openWindows().at(0);
  // A page step of 5 raises the timeout from 5 to 10.
  child<QScrollBar>(w, "HScrollTimeOut")->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QTest::mouseClick(child<QPushButton>(w, "Übernehmen"), Qt::LeftButton);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(Timeout, 10);
  EXPECT_EQ(MaxNumbCounter, 1000);  // its bar moved when the window was loaded
  EXPECT_EQ(platform.statusText(), "Contour line numbers - configutation: Finished.");
}

}  // namespace
}  // namespace qlb
