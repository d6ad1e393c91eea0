// The RT processor's windows offscreen, shown through the platform during real runs: an
// input dialog and a halt window clicked through to the program's end, Enter in the input
// box, the abort question from the halt window (Esc, "Stop" disabled, No), the close boxes,
// and the Z-interrupt keys of the main window during a run.

#include "rta/ui/rta_windows.h"

#include "rta/ui/debugger_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

#include "core/errors.h"
#include "core/progress.h"
#include "core/ui/qt_platform.h"
#include "mainwindow/init.h"
#include "mainwindow/menu_extras.h"
#include "mainwindow/menu_rta.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/ui/main_window.h"
#include "registers/command_table.h"
#include "rta/abort_question.h"
#include "rta/assembler.h"
#include "rta/debugger.h"
#include "rta/doc_text.h"
#include "rta/listings.h"
#include "rta/processor.h"
#include "rta/processor_state.h"
#include "rta/tables.h"
#include "support/qt_children.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

// Plays a user: each step waits until its window is the active modal one (or, for a null
// class, until no modal window is open), then acts on it in an event of its own, so that a
// window the step opens runs its loop while the next steps go on.
class User {
 public:
  using Ready = std::function<bool(QWidget*)>;
  using Act = std::function<void(QWidget*)>;

  User() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start(5);
  }
  template <class W>
  void on(std::function<void(W*)> act) {
    steps_.push_back({[](QWidget* w) { return qobject_cast<W*>(w) != nullptr && w->isVisible(); },
                      [act](QWidget* w) { act(qobject_cast<W*>(w)); }});
  }
  void whenNoWindow(std::function<void()> act) {
    steps_.push_back({[](QWidget* w) { return w == nullptr && RTABusy == -1; }, [act](QWidget*) { act(); }});
  }
  bool done() const { return steps_.empty() && !busy_; }
  size_t left() const { return steps_.size(); }

 private:
  struct Step {
    Ready ready;
    Act act;
  };
  void tick() {
    if (busy_ || steps_.empty()) return;
    QWidget* w = QApplication::activeModalWidget();
    if (!steps_.front().ready(w)) return;
    Step s = steps_.front();
    steps_.pop_front();
    busy_ = true;
    QPointer<QWidget> target = w;
    QTimer::singleShot(0, [this, s, target] {
      busy_ = false;
      s.act(target);
    });
  }

  std::deque<Step> steps_;
  QTimer timer_;
  bool busy_ = false;
};

void click(QWidget* window, const char* name) { QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton); }

// The text of a text box with the model's CR LF line ends; the box hands no-break spaces (the
// blank names of the symbol table) back as blanks.
std::string textOf(QWidget* window, const char* name) {
  return child<QPlainTextEdit>(window, name)->toPlainText().replace('\n', "\r\n").toStdString();
}
std::string shown(const std::string& text) { return QString::fromStdString(text).replace(QChar(0xA0), ' ').toStdString(); }

class RtaWindowsUi : public ::testing::Test {
 protected:
  void SetUp() override {
    setPlatform(&qt_);
    registerRtaWindows();
    resetErrorGlobals();
    resetRtaTables();
    resetRtaProcessorState();
    RTASicherheitsabfrage = RTAAbortQuestion;
    FIXAbortFlag = 0;
  }
  void TearDown() override {
    RTASicherheitsabfrage = [](int16_t) { RTAAnswer = 0; };
    resetRtaTables();
    resetRtaProcessorState();
    FIXAbortFlag = 0;
    setPlatform(nullptr);
  }
  static void assemble(const std::string& source) {
    RTAAssemble(source, 6371000.0, 0, 0, 0, 0, 0, 1, 1);
    ASSERT_EQ(FIXErrCode, 0);
  }
  static double value(const std::string& name) {
    for (const RTASymbolEntry& e : RTASymbols)
      if (e.Name == name) return e.Value;
    return -1;
  }

  QtPlatform qt_;
};

