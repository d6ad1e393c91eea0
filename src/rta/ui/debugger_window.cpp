/*
 * Shows the debugger model QFRTADEB in Qt controls and turns menu items and buttons into calls on
 * it. These go through act, which copies the editor text and the selection into the model, runs
 * the handler and then sets the controls from the model. A timer does the same around buildNewForm
 * every 250 ms. The flag refreshing_ keeps takeEdits from reading controls that refresh is still
 * changing. The message line is handled apart: it writes each typed change to the model at once.
 */
#include "rta/ui/debugger_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/platform.h"
#include "core/text.h"
#include "core/ui/monospaced_font.h"
#include "core/ui/qt_platform.h"
#include "core/ui/widgets.h"
#include "rta/debugger.h"
#include "rta/processor_state.h"

namespace qlb {

namespace {

// The model keeps CR LF line ends and counts characters; the text boxes know only LF.
QString shownText(const std::string& s) { return toQt(s).replace("\r\n", "\n"); }
// The argument is copied first because QString::replace changes the string in place.
std::string modelText(const QString& s) { return fromQt(QString(s).replace('\n', "\r\n")); }
// A position of a text box as a position in the model's text.
int32_t modelPosition(const QPlainTextEdit* box, int pos) {
  // The text before the position is converted and counted, so each line break adds two. In "ab",
  // line break, "cd" the box position 3 becomes 4 in the model.
  return static_cast<int32_t>(textLength(modelText(box->toPlainText().left(pos))));
}
// The way back: the model's position 4 in "ab", CR LF, "cd" cuts off "ab" with its line end, which
// is 3 places in the box.
int widgetPosition(const std::string& modelTextValue, int32_t pos) {
  return static_cast<int>(shownText(textLeft(modelTextValue, static_cast<size_t>(pos))).size());
}

}  // namespace

// The order matters: the handler must see what the user has just typed, and a refresh without
// takeEdits before it would put the model's older text back into the editor. A program run happens
// inside f, so act can be entered again before the outer call has reached its refresh.
template <class F>
void RtaDebuggerWindow::act(F&& f) {
  takeEdits();
  f();
  refresh();
}

RtaDebuggerWindow::RtaDebuggerWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(kRtaDebuggerCaption);
  setWindowFlag(Qt::WindowMinMaxButtonsHint);
  RTADebuggerModel& m = QFRTADEB;

