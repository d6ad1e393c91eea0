/*
 * Builds the dialogs for geometry, radiometry and comment parameters, and converts text and caret
 * positions between a text box with LF breaks and a model with CR LF. As a rule an edit or click
 * reaches model_ through act(), and sync() then writes the model's state into the widgets.
 * syncing_ is set meanwhile, so that text filled in by the dialog is not taken for an edit. All
 * closing goes through closeByCode(), with reject() and closeBoxClicked() telling the model how
 * the user left. Geometry and comments load their model in the constructor, while radiometry
 * activates its model on showing and on window activation.
 */
#include "registerwindows/ui/header_param_dialogs.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QVBoxLayout>

#include "core/ui/qt_platform.h"
#include "core/ui/widgets.h"
#include "registerwindows/header_dialogs.h"

namespace qlb {

// ---- line breaks ------------------------------------------------------------------------------

std::string textBoxToCrLf(const std::string& text) { return replaceAll(text, "\n", "\r\n"); }

// Takes back what textBoxToCrLf() did. An LF without a CR before it is left as it is.
std::string crLfToTextBox(const std::string& text) { return replaceAll(text, "\r\n", "\n"); }

// Each line break before the caret takes one more character in the model's text, so the caret
// moves on by their number. In "ab LF cd" a caret of 4, behind the c, becomes 5.
int32_t caretToCrLf(const std::string& boxText, int32_t caret) {
  // Counting is done in code points, as TextField does, so that an umlaut, which takes two bytes
  // in UTF-8, is one position.
  const std::vector<char32_t> cps = toCodePoints(boxText);
  int32_t breaks = 0;
  for (int32_t i = 0; i < caret && i < static_cast<int32_t>(cps.size()); ++i)
    if (cps[static_cast<size_t>(i)] == U'\n') ++breaks;
  return caret + breaks;
}

// The reverse of caretToCrLf(): every CR LF pair that lies wholly before the caret counts as one
// character. In "ab CR LF cd" a caret of 5 becomes 4.
int32_t caretFromCrLf(const std::string& crlfText, int32_t caret) {
  const std::vector<char32_t> cps = toCodePoints(crlfText);
  int32_t pairs = 0;
  // A pair counts when its LF is also before the caret. In the same text, caret 4 behind the pair
  // gives 3, and caret 3 between CR and LF stays 3, so both land just behind the break in the box.
  for (int32_t i = 0; i + 1 < caret && i + 1 < static_cast<int32_t>(cps.size()); ++i)
    if (cps[static_cast<size_t>(i)] == U'\r' && cps[static_cast<size_t>(i) + 1] == U'\n') ++pairs;
  return caret - pairs;
}

namespace {

// An empty tip sets no tooltip, and a width of 0 leaves the width to the layout.
QLineEdit* readOnlyBox(QWidget* parent, const char* name, const char* tip, int width) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromUtf8(name));
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignRight);
  if (*tip) e->setToolTip(QString::fromUtf8(tip));
  if (width > 0) e->setFixedWidth(width);
  return e;
}

QLabel* namedLabel(QWidget* parent, const char* name, const char* caption) {
  auto* l = new QLabel(QString::fromUtf8(caption), parent);
  l->setObjectName(QString::fromUtf8(name));
  return l;
}

// Puts a model's text into a box without the box reporting it back as an edit.
void showText(QLineEdit* e, const std::string& text) {
  // Equal text is not set again, because setText() would clear the undo history and move the caret
  // to the end.
  const QString t = toQt(text);
  if (e->text() != t) e->setText(t);
}
// The caret has to come after the text, since filling the box moves it.
void showField(QLineEdit* e, const TextField& f) {
  showText(e, f.text);
  e->setCursorPosition(f.caret);
}

// Needs the final size of w, so callers run adjustSize() first. With the owner's centre at (600,
// 400), a dialog of 400 by 300 moves to (401, 251). Without a parent the position is left to the
// window system.
void centreOnOwner(QWidget* w, QWidget* parent) {
  if (parent) w->move(parent->geometry().center() - w->rect().center());
}

}  // namespace

// ---- shared closing ----------------------------------------------------------------------------

