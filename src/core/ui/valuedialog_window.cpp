/*
 * Lets the user edit up to four numbers, one per row, by typing, arrows, scroll bar or row
 * buttons. The widgets hold no values of their own: an action goes to model_, and sync() then
 * copies the model's whole state back into the rows. syncing_ and signal blockers keep that
 * copying from coming back as input. Key presses pass through eventFilter() before a box sees
 * them, and the ways of closing are reported to the model before the dialog ends.
 */
#include "core/ui/valuedialog_window.h"

#include <algorithm>

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ui/qt_platform.h"

namespace qlb {

namespace {

struct ButtonSpec {
  // Decoded as UTF-8 when the button is built, which the half sign needs.
  const char* text;
  const char* tip;
  // Tells the two "M" buttons apart: the one for the maximum is bold.
  bool bold;
};
// In the order of DialogRowButton.
constexpr ButtonSpec kRowButtons[7] = {
    {"-", "Switch the sign", false},     {"M", "Set to minimum", false},
    {"2", "Double value", false},        {"\u00bd", "Half value", false},
    {"M", "Set to maximum", true},       {"R", "Cancel all changes (Reset)", false},
    {"C", "Set to zero (Clear)", false},
};
// One per row, used as label tips only when the dialog is not in integer mode.
constexpr const char* kParamTips[4] = {"1st parameter", "2nd parameter", "3rd parameter",
                                       "4th parameter"};

}  // namespace

ValueDialogWindow::ValueDialogWindow(const ValueDialogRequest& request, QWidget* parent)
    : QDialog(parent), model_(request.integer) {
  // Must come before the widgets are built, because the label widths below are measured from the
  // model's texts.
  dialog4FromRequest(model_, request);
  const bool integer = request.integer;
  setWindowTitle(toQt(model_.caption));
  setModal(true);

  auto* outer = new QVBoxLayout(this);
  text_ = new QLabel(toQt(model_.dialogText), this);
  text_->setWordWrap(true);
  outer->addWidget(text_);

  auto* grid = new QGridLayout;
  outer->addLayout(grid);
  for (int r = 0; r < 4; ++r) {
    Row& row = rows_[r];
    int col = 0;
    // The caller's label now, not first at the activation: the window takes its size from
    // what its labels hold when it is shown, and a label filled later is cut off.
    row.label = new QLabel(toQt(model_.label[r]), this);
    // A label with a hint of 80 gets 120, one with 200 keeps 200.
    row.label->setMinimumWidth(std::max(120, row.label->sizeHint().width()));
    if (!integer) row.label->setToolTip(kParamTips[r]);
    grid->addWidget(row.label, r, col++);

    row.input = new QLineEdit(this);
    row.input->setAlignment(Qt::AlignRight);
    row.input->setToolTip(integer ? "0 1 2 3 4 5 6 7 8 9 - <ESC> <BS>"
                                  : "0 1 2 3 4 5 6 7 8 9 . - <ESC> <BS>");
    row.input->setMinimumWidth(100);
    // Routes the box's focus and key events through eventFilter() first.
    row.input->installEventFilter(this);
    grid->addWidget(row.input, r, col++);
    connect(row.input, &QLineEdit::textChanged, this, [this, r](const QString& t) {
      // Catches text that did not pass the key filter as characters, such as a paste or Delete,
      // while ignoring what sync() writes.
      if (syncing_) return;
      model_.inputEdited(r, fromQt(t), static_cast<int32_t>(rows_[r].input->cursorPosition()));
      sync();
    });

    if (integer) {
      auto* ud = new QWidget(this);
      auto* udl = new QVBoxLayout(ud);
      udl->setContentsMargins(0, 0, 0, 0);
      udl->setSpacing(0);
      row.up = new QToolButton(ud);
      row.up->setArrowType(Qt::UpArrow);
      row.down = new QToolButton(ud);
      row.down->setArrowType(Qt::DownArrow);
      for (QToolButton* b : {row.up, row.down}) {
        b->setFixedSize(16, 11);
        udl->addWidget(b);
      }
      connect(row.up, &QToolButton::clicked, this, [this, r] {
        model_.upDown(r, 1);
        sync();
      });
      connect(row.down, &QToolButton::clicked, this, [this, r] {
        model_.upDown(r, -1);
        sync();
      });
      grid->addWidget(ud, r, col);
    }
    // Counted even without arrows, so both modes share one layout: column 2 is left empty and the
    // actual value stays in column 3, the scroll bar in 4 and the row buttons in 5 to 11.
    ++col;

    row.actual = new QLineEdit(this);
    row.actual->setEnabled(false);
    row.actual->setAlignment(Qt::AlignRight);
    row.actual->setToolTip(integer ? QString("Actual value %1").arg(r + 1) : "Actual value");
    row.actual->setMinimumWidth(100);
    grid->addWidget(row.actual, r, col++);

    row.scroll = new QScrollBar(Qt::Horizontal, this);
    row.scroll->setPageStep(10);
    row.scroll->setMinimumWidth(120);
    connect(row.scroll, &QScrollBar::valueChanged, this, [this, r](int v) {
      if (syncing_) return;
      model_.scrolled(r, v);
      sync();
    });
    grid->addWidget(row.scroll, r, col++);

    for (int b = 0; b < 7; ++b) {
      auto* tb = new QToolButton(this);
      tb->setText(QString::fromUtf8(kRowButtons[b].text));
      tb->setToolTip(kRowButtons[b].tip);
      tb->setFixedWidth(22);
      if (kRowButtons[b].bold) {
        QFont f = tb->font();
        f.setBold(true);
        tb->setFont(f);
      }
      connect(tb, &QToolButton::clicked, this, [this, r, b] {
        // The button's index is its enum value: b = 3 is "Half value". Reordering kRowButtons
        // without the enum would make buttons do each other's work.
        model_.rowButton(r, static_cast<DialogRowButton>(b));
        sync();
      });
      row.buttons[b] = tb;
      grid->addWidget(tb, r, col++);
    }
  }

  auto* buttons = new QHBoxLayout;
  outer->addLayout(buttons);
  abort_ = new QPushButton("&Abort", this);
  abort_->setToolTip("Close without changes");
  reset_ = new QPushButton("Reset", this);
  reset_->setToolTip("Cancel all changes of all values");
  continue_ = new QPushButton("&Continue", this);
  continue_->setToolTip("Confirm and close");
  continue_->setDefault(true);
  buttons->addWidget(abort_);
  buttons->addWidget(reset_);
  buttons->addWidget(continue_, 4);
  connect(abort_, &QPushButton::clicked, this, &ValueDialogWindow::reject);
  connect(reset_, &QPushButton::clicked, this, [this] {
    model_.resetAll();
    sync();
  });
  connect(continue_, &QPushButton::clicked, this, [this] {
    // The model has to hear of the confirmation first, since accept() ends the dialog.
    model_.continueClicked();
    accept();
  });
}

void ValueDialogWindow::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The input boxes are still empty at the first showing; activation and the sync() after it fill
  // them. The focus is set last, when the rows have their final visibility.
  model_.activate();
  sync();
  if (model_.focusOnContinue()) continue_->setFocus();
}

