// The dump window offscreen: keys reach the window before its controls, typing in Edit
// mode writes the accumulator, Esc is Abort, the write-protected window hides its editing
// controls, and the platform shows one window by its form name.

#include "registerwindows/ui/dump_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "core/textfilter.h"
#include "core/ui/qt_platform.h"
#include "registers/register_fixture.h"
#include "registerwindows/dump_window.h"

namespace qlb::test {
namespace {

template <class W>
W* child(QWidget* w, const char* name) {
  auto* c = w->findChild<W*>(QString::fromUtf8(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

void click(QWidget* w, const char* name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }

// With QUELBA_SCREENSHOTS set, saves what the window looks like: on a real X server the
// screen itself (grab() would repaint the widget and hide a missing repaint).
void snapshot(QWidget* w, const char* name) {
  const char* dir = std::getenv("QUELBA_SCREENSHOTS");
  if (!dir) return;
  const QString file = QString::fromUtf8(dir) + "/" + name + ".png";
  if (QGuiApplication::platformName() == "offscreen") {
    w->grab().save(file);
    return;
  }
  QTest::qWait(300);
  const QRect r = w->frameGeometry();
  w->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(file);
}

class DumpWindowUi : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    resetDumpGlobals();
    resetNumTextFilter();
    putImage(0, 10, 8, 1);
  }
  // A window on the accumulator, shown and deleted when it closes.
  static QPointer<QFSHODMP> showDump() {
    QPointer<QFSHODMP> w = new QFSHODMP;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    return w;
  }
};

TEST_F(DumpWindowUi, KeysTypingAndEsc) {
  const FIXMatrix original = RM00;
  DMPEditMode = -1;
  DMPCentreX = 3;
  DMPCentreY = 3;
  QPointer<QFSHODMP> w = showDump();
  EXPECT_EQ(w->windowTitle(), "Quelba - Dump/Edit");
  auto* table = child<QPlainTextEdit>(w, "T");
  auto* value = child<QLineEdit>(w, "DMPValue");
  EXPECT_TRUE(table->toPlainText().contains("*1303.0000*"));
  EXPECT_TRUE(QFontInfo(table->font()).fixedPitch()) << table->font().family().toStdString();

  // Dump mode: the arrow keys move the centre, whichever control has the focus.
  QTest::keyClick(w, Qt::Key_Right);
  QTest::keyClick(child<QScrollBar>(w, "SchrittweitenScroll"), Qt::Key_Up);
  EXPECT_EQ(DMPCentreX, 4);
  EXPECT_EQ(DMPCentreY, 4);
  EXPECT_EQ(child<QLabel>(w, "DMPXKoord")->text(), "4");
  EXPECT_EQ(child<QLineEdit>(w, "DMPZentralpunkt")->text(), "1404");
  EXPECT_TRUE(table->toPlainText().contains("*1404.0000*"));

  // Edit mode: digits go into the pixel at once, Space writes and moves on.
  click(w, "EditEin");
  EXPECT_TRUE(child<QPushButton>(w, "EditEin")->font().bold());
  EXPECT_FALSE(child<QPushButton>(w, "DMPSchreiben")->isEnabled());
  EXPECT_EQ(RM00(4, 4, 1), 0.0f);
  QTest::keyClicks(value, "25");
  EXPECT_EQ(value->text(), "25");
  EXPECT_EQ(RM00(4, 4, 1), 25.0f);
  QTest::keyClick(value, Qt::Key_Space);
  EXPECT_EQ(DMPCentreX, 5);
  EXPECT_EQ(value->text(), "0");
  EXPECT_EQ(RM00(5, 4, 1), 0.0f);
  // In Edit mode the arrow keys stay in the field; Home still moves the centre.
  QTest::keyClick(value, Qt::Key_Left);
  EXPECT_EQ(DMPCentreX, 5);
  QTest::keyClick(value, Qt::Key_Home);
  EXPECT_EQ(DMPCentreX, 1);
  EXPECT_EQ(DMPCentreY, 8);
  EXPECT_EQ(child<QLineEdit>(w, "Undotext")->text(), "5");  // Edit mode, "2", "25", Space, 0
  snapshot(w, "dump_edit");

  // Esc is Abort: No keeps the window, Yes takes every change back and closes it.
  ui.boxAnswers = {MsgAnswer::No, MsgAnswer::Yes};
  QTest::keyClick(value, Qt::Key_Escape);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(RM00(4, 4, 1), 25.0f);
  QTest::keyClick(value, Qt::Key_Escape);
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  EXPECT_TRUE(RM00 == original);
  EXPECT_EQ(RMAccChanged, 0);
  EXPECT_EQ(ui.boxes.size(), 2u);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
}

TEST_F(DumpWindowUi, WriteProtectedWindowHidesEditingAndEscCloses) {
  DMPEditMode = 0;
  QPointer<QFSHODMP> w = showDump();
  EXPECT_EQ(w->windowTitle(), "QUELBA - Dump");
  for (const char* name : {"Bildanzeige", "PEinfuegen", "PLoeschen", "Rueckgaengig", "AllesUndo", "Abbrechen",
                           "DMPInvertieren"})
    EXPECT_FALSE(child<QPushButton>(w, name)->isVisible()) << name;
  EXPECT_FALSE(child<QLineEdit>(w, "DMPValue")->isVisible());
  EXPECT_FALSE(child<QLineEdit>(w, "Undotext")->isVisible());
  for (const char* name : {"DumpEin", "EditEin", "PaintEin", "DMPLesen", "DMPSchreiben"})
    EXPECT_FALSE(child<QPushButton>(w, name)->isEnabled()) << name;
  EXPECT_TRUE(child<QPushButton>(w, "Schliessen")->isVisible());
  EXPECT_TRUE(child<QPushButton>(w, "Hilfe")->isVisible());
  // Page Up goes to the north-east corner.
  QTest::keyClick(w, Qt::Key_PageUp);
  EXPECT_EQ(DMPCentreX, 10);
  EXPECT_EQ(DMPCentreY, 8);
  snapshot(w, "dump_protected");
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_TRUE(w.isNull() || !w->isVisible());
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(DumpWindowUi, ThePlatformShowsOneWindowAndClosesIt) {
  ScriptedPlatform* scripted = &ui;
  {
    QtPlatform platform;
    setPlatform(&platform);
    registerDumpWindow();
    DMPEditMode = -1;
    EXPECT_TRUE(platform.showWindow(kFormDump, false));
    EXPECT_TRUE(platform.showWindow(kFormDump, false));
    int open = 0;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (qobject_cast<QFSHODMP*>(t) && t->isVisible()) ++open;
    EXPECT_EQ(open, 1);
    platform.closeWindow(kFormDump);
    for (QWidget* t : QApplication::topLevelWidgets())
      EXPECT_FALSE(qobject_cast<QFSHODMP*>(t) && t->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setPlatform(scripted);
  }
}

// Every window the platform opens takes the keyboard from the main window: the modeless dump
// window, a modal window and a message box. (The offscreen platform activates whatever is
// shown; the screen tests show the same on an X server, where nothing does it by itself.)
TEST_F(DumpWindowUi, OpenedWindowsTakeTheKeyboard) {
  ScriptedPlatform* scripted = &ui;
  QWidget main;
  main.setObjectName("main");
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  QtPlatform platform;
  platform.attach(&main, nullptr, nullptr, nullptr);
  setPlatform(&platform);
  registerDumpWindow();
  auto activeIs = [](const char* name) {
    return QTest::qWaitFor(
        [&] {
          QWidget* w = QApplication::activeWindow();
          return w && w->objectName() == name;
        },
        2000);
  };

  EXPECT_TRUE(platform.showWindow(kFormDump, false));
  EXPECT_TRUE(activeIs(kFormDump));
  platform.closeWindow(kFormDump);
  main.activateWindow();
  ASSERT_TRUE(activeIs("main"));

  // Modal: the window is active while its own loop runs.
  bool activeWhileModal = false;
  QTimer::singleShot(0, [&] {
    activeWhileModal = activeIs(kFormDump);
    platform.closeWindow(kFormDump);
  });
  EXPECT_TRUE(platform.showWindow(kFormDump, true));
  EXPECT_TRUE(activeWhileModal);
  main.activateWindow();
  ASSERT_TRUE(activeIs("main"));

  bool boxActive = false;
  QTimer::singleShot(0, [&] {
    boxActive =
        QTest::qWaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeWindow()) != nullptr; }, 2000);
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
  MessageRequest request;
  request.text = "Focus?";
  platform.messageBox(request);
  EXPECT_TRUE(boxActive);

  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  setPlatform(scripted);
}

}  // namespace
}  // namespace qlb::test