void HeaderParamDialog::closeByCode(int result) {
  // Set before done(), so that a close event arising from it is accepted without being reported to
  // the model as a click on the close box.
  closingByCode_ = true;
  done(result);
}

// Replaces QDialog's handling, which would call reject() and so report an abort. Here the concrete
// dialog reports the close box through closeBoxClicked(), and the result is Rejected as with an
// abort.
void HeaderParamDialog::closeEvent(QCloseEvent* event) {
  if (!closingByCode_) {
    closeBoxClicked();
    closeByCode(Rejected);
  }
  event->accept();
}

// ---- geometry ----------------------------------------------------------------------------------

template <class F>
void QFDIAGSC::act(F&& f) {
  // The action runs first, because the sync shows whatever the model made of it, including text it
  // has filtered or a caret it has moved.
  f();
  sync();
}

QFDIAGSC::QFDIAGSC(QWidget* parent) : HeaderParamDialog(parent) {
  setObjectName(kFormGeometryParameters);
  setWindowTitle(QString::fromUtf8(kCaptionGeometryParameters));

  // The index i serves as the field's place in kGeoFields, in fields_ and in the model, and as its
  // GeoField value. These orders must agree, or an edit would go to the wrong field.
  for (size_t i = 0; i < kGeoFieldCount; ++i) {
    const GeoFieldInfo& d = kGeoFields[i];
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromUtf8(d.name));
    e->setAlignment(Qt::AlignRight);
    // A length of 0 in the table means no limit of its own, and the box keeps Qt's default.
    if (d.maxLength > 0) e->setMaxLength(d.maxLength);
    if (*d.tooltip) e->setToolTip(QString::fromUtf8(d.tooltip));
    e->setMinimumWidth(130);
    e->installEventFilter(this);
    const auto f = static_cast<GeoField>(i);
    // textChanged is also sent when sync() fills the box, which is why syncing_ is tested. The
    // caret is passed on because the model keeps it with the text and sync() sets it again.
    connect(e, &QLineEdit::textChanged, this, [this, e, f](const QString& t) {
      if (syncing_) return;
      act([&] { model_.fieldEdited(f, fromQt(t), e->cursorPosition()); });
    });
    fields_[i] = e;
  }
  label1_ = namedLabel(this, "Label1", "SW pixel centre (X)");
  label6_ = namedLabel(this, "Label6", "(Y)");
  label2_ = namedLabel(this, "Label2", "NE pixel centre (X)");
  label7_ = namedLabel(this, "Label7", "(Y)");
  pixx_ = readOnlyBox(this, "PIXX", "Pixel size X (in geo coordinates)", 0);
  pixy_ = readOnlyBox(this, "PIXY", "Pixel size Y (in geo coordinates)", 0);
  // The limit holds for text set by the program as well: a longer pixel size from the model is
  // shown cut to its first 16 characters.
  pixx_->setMaxLength(16);
  pixy_->setMaxLength(16);
  // Read-only boxes can still take the focus, and the filter tells the model when one of these two
  // does.
  pixx_->installEventFilter(this);
  pixy_->installEventFilter(this);
  scaleXShow_ = readOnlyBox(this, "MapScalXShow", "", 0);
  scaleYShow_ = readOnlyBox(
      this, "MapScalYShow", "Reference scale to transform geo coordinates into output coordinates (Y)", 0);
  unitShow_ = readOnlyBox(this, "RefUnitShow",
                          "Reference unit (in nature) to transform geo coordinates into output coordinates (GeoNUni)", 0);
  unitShow_->setAlignment(Qt::AlignLeft);

  // The layout relies on the order of kGeoFields: entries 0 and 1 are placed as X and Y of the
  // first point, 2 and 3 as those of the second, 4 and 5 as the two scales.
  auto* values = new QGridLayout;
  values->addWidget(label1_, 0, 0);
  values->addWidget(fields_[0], 0, 1);
  values->addWidget(label6_, 0, 2);
  values->addWidget(fields_[1], 0, 3);
  values->addWidget(label2_, 1, 0);
  values->addWidget(fields_[2], 1, 1);
  values->addWidget(label7_, 1, 2);
  values->addWidget(fields_[3], 1, 3);
  values->addWidget(namedLabel(this, "Label3", "Pixel size:"), 2, 0);
  values->addWidget(pixx_, 2, 1);
  values->addWidget(pixy_, 2, 3);
  values->addWidget(namedLabel(this, "Label4", "Reference scale (X)"), 3, 0);
  values->addWidget(fields_[4], 3, 1);
  values->addWidget(scaleXShow_, 3, 3);
  values->addWidget(namedLabel(this, "Label5", "Reference scale (Y)"), 4, 0);
  values->addWidget(fields_[5], 4, 1);
  values->addWidget(scaleYShow_, 4, 3);
  values->addWidget(unitShow_, 5, 3);

  // The schematic image matrix with the borders of its corner pixels around it: the east
  // pixel's X values above, the north pixel's Y values on the right, the south pixel's Y
  // values on the left and the west pixel's X values below.
  for (size_t i = 0; i < kGeoBorderCount; ++i)
    borders_[i] = readOnlyBox(this, kGeoBorders[i].name, kGeoBorders[i].tooltip, 100);
  auto* picture = new QFrame(this);
  picture->setObjectName("Picture1");
  picture->setToolTip("Image matrix");
  picture->setFrameShape(QFrame::Box);
  picture->setMinimumSize(300, 150);
  auto* ne = new QLineEdit(QStringLiteral("  NE pixel"), picture);
  ne->setObjectName("Text2");
  ne->setToolTip("Nord east pixel");
  auto* sw = new QLineEdit(QStringLiteral("  SW pixel"), picture);
  sw->setObjectName("Text1");
  sw->setToolTip("South west pixel");
  for (QLineEdit* c : {ne, sw}) {
    c->setReadOnly(true);
    c->setFixedWidth(90);
  }
  auto* pictureGrid = new QGridLayout(picture);
  pictureGrid->addWidget(ne, 0, 1, Qt::AlignRight | Qt::AlignTop);
  pictureGrid->addWidget(sw, 1, 0, Qt::AlignLeft | Qt::AlignBottom);
  auto* matrix = new QGridLayout;
  // borders_ is read in groups of three: 0 to 2 down the right side, 3 to 5 down the left, 6 to 8
  // along the bottom and 9 to 11 along the top. For i = 1 the boxes are 10 at row 0, column 2; 1
  // at row 2, column 4; 4 at row 5, column 0; and 7 at row 7, column 2.
  for (int i = 0; i < 3; ++i) {
    matrix->addWidget(borders_[9 + static_cast<size_t>(i)], 0, 1 + i);  // TOWX TOMX TOOX
    matrix->addWidget(borders_[static_cast<size_t>(i)], 1 + i, 4);       // TNNY TNMY TNSY
    matrix->addWidget(borders_[3 + static_cast<size_t>(i)], 4 + i, 0);   // TSNY TSMY TSSY
    matrix->addWidget(borders_[6 + static_cast<size_t>(i)], 7, 1 + i);   // TWWX TWMX TWOX
  }
  // The picture fills rows 1 to 6 and columns 1 to 3, the area that the border boxes leave free.
  matrix->addWidget(picture, 1, 1, 6, 3);

  auto* unitFrame = new QGroupBox(QStringLiteral("Reference unit"), this);
  unitFrame->setObjectName("GeoNUniFrame");
  unitFrame->setToolTip(QString::fromUtf8("Maßeinheit zur Umrechnung der Geokoordinaten in Kartenkoordinaten"));
  auto* unitGrid = new QGridLayout(unitFrame);
  unitGroup_ = new QButtonGroup(this);
  // Units count from 1 in the model and from 0 in units_. The grid fills by columns of three, so
  // that i = 4, which is unit 5, stands in row 1, column 1.
  for (size_t i = 0; i < kGeoUnitCount; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(kGeoUnits[i].caption), unitFrame);
    r->setObjectName(QString("GeoNUni%1").arg(i + 1));
    r->setToolTip(QString::fromUtf8(kGeoUnits[i].tooltip));
    unitGroup_->addButton(r, static_cast<int>(i) + 1);
    unitGrid->addWidget(r, static_cast<int>(i % 3), static_cast<int>(i / 3));
    // clicked is sent for the user's click but not for setChecked(), so sync() can set the buttons
    // without calling the model.
    connect(r, &QRadioButton::clicked, this, [this, i] { act([&] { model_.unitClicked(static_cast<int32_t>(i) + 1); }); });
    units_[i] = r;
  }

  auto* data = namedButton(this, "Hauptdaten", "Show data", "Show data");
  auto* help = namedButton(this, "Hilfe", "&Help", "Help");
  auto* reset = namedButton(this, "Rücksetzen", "&Reset", "Cancel all changes");
  auto* abort = namedButton(this, "Abbrechen", "&Abort", "Close without changes");
  auto* cont = namedButton(this, "Übernehmen", "&Continue", "Confirm and close");
  // Show data and Help call the model directly, so no sync follows them.
  connect(data, &QPushButton::clicked, this, [this] { model_.showDataClicked(); });
  connect(help, &QPushButton::clicked, this, [this] { model_.helpClicked(); });
  connect(reset, &QPushButton::clicked, this, [this] { act([&] { model_.resetClicked(); }); });
  connect(abort, &QPushButton::clicked, this, &QFDIAGSC::reject);
  connect(cont, &QPushButton::clicked, this, [this] {
    // The window closes first; the save question comes after it.
    closeByCode(Accepted);
    // No act() here: the dialog has already ended and there is nothing left to show.
    model_.continueClicked();
  });
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {data, help, reset, abort, cont}) buttons->addWidget(b);

  auto* right = new QVBoxLayout;
  right->addLayout(values);
  right->addWidget(unitFrame);
  right->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addLayout(matrix);
  top->addLayout(right);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(buttons);

  // The first sync writes to all the boxes, labels and unit buttons, so the load comes after the
  // last of them is made. adjustSize() follows it to measure the window with the model's label
  // texts in place.
  act([&] { model_.load(); });
  adjustSize();
  centreOnOwner(this, parent);
}

