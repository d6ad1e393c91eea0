/*
 * Builds the controls of the matrix dump window and ties them to a DumpWindowModel. Apart from
 * Close and Abort, the signals run a model call through act(), which then copies the model's state
 * into the widgets with refresh() and grants a requested focus. While refresh() runs, refreshing_
 * is set, so that scroll bars moved by it do not report back as user input. Keys arrive first in
 * eventFilter() and reach the focused control if they are not consumed there. relayout() places
 * the table and the bottom row from sizes the model works out in twips.
 */
#include "registerwindows/ui/dump_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/monospaced_font.h"
#include "core/ui/qt_platform.h"
#include "registerwindows/dump_window.h"

namespace qlb {

namespace {

// The constructor divides these by the platform's twips per pixel. At 15 twips per pixel the
// window opens 990 by 441 pixels.
constexpr double kDesignWidth = 14850, kDesignHeight = 6615;  // twips

// Inside a QDialog a push button is an auto-default button unless told otherwise, and Enter would
// then press it. Switching that off leaves Enter to the value field and the key preview.
QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* tip) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setToolTip(QString::fromUtf8(tip));
  b->setAutoDefault(false);
  return b;
}

// The fixed size matches that of the middle button "Ping", so that the cells of the navigation
// cross stay even.
QToolButton* arrow(QWidget* parent, const char* name, Qt::ArrowType type, const char* tip) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setArrowType(type);
  b->setToolTip(QString::fromUtf8(tip));
  b->setFixedSize(22, 20);
  return b;
}

// Fields are read-only unless the caller says otherwise; the value box is the one that passes
// false.
QLineEdit* field(QWidget* parent, const char* name, const char* tip, int width, bool readOnly = true) {
  auto* t = new QLineEdit(parent);
  t->setObjectName(QString::fromUtf8(name));
  t->setToolTip(QString::fromUtf8(tip));
  t->setAlignment(Qt::AlignRight);
  t->setReadOnly(readOnly);
  t->setFixedWidth(width);
  return t;
}

QLabel* boxedLabel(QWidget* parent, const char* name, const char* tip) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromUtf8(name));
  l->setToolTip(QString::fromUtf8(tip));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setFrameStyle(QFrame::Box | QFrame::Plain);
  l->setFixedWidth(52);
  return l;
}

// With a page step of 1, a click into the trough moves the bar by one unit, just as its arrows do,
// so that no step width or band is jumped over.
QScrollBar* hScroll(QWidget* parent, const char* name, const char* tip, int lo, int hi) {
  auto* s = new QScrollBar(Qt::Horizontal, parent);
  s->setObjectName(QString::fromUtf8(name));
  s->setToolTip(QString::fromUtf8(tip));
  s->setRange(lo, hi);
  s->setPageStep(1);
  s->setFixedWidth(90);
  return s;
}

// Translates the navigation keys only. Space and Enter yield nullopt here, because they matter
// just in the value field, where eventFilter() maps them itself.
std::optional<DumpKey> dumpKey(int key) {
  switch (key) {
    case Qt::Key_Left: return DumpKey::Left;
    case Qt::Key_Right: return DumpKey::Right;
    case Qt::Key_Up: return DumpKey::Up;
    case Qt::Key_Down: return DumpKey::Down;
    case Qt::Key_Home: return DumpKey::Home;
    case Qt::Key_End: return DumpKey::End;
    case Qt::Key_PageUp: return DumpKey::PageUp;
    case Qt::Key_PageDown: return DumpKey::PageDown;
    default: return std::nullopt;
  }
}

QColor qColor(const DumpRgb& c) { return QColor(c.r, c.g, c.b); }

}  // namespace

// Runs f synchronously, which is why callers may capture their locals by reference, as
// eventFilter() does with its result flags.
template <class F>
void QFSHODMP::act(F&& f) {
  f();
  // The refresh has to come before the focus is given: it shows or hides the value field, and the
  // test below depends on that.
  refresh();
  if (auto focus = model_.takeFocusRequest()) {
    // isVisibleTo(this) asks whether the field would be seen if the window were shown, so it also
    // works before the first showing. If the field is hidden in the present mode, the window
    // itself takes the focus, and the keys still reach the filter.
    if (*focus == DumpFocus::Value && value_->isVisibleTo(this))
      value_->setFocus();
    else
      setFocus();
  }
}

