/*
 * Builds the dialog in its constructor and keeps it in step with the one shared model. A click or
 * scroll goes to a model handler; unless it closes the window, refresh then copies the model's
 * state back into the widgets, so a setting stays visible only as the model holds it. The model
 * can start the same refresh through its Changed hook. The constructor loads the model first,
 * creates the widgets next and installs the hooks last, because refresh uses the widget pointers
 * without a check. The pointer bound decides which window may clear the hooks and unload the
 * model.
 */
#include "fonts/ui/font_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <vector>

#include "core/ui/qt_platform.h"
#include "core/ui/widgets.h"
#include "fonts/activation.h"
#include "numerics/ui/bezier_window.h"
#include "registers/user_action.h"

namespace qlb {

namespace {

// The window bound to the model. A window closed by a button is deleted later, possibly
// after a new one has bound itself: only the bound one unbinds.
QFDIARAF* bound = nullptr;

using OptionDef = QFDIARAF::OptionDef;
// An entry's position is its index throughout: entry 1 becomes button Option2_1, calls
// option2Click(1) and shows m.Option2[1]. A further entry also needs a larger option2_ array and a
// longer loop in refresh.
const std::vector<OptionDef> kWeights = {{"Regular", "Original patrice"},
                                         {"Bold", "Original patrice 1 pixel dilated"},
                                         {"Extra bold", "Original patrice 2 pixel dilated"},
                                         {"Ultra Bold", "Original patrice 2 pixel dilated"}};
const std::vector<OptionDef> kSlants = {
    {"Backward", "12\xC2\xB0 left"}, {"Vertical", "vertical"}, {"Italic", "12\xC2\xB0 right"}};

// An option button that the model checks and unchecks: not exclusive by itself, so that a
// frame can show none selected.
QRadioButton* option(QWidget* parent, const QString& name, const char* caption, const char* tip) {
  auto* b = new QRadioButton(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  b->setAutoExclusive(false);
  b->setToolTip(QString::fromUtf8(tip));
  return b;
}

QLabel* label(QWidget* parent, const QString& name, const char* text = "") {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(name);
  return l;
}

// The buttons are wired to clicked, which setChecked does not emit, so showing the model's state
// cannot call the model back; the blocker silences toggled as well.
void showState(QRadioButton* b, const OptionState& s) {
  const QSignalBlocker block(b);
  b->setChecked(s.value);
  b->setEnabled(s.enabled);
}

}  // namespace

QFDIARAF::QFDIARAF(QWidget* parent) : QDialog(parent) {
  setObjectName(RafFontWindow::kFormName);
  setWindowTitle(QString::fromUtf8(RafFontWindow::kCaption));
  RafFontWindow& m = model();
  m.load();

  std::vector<OptionDef> familyDefs;
  for (int f = 1; f <= RafFontWindow::kFamilies; ++f)
    familyDefs.push_back({rafFonts()[f - 1].family, RafFontWindow::familyTip(f)});
  // Families count from 1: element 0 of option1_ stays null, and passing &option1_[1] puts the
  // button with index 1 into option1_[1]. The other two frames start at 0.
  QGroupBox* families = optionFrame("Font familiy name", "FamilyFrame", "Option1", 1, familyDefs, 4,
                                    &RafFontWindow::option1Click, &option1_[1]);
  QGroupBox* weights = optionFrame("Font weight", "WeightFrame", "Option2", 0, kWeights, 4,
                                   &RafFontWindow::option2Click, option2_.data());
  QGroupBox* slants = optionFrame("Font angle", "AngleFrame", "Option3", 0, kSlants, 3,
                                  &RafFontWindow::option3Click, option3_.data());
  auto* frames = new QHBoxLayout;
  frames->addWidget(families, 2);
  frames->addWidget(weights, 1);
  frames->addWidget(slants, 1);

  auto* bars = new QGridLayout;
  bars->setColumnStretch(1, 1);
  bars->addWidget(label(this, "LabelFSize", "Font size"), 0, 0);
  size_ = bar("HScrollFSize", [this](int32_t v) { model().sizeScroll(v); },
              [this](int32_t v) { model().sizeChange(v); });
  lSize_ = label(this, "LFSize");
  bars->addWidget(size_, 0, 1);
  bars->addWidget(lSize_, 0, 2);
  bars->addWidget(label(this, "LabelFSpacing", "Font spacing"), 1, 0);
  spacing_ = bar("HScrollFSpacing", [this](int32_t v) { model().spacingScroll(v); },
                 [this](int32_t v) { model().spacingChange(v); });
  lSpacing_ = label(this, "LFSpacing");
  bars->addWidget(spacing_, 1, 1);
  bars->addWidget(lSpacing_, 1, 2);
  bars->addWidget(label(this, "LabelFValue", "Font values"), 2, 0, Qt::AlignTop);
  // Bar b sits in grid row 1 + b, so bar 1 shares row 2 with the label "Font values" and bar 4 is
  // in row 5. The handlers capture b by value because they run long after the loop has ended.
  for (int b = 1; b <= 4; ++b) {
    value_[b] = bar(QString("HScrollFValue_%1").arg(b), [this, b](int32_t v) { model().valueScroll(b, v); },
                    [this, b](int32_t v) { model().valueChange(b, v); });
    lValue_[b] = label(this, QString("LFValue_%1").arg(b));
    bars->addWidget(value_[b], 1 + b, 1);
    bars->addWidget(lValue_[b], 1 + b, 2);
  }
  for (QLabel* l : {lSize_, lSpacing_, lValue_[1], lValue_[2], lValue_[3], lValue_[4]}) {
    l->setMinimumWidth(56);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }

  fontText_ = new QPlainTextEdit(this);
  fontText_->setObjectName("FontText");
  fontText_->setReadOnly(true);
  fontText_->setMinimumHeight(90);

  auto* buttons = new QGridLayout;
  struct Button {
    const char* name;
    const char* caption;
    const char* tip;
  };
  // The connections below address the buttons by their position here, so a changed order must be
  // carried through to them. Two names are split after \xBC and \x9C because the c and b that
  // follow are hex digits and would otherwise be read as part of the escape.
  const Button defs[] = {
      {"Standard", "&Default", "Set Quelba default values"},
      {"R\xC3\xBC" "cksetzen", "&Reset", "Cancel all changes"},
      {"Abbrechen", "&Abort", "Close without changes"},
      {"\xC3\x9C" "bernehmen", "&Continue", "Confirm and close"},
      {"Testen", "&Test", ""},
      {"Sonderfarbkan\xC3\xA4le", "Higher bands", "Gray values, channel 5-8 (ignored)"},
      {"Information", "&Information", ""},
      {"Hilfe", "&Help", ""},
  };
  QPushButton* b[8];
  for (int i = 0; i < 8; ++i) {
    b[i] = namedButton(this, defs[i].name, defs[i].caption, defs[i].tip);
    buttons->addWidget(b[i], i / 4, i % 4);
  }
  higherBands_ = b[5];
  connect(b[0], &QPushButton::clicked, this, [this] {
    model().standardClick();
    refresh();
  });
  connect(b[1], &QPushButton::clicked, this, [this] {
    model().ruecksetzenClick();
    refresh();
  });
  connect(b[2], &QPushButton::clicked, this, [this] { reject(); });
  // The model's handler runs before done ends the dialog; unlike Default and Reset, no refresh is
  // needed afterwards.
  connect(b[3], &QPushButton::clicked, this, [this] {
    model().uebernehmenClick();
    done(QDialog::Accepted);
  });
  connect(b[4], &QPushButton::clicked, this, [this] { run("RAF font test", &RafFontWindow::testenClick); });
  connect(b[5], &QPushButton::clicked, this,
          [this] { run("Higher channel grey values", &RafFontWindow::sonderfarbkanaeleClick); });
  connect(b[6], &QPushButton::clicked, this, [this] { run("RAF Font selection", &RafFontWindow::informationClick); });
  connect(b[7], &QPushButton::clicked, this, [this] { run("Help", &RafFontWindow::hilfeClick); });

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(frames);
  outer->addLayout(bars);
  outer->addWidget(fontText_);
  outer->addLayout(buttons);

  // A newer window thereby takes the hooks over from an older one still waiting for its deletion.
  // From here on Changed may call refresh, so this block must stay below the creation of the last
  // widget.
  bound = this;
  m.Changed = [this] { refresh(); };
  // Without a parent there is no main window to activate and the hook does nothing.
  m.FocusMainWindow = [this] {
    if (QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) main->activateWindow();
  };
  m.FocusThisWindow = [this] {
    raise();
    activateWindow();
  };
  refresh();
}

// The hooks capture this, so they are cleared before unload: nothing that unload sets off can then
// reach widgets being torn down. A window that is no longer bound leaves hooks and model alone, or
// it would cut the newer window off from them.
QFDIARAF::~QFDIARAF() {
  if (bound != this) return;
  bound = nullptr;
  RafFontWindow& m = model();
  m.Changed = nullptr;
  m.FocusMainWindow = nullptr;
  m.FocusThisWindow = nullptr;
  m.unload();
}

QGroupBox* QFDIARAF::optionFrame(const char* title, const char* name, const char* control, int first,
                                  const std::vector<OptionDef>& defs, int perColumn,
                                  void (RafFontWindow::*click)(int), QRadioButton** out) {
  auto* frame = new QGroupBox(QString::fromUtf8(title), this);
  frame->setObjectName(name);
  auto* grid = new QGridLayout(frame);
  for (int k = 0; k < static_cast<int>(defs.size()); ++k) {
    const int index = first + k;
    out[k] = option(frame, QString("%1_%2").arg(control).arg(index), defs[k].caption, defs[k].tip);
    // Fills downwards: with four to a column, k = 5 lands in row 1, column 1.
    grid->addWidget(out[k], k % perColumn, k / perColumn);
    // With auto-exclusion off, Qt unchecks a checked button on a click and leaves its neighbours
    // as they are; the refresh puts the frame back to what the model holds.
    connect(out[k], &QRadioButton::clicked, this, [this, click, index] {
      (model().*click)(index);
      refresh();
    });
  }
  return frame;
}

// Keys, the wheel and clicks beside the thumb leave the slider up and so send change at once. A
// drag from 20 to 22 may send scroll(21) and scroll(22), then change(22) on release.
QScrollBar* QFDIARAF::bar(const QString& name, std::function<void(int32_t)> scroll,
                          std::function<void(int32_t)> change) {
  auto* b = new QScrollBar(Qt::Horizontal, this);
  b->setObjectName(name);
  b->setMinimumWidth(200);
  connect(b, &QScrollBar::valueChanged, this, [this, b, scroll, change](int v) {
    if (b->isSliderDown()) scroll(v);
    else change(v);
    refresh();
  });
  // Letting go of the thumb does not alter a value already reached, so valueChanged stays silent
  // and the closing change needs this connection of its own.
  connect(b, &QScrollBar::sliderReleased, this, [this, b, change] {
    change(b->value());
    refresh();
  });
  return b;
}

// The lambdas hold name and click by reference, which is valid only while this call lasts. The
// refresh comes last because the action may have altered the model.
void QFDIARAF::run(const char* what, void (RafFontWindow::*click)()) {
  const std::string name = what;
  HFUserAction(name, [&] { HFRunGuarded(name, [&] { (model().*click)(); }); });
  refresh();
}

// Reads the model and writes the widgets, never the reverse. Families and value bars are walked
// from 1, since element 0 of their arrays is null.
void QFDIARAF::refresh() {
  const RafFontWindow& m = rafFontWindow();
  for (int f = 1; f <= RafFontWindow::kFamilies; ++f) showState(option1_[f], m.Option1[f]);
  for (int i = 0; i < 4; ++i) showState(option2_[i], m.Option2[i]);
  for (int i = 0; i < 3; ++i) showState(option3_[i], m.Option3[i]);
  numericsShowScrollBar(size_, m.HScrollFSize);
  numericsShowScrollBar(spacing_, m.HScrollFSpacing);
  lSize_->setText(toQt(m.LFSize));
  lSpacing_->setText(toQt(m.LFSpacing));
  for (int b = 1; b <= 4; ++b) {
    numericsShowScrollBar(value_[b], m.HScrollFValue[b]);
    lValue_[b]->setText(toQt(m.LFValue[b]));
  }
  higherBands_->setEnabled(m.SonderfarbkanaeleEnabled);
  // The text box returns its lines separated by \n alone, so with \r\n left in, the comparison
  // would differ each time. Setting an unchanged text again would also lose the reader's selection
  // and scroll position.
  const QString text = toQt(m.FontText).replace("\r\n", "\n");
  if (fontText_->toPlainText() != text) fontText_->setPlainText(text);
  update();
}

// The abort handler must run before done. The model is not unloaded here; the destructor does that
// if this window is still the bound one.
void QFDIARAF::reject() {
  model().abbrechenClick();
  done(QDialog::Rejected);
}

// Leaves bound set, so the destructor of a window that is still bound calls unload once more.
void QFDIARAF::closeEvent(QCloseEvent* event) {
  // Not QDialog's own handling, which would take the close box for "&Abort".
  model().unload();
  event->accept();
}

void registerFontWindow() { QtPlatform::registerSingleWindow<QFDIARAF>(RafFontWindow::kFormName); }

}  // namespace qlb
