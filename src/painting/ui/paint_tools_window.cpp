/*
 * Builds the palette's widgets, passes their events to the handlers of the painting model and
 * copies the model QFDIAPLT back into the widgets. Clicks and scroll bar changes run through
 * guarded, which ends with a refresh; the model can also ask for one through PaintPaletteObserver.
 * The widgets are filed by button index in buttons_ and by control name in options_, and refresh
 * works from these two maps. Key, close and deactivation events go to their own handlers without a
 * refresh from here.
 */
#include "painting/ui/paint_tools_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/ui/qt_platform.h"
#include "painting/palette.h"
#include "painting/tool_buttons.h"

namespace qlb {

namespace {

// Red sits in the lowest byte: 33023 is 255 + 256 * 128 and gives red 255, green 128, blue 0.
QColor rgb(int32_t v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

// Short captions in place of button pictures.
const std::map<int, const char*>& shortCaptions() {
  // Built once, at the first call. addButton reads it with at(), which throws for a missing key,
  // so a new entry in paintToolButtons() needs a caption here too, even an empty one.
  static const std::map<int, const char*> c = {
      {0, "Disp"},   {1, "Ptr"},    {2, "Pip"},    {3, "Pt"},     {4, "PPt"},    {5, "Line"},   {6, "PLn"},
      {7, "PGon"},   {8, "Bz"},     {9, "PBz"},    {10, "CBz"},   {12, "Free"},  {14, "Rect"},  {15, "Circ"},
      {16, "Ell"},   {19, "Fill"},  {22, "Text"},  {23, "Sign"},  {25, "SVG"},   {37, "Brush"}, {38, "PBr"},
      {49, "CBr"},   {59, "ICBr"},  {61, "FBr"},   {117, "Dump"}, {118, "Edit"}, {219, "Sq"},   {220, "Rd"},
      {221, "Empty"}, {222, "Filled"}, {304, ""},   {306, ""},     {308, "-9999"}, {310, "RGB"}, {323, "1-4"},
      {324, "5-8"},  {325, "TxtP"}, {326, "Pen"},  {327, "BrP"},  {328, "Bz%"},  {330, "SigP"}, {331, "RM08"},
      {332, "RM09"}, {333, "Init"}, {334, ""},     {336, ""},     {343, "B1-4"}, {344, "B5-8"}, {880, "Stop"},
      {881, "Help"}, {998, "Undo"}, {999, "Commit"},
  };
  return c;
}

// Windows virtual-key code of a key, -1 for keys the palette does not know.
int16_t virtualKeyOf(const QKeyEvent* e) {
  // Qt's codes for letters and main-row digits equal the Windows codes and pass unchanged. Keypad
  // digits start at 96 and function keys at 112, so keypad 5 becomes 101 and F5 becomes 116.
  const int k = e->key();
  const bool keypad = e->modifiers() & Qt::KeypadModifier;
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<int16_t>(k);
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<int16_t>(keypad ? 96 + (k - Qt::Key_0) : k);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return static_cast<int16_t>(112 + (k - Qt::Key_F1));
  return -1;
}

// A bit mask of 1 for Shift, 2 for Ctrl and 4 for Alt; Ctrl with Shift gives 3.
int16_t shiftOf(Qt::KeyboardModifiers m) {
  return static_cast<int16_t>(((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
                              ((m & Qt::AltModifier) ? 4 : 0));
}

QLabel* label(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(QString::fromUtf8(name));
  return l;
}

QLineEdit* valueBox(QWidget* parent, const char* name, const char* tip) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromUtf8(name));
  e->setReadOnly(true);
  e->setToolTip(QString::fromUtf8(tip));
  e->setFixedWidth(36);
  e->setAlignment(Qt::AlignRight);
  return e;
}

QLabel* colourBox(QWidget* parent, const char* name, const char* tip) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromUtf8(name));
  l->setToolTip(QString::fromUtf8(tip));
  l->setFrameShape(QFrame::Box);
  l->setFixedSize(40, 20);
  // Without this the label would not paint the background colour that setBack puts into its
  // palette.
  l->setAutoFillBackground(true);
  return l;
}

// Sets two palette roles because it serves both kinds of widget: labels paint with Window, tool
// buttons with Button.
void setBack(QWidget* w, QColor c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  p.setColor(QPalette::Button, c);
  w->setPalette(p);
}

}  // namespace