// The order matters: widgets and layouts first, then the connections, then the event filters over
// all children, and the model's load() last, because the refresh after it touches nearly every
// widget made here.
QFSHODMP::QFSHODMP(QWidget* parent) : QDialog(parent) {
  setObjectName(kFormDump);
  // act() may give the focus to the window itself, which needs a focus policy that accepts it by
  // click and by Tab.
  setFocusPolicy(Qt::StrongFocus);
  const double tx = platform().twipsPerPixelX(), ty = platform().twipsPerPixelY();
  resize(static_cast<int>(std::lround(kDesignWidth / tx)), static_cast<int>(std::lround(kDesignHeight / ty)));

  top_ = new QWidget(this);
  auto* rows = new QVBoxLayout;
  rows->setSpacing(3);

  // Row 1: the actual value and the centre.
  auto* r1 = new QHBoxLayout;
  valueLabel_ = new QLabel("Actual value:", top_);
  value_ = field(top_, "DMPValue", "The actual value", 110, false);
  QFont bold = value_->font();
  bold.setBold(true);
  value_->setFont(bold);
  read_ = button(top_, "DMPLesen", "&Read", "Read central pixel value");
  write_ = button(top_, "DMPSchreiben", "Wr&ite", "Write central pixel");
  invert_ = button(top_, "DMPInvertieren", "+/-", "Invert sign of actual value");
  read_->setFixedWidth(56);
  write_->setFixedWidth(56);
  invert_->setFixedWidth(34);
  centreValue_ = field(top_, "DMPZentralpunkt", "Central pixel grey value", 100);
  xKoord_ = boxedLabel(top_, "DMPXKoord", "Central pixel image coordinate X");
  yKoord_ = boxedLabel(top_, "DMPYKoord", "Central pixel image coordinate Y");
  geoX_ = field(top_, "DMPGeoX", "Central pixel geo coordinate X", 100);
  geoY_ = field(top_, "DMPGeoY", "Central pixel geo coordinate Y", 100);
  for (QWidget* w : std::initializer_list<QWidget*>{valueLabel_, value_, read_, write_, invert_, centreValue_,
                                                     xKoord_, yKoord_, geoX_, geoY_})
    r1->addWidget(w);
  r1->addStretch(1);

  // Row 2: modes, step width and band.
  auto* r2 = new QHBoxLayout;
  dumpMode_ = button(top_, "DumpEin", "&Dump", "Dump mode: Write only by write button.");
  editMode_ = button(top_, "EditEin", "&Edit", "Edit mode: digit input immediately into image matrix");
  paintMode_ = button(top_, "PaintEin", "&Paint",
                      "Paint mode: Arrow keys draws with actual value into image matrix");
  stepText_ = field(top_, "Schrittweitentext", "Actual step width", 40);
  stepScroll_ = hScroll(top_, "SchrittweitenScroll", "Actual step width", 1, 18);
  bandText_ = field(top_, "Bandtext", "Current band number", 50);
  // The range 1 to 1 is a placeholder; refresh() sets the upper end from the model's
  // BandScrollMax.
  bandScroll_ = hScroll(top_, "BandScroll", "Current band number", 1, 1);
  for (QWidget* w : {static_cast<QWidget*>(dumpMode_), static_cast<QWidget*>(editMode_),
                     static_cast<QWidget*>(paintMode_)})
    r2->addWidget(w);
  r2->addSpacing(12);
  r2->addWidget(new QLabel("Step width:", top_));
  r2->addWidget(stepText_);
  r2->addWidget(stepScroll_);
  r2->addSpacing(12);
  r2->addWidget(new QLabel("Band:", top_));
  r2->addWidget(bandText_);
  r2->addWidget(bandScroll_);
  r2->addStretch(1);

  // Row 3: pixels, undo, closing.
  auto* r3 = new QHBoxLayout;
  insert_ = button(top_, "PEinfuegen", "Insert pixel", "Insert a pixel in a line");
  delete_ = button(top_, "PLoeschen", "Delete pixel", "Delete a pixel in a line");
  undo_ = button(top_, "Rueckgaengig", "&Undo", "Undo");
  undoAll_ = button(top_, "AllesUndo", "Complete undo", "Complete undo of all changes");
  undoLabel_ = new QLabel("Undo:", top_);
  undoText_ = field(top_, "Undotext", "Undo pointer(max. 4092)", 50);
  // Close and Help stay local variables because refresh() never changes them. Buttons that it
  // shows, hides or enables are kept as members.
  auto* closeButton = button(top_, "Schliessen", "&Close", "Confirm and close");
  abort_ = button(top_, "Abbrechen", "Abort", "Abort. Close without changes");
  auto* help = button(top_, "Hilfe", "&Help", "Help");
  newDisplay_ = button(top_, "Bildanzeige", "New display", "Rebuild new display");
  for (QWidget* w : std::initializer_list<QWidget*>{insert_, delete_, undo_, undoAll_, undoLabel_, undoText_,
                                                     closeButton, abort_, help, newDisplay_})
    r3->addWidget(w);
  r3->addStretch(1);
  rows->addLayout(r1);
  rows->addLayout(r2);
  rows->addLayout(r3);

  // The navigation cross and the corners.
  auto* cross = new QGridLayout;
  cross->setSpacing(1);
  auto* up = arrow(top_, "Auf", Qt::UpArrow, "Go 1 step up");
  auto* down = arrow(top_, "Ab", Qt::DownArrow, "Go 1 step down");
  auto* left = arrow(top_, "Links", Qt::LeftArrow, "Go 1 step left");
  auto* right = arrow(top_, "Rechts", Qt::RightArrow, "Go 1 step right");
  auto* ping = new QToolButton(top_);
  ping->setObjectName("Ping");
  ping->setText(QString::fromUtf8("•"));
  ping->setToolTip("No step");
  ping->setFixedSize(22, 20);
  cross->addWidget(up, 0, 1);
  cross->addWidget(left, 1, 0);
  cross->addWidget(ping, 1, 1);
  cross->addWidget(right, 1, 2);
  cross->addWidget(down, 2, 1);
  auto* corners = new QGridLayout;
  corners->setSpacing(1);
  const struct {
    const char *name, *caption, *tip;
    DumpCorner corner;
    int row, column;
  } cornerDefs[] = {{"NWEcke", "NW", "NW image corner", DumpCorner::NW, 0, 0},
                    {"NOEcke", "NE", "NE image corner", DumpCorner::NE, 0, 1},
                    {"SWEcke", "SW", "SW image corner", DumpCorner::SW, 1, 0},
                    {"SOEcke", "SE", "SE image corner", DumpCorner::SE, 1, 1}};
  for (const auto& c : cornerDefs) {
    auto* b = button(top_, c.name, c.caption, c.tip);
    b->setFixedWidth(36);
    corners->addWidget(b, c.row, c.column);
    // The corner is copied because c refers to an array that ends with the constructor, while the
    // connected lambda lives as long as the button.
    const DumpCorner corner = c.corner;
    connect(b, &QPushButton::clicked, this, [this, corner] { act([&] { model_.clickCorner(corner); }); });
  }
  // This layout governs the top strip alone. The table, the font scroll bar, the size label and
  // the help line are direct children of the window without a layout, and relayout() sets their
  // geometry.
  auto* topLayout = new QHBoxLayout(top_);
  topLayout->setContentsMargins(6, 4, 6, 2);
  topLayout->addLayout(rows, 1);
  topLayout->addLayout(cross);
  topLayout->addSpacing(8);
  topLayout->addLayout(corners);

  t_ = new QPlainTextEdit(this);
  t_->setObjectName("T");
  t_->setToolTip("Image matrix dump");
  t_->setReadOnly(true);
  t_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // With both bars always shown, the visible area of the table does not change its size when the
  // dump gets longer or wider.
  t_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  t_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  fontScroll_ = hScroll(this, "HScroll1", "Font size", 1, 10);
  fontSize_ = new QLabel(this);
  fontSize_->setObjectName(QString::fromUtf8("Schriftgrößenwert"));
  fontSize_->setStyleSheet("color: grey");
  helpLine_ = new QLineEdit(this);
  helpLine_->setObjectName("Hilfstext");
  helpLine_->setReadOnly(true);
  // Neither a click nor Tab moves the focus into the help line, so reading it does not take the
  // keys away from the value field or the window.
  helpLine_->setFocusPolicy(Qt::NoFocus);

  connect(up, &QToolButton::clicked, this, [this] { act([&] { model_.clickAuf(); }); });
  connect(down, &QToolButton::clicked, this, [this] { act([&] { model_.clickAb(); }); });
  connect(left, &QToolButton::clicked, this, [this] { act([&] { model_.clickLinks(); }); });
  connect(right, &QToolButton::clicked, this, [this] { act([&] { model_.clickRechts(); }); });
  connect(ping, &QToolButton::clicked, this, [this] { act([&] { model_.clickPing(); }); });
  connect(read_, &QPushButton::clicked, this, [this] { act([&] { model_.clickLesen(); }); });
  connect(write_, &QPushButton::clicked, this, [this] { act([&] { model_.clickSchreiben(); }); });
  connect(invert_, &QPushButton::clicked, this, [this] { act([&] { model_.clickInvertieren(); }); });
  connect(dumpMode_, &QPushButton::clicked, this, [this] { act([&] { model_.clickDumpEin(); }); });
  connect(editMode_, &QPushButton::clicked, this, [this] { act([&] { model_.clickEditEin(); }); });
  connect(paintMode_, &QPushButton::clicked, this, [this] { act([&] { model_.clickPaintEin(); }); });
  connect(insert_, &QPushButton::clicked, this, [this] { act([&] { model_.clickPEinfuegen(); }); });
  connect(delete_, &QPushButton::clicked, this, [this] { act([&] { model_.clickPLoeschen(); }); });
  connect(undo_, &QPushButton::clicked, this, [this] { act([&] { model_.clickRueckgaengig(); }); });
  connect(undoAll_, &QPushButton::clicked, this, [this] { act([&] { model_.clickAllesUndo(); }); });
  connect(newDisplay_, &QPushButton::clicked, this, [this] { act([&] { model_.clickBildanzeige(); }); });
  connect(help, &QPushButton::clicked, this, [this] { act([&] { model_.clickHilfe(); }); });
  connect(abort_, &QPushButton::clicked, this, [this] { reject(); });
  // Close does not go through act(), since the window is about to go and needs no refresh. The
  // model is told first, then the dialog ends.
  connect(closeButton, &QPushButton::clicked, this, [this] {
    model_.clickSchliessen();
    closeUnloaded();
  });
  // refresh() moves this bar too, and valueChanged does not tell a program's change from the
  // user's. Without the test, the model would receive its own value back as a new input. The band
  // and font bars follow the same rule.
  connect(stepScroll_, &QScrollBar::valueChanged, this, [this](int v) {
    if (!refreshing_) act([&] { model_.changeSchrittweitenScroll(v); });
  });
  connect(bandScroll_, &QScrollBar::valueChanged, this, [this](int v) {
    if (!refreshing_) act([&] { model_.changeBandScroll(v); });
  });
  connect(fontScroll_, &QScrollBar::valueChanged, this, [this](int v) {
    if (!refreshing_) act([&] { model_.changeHScroll1(v); });
  });
  // textEdited is sent for the user's typing but not for setText(), so no refreshing_ test is
  // needed. The caret goes along because the refresh afterwards writes both text and caret back
  // from the model.
  connect(value_, &QLineEdit::textEdited, this, [this](const QString& text) {
    act([&] { model_.valueEdited(fromQt(text), value_->cursorPosition()); });
  });

  // Key preview: the window sees every key before the control that has the focus.
  installEventFilter(this);
  // The search covers children at every depth that exist now. A widget created after this line
  // would get its keys without the preview, so new controls belong above it.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  // Set before load(), so that the model can ask for a repaint from its first action on. A request
  // that arrives while a refresh is running is dropped by the refreshing_ test.
  model_.Repaint = [this] { refresh(); };
  // The model gets the main window's width in twips, or 0 if there is no parent. A main window
  // 1000 pixels wide counts as 15000 at 15 twips per pixel.
  double mainWidth = 0;
  if (parent) mainWidth = parent->window()->width() * tx;
  model_.load(mainWidth);
  refresh();
  // Measured after the refresh, because a layout leaves hidden widgets out of its size hints. The
  // extra 160 pixels keep room for the table and the bottom row.
  setMinimumSize(top_->minimumSizeHint().width(), top_->sizeHint().height() + 160);
  relayout();
}