// Reached from the Abort button, from Esc and from QDialog::closeEvent(). The test keeps a close
// the model has already recorded from being reported again as an abort.
void ValueDialogWindow::reject() {
  if (!model_.closed()) model_.abortClicked();
  QDialog::reject();
}

void ValueDialogWindow::closeEvent(QCloseEvent* e) {
  // Reported before the base class runs, because QDialog::closeEvent() calls reject(), which would
  // otherwise record an abort instead of the close box.
  if (!model_.closed()) model_.closeBox();
  QDialog::closeEvent(e);
}

// Gives -1 for an object that is not one of the input boxes, which eventFilter() hands on to the
// base class.
int ValueDialogWindow::rowOf(QObject* o) const {
  for (int r = 0; r < 4; ++r)
    if (rows_[r].input == o) return r;
  return -1;
}

// Returning true swallows the event, false lets the box handle it as usual.
bool ValueDialogWindow::eventFilter(QObject* watched, QEvent* e) {
  const int r = rowOf(watched);
  if (r < 0) return QDialog::eventFilter(watched, e);
  if (e->type() == QEvent::FocusIn) {
    model_.inputFocused(r);
    sync();
    return false;
  }
  if (e->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  // Esc belongs to the dialog (its Abort button); keys without a character (arrows,
  // Delete, shortcuts) reach the box unfiltered.
  if (k->key() == Qt::Key_Escape) return false;
  const QString t = k->text();
  if (t.isEmpty() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
  // Backspace is passed as 8 whatever character the key event carries; for other keys the first
  // character counts.
  const char32_t key = k->key() == Qt::Key_Backspace ? 8 : t.toUcs4().value(0);
  const char32_t out = model_.keyPress(r, key);
  sync();
  // Three outcomes: 0 drops the key, the same character lets the box insert it, and a different
  // one is inserted in its place. If "," were answered with ".", the box would get the point and
  // never see the comma.
  if (out == 0) return true;
  if (out == key) return false;
  // This insertion fires textChanged, so the model learns of the new text through inputEdited().
  rows_[r].input->insert(QString::fromUcs4(&out, 1));  // the model's replacement
  return true;
}

void ValueDialogWindow::sync() {
  syncing_ = true;
  setWindowTitle(toQt(model_.caption));
  text_->setText(toQt(model_.dialogText));
  for (int r = 0; r < 4; ++r) {
    const DialogRowView& v = model_.row(r);
    Row& row = rows_[r];
    // Setting a range can move the bar's value by itself, which would otherwise be signalled as
    // scrolling.
    QSignalBlocker b1(row.input), b2(row.scroll);
    row.label->setText(toQt(v.label));
    const QString in = toQt(v.input);
    // Writing an equal text again would still move the cursor, so the model's caret is applied
    // only along with a new text.
    if (row.input->text() != in) {
      row.input->setText(in);
      row.input->setCursorPosition(v.caret);
    }
    row.input->setVisible(v.inputVisible);
    row.actual->setText(toQt(v.actual));
    row.scroll->setVisible(v.scrollVisible);
    row.scroll->setEnabled(v.scrollEnabled);
    if (v.scrollEnabled) {
      // The model's minimum may lie above its maximum: 100 and 0 become the range 0 to 100,
      // whereas setRange(100, 0) would leave 100 as the only value. The range must precede
      // setValue(), which clamps to it.
      row.scroll->setRange(std::min(v.scrollMin, v.scrollMax), std::max(v.scrollMin, v.scrollMax));
      row.scroll->setValue(v.scrollValue);
    }
  }
  syncing_ = false;
}

}  // namespace qlb