// Writes the model's whole state into the widgets and must not call back into the model, hence the
// flag around it.
void QFDIAGSC::sync() {
  syncing_ = true;
  for (size_t i = 0; i < kGeoFieldCount; ++i) showField(fields_[i], model_.fields[i]);
  for (size_t i = 0; i < kGeoBorderCount; ++i) showText(borders_[i], model_.borders[i]);
  showText(pixx_, model_.PIXX);
  showText(pixy_, model_.PIXY);
  showText(scaleXShow_, model_.MapScalXShow);
  showText(scaleYShow_, model_.MapScalYShow);
  showText(unitShow_, model_.RefUnitShow);
  label1_->setText(toQt(model_.Label1));
  label2_->setText(toQt(model_.Label2));
  label6_->setText(toQt(model_.Label6));
  label7_->setText(toQt(model_.Label7));
  // No button selected is a state the exclusive group cannot show by itself.
  unitGroup_->setExclusive(false);
  // With selectedUnit at 2 the second button is checked. A value outside 1 to kGeoUnitCount clears
  // them all.
  for (size_t i = 0; i < kGeoUnitCount; ++i) units_[i]->setChecked(model_.selectedUnit == static_cast<int32_t>(i) + 1);
  unitGroup_->setExclusive(true);
  // The text signals are sent during setText() itself, so all of them have passed by the time the
  // flag is cleared.
  syncing_ = false;
}

