/*
 * Puts the image main parameters on screen and passes user input to the model. A type click, a
 * band scroll or Undo goes through act(), which runs one model call and then lets refresh() copy
 * the model's state back into the controls. The constructor builds the widgets, hooks up the
 * model's callbacks and only then loads the model. Every way out ends in closeByCode(), whose flag
 * keeps a close started by the dialog from being reported as a click on the close box.
 */
#include "registerwindows/ui/image_main_params_dialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/ui/qt_platform.h"
#include "core/ui/widgets.h"
#include "registerwindows/header_dialogs.h"

namespace qlb {

namespace {

QLabel* blueValue(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromUtf8(name));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setMinimumWidth(70);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, QColor(0, 0, 255));
  l->setPalette(p);
  return l;
}

}  // namespace

// Calls f at once and does not keep it, so the handlers may capture their arguments by reference.
template <class F>
void QFDIAISC::act(F&& f) {
  f();
  refresh();
}

QFDIAISC::QFDIAISC(QWidget* parent) : QDialog(parent) {
  setObjectName(kFormImageMainParameters);
  setWindowTitle(QString::fromUtf8(kCaptionImageMainParameters));

  // The data-type buttons, in two columns of eight.
  auto* frame = new QGroupBox(QStringLiteral("Data type"), this);
  frame->setObjectName("Zahlentyp");
  frame->setToolTip("File data type (memory data type is most Single)");
  auto* typeGrid = new QGridLayout(frame);
  auto* group = new QButtonGroup(this);
  for (size_t i = 0; i < kDataTypeButtons.size(); ++i) {
    const DataTypeButton& d = kDataTypeButtons[i];
    auto* r = new QRadioButton(QString::fromUtf8(d.caption), frame);
    r->setObjectName(QString::fromUtf8(d.name));
    // An empty caption string would be harmless, but the tooltip is read here and must therefore
    // point to at least an empty string.
    if (*d.tooltip) r->setToolTip(QString::fromUtf8(d.tooltip));
    if (d.grey) {
      QPalette p = r->palette();
      p.setColor(QPalette::WindowText, QColor(128, 128, 128));
      r->setPalette(p);
    }
    group->addButton(r, static_cast<int>(i));
    // Fills downwards first: i = 11 goes to row 3 of column 1. The same i is the index in types_
    // and the number sent to the model, so the table order matters.
    typeGrid->addWidget(r, static_cast<int>(i % 8), static_cast<int>(i / 8));
    // Only a user's click: the dialog's own selection goes through setChecked.
    connect(r, &QRadioButton::clicked, this, [this, i] { act([&] { model_.dataTypeClicked(static_cast<int32_t>(i)); }); });
    types_[i] = r;
  }

  columns_ = blueValue(this, "LabSpaltenanzahl");
  rows_ = blueValue(this, "LabZeilenanzahl");
  auto* size = new QGridLayout;
  auto* lab1 = new QLabel(QStringLiteral("Total number of columns"), this);
  lab1->setObjectName("Lab1");
  auto* lab2 = new QLabel(QStringLiteral("Total number of rows"), this);
  lab2->setObjectName("Lab2");
  size->addWidget(lab1, 0, 0);
  size->addWidget(columns_, 0, 1);
  size->addWidget(lab2, 1, 0);
  size->addWidget(rows_, 1, 1);
  auto* hint = new QLabel(QString::fromUtf8("To change the total number of rows and columns use menu function "
                                            "»Image parameters/Change image matrix size ...«"),
                          this);
  hint->setObjectName("Label1");
  hint->setWordWrap(true);

  auto* bandLabel = new QLabel(QStringLiteral("Total number of bands (channels)"), this);
  bandLabel->setObjectName("LabBandanzahl");
  bands_ = new QLineEdit(this);
  bands_->setObjectName("TextBandanzahl");
  bands_->setReadOnly(true);
  bands_->setAlignment(Qt::AlignRight);
  bands_->setFixedWidth(50);
  scroll_ = new QScrollBar(Qt::Horizontal, this);
  scroll_->setObjectName("HScrollBandanzahl");
  // Set before valueChanged is connected: a new bar stands at 0, and the range moves it to 1,
  // which would otherwise reach the model as a scroll.
  scroll_->setRange(1, 32);
  scroll_->setPageStep(1);
  scroll_->setMinimumWidth(160);
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int v) { act([&] { model_.bandScrolled(v); }); });
  auto* bandRow = new QHBoxLayout;
  bandRow->addWidget(bandLabel);
  bandRow->addWidget(bands_);
  bandRow->addWidget(scroll_, 1);

  auto* undo = namedButton(this, "Rückgängig", "&Undo", "Cancel last change");
  auto* cont = namedButton(this, "Übernehmen", "&Continue", "Confirm and close");
  auto* help = namedButton(this, "Hilfe", "&Help", "Help");
  auto* abort = namedButton(this, "Abbrechen", "&Abort", "Close without changes");
  connect(undo, &QPushButton::clicked, this, [this] { act([&] { model_.undoClicked(); }); });
  connect(help, &QPushButton::clicked, this, [this] { model_.helpClicked(); });
  connect(abort, &QPushButton::clicked, this, &QFDIAISC::reject);
  connect(cont, &QPushButton::clicked, this, [this] {
    // The window closes first; the save question comes after it.
    closeByCode(Accepted);
    // Not run through act(), since the window is already closed and needs no refresh.
    model_.continueClicked();
  });
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {undo, cont, help, abort}) buttons->addWidget(b);

  auto* right = new QVBoxLayout;
  right->addLayout(size);
  right->addWidget(hint);
  right->addStretch(1);
  right->addLayout(bandRow);
  auto* top = new QHBoxLayout;
  top->addWidget(frame);
  top->addLayout(right, 1);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(buttons);

  // The dialog's own updates of its controls come back as change events, which the
  // model's guards ignore.
  model_.onSelectType = [this](int32_t i) { types_[static_cast<size_t>(i)]->setChecked(true); };
  model_.onScrollValue = [this](int32_t v) { scroll_->setValue(v); };
  act([&] { model_.load(); });
  resize(620, sizeHint().height());
  // Must follow resize(), because rect() supplies the half size: at 620 wide its centre is 309, so
  // a parent centred at x = 800 puts the left edge at 491.
  if (parent) move(parent->geometry().center() - rect().center());
}