// input, then halt: the value typed with a decimal comma, the views of the halt window, its
// abort question answered No (Esc opens it, "Stop" is disabled), and the close box going on.
TEST_F(RtaWindowsUi, InputAndHaltClickedThroughToTheEnd) {
  assemble("_name Demo\r\ninput v Enter~a~value\\please\r\nhalt\r\nadd v 1\r\nprints done\r\nexit");
  User user;
  user.on<RtaDialogWindow>([](RtaDialogWindow* d) {
    EXPECT_TRUE(d->isModal());
    EXPECT_EQ(d->windowTitle(), "Demo");
    EXPECT_EQ(child<QLabel>(d, "Mitteilung")->text(), "Enter a value\nplease");
    auto* box = child<QPlainTextEdit>(d, "Symbolwert");
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->toPlainText(), "") << "the symbol holds 0";
    EXPECT_EQ(child<QPushButton>(d, "Übernehmen")->text(), "Confirm and continue");
    QTest::keyClicks(box, "1,5");
    EXPECT_EQ(child<QLabel>(d, "Symboltext")->text(), "v = 1.5");
    snapshot(d, "rt_dialog_input");
    click(d, "Übernehmen");
  });
  user.on<RtaHaltDialog>([](RtaHaltDialog* h) {
    EXPECT_TRUE(h->isModal());
    EXPECT_EQ(h->windowTitle(), "RT processor HALT");
    EXPECT_EQ(child<QLineEdit>(h, "Testmodus")->text(), "without stop");
    EXPECT_EQ(textOf(h, "Text1"), RTAReportText);
    EXPECT_NE(RTAReportText.find("halt"), std::string::npos);
    auto* text = child<QPlainTextEdit>(h, "Text1");
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(QFontInfo(text->font()).fixedPitch());
    click(h, "Code");
    EXPECT_EQ(textOf(h, "Text1"), RTACodeListing());
    click(h, "Symboltabelle");
    EXPECT_EQ(textOf(h, "Text1"), shown(RTASymbolListing(0)));
    click(h, "Befehlsliste");
    EXPECT_EQ(textOf(h, "Text1"), RTADocText());
    snapshot(h, "rt_halt_doc");
    click(h, "Befehlsprotokoll");
    snapshot(h, "rt_halt_protocol");
    QTest::keyClick(h, Qt::Key_Escape);  // "Abort!!": the question opens
  });
  user.on<RtaAbortQuestionDialog>([](RtaAbortQuestionDialog* q) {
    EXPECT_EQ(q->windowTitle(), "RT-Processor: Abort?");
    EXPECT_EQ(child<QLabel>(q, "Label1")->text(), "Demo abort?");
    EXPECT_FALSE(child<QPushButton>(q, "Debugger")->isEnabled());
    snapshot(q, "rt_abort_question_from_halt");
    click(q, "Nein");
  });
  user.on<RtaHaltDialog>([](RtaHaltDialog* h) {
    EXPECT_TRUE(h->isVisible()) << "No leaves the halt window open";
    click(h, "Schrittweise");
    EXPECT_EQ(child<QLineEdit>(h, "Testmodus")->text(), "stepwise");
    EXPECT_EQ(RTAMode, 2);
    click(h, "OhneHalt");
    EXPECT_EQ(platform().statusText(), "RT prozessor mode 'without stop' selected");
    h->close();  // the close box: continue
  });
  RTAProcessor();
  EXPECT_TRUE(user.done()) << user.left() << " steps left";
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(FIXAbortFlag, 0);
  EXPECT_EQ(value("v"), 2.5);
  EXPECT_EQ(RTAOutputText, "done");
}