// Only listens for focus changes and passes every event on to the base class, so the boxes behave
// as usual.
bool QFDIAGSC::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    for (size_t i = 0; i < kGeoFieldCount; ++i)
      if (watched == fields_[i]) model_.fieldFocused(static_cast<GeoField>(i));
    // The argument is true for the Y size and false for the X size.
    if (watched == pixx_ || watched == pixy_) model_.pixelSizeFocused(watched == pixy_);
  }
  return HeaderParamDialog::eventFilter(watched, event);
}

// Reached by the Abort button and by Esc, which QDialog turns into a call of reject(). The model
// is told before the dialog ends.
void QFDIAGSC::reject() {
  model_.abortClicked();
  closeByCode(Rejected);
}

void QFDIAGSC::closeBoxClicked() { model_.closeBoxClicked(); }

// ---- radiometry --------------------------------------------------------------------------------

template <class F>
void RadiometryParamsDialog::act(F&& f) {
  f();
  sync();
}

namespace {

// An empty style leaves the button with the platform's normal look.
QPushButton* colouredButton(QWidget* parent, const char* name, const char* caption, const char* tip,
                            const char* style) {
  QPushButton* b = namedButton(parent, name, caption, tip);
  if (*style) b->setStyleSheet(QString::fromUtf8(style));
  return b;
}

}  // namespace

