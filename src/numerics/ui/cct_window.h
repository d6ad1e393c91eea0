#pragma once
// The modeless test window for cubic polynomials and the cubic coefficient table: sliders
// and boxes for the four points and the position x, the exact and the table coefficients,
// the CCT code, a picture that keeps its drawing, and the table buttons. Every rule lives
// in CubicTestModel; the window forwards events and shows.

#include <QDialog>
#include <array>

#include "numerics/cct_window.h"
#include "numerics/ui/bezier_window.h"

class QLabel;
class QLineEdit;
class QScrollBar;

namespace qlb {

class QFDIACCT : public QDialog {
  Q_OBJECT
 public:
  explicit QFDIACCT(QWidget* parent = nullptr);

  CubicTestModel& model() { return model_; }
  // The picture's kept drawing.
  const QImage& picture() const { return pic_->image; }

 private:
  void refresh();
  void paintPicture();

  CubicTestModel model_;
  std::array<QScrollBar*, 4> hScroll1_{};
  std::array<QScrollBar*, 4> hScroll2_{};
  QScrollBar* hScroll3_ = nullptr;
  std::array<QLineEdit*, 4> text1_{}, text2_{}, text5_{}, text6_{};
  QLineEdit* text3_ = nullptr;
  QLineEdit* text4_ = nullptr;
  QLabel* label11_ = nullptr;
  QLabel* label12_ = nullptr;
  BezierPicture* pic_ = nullptr;
};

}  // namespace qlb
