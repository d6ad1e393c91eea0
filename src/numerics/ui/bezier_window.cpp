/*
 * Builds the curve test window in code and ties its controls to a BezierWindowModel, with a few
 * helpers that the cubic table window also uses. User input travels one way: a control's signal
 * calls a model handler. State comes back through the model's Repaint callback, which runs
 * refresh() to copy the model's fields into the controls and redraw the picture. Signals are
 * blocked during the copy for the scroll bars and check boxes, so that showing a value is not
 * taken for input. The constructor has to create the controls before it hands the callback to the
 * model and loads it.
 */
#include "numerics/ui/bezier_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "core/ui/qt_platform.h"
#include "numerics/ui/cct_window.h"

namespace qlb {

// ---- picture ------------------------------------------------------------------------------

BezierPicture::BezierPicture(QWidget* parent) : QWidget(parent) {}

// Copies the kept image and asks the model for nothing, so uncovering the window costs no new
// drawing.
void BezierPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image);
}

void BezierPicture::mousePressEvent(QMouseEvent* event) {
  // The callback may be empty, and calling an empty std::function would throw. Positions are
  // relative to this widget, which match image pixels because the image is drawn at 0, 0 without
  // scaling.
  if (pressed) pressed(event->position().x(), event->position().y());
}

void BezierPicture::mouseReleaseEvent(QMouseEvent* event) {
  // The press grabbed the mouse: a release beyond the picture still arrives here.
  if (released) released(event->position().x(), event->position().y());
}

// ---- helpers of the numerics windows ------------------------------------------------------

QScrollBar* numericsScrollBar(QWidget* parent, Qt::Orientation o, const QString& name) {
  auto* s = new QScrollBar(o, parent);
  s->setObjectName(name);
  // Change comes when the value is set; dragging the thumb gives Scroll.
  s->setTracking(false);
  return s;
}

QPushButton* numericsButton(QWidget* parent, const char* name, const char* caption, const char* tip) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setToolTip(QString::fromUtf8(tip));
  // Push buttons in a QDialog are auto-default unless told otherwise, so pressing Enter in a text
  // box could click one of them.
  b->setAutoDefault(false);
  return b;
}

void numericsShowScrollBar(QScrollBar* q, const BezScrollBar& s) {
  // Lasts until the function returns and so covers the range change too, which can move the value
  // by itself.
  const QSignalBlocker block(q);
  // The range comes before the value because setValue clamps to the current range: with an old
  // range of 0 to 99, a new value of 300 would end up as 99.
  q->setRange(s.min, s.max);
  q->setPageStep(s.largeChange);
  q->setValue(s.value);
  q->setEnabled(s.enabled);
  q->setVisible(s.visible);
}

// ---- window -------------------------------------------------------------------------------

namespace {


// A narrow box for display, filled from the model. A null or empty tip leaves it without a
// tooltip, as for the second Y box.
QLineEdit* box(QWidget* parent, const QString& name, const char* tip) {
  auto* t = new QLineEdit(parent);
  t->setObjectName(name);
  t->setReadOnly(true);
  t->setFixedWidth(40);
  if (tip && *tip) t->setToolTip(QString::fromUtf8(tip));
  return t;
}


}  // namespace