template <class Body>
void PaintToolsWindow::guarded(Body&& body) {
  // A run-time failure in a handler goes to the central error report.
  qlbTrap(body, [] { HPErrMessage("Painting tools"); });
  // Runs after a reported failure as well, so the widgets show whatever state the handler left in
  // the model.
  refresh();
}

QToolButton* PaintToolsWindow::addButton(int16_t index, const char* tip) {
  auto* b = new QToolButton(this);
  b->setObjectName(QString("PlotTool(%1)").arg(index));
  b->setToolTip(QString::fromUtf8(tip));
  b->setText(QString::fromUtf8(shortCaptions().at(index)));
  b->setFixedSize(46, 22);
  b->setAutoRaise(false);
  // The index is captured by value, since the parameter is gone by the time the button is clicked.
  connect(b, &QToolButton::clicked, this, [this, index] { guarded([index] { PlotTool_Click(index); }); });
  buttons_[index] = b;
  const std::string name = "PlotTool(" + std::to_string(index) + ")";
  // Only buttons named in paintOptionControls() are filed as options and get shown or hidden by
  // refresh; the others stay visible.
  if (paintOptionControls().count(name)) options_[name] = b;
  return b;
}

QScrollBar* PaintToolsWindow::addScrollBar(const char* name, int minimum, int maximum, void (*change)(int32_t)) {
  auto* s = new QScrollBar(Qt::Horizontal, this);
  s->setObjectName(QString::fromUtf8(name));
  s->setRange(minimum, maximum);
  s->setPageStep(10);
  s->setMinimumWidth(120);
  // Connected after setRange on purpose. A range starting at 1 moves the bar from 0 to 1 and
  // raises valueChanged, which would call the model and refresh a window whose other widgets do
  // not exist yet.
  connect(s, &QScrollBar::valueChanged, this, [this, change](int v) { guarded([change, v] { change(v); }); });
  options_[name] = s;
  return s;
}