// Copies the whole model state into the widgets. The flag has two uses: it stops a nested call,
// and it silences the scroll bar slots while their values are set.
void QFSHODMP::refresh() {
  if (refreshing_) return;
  refreshing_ = true;
  const DumpWindowModel& m = model_;
  setWindowTitle(toQt(m.Caption));
  // The box holds LF line breaks, so the model's CR LF must be converted, or the comparison below
  // would find a difference each time and reset the text. The final break is cut off to avoid an
  // empty last line: "a CR LF b CR LF" becomes "a LF b".
  QString table = toQt(m.T);
  table.replace("\r\n", "\n");
  if (table.endsWith('\n')) table.chop(1);
  const QFont font = monospacedFont(QStringLiteral("Courier New"), m.TFontSize);
  if (t_->font() != font) t_->setFont(font);
  if (t_->toPlainText() != table) {
    // setPlainText() puts the view back to the start. Saving and restoring both bars keeps the
    // part of the matrix the user was looking at.
    const int h = t_->horizontalScrollBar()->value(), v = t_->verticalScrollBar()->value();
    t_->setPlainText(table);
    t_->horizontalScrollBar()->setValue(h);
    t_->verticalScrollBar()->setValue(v);
    // Paints now instead of on the next pass of the event loop, so that a Repaint from within a
    // running model action becomes visible at once.
    t_->viewport()->repaint();
  }
  // Text that is already right is left alone, since setText() would clear the field's undo
  // history. The caret is set afterwards in either case, because setText() moves it to the end.
  if (value_->text() != toQt(m.valueText())) value_->setText(toQt(m.valueText()));
  value_->setCursorPosition(m.valueCaret());
  centreValue_->setText(toQt(m.DMPZentralpunkt));
  xKoord_->setText(toQt(m.DMPXKoord));
  yKoord_->setText(toQt(m.DMPYKoord));
  geoX_->setText(toQt(m.DMPGeoX));
  geoY_->setText(toQt(m.DMPGeoY));
  stepText_->setText(toQt(m.Schrittweitentext));
  stepScroll_->setValue(m.SchrittweitenScroll);
  stepScroll_->setEnabled(m.SchrittweitenScrollEnabled);
  bandText_->setText(toQt(m.Bandtext));
  // The range must be set before the value, which is clamped to it. With an old maximum of 1 and a
  // new one of 7, setting band 5 first would leave the bar at 1.
  bandScroll_->setRange(1, m.BandScrollMax);
  bandScroll_->setValue(m.BandScroll);
  undoText_->setText(toQt(m.Undotext));
  // Painted at once for the same reason as the table: the pointer follows a model action that is
  // still running.
  undoText_->repaint();
  fontScroll_->setValue(m.HScroll1);
  fontSize_->setText(toQt(m.Schriftgroessenwert));
  if (helpLine_->text() != toQt(m.Hilfstext)) {
    helpLine_->setText(toQt(m.Hilfstext));
    helpLine_->setCursorPosition(0);  // the start of a long line in view
  }
  QPalette pal = helpLine_->palette();
  pal.setColor(QPalette::Text, qColor(m.HilfstextFore));
  pal.setColor(QPalette::Base, qColor(m.HilfstextBack));
  helpLine_->setPalette(pal);
  // These controls appear and disappear together. The group includes value_, whose visibility
  // act() checks before it gives the field the focus.
  for (QWidget* w : std::initializer_list<QWidget*>{newDisplay_, insert_, delete_, undo_, undoAll_, abort_,
                                                     value_, valueLabel_, invert_, undoText_, undoLabel_})
    w->setVisible(m.editControlsVisible);
  for (QPushButton* b : {dumpMode_, editMode_, paintMode_}) b->setEnabled(m.modeButtonsEnabled);
  for (QPushButton* b : {read_, write_}) b->setEnabled(m.readWriteEnabled);
  const std::pair<QPushButton*, const char*> modes[] = {{dumpMode_, "DUMP"}, {editMode_, "EDIT"}, {paintMode_, "PAINT"}};
  for (auto [b, mode] : modes) {
    QFont f = b->font();
    f.setBold(m.DMPMode == mode);
    b->setFont(f);
  }
  refreshing_ = false;
}

