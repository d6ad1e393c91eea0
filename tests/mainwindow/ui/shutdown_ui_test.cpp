// Closing the real main window offscreen: the save question in a Qt message box, the
// settings written into the store's file, the open options window closed; a failed save
// answered No keeps the window open with nothing written.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/progress.h"
#include "fix/header.h"
#include "core/globals.h"
#include "mainwindow/init.h"
#include "mainwindow/ui/main_window.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

// Each test attaches a window to the fixture's platform, shows it, sets globals and calls close(),
// then compares the window state, the recorded box texts and the settings file. The globals
// outlive a test, so SetUp and TearDown reset them around it. Answers must be queued before
// close(), which does not return while a box waits.
class ShutdownUi : public ::testing::Test {
 protected:
  void SetUp() override {
    ini_ = dir_.file("Quelba.ini");
    platform_.setSettingsFile(ini_);
    setPlatform(&platform_);
    TestFlag = 0;
    resetErrorGlobals();
    resetProgressGlobals();
    RMFile[0].clear();
    SUBProgramInit();
  }
  void TearDown() override {
    // The global pointer is cleared while platform_ still exists, since members are destroyed only
    // after TearDown.
    setPlatform(nullptr);
    resetErrorGlobals();
    resetMainWindowGlobals();
  }

  // Answers the next message boxes in turn with the given buttons and keeps their texts.
  void answerBoxes(std::vector<QMessageBox::StandardButton> answers) {
    // Ends the chain: {Yes, No} requeues {No}, which requeues an empty list.
    if (answers.empty()) return;
    // The timer fires only once an event loop runs, here the box's own loop inside close(). The
    // answers are captured by value because the parameter is gone by then.
    QTimer::singleShot(0, [this, answers] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        ADD_FAILURE() << "no message box";
        return;
      }
      boxTexts_.push_back(box->text().toStdString());
      // Queued before the click, so the next answer is already pending when a following box opens.
      answerBoxes(std::vector<QMessageBox::StandardButton>(answers.begin() + 1, answers.end()));
      box->button(answers.front())->click();
    });
  }

  std::string storeText() { return fileLength(ini_) > 0 ? test::readAll(ini_) : std::string(); }

  // Declared before platform_, so it is destroyed after the platform that was given a path inside
  // it.
  test::TempDir dir_;
  std::string ini_;
  MainWindowPlatform platform_;
  std::vector<std::string> boxTexts_;
};

TEST_F(ShutdownUi, UnchangedImageClosesWritesTheSettingsAndClosesTheOptionsWindow) {
  MainWindow w;
  w.attachPlatform(platform_);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(platform_.showWindow("QFSHOOPT", false));
  // QPointer turns null when its widget is deleted, so the check after close() never touches a
  // dangling pointer.
  QPointer<QWidget> options;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->objectName() == "QFSHOOPT" && t->isVisible()) options = t;
  ASSERT_FALSE(options.isNull());
  OptRelLigExp = 5;

  // No answer is queued here, so an unexpected box would block this call.
  EXPECT_TRUE(w.close());
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(boxTexts_.empty());
  // deleteLater() needs an event loop to take effect; the test runs none here, so the deletions
  // are delivered by hand.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(options.isNull());
  EXPECT_NE(storeText().find("OptRelLigExp=5"), std::string::npos) << storeText();
}

TEST_F(ShutdownUi, ChangedImageIsSavedOnYes) {
  MainWindow w;
  w.attachPlatform(platform_);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  RMFile[0] = dir_.file("image.fix");
  RMAccChanged = -1;
  answerBoxes({QMessageBox::Yes});
  EXPECT_TRUE(w.close());
  EXPECT_EQ(boxTexts_, std::vector<std::string>{"Image saving ..."});
  FIXHeader h;
  FIXHdrRead(h, dir_.file("image.fix"));
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(h.ImgXXXX, 800);
  EXPECT_NE(storeText().find("[Options]"), std::string::npos);
}

TEST_F(ShutdownUi, FailedSaveAnsweredNoKeepsTheWindowOpen) {
  MainWindow w;
  w.attachPlatform(platform_);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  // The folder "missing" is never created, so the write fails.
  RMFile[0] = dir_.file("missing/image.fix");
  RMAccChanged = -1;
  answerBoxes({QMessageBox::Yes, QMessageBox::No});
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(boxTexts_, (std::vector<std::string>{
                           "Image saving ...",
                           "Saving failed. Continue Quelba shutdown without saving the "
                           "accumulator?"}));
  // Also proves that the settings are not written ahead of the second answer.
  EXPECT_EQ(storeText(), "");
  EXPECT_EQ(RMAccChanged, -1);
}

}  // namespace
}  // namespace qlb
