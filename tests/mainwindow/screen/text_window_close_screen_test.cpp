// The text windows that the Help and Extras menus open beside the main window, left as a
// user leaves them under a window manager: the title bar's close box and Alt+F4, both sent
// through the window system. Each window must be gone afterwards; a window that refuses
// would stay on the screen, and every further menu item would add one more.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/progress.h"
#include "core/ui/textwindow_window.h"
#include "mainwindow/init.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/ui/main_window.h"
#include "support/qt_wait.h"
#include "support/scripted_platform.h"
#include "x_keyboard.h"

namespace qlb::test {
namespace {

QList<TextWindowDialog*> shownTextWindows() {
  QList<TextWindowDialog*> open;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<TextWindowDialog*>(w); d && d->isVisible()) open << d;
  return open;
}

class TextWindowCloseScreen : public ::testing::Test {
 protected:
  // One window manager for the suite: started here, stopped again through its own process.
  // It names itself on the root window early in its start, which on a loaded machine may be
  // long before it is ready; the command it runs once started (it makes a file) tells that.
  static void SetUpTestSuite() {
    if (QGuiApplication::platformName() != "xcb" || !haveTool("openbox") || windowManagerRunning()) return;
    ready_ = new QTemporaryDir;
    const QString marker = ready_->filePath("started");
    wm_ = new QProcess;
    wm_->start("openbox", {"--config-file", QUELBA_TEST_DATA_DIR "/openbox/rc.xml", "--startup",
                           "touch '" + marker + "'"});
    if (!wm_->waitForStarted(5000) || !waitFor(windowManagerRunning, 30000) ||
        !waitFor([&] { return QFileInfo::exists(marker); }, 30000)) {
      delete wm_;
      wm_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete ready_;
    ready_ = nullptr;
    if (!wm_) return;
    wm_->terminate();
    if (!wm_->waitForFinished(5000)) wm_->kill();
    wm_->waitForFinished(5000);
    delete wm_;
    wm_ = nullptr;
  }

  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    if (!haveTool("openbox")) GTEST_SKIP() << "openbox (the window manager of this test) not installed";
    if (!keyboard_.usable()) GTEST_SKIP() << "the X server has no XTest extension";
    ASSERT_TRUE(windowManagerRunning()) << "the window manager did not start";
    savedHandlers_ = menuHandlers();
    platform_.setSettingsFile(dir_.file("Quelba.ini"));
    setPlatform(&platform_);
    TestFlag = 0;
    resetErrorGlobals();
    resetProgressGlobals();
  }
  void TearDown() override {
    setMenuHandlers(savedHandlers_);
    setPlatform(nullptr);
    resetErrorGlobals();
    resetProgressGlobals();
  }

  // Opens the window through its menu item, twice: the second text replaces the first
  // window. Returns the window once the window manager has framed it and given it the focus.
  static TextWindowDialog* open(MainWindow& w, const std::string& control, int32_t index, XFrame* frame) {
    for (int i = 0; i < 2; ++i) {
      w.menuAction(control, index)->trigger();
      settle(100);
    }
    const QList<TextWindowDialog*> shown = shownTextWindows();
    EXPECT_EQ(shown.size(), 1);
    if (shown.isEmpty()) return nullptr;
    TextWindowDialog* d = shown.back();
    d->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(d, 20000));
    EXPECT_TRUE(waitFor([&] { return xWindowFrame(d->winId(), frame); }))
        << "the window manager gave the window no title bar";
    settle(200);
    return d;
  }

  // A click on the close box at the right end of the title bar.
  static void clickCloseBox(const XFrame& f) {
    xClick(f.x + f.width + f.right - f.top / 2, f.y - f.top / 2);
  }

  TempDir dir_;
  MainWindowPlatform platform_;
  XKeyboard keyboard_;
  static QProcess* wm_;
  static QTemporaryDir* ready_;

 private:
  std::vector<std::pair<std::string, MenuHandler>> savedHandlers_;
};

QProcess* TextWindowCloseScreen::wm_ = nullptr;
QTemporaryDir* TextWindowCloseScreen::ready_ = nullptr;

TEST_F(TextWindowCloseScreen, CloseBoxAndAltF4CloseEveryMenuTextWindow) {
  SUBProgramInit();
  MainWindow w;
  w.attachPlatform(platform_);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, 20000));  // a loaded machine frames it late
  settle(200);

  struct Item {
    const char* caption;
    const char* control;
    int32_t index;
  };
  const Item items[] = {
      {"Fixlib documentation", "mnuHilfe", 720},
      {"Matlib documentation", "mnuHilfe", 730},
      {"VPA documentation", "mnuHilfe", 740},
      {"Quelba SVG documentation", "mnuHilfe", 750},
      {"Actual Tiff facsimile record", "mnuTiffParser", 30},
  };
  for (const Item& item : items) {
    for (const bool closeBox : {true, false}) {
      SCOPED_TRACE(std::string(item.caption) + (closeBox ? ", close box" : ", Alt+F4"));
      XFrame frame;
      QPointer<TextWindowDialog> d = open(w, item.control, item.index, &frame);
      ASSERT_TRUE(d);
      EXPECT_EQ(d->windowTitle().toStdString(), item.caption);
      if (closeBox)
        clickCloseBox(frame);
      else
        keyboard_.type(xk::F4, {xk::AltL});
      EXPECT_TRUE(waitFor([&] { return d.isNull(); })) << "the window is still open";
      EXPECT_TRUE(shownTextWindows().isEmpty());
      EXPECT_EQ(platform_.statusText(), "Editor exit without changes.");
    }
  }
}

}  // namespace
}  // namespace qlb::test
