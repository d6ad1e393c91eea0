/*
 * Builds the configuration dialog in code and keeps its widgets in step with model_, which holds
 * the values. Scrolls and clicks are handed to the model, and refresh() writes the model's state
 * back into the widgets; it runs through the model's Changed hook and after a protocol click.
 * Abort and Esc leave through reject(), Continue through done(), and the close box through
 * closeEvent(), which leaves the model alone.
 */
#include "contours/ui/config_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/ui/qt_platform.h"
#include "core/ui/widgets.h"
#include "numerics/ui/bezier_window.h"
#include "registers/user_action.h"

namespace qlb {

namespace {

struct BarDef {
  const char* bar;
  const char* text;
  const char* label;
  const char* tip;
  const char* textTip;
};
// The order must match HlzConfigWindow::Bar: the constructor casts the index to Bar, and refresh()
// reads the model's HScroll and Text with the same index.
constexpr BarDef kBars[HlzConfigWindow::kBarCount] = {
    {"HScrollMaxAngle", "MaxAngle", "Maximum angle between 2 digits", "If greather: more but more noising numbers",
     "Actual \xC2\xBBMaxAngle\xC2\xAB value"},
    {"HScrollMaxNumbCounter", "MaxNumbCounter", "Total number of numbers", "If greather: numbers in more density",
     "Actual \xC2\xBBMaxNumbCounter\xC2\xAB value"},
    {"HScrollMinDigitDistance", "MinDigitDistance", "Minimum distance between 2 numbers",
     "If greather: numbers in a greather distance. If to less: numbers can paste together ",
     "Actual \xC2\xBBMinDigitDistance\xC2\xAB value"},
    {"HScrollTimeOut", "Timeout", "Timeout: maximale number of requests (per 100 pixel)",
     "If greather: can find more positions", "Actual \xC2\xBBTimeOut\xC2\xAB value"},
};

struct OptionDef {
  const char* name;
  const char* caption;
  const char* tip;
};
// The index is the mode handed to protokollClick() and the index into the model's Protokoll, so
// the rows cannot be reordered alone.
constexpr OptionDef kProtocols[HlzConfigWindow::kProtocolModes] = {
    {"ProtokollAus", "Off", "No protocol "},
    {"ProtokollKurz", "Short", "Protocol with parameters and statistics"},
    {"ProtokollLang", "Detailed", "Protocol with parameters, statistics and events"},
    {"Protokollbild", "Detailed with image", "Protocol with parameters, statistics, events and protocol image"},
};

// The check states of the model (0 unchecked, 1 checked, 2 grey) and of Qt.
Qt::CheckState toQtState(int32_t state) {
  return state == HlzConfigWindow::kChecked  ? Qt::Checked
         : state == HlzConfigWindow::kGrayed ? Qt::PartiallyChecked
                                             : Qt::Unchecked;
}
int32_t fromQtState(Qt::CheckState state) {
  return state == Qt::Checked            ? HlzConfigWindow::kChecked
         : state == Qt::PartiallyChecked ? HlzConfigWindow::kGrayed
                                         : HlzConfigWindow::kUnchecked;
}

}  // namespace

QFDIAHLZ::QFDIAHLZ(QWidget* parent) : QDialog(parent) {
  setObjectName(HlzConfigWindow::kFormName);
  setWindowTitle(QString::fromUtf8(HlzConfigWindow::kCaption));

  auto* grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  for (int i = 0; i < HlzConfigWindow::kBarCount; ++i) {
    const BarDef& d = kBars[i];
    auto* label = new QLabel(QString::fromUtf8(d.label), this);
    label->setObjectName(QString("Label_%1").arg(d.text));
    label->setToolTip(QString::fromUtf8(d.tip));
    bars_[i] = new QScrollBar(Qt::Horizontal, this);
    bars_[i]->setObjectName(d.bar);
    bars_[i]->setToolTip(QString::fromUtf8(d.tip));
    bars_[i]->setMinimumWidth(220);
    texts_[i] = new QLineEdit(this);
    texts_[i]->setObjectName(d.text);
    texts_[i]->setReadOnly(true);
    texts_[i]->setFocusPolicy(Qt::NoFocus);
    texts_[i]->setAlignment(Qt::AlignRight);
    texts_[i]->setFixedWidth(56);
    texts_[i]->setToolTip(QString::fromUtf8(d.textTip));
    // Each bar takes two grid rows: bar 2 has its label in row 4 across all three columns, and in
    // row 5 the bar in columns 0 and 1 with its text box in column 2.
    grid->addWidget(label, 2 * i, 0, 1, 3);
    grid->addWidget(bars_[i], 2 * i + 1, 0, 1, 2);
    grid->addWidget(texts_[i], 2 * i + 1, 2);
    const auto bar = static_cast<HlzConfigWindow::Bar>(i);
    // bar is captured by value because the loop variables are gone when the first scroll arrives.
    connect(bars_[i], &QScrollBar::valueChanged, this, [this, bar](int v) { model_.scroll(bar, v); });
  }

  check_ = new QCheckBox(QStringLiteral("Trembling test on/off"), this);
  check_->setObjectName(QString::fromUtf8("Schl\xC3\xA4ngeltest"));
  check_->setToolTip(QStringLiteral("Prevents noised numbers in small scales"));
  // setCheckState() does not emit clicked, and Qt changes the box before emitting it, so the state
  // read here is the new one.
  connect(check_, &QCheckBox::clicked, this, [this] { model_.schlaengeltestClick(fromQtState(check_->checkState())); });

  auto* frame = new QGroupBox(QStringLiteral("Protocol"), this);
  frame->setObjectName("ProtokollFrame");
  auto* frameBox = new QVBoxLayout(frame);
  for (int i = 0; i < HlzConfigWindow::kProtocolModes; ++i) {
    protocol_[i] = new QRadioButton(QString::fromUtf8(kProtocols[i].caption), frame);
    protocol_[i]->setObjectName(kProtocols[i].name);
    protocol_[i]->setToolTip(QString::fromUtf8(kProtocols[i].tip));
    // The model decides which one is on, none included.
    protocol_[i]->setAutoExclusive(false);
    frameBox->addWidget(protocol_[i]);
    // Without auto-exclusion a click on the lit button switches it off in Qt; refresh() then sets
    // every button again from the model's Protokoll.
    connect(protocol_[i], &QRadioButton::clicked, this, [this, i] {
      model_.protokollClick(i);
      refresh();
    });
  }

  auto* buttons = new QHBoxLayout;
  auto* hilfe = namedButton(this, "Hilfe", "Help", "");
  auto* standard = namedButton(this, "Standardwerte", "Default", "Set Quelba default values");
  // The literal is split because a hex escape takes every hex digit that follows: without the gap
  // the c of cksetzen would join \xBC. The b of bernehmen below needs the same.
  auto* reset = namedButton(this, "R\xC3\xBC" "cksetzen", "Reset", "Cancel all changes");
  auto* abort = namedButton(this, "Abbrechen", "Abort", "Continue without changes");
  auto* accept = namedButton(this, "\xC3\x9C" "bernehmen", "Continue", "Confirm and close");
  for (QPushButton* b : {hilfe, standard, reset, abort, accept}) buttons->addWidget(b);
  connect(hilfe, &QPushButton::clicked, this, [this] {
    HFUserAction("Help", [this] { HFRunGuarded("Help", [this] { model_.hilfeClick(); }); });
  });
  connect(standard, &QPushButton::clicked, this, [this] { model_.standardwerteClick(); });
  connect(reset, &QPushButton::clicked, this, [this] { model_.ruecksetzenClick(); });
  connect(abort, &QPushButton::clicked, this, [this] { reject(); });
  connect(accept, &QPushButton::clicked, this, [this] {
    model_.uebernehmenClick();
    done(QDialog::Accepted);
  });

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(grid);
  auto* lower = new QHBoxLayout;
  lower->addWidget(check_, 0, Qt::AlignTop);
  lower->addWidget(frame, 1);
  outer->addLayout(lower);
  outer->addLayout(buttons);

  // Must come after the widgets are made, since refresh() follows their pointers, and before
  // load(), so that a change reported while loading reaches the screen.
  model_.Changed = [this] { refresh(); };
  model_.load();
}

void QFDIAHLZ::refresh() {
  for (int i = 0; i < HlzConfigWindow::kBarCount; ++i) {
    numericsShowScrollBar(bars_[i], model_.HScroll[i]);
    texts_[i]->setText(toQt(model_.Text[i]));
  }
  {
    // Keeps the box's signals silent while its state is written; the braces end the blocking at
    // once.
    const QSignalBlocker block(check_);
    check_->setCheckState(toQtState(model_.Schlaengeltest));
  }
  for (int i = 0; i < HlzConfigWindow::kProtocolModes; ++i) {
    const QSignalBlocker block(protocol_[i]);
    protocol_[i]->setChecked(model_.Protokoll[i]);
  }
  update();
}

// Replaces QDialog's version for the Abort button and Esc alike, so abbrechenClick() runs before
// the dialog closes either way.
void QFDIAHLZ::reject() {
  model_.abbrechenClick();
  done(QDialog::Rejected);
}

// QDialog would call reject() here and so run abbrechenClick(); accepting the event closes the
// window without telling the model.
void QFDIAHLZ::closeEvent(QCloseEvent* event) {
  // Not QDialog's own handling, which would take the close box for "Abort".
  event->accept();
}

void registerContourWindows() { QtPlatform::registerSingleWindow<QFDIAHLZ>(HlzConfigWindow::kFormName); }

}  // namespace qlb
