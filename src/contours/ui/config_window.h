#pragma once
// The configuration window QFDIAHLZ in Qt: four bars with their locked text boxes, the
// check box of the trembling test, the protocol frame and the buttons. Every rule lives in
// HlzConfigWindow; the window forwards scrolls, clicks, Esc and the close box, and shows
// what the model holds.

#include <QDialog>
#include <array>

#include "contours/config_window.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QScrollBar;

namespace qlb {

class QFDIAHLZ : public QDialog {
  Q_OBJECT
 public:
  explicit QFDIAHLZ(QWidget* parent = nullptr);

  HlzConfigWindow& model() { return model_; }

  // Esc presses "Abort".
  void reject() override;

 protected:
  // The close box closes; the values stay as they are.
  void closeEvent(QCloseEvent* event) override;

 private:
  void refresh();

  HlzConfigWindow model_;
  std::array<QScrollBar*, HlzConfigWindow::kBarCount> bars_{};
  std::array<QLineEdit*, HlzConfigWindow::kBarCount> texts_{};
  QCheckBox* check_ = nullptr;
  std::array<QRadioButton*, HlzConfigWindow::kProtocolModes> protocol_{};
};

// Makes the window known to the platform by its form name: one instance, brought to the
// front when shown again.
void registerContourWindows();

}  // namespace qlb