  auto* bar = new QMenuBar(this);
  // Adds a menu item whose handler runs through act. The handler is copied into the connection,
  // since it has to outlive this constructor. The returned action is kept only where refresh
  // enables and disables it.
  auto item = [this](QMenu* menu, const char* caption, QKeySequence keys, auto handler) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    if (!keys.isEmpty()) a->setShortcut(keys);
    connect(a, &QAction::triggered, this, [this, handler] { act(handler); });
    return a;
  };
  QMenu* file = bar->addMenu("&File");
  item(file, "Clear", QKeySequence("Ctrl+N"), [] { QFRTADEB.clear(); });
  item(file, "&Open", QKeySequence("Ctrl+O"), [] { QFRTADEB.open(); });
  save_ = item(file, "Save", QKeySequence("Ctrl+S"), [] { QFRTADEB.save(); });
  saveAs_ = item(file, "Save us", QKeySequence(), [] { QFRTADEB.saveAs(); });
  file->addSeparator();
  print_ = item(file, "Print actual text", QKeySequence(), [] { QFRTADEB.print(); });
  item(file, "Save actual text as", QKeySequence(), [] { QFRTADEB.saveActualTextAs(); });
  file->addSeparator();
  item(file, "E&xit", QKeySequence(), [this] {
    // The model decides whether the exit takes place. Once closed() is true, closeEvent does not
    // ask with requestClose again.
    QFRTADEB.exitItem();
    if (QFRTADEB.closed()) close();
  });
  QMenu* edit = bar->addMenu("&Edit");
  cut_ = item(edit, "&Cut", QKeySequence("Ctrl+X"), [] { QFRTADEB.cut(); });
  copy_ = item(edit, "&Copy", QKeySequence("Ctrl+C"), [] { QFRTADEB.copy(); });
  paste_ = item(edit, "&Paste", QKeySequence("Ctrl+V"), [] { QFRTADEB.paste(); });
  QMenu* display = bar->addMenu("Display");
  // The position in this table plus 1 is cast to RTADebuggerView, so the rows must stay in the
  // order of that enumeration. An empty key text gives an item without a shortcut.
  const struct {
    const char* caption;
    const char* keys;
  } displayItems[] = {{"Documentation", "F1"}, {"Source text", ""}, {"Output area", "F2"}, {"Code table", "F3"},
                      {"Symbol table (short)", "F4"}, {"Symbol table (full)", "Shift+F4"}, {"Runtime protocol", ""}};
  for (int v = 1; v <= 7; ++v)
    item(display, displayItems[v - 1].caption, QKeySequence(displayItems[v - 1].keys),
         [v] { QFRTADEB.showView(static_cast<RTADebuggerView>(v)); });
  QMenu* run = bar->addMenu("&Run");
  item(run, "Without stop", QKeySequence("F5"), [] { QFRTADEB.run(0); });
  item(run, "Stop on error", QKeySequence("F6"), [] { QFRTADEB.run(1); });
  item(run, "Stepwise", QKeySequence("F7"), [] { QFRTADEB.run(2); });
  QMenu* help = bar->addMenu("&Help");
  item(help, "The task", QKeySequence(), [] { QFRTADEB.helpTask(); });
  item(help, "Documentation", QKeySequence(), [] { QFRTADEB.helpDocumentation(); });
  item(help, "RTA", QKeySequence(), [] { QFRTADEB.helpRta(); });

  aktiv_ = new QLineEdit(this);
  aktiv_->setObjectName("TextAktiv");
  aktiv_->setReadOnly(true);
  const struct {
    const char* caption;
    const char* tip;
  } starts[3] = {{"Run", "Program start in mode 'without stop'"},
                 {"Run with error stop", "Start in mode 'stop on error'"},
                 {"Stepwise run", "Start in mode 'stepwise'"}};
  auto* runRow = new QHBoxLayout;
  runRow->addWidget(aktiv_, 1);
  for (int i = 0; i < 3; ++i) {
    const std::string name = "Start" + std::to_string(i);
    start_[i] = namedButton(this, name.c_str(), starts[i].caption, starts[i].tip);
    // The index of the button is also the run mode: 0 without stop, 1 stop on error, 2 stepwise.
    // The rows of starts must keep this order.
    connect(start_[i], &QPushButton::clicked, this, [this, i] { act([i] { QFRTADEB.run(i); }); });
    runRow->addWidget(start_[i]);
  }
  halt_ = namedButton(this, "Halt", "Halt flag", "The halt flag causes an interrupt in every intruction cycle");
  abort_ = namedButton(this, "Abbrechen", "Abort flag", "The abort flag causes program abort");
  auto* exit = namedButton(this, "Beenden", "Exit", "Exit debugger");
  connect(halt_, &QPushButton::clicked, this, [this] { act([] { QFRTADEB.haltButton(); }); });
  // Connected to reject, so the button and the Esc key take the same path.
  connect(abort_, &QPushButton::clicked, this, &RtaDebuggerWindow::reject);
  connect(exit, &QPushButton::clicked, this, [this] {
    // Here close comes after act has finished, so the controls already show the model's state if
    // the exit was refused.
    act([] { QFRTADEB.exitButton(); });
    if (QFRTADEB.closed()) close();
  });
  runRow->addWidget(halt_);
  runRow->addWidget(abort_);
  runRow->addWidget(exit);

  // As with the Display menu, row v - 1 belongs to view v, but these buttons call viewButton where
  // the menu calls showView.
  const struct {
    const char* name;
    const char* caption;
    const char* tip;
  } views[7] = {
      {"Hilfe", "Documentation", "RTA documentation"},
      {"Assemblerprogramm", "Program", "Source code"},
      {"Ausgabetext", "Output area", "Global output area (see intructions printn, prints, save) "},
      {"Code", "Code table", "Internal programm code"},
      {"Symboltabelle", "Symbol table (short)",
       "Symbol table without symbols containing \xC2\xBB(\xC2\xAB and \xC2\xBB)\xC2\xAB (array elements)"},
      {"SymboltabelleLang", "Symbol table (full)", "Full symbol table"},
      {"Laufzeitprotokoll", "Runtime protocol", "Which instruction causes which error code?"},
  };
  auto* viewRow = new QHBoxLayout;
  for (int v = 1; v <= 7; ++v) {
    auto* b = namedButton(this, views[v - 1].name, views[v - 1].caption, views[v - 1].tip);
    connect(b, &QPushButton::clicked, this,
            [this, v] { act([v] { QFRTADEB.viewButton(static_cast<RTADebuggerView>(v)); }); });
    viewRow->addWidget(b);
  }
  fehlercode_ = new QLineEdit(this);
  fehlercode_->setObjectName("Fehlercode");
  fehlercode_->setToolTip("Last error code and its source line");
  fehlercode_->setAlignment(Qt::AlignRight);
  fehlercode_->setReadOnly(true);
  fehlercode_->setFixedWidth(110);
  viewRow->addStretch(1);
  viewRow->addWidget(fehlercode_);

  lDatei_ = new QLabel(this);
  lDatei_->setObjectName("LDatei");
  const QFont mono = monospacedFont("Courier New", 10);
  text1_ = new QPlainTextEdit(this);
  text1_->setObjectName("Text1");
  text1_->setToolTip("Aktuelles Assemblerprogramm");
  text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text1_->setFont(mono);
  text3_ = new QPlainTextEdit(this);
  text3_->setObjectName("Text3");
  text3_->setToolTip("Actual text");
  text3_->setReadOnly(true);
  text3_->setFont(mono);
  text2_ = new QLineEdit(this);
  text2_->setObjectName("Text2");
  text2_->setToolTip("Actual message");
  // textEdited reports typing only and not setText, so refresh cannot trigger it. The model needs
  // the text here because takeEdits does not read this line.
  connect(text2_, &QLineEdit::textEdited, this, [this](const QString& t) { QFRTADEB.text2 = fromQt(t); });

  auto* all = new QVBoxLayout(this);
  all->setMenuBar(bar);
  all->addLayout(runRow);
  all->addLayout(viewRow);
  all->addWidget(lDatei_);
  all->addWidget(text1_, 1);
  all->addWidget(text3_, 1);
  all->addWidget(text2_);

  // The sizes are in twips. At 15 twips per pixel the window opens at 874 x 483 pixels and cannot
  // become smaller than 544 x 464; sizeHint enlarges the opening size where the controls need
  // more.
  const double tx = platform().twipsPerPixelX(), ty = platform().twipsPerPixelY();
  setMinimumSize(static_cast<int>(std::lround(8160 / tx)), static_cast<int>(std::lround(6960 / ty)));
  resize(QSize(static_cast<int>(std::lround(13110 / tx)), static_cast<int>(std::lround(7245 / ty))).expandedTo(sizeHint()));

  // The model is loaded and shown before any event can reach takeEdits, which would otherwise
  // overwrite text1 with the text of an editor not yet filled.
  m.load();
  refresh();
  connect(&timer_, &QTimer::timeout, this, [this] {
    // Taking the edits first keeps this tick from undoing what was typed since the last one.
    takeEdits();
    QFRTADEB.buildNewForm();
    refresh();
  });
  timer_.start(250);
}