RadiometryParamsDialog::RadiometryParamsDialog(QWidget* parent) : HeaderParamDialog(parent) {
  setObjectName(kFormRadiometryParameters);
  setWindowTitle(QString::fromUtf8(kCaptionRadiometryParameters));

  auto* frame = new QGroupBox(QStringLiteral("Radio mode (Color type)"), this);
  frame->setObjectName("RadModeFrame");
  auto* frameGrid = new QGridLayout(frame);
  modeGroup_ = new QButtonGroup(this);
  // The rows must keep the order of the array in sync(), which finds the checked button by the
  // same index.
  const struct {
    const char* name;
    const char* caption;
    const char* tip;
    RadModeButton button;
  } modes[] = {
      {"FRMono", "Monochrome", "Single channel black-white color interpretation", RadModeButton::Mono},
      {"FRRgb", "RGB", "3 channels red, green, blue", RadModeButton::Rgb},
      {"FRCmyk", "CMYK", "4 channels cyan, magenta, yellow, black", RadModeButton::Cmyk},
      {"FRFree", "Others ...", "Enter radio mode in separate window ...", RadModeButton::Free},
  };
  // Two buttons to a row: i = 2 goes to row 1, column 0. The mode text is put below them in row 2.
  for (size_t i = 0; i < 4; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(modes[i].caption), frame);
    r->setObjectName(QString::fromUtf8(modes[i].name));
    r->setToolTip(QString::fromUtf8(modes[i].tip));
    modeGroup_->addButton(r);
    frameGrid->addWidget(r, static_cast<int>(i / 2), static_cast<int>(i % 2));
    const RadModeButton b = modes[i].button;
    connect(r, &QRadioButton::clicked, this, [this, b] { act([&] { model_.modeClicked(b); }); });
    modes_[i] = r;
  }
  mode_ = readOnlyBox(frame, "RadMode", "Radio type or color model", 0);
  mode_->setAlignment(Qt::AlignLeft);
  frameGrid->addWidget(mode_, 2, 0, 1, 2);

  type_ = new QLineEdit(this);
  type_->setObjectName("RadType");
  type_->setToolTip(QString::fromUtf8("Radiometrietyp oder Höhentyp"));
  typ2_ = new QLineEdit(this);
  typ2_->setObjectName("RadTyp2");
  typ2_->setToolTip(QString::fromUtf8("Radiometrie-Subtyp oder Höhen-Subtyp"));
  // The two type boxes write straight into the model, with no filter and no sync. textEdited is
  // not sent for setText(), so they need no syncing_ test.
  connect(type_, &QLineEdit::textEdited, this, [this](const QString& t) { model_.RadType = fromQt(t); });
  connect(typ2_, &QLineEdit::textEdited, this, [this](const QString& t) { model_.RadTyp2 = fromQt(t); });

  auto* levels = new QGridLayout;
  // One row per level, holding the object names of the label, the edit field and the box for the
  // shown value, in that order.
  const char* levelNames[2][3] = {{"Txt1", "Text1", "Text5"}, {"Txt2", "Text2", "Text6"}};
  const char* levelCaptions[2] = {"White level", "Black level"};
  const char* shownTips[2] = {"Weißpegel", "Schwarzpegel"};
  // Index 0 is the white level and 1 the black level, in levels_ and shown_ as well as in the
  // model's levelFields and levelShown.
  for (size_t l = 0; l < 2; ++l) {
    const int row = static_cast<int>(l);
    levels->addWidget(namedLabel(this, levelNames[l][0], levelCaptions[l]), row, 0);
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromUtf8(levelNames[l][1]));
    e->setAlignment(Qt::AlignRight);
    e->setToolTip(QStringLiteral("Editierfeld: 0 1 2 3 4 5 6 7 8 9 . - <BS>"));
    e->setMinimumWidth(110);
    // For these fields the filter passes on the focus and also lets the model look at typed
    // characters before the field takes them.
    e->installEventFilter(this);
    const RadLevel level = l == 0 ? RadLevel::White : RadLevel::Black;
    connect(e, &QLineEdit::textChanged, this, [this, e, level](const QString& t) {
      if (syncing_) return;
      act([&] { model_.levelEdited(level, fromQt(t), e->cursorPosition()); });
    });
    levels_[l] = e;
    levels->addWidget(e, row, 1);
    auto* shown = readOnlyBox(this, levelNames[l][2], shownTips[l], 110);
    QFont bold = shown->font();
    bold.setBold(true);
    shown->setFont(bold);
    shown->setStyleSheet(l == 0 ? "background: white;" : "background: rgb(192, 192, 192);");
    shown_[l] = shown;
    levels->addWidget(shown, row, 2);
    // The place in kRadPresets is cast to RadPreset, so the table and the enumeration must have
    // the same order. The buttons stand from column 3 on, behind label, field and shown value.
    for (size_t p = 0; p < kRadPresets.size(); ++p) {
      const RadPresetButton& d = kRadPresets[p];
      QPushButton* b = namedButton(this, d.name[l], d.caption, d.tooltip[l]);
      b->setFixedWidth(48);
      const auto preset = static_cast<RadPreset>(p);
      connect(b, &QPushButton::clicked, this, [this, level, preset] { act([&] { model_.presetClicked(level, preset); }); });
      levels->addWidget(b, row, 3 + static_cast<int>(p));
    }
  }

  auto* norms = new QHBoxLayout;
  norms->addWidget(namedLabel(this, "Label1", "Select norm ..."));
  // One style for each entry of kRadNorms, in the same order. A further norm needs a further entry
  // here, because the loop below runs over kRadNorms and indexes this array.
  const char* normStyles[4] = {"background: white; color: black;", "background: black; color: white;", "",
                               "background: rgb(173, 216, 230); color: black;"};
  for (size_t n = 0; n < kRadNorms.size(); ++n) {
    const RadNormButton& d = kRadNorms[n];
    QPushButton* b = colouredButton(this, d.name, d.caption, d.tooltip, normStyles[n]);
    const auto norm = static_cast<RadNorm>(n);
    connect(b, &QPushButton::clicked, this, [this, norm] { act([&] { model_.normClicked(norm); }); });
    norms->addWidget(b);
  }

  // The type and subtype boxes carry no labels of their own; their tooltips name them.
  auto* types = new QVBoxLayout;
  types->addWidget(type_);
  types->addWidget(typ2_);
  types->addStretch(1);

  auto* help = namedButton(this, "Hilfe", "Help", "Help");
  auto* reset = namedButton(this, "Rücksetzen", "Reset", "Cancel all changes");
  auto* abort = namedButton(this, "Abbrechen", "&Abort", "Continue without changes");
  auto* cont = namedButton(this, "Schließen", "&Continue", "Confirm and close");
  connect(help, &QPushButton::clicked, this, [this] { model_.helpClicked(); });
  connect(reset, &QPushButton::clicked, this, [this] { act([&] { model_.resetClicked(); }); });
  connect(abort, &QPushButton::clicked, this, &RadiometryParamsDialog::reject);
  // The model confirms while the window is still open, in contrast to the geometry and comment
  // dialogs, which close before they call continueClicked().
  connect(cont, &QPushButton::clicked, this, [this] {
    model_.continueClicked();
    closeByCode(Accepted);
  });
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {help, reset, abort, cont}) buttons->addWidget(b);

  auto* top = new QHBoxLayout;
  top->addWidget(frame);
  top->addLayout(types);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addLayout(levels);
  all->addLayout(norms);
  all->addLayout(buttons);
  // This shows the model's initial state so that the window can be measured. activate() is not
  // called before showEvent().
  sync();
  adjustSize();
  centreOnOwner(this, parent);
}