QFDIABEZ::QFDIABEZ(QWidget* parent) : QDialog(parent) {
  setObjectName(BezierWindowModel::kFormName);
  setWindowTitle(QString::fromUtf8(BezierWindowModel::kCaption));

  const char* tips1[4] = {"X-value point 1", "X-value point 2", "X-value point 3 or ellipse radius 1",
                          "X-value point 4 or ellipse radius 2"};
  const char* tips2[4] = {"Y-value point 1", "", "Y-value point 3 or ellipse angle Phi", "Y-value point 4"};

  auto* xColumn = new QVBoxLayout;
  labelX_ = new QLabel(this);
  labelX_->setObjectName("LabelX");
  labelX_->setToolTip("X registers");
  labelX_->setWordWrap(true);
  xColumn->addWidget(labelX_);
  auto* xGrid = new QGridLayout;
  for (int i = 0; i < 4; ++i) {
    hScroll1_[i] = numericsScrollBar(this, Qt::Horizontal, QString("HScroll1_%1").arg(i));
    hScroll1_[i]->setMinimumWidth(100);
    text1_[i] = box(this, QString("Text1_%1").arg(i), tips1[i]);
    xGrid->addWidget(hScroll1_[i], i, 0);
    xGrid->addWidget(text1_[i], i, 1);
    // With tracking off this arrives once the thumb is released, or at once for arrow and page
    // steps. The index is captured by value, since the loop variable is gone when the signal
    // fires.
    connect(hScroll1_[i], &QScrollBar::valueChanged, this, [this, i](int v) { model_.hScroll1Change(i, v); });
    connect(hScroll1_[i], &QScrollBar::sliderMoved, this, [this, i](int v) {
      model_.hScroll1Scroll(i, v);
      // Keeps the number beside the bar in step with the thumb during a drag, without copying the
      // whole model state as refresh() does.
      text1_[i]->setText(toQt(model_.Text1[i]));
    });
  }
  xColumn->addLayout(xGrid);
  xColumn->addStretch(1);

  auto* yColumn = new QVBoxLayout;
  labelY_ = new QLabel(this);
  labelY_->setObjectName("LabelY");
  labelY_->setToolTip("Y registers");
  labelY_->setWordWrap(true);
  yColumn->addWidget(labelY_);
  auto* yBars = new QHBoxLayout;
  auto* yTexts = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    // Same wiring as the X bars, but the bars stand side by side with their boxes in a separate
    // row below.
    hScroll2_[i] = numericsScrollBar(this, Qt::Vertical, QString("HScroll2_%1").arg(i));
    hScroll2_[i]->setMinimumHeight(72);
    text2_[i] = box(this, QString("Text2_%1").arg(i), tips2[i]);
    yBars->addWidget(hScroll2_[i]);
    yTexts->addWidget(text2_[i]);
    connect(hScroll2_[i], &QScrollBar::valueChanged, this, [this, i](int v) { model_.hScroll2Change(i, v); });
    connect(hScroll2_[i], &QScrollBar::sliderMoved, this, [this, i](int v) {
      model_.hScroll2Scroll(i, v);
      text2_[i]->setText(toQt(model_.Text2[i]));
    });
  }
  yColumn->addLayout(yBars);
  yColumn->addLayout(yTexts);

  auto* side = new QVBoxLayout;
  check1_ = new QCheckBox("Large-Arc-Flag", this);
  check1_->setObjectName("Check1");
  check1_->setToolTip("The SVG Large-arc flag");
  check2_ = new QCheckBox("Sweep-Flag", this);
  check2_->setObjectName("Check2");
  check2_->setToolTip("The SVG sweep flag");
  lText_ = new QPlainTextEdit(this);
  lText_->setObjectName("LText");
  lText_->setToolTip("ellipse radius correction factor");
  lText_->setFixedSize(110, 44);
  wScroll_ = numericsScrollBar(this, Qt::Horizontal, "WScroll");
  wLabel_ = new QLabel("Weight:", this);
  wLabel_->setObjectName("WLabel");
  wLabel_->setToolTip("Weight 1 = regular B\xC3\xA9zier curve");
  wText_ = new QLineEdit(this);
  wText_->setObjectName("WText");
  wText_->setToolTip("Weight of rational B\xC3\xA9zier curve");
  wText_->setFixedWidth(110);
  wScroll_->setFixedWidth(110);
  // The casts give the list one element type, which a braced list in a range loop needs.
  for (QWidget* c : {static_cast<QWidget*>(check1_), static_cast<QWidget*>(check2_), static_cast<QWidget*>(lText_),
                     static_cast<QWidget*>(wScroll_), static_cast<QWidget*>(wLabel_), static_cast<QWidget*>(wText_)})
    side->addWidget(c);
  // The window keeps its size when the mode hides controls.
  for (QWidget* c : {static_cast<QWidget*>(check1_), static_cast<QWidget*>(check2_), static_cast<QWidget*>(lText_),
                     static_cast<QWidget*>(hScroll2_[3])}) {
    // The layout below fixes the dialog to its size hint, so a hidden control that gave up its
    // space would make the window shrink.
    QSizePolicy policy = c->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    c->setSizePolicy(policy);
  }
  side->addStretch(1);
  // The clicked signal comes from the user and not from setChecked, so the argument is the state
  // the user has just chosen.
  connect(check1_, &QCheckBox::clicked, this, [this](bool on) { model_.check1Click(on); });
  connect(check2_, &QCheckBox::clicked, this, [this](bool on) { model_.check2Click(on); });
  // The weight bar has no handler for dragging, so the model hears of a new weight when the thumb
  // is let go.
  connect(wScroll_, &QScrollBar::valueChanged, this, [this](int v) { model_.wScrollChange(v); });

  auto* top = new QHBoxLayout;
  top->addLayout(xColumn);
  top->addLayout(yColumn);
  top->addLayout(side);

  auto* label1 = new QLabel("Diagram ", this);
  label1->setObjectName("Label1");
  pic_ = new BezierPicture(this);
  pic_->setObjectName("Pic");
  pic_->setToolTip("You can shift the points by mouse ...");
  // Falls back to 96 dots per inch if the screen reports nothing usable, which also keeps the size
  // from becoming 0.
  const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
  // The units count 120 to the inch: at 96 dots per inch, 500 units become 500 * 96 / 120 = 400
  // pixels.
  const int picWidth = static_cast<int>(std::lround(BezierWindowModel::kPictureWidthUnits * dpi / 120));
  const int picHeight = static_cast<int>(std::lround(BezierWindowModel::kPictureHeightUnits * dpi / 120));
  pic_->setFixedSize(picWidth, picHeight);
  // The image has exactly the widget's size. Its pixels are undefined until paintPicture() fills
  // them for the first time.
  pic_->image = QImage(picWidth, picHeight, QImage::Format_RGB32);
  // Hands positions on unchanged; turning pixels into curve coordinates is left to the model,
  // which learns the picture's size and resolution below.
  pic_->pressed = [this](double mx, double my) { model_.picMouseDown(mx, my); };
  pic_->released = [this](double mx, double my) { model_.picMouseUp(mx, my); };

  kubisch_ = numericsButton(this, "Kubisch", "Cubic B\xC3\xA9zier curve", "Cubic B\xC3\xA9zier curve (with 4 control points)");
  quadratisch_ = numericsButton(this, "Quadratisch", "Quadratic B\xC3\xA9zier curve",
                        "Quadratic B\xC3\xA9zier curve (with 3 control points)");
  ellipsenbogen_ = numericsButton(this, "Ellipsenbogen", "Elliptic arc", "Select ellipse in SVG centrepoint parametrization");
  auto* algorithmus = numericsButton(this, "Algorithmus", "B&\xC3\xA9zier formula", "How to compute a B\xC3\xA9zier curve ");
  auto* hilfe = numericsButton(this, "Hilfe", "&Help", "Help");
  auto* berechnen = numericsButton(this, "Berechnen", "&Compute", "Redraw curve");
  // The literal is split because a hex escape takes every hex digit that follows, and the "c" of
  // the next part would be read as one.
  auto* ruecksetzen = numericsButton(this, "R\xC3\xBC" "cksetzen", "&Reset", "Set default values");
  auto* closeButton = numericsButton(this, "Close", "&Close", "Test exit. Close the window");
  connect(kubisch_, &QPushButton::clicked, this, [this] { model_.kubischClick(); });
  connect(quadratisch_, &QPushButton::clicked, this, [this] { model_.quadratischClick(); });
  connect(ellipsenbogen_, &QPushButton::clicked, this, [this] { model_.ellipsenbogenClick(); });
  connect(algorithmus, &QPushButton::clicked, this, [this] { model_.algorithmusClick(); });
  connect(hilfe, &QPushButton::clicked, this, [this] { model_.hilfeClick(); });
  connect(berechnen, &QPushButton::clicked, this, [this] { model_.berechnenClick(); });
  connect(ruecksetzen, &QPushButton::clicked, this, [this] { model_.resetClick(); });
  connect(closeButton, &QPushButton::clicked, this, [this] { close(); });

  auto* modes = new QHBoxLayout;
  for (QPushButton* b : {kubisch_, quadratisch_, ellipsenbogen_}) modes->addWidget(b);
  auto* actions = new QHBoxLayout;
  for (QPushButton* b : {algorithmus, hilfe, berechnen, ruecksetzen, closeButton}) actions->addWidget(b);

  auto* outer = new QVBoxLayout(this);
  // The dialog follows its layout's size hint and cannot be resized by the user, so the picture
  // size stays as computed above.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  outer->addLayout(top);
  outer->addWidget(label1);
  outer->addWidget(pic_);
  outer->addLayout(modes);
  outer->addLayout(actions);

  // The order matters: the model needs the picture's measures to place its strokes, and Repaint
  // must be in place before load() so that a repaint requested there reaches the controls.
  model_.setPicture(dpi, picWidth, picHeight);
  model_.Repaint = [this] { refresh(); };
  model_.load();
}

