/*
 * Builds the test window for cubic interpolation and its coefficient table, and connects it to a
 * CubicTestModel. Slider, mouse and button events call the model's handlers, and the model answers
 * through Repaint, which makes refresh() copy its fields into the controls and redraw the diagram.
 * The model also gets a Gate callback, through which it can pass an action to HFUserAction to be
 * run. As the callbacks reach into the controls, the constructor installs them and loads the model
 * after the controls exist.
 */
#include "numerics/ui/cct_window.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/qt_platform.h"
#include "registers/user_action.h"

namespace qlb {

namespace {


// Creates the box read-only, since most values here are results or echo a slider. A caller that
// wants typing has to open it afterwards.
QLineEdit* box(QWidget* parent, const QString& name, const char* tip, int width) {
  auto* t = new QLineEdit(parent);
  t->setObjectName(name);
  t->setReadOnly(true);
  t->setFixedWidth(width);
  t->setToolTip(QString::fromUtf8(tip));
  return t;
}

// The tip must not be null, because its first character is read to see whether there is one; the
// default is an empty text for that reason.
QLabel* label(QWidget* parent, const char* name, const char* text, const char* tip = "", bool bold = false) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  l->setObjectName(QString::fromUtf8(name));
  if (*tip) l->setToolTip(QString::fromUtf8(tip));
  if (bold) {
    // font() gives a read-only reference to the label's font, so a copy is changed and set back.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}


QFrame* separator(QWidget* parent, const char* name) {
  auto* f = new QFrame(parent);
  f->setObjectName(QString::fromUtf8(name));
  f->setFrameShape(QFrame::VLine);
  return f;
}

}  // namespace

QFDIACCT::QFDIACCT(QWidget* parent) : QDialog(parent) {
  setObjectName(CubicTestModel::kFormName);
  setWindowTitle(QString::fromUtf8(CubicTestModel::kCaption));

  // x1..x4: a slider and its box each.
  auto* xGrid = new QGridLayout;
  // The caption takes row 0 across both columns, which is why slider i goes to row i + 1.
  xGrid->addWidget(label(this, "Label2", "xi = position (i = 1, 2, 3, 4)"), 0, 0, 1, 2);
  for (int i = 0; i < 4; ++i) {
    hScroll1_[i] = numericsScrollBar(this, Qt::Horizontal, QString("HScroll1_%1").arg(i));
    hScroll1_[i]->setMinimumWidth(110);
    const std::string tip = "x" + std::to_string(i + 1) + " value";
    // The tip's characters need to live just for this call, because box() converts them to a
    // QString of its own.
    text1_[i] = box(this, QString("Text1_%1").arg(i), tip.c_str(), 48);
    xGrid->addWidget(hScroll1_[i], i + 1, 0);
    xGrid->addWidget(text1_[i], i + 1, 1);
    // Fires when a value is settled, after a release or a step, because the shared helper turns
    // tracking off.
    connect(hScroll1_[i], &QScrollBar::valueChanged, this, [this, i](int v) { model_.hScroll1Change(i, v); });
    connect(hScroll1_[i], &QScrollBar::sliderMoved, this, [this, i](int v) {
      model_.hScroll1Scroll(i, v);
      // During a drag this one box follows the thumb directly; the other controls wait for a
      // refresh.
      text1_[i]->setText(toQt(model_.Text1[i]));
    });
  }

  // h1..h4: vertical sliders side by side, their boxes below.
  auto* hGrid = new QGridLayout;
  hGrid->addWidget(label(this, "Label3", "hi = \xC2\xBBheight\xC2\xAB on position xi",
                         "Tut mir leid, dass die Schieberegler umgekehrt laufen l\xC3\xA4sst sich nicht \xC3\xA4ndern"),
                   0, 0, 1, 4);
  for (int i = 0; i < 4; ++i) {
    hScroll2_[i] = numericsScrollBar(this, Qt::Vertical, QString("HScroll2_%1").arg(i));
    hScroll2_[i]->setMinimumHeight(90);
    const std::string tip = "\xC2\xBBheigth\xC2\xAB h" + std::to_string(i + 1) + " (on position x" +
                            std::to_string(i + 1) + ")";
    text2_[i] = box(this, QString("Text2_%1").arg(i), tip.c_str(), 44);
    // Column i holds slider i with its box in the row below, so h1 to h4 read from left to right
    // under the caption that spans all four.
    hGrid->addWidget(hScroll2_[i], 1, i, Qt::AlignHCenter);
    hGrid->addWidget(text2_[i], 2, i);
    connect(hScroll2_[i], &QScrollBar::valueChanged, this, [this, i](int v) { model_.hScroll2Change(i, v); });
    connect(hScroll2_[i], &QScrollBar::sliderMoved, this, [this, i](int v) {
      model_.hScroll2Scroll(i, v);
      text2_[i]->setText(toQt(model_.Text2[i]));
    });
  }

  // Coefficients: exact, the letters, per table.
  const char* tips5[4] = {"Interpolation coefficient A (constant)", "Interpolation coefficient B (linear)",
                          "Interpolation coefficient C (quadratic)", "Interpolation coefficient D (cubic)"};
  const char* tips6[4] = {"Coefficient A (constant, per CCT)", "Coefficient B (linear, per CCT)",
                          "Coefficient C (quadratic, per CCT)", "Coefficient D (cubic, per CCT)"};
  // Object name and visible letter for each row. The names do not run in sequence, so they are
  // listed and not computed from the index.
  const char* letters[4][2] = {{"Label6", "A"}, {"Label8", "B"}, {"Label9", "C"}, {"Label10", "D"}};
  auto* cGrid = new QGridLayout;
  cGrid->addWidget(label(this, "Label7", "Exactly"), 0, 0);
  // Kept as a member, unlike most captions here, because refresh() hides it together with the
  // column it heads.
  label12_ = label(this, "Label12", "Per CCT");
  cGrid->addWidget(label12_, 0, 2);
  for (int i = 0; i < 4; ++i) {
    text5_[i] = box(this, QString("Text5_%1").arg(i), tips5[i], 118);
    text6_[i] = box(this, QString("Text6_%1").arg(i), tips6[i], 118);
    // Opens the table's column for typing, but refresh() replaces the content with the model's
    // text.
    text6_[i]->setReadOnly(false);
    cGrid->addWidget(text5_[i], i + 1, 0);
    cGrid->addWidget(label(this, letters[i][0], letters[i][1], letters[i][1], true), i + 1, 1, Qt::AlignHCenter);
    cGrid->addWidget(text6_[i], i + 1, 2);
    QSizePolicy policy = text6_[i]->sizePolicy();
    // The column can be hidden while the dialog stays at its layout's size, so it keeps its space
    // to stop the window from jumping.
    policy.setRetainSizeWhenHidden(true);
    text6_[i]->setSizePolicy(policy);
  }

  // Position x and its value h.
  auto* pGrid = new QGridLayout;
  pGrid->addWidget(label(this, "Label4", "x position for searched \xC2\xBBheigth\xC2\xAB h:"), 0, 0, 1, 2);
  hScroll3_ = numericsScrollBar(this, Qt::Horizontal, "HScroll3");
  hScroll3_->setMinimumWidth(100);
  text3_ = box(this, "Text3", "Interpolation position x", 48);
  text4_ = box(this, "Text4", "Interpolation solution h (on position x)", 110);
  pGrid->addWidget(hScroll3_, 1, 0);
  pGrid->addWidget(text3_, 1, 1);
  pGrid->addWidget(label(this, "Label5", "Solution h:"), 2, 0, Qt::AlignRight);
  pGrid->addWidget(text4_, 2, 1);
  label11_ = label(this, "Label11", "", "Actual CCT code (message or error code)");
  // Wrapping lets a long message grow downwards, where otherwise it would widen the whole dialog.
  label11_->setWordWrap(true);
  label11_->setMinimumWidth(150);
  pGrid->addWidget(label11_, 3, 0, 1, 2);
  // The empty row below takes up spare height, so the rows above stay together at the top beside
  // the taller slider columns.
  pGrid->setRowStretch(4, 1);
  connect(hScroll3_, &QScrollBar::valueChanged, this, [this](int v) { model_.hScroll3Change(v); });
  connect(hScroll3_, &QScrollBar::sliderMoved, this, [this](int v) {
    model_.hScroll3Scroll(v);
    // Shows the position while the thumb moves; the box with the solution is filled by refresh().
    text3_->setText(toQt(model_.Text3));
  });

  auto* top = new QHBoxLayout;
  top->addLayout(xGrid);
  top->addWidget(separator(this, "Line1"));
  top->addLayout(hGrid);
  top->addWidget(separator(this, "Line2"));
  top->addLayout(cGrid);
  top->addWidget(separator(this, "Line3"));
  top->addLayout(pGrid);

  // Twips per pixel, with 1440 twips to the inch: 15 at 96 dots per inch and 12 at 120. The two
  // directions are kept apart because a screen may report different values, and 96 stands in if it
  // reports none.
  const double tppX = 1440.0 / (logicalDpiX() > 0 ? logicalDpiX() : 96);
  const double tppY = 1440.0 / (logicalDpiY() > 0 ? logicalDpiY() : 96);
  // At 15 twips per pixel, a width of 3000 twips would become 200 pixels.
  const int picWidth = static_cast<int>(std::lround(CubicTestModel::kPictureWidthTwips / tppX));
  const int picHeight = static_cast<int>(std::lround(CubicTestModel::kPictureHeightTwips / tppY));
  pic_ = new BezierPicture(this);
  pic_->setObjectName("Pic");
  pic_->setToolTip(QString::fromUtf8("Die Kreuze lassen sich auch mit der Maus anfassen ..."));
  pic_->setFixedSize(picWidth, picHeight);
  // Image and widget share one size, so a mouse position on the widget is also a pixel of the
  // drawing.
  pic_->image = QImage(picWidth, picHeight, QImage::Format_RGB32);
  // The picture only reports pixels. The model decides what a press has hit and what a release
  // means.
  pic_->pressed = [this](double mx, double my) { model_.picMouseDown(mx, my); };
  pic_->released = [this](double mx, double my) { model_.picMouseUp(mx, my); };

  auto* generate = numericsButton(this, "CCTBerechnen", "Generate CCT", "Generate the CCT (Cubic Coeff Table)");
  auto* load = numericsButton(this, "CCTLaden", "Load CCT from file", "Load CCT (Cubic Coeff Table) from file");
  auto* unload = numericsButton(this, "CCTEntladen", "Unload CCT", "Unload CCT (Cubic Coeff Table) from memory");
  auto* cctHelp = numericsButton(this, "CCTHilfe", "What is a CCT?", "Local help");
  auto* help = numericsButton(this, "Hilfe", "&Help", "Help");
  auto* compute = numericsButton(this, "Berechnen", "&Compute",
                         "Compute a complete CCT (Cubic Coeff Table) and store in a image registerl ");
  // Split into two literals so that the "c" is not taken as another digit of the hex escape before
  // it.
  auto* reset = numericsButton(this, "R\xC3\xBC" "cksetzen", "&Reset", "Set Quelba default values");
  auto* closeButton = numericsButton(this, "Schliessen", "&Close", "Test exit. Close the window");
  connect(generate, &QPushButton::clicked, this, [this] { model_.cctBerechnenClick(); });
  connect(load, &QPushButton::clicked, this, [this] { model_.cctLadenClick(); });
  connect(unload, &QPushButton::clicked, this, [this] { model_.cctEntladenClick(); });
  connect(cctHelp, &QPushButton::clicked, this, [this] { model_.cctHilfeClick(); });
  connect(help, &QPushButton::clicked, this, [this] { model_.hilfeClick(); });
  connect(compute, &QPushButton::clicked, this, [this] { model_.berechnenClick(); });
  connect(reset, &QPushButton::clicked, this, [this] { model_.resetClick(); });
  // Closing is the one button action that is handled by the window itself and does not pass
  // through the model.
  connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {generate, load, unload, cctHelp, help, compute, reset, closeButton}) buttons->addWidget(b);