PaintToolsWindow::PaintToolsWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(kFormPaintTools);
  setWindowTitle(QString::fromUtf8(QFDIAPLT.caption));
  setModal(false);
  // A palette: the keyboard stays with the main window whenever it is shown.
  setAttribute(Qt::WA_ShowWithoutActivating);

  auto* rows = new QVBoxLayout(this);
  rows->setSpacing(2);
  auto* toolRow = new QHBoxLayout;
  auto* optionRow = new QHBoxLayout;
  auto* colourRow = new QHBoxLayout;
  for (QHBoxLayout* r : {toolRow, optionRow, colourRow}) {
    r->setSpacing(1);
    rows->addLayout(r);
  }
  for (const PaintToolButton& b : paintToolButtons()) {
    QToolButton* w = addButton(b.index, b.tip);
    // Indexes below 200 go to the tool row, 200 .. 333 and 880 upwards to the option row, and the
    // rest to the colour row: 219 and 998 are options, 343 is a colour button.
    if (b.index < 200)
      toolRow->addWidget(w);
    else if (b.index <= 333 || b.index >= 880)
      optionRow->addWidget(w);
    else
      colourRow->addWidget(w);
  }
  toolRow->addStretch();
  optionRow->addStretch();
  for (int i : {304, 334}) setBack(buttons_[i], Qt::black);
  for (int i : {306, 336}) setBack(buttons_[i], Qt::white);

  // Box n stays at array index n and index 0 is unused. The boxes start hidden, and refresh shows
  // those that the model marks as visible.
  for (int n = 1; n <= 10; ++n) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromUtf8("PräZeichenfarbe(%1)").arg(n));
    b->setToolTip(QString("Paintbox #%1").arg(n));
    b->setFixedSize(22, 22);
    b->setAutoFillBackground(true);
    b->hide();
    connect(b, &QToolButton::clicked, this, [this, n] { guarded([n] { PräZeichenfarbe_Click(n); }); });
    colourRow->addWidget(b);
    box_[n] = b;
  }
  // The colour row gets its stretch later than the other two rows, because the paintbox had to be
  // added first.
  colourRow->addStretch();

  auto* params = new QHBoxLayout;
  params->setSpacing(4);
  rows->addLayout(params);
  auto* txtPen = label(this, "TxtPenSize", "Pen size");
  auto* txtBrush = label(this, "TxtBrushSize", "Brush size");
  auto* txtStrength = label(this, "TxtBrushStrength", "Brush strength");
  auto* txtOpacity = label(this, "TxtBrushOpacity", "Pinseldeckung");
  auto* txtBorder = label(this, "TxtFillBorderColor", "Fill border color");
  // The object name doubles as the key in options_, so it must be spelled exactly as in the
  // model's optionsShown; a control under another name would stay hidden.
  for (QLabel* l : {txtPen, txtBrush, txtStrength, txtOpacity, txtBorder}) options_[fromQt(l->objectName())] = l;
  // The upper limits of the pen and brush size bars are only starting values; refresh replaces
  // them with the model's maxima.
  penSize_ = addScrollBar("ScrPenSize", 1, 70, ScrPenSize_Change);
  brushSize_ = addScrollBar("ScrBrushSize", 1, 25, ScrBrushSize_Change);
  brushStrength_ = addScrollBar("ScrBrushStrength", 0, 100, ScrBrushStrength_Change);
  brushOpacity_ = addScrollBar("ScrBrushOpacity", 1, 100, ScrBrushOpacity_Change);
  valPen_ = valueBox(this, "ValPenSize", "Actual pen width");
  valBrush_ = valueBox(this, "ValBrushSize", "Actual brush size");
  valStrength_ = valueBox(this, "ValBrushStrength", "Actual brush strength");
  valOpacity_ = valueBox(this, "ValBrushOpacity", "Actual brush opacity");
  for (QLineEdit* e : {valPen_, valBrush_, valStrength_, valOpacity_}) options_[fromQt(e->objectName())] = e;
  fuellgrenzfarbe_ = colourBox(this, "Füllgrenzfarbe", "Actual fill border color");
  options_["Füllgrenzfarbe"] = fuellgrenzfarbe_;
  // Pen and brush size share a place, as do the opacity and the fill border colour: no tool
  // shows both of a pair.
  for (QWidget* w : std::initializer_list<QWidget*>{txtPen, txtBrush, penSize_, brushSize_, valPen_, valBrush_,
                                                    txtStrength, brushStrength_, valStrength_, txtOpacity, txtBorder,
                                                    brushOpacity_, fuellgrenzfarbe_, valOpacity_})
    params->addWidget(w);
  params->addStretch();

  auto* stateRow = new QHBoxLayout;
  rows->addLayout(stateRow);
  zeichenfarbe_ = colourBox(this, "Zeichenfarbe", "Actual color");
  zeichenfarbeText_ = new QLineEdit(this);
  zeichenfarbeText_->setObjectName("ZeichenfarbeText");
  zeichenfarbeText_->setToolTip("Actual gray values ");
  zeichenfarbeText_->setReadOnly(true);
  toolNote_ = new QPlainTextEdit(this);
  toolNote_->setObjectName("TxtToolNote");
  toolNote_->setToolTip("Actual tool description");
  toolNote_->setReadOnly(true);
  toolNote_->setFixedHeight(40);
  undoPointer_ = new QLineEdit(this);
  undoPointer_->setObjectName("UndoPointer");
  undoPointer_->setReadOnly(true);
  undoPointer_->setFixedWidth(90);
  stateRow->addWidget(zeichenfarbe_);
  stateRow->addWidget(zeichenfarbeText_, 1);
  stateRow->addWidget(toolNote_, 2);
  stateRow->addWidget(undoPointer_);

  // Set only now because refresh uses the widgets without testing for null.
  PaintPaletteObserver = [this] { refresh(); };
  refresh();
}

// The observer holds this window's pointer and must not outlive it. There is one observer for the
// whole program, so a second palette would take it over, and destroying either would clear it.
PaintToolsWindow::~PaintToolsWindow() { PaintPaletteObserver = nullptr; }

