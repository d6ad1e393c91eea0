// The kernel test window offscreen: opened once by the test menu's item, modeless; its
// controls with the scroll bar, the box, the option buttons, Start and Help.

#include "geometry/ui/kernel_test_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "core/ui/qt_platform.h"
#include "geometry/kernels.h"
#include "mainwindow/menu_test.h"
#include "support/qt_children.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

using test::child;

// Checks a window in two ways: opened through the menu item on the Qt platform, and as a local
// object whose controls are driven by simulated mouse and keyboard input. The first test clicks
// the item twice and uses this scan of Qt's top-level widgets to prove that just one visible
// window came out of it. The second follows a value from the scroll bar through the text box into
// the window's model, then reads the table that Start writes. QPointer turns null when its window
// is destroyed, so deletion can be checked without touching a dead object.
std::vector<QPointer<QFDIASPL>> openWindows() {
  std::vector<QPointer<QFDIASPL>> out;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* w = qobject_cast<QFDIASPL*>(t); w && w->isVisible()) out.emplace_back(w);
  return out;
}

TEST(KernelTestWindowUi, TheTestItemOpensItOnce) {
  QtPlatform platform;
  setPlatform(&platform);
  registerGeometryWindows();
  mnuSplinekoeffiziententest_Click(0);
  mnuSplinekoeffiziententest_Click(0);
  auto open = openWindows();
  ASSERT_EQ(open.size(), 1u);
  QPointer<QFDIASPL> w = open[0];
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->objectName(), "QFDIASPL");
  EXPECT_EQ(w->windowTitle(), "Equally spaced Lagrange polynomials test");
  w->close();
  // The deletion after close() is deferred; sending the DeferredDelete events by hand carries it
  // out here, as no event loop runs in the test. The null pointer then proves that a closed window
  // is destroyed and not just hidden.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
  setPlatform(nullptr);
}

TEST(KernelTestWindowUi, ScrollBarOptionsStartAndHelp) {
  resetGeometryKernels();
  test::ScriptedPlatform ui;
  QFDIASPL w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  auto* bar = child<QScrollBar>(&w, "HScroll1");
  auto* box = child<QLineEdit>(&w, "Vergr");
  auto* text = child<QPlainTextEdit>(&w, "Text1");
  EXPECT_EQ(bar->minimum(), 2);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(bar->pageStep(), 10);
  EXPECT_EQ(bar->value(), 2);
  EXPECT_EQ(box->text(), "2");
  EXPECT_TRUE(child<QRadioButton>(&w, "Option2")->isChecked());
  EXPECT_EQ(child<QGroupBox>(&w, "Frame1")->title(), "Kind of interpolation");
  EXPECT_EQ(child<QPushButton>(&w, "Command1")->toolTip(), "Starts computation of Lagrange coefficients");
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_TRUE(QFontInfo(text->font()).fixedPitch()) << text->font().family().toStdString();

  // A page step to the right, then the box: typing into it brings the bar's value back.
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // From the minimum 2, one page step of 10 gives 12, and box and model must both follow.
  EXPECT_EQ(box->text(), "12");
  EXPECT_EQ(w.model().n, 12);
  bar->setValue(4);
  EXPECT_EQ(box->text(), "4");
  box->setFocus();
  QTest::keyClicks(box, "9");
  EXPECT_EQ(box->text(), "4");
  EXPECT_EQ(w.model().n, 4);

  // On the button's circle: the button may be wider than its caption.
  auto* next = child<QRadioButton>(&w, "Option0");
  QTest::mouseClick(next, Qt::LeftButton, {}, QPoint(8, next->height() / 2));
  EXPECT_EQ(w.model().mode, 1);
  EXPECT_FALSE(child<QRadioButton>(&w, "Option2")->isChecked());
  QTest::mouseClick(child<QPushButton>(&w, "Command1"), Qt::LeftButton);
  const QStringList lines = text->toPlainText().split('\n');
  ASSERT_GT(lines.size(), 30);
  EXPECT_EQ(lines[0].toStdString(), "Model: 1");
  // With n = 4 the second column is the first divided by 4: -8 / 4 = -2 here, and 12 / 4 = 3
  // twenty lines further down.
  EXPECT_EQ(lines[8].toStdString(), "   -8 -2.0000   0.000000   1.000000   0.000000   0.000000 1.00");
  EXPECT_EQ(lines[28].toStdString(), "   12  3.0000   0.000000   0.000000   1.000000   0.000000 1.00");
  // The window ran with mode 1, yet the shared kernel mode must read 0 afterwards.
  EXPECT_EQ(GEOLagrangeMode, 0);
  test::snapshot(&w, "kernel_test_window");

  QTest::mouseClick(child<QPushButton>(&w, "Hilfe"), Qt::LeftButton);
  EXPECT_EQ(ui.helpPages, std::vector<std::string>{"Kubisch-gleichabständige Interpolation mit Lagrange-Polynomen"});
}

}  // namespace
}  // namespace qlb