  auto* outer = new QVBoxLayout(this);
  // Ties the dialog to the size its layout asks for, so it cannot be dragged larger than the fixed
  // picture and columns need.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(top);
  outer->addWidget(label(this, "Label1", "Diagram, x = 0 ... 1000, h = 0 ... 300"));
  outer->addWidget(pic_);
  outer->addLayout(buttons);

  // The model gets both scale factors and the pixel size before load(), since its lines are
  // delivered in pixels and depend on them.
  model_.setPicture(tppX, tppY, picWidth, picHeight);
  model_.Repaint = [this] { refresh(); };
  // The table operations start only when nothing else runs, as from the menus.
  model_.Gate = [](const std::string& what, const std::function<void()>& action) { HFUserAction(what, action); };
  // Stays last, so that a repaint or a gated action started while loading finds its callback in
  // place.
  model_.load();
}

// Rewrites the controls from the model in full, so the window cannot keep a value that the model
// has since changed.
void QFDIACCT::refresh() {
  // The window's own writes into its controls raise no events of theirs.
  const auto setBar = numericsShowScrollBar;
  for (int i = 0; i < 4; ++i) {
    setBar(hScroll1_[i], model_.HScroll1[i]);
    setBar(hScroll2_[i], model_.HScroll2[i]);
    text1_[i]->setText(toQt(model_.Text1[i]));
    text2_[i]->setText(toQt(model_.Text2[i]));
    text5_[i]->setText(toQt(model_.Text5[i]));
    text6_[i]->setText(toQt(model_.Text6[i]));
    // One flag governs the four table boxes here and their caption below, so the column appears
    // and vanishes as a whole.
    text6_[i]->setVisible(model_.Text6Visible);
  }
  setBar(hScroll3_, model_.HScroll3);
  text3_->setText(toQt(model_.Text3));
  text4_->setText(toQt(model_.Text4));
  label12_->setVisible(model_.Text6Visible);
  label11_->setText(toQt(model_.Label11));
  paintPicture();
}

void QFDIACCT::paintPicture() {
  QImage& img = pic_->image;
  // Starts from an empty picture in the palette's button colour, because the model supplies the
  // complete set of lines again.
  img.fill(palette().color(QPalette::Button));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  // These strokes are drawn as lines without a look at their dot flag, unlike in the curve window.
  // Width 0 gives a line one pixel wide.
  for (const BezPixelStroke& s : model_.pixelLines()) {
    p.setPen(QPen(QColor(s.colour.r, s.colour.g, s.colour.b), 0));
    p.drawLine(s.x1, s.y1, s.x2, s.y2);
  }
  // Ends the drawing on the image before the widget is asked to show it.
  p.end();
  pic_->update();
}

}  // namespace qlb