// Reports the window size to the model in twips and converts its answers back to pixels. A
// negative answer means that the model gives no value, and a size taken from the window is used.
// At 15 twips per pixel a BottomRowTop of 6000 puts the row at 400 pixels; without one, a window
// 441 high puts it at 413.
void QFSHODMP::relayout() {
  const double tx = platform().twipsPerPixelX(), ty = platform().twipsPerPixelY();
  model_.resize(width() * tx, height() * ty);
  const int topHeight = top_->sizeHint().height();
  top_->setGeometry(0, 0, width(), topHeight);
  const int bottom = model_.BottomRowTop >= 0 ? static_cast<int>(model_.BottomRowTop / ty) : height() - 28;
  const int tWidth = model_.TWidth >= 0 ? static_cast<int>(model_.TWidth / tx) : width() - 24;
  // The lower limits keep the table from getting a zero or negative size when the window is very
  // small.
  t_->setGeometry(6, topHeight, std::max(50, tWidth), std::max(40, bottom - topHeight - 4));
  const int rowHeight = fontScroll_->sizeHint().height();
  fontScroll_->setGeometry(6, bottom, 90, rowHeight);
  fontSize_->setGeometry(102, bottom, 30, rowHeight);
  const int helpWidth = model_.HilfstextWidth >= 0 ? static_cast<int>(model_.HilfstextWidth / tx) : width() - 160;
  helpLine_->setGeometry(140, bottom, std::max(50, helpWidth), helpLine_->sizeHint().height());
}