void QFDIAISC::refresh() {
  // setChecked() does not emit clicked, so this needs no signal blocker. selectedType must be a
  // valid index into types_.
  types_[static_cast<size_t>(model_.selectedType)]->setChecked(true);
  {
    // Without the blocker, lowering the maximum from 32 to 8 with the bar at 20 would report 8 as
    // a user's scroll.
    const QSignalBlocker quiet(scroll_);
    // The maximum goes first, because setValue() clamps to the current range: 12 would become 8
    // under an old maximum of 8.
    scroll_->setMaximum(model_.scrollMax);
    scroll_->setValue(model_.scrollValue);
  }
  bands_->setText(toQt(model_.bandText));
  columns_->setText(toQt(model_.columnsText));
  rows_->setText(toQt(model_.rowsText));
}

void QFDIAISC::closeByCode(int result) {
  // Raised before done(), so that a close event during closing skips the model. It is not lowered
  // again, so an instance serves one showing.
  closingByCode_ = true;
  done(result);
}

void QFDIAISC::reject() {
  // The model hears of the abort while the window is still open, the reverse of Continue.
  model_.abortClicked();
  closeByCode(Rejected);
}

// Does not call QDialog::closeEvent(), which would call reject() and so report an abort on top of
// the close box.
void QFDIAISC::closeEvent(QCloseEvent* event) {
  if (!closingByCode_) {
    model_.closeBoxClicked();
    closeByCode(Rejected);
  }
  event->accept();
}

void registerImageMainParamsDialog() {
  QtPlatform::registerWindow(kFormImageMainParameters, [](QWidget* parent) -> QDialog* { return new QFDIAISC(parent); });
}

}  // namespace qlb
