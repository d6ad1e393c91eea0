// The options window offscreen: its rows and buttons, the up-down controls, the help boxes,
// Abort by button and by Esc, the close box, and the modal opening through the platform.

#include "mainwindow/ui/options_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>

#include "core/ui/qt_platform.h"
#include "core/globals.h"
#include "mainwindow/options.h"
#include "plot/journal.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

// Drives a real options window offscreen through simulated clicks and keys, then compares its rows
// with the global option variables behind them. A click on an up-down control changes the global
// at once, so the ways of leaving differ in what they do with it: Abort and Esc put the entry
// value back, while Continue, the close box and a close by the platform keep the change. The first
// tests use a scripted platform that records boxes and status text. The later ones install a real
// Qt platform and let it open the window. Since the options are globals, the fixture resets them
// around each test.
class OptionsWindowUi : public ::testing::Test {
 protected:
  void SetUp() override {
    resetMainWindowGlobals();
    HPOptTextsInit();
    // Row 5 steps this size by a factor of four: up from 4000000 gives 16000000, down gives
    // 1000000. The sizes expected further down hold only from this start value.
    PLTJournalSize = 4000000;
  }
  void TearDown() override { resetMainWindowGlobals(); }

  // Looks a widget up by object name and type, also among nested children. A miss is recorded as a
  // failure with the name and comes back as null; an ASSERT could not be used here, as it needs a
  // function returning void.
  template <class W>
  static W* child(QWidget* w, const QString& name) {
    auto* c = w->findChild<W*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
  }
  // The number n is the row, counted from 1, and forms part of the object names: row 5 has Text5,
  // Kommentar5, UpDown5 and Hilfe5.
  static QString text(QWidget* w, int n) {
    return child<QLineEdit>(w, QString("Text%1").arg(n))->text();
  }
  static QString comment(QWidget* w, int n) {
    return child<QLabel>(w, QString("Kommentar%1").arg(n))->text();
  }
  static void click(QWidget* w, const QString& name) {
    QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
  }
  // The button names "up" and "down" repeat in the rows, so the row's box is found first and the
  // button is searched inside it.
  static void upDown(QWidget* w, int n, const char* which) {
    auto* box = child<QWidget>(w, QString("UpDown%1").arg(n));
    QTest::mouseClick(child<QToolButton>(box, which), Qt::LeftButton);
  }
  // Writes a picture only if the environment variable names a directory; an ordinary run leaves no
  // files.
  static void snapshot(QWidget* w, const char* name) {
    if (const char* dir = std::getenv("QUELBA_SCREENSHOTS"))
      w->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
  }
};

TEST_F(OptionsWindowUi, RowsButtonsAndTheirActions) {
  // Declared before the window, so it is destroyed after it and can still take calls while the
  // window goes away.
  test::ScriptedPlatform ui;
  QFSHOOPT w;
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.windowTitle(), "Quelba - general options");
  EXPECT_EQ(child<QLabel>(&w, "Label1")->text(), "Default exposition");
  EXPECT_EQ(child<QLabel>(&w, "Label12")->text(), "MQI smoothing strength");
  EXPECT_EQ(text(&w, 1), "28");
  EXPECT_EQ(comment(&w, 1), "North-west");
  EXPECT_EQ(text(&w, 7), "3");
  EXPECT_EQ(comment(&w, 7),
            "Bicubic interpolation. Nearly continuous, only marginal tendency to oscillate. "
            "Default.");
  EXPECT_EQ(text(&w, 12), "5");
  EXPECT_EQ(comment(&w, 12), "0.6 (optimal smoothed - Hardy recommendation)");
  EXPECT_TRUE(child<QLineEdit>(&w, "Text1")->isReadOnly());
  // The name is split after \xBC because the next letter, c, is a hex digit and would otherwise be
  // read as part of the escape. The bytes are UTF-8, hence fromUtf8 at the lookup.
  const struct {
    const char* name;
    const char* caption;
    const char* tip;
  } buttons[] = {{"Abbrechen", "Abort", "Close without changes"},
                 {"R\xC3\xBC" "cksetzen", "Reset", "Clear all changes"},
                 {"Standard", "&Default", "Set Quelba default values"},
                 {"OKButton", "C&ontinue", "Confirm and close"}};
  for (const auto& b : buttons) {
    auto* button = child<QPushButton>(&w, QString::fromUtf8(b.name));
    EXPECT_EQ(button->text(), b.caption);
    EXPECT_EQ(button->toolTip(), b.tip);
  }
  for (int n = 1; n <= kOptionCount; ++n)
    EXPECT_EQ(child<QPushButton>(&w, QString("Hilfe%1").arg(n))->text(), "Help");
  snapshot(&w, "options_window");

  // Up-down: the option changes at once.
  upDown(&w, 1, "up");
  // Two clicks take the value from 28 over 29 to 30, and the comment beside it follows.
  upDown(&w, 1, "up");
  EXPECT_EQ(OptRelLigExp, 30);
  EXPECT_EQ(text(&w, 1), "30");
  EXPECT_EQ(comment(&w, 1), "North-north-west");
  upDown(&w, 5, "up");
  EXPECT_EQ(PLTJournalSize, 16000000);
  // Reset, then the next up click continues from the entry value.
  click(&w, QString::fromUtf8("R\xC3\xBC" "cksetzen"));
  // One Reset takes back both changed rows, 1 and 5, and leaves the window open for the next
  // steps.
  EXPECT_EQ(text(&w, 1), "28");
  EXPECT_EQ(PLTJournalSize, 4000000);
  upDown(&w, 1, "up");
  EXPECT_EQ(OptRelLigExp, 29);
  // Default.
  click(&w, "Standard");
  EXPECT_EQ(OptRelLigExp, 28);
  EXPECT_EQ(ui.statusText(), "Sysinfo.OSPlatform=2 (System Windows NT)");
  // Help of row 8.
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  click(&w, "Hilfe8");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Option Default outer margin continuation");
  EXPECT_EQ(ui.boxes[0].text,
            "Die Option Default outer margin continuation selects a outer frame interpolation "
            "algorithm.\r\n\r\nNumber of choices: 11\r\nDefault option: 11\r\n");
  EXPECT_TRUE(w.isVisible());
  // Abort restores and closes.
  upDown(&w, 9, "up");
  EXPECT_EQ(OptGeoTarMod, 2);
  click(&w, "Abbrechen");
  EXPECT_FALSE(w.isVisible());
  // The global was already 2 while the window was open, so this 1 shows that Abort wrote the entry
  // value back.
  EXPECT_EQ(OptGeoTarMod, 1);
}