void PaintToolsWindow::refresh() {
  const PaintPaletteControls& m = QFDIAPLT;
  setWindowTitle(QString::fromUtf8(m.caption));
  toolNote_->setPlainText(QString::fromUtf8(m.TxtToolNote));
  undoPointer_->setText(QString::fromUtf8(m.UndoPointer));
  undoPointer_->setToolTip(QString::fromUtf8(m.UndoPointerTip));
  // Relies on button 998 being in paintToolButtons(); for a missing key the map would return a
  // null pointer.
  buttons_[998]->setEnabled(m.undoEnabled);
  // Setting a bar's value raises its change event, which would only set the same value.
  const struct {
    QScrollBar* bar;
    int32_t value, maximum;
  } bars[] = {{penSize_, m.ScrPenSize, m.ScrPenSizeMax},
              {brushSize_, m.ScrBrushSize, m.ScrBrushSizeMax},
              {brushStrength_, m.ScrBrushStrength, 100},
              {brushOpacity_, m.ScrBrushOpacity, 100}};
  for (const auto& b : bars) {
    const QSignalBlocker block(b.bar);
    // The maximum goes first because a bar clamps its value: with an old maximum of 25, a new
    // value of 30 would be cut to 25 even if the new maximum were 40.
    b.bar->setMaximum(b.maximum);
    b.bar->setValue(b.value);
  }
  valPen_->setText(QString::fromUtf8(m.ValPenSize));
  valBrush_->setText(QString::fromUtf8(m.ValBrushSize));
  valStrength_->setText(QString::fromUtf8(m.ValBrushStrength));
  valOpacity_->setText(QString::fromUtf8(m.ValBrushOpacity));
  // A control absent from optionsShown is hidden, so the model lists just what the current tool
  // needs.
  for (auto& [name, w] : options_) w->setVisible(m.optionsShown.count(name) != 0);
  for (auto& [index, b] : buttons_) {
    auto it = m.looks.find(index);
    const PaintButtonLook look = it == m.looks.end() ? PaintButtonLook::Normal : it->second;
    // The "disabled" look marks a released choice; the button stays enabled and is drawn so.
    b->setCheckable(true);
    // A checkable button toggles itself when clicked, and this puts it back to what the model
    // says. setChecked does not raise clicked, so the handler is not called again.
    b->setChecked(look == PaintButtonLook::Down);
  }
  setBack(zeichenfarbe_, rgb(m.Zeichenfarbe));
  setBack(fuellgrenzfarbe_, rgb(m.Füllgrenzfarbe));
  zeichenfarbeText_->setText(QString::fromUtf8(m.ZeichenfarbeText));
  for (int n = 1; n <= 10; ++n) {
    box_[n]->setVisible(m.boxVisible[n]);
    box_[n]->setStyleSheet(QString("QToolButton { background-color: %1; }").arg(rgb(m.boxColour[n]).name()));
  }
}

void PaintToolsWindow::keyPressEvent(QKeyEvent* event) {
  int16_t code = virtualKeyOf(event);
  if (code >= 0) {
    QFDIAPLT_KeyDown(code, shiftOf(event->modifiers()));
    // virtualKeyOf does not return 0, so a zero here means that the handler cleared the code to
    // mark the key as used. Other keys go on to the dialog.
    if (code == 0) {
      event->accept();
      return;
    }
  }
  // Escape does not close the palette.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void PaintToolsWindow::closeEvent(QCloseEvent* event) {
  // The failure is reported inside the trap, so the dialog's own close handling still follows.
  qlbTrap([] { QFDIAPLT_Unload(); }, [] { HPErrMessage("Painting tools"); });
  QDialog::closeEvent(event);
}

bool PaintToolsWindow::event(QEvent* e) {
  // A deactivation that arrives when the palette is already hidden is not forwarded. The base
  // class gets the event in either case.
  if (e->type() == QEvent::WindowDeactivate && isVisible())
    qlbTrap([] { QFDIAPLT_Deactivate(); }, [] { HPErrMessage("Painting tools"); });
  return QDialog::event(e);
}

void PaintToolsWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Placed beside the main window at the first showing only; later showings keep the position the
  // user gave it.
  if (placed_) return;
  placed_ = true;
  // Without a parent there is no main window to align to, and the position is left to the system.
  if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
    move(main->frameGeometry().topLeft() + QPoint(kPaintPaletteOffsetX, kPaintPaletteOffsetY));
    main->activateWindow();
  }
}

void registerPaintingWindows() {
  QtPlatform::registerWindow(kFormPaintTools, [](QWidget* parent) -> QDialog* {
    // One palette; a hidden one is shown again as it was.
    static QPointer<PaintToolsWindow> open;
    // The pointer turns null when the window is destroyed, for example along with its parent, and
    // the next request then builds a new one. The parent argument counts only at that moment.
    if (!open) open = new PaintToolsWindow(parent);
    open->refresh();
    open->raise();
    return open;
  });
}

}  // namespace qlb