// The resize() in the constructor happens while the window is hidden, and Qt delivers its event on
// showing. By then the widgets that relayout() uses exist.
void QFSHODMP::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  relayout();
}

// Handles a key in a fixed order: Esc, then the navigation keys, then the value field's own keys,
// and Enter last. Returning true ends the key here, while false lets the control have it.
bool QFSHODMP::eventFilter(QObject* watched, QEvent* event) {
  // The model is merely informed; false lets the field go on with its normal focus handling, such
  // as showing the caret.
  if (event->type() == QEvent::FocusIn && watched == value_) {
    model_.valueGotFocus();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Escape) {
    // Esc belongs to the window's cancel button, Abort.
    reject();
    return true;
  }
  // The model decides whether a navigation key is used up. If not, the key goes on, so that for
  // example Left can still move the caret in the value field.
  if (auto k = dumpKey(key->key())) {
    bool consumed = false;
    act([&] { consumed = model_.keyDown(*k); });
    if (consumed) return true;
  }
  // Keys without text, such as Shift alone, are of no interest to the value rules. Backspace does
  // carry text and is passed on as Other.
  if (watched == value_ && !key->text().isEmpty()) {
    const int code = key->key();
    const DumpKey k = code == Qt::Key_Space                                ? DumpKey::Space
                      : code == Qt::Key_Return || code == Qt::Key_Enter ? DumpKey::Enter
                                                                          : DumpKey::Other;
    bool dropped = false;
    // A dropped key does not reach the field, so no textEdited signal follows and the model's
    // value remains as valueKeyPress() left it.
    act([&] { dropped = model_.valueKeyPress(k); });
    if (dropped) return true;
  }
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;  // no default button
  return false;
}

