/*
 * Builds a dialog that holds no option rules of its own: clicks go to the model, and the model's
 * Repaint callback comes back to refresh, which copies the texts into the rows. The model is
 * opened first, then the widgets are made, and Repaint is set last, because refresh writes through
 * pointers that the row loop fills. Abort and Esc go through reject, while the Continue button and
 * the close box end with Accepted.
 */
#include "mainwindow/ui/options_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/ui/qt_platform.h"

namespace qlb {

namespace {

// An up-down control: two arrow buttons, one above the other.
QWidget* makeUpDown(QWidget* parent, int n, QToolButton*& up, QToolButton*& down) {
  auto* box = new QWidget(parent);
  box->setObjectName(QString("UpDown%1").arg(n));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  up = new QToolButton(box);
  up->setObjectName("up");
  up->setArrowType(Qt::UpArrow);
  down = new QToolButton(box);
  down->setObjectName("down");
  down->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up, down}) {
    // A held arrow keeps sending clicked, so the option goes on stepping without new presses.
    b->setAutoRepeat(true);
    b->setFixedSize(18, 11);
    layout->addWidget(b);
  }
  return box;
}

}  // namespace

QFSHOOPT::QFSHOOPT(QWidget* parent) : QDialog(parent) {
  setObjectName("QFSHOOPT");
  setWindowTitle(OptionsWindowModel::kCaption);
  model_.open();

  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setColumnStretch(3, 1);
  // Options count from 1, so slot 0 of text_ and comment_ stays null, and option 1 sits in grid
  // row 0.
  for (int n = 1; n <= kOptionCount; ++n) {
    auto* label = new QLabel(toQt(model_.Label[n]), this);
    label->setObjectName(QString("Label%1").arg(n));
    text_[n] = new QLineEdit(this);
    text_[n]->setObjectName(QString("Text%1").arg(n));
    text_[n]->setReadOnly(true);
    text_[n]->setFocusPolicy(Qt::NoFocus);
    text_[n]->setAlignment(Qt::AlignRight);
    text_[n]->setFixedWidth(40);
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
    QWidget* upDown = makeUpDown(this, n, up, down);
    comment_[n] = new QLabel(this);
    comment_[n]->setObjectName(QString("Kommentar%1").arg(n));
    comment_[n]->setMinimumWidth(560);
    auto* help = new QPushButton("Help", this);
    help->setObjectName(QString("Hilfe%1").arg(n));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them.
    help->setAutoDefault(false);
    grid->addWidget(label, n - 1, 0);
    grid->addWidget(text_[n], n - 1, 1);
    grid->addWidget(upDown, n - 1, 2);
    grid->addWidget(comment_[n], n - 1, 3);
    grid->addWidget(help, n - 1, 4);
    // n is captured by value: the loop variable is gone when the click comes.
    connect(up, &QToolButton::clicked, this, [this, n] { model_.upClick(n); });
    connect(down, &QToolButton::clicked, this, [this, n] { model_.downClick(n); });
    connect(help, &QPushButton::clicked, this, [this, n] { model_.helpClicked(n); });
  }
  outer->addLayout(grid);

  struct ButtonDef {
    const char* name;
    const char* caption;
    const char* tip;
  };
  // The second name is split after \xBC because a hex escape takes in the hex digits that follow
  // it, and the c of "cksetzen" is one.
  const ButtonDef defs[] = {
      {"Abbrechen", "Abort", "Close without changes"},
      {"R\xC3\xBC" "cksetzen", "Reset", "Clear all changes"},
      {"Standard", "&Default", "Set Quelba default values"},
      {"OKButton", "C&ontinue", "Confirm and close"},
  };
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  // Same order as defs; the connects below rely on it, index 0 being Abort and 3 Continue.
  std::array<QPushButton*, 4> buttons{};
  for (size_t i = 0; i < buttons.size(); ++i) {
    buttons[i] = new QPushButton(toQt(defs[i].caption), this);
    buttons[i]->setObjectName(QString::fromUtf8(defs[i].name));
    buttons[i]->setToolTip(toQt(defs[i].tip));
    buttons[i]->setAutoDefault(false);
    row->addWidget(buttons[i]);
  }
  outer->addLayout(row);
  connect(buttons[0], &QPushButton::clicked, this, [this] { reject(); });
  connect(buttons[1], &QPushButton::clicked, this, [this] { model_.resetClicked(); });
  connect(buttons[2], &QPushButton::clicked, this, [this] { model_.defaultClicked(); });
  connect(buttons[3], &QPushButton::clicked, this, [this] {
    if (model_.continueClicked()) done(QDialog::Accepted);
  });

  model_.Repaint = [this] { refresh(); };
  refresh();
}

void QFSHOOPT::refresh() {
  for (int n = 1; n <= kOptionCount; ++n) {
    text_[n]->setText(toQt(model_.Text[n]));
    comment_[n]->setText(toQt(model_.Kommentar[n]));
  }
  repaint();
}

void QFSHOOPT::reject() {
  // Esc and the Abort button both arrive here, so the model is asked in one place and keeps the
  // window open by returning false.
  if (model_.abortClicked()) QDialog::reject();
}

void QFSHOOPT::closeEvent(QCloseEvent* event) {
  // Not QDialog's own handling, which would take the close box for Abort.
  model_.continueClicked();
  // Closing by done() avoids reject(), so abortClicked is not called on this path.
  done(QDialog::Accepted);
  event->accept();
}

void registerOptionsWindow() {
  QtPlatform::registerWindow("QFSHOOPT", [](QWidget* parent) -> QDialog* { return new QFSHOOPT(parent); });
}

}  // namespace qlb
