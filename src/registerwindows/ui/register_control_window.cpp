/*
 * Shows the state of 32 image registers as a grid of buttons, with detail fields and a header
 * listing below. Clicks, focus on a register button and activation of the window each run one
 * model call through act(), after which refresh() redraws the controls from the model. The event
 * filter turns focus into model calls and steers it away from two of the fields. The constructor
 * loads the model last, because the first refresh touches nearly every widget.
 */
#include "registerwindows/ui/register_control_window.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/monospaced_font.h"
#include "core/ui/qt_platform.h"
#include "core/ui/widgets.h"

namespace qlb {

namespace {

constexpr double kDesignWidth = 6390, kDesignHeight = 8505;  // twips

// The two pictures of a register button: a filled image frame for an occupied register,
// an empty dashed frame otherwise.
QIcon registerPicture(bool occupied) {
  // The same size as the icon size set on the buttons, so the picture is drawn unscaled.
  QPixmap p(18, 14);
  p.fill(Qt::transparent);
  QPainter g(&p);
  if (occupied) {
    g.fillRect(1, 1, 16, 12, QColor(40, 40, 40));
    // Covers x 3 to 14 and y 3 to 10 of the dark block, leaving a frame two pixels wide. The next
    // fill then replaces the lowest three rows.
    g.fillRect(3, 3, 12, 8, QColor(120, 160, 200));
    g.fillRect(3, 8, 12, 3, QColor(90, 130, 70));
  } else {
    QPen pen(QColor(90, 90, 90));
    pen.setStyle(Qt::DashLine);
    g.setPen(pen);
    // A one-pixel outline reaches one pixel beyond the given width and height, so 15 by 11 covers
    // the same 16 by 12 area as the filled frame.
    g.drawRect(1, 1, 15, 11);
  }
  return QIcon(p);
}

// Makes a display field: the user can select and copy its text but not type. Being read-only does
// not stop it from taking the focus, which eventFilter() relies on.
QLineEdit* field(QWidget* parent, const char* name, const char* tip, bool right) {
  auto* t = new QLineEdit(parent);
  t->setObjectName(QString::fromUtf8(name));
  t->setToolTip(QString::fromUtf8(tip));
  t->setReadOnly(true);
  if (right) t->setAlignment(Qt::AlignRight);
  return t;
}

// The tip may be empty, which leaves the label without a tooltip, but not null, since its first
// character is read.
QLabel* label(QWidget* parent, const char* text, const char* tip = "") {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  if (*tip) l->setToolTip(QString::fromUtf8(tip));
  return l;
}

}  // namespace

// Calls f and then redraws. It can be entered again from inside refresh() when a focus change
// there reaches a register button.
template <class F>
void QFDIARMN::act(F&& f) {
  f();
  refresh();
}

QFDIARMN::QFDIARMN(QWidget* parent) : QDialog(parent) {
  setObjectName(kFormRegisterControl);
  setWindowTitle(QString::fromUtf8(kCaptionRegisterControl));
  const double tx = platform().twipsPerPixelX(), ty = platform().twipsPerPixelY();
  // Converts the design size to pixels and rounds to the nearest: at 15 twips per pixel the window
  // becomes 426 by 567.
  resize(static_cast<int>(std::lround(kDesignWidth / tx)), static_cast<int>(std::lround(kDesignHeight / ty)));

  auto* rows = new QVBoxLayout(this);
  rows->setSpacing(4);

  // Two rows of register buttons, four groups of four each.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(1);
  grid->setVerticalSpacing(2);
  for (int n = 0; n < 32; ++n) {
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("RMSelect(%1)").arg(n));
    b->setToolTip(QString::fromUtf8(registerControlTooltip(n)));
    // Lets a mouse press take the focus as well as Tab, so pressing an unfocused button runs
    // focusRegister(n) before the release runs clickRegister(n).
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoFillBackground(true);
    b->setIconSize(QSize(18, 14));
    b->setFixedSize(24, 20);
    b->installEventFilter(this);
    connect(b, &QToolButton::clicked, this, [this, n] { act([&] { model_.clickRegister(n); }); });
    // Button 21 has row 1 and inRow 5; one full group of four lies before it, so it goes to grid
    // column 6.
    const int row = n / 16, inRow = n % 16;
    grid->addWidget(b, row, inRow + inRow / 4);  // a free column between groups
    select_[static_cast<size_t>(n)] = b;
  }
  // The step of one column per group leaves 4, 9 and 14 without buttons. Empty columns would have
  // no width of their own, so the gap is set here.
  for (int gap : {4, 9, 14}) grid->setColumnMinimumWidth(gap, 8);
  auto* gridRow = new QHBoxLayout;
  gridRow->addLayout(grid);
  gridRow->addStretch(1);
  rows->addLayout(gridRow);

