/*
 * Ties the global display models in HF to Qt widgets in both directions. Model changes reach the
 * widgets through observer callbacks, which copy size, range, value and visibility; mouse and
 * scroll actions go back as calls to the Picture1 handlers and the scroll bar models. The
 * callbacks capture raw pointers, so each destructor clears the ones its constructor set. HF has
 * one slot per callback, so a second instance of either class would take over the slots of the
 * first.
 */
#include "mainwindow/ui/picture_widget.h"

#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include "core/ui/qt_platform.h"
#include "mainwindow/controls.h"

namespace qlb {

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt sends moves only while a button is held, and Picture1_MouseMove would
  // miss the plain pointer.
  setMouseTracking(true);
  HF.Picture1.Observer = [this] { follow(); };
  HF.Picture1.Painter = [this](bool partial) {
    // Rows still being written are shown when the event loop comes round; the finished
    // picture at once.
    if (partial)
      update();
    else
      repaint();
  };
  follow();
}

PictureWidget::~PictureWidget() {
  HF.Picture1.Observer = nullptr;
  HF.Picture1.Painter = nullptr;
}

void PictureWidget::follow() {
  const PictureModel& p = HF.Picture1;
  setFixedSize(std::max(p.Width, 0), std::max(p.Height, 0));
  setVisible(p.Visible);
  setEnabled(p.Enabled);
}

QPointF PictureWidget::pictureCoordinates(QPointF widgetPosition) const {
  // The 1 is the frame line. With ScaleHeight 400, widget point (1, 1) becomes (0, -400), and y =
  // 401 becomes 0.
  return {widgetPosition.x() - 1, widgetPosition.y() - 1 - HF.Picture1.ScaleHeight};
}

int16_t PictureWidget::buttonMask(Qt::MouseButtons buttons) {
  int16_t m = 0;
  if (buttons & Qt::LeftButton) m |= 1;
  if (buttons & Qt::RightButton) m |= 2;
  if (buttons & Qt::MiddleButton) m |= 4;
  return m;
}

int16_t PictureWidget::shiftMask(Qt::KeyboardModifiers modifiers) {
  int16_t m = 0;
  if (modifiers & Qt::ShiftModifier) m |= 1;
  if (modifiers & Qt::ControlModifier) m |= 2;
  if (modifiers & Qt::AltModifier) m |= 4;
  return m;
}

void PictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(0, 0, width() - 1, height() - 1);
  const PictureModel& p = HF.Picture1;
  // The 2 takes off the frame on both sides, so the bitmap cannot paint over it even if the widget
  // is smaller than the model says.
  const int w = std::min(p.ScaleWidth, width() - 2), h = std::min(p.ScaleHeight, height() - 2);
  if (w <= 0 || h <= 0) return;
  // QImage only wraps the model's memory here, without a copy. The line length is passed because
  // QImage would otherwise assume rows padded to 4 bytes.
  const QImage bitmap(p.bits(), kPictureBitmapWidth, kPictureBitmapHeight, kPictureLineBytes, QImage::Format_BGR888);
  painter.drawImage(QPoint(1, 1), bitmap, QRect(0, 0, w, h));
}

void PictureWidget::mousePressEvent(QMouseEvent* e) {
  const QPointF p = pictureCoordinates(e->position());
  Picture1_MouseDown(buttonMask(e->button()), shiftMask(e->modifiers()), static_cast<float>(p.x()),
                     static_cast<float>(p.y()));
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF p = pictureCoordinates(e->position());
  Picture1_MouseUp(buttonMask(e->button()), shiftMask(e->modifiers()), static_cast<float>(p.x()),
                   static_cast<float>(p.y()));
}

void PictureWidget::mouseMoveEvent(QMouseEvent* e) {
  const QPointF p = pictureCoordinates(e->position());
  // In a move event button() is NoButton, so the held ones come from buttons(); left and right
  // together give 1 + 2 = 3.
  Picture1_MouseMove(buttonMask(e->buttons()), shiftMask(e->modifiers()), static_cast<float>(p.x()),
                     static_cast<float>(p.y()));
}

// The second press of a double click arrives as the double click alone.
void PictureWidget::mouseDoubleClickEvent(QMouseEvent*) { Picture1_DblClick(); }

// ---- controls ------------------------------------------------------------------------------

DisplayControlsBinding::DisplayControlsBinding(QScrollBar* hScroll, QScrollBar* vScroll, QScrollBar* zoom,
                                               QLineEdit* zoomText, QPushButton* oneToOne, QObject* parent)
    : QObject(parent) {
  bind(hScroll, HF.HScroll1);
  bind(vScroll, HF.VScroll1);
  bind(zoom, HF.ScaleScroll1);
  zoomText->setReadOnly(true);
  zoomText->setToolTip("Enlarge picture");
  HF.ScaleTextObserver = [zoomText] { zoomText->setText(toQt(HF.ScaleText)); };
  HF.ScaleTextObserver();
  oneToOne->setText("1:1");
  oneToOne->setToolTip("Set picture enlargement to 100 % ");
  connect(oneToOne, &QPushButton::clicked, this, [] { Normalansicht_Click(); });
}

DisplayControlsBinding::~DisplayControlsBinding() {
  HF.HScroll1.Observer = nullptr;
  HF.VScroll1.Observer = nullptr;
  HF.ScaleScroll1.Observer = nullptr;
  HF.ScaleTextObserver = nullptr;
}

void DisplayControlsBinding::bind(QScrollBar* bar, ScrollBarModel& model) {
  // The change event comes when the thumb is released, not while it is dragged.
  bar->setTracking(false);
  model.Observer = [bar, &model] {
    // Blocks valueChanged while the model is copied into the bar; otherwise the copy would come
    // back through userChange as if the user had scrolled.
    const QSignalBlocker quiet(bar);
    // Qt wants an ascending range, so a model with Min 100 and Max 0 gives 0 to 100. The range is
    // set before the value because setValue clamps to it.
    bar->setRange(std::min(model.Min, model.Max), std::max(model.Min, model.Max));
    bar->setValue(model.Value);
    bar->setSingleStep(model.SmallChange);
    bar->setPageStep(model.LargeChange);
    bar->setVisible(model.Visible);
  };
  model.Observer();
  // A drag sends sliderMoved for its steps and valueChanged on release; arrow and page clicks
  // change the value without sliderMoved.
  connect(bar, &QScrollBar::sliderMoved, this, [&model](int v) { model.userScroll(v); });
  connect(bar, &QScrollBar::valueChanged, this, [&model](int v) { model.userChange(v); });
}

}  // namespace qlb