TEST_F(OptionsWindowUi, EscAbortsCloseBoxContinues) {
  test::ScriptedPlatform ui;
  {
    QFSHOOPT w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    upDown(&w, 3, "up");
    EXPECT_EQ(OptRelLinMod, 2);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(OptRelLinMod, 1);
  }
  {
    // A second window starts from the 1 that Esc restored, so two clicks give 3. Closing it counts
    // as accepted, just as Continue would.
    QFSHOOPT w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    upDown(&w, 3, "up");
    upDown(&w, 3, "up");
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(OptRelLinMod, 3);
    EXPECT_EQ(w.result(), QDialog::Accepted);
  }
}

TEST_F(OptionsWindowUi, OpenedModallyByThePlatformAndClosed) {
  QLineEdit status;
  QtPlatform platform;
  platform.attach(nullptr, &status, nullptr, nullptr);
  setPlatform(&platform);
  // Closed once by "C&ontinue", once by the close box: both keep the changed value.
  for (bool byCloseBox : {false, true}) {
    bool seen = false;
    // showWindow with true does not return until the window is closed. The actions are therefore
    // queued beforehand and run inside the window's own event loop; "seen" proves that they got
    // there.
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<QFSHOOPT*>(QApplication::activeModalWidget());
      if (!w) {
        ADD_FAILURE() << "no modal options window";
        return;
      }
      seen = true;
      EXPECT_EQ(w->objectName(), "QFSHOOPT");
      upDown(w, 5, byCloseBox ? "up" : "down");
      if (byCloseBox)
        w->close();
      else
        click(w, "OKButton");
    });
    EXPECT_TRUE(platform.showWindow("QFSHOOPT", true));
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The second pass builds on the first: down takes 2 to 1 and 4000000 to 1000000, then up leads
    // back to 2 and 4000000. A change lost on closing would show in the next pass.
    EXPECT_EQ(OptPunPagLen, byCloseBox ? 2 : 1);
    EXPECT_EQ(PLTJournalSize, byCloseBox ? 4000000 : 1000000);
  }
  // The global platform pointer must be cleared while the local platform still exists.
  setPlatform(nullptr);
}

TEST_F(OptionsWindowUi, ClosedByTheShutdownLikeByItsCloseBox) {
  QLineEdit status;
  QtPlatform platform;
  platform.attach(nullptr, &status, nullptr, nullptr);
  setPlatform(&platform);
  EXPECT_TRUE(platform.showWindow("QFSHOOPT", false));
  QPointer<QWidget> w;
  // Opened without modality, the window is not returned by showWindow, so it is searched by name.
  // The visibility check passes over a hidden window of the same name.
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->objectName() == "QFSHOOPT" && t->isVisible()) w = t;
  ASSERT_FALSE(w.isNull());
  upDown(w, 2, "up");
  platform.closeWindow("QFSHOHLP");  // not open: nothing happens
  EXPECT_TRUE(w->isVisible());
  platform.closeWindow("QFSHOOPT");
  // A deferred deletion waits for an event loop, and none is running here. Without this call the
  // guarded pointer would still be set at the next check.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());  // closed and gone
  EXPECT_EQ(OptRelGraMod, 2);
  setPlatform(nullptr);
}

}  // namespace
}  // namespace qlb
