/*
 * Lays out the dialog's controls and keeps them in step with the KernelTestModel it owns. A
 * scroll, an edit or a choice of kind calls the model first, then refresh() copies the model's
 * fields back, so the controls show the model's answer and not the raw input. Start and Help do no
 * refresh of their own and leave redrawing to the Refresh callback. The controls must exist before
 * the first refresh(), which uses their pointers unchecked.
 */
#include "geometry/ui/kernel_test_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/ui/monospaced_font.h"
#include "core/ui/qt_platform.h"
#include "core/ui/widgets.h"

namespace qlb {

QFDIASPL::QFDIASPL(QWidget* parent) : QDialog(parent) {
  setObjectName(KernelTestModel::kFormName);
  setWindowTitle(QString::fromUtf8(KernelTestModel::kCaption));

  auto* label1 = new QLabel(QStringLiteral("Enlargement:"), this);
  label1->setObjectName("Label1");
  label1->setToolTip(QStringLiteral("Number of interpolated values"));
  vergr_ = new QLineEdit(this);
  vergr_->setObjectName("Vergr");
  vergr_->setFixedWidth(48);
  hScroll1_ = new QScrollBar(Qt::Horizontal, this);
  hScroll1_->setObjectName("HScroll1");
  hScroll1_->setRange(KernelTestModel::kScrollMin, KernelTestModel::kScrollMax);
  hScroll1_->setPageStep(KernelTestModel::kScrollLargeChange);
  // Set before valueChanged is connected below, so the set-up sends no change to the model.
  hScroll1_->setValue(KernelTestModel::kScrollMin);
  hScroll1_->setMinimumWidth(160);
  // Change comes when the value is set, not while the thumb is dragged.
  hScroll1_->setTracking(false);
  auto* enlargement = new QHBoxLayout;
  enlargement->addWidget(label1);
  enlargement->addWidget(vergr_);
  enlargement->addWidget(hScroll1_, 1);

  auto* frame1 = new QGroupBox(QStringLiteral("Kind of interpolation"), this);
  frame1->setObjectName("Frame1");
  frame1->setToolTip(QString::fromUtf8("Der Grauwert der Zwischenpixel wird angen\xC3\xA4hert durch ... "));
  // The position in both arrays is the number passed to optionClick() and the index into the
  // model's Option, so all must keep one order: 1 is linear interpolation.
  const char* captions[4] = {"Next Neighbour", "Linear interpolation", "Cubic (4 points)", "Cubic (Splines)"};
  const char* tips[4] = {"... by next value", "... by a straight line", "... by a cubic parabola",
                         "... Hermite interpolation"};
  auto* kinds = new QVBoxLayout(frame1);
  for (int i = 0; i < 4; ++i) {
    options_[i] = new QRadioButton(QString::fromUtf8(captions[i]), frame1);
    options_[i]->setObjectName(QString("Option%1").arg(i));
    options_[i]->setToolTip(QString::fromUtf8(tips[i]));
    kinds->addWidget(options_[i]);
    // setChecked() does not emit clicked, so the writes in refresh() cannot come back here as
    // choices.
    connect(options_[i], &QRadioButton::clicked, this, [this, i] {
      model_.optionClick(i);
      refresh();
    });
  }

  auto* start = namedButton(this, "Command1", "Start", "Starts computation of Lagrange coefficients");
  auto* help = namedButton(this, "Hilfe", "Help", "Help");
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(start);
  buttons->addWidget(help);
  buttons->addStretch(1);

  auto* controls = new QHBoxLayout;
  controls->addWidget(frame1);
  controls->addLayout(buttons);

  text1_ = new QPlainTextEdit(this);
  text1_->setObjectName("Text1");
  text1_->setToolTip(QStringLiteral("Test protocol"));
  text1_->setReadOnly(true);
  text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text1_->setFont(monospacedFont(QStringLiteral("Courier New"), 9));
  text1_->setMinimumSize(560, 320);

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(enlargement);
  outer->addLayout(controls);
  outer->addWidget(text1_, 1);

  connect(hScroll1_, &QScrollBar::valueChanged, this, [this](int v) {
    model_.hScroll1Change(v);
    refresh();
  });
  // The typed text is not passed on; refresh() puts the model's Vergr back into the field.
  // textEdited stays silent on setText(), so that write starts no loop.
  connect(vergr_, &QLineEdit::textEdited, this, [this] {
    model_.vergrChange();
    refresh();
  });
  connect(start, &QPushButton::clicked, this, [this] { model_.command1Click(); });
  connect(help, &QPushButton::clicked, this, [this] { model_.hilfeClick(); });
  // The protocol box shows what the model writes at once, the running index included.
  model_.Refresh = [this] {
    refresh();
    // Paints at once; update() would wait for the event loop, which is held up while a model call
    // runs.
    text1_->repaint();
  };
  model_.load();
  refresh();
}

void QFDIASPL::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on its owner the first time it is shown.
  if (placed_) return;
  placed_ = true;
  // An 800 x 600 owner at (100, 100) has its centre at (499, 399); a 600 x 500 dialog, with its
  // own at (299, 249), goes to (200, 150).
  if (QWidget* owner = parentWidget()) move(owner->geometry().center() - rect().center());
}

void QFDIASPL::refresh() {
  // The window's own writes into its controls raise no events of theirs.
  {
    const QSignalBlocker block(hScroll1_);
    hScroll1_->setValue(model_.HScroll1);
  }
  if (vergr_->text() != toQt(model_.Vergr)) vergr_->setText(toQt(model_.Vergr));
  for (int i = 0; i < 4; ++i) {
    const QSignalBlocker block(options_[i]);
    // Radio buttons of one parent exclude each other, and the checked one ignores
    // setChecked(false). It goes off when the loop sets the model's chosen entry to true.
    options_[i]->setChecked(model_.Option[i]);
  }
  QString text = toQt(model_.Text1);
  // toPlainText() returns bare line feeds, so with "\r\n" left in, the comparison below would
  // always differ and each refresh would reset the scroll position.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text1_->toPlainText() != text) text1_->setPlainText(text);
}

void registerGeometryWindows() { QtPlatform::registerSingleWindow<QFDIASPL>(KernelTestModel::kFormName); }

}  // namespace qlb
