#pragma once
// The help window: the current help page in a read-only text field, buttons to leaf
// through pages and chapters, and drop-down lists of the contents and the glossary.
// Opened modally by the help display; every state and rule lives in HelpWindowModel.

#include <QDialog>

#include "help/help_window_model.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qlb {

class QFSHOHLP : public QDialog {
  Q_OBJECT
 public:
  explicit QFSHOHLP(QWidget* parent = nullptr);

  const HelpWindowModel& model() const { return model_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refresh();  // Form_Show on the widgets
  void place(QWidget* w, int left, int top, int width, int height);
  double twipsPerPixel() const;

  HelpWindowModel model_;
  QLabel* pageNumber_ = nullptr;
  QPushButton* nextPage_ = nullptr;
  QComboBox* glossary_ = nullptr;
  QComboBox* contents_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
};

// Registers the help window under its form name "QFSHOHLP" and the help display as the
// platform's way to show help by page title (called once at start-up).
void registerHelpWindow();

}  // namespace qlb
