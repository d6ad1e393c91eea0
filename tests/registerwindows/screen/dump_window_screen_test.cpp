// The dump window as a user meets it on an X server: keys typed through the window system
// (xdotool, XTest) reach the window once, and the table on the screen, grabbed from the
// server, is the table after the change.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/textfilter.h"
#include "core/ui/qt_platform.h"
#include "registers/register_fixture.h"
#include "registerwindows/dump_window.h"
#include "registerwindows/ui/dump_window.h"
#include "registerwindows/screen/x_keys.h"
#include "support/qt_wait.h"

namespace qlb::test {
namespace {

class DumpWindowScreen : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    if (!haveTool("xdotool")) GTEST_SKIP() << "xdotool not installed";
    platform_.setSettingsFile(dir_.file("Quelba.ini"));
    setPlatform(&platform_);
    resetDumpGlobals();
    resetNumTextFilter();
  }
  void TearDown() override {
    setPlatform(&ui);
    RegisterTest::TearDown();
  }

  // Pixels of the dump table where the screen differs from the table the widget paints now.
  static int tableDifference(QWidget* w) {
    settle(150);
    QWidget* view = w->findChild<QPlainTextEdit*>("T")->viewport();
    const QPoint at = view->mapToGlobal(QPoint(0, 0));
    const QImage shown =
        QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), view->width(), view->height()).toImage();
    const QImage painted = view->grab().toImage();
    int differ = 0;
    for (int y = 0; y < std::min(shown.height(), painted.height()); ++y)
      for (int x = 0; x < std::min(shown.width(), painted.width()); ++x)
        if (shown.pixel(x, y) != painted.pixel(x, y)) ++differ;
    return differ;
  }

  TempDir dir_;
  QtPlatform platform_;
};

// Opened by the platform, as the command engine opens it, the dump window takes the keyboard
// at once: Esc typed on the X server's keyboard closes it and no key reaches the main
// window. Before, the main window kept the keyboard and got the Esc.
TEST_F(DumpWindowScreen, OpenedWindowTakesTheKeyboard) {
  putImage(0, 30, 20, 1);
  struct KeyCount : QObject {
    int keys = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++keys;
      return false;
    }
  } mainKeys;
  QWidget main;
  main.setObjectName("main");
  main.resize(600, 400);
  main.installEventFilter(&mainKeys);
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  platform_.attach(&main, nullptr, nullptr, nullptr);
  registerDumpWindow();
  DMPEditMode = 0;
  ASSERT_TRUE(platform_.showWindow(kFormDump, false));
  QPointer<QFSHODMP> w;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFSHODMP*>(t); d && d->isVisible()) w = d;
  ASSERT_FALSE(w.isNull());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == w.data(); }));
  settle();
  keys("Escape");
  EXPECT_TRUE(waitFor([&] { return w.isNull() || !w->isVisible(); }));
  EXPECT_EQ(mainKeys.keys, 0);
  if (!w.isNull()) w->close();

  // A palette (shown without activation) leaves the keyboard with the main window.
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  QtPlatform::registerWindow("palette", [](QWidget* parent) -> QDialog* {
    auto* d = new QDialog(parent);
    d->setAttribute(Qt::WA_ShowWithoutActivating);
    return d;
  });
  ASSERT_TRUE(platform_.showWindow("palette", false));
  settle();
  EXPECT_EQ(QApplication::activeWindow(), &main);
  platform_.closeWindow("palette");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DumpWindowScreen, KeysReachTheWindowOnceAndTheTableIsRepainted) {
  putImage(0, 30, 20, 1);
  const FIXMatrix original = RM00;
  DMPEditMode = -1;
  DMPCentreX = 10;
  DMPCentreY = 10;
  QPointer<QFSHODMP> w = new QFSHODMP;
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  settle();
  const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();

  // Dump mode: one Right moves one step, and the screen shows the new table.
  keys("Right");
  EXPECT_EQ(DMPCentreX, 11);
  EXPECT_EQ(tableDifference(w), 0);
  EXPECT_NE(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), before);

  // Alt+E is the Edit button; each digit typed is one write into the pixel.
  keys("alt+e");
  ASSERT_EQ(w->model().DMPMode, "EDIT");
  ASSERT_TRUE(waitFor([&] { return w->findChild<QLineEdit*>("DMPValue")->hasFocus(); }));
  keys("4 2");
  EXPECT_EQ(w->findChild<QLineEdit*>("DMPValue")->text(), "42");
  EXPECT_EQ(RM00(11, 10, 1), 42.0f);
  EXPECT_EQ(w->model().DMPUndoPointer, 3);
  keys("space");
  EXPECT_EQ(DMPCentreX, 12);
  EXPECT_EQ(RM00(12, 10, 1), 0.0f);
  EXPECT_EQ(tableDifference(w), 0);

  // Esc is Abort: "Clear all changes?" once, Yes takes every change back and closes.
  int asked = 0;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box->windowTitle() != "Are ou sure?") return;
    ++asked;
    box->button(QMessageBox::Yes)->click();
  });
  answer.start(20);
  keys("Escape");
  ASSERT_TRUE(waitFor([&] { return w.isNull() || !w->isVisible(); }));
  settle(300);
  answer.stop();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(RM00 == original);
}

}  // namespace
}  // namespace qlb::test