void RtaDebuggerWindow::takeEdits() {
  // During refresh some controls still hold the old state, and reading them back would overwrite
  // the new state in the model.
  if (refreshing_) return;
  RTADebuggerModel& m = QFRTADEB;
  m.text1 = modelText(text1_->toPlainText());
  // The selection is that of the area on show. The text is taken from text1_ alone, as text3_ is
  // read-only.
  const QPlainTextEdit* box = m.programView ? text1_ : text3_;
  const QTextCursor c = box->textCursor();
  m.selStart = modelPosition(box, c.selectionStart());
  // Both ends are converted before subtracting, so a selected line break counts as two. In "ab",
  // line break, "cd" the box selection 1 to 4 gives start 1 and length 4.
  m.selLength = modelPosition(box, c.selectionEnd()) - m.selStart;
}

void RtaDebuggerWindow::refresh() {
  refreshing_ = true;
  const RTADebuggerModel& m = QFRTADEB;
  const QString t1 = shownText(m.text1);
  // setPlainText resets the cursor, the scroll position and the undo history, so it runs only when
  // the text differs; otherwise each timer tick would disturb the user's typing.
  if (text1_->toPlainText() != t1) {
    text1_->setPlainText(t1);
    QTextCursor c = text1_->textCursor();
    // The cursor goes back to the start of the model's selection, bounded by the length of the new
    // text. The selection itself is not restored.
    c.setPosition(std::min(widgetPosition(m.text1, m.selStart), static_cast<int>(t1.size())));
    text1_->setTextCursor(c);
  }
  const QString t3 = shownText(m.text3);
  if (text3_->toPlainText() != t3) text3_->setPlainText(t3);
  text1_->setVisible(m.programView);
  text3_->setVisible(!m.programView);
  text2_->setText(toQt(m.text2));
  aktiv_->setText(toQt(m.textAktiv));
  fehlercode_->setText(toQt(m.fehlercode));
  lDatei_->setText(toQt(m.lDatei));
  for (int i = 0; i < 3; ++i) start_[i]->setEnabled(m.startEnabled[i]);
  halt_->setEnabled(m.haltEnabled);
  abort_->setEnabled(m.abortEnabled);
  // Disabling an action also disables its shortcut, so Ctrl+S has no effect while saveEnabled is
  // false.
  save_->setEnabled(m.saveEnabled);
  saveAs_->setEnabled(m.saveAsEnabled);
  print_->setEnabled(m.printEnabled);
  cut_->setEnabled(m.cutEnabled);
  copy_->setEnabled(m.copyEnabled);
  paste_->setEnabled(m.pasteEnabled);
  if (layout()) layout()->activate();  // the shown area takes the room of the hidden one at once
  refreshing_ = false;
}

// QDialog::reject would hide the window. It is not called here, so Esc only passes the abort to
// the model and the window stays open.
void RtaDebuggerWindow::reject() {
  act([] { QFRTADEB.abortButton(); });
}

void RtaDebuggerWindow::closeEvent(QCloseEvent* event) {
  takeEdits();
  // A close from the title bar has to be granted by requestClose, which sees the edits just taken.
  // After a refusal the window stays and shows whatever the model changed meanwhile.
  if (!QFRTADEB.closed() && !QFRTADEB.requestClose()) {
    event->ignore();
    refresh();
    return;
  }
  // The close is agreed from here on. The model is reopened before the run flag is tested, so
  // hiding and closing leave it in the same state.
  QFRTADEB.reopen();
  if (RTABusy == -1) {
    // The run goes on inside a click of this window: it must not be deleted under it.
    event->ignore();
    hide();
    return;
  }
  event->accept();
}

void RtaDebuggerWindow::changeEvent(QEvent* event) {
  // The event comes both when the window gains and when it loses activation; isActiveWindow picks
  // out the gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) act([] { QFRTADEB.activate(); });
  QDialog::changeEvent(event);
}

}  // namespace qlb