  // Identification and status; file name; dimensions and size.
  text1_ = field(this, "Text1", "Register ident", true);
  QFont bold = text1_->font();
  bold.setBold(true);
  text1_->setFont(bold);
  text1_->setFixedWidth(60);
  text1_->installEventFilter(this);
  status_ = field(this, "Statustext", "In use or not", true);
  status_->setFixedWidth(90);
  status_->installEventFilter(this);
  auto* l1 = new QHBoxLayout;
  l1->addWidget(label(this, "Image register:"));
  l1->addWidget(text1_);
  l1->addStretch(1);
  l1->addWidget(label(this, "Status:"));
  l1->addWidget(status_);
  rows->addLayout(l1);

  file_ = field(this, "Dateitext", "File name", false);
  auto* l2 = new QHBoxLayout;
  l2->addWidget(label(this, "File name:", "source file"));
  l2->addWidget(file_, 1);
  rows->addLayout(l2);

  dims_ = field(this, "TDimensionen", "Dimensionierung", false);
  mbyte_ = field(this, "TMByte", "MByte in memory", true);
  mbyte_->setFixedWidth(80);
  auto* l3 = new QHBoxLayout;
  l3->addWidget(label(this, "Dimensions:", "Dimensions"));
  l3->addWidget(dims_, 1);
  l3->addWidget(label(this, "MByte brutto:"));
  l3->addWidget(mbyte_);
  rows->addLayout(l3);

  // The five buttons at the left, their explanations at the right, Close beside the last.
  load_ = namedButton(this, "Laden", "&Load", "Copy the accumulator into the selected register");
  restore_ = namedButton(this, "Zurückspeichern", "&Restore", "Copy the selected register into the accumulator");
  free_ = namedButton(this, "Freigeben", "D&eallocate", "Clear image register and reallocate memory");
  freeAll_ = namedButton(this, "PlatzSchaffen", "Deallocate all", "Clear all registers and reallocate memory");
  close_ = namedButton(this, "Beenden", "&Close", "Close and continue");
  auto* buttons = new QGridLayout;
  buttons->addWidget(load_, 0, 0);
  // Spans columns 1 and 2; only the last row keeps its text to column 1, because Close sits in
  // column 2.
  buttons->addWidget(label(this, "Copies the accumulator into the selected register"), 0, 1, 1, 2);
  buttons->addWidget(restore_, 1, 0);
  buttons->addWidget(label(this, "Copies the selected register into the accumulator"), 1, 1, 1, 2);
  buttons->addWidget(free_, 2, 0);
  buttons->addWidget(label(this, "Destroys the register irretrievable"), 2, 1, 1, 2);
  buttons->addWidget(freeAll_, 3, 0);
  buttons->addWidget(label(this, "Destroys all registers (excepted accumulator)"), 3, 1);
  buttons->addWidget(close_, 3, 2);
  buttons->setColumnStretch(1, 1);
  rows->addLayout(buttons);
  for (QPushButton* b : {load_, restore_, free_, freeAll_, close_}) b->setMinimumWidth(100);
  connect(load_, &QPushButton::clicked, this, [this] { act([&] { model_.clickLoad(); }); });
  connect(restore_, &QPushButton::clicked, this, [this] { act([&] { model_.clickRestore(); }); });
  connect(free_, &QPushButton::clicked, this, [this] { act([&] { model_.clickDeallocate(); }); });
  connect(freeAll_, &QPushButton::clicked, this, [this] { act([&] { model_.clickDeallocateAll(); }); });
  // Closes the window directly, without a model call or a refresh.
  connect(close_, &QPushButton::clicked, this, &QFDIARMN::close);

