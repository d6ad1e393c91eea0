#pragma once
// The options window: one row per option (label, value, up-down control, choice text, help
// button) and the buttons Abort, Reset, Default and Continue. Opened modally; every rule
// lives in OptionsWindowModel.

#include <QDialog>
#include <array>

#include "mainwindow/options.h"

class QLabel;
class QLineEdit;

namespace qlb {

class QFSHOOPT : public QDialog {
  Q_OBJECT
 public:
  explicit QFSHOOPT(QWidget* parent = nullptr);

  const OptionsWindowModel& model() const { return model_; }

  // Esc presses "Abort".
  void reject() override;

 protected:
  // The close box acts like "C&ontinue".
  void closeEvent(QCloseEvent* event) override;

 private:
  void refresh();

  OptionsWindowModel model_;
  std::array<QLineEdit*, kOptionCount + 1> text_{};
  std::array<QLabel*, kOptionCount + 1> comment_{};
};

// Registers the options window under its form name "QFSHOOPT" (called once at start-up).
void registerOptionsWindow();

}  // namespace qlb
