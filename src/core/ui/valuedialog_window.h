/*
 * Keeps the model by value beside the Qt widgets of its four rows and gives access to both through
 * the accessors. Row numbers run from 0 to 3 and index rows_ without a check, as they do in the
 * model. The widget pointers start as null, so their accessors are of use once the widgets exist.
 */
#pragma once
// The four-value dialogs QFDIALI4 (integers) and QFDIALD4 (reals): a thin window over
// Dialog4Model that forwards keys, edits, scroll bars and buttons and shows the model.

#include <QDialog>

#include "core/valuedialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace qlb {

class ValueDialogWindow : public QDialog {
  Q_OBJECT
 public:
  ValueDialogWindow(const ValueDialogRequest& request, QWidget* parent = nullptr);

  Dialog4Model& model() { return model_; }
  QLineEdit* input(int r) const { return rows_[r].input; }
  QLabel* label(int r) const { return rows_[r].label; }
  QLineEdit* actual(int r) const { return rows_[r].actual; }
  QScrollBar* scrollBar(int r) const { return rows_[r].scroll; }
  // The enum's value is the array index: Sign is 0 and Clear is 6, so buttons needs a new slot for
  // each value added to DialogRowButton.
  QToolButton* rowButton(int r, DialogRowButton b) const {
    return rows_[r].buttons[static_cast<int>(b)];
  }
  QPushButton* continueButton() const { return continue_; }
  QPushButton* abortButton() const { return abort_; }
  QPushButton* resetButton() const { return reset_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 public slots:
  void reject() override;

 private:
  struct Row {
    QLabel* label = nullptr;
    QLineEdit* input = nullptr;
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
    QLineEdit* actual = nullptr;
    QScrollBar* scroll = nullptr;
    QToolButton* buttons[7] = {};
  };
  void sync();
  int rowOf(QObject* o) const;

  Dialog4Model model_;
  Row rows_[4];
  QLabel* text_ = nullptr;
  QPushButton* abort_ = nullptr;
  QPushButton* reset_ = nullptr;
  QPushButton* continue_ = nullptr;
  bool syncing_ = false;
};

}  // namespace qlb