void RadiometryParamsDialog::sync() {
  syncing_ = true;
  for (size_t l = 0; l < 2; ++l) {
    showField(levels_[l], model_.levelFields[l]);
    showText(shown_[l], model_.levelShown[l]);
  }
  showText(mode_, model_.RadMode);
  showText(type_, model_.RadType);
  showText(typ2_, model_.RadTyp2);
  // The same order as the button table in the constructor. The group is made non-exclusive for a
  // moment, as in the geometry dialog, so that a mode matching none of the four leaves all buttons
  // clear.
  const RadModeButton order[4] = {RadModeButton::Mono, RadModeButton::Rgb, RadModeButton::Cmyk, RadModeButton::Free};
  modeGroup_->setExclusive(false);
  for (size_t i = 0; i < 4; ++i) modes_[i]->setChecked(model_.selectedMode == order[i]);
  modeGroup_->setExclusive(true);
  syncing_ = false;
}

// Opening the window can run activate() here and again from changeEvent(), so the model has to
// expect repeated calls.
void RadiometryParamsDialog::showEvent(QShowEvent* event) {
  HeaderParamDialog::showEvent(event);
  act([&] { model_.activate(); });
}

// The event also comes when the window loses the activation; isActiveWindow() leaves that case
// out.
void RadiometryParamsDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) act([&] { model_.activate(); });
  HeaderParamDialog::changeEvent(event);
}

