#pragma once
// The modeless test window of the interpolation kernels: the enlargement from a scroll bar,
// the kind of interpolation from four option buttons, Start and Help, and the protocol in a
// monospaced box. Every rule lives in KernelTestModel; the window forwards events and shows.

#include <QDialog>
#include <array>

#include "geometry/kernel_test.h"

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QScrollBar;

namespace qlb {

class QFDIASPL : public QDialog {
  Q_OBJECT
 public:
  explicit QFDIASPL(QWidget* parent = nullptr);

  const KernelTestModel& model() const { return model_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();

  KernelTestModel model_;
  QLineEdit* vergr_ = nullptr;
  QScrollBar* hScroll1_ = nullptr;
  std::array<QRadioButton*, 4> options_{};
  QPlainTextEdit* text1_ = nullptr;
  bool placed_ = false;
};

// Makes the geometry windows known to the platform by form name ("QFDIASPL": one instance,
// raised when it is open).
void registerGeometryWindows();

}  // namespace qlb