// Copies the complete model state each time, without tracking what changed, so a new control needs
// its line here to follow the model.
void QFDIABEZ::refresh() {
  // The window's own writes into its controls raise no events of theirs.
  const auto setBar = numericsShowScrollBar;
  for (int i = 0; i < 4; ++i) {
    setBar(hScroll1_[i], model_.HScroll1[i]);
    setBar(hScroll2_[i], model_.HScroll2[i]);
    text1_[i]->setText(toQt(model_.Text1[i]));
    text2_[i]->setText(toQt(model_.Text2[i]));
  }
  setBar(wScroll_, model_.WScroll);
  setWindowTitle(toQt(model_.Caption));
  labelX_->setText(toQt(model_.LabelX));
  labelY_->setText(toQt(model_.LabelY));
  wText_->setText(toQt(model_.WText));
  wText_->setEnabled(model_.WTextEnabled);
  wLabel_->setEnabled(model_.WLabelEnabled);
  {
    const QSignalBlocker b1(check1_), b2(check2_);
    check1_->setChecked(model_.Check1);
    check2_->setChecked(model_.Check2);
  }
  check1_->setVisible(model_.ChecksVisible);
  check2_->setVisible(model_.ChecksVisible);
  // The model's text ends its lines with CR LF, while the edit field is given plain LF.
  lText_->setPlainText(toQt(model_.LText).replace("\r\n", "\n"));
  lText_->setVisible(model_.LTextVisible);
  kubisch_->setEnabled(model_.KubischEnabled);
  quadratisch_->setEnabled(model_.QuadratischEnabled);
  ellipsenbogen_->setEnabled(model_.EllipsenbogenEnabled);
  // Comes last and redraws the strokes from the same model state that the controls now show.
  paintPicture();
}