// Looks at the two level fields alone; events of other objects go straight to the base class.
bool RadiometryParamsDialog::eventFilter(QObject* watched, QEvent* event) {
  for (size_t l = 0; l < 2; ++l) {
    if (watched != levels_[l]) continue;
    const RadLevel level = l == 0 ? RadLevel::White : RadLevel::Black;
    if (event->type() == QEvent::FocusIn) model_.levelFocused(level);
    if (event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      const QString t = k->text();
      // Only a key that yields one character goes to the model. Ctrl+C also yields one, a control
      // character, so keys with Ctrl or Alt are left out and shortcuts go on working. Arrow keys
      // yield no text and pass as well.
      if (t.size() == 1 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const char32_t key = t.at(0).unicode();
        const char32_t out = model_.levelKeyPress(key);
        // The model returns the character to be taken. If it is the one typed, the field handles
        // the key itself. If it differs, the returned one goes in and true keeps the typed one
        // out.
        if (out != key) {
          // insert() replaces a selection, as typing would, and sends textChanged, so
          // levelEdited() runs for the replaced character too.
          levels_[l]->insert(QString::fromUcs4(&out, 1));
          return true;
        }
      }
    }
  }
  return HeaderParamDialog::eventFilter(watched, event);
}

// Serves the Abort button and Esc alike. Changes typed into the type boxes are already in the
// model by now, so dealing with them is up to abortClicked().
void RadiometryParamsDialog::reject() {
  model_.abortClicked();
  closeByCode(Rejected);
}

void RadiometryParamsDialog::closeBoxClicked() { model_.closeRequested(true); }

// ---- comments ----------------------------------------------------------------------------------

template <class F>
void QFDIACSC::act(F&& f) {
  f();
  sync();
}

