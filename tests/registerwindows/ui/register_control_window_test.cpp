// The register control table offscreen: one window through the platform, clicks and focus
// on the register buttons, the detail fields hidden for an empty register, Load, Esc that
// does not close and the close box that does.

#include "registerwindows/ui/register_control_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

#include "core/ui/qt_platform.h"
#include "mainwindow/register_panel.h"
#include "registers/register_fixture.h"
#include "support/qt_children.h"

namespace qlb::test {
namespace {

QToolButton* reg(QWidget* w, int n) { return child<QToolButton>(w, QStringLiteral("RMSelect(%1)").arg(n)); }
QString text(QWidget* w, const char* name) { return child<QLineEdit>(w, name)->text(); }

std::vector<QPointer<QFDIARMN>> openWindows() {
  std::vector<QPointer<QFDIARMN>> out;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* w = qobject_cast<QFDIARMN*>(t); w && w->isVisible()) out.emplace_back(w);
  return out;
}

class RegisterControlUi : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    putImage(0, 100, 100, 1, 0, "/data/acc.fix");
    putImage(5, 800, 600, 3, 0, "/data/five.fix");
  }
};

TEST_F(RegisterControlUi, OneWindowThroughThePlatformClosedByItsCloseBox) {
  QtPlatform qt;
  setPlatform(&qt);
  registerRegisterControlWindow();
  EXPECT_TRUE(qt.showWindow("QFDIARMN", false));
  EXPECT_TRUE(qt.showWindow("QFDIARMN", false));
  auto open = openWindows();
  ASSERT_EQ(open.size(), 1u);
  QFDIARMN* w = open[0];
  EXPECT_EQ(w->windowTitle(), "Quelba - Image register control form");
  EXPECT_EQ(text(w, "Text1"), "RM00:");
  EXPECT_EQ(qt.statusText(), "RM0: Shown");
  // Esc leaves the table open; the close box closes and deletes it.
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_TRUE(w->isVisible());
  w->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(open[0].isNull());
  setPlatform(&ui);
}

TEST_F(RegisterControlUi, ClickFocusAndTheDetailFields) {
  QFDIARMN w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(reg(&w, 0)->toolTip(), "RM00: (accumulator)");
  EXPECT_EQ(reg(&w, 9)->toolTip(), "RM09: (tertiary operand)");
  auto* listing = child<QPlainTextEdit>(&w, "Kopftext");
  EXPECT_EQ(listing->toPlainText().toStdString(), replaceAll(registerHeaderListing(RMHdr[0]), "\r\n", "\n"));
  EXPECT_TRUE(QFontInfo(listing->font()).fixedPitch()) << listing->font().family().toStdString();
  EXPECT_EQ(text(&w, "TMByte"), "0.0665");

  ui.shownRegisters.clear();
  QTest::mouseClick(reg(&w, 5), Qt::LeftButton);
  EXPECT_EQ(text(&w, "Text1"), "RM05:");
  EXPECT_EQ(text(&w, "Statustext"), "busy");
  EXPECT_EQ(text(&w, "Dateitext"), "/data/five.fix");
  EXPECT_EQ(text(&w, "TDimensionen"), "(-15, 816) (-15, 616) (1, 3)");
  EXPECT_EQ(text(&w, "TMByte"), "6.0176");
  EXPECT_TRUE(listing->isVisible());
  EXPECT_EQ(ui.shownRegisters, std::vector<int32_t>{5});
  EXPECT_EQ(ui.statusText(), "RM5: Shown");
  snapshot(&w, "register_control_rm05");

  // An empty register: details hidden, only Load enabled.
  QTest::mouseClick(reg(&w, 6), Qt::LeftButton);
  EXPECT_EQ(text(&w, "Statustext"), "Unbenutzt");
  EXPECT_FALSE(listing->isVisible());
  EXPECT_FALSE(child<QLineEdit>(&w, "Dateitext")->isVisible());
  EXPECT_TRUE(child<QPushButton>(&w, "Laden")->isEnabled());
  for (const char* b : {"Zurückspeichern", "Freigeben", "PlatzSchaffen"})
    EXPECT_FALSE(child<QPushButton>(&w, b)->isEnabled()) << b;
  snapshot(&w, "register_control_empty");

  // Focus on a register button selects it without showing it in the main window.
  ui.shownRegisters.clear();
  QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(reg(&w, 5), &in);
  EXPECT_EQ(RMSelected, 5);
  EXPECT_EQ(text(&w, "Text1"), "RM05:");
  EXPECT_TRUE(ui.shownRegisters.empty());
}

TEST_F(RegisterControlUi, LoadAndDeallocateThroughTheButtons) {
  QFDIARMN w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::mouseClick(reg(&w, 7), Qt::LeftButton);
  QTest::mouseClick(child<QPushButton>(&w, "Laden"), Qt::LeftButton);
  EXPECT_EQ(RMUsed[7], -1);
  EXPECT_EQ(text(&w, "Statustext"), "busy");
  EXPECT_EQ(ui.statusText(), "RM7: Loaded by accumulator.");
  EXPECT_TRUE(child<QPushButton>(&w, "Freigeben")->isEnabled());

  // Right after a Load the selection of the accumulator writes no "Shown" text.
  QTest::mouseClick(child<QPushButton>(&w, "Freigeben"), Qt::LeftButton);
  EXPECT_EQ(RMUsed[7], 0);
  EXPECT_EQ(text(&w, "Text1"), "RM00:");
  EXPECT_EQ(ui.statusText(), "RM7: Unloaded.");

  // The accumulator cannot be released.
  ui.boxAnswers = {MsgAnswer::Ok};
  QTest::mouseClick(child<QPushButton>(&w, "Freigeben"), Qt::LeftButton);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Accumulator unload is forbiden!");
  EXPECT_EQ(RMUsed[0], -1);
}

}  // namespace
}  // namespace qlb::test
