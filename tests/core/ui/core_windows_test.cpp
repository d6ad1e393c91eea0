/*
 * Drives the real Qt windows with clicks and key presses: the value dialog, the text window and
 * Qt's file dialog. A modal call blocks until its window closes, so a test first hands its steps
 * to whenModal() and then makes the call; the steps run inside the window's event loop and have to
 * close the window, or the call never returns. TestQtPlatform installs itself as the current
 * platform and answers message boxes from a queue, and file dialogs from a queue or through Qt.
 * Outcomes are read afterwards from the returned result, the globals and the status text.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <deque>
#include <functional>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/textwindow.h"
#include "core/ui/qt_platform.h"
#include "core/ui/textwindow_window.h"
#include "core/ui/valuedialog_window.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

// The Qt platform with scripted message boxes and file dialogs, so that a window under test
// opens no second modal window of its own.
class TestQtPlatform : public QtPlatform {
 public:
  // From here on platform() yields this object, so code that asks for the current platform gets
  // the scripted answers too.
  TestQtPlatform() {
    previous_ = &platform();
    setPlatform(this);
  }
  // The object lives on a test's stack, so the global pointer has to be dropped before it dies.
  ~TestQtPlatform() override { setPlatform(nullptr); }
  // Taken from the front, one for each box, so a test queues them in the order the boxes will
  // appear.
  std::deque<MsgAnswer> answers;
  std::vector<MessageRequest> boxes;
  std::deque<FileDialogResult> files;
  // When false, fileDialog() opens Qt's dialog and the files queue is ignored.
  bool scriptFiles = true;
  MsgAnswer messageBox(const MessageRequest& r) override {
    boxes.push_back(r);
    // An unplanned box fails the test but still returns an answer, so the window under test can go
    // on instead of waiting.
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected box: " << r.text;
      return MsgAnswer::Cancel;
    }
    // Copied before pop_front(), which destroys the element that front() refers to.
    MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  FileDialogResult fileDialog(const FileDialogRequest& r) override {
    if (!scriptFiles) return QtPlatform::fileDialog(r);
    // Running out of files is no failure here: an empty result counts as a cancelled dialog.
    if (files.empty()) return {};
    FileDialogResult f = files.front();
    files.pop_front();
    return f;
  }

 private:
  Platform* previous_ = nullptr;
};

// Runs `f` once the next modal window is up (inside its event loop).
void whenModal(std::function<void(QWidget*)> f) {
  // The timer fires only when an event loop runs, which is the one of the modal window opened
  // next. Call whenModal() directly before the modal call; events processed in between would run
  // the steps too early, with no window up. The function is captured by copy because whenModal()
  // has returned long before it is used, and it runs once, so each modal call needs its own.
  QTimer::singleShot(0, [f] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      ADD_FAILURE() << "no modal window";
      return;
    }
    f(w);
  });
}

// Saves a picture of a window when QUELBA_SCREENSHOT_DIR names a folder.
void screenshot(QWidget* w, const char* name) {
  const char* dir = std::getenv("QUELBA_SCREENSHOT_DIR");
  if (!dir) return;
  // Lets pending layout and paint events finish, so that the picture shows the current state.
  QApplication::processEvents();
  w->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

// Gives each row a different case: row 0 starts below its minimum, row 1 has a range too wide for
// the scroll bar, and row 2 has a caption but no limits of its own, which leaves it out of use.
ValueDialogRequest intRequest() {
  ValueDialogRequest q;
  q.integer = true;
  q.title = "Mean value filter";
  q.text = "Filter size and passes";
  q.caption[0] = "Width";
  q.minimum[0] = 1;
  q.maximum[0] = 33;
  q.value[0] = 0;
  q.caption[1] = "Passes";
  q.minimum[1] = 0;
  q.maximum[1] = 99999;
  q.value[1] = 3;
  q.caption[2] = "unused";
  return q;
}

TEST(ValueDialogWindow, TypingButtonsAndContinue) {
  TestQtPlatform pf;
  ValueDialogResult res;
  whenModal([](QWidget* w) {
    auto* d = qobject_cast<ValueDialogWindow*>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Mean value filter");
    EXPECT_EQ(d->input(0)->text(), "1");  // the start value 0 limited to 1
    EXPECT_TRUE(d->scrollBar(0)->isVisible());
    EXPECT_FALSE(d->scrollBar(1)->isVisible());  // 99999 is beyond the 16-bit bar
    EXPECT_FALSE(d->input(2)->isVisible());      // equal limits: not in use
    QTest::mouseClick(d->input(0), Qt::LeftButton);
    // The click may put the caret anywhere, so it is moved to the end; "7" then gives "17" and not
    // "71".
    d->input(0)->end(false);
    QTest::keyClicks(d->input(0), "7");
    EXPECT_EQ(d->input(0)->text(), "17");
    EXPECT_EQ(d->actual(0)->text(), "17");
    EXPECT_EQ(d->scrollBar(0)->value(), 17);
    QTest::keyClicks(d->input(0), "x5");  // the letter is dropped, 175 exceeds the limit
    EXPECT_EQ(d->input(0)->text(), "175");
    // The box keeps what was typed, while the actual value is held at the maximum of 33.
    EXPECT_EQ(d->actual(0)->text(), "33");
    QTest::mouseClick(d->rowButton(1, DialogRowButton::Half), Qt::LeftButton);
    EXPECT_EQ(d->input(1)->text(), "2");  // 1.5 shows as 2
    // The link works both ways: typing moved the bar before, and now the bar rewrites the box.
    d->scrollBar(0)->setValue(9);
    EXPECT_EQ(d->input(0)->text(), "9");
    screenshot(d, "integer_dialog");
    QTest::mouseClick(d->continueButton(), Qt::LeftButton);
  });
  res = pf.valueDialog(intRequest());
  EXPECT_TRUE(res.accepted);
  EXPECT_EQ(res.value[0], 9);
  // Half of 3 comes back as the rounded 2 that was shown, not as 1.5.
  EXPECT_EQ(res.value[1], 2);
}

TEST(ValueDialogWindow, EscAndCloseBoxAbort) {
  TestQtPlatform pf;
  whenModal([](QWidget* w) {
    auto* d = qobject_cast<ValueDialogWindow*>(w);
    // Changes the value first, so that the abort has something to discard.
    QTest::keyClicks(d->input(0), "5");
    QTest::keyClick(d->input(0), Qt::Key_Escape);
  });
  EXPECT_FALSE(pf.valueDialog(intRequest()).accepted);
  // The first steps are used up, so the second dialog needs its own.
  whenModal([](QWidget* w) { w->close(); });
  ValueDialogResult r = pf.valueDialog(intRequest());
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(r.value[0], 1);  // the limited start value
}

TEST(ValueDialogWindow, RealDialogUsesDecimalComma) {
  TestQtPlatform pf;
  ValueDialogRequest q;
  q.integer = false;
  q.title = "Gamma";
  q.caption[0] = "Gamma value";
  q.minimum[0] = 0.1;
  q.maximum[0] = 10;
  q.value[0] = 1;
  q.caption[1] = "Offset";
  q.minimum[1] = -5000;
  q.maximum[1] = 5000;
  q.value[1] = -2.5;
  q.caption[2] = "Exposition";
  q.minimum[2] = 0;
  q.maximum[2] = 360;
  q.value[2] = 315;
  whenModal([](QWidget* w) {
    auto* d = qobject_cast<ValueDialogWindow*>(w);
    // At opening the boxes show the start values as short as they go, the actual values
    // in the pattern; every number with a decimal comma.
    const char* shown[3] = {"1", "-2,5", "315"};
    const char* actual[3] = {"1,0", "-2,5", "315,0"};
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(d->input(r)->text().toStdString(), shown[r]) << r;
      EXPECT_EQ(d->actual(r)->text().toStdString(), actual[r]) << r;
    }
    // Counted in tenths, as the bar of row 0 does below, -5000 to 5000 would run from -50000 to
    // 50000, more than a 16-bit bar can hold.
    EXPECT_FALSE(d->scrollBar(1)->isVisible());
    d->input(0)->setFocus();
    d->input(0)->selectAll();
    // Typed with a point, which the box turns into a comma. The bar then stands at 25 because it
    // counts tenths, and halving gives 1,25.
    QTest::keyClicks(d->input(0), "2.5");
    EXPECT_EQ(d->input(0)->text(), "2,5");
    EXPECT_EQ(d->scrollBar(0)->value(), 25);
    QTest::mouseClick(d->rowButton(0, DialogRowButton::Half), Qt::LeftButton);
    EXPECT_EQ(d->input(0)->text(), "1,25");
    EXPECT_EQ(d->actual(0)->text(), "1,25");
    d->input(2)->setFocus();
    d->input(2)->selectAll();
    // Moves the row away from its start value, so that Clear and Reset below have a visible
    // effect.
    QTest::keyClicks(d->input(2), "11");
    EXPECT_EQ(d->actual(2)->text(), "11,0");
    QTest::mouseClick(d->rowButton(2, DialogRowButton::Clear), Qt::LeftButton);
    EXPECT_EQ(d->input(2)->text(), "0,0");
    QTest::mouseClick(d->rowButton(2, DialogRowButton::Reset), Qt::LeftButton);
    // The start value again, but written in the pattern with a decimal, whereas the box showed
    // plain "315" at opening.
    EXPECT_EQ(d->input(2)->text(), "315,0");
    EXPECT_EQ(d->actual(2)->text(), "315,0");
    screenshot(d, "real_dialog");
    QTest::keyClick(d, Qt::Key_Return);  // Continue is the default button
  });
  ValueDialogResult r = pf.valueDialog(q);
  EXPECT_TRUE(r.accepted);
  // An exact comparison works because 1.25 and -2.5 have exact binary forms.
  EXPECT_EQ(r.value[0], 1.25);
  EXPECT_EQ(r.value[1], -2.5);
  EXPECT_EQ(r.value[2], 315);
}

// Long labels (the resolution dialog's "Change 1=scale 2=geo coord.") are shown whole.
TEST(ValueDialogWindow, LongLabelsAreNotCutOff) {
  TestQtPlatform pf;
  ValueDialogRequest q;
  q.title = "Reset image resolution";
  q.caption[0] = "New resolution";
  q.caption[1] = "1=dpi 2=dpcm 3=dpmm";
  q.caption[2] = "Change 1=scale 2=geo coord.";
  // The comma operator puts both assignments into the loop body. The limits have to differ, since
  // a row with equal limits is not in use and its label would not be tested.
  for (int i = 0; i < 3; ++i) q.maximum[i] = 3, q.minimum[i] = 1;
  whenModal([](QWidget* w) {
    auto* d = qobject_cast<ValueDialogWindow*>(w);
    // The widths below are final only after the layout has been carried out.
    QApplication::processEvents();
    for (int r = 0; r < 3; ++r) {
      QLabel* l = d->label(r);
      EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
    }
    EXPECT_EQ(d->label(2)->text(), "Change 1=scale 2=geo coord.");
    d->reject();
  });
  pf.valueDialog(q);
}

// The size is counted in bytes, so an umlaut counts as two. The cut at 60000 falls right behind
// "Zeile 1175", not inside a character; with another line text or length it could split one, and
// the window could not return the text unchanged.
std::string longText() {
  std::string t;
  for (int i = 0; t.size() < 60000; ++i)
    t += "Zeile " + std::to_string(i) + ": Gr\u00fc\u00dfe aus dem Texteditor, 0123456789\r\n";
  return t.substr(0, 60000);
}

TEST(TextWindowDialog, LongTextFontsSavePrintAndClose) {
  TestQtPlatform pf;
  test::TempDir dir;
  const std::string saved = dir.file("saved.txt");
  const std::string pdf = dir.file("printed.pdf");
  // Sends the print job to a PDF file, which can be examined after the window has closed.
  pf.setPrintOutputFile(pdf);
  pf.files.push_back(test::ScriptedPlatform::file(saved));
  pf.answers.push_back(MsgAnswer::Yes);  // "Continue with text changes?"

  const std::string text = longText();
  TextWindowRequest q;
  q.title = "Text file test.txt";
  q.text = text;
  q.fileName = "test.txt";
  q.editable = true;
  q.modal = true;
  q.monospaced = true;
  // Capturing by reference works because showTextWindow() blocks, so the locals are still alive
  // while the steps run.
  whenModal([&](QWidget* w) {
    auto* d = qobject_cast<TextWindowDialog*>(w);
    ASSERT_NE(d, nullptr);
    // QPlainTextEdit returns line ends as a single LF, so currentText() has to restore CR LF for
    // this to match.
    EXPECT_EQ(d->currentText(), text);
    EXPECT_EQ(d->sizeBox()->text(), "10");
    EXPECT_EQ(d->closeButton()->text(), "&Confirm and continue");
    EXPECT_TRUE(d->abortButton()->isVisible());
    const QString monoFamily = d->editor()->font().family();
    // QFontInfo describes the font really in use, which may differ from the one requested, so this
    // proves that the characters have equal widths.
    EXPECT_TRUE(QFontInfo(d->editor()->font()).fixedPitch()) << monoFamily.toStdString();
    QTest::mouseClick(d->fontButton(), Qt::LeftButton);
    EXPECT_EQ(d->fontButton()->text(), "Monospaced");
    EXPECT_NE(d->editor()->font().family(), monoFamily);
    EXPECT_EQ(d->model().FontIsMonospaced, 0);
    QTest::mouseClick(d->fontButton(), Qt::LeftButton);
    EXPECT_EQ(d->editor()->font().family(), monoFamily);
    // Sets the bar position, not the point size; position 10 stands for 16 points.
    d->sizeBar()->setValue(10);
    EXPECT_EQ(d->editor()->font().pointSize(), 16);
    EXPECT_EQ(pf.statusText(), "Font size 16 selected.");

    // Typing at the start of the text.
    QTextCursor c = d->editor()->textCursor();
    c.setPosition(0);
    d->editor()->setTextCursor(c);
    QTest::keyClicks(d->editor(), "Neu ");
    EXPECT_EQ(d->currentText(), "Neu " + text);

    // Actions are looked up by their menu text, including any "&", so a changed caption breaks
    // these lookups.
    d->action("Save as file")->trigger();
    EXPECT_EQ(pf.statusText(), "Editor: Text in file " + saved + " saved.");
    d->action("&Print")->trigger();
    EXPECT_EQ(pf.statusText(), "Editor: Text sent to printer.");
    screenshot(d, "text_window_edit");
    QTest::mouseClick(d->closeButton(), Qt::LeftButton);
  });
  TextWindowResult r = pf.showTextWindow(q);
  EXPECT_TRUE(r.changed);
  EXPECT_EQ(EditorText, "Neu " + text);
  EXPECT_EQ(pf.statusText(), "Editor closed. Text changed.");
  EXPECT_EQ(test::readAll(saved), "Neu " + text);  // CR LF line ends kept
  const std::string out = test::readAll(pdf);
  ASSERT_GT(out.size(), 1000u);
  // A PDF starts with this mark and has %%EOF at its end, so the two checks together show that the
  // file was written to the end.
  EXPECT_EQ(out.rfind("%PDF-", 0), 0u);
  EXPECT_NE(out.find("%%EOF"), std::string::npos);
  size_t pages = 0;
  // The line break in the pattern keeps "/Type /Pages", the node of the page tree, out of the
  // count.
  for (size_t p = 0; (p = out.find("/Type /Page\n", p)) != std::string::npos; ++p) ++pages;
  EXPECT_GT(pages, 5u) << "a 60000-character text fills several pages";
}

TEST(TextWindowDialog, EscAbortsEditModeAndViewModeClosesQuietly) {
  TestQtPlatform pf;
  pf.answers.push_back(MsgAnswer::Ok);  // "All changes ... will be lost!"
  TextWindowRequest q;
  q.text = "abc";
  q.fileName = "f.txt";
  q.editable = true;
  q.modal = true;
  whenModal([](QWidget* w) {
    auto* d = qobject_cast<TextWindowDialog*>(w);
    // The caret goes behind "abc", so the edited text is "abcdef" and differs from the start text
    // when Esc is pressed.
    d->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(d->editor(), "def");
    QTest::keyClick(d->editor(), Qt::Key_Escape);
  });
  TextWindowResult r = pf.showTextWindow(q);
  EXPECT_EQ(r.text, "abc");
  EXPECT_EQ(pf.statusText(), "Editor exit. All changes cancelled.");

  q.editable = false;
  q.title = "Fix parser protocol";
  q.text = "Protokoll\r\nZeile 2\r\nK\u00e4se";
  whenModal([](QWidget* w) {
    auto* d = qobject_cast<TextWindowDialog*>(w);
    EXPECT_TRUE(d->editor()->isReadOnly());
    EXPECT_FALSE(d->abortButton()->isVisible());
    EXPECT_EQ(d->closeButton()->text(), "E&xit");
    EXPECT_FALSE(d->action("&Cut")->isEnabled());
    EXPECT_TRUE(d->action("Cop&y")->isEnabled());
    screenshot(d, "text_window_view");
    QTest::keyClick(d, Qt::Key_Escape);  // the Abort button is hidden, Esc still leaves
    EXPECT_FALSE(d->isVisible());
    if (d->isVisible()) d->done(QDialog::Rejected);  // end the test rather than hang
  });
  r = pf.showTextWindow(q);
  EXPECT_FALSE(r.changed);
  EXPECT_EQ(pf.statusText(), "Editor exit without changes.");
  // The one box is the abort question from edit mode; leaving view mode asked nothing.
  EXPECT_TRUE(pf.boxes.size() == 1);
}

// A view-mode window beside the main window (documentation, protocols) leaves by each way
// out and leaves nothing behind; a second text replaces the first window.
TEST(TextWindowDialog, ModelessViewWindowClosesByEveryWayOut) {
  TestQtPlatform pf;
  // Collects the text windows on screen at the moment of the call. Hidden ones are left out
  // because a closed window can remain a top-level widget until it is deleted.
  auto shown = [] {
    QList<TextWindowDialog*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TextWindowDialog*>(w); d && d->isVisible()) open << d;
    return open;
  };
  TextWindowRequest q;
  q.title = "Fixlib documentation";
  // Without modal the call returns at once, so this test works on the window directly and needs no
  // whenModal().
  q.modal = false;
  q.text = "FIXHdrRead\r\nFIXMatRead";
  q.monospaced = true;
  const std::pair<const char*, std::function<void(TextWindowDialog*)>> ways[] = {
      {"Esc", [](TextWindowDialog* d) { QTest::keyClick(d->editor(), Qt::Key_Escape); }},
      {"Exit button", [](TextWindowDialog* d) { QTest::mouseClick(d->closeButton(), Qt::LeftButton); }},
      {"File Exit", [](TextWindowDialog* d) { d->action("E&xit")->trigger(); }},
      {"close box", [](TextWindowDialog* d) { d->close(); }},
  };
  for (const auto& [way, leave] : ways) {
    SCOPED_TRACE(way);
    pf.showTextWindow(q);
    // The second call has to replace the window of the first, so that only one is left below.
    pf.showTextWindow(q);
    ASSERT_EQ(shown().size(), 1);
    // A QPointer turns null when its object is deleted, which the check below relies on; a plain
    // pointer would be left dangling.
    QPointer<TextWindowDialog> d = shown().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    leave(d);
    // Deferred deletions normally wait for control to return to an event loop, and none is running
    // here, so they are delivered by hand before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(pf.statusText(), "Editor exit without changes.");
  }
  EXPECT_TRUE(shown().isEmpty());
}

TEST(TextWindowDialog, CodePageItems) {
  TestQtPlatform pf;
  TextWindowRequest q;
  q.text = "K\u00e4se";
  q.editable = true;
  q.modal = true;
  pf.answers.push_back(MsgAnswer::Ok);  // abort question
  whenModal([](QWidget* w) {
    auto* d = qobject_cast<TextWindowDialog*>(w);
    EXPECT_EQ(d->codePageLabel()->text(), "Codepage: unknown");
    d->action("Windows umlauts into DOS code")->trigger();
    EXPECT_EQ(d->codePageLabel()->text(), "Codepage: DOS");
    EXPECT_FALSE(d->action("Windows umlauts into DOS code")->isEnabled());
    // The umlaut has DOS code 132, and the editor shows that byte as the Windows-1252 character
    // U+201E.
    EXPECT_EQ(d->editor()->toPlainText(), QString::fromUtf8("K\u201ese"));
    d->action("DOS umlauts into Windows code")->trigger();
    EXPECT_EQ(d->editor()->toPlainText(), QString::fromUtf8("K\u00e4se"));
    d->action("Abort")->trigger();
  });
  pf.showTextWindow(q);
}

// Types a name into Qt's file dialog and presses its accept button once the dialog has
// settled (its model loads the folder in the background).
void confirmName(QWidget* w, const QString& text) {
  // Qt's own dialog gives its name field this object name, so the helper does not work on a native
  // system dialog.
  auto* name = w->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  name->setText(text);
  QTest::qWait(50);
  auto* box = w->findChild<QDialogButtonBox*>();
  ASSERT_NE(box, nullptr);
  QPushButton* accept = nullptr;
  // The button is found by its role because its caption differs between opening and saving.
  for (QAbstractButton* b : box->buttons())
    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) accept = qobject_cast<QPushButton*>(b);
  ASSERT_NE(accept, nullptr);
  EXPECT_TRUE(accept->isEnabled()) << text.toStdString();
  QTest::mouseClick(accept, Qt::LeftButton);
  // A dialog that is still active has refused the name. Closing it ends its event loop, so the
  // test fails with a message instead of hanging.
  if (QApplication::activeModalWidget() == w) {
    ADD_FAILURE() << "the dialog refused the name \"" << text.toStdString() << "\"";
    w->close();
  }
}

TEST(FileDialog, OpenWithReadOnlyBoxSaveBlankNameAndCancel) {
  TestQtPlatform pf;
  pf.scriptFiles = false;
  test::TempDir dir;
  // The file has to be there, since the request below accepts only existing files.
  test::writeAll(dir.file("a.fix"), "x");
  FileDialogRequest q;
  q.title = "Open";
  q.filter = "Fiximage files|*.fix|Alle Dateien|*.*|";
  q.defaultExt = "fix";
  q.initialDir = dir.path();
  q.showReadOnly = q.readOnlyChecked = true;
  q.fileMustExist = q.pathMustExist = true;
  whenModal([](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(d, nullptr);
    auto* box = d->findChild<QCheckBox*>("readOnlyBox");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());  // ticked at every start
    screenshot(d, "open_dialog");
    // The request ticks the box beforehand, so a false readOnly in the result must come from this
    // click.
    box->setChecked(false);
    confirmName(d, "a.fix");
  });
  FileDialogResult r = pf.fileDialog(q);
  ASSERT_TRUE(r.accepted);
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0], dir.file("a.fix"));
  EXPECT_FALSE(r.readOnly);

  FileDialogRequest s;
  s.save = true;
  s.title = "Save";
  s.filter = "Text files|*.txt|All files|*.*|";
  s.defaultExt = "txt";
  s.initialDir = dir.path();
  s.overwritePrompt = s.pathMustExist = true;
  whenModal([](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    EXPECT_EQ(d->findChild<QCheckBox*>("readOnlyBox"), nullptr);
    confirmName(d, "new");
  });
  r = pf.fileDialog(s);
  ASSERT_TRUE(r.accepted);
  EXPECT_EQ(r.files[0], dir.file("new.txt"));  // the default extension

  whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  r = pf.fileDialog(s);
  EXPECT_FALSE(r.accepted);

  // Descriptions that show their patterns already show them once.
  FileDialogRequest shown = s;
  // The first and last descriptions already contain their patterns and stay as they are.
  // "Matrices" gets its own added, with the semicolon between them turned into a blank.
  shown.filter = "Text files (*.txt)|*.txt|Matrices|*.mat;*.fir|All (*.*)|*.*|";
  QStringList filters;
  whenModal([&](QWidget* w) {
    // Copied out while the dialog exists, for the comparison after it has closed.
    filters = qobject_cast<QFileDialog*>(w)->nameFilters();
    QTest::keyClick(w, Qt::Key_Escape);
  });
  pf.fileDialog(shown);
  EXPECT_EQ(filters, (QStringList{"Text files (*.txt)", "Matrices (*.mat *.fir)", "All (*.*)"}));

  // A name of blanks comes back empty, so that the caller reports code 38.
  whenModal([](QWidget* w) { confirmName(w, "   "); });
  r = pf.fileDialog(s);
  // Accepted with one empty name, which tells this case apart from a cancelled dialog.
  ASSERT_TRUE(r.accepted);
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0], "");

  // Through the command-level dialogs: a blank name is code 38, Esc code 91.
  whenModal([](QWidget* w) { confirmName(w, "  "); });
  // An empty string is returned for a blank name and for an abort alike, so callers need
  // FIXErrCode to tell them apart. The status text begins with the dialog's title.
  EXPECT_EQ(SUBDatSaveDialog("Save text file ...", "Text files|*.txt"), "");
  EXPECT_EQ(FIXErrCode, 38);
  EXPECT_EQ(pf.statusText(), "Save text file ...: File name empty.");
  whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(SUBDatOpenDialog("Open", "Fiximage files|*.fix"), "");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_EQ(pf.statusText(), "Open: Abort during file dialog.");
  // The error code is global and these tests have no fixture to reset it, so 91 would otherwise
  // carry over into later tests.
  resetErrorGlobals();
}

}  // namespace
}  // namespace qlb
