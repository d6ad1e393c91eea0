#pragma once
// The picture area of the main window and the Qt controls of zoom and scrolling. The picture
// only blits the display's bitmap and hands mouse events on in picture coordinates; the
// scroll bars, the zoom slider, its text field and the "1:1" button mirror the display's
// control models and pass user actions back to them.

#include <QWidget>

class QLineEdit;
class QPushButton;
class QScrollBar;

namespace qlb {

class ScrollBarModel;

class PictureWidget : public QWidget {
  Q_OBJECT
 public:
  explicit PictureWidget(QWidget* parent = nullptr);
  ~PictureWidget() override;

  // Picture coordinates of a position in the widget: x from 0 at the left edge of the inner
  // area, y from -height at its top edge to 0 at its bottom edge.
  QPointF pictureCoordinates(QPointF widgetPosition) const;
  // The platform's button and modifier masks: left 1, right 2, middle 4; Shift 1, Ctrl 2, Alt 4.
  static int16_t buttonMask(Qt::MouseButtons buttons);
  static int16_t shiftMask(Qt::KeyboardModifiers modifiers);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void follow();
};

// Keeps Qt controls and the display's control models in step.
class DisplayControlsBinding : public QObject {
  Q_OBJECT
 public:
  DisplayControlsBinding(QScrollBar* hScroll, QScrollBar* vScroll, QScrollBar* zoom, QLineEdit* zoomText,
                         QPushButton* oneToOne, QObject* parent = nullptr);
  ~DisplayControlsBinding() override;

 private:
  void bind(QScrollBar* bar, ScrollBarModel& model);
};

}  // namespace qlb