  header_ = new QPlainTextEdit(this);
  header_->setObjectName("Kopftext");
  header_->setToolTip("Fiximage header");
  header_->setReadOnly(true);
  header_->setLineWrapMode(QPlainTextEdit::NoWrap);
  header_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  header_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  header_->setFont(monospacedFont(QStringLiteral("Courier New"), 9));
  rows->addWidget(header_, 1);

  auto* warning = label(this, "Take care. The image register control form isn't a toy. ");
  warning->setObjectName("Warnung");
  QFont warnFont = warning->font();
  warnFont.setBold(true);
  warning->setFont(warnFont);
  QPalette red = warning->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  warning->setPalette(red);
  rows->addWidget(warning);

  if (parent) move(parent->geometry().center() - rect().center());
  // Stays at the end: refresh() uses the fields, buttons and listing created above.
  act([&] { model_.load(); });
}

void QFDIARMN::refresh() {
  for (size_t n = 0; n < select_.size(); ++n) {
    QToolButton* b = select_[n];
    b->setIcon(registerPicture(model_.buttonOccupied[n]));
    const RegisterButtonColour c = model_.buttonColour[n];
    b->setStyleSheet(QStringLiteral("QToolButton { background-color: rgb(%1, %2, %3); border: 1px solid gray; }")
                         .arg(c.r)
                         .arg(c.g)
                         .arg(c.b));
  }
  text1_->setText(toQt(model_.Text1));
  status_->setText(toQt(model_.Statustext));
  // Hides only these four; the register ident and the status stay visible, as do the captions
  // beside the hidden fields.
  for (QWidget* w : std::initializer_list<QWidget*>{file_, dims_, mbyte_, header_}) w->setVisible(model_.detailsVisible);
  file_->setText(toQt(model_.Dateitext));
  dims_->setText(toQt(model_.TDimensionen));
  mbyte_->setText(toQt(model_.TMByte));
  // Compares version numbers, not texts, so a changed Kopftext appears only with a new
  // listingVersion. Skipping the unchanged case keeps the reader's scroll position, which
  // setPlainText() would reset on every click or focus change.
  if (shownListing_ != model_.listingVersion) {
    shownListing_ = model_.listingVersion;
    header_->setPlainText(toQt(model_.Kopftext));
    // The listing is repainted at once, not when the event loop comes round.
    header_->viewport()->repaint();
  }
  // Disabling a button that holds the focus makes Qt hand the focus on. If it lands on a register
  // button, eventFilter() starts another act() inside this call, so the values are read from the
  // model line by line.
  restore_->setEnabled(model_.restoreEnabled);
  free_->setEnabled(model_.deallocateEnabled);
  freeAll_->setEnabled(model_.deallocateAllEnabled);
}

// Sees events of the register buttons, text1_ and status_ before they do. It returns false for the
// two fields, so they still receive their own focus event.
bool QFDIARMN::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == text1_) {
      // Tab follows the order of creation, so leaving button 31 forwards lands on text1_ and leads
      // back to button 0. In an active window setFocus() sends FocusIn to that button at once,
      // which runs this filter again and calls focusRegister(0).
      select_[0]->setFocus(Qt::OtherFocusReason);
      return false;
    }
    if (watched == status_) {
      // The counterpart for going backwards: Shift+Tab from the file name field lands on status_
      // and continues at button 31.
      select_[31]->setFocus(Qt::OtherFocusReason);
      return false;
    }
    for (size_t n = 0; n < select_.size(); ++n)
      if (watched == select_[n]) {
        // Runs however the focus arrived: by Tab, mouse, setFocus() or the window becoming active
        // again with this button focused.
        act([&] { model_.focusRegister(static_cast<int32_t>(n)); });
        break;
      }
  }
  return QDialog::eventFilter(watched, event);
}

void QFDIARMN::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Qt sends ActivationChange both on gaining and on losing activation; the isActiveWindow() test
  // lets only the gain reach the model.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) act([&] { model_.activate(); });
}

void QFDIARMN::keyPressEvent(QKeyEvent* event) {
  // QDialog would close the window on a plain Esc. Accepting the event and returning swallows the
  // key, while Esc with a modifier and all other keys keep their usual handling.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void registerRegisterControlWindow() { QtPlatform::registerSingleWindow<QFDIARMN>(kFormRegisterControl); }

}  // namespace qlb