QFDIACSC::QFDIACSC(QWidget* parent) : HeaderParamDialog(parent) {
  setObjectName(kFormCommentParameters);
  setWindowTitle(QString::fromUtf8(kCaptionCommentParameters));

  title_ = new QLineEdit(this);
  note_ = new QLineEdit(this);
  description_ = new QPlainTextEdit(this);
  // A common array of base pointers lets one loop name and place two line edits and a multi-line
  // box. Its order must match kCommentFields and the model's fields: title, note, description.
  QWidget* edits[3] = {title_, note_, description_};
  auto* grid = new QGridLayout;
  for (size_t i = 0; i < 3; ++i) {
    const CommentFieldInfo& d = kCommentFields[i];
    edits[i]->setObjectName(QString::fromUtf8(d.name));
    edits[i]->setToolTip(QString::fromUtf8(d.tooltip));
    auto* counter = readOnlyBox(this, d.counter, "Available chars", 40);
    counters_[i] = counter;
    const int row = static_cast<int>(i);
    grid->addWidget(namedLabel(this, d.label, d.caption), row, 0, Qt::AlignTop);
    grid->addWidget(edits[i], row, 1);
    grid->addWidget(counter, row, 2, Qt::AlignTop);
  }
  title_->setMinimumWidth(460);
  description_->setFixedHeight(90);
  // All three signals are also sent when sync() fills the boxes; edited() tests syncing_ for them
  // in one place.
  connect(title_, &QLineEdit::textChanged, this, [this] { edited(CommentField::Titel); });
  connect(note_, &QLineEdit::textChanged, this, [this] { edited(CommentField::Quelle); });
  connect(description_, &QPlainTextEdit::textChanged, this, [this] { edited(CommentField::Beschreibung); });

  auto* help = namedButton(this, "Hilfe", "&Help", "Help");
  auto* abort = namedButton(this, "Abbrechen", "&Abort", "Close window without changes");
  auto* reset = namedButton(this, "Rücksetzen", "&Reset", "Cancel all changes");
  auto* cont = namedButton(this, "Übernehmen", "&Continue", "Confirm and close");
  connect(help, &QPushButton::clicked, this, [this] { model_.helpClicked(); });
  connect(abort, &QPushButton::clicked, this, &QFDIACSC::reject);
  connect(reset, &QPushButton::clicked, this, [this] { act([&] { model_.resetClicked(); }); });
  connect(cont, &QPushButton::clicked, this, [this] {
    // The window closes first; the save question comes after it.
    closeByCode(Accepted);
    model_.continueClicked();
  });
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {help, abort, reset, cont}) buttons->addWidget(b);

  auto* all = new QVBoxLayout(this);
  all->addLayout(grid);
  all->addLayout(buttons);
  // Comes last because the sync inside fills the boxes and counters created above.
  act([&] { model_.load(); });
  adjustSize();
  centreOnOwner(this, parent);
}

// Brings the two kinds of box to one form for the model. The description is converted to CR LF
// together with its caret: "ab LF cd" with caret 4 arrives as "ab CR LF cd" with caret 5. Title
// and note are single lines and go unchanged.
void QFDIACSC::edited(CommentField f) {
  if (syncing_) return;
  act([&] {
    if (f == CommentField::Beschreibung) {
      const std::string box = fromQt(description_->toPlainText());
      model_.fieldEdited(f, textBoxToCrLf(box), caretToCrLf(box, description_->textCursor().position()));
    } else {
      QLineEdit* e = f == CommentField::Titel ? title_ : note_;
      model_.fieldEdited(f, fromQt(e->text()), e->cursorPosition());
    }
  });
}

// Besides the texts this renews the three counters, so the available characters follow each edit.
void QFDIACSC::sync() {
  syncing_ = true;
  showField(title_, model_.fields[0]);
  showField(note_, model_.fields[1]);
  const TextField& d = model_.fields[2];
  const QString box = toQt(crLfToTextBox(d.text));
  // Set only if different, because setPlainText() drops the undo history and puts caret and view
  // back to the start, which would disturb the user at each key.
  if (description_->toPlainText() != box) description_->setPlainText(box);
  QTextCursor c = description_->textCursor();
  // QTextCursor rejects a position behind the end of the text, so the caret is limited to the
  // length of the box text.
  c.setPosition(std::min<int>(caretFromCrLf(d.text, d.caret), static_cast<int>(box.size())));
  description_->setTextCursor(c);
  for (size_t i = 0; i < 3; ++i) showText(counters_[i], model_.counters[i]);
  syncing_ = false;
}

// Abort and Esc both end here, and the model hears of it before the dialog closes.
void QFDIACSC::reject() {
  model_.abortClicked();
  closeByCode(Rejected);
}

void QFDIACSC::closeBoxClicked() { model_.closeBoxClicked(); }

// ---- registration ------------------------------------------------------------------------------

void registerHeaderParamDialogs() {
  // Each factory call builds a new dialog with a model of its own, unlike the dump window, which
  // is registered as a single instance.
  QtPlatform::registerWindow(kFormGeometryParameters, [](QWidget* parent) -> QDialog* { return new QFDIAGSC(parent); });
  QtPlatform::registerWindow(kFormRadiometryParameters,
                             [](QWidget* parent) -> QDialog* { return new RadiometryParamsDialog(parent); });
  QtPlatform::registerWindow(kFormCommentParameters, [](QWidget* parent) -> QDialog* { return new QFDIACSC(parent); });
}

}  // namespace qlb