// Qt sends this event both for gaining and for losing the activation, so the two cases are told
// apart by isActiveWindow(). When a message box opens, the window turns inactive and
// skipActivation_ is set; when the box closes, the flag is cleared and nothing else happens. The
// next return from another window calls activate() again.
void QFSHODMP::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (!isActiveWindow()) {
    // A message box of the window itself takes the activation for a moment; coming back
    // from it is no activation of the window.
    skipActivation_ = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
    return;
  }
  if (skipActivation_) {
    skipActivation_ = false;
    return;
  }
  if (model_.loaded) act([&] { model_.activate(); });
}

// The model may refuse to abort by returning false. The window then stays open, and the refresh
// shows what the model has changed meanwhile.
void QFSHODMP::reject() {
  if (model_.clickAbbrechen())
    closeUnloaded();
  else
    refresh();
}

// Used once the model has agreed to end, so it does not call unload() as closeEvent() does. Close,
// Abort and the close box all end with Accepted, so the result code does not tell them apart.
void QFSHODMP::closeUnloaded() { done(QDialog::Accepted); }

void QFSHODMP::closeEvent(QCloseEvent* event) {
  // Not QDialog's own handling, which would take the close box for Abort.
  model_.unload();
  done(QDialog::Accepted);
  event->accept();
}

void registerDumpWindow() { QtPlatform::registerSingleWindow<QFSHODMP>(kFormDump); }

}  // namespace qlb