void QFDIABEZ::paintPicture() {
  QImage& img = pic_->image;
  // Wipes the previous drawing, since the strokes below describe the whole picture and not a
  // change to it. The colour comes from the palette, so the picture blends with the window.
  img.fill(palette().color(QPalette::Window));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const BezPixelStroke& s : model_.pixelStrokes()) {
    // A pen of width 0 is cosmetic in Qt and draws one pixel wide whatever the transformation.
    p.setPen(QPen(QColor(s.colour.r, s.colour.g, s.colour.b), 0));
    if (s.dot) {
      // A dot is a block of 2 x 2 pixels with x1, y1 as its upper left corner: 10, 20 also covers
      // 11, 20 and 10, 21 and 11, 21. Its x2 and y2 are not used.
      p.drawPoint(s.x1, s.y1);
      p.drawPoint(s.x1, s.y1 + 1);
      p.drawPoint(s.x1 + 1, s.y1);
      p.drawPoint(s.x1 + 1, s.y1 + 1);
    } else {
      p.drawLine(s.x1, s.y1, s.x2, s.y2);
    }
  }
  // The painter is closed before the image is handed over for display.
  p.end();
  // Only schedules a paint event, so several refreshes in a row can end in a single repaint of the
  // widget.
  pic_->update();
}

// Has to run before a window is requested by name. The names are the same constants that the
// constructors set as object names.
void registerNumericsWindows() {
  QtPlatform::registerSingleWindow<QFDIABEZ>(BezierWindowModel::kFormName);
  QtPlatform::registerSingleWindow<QFDIACCT>(CubicTestModel::kFormName);
}

}  // namespace qlb
