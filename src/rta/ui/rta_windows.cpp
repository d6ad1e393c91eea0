/*
 * Builds the modal windows for a halt, for the RT dialog and for the abort question, and registers
 * them together with the debugger window. Each modal window shows a global model that must be
 * filled before the window is constructed, because the constructor takes captions, texts and
 * enabled states from it. Clicks are handed to the model through act, and modelClosed passes on
 * whether the model counts as closed. Esc and the title bar's close box are mapped to answers of
 * the model as well, and the mapping differs from window to window.
 */
#include "rta/ui/rta_windows.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/platform.h"
#include "core/ui/monospaced_font.h"
#include "core/ui/qt_platform.h"
#include "core/ui/widgets.h"
#include "rta/abort_question.h"
#include "rta/dialog.h"
#include "rta/halt_window.h"
#include "rta/debugger.h"
#include "rta/ui/debugger_window.h"

namespace qlb {

namespace {

// A window size given in twips, in pixels of this screen.
QSize twips(double width, double height) {
  // Width and height are scaled separately, as the two directions may have different resolutions.
  // At 15 twips per pixel, 9690 x 4740 becomes 646 x 316.
  return QSize(static_cast<int>(std::lround(width / platform().twipsPerPixelX())),
               static_cast<int>(std::lround(height / platform().twipsPerPixelY())));
}

// Uses the window's present size, so it has to follow resize. Without a parent the position is
// left to the system.
void centreOnOwner(QWidget* w, QWidget* parent) {
  if (parent) w->move(parent->geometry().center() - w->rect().center());
}

// The text boxes and labels know only LF as a line end.
QString lfText(const std::string& s) { return toQt(s).replace("\r\n", "\n"); }

// Works on a copy, so family and size stay those of the control's own font.
QFont bold(QFont f) {
  f.setBold(true);
  return f;
}

}  // namespace

void RtaModalWindow::closeEvent(QCloseEvent* event) {
  // Closing the window counts as an answer, and closeBox says which one. When closing_ is set the
  // close is already under way and no further answer goes to the model.
  if (!closing_) act([this] { closeBox(); });
  event->accept();
}

// ---- halt window ---------------------------------------------------------------------------

RtaHaltDialog::RtaHaltDialog(QWidget* parent) : RtaModalWindow(parent) {
  setWindowTitle(toQt(QFRTAHLT.caption));

  auto* help = namedButton(this, "Hilfe", "Help", "Help");
  auto* cont = namedButton(this, "Fortsetzen", "Continue", "Continue");
  cont->setFont(bold(cont->font()));
  mode_ = new QLineEdit(this);
  mode_->setObjectName("Testmodus");
  mode_->setToolTip("Actual mode");
  mode_->setReadOnly(true);
  mode_->setFixedWidth(100);
  auto* without = namedButton(this, "OhneHalt", "'Without stop'", "Set mode 'without stop'");
  auto* onError = namedButton(this, "Fehlerhalt", "'Stop on error'", "Sets mode 'stop on error'");
  auto* stepwise = namedButton(this, "Schrittweise", "'Stepwise'", "Sets mode 'stepwise'");
  auto* abort = namedButton(this, "Abbruch", "Abort!!", "Abort by setting abort flag");
  connect(help, &QPushButton::clicked, this, [this] { act([] { QFRTAHLT.helpButton(); }); });
  connect(cont, &QPushButton::clicked, this, [this] { act([] { QFRTAHLT.continueButton(); }); });
  // The numbers are the run modes of RTAMode: 0 without stop, 1 stop on error, 2 stepwise.
  connect(without, &QPushButton::clicked, this, [this] { act([] { QFRTAHLT.setMode(0); }); });
  connect(onError, &QPushButton::clicked, this, [this] { act([] { QFRTAHLT.setMode(1); }); });
  connect(stepwise, &QPushButton::clicked, this, [this] { act([] { QFRTAHLT.setMode(2); }); });
  // Goes through reject, so that the button and Esc give the same answer.
  connect(abort, &QPushButton::clicked, this, &RtaHaltDialog::reject);
  auto* top = new QHBoxLayout;
  top->addWidget(help);
  top->addWidget(cont);
  top->addWidget(mode_);
  top->addWidget(without);
  top->addWidget(onError);
  top->addWidget(stepwise);
  top->addStretch(1);
  top->addWidget(abort);

  // One row for each view button. The lambdas capture nothing and therefore convert to plain
  // function pointers, which lets the table be static and constant.
  struct View {
    const char* name;
    const char* caption;
    const char* tip;
    void (*show)();
  };
  static const View views[] = {
      {"Befehlsliste", "Doc", "RTA Documentation (including instruction list)", [] { QFRTAHLT.showDoc(); }},
      {"Befehlsprotokoll", "Protocol", "Actual instruction protocol", [] { QFRTAHLT.showProtocol(); }},
      {"Assemblerprogramm", "Program", "Source code", [] { QFRTAHLT.showProgram(); }},
      {"Ausgabetext", "Output area", "Output text area", [] { QFRTAHLT.showOutput(); }},
      {"Code", "Code", "Code table", [] { QFRTAHLT.showCode(); }},
      {"Symboltabelle", "Symbols (s)", "Symbol table (short, without array elements)",
       [] { QFRTAHLT.showSymbols(false); }},
      {"SymboltabelleLang", "Symbols (f)", "Symbol table (full, with all array elements)",
       [] { QFRTAHLT.showSymbols(true); }},
      {"Laufzeitprotokoll", "Run protoc", "Runtime protocol", [] { QFRTAHLT.showRunProtocol(); }},
  };
  auto* viewRow = new QHBoxLayout;
  for (const View& v : views) {
    auto* b = namedButton(this, v.name, v.caption, v.tip);
    // The function pointer is copied into the connection, so the handler does not depend on the
    // loop variable.
    connect(b, &QPushButton::clicked, this, [this, show = v.show] { act(show); });
    viewRow->addWidget(b);
  }
  viewRow->addStretch(1);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName("Text1");
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setFont(monospacedFont("Courier New", 9));

  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(viewRow);
  all->addWidget(text_, 1);

  setMinimumSize(twips(6960, 3360));
  // The given size is a lower bound here: sizeHint enlarges it when captions or fonts need more
  // room.
  resize(twips(9690, 4740).expandedTo(sizeHint()));
  centreOnOwner(this, parent);
  // Fills the mode field and the text area, which the code above leaves empty.
  refresh();
}

// Brings caption, mode and text up to date with the model. The text is set only when it differs,
// because setPlainText would send the reader back to the top of a listing after a click that did
// not change it.
void RtaHaltDialog::refresh() {
  setWindowTitle(toQt(QFRTAHLT.caption));
  mode_->setText(toQt(QFRTAHLT.modeText));
  const QString t = lfText(QFRTAHLT.text);
  if (text_->toPlainText() != t) text_->setPlainText(t);
}

// Replaces QDialog::reject, which would end the dialog without telling the model; Esc therefore
// aborts the program.
void RtaHaltDialog::reject() {
  act([] { QFRTAHLT.abortButton(); });
}

bool RtaHaltDialog::modelClosed() const { return QFRTAHLT.closed(); }
// The close box continues the program, in contrast to Esc, which aborts it.
void RtaHaltDialog::closeBox() { QFRTAHLT.continueButton(); }

// ---- RT dialog -----------------------------------------------------------------------------

RtaDialogWindow::RtaDialogWindow(QWidget* parent) : RtaModalWindow(parent) {
  setWindowTitle(toQt(QFRTADIA.caption));
  // The message is read once, at construction, and refresh does not touch it. A model filled with
  // a new message needs a new window.
  auto* message = new QLabel(lfText(QFRTADIA.mitteilung), this);
  message->setObjectName("Mitteilung");
  message->setToolTip("Dialog text");
  message->setWordWrap(true);
  message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  symboltext_ = new QLabel(this);
  symboltext_->setObjectName("Symboltext");
  symboltext_->setToolTip("Symbol name and value");
  symboltext_->setAlignment(Qt::AlignCenter);
  symboltext_->setFont(bold(symboltext_->font()));
  // The visibility of the symbol line and of the input area is also settled here for the life of
  // the window.
  symboltext_->setVisible(QFRTADIA.symboltextVisible);
  symbolwert_ = new QPlainTextEdit(this);
  symbolwert_->setObjectName("Symbolwert");
  symbolwert_->setToolTip("Input area");
  symbolwert_->setFont(bold(symbolwert_->font()));
  // Tab moves on to the next control instead of entering a tab character, so the buttons can be
  // reached from the keyboard.
  symbolwert_->setTabChangesFocus(true);
  // The preset value is put in before textChanged is connected, so it does not reach the model as
  // if the user had typed it.
  symbolwert_->setPlainText(toQt(QFRTADIA.symbolwert));
  // Limits the input area to about three lines of text, which leaves the remaining height to the
  // message.
  symbolwert_->setMaximumHeight(symbolwert_->fontMetrics().height() * 3);
  symbolwert_->setVisible(QFRTADIA.symbolwertVisible);
  // The text box knows only LF; the model takes the Enter key as the CR LF it reads.
  connect(symbolwert_, &QPlainTextEdit::textChanged, this, [this] {
    // The whole text goes to the model at each change, not just the character typed, so deleting
    // and pasting need no handling of their own.
    act([this] { QFRTADIA.setInputText(fromQt(symbolwert_->toPlainText().replace('\n', "\r\n"))); });
  });

  auto* abort = namedButton(this, "Abbrechen", "Abort", "Sets the abort flag");
  auto* info = namedButton(this, "Info", "Info", "Short internal info");
  auto* cont = namedButton(this, "Übernehmen", QFRTADIA.buttonCaption.c_str(), "Continue");
  connect(abort, &QPushButton::clicked, this, &RtaDialogWindow::reject);
  connect(info, &QPushButton::clicked, this, [this] { act([] { QFRTADIA.infoButton(); }); });
  connect(cont, &QPushButton::clicked, this, [this] { act([] { QFRTADIA.continueButton(); }); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(abort);
  buttons->addWidget(info);
  buttons->addStretch(1);
  buttons->addWidget(cont);

  auto* all = new QVBoxLayout(this);
  all->addWidget(message, 1);
  all->addWidget(symboltext_);
  all->addWidget(symbolwert_);
  all->addLayout(buttons);

  resize(twips(5550, 2700).expandedTo(sizeHint()));
  centreOnOwner(this, parent);
  // With an input area the cursor stands behind the preset value, ready to append to it. Without
  // one the focus is on the continue button, so a key press is enough to go on.
  if (QFRTADIA.symbolwertVisible) {
    symbolwert_->setFocus();
    symbolwert_->moveCursor(QTextCursor::End);
  } else {
    cont->setFocus();
  }
  refresh();
}

// Only the symbol line follows the model. Setting the input area here as well would move the
// user's cursor and raise textChanged again.
void RtaDialogWindow::refresh() { symboltext_->setText(toQt(QFRTADIA.symboltext)); }

// Esc and the Abort button both end here, so leaving the dialog by Esc sets the abort in the
// model.
void RtaDialogWindow::reject() {
  act([] { QFRTADIA.abortButton(); });
}

bool RtaDialogWindow::modelClosed() const { return QFRTADIA.closed(); }
// The close box acts like the continue button, not like Esc.
void RtaDialogWindow::closeBox() { QFRTADIA.continueButton(); }

// ---- abort question ------------------------------------------------------------------------

RtaAbortQuestionDialog::RtaAbortQuestionDialog(QWidget* parent) : RtaModalWindow(parent) {
  setWindowTitle(kRtaAbortQuestionCaption);
  auto* label = new QLabel(toQt(QFRTAACK.label), this);
  label->setObjectName("Label1");
  label->setAlignment(Qt::AlignCenter);
  auto* stop = namedButton(this, "Debugger", "Stop", "Program interrupt. Set the Halt flag");
  // The model decides whether a halt may be offered; otherwise the button stays visible but cannot
  // be pressed.
  stop->setEnabled(QFRTAACK.stopEnabled);
  auto* yes = namedButton(this, "Ja", "Yes", "Set the Abort flag");
  auto* no = namedButton(this, "Nein", "No", "Continue without abort");
  connect(stop, &QPushButton::clicked, this, [this] { act([] { QFRTAACK.stopButton(); }); });
  connect(yes, &QPushButton::clicked, this, [this] { act([] { QFRTAACK.yesButton(); }); });
  // "No" is the answer behind reject, so Esc continues the program here, while in the halt window
  // and the RT dialog it aborts.
  connect(no, &QPushButton::clicked, this, &RtaAbortQuestionDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(stop);
  buttons->addWidget(yes);
  buttons->addWidget(no);
  auto* all = new QVBoxLayout(this);
  all->addWidget(label);
  all->addLayout(buttons);
  resize(twips(5250, 1080).expandedTo(sizeHint()));
  centreOnOwner(this, parent);
  // The focus starts on "No", so a key pressed by accident does not abort the run.
  no->setFocus();
}

void RtaAbortQuestionDialog::reject() {
  act([] { QFRTAACK.noButton(); });
}

bool RtaAbortQuestionDialog::modelClosed() const { return QFRTAACK.closed(); }
// The model has a closeBox of its own, so this window does not choose one of the three button
// answers itself.
void RtaAbortQuestionDialog::closeBox() { QFRTAACK.closeBox(); }

// Must run before one of these forms is opened through the platform. The modal windows are
// registered as functions that build a new dialog on each call, so that the constructor reads the
// model as it stands at that moment.
void registerRtaWindows() {
  QtPlatform::registerWindow(kFormRtaHalt, [](QWidget* parent) -> QDialog* { return new RtaHaltDialog(parent); });
  QtPlatform::registerWindow(kFormRtaDialog, [](QWidget* parent) -> QDialog* { return new RtaDialogWindow(parent); });
  QtPlatform::registerWindow(kFormRtaAbortQuestion,
                             [](QWidget* parent) -> QDialog* { return new RtaAbortQuestionDialog(parent); });
  // The debugger window is registered separately as a single window, since at most one may exist.
  QtPlatform::registerSingleWindow<RtaDebuggerWindow>(kFormRtaDebugger);
}

}  // namespace qlb
