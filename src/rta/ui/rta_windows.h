#pragma once
// The modal windows of the RT processor in Qt: the halt window QFRTAHLT, the RT dialog
// QFRTADIA and the abort question QFRTAACK. Each is made for one showing and forwards its
// buttons, keys and edits to its model (rta/halt_window.h, rta/dialog.h,
// rta/abort_question.h), which holds every rule; the window only shows the model's state and
// closes when the model says so.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qlb {

class RtaHaltDialog : public QDialog {
  Q_OBJECT
 public:
  explicit RtaHaltDialog(QWidget* parent = nullptr);
  // Esc: "Abort!!".
  void reject() override;

 protected:
  // The close box acts as "Continue".
  void closeEvent(QCloseEvent* event) override;

 private:
  template <class F>
  void act(F&& f);
  void refresh();

  QLineEdit* mode_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  bool closing_ = false;
};

class RtaDialogWindow : public QDialog {
  Q_OBJECT
 public:
  explicit RtaDialogWindow(QWidget* parent = nullptr);
  // Esc: "Abort".
  void reject() override;

 protected:
  // The close box acts as "Continue".
  void closeEvent(QCloseEvent* event) override;

 private:
  template <class F>
  void act(F&& f);
  void refresh();

  QLabel* symboltext_ = nullptr;
  QPlainTextEdit* symbolwert_ = nullptr;
  bool closing_ = false;
};

class RtaAbortQuestionDialog : public QDialog {
  Q_OBJECT
 public:
  explicit RtaAbortQuestionDialog(QWidget* parent = nullptr);
  // Esc: "No".
  void reject() override;

 protected:
  // The close box closes without an answer.
  void closeEvent(QCloseEvent* event) override;

 private:
  template <class F>
  void act(F&& f);

  bool closing_ = false;
};

// Makes the three windows known to the platform by their form names; each showing makes a
// new window.
void registerRtaWindows();

}  // namespace qlb