// Enter in the input box confirms; the dialog's close box continues; its Abort, answered
// Yes in the question (where "Stop" is offered), ends the run with 90 and still writes the
// typed value.
TEST_F(RtaWindowsUi, EnterConfirmsCloseBoxContinuesAndAbortEndsTheRun) {
  assemble("input v\r\noutput v Shown\r\ninput w\r\nadd w 1\r\nexit");
  User user;
  user.on<RtaDialogWindow>([](RtaDialogWindow* d) {
    QTest::keyClicks(child<QPlainTextEdit>(d, "Symbolwert"), "1E200");
    QTest::keyClick(child<QPlainTextEdit>(d, "Symbolwert"), Qt::Key_Return);
    EXPECT_FALSE(d->isVisible()) << "Enter confirms at once";
  });
  user.on<RtaDialogWindow>([](RtaDialogWindow* d) {
    EXPECT_FALSE(child<QPlainTextEdit>(d, "Symbolwert")->isVisible());
    EXPECT_EQ(child<QLabel>(d, "Symboltext")->text(), "v = 9.999999999999E+99");
    EXPECT_EQ(child<QPushButton>(d, "Übernehmen")->text(), "Continue");
    snapshot(d, "rt_dialog_output");
    d->close();
  });
  user.on<RtaDialogWindow>([](RtaDialogWindow* d) {
    QTest::keyClicks(child<QPlainTextEdit>(d, "Symbolwert"), "7");
    QTest::keyClick(d, Qt::Key_Escape);  // "Abort"
  });
  user.on<RtaAbortQuestionDialog>([](RtaAbortQuestionDialog* q) {
    EXPECT_TRUE(child<QPushButton>(q, "Debugger")->isEnabled());
    snapshot(q, "rt_abort_question_from_dialog");
    click(q, "Ja");
  });
  RTAProcessor();
  EXPECT_TRUE(user.done()) << user.left() << " steps left";
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(value("v"), kRtaMax);
  EXPECT_EQ(value("w"), 7.0) << "the typed value is written also after an abort";
  EXPECT_EQ(RTACode[4].Executions, 0) << "the run ended at the input";
}

// The question's close box gives no answer of its own: "No", whatever the last question
// answered.
TEST_F(RtaWindowsUi, AbortQuestionCloseBoxAnswersNo) {
  User user;
  user.on<RtaAbortQuestionDialog>([](RtaAbortQuestionDialog* q) { q->close(); });
  RTAAnswer = 2;
  RTASicherheitsabfrage(-1);
  EXPECT_TRUE(user.done());
  EXPECT_EQ(RTAAnswer, 0);
}

// Ctrl+Z in the main window while a program runs: after the main window's own question the
// RT abort question comes; "Stop" halts the program, a second Ctrl+Z answered "Yes" ends it.
TEST_F(RtaWindowsUi, ZInterruptKeysDuringARunAskTheAbortQuestion) {
  TempDir dir;
  MainWindowPlatform mainPlatform;
  mainPlatform.setSettingsFile(dir.file("Quelba.ini"));
  setPlatform(&mainPlatform);
  const CommandBindings bindings = commandBindings();
  const auto handlers = menuHandlers();
  {
    MainWindow w;
    w.attachPlatform(mainPlatform);
    SUBProgramInit();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(RTASicherheitsabfrage) << "the main window installs the question";
    assemble("_name Endless\r\nloop:\r\nadd a 1\r\njump loop");
    auto pressCtrlZ = [&w] {
      QApplication::postEvent(w.statusField(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier));
    };
    auto confirmZInterrupt = [](QMessageBox* box) {
      EXPECT_EQ(box->windowTitle(), "Z Interrupt");
      box->button(QMessageBox::Yes)->click();
    };
    User user;
    user.whenNoWindow(pressCtrlZ);
    user.on<QMessageBox>(confirmZInterrupt);
    user.on<RtaAbortQuestionDialog>([](RtaAbortQuestionDialog* q) {
      EXPECT_EQ(child<QLabel>(q, "Label1")->text(), "Endless abort?");
      EXPECT_TRUE(child<QPushButton>(q, "Debugger")->isEnabled());
      snapshot(q, "rt_abort_question_z_interrupt");
      click(q, "Debugger");
    });
    user.on<RtaHaltDialog>([](RtaHaltDialog* h) {
      EXPECT_EQ(platform().statusText(), "Halt flag setted");
      snapshot(h, "rt_halt_after_stop");
      click(h, "Fortsetzen");
    });
    user.whenNoWindow(pressCtrlZ);
    user.on<QMessageBox>(confirmZInterrupt);
    user.on<RtaAbortQuestionDialog>([](RtaAbortQuestionDialog* q) { click(q, "Ja"); });
    RTAProcessor();
    EXPECT_TRUE(user.done()) << user.left() << " steps left";
    EXPECT_EQ(FIXErrCode, 90);
    EXPECT_EQ(RTAAnswer, 2);
    EXPECT_EQ(RTABusy, 0);
  }
  setCommandBindings(bindings);
  setMenuHandlers(handlers);
  setPlatform(&qt_);
}

// The RT debugger window: Extras 85 opens the one window; a program typed into it runs; the
// views show the live tables; Save as through the file dialog; printing into a PDF file.
void trigger(QWidget* window, const char* caption) {
  for (QAction* a : window->findChildren<QAction*>())
    if (a->text() == caption) {
      a->trigger();
      return;
    }
  ADD_FAILURE() << caption;
}

