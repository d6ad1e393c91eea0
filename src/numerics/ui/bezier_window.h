#pragma once
// The modeless test window for Bézier curves and elliptic arcs: scroll bars and boxes for
// the four points, the weight, the arc flags, the mode buttons and a picture that keeps its
// drawing. Every rule lives in BezierWindowModel; the window forwards events and shows.

#include <QDialog>
#include <QImage>
#include <array>
#include <functional>

#include "numerics/bezier_window.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace qlb {

// The picture area: shows a kept image and reports presses and releases in its pixels.
class BezierPicture : public QWidget {
  Q_OBJECT
 public:
  explicit BezierPicture(QWidget* parent = nullptr);
  QImage image;
  std::function<void(double mx, double my)> pressed;
  std::function<void(double mx, double my)> released;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class QFDIABEZ : public QDialog {
  Q_OBJECT
 public:
  explicit QFDIABEZ(QWidget* parent = nullptr);

  const BezierWindowModel& model() const { return model_; }
  // The picture's kept drawing.
  const QImage& picture() const { return pic_->image; }

 private:
  void refresh();
  void paintPicture();

  BezierWindowModel model_;
  QLabel* labelX_ = nullptr;
  QLabel* labelY_ = nullptr;
  std::array<QScrollBar*, 4> hScroll1_{};
  std::array<QScrollBar*, 4> hScroll2_{};
  std::array<QLineEdit*, 4> text1_{};
  std::array<QLineEdit*, 4> text2_{};
  QCheckBox* check1_ = nullptr;
  QCheckBox* check2_ = nullptr;
  QPlainTextEdit* lText_ = nullptr;
  QScrollBar* wScroll_ = nullptr;
  QLabel* wLabel_ = nullptr;
  QLineEdit* wText_ = nullptr;
  BezierPicture* pic_ = nullptr;
  QPushButton* kubisch_ = nullptr;
  QPushButton* quadratisch_ = nullptr;
  QPushButton* ellipsenbogen_ = nullptr;
};

// Helpers the numerics windows share: a scroll bar that reports Change only for set values
// (dragging gives Scroll), a button that is never the default one, and a scroll bar shown
// as the model describes it without raising its own events.
QScrollBar* numericsScrollBar(QWidget* parent, Qt::Orientation o, const QString& name);
QPushButton* numericsButton(QWidget* parent, const char* name, const char* caption, const char* tip);
void numericsShowScrollBar(QScrollBar* q, const BezScrollBar& s);

// Makes the numerics windows known to the platform by form name ("QFDIABEZ": one instance,
// shown again when it is open; "QFDIACCT" likewise).
void registerNumericsWindows();

}  // namespace qlb
