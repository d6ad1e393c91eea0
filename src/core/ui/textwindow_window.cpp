/*
 * Shows a text in an editor window and leaves the decisions about it to model_. A menu or button
 * command passes through run(): pull() brings the typed text and the selection into the model, the
 * model acts, and push() writes its state back to the controls. Closing by button, menu item, Esc
 * or title bar asks the model first and can be refused. crlf_ and shownText_ tie the editor's copy
 * of the text to the model's, syncing_ keeps the window's own changes from counting as input, and
 * closing_ keeps an agreed close from being asked about twice.
 */
#include "core/ui/textwindow_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QVBoxLayout>

#include "core/ui/monospaced_font.h"
#include "core/ui/qt_platform.h"

namespace qlb {

namespace {

// The proportional font of the window: the named one where the system has it, else the
// system's general font.
QString proportionalFamily(const QString& wanted) {
  if (QFontDatabase::families().contains(wanted)) return wanted;
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// Qt counts positions in UTF-16 units, the model in characters.
int32_t toChars(const QString& s, int utf16) {
  // A character outside the basic plane takes two UTF-16 units but counts once: for one such
  // character followed by "a", utf16 = 3 gives 2.
  return static_cast<int32_t>(s.left(utf16).toUcs4().size());
}

}  // namespace

TextWindowDialog::TextWindowDialog(const TextWindowRequest& request, QWidget* parent)
    : QDialog(parent),
      model_(fromQt(monospacedFamily("Courier New")), fromQt(proportionalFamily("MS Sans Serif"))) {
  setObjectName("QFSHOTXT");
  model_.caption = request.title.empty() ? "Quelba - text editor" : request.title;
  model_.text = request.text;
  model_.writeProtected = !request.editable;
  model_.FontIsMonospaced = request.monospaced ? -1 : 0;
  model_.HelpPage = request.helpPage;
  // One CR LF anywhere switches the conversion on: the editor then gets plain LF, and after an
  // edit each line end goes back to the model as CR LF.
  crlf_ = request.text.find("\r\n") != std::string::npos;
  resize(814, 432);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(6, 0, 6, 6);
  auto* bar = new QMenuBar(this);
  outer->setMenuBar(bar);
  // Each item is also recorded in actions_, the list that action() searches.
  auto add = [this](QMenu* m, const char* caption, auto&& slot) {
    QAction* a = m->addAction(QString::fromUtf8(caption));
    connect(a, &QAction::triggered, this, slot);
    actions_ << a;
    return a;
  };
  QMenu* file = bar->addMenu("&File");
  add(file, "Save as file", [this] { run([this] { model_.save(); }); });
  add(file, "&Print", [this] { run([this] { model_.print(); }); });
  file->addSeparator();
  QAction* reset = add(file, "&Reset", [this] { run([this] { model_.reset(); }); });
  QAction* abortItem = add(file, "Abort", [this] { tryClose(TextWindowClose::AbortItem); });
  exit_ = add(file, "&Exit", [this] { tryClose(TextWindowClose::ExitItem); });
  QMenu* edit = bar->addMenu("&Edit");
  QAction* cut = add(edit, "&Cut", [this] { run([this] { model_.cut(); }); });
  add(edit, "Cop&y", [this] { run([this] { model_.copy(); }); });
  QAction* paste = add(edit, "&Paste", [this] { run([this] { model_.paste(); }); });
  toDos_ = add(edit, "Windows umlauts into DOS code", [this] { run([this] { model_.toDos(); }); });
  toWindows_ =
      add(edit, "DOS umlauts into Windows code", [this] { run([this] { model_.toWindows(); }); });
  QMenu* help = bar->addMenu("&Help");
  add(help, "Actual help", [this] { run([this] { model_.helpActual(); }); });
  QAction* umlauts = add(help, "Umlaut codes", [this] { run([this] { model_.helpUmlautCodes(); }); });
  add(help, "Quelba editor info", [this] { run([this] { model_.helpInfo(); }); });
  // push() enables or disables these together through editItemsEnabled(); the two umlaut
  // conversions stay out because each has a condition of its own.
  editOnly_ = {reset, abortItem, cut, paste, umlauts};

  auto* top = new QHBoxLayout;
  outer->addLayout(top);
  size_ = new QScrollBar(Qt::Horizontal, this);
  size_->setRange(1, 10);
  size_->setPageStep(1);
  size_->setFixedWidth(110);
  connect(size_, &QScrollBar::valueChanged, this, [this](int v) {
    // push() sets the bar too; without this test that change would start another run() in the
    // middle of the push.
    if (syncing_) return;
    run([this, v] { model_.sizeScrolled(v); });
  });
  sizeBox_ = new QLineEdit(this);
  sizeBox_->setReadOnly(true);
  sizeBox_->setToolTip("Actual font size");
  sizeBox_->setFixedWidth(36);
  font_ = new QPushButton(this);
  font_->setToolTip("Switch monospaced - non monospaced");
  font_->setMinimumWidth(120);
  connect(font_, &QPushButton::clicked, this, [this] { run([this] { model_.fontButton(); }); });
  codePage_ = new QLabel(this);
  abort_ = new QPushButton("Abort ", this);
  abort_->setToolTip("Abort. Cancel all changes");
  // Push buttons in a dialog are auto-default, so without this Enter could press Abort.
  abort_->setAutoDefault(false);
  connect(abort_, &QPushButton::clicked, this, [this] { tryClose(TextWindowClose::AbortButton); });
  close_ = new QPushButton("&Close", this);
  close_->setToolTip("Exit");
  close_->setAutoDefault(false);
  connect(close_, &QPushButton::clicked, this, [this] { tryClose(TextWindowClose::CloseButton); });
  top->addWidget(size_);
  top->addWidget(sizeBox_);
  top->addWidget(font_);
  top->addWidget(codePage_, 1);
  top->addWidget(abort_);
  top->addWidget(close_, 2);

  // The editor starts empty and unmodified, so the pull() of the first showing leaves the
  // request's text in the model. The push() after it finds that text different from the still
  // empty shownText_ and fills the editor.
  edit_ = new QPlainTextEdit(this);
  edit_->setToolTip("Textbox");
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette pal = edit_->palette();
  pal.setColor(QPalette::Base, QColor(255, 240, 224));
  pal.setColor(QPalette::Text, Qt::black);
  edit_->setPalette(pal);
  outer->addWidget(edit_, 1);
}

// Compares with the caption as it stands now, "&" included. push() renames the exit item, so that
// one has to be looked up by its current text.
QAction* TextWindowDialog::action(const QString& caption) const {
  for (QAction* a : actions_)
    if (a->text() == caption) return a;
  return nullptr;
}

// Pulls first, so typing that no command has carried over yet is included.
std::string TextWindowDialog::currentText() {
  pull();
  return model_.text;
}

void TextWindowDialog::pull() {
  // An unmodified editor leaves the model's text exactly as it was, line ends included. After an
  // edit shownText_ is set along with the text, so the next push() sees no difference and spares
  // the undo history and caret, which setPlainText would reset.
  if (edit_->document()->isModified()) {
    QString s = edit_->toPlainText();
    if (crlf_) s.replace('\n', "\r\n");
    model_.text = fromQt(s);
    shownText_ = model_.text;
    edit_->document()->setModified(false);
  }
  const QTextCursor c = edit_->textCursor();
  const QString plain = edit_->toPlainText();
  // Each line end before the cursor is two characters in the model's CR LF text.
  auto modelPos = [&](int utf16) {
    int32_t p = toChars(plain, utf16);
    // For "ab\ncd" with the cursor before "c", utf16 is 3 and one line end lies before it, so the
    // model position is 4.
    if (crlf_) p += static_cast<int32_t>(plain.left(utf16).count('\n'));
    return p;
  };
  // selectionStart() is the smaller end whichever way the user selected, so the length is never
  // negative; without a selection it is 0.
  model_.selStart = modelPos(c.selectionStart());
  model_.selLength = modelPos(c.selectionEnd()) - model_.selStart;
}

void TextWindowDialog::push() {
  syncing_ = true;
  setWindowTitle(toQt(model_.caption));
  // The editor is refilled only when the model itself changed the text, for instance in a
  // conversion or a reset.
  if (model_.text != shownText_) {
    QString s = toQt(model_.text);
    if (crlf_) s.replace("\r\n", "\n");
    edit_->setPlainText(s);
    edit_->document()->setModified(false);
    shownText_ = model_.text;
    // Put the caret where the model has it.
    const QString plain = edit_->toPlainText();
    int32_t want = model_.selStart;
    int utf16 = 0;
    // The reverse of modelPos in pull(): for "ab\ncd" and want = 4 the count runs 1, 2, 4 and
    // stops at utf16 = 3, before "c". A surrogate pair is stepped over whole, and a position past
    // the end leaves the caret at the end.
    for (int32_t chars = 0; utf16 < plain.size() && chars < want;) {
      const int step = plain.at(utf16).isHighSurrogate() ? 2 : 1;
      chars += (crlf_ && plain.at(utf16) == '\n') ? 2 : 1;
      utf16 += step;
    }
    QTextCursor c = edit_->textCursor();
    c.setPosition(utf16);
    edit_->setTextCursor(c);
  }
  edit_->setReadOnly(model_.writeProtected);
  QFont f = model_.monospaced() ? monospacedFont(toQt(model_.currentFontName()), model_.fontSize())
                                 : QFont(toQt(model_.currentFontName()), model_.fontSize());
  edit_->setFont(f);
  size_->setValue(model_.sizeIndex());
  sizeBox_->setText(toQt(model_.sizeBoxText()));
  font_->setText(toQt(model_.fontButtonCaption()));
  QFont bf(toQt(model_.fontButtonMonospaced() ? model_.monospacedFontName()
                                              : model_.proportionalFontName()));
  font_->setFont(bf);
  codePage_->setText(toQt(model_.codePageLabel()));
  const QString exitText = toQt(model_.exitCaption());
  exit_->setText(exitText);
  close_->setText(exitText);
  for (QAction* a : editOnly_) a->setEnabled(model_.editItemsEnabled());
  toDos_->setEnabled(model_.toDosEnabled());
  toWindows_->setEnabled(model_.toWindowsEnabled());
  abort_->setVisible(model_.abortButtonVisible());
  // A one-time request: it is cleared here, or each later push() would pull the focus back into
  // the editor.
  if (model_.focusText) {
    edit_->setFocus();
    model_.focusText = false;
  }
  syncing_ = false;
}

// The order matters: f() must see the current text and selection, and its results reach the
// controls only through the push() after it.
template <class F>
void TextWindowDialog::run(F&& f) {
  pull();
  f();
  push();
}

void TextWindowDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Activation belongs to each showing: a message box of the window itself must not make
  // the current text the new start text.
  if (!e->spontaneous()) {
    // A window that was closed and is shown again must ask the model anew at its next close.
    closing_ = false;
    pull();
    model_.activate();
    push();
  }
}

void TextWindowDialog::tryClose(TextWindowClose how) {
  pull();
  const bool closes = model_.requestClose(how);
  // Done before the answer is looked at, so changes the model made while deciding are shown even
  // if the window stays open.
  push();
  if (!closes) return;
  // Must be set before close(), whose closeEvent() would otherwise ask the model a second time.
  closing_ = true;
  // done() ends the event loop of a modal showing. The result is Accepted for an abort too, so the
  // result code does not tell how the window was closed.
  if (isModal())
    done(QDialog::Accepted);
  else
    close();
}

// QDialog::reject() is not called, since it would hide the window even when the model refuses.
void TextWindowDialog::reject() {
  // Esc presses the "Abort " button. In view mode, where the button is hidden, it is the
  // same way out as "E&xit": nothing can have changed, and the window closes.
  tryClose(TextWindowClose::AbortButton);
}

// With closing_ set, tryClose() has already had the model's consent. Otherwise the close comes
// from outside, such as the title bar, and the model is asked here; ignoring the event keeps the
// window open.
void TextWindowDialog::closeEvent(QCloseEvent* e) {
  if (!closing_) {
    pull();
    const bool closes = model_.requestClose(TextWindowClose::CloseBox);
    push();
    if (!closes) {
      e->ignore();
      return;
    }
    closing_ = true;
  }
  // The decision is made: QDialog::closeEvent would ask reject() again and keep the window
  // open when that does not hide it.
  e->accept();
  if (isModal()) done(QDialog::Accepted);
}

}  // namespace qlb