TEST_F(RtaWindowsUi, DebuggerWindowRunsATypedProgramAndSavesAndPrints) {
  TempDir dir;
  resetRtaDebuggerGlobals();
  registerRtaMenuHandlers();
  mnuExtras_Click(85);
  mnuExtras_Click(85);
  std::vector<RtaDebuggerWindow*> windows;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<RtaDebuggerWindow*>(t); d && d->isVisible()) windows.push_back(d);
  ASSERT_EQ(windows.size(), 1u) << "one window";
  RtaDebuggerWindow* w = windows[0];
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->windowTitle(), "RT debugger");
  EXPECT_EQ(child<QLineEdit>(w, "Text2")->text(), "RTA debugger initialized");
  auto* text1 = child<QPlainTextEdit>(w, "Text1");
  EXPECT_TRUE(QFontInfo(text1->font()).fixedPitch());
  text1->setFocus();
  QTest::keyClicks(text1, "_name Typed");
  QTest::keyClick(text1, Qt::Key_Return);
  QTest::keyClicks(text1, "mov a 6");
  QTest::keyClick(text1, Qt::Key_Return);
  QTest::keyClicks(text1, "printn a 2 1");
  QTest::keyClick(text1, Qt::Key_Return);
  QTest::keyClicks(text1, "exit");
  QTest::qWait(300);  // the refresh
  EXPECT_EQ(QFRTADEB.text1, "_name Typed\r\nmov a 6\r\nprintn a 2 1\r\nexit");

  // Run: the save question first (the text has no file yet): No.
  User user;
  user.on<QMessageBox>([](QMessageBox* b) {
    EXPECT_EQ(b->text().toStdString(), "Actual text has been changed. Save it in file?");
    b->button(QMessageBox::No)->click();
  });
  click(w, "Start0");
  EXPECT_TRUE(user.done());
  EXPECT_EQ(child<QLineEdit>(w, "Text2")->text(), "Exit");
  EXPECT_EQ(RTAOutputText, " 06.0");
  EXPECT_EQ(child<QLineEdit>(w, "Fehlercode")->text(), "[kein Fehler]");

  const struct {
    const char* button;
    std::string content;
  } views[] = {{"Code", RTACodeListing()},
               {"Laufzeitprotokoll", RTAExecProtocol()},
               {"Ausgabetext", " 06.0"},
               {"Hilfe", RTADocText()}};
  for (const auto& v : views) {
    click(w, v.button);
    EXPECT_FALSE(text1->isVisible());
    EXPECT_TRUE(child<QPlainTextEdit>(w, "Text3")->isVisible());
    EXPECT_EQ(textOf(w, "Text3"), shown(v.content)) << v.button;
  }
  click(w, "Symboltabelle");
  snapshot(w, "rt_debugger_symbols");
  click(w, "Assemblerprogramm");
  EXPECT_TRUE(text1->isVisible());
  snapshot(w, "rt_debugger_program");

  // Save as into the temporary folder.
  const std::string target = dir.file("typed.rta");
  user.on<QFileDialog>([&](QFileDialog* d) {
    child<QLineEdit>(d, "fileNameEdit")->setText(QString::fromStdString(target));
    QTest::qWait(50);
    auto* box = d->findChild<QDialogButtonBox*>();
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) QTest::mouseClick(b, Qt::LeftButton);
  });
  trigger(w, "Save us");
  EXPECT_TRUE(user.done());
  EXPECT_EQ(readAll(target), "_name Typed\r\nmov a 6\r\nprintn a 2 1\r\nexit");
  EXPECT_EQ(RTASourceFile, target);

  // Printing into a PDF file.
  const std::string pdf = dir.file("print.pdf");
  qt_.setPrintOutputFile(pdf);
  trigger(w, "Print actual text");
  qt_.setPrintOutputFile("");
  EXPECT_EQ(readAll(pdf).substr(0, 4), "%PDF");
  EXPECT_EQ(platform().statusText(), "RTA debugger: Text sent on printer");

  // Closing: nothing to save; the window goes.
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(RTASourceFile, "");
  registerExtrasItem(85, {});
  resetRtaDebuggerGlobals();
}

}  // namespace
}  // namespace qlb::test
