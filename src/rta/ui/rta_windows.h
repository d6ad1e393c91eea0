#pragma once
// The modal windows of the RT processor in Qt: the halt window QFRTAHLT, the RT dialog
// QFRTADIA and the abort question QFRTAACK. Each is made for one showing and forwards its
// buttons, keys and edits to its model (rta/halt_window.h, rta/dialog.h,
// rta/abort_question.h), which holds every rule; the window only shows the model's state and
// closes when the model says so.

#include <QDialog>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qlb {

// A window made for one showing that forwards to its model and closes as soon as the model
// says it is closed.
class RtaModalWindow : public QDialog {
 public:
  using QDialog::QDialog;

 protected:
  template <class F>
  void act(F&& f) {
    f();
    refresh();
    if (modelClosed() && !closing_) {
      closing_ = true;
      done(Accepted);
    }
  }
  // The title-bar close box does what the model's close box does.
  void closeEvent(QCloseEvent* event) override;
  virtual void refresh() {}
  virtual bool modelClosed() const = 0;
  virtual void closeBox() = 0;

 private:
  bool closing_ = false;
};

class RtaHaltDialog : public RtaModalWindow {
  Q_OBJECT
 public:
  explicit RtaHaltDialog(QWidget* parent = nullptr);
  // Esc: "Abort!!".
  void reject() override;

 private:
  void refresh() override;
  bool modelClosed() const override;
  void closeBox() override;  // "Continue"

  QLineEdit* mode_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
};

class RtaDialogWindow : public RtaModalWindow {
  Q_OBJECT
 public:
  explicit RtaDialogWindow(QWidget* parent = nullptr);
  // Esc: "Abort".
  void reject() override;

 private:
  void refresh() override;
  bool modelClosed() const override;
  void closeBox() override;  // "Continue"

  QLabel* symboltext_ = nullptr;
  QPlainTextEdit* symbolwert_ = nullptr;
};

class RtaAbortQuestionDialog : public RtaModalWindow {
  Q_OBJECT
 public:
  explicit RtaAbortQuestionDialog(QWidget* parent = nullptr);
  // Esc: "No".
  void reject() override;

 private:
  bool modelClosed() const override;
  void closeBox() override;  // no answer
};

// Makes the three windows known to the platform by their form names, each showing making a
// new window, and the debugger window (rta/ui/debugger_window.h), of which one at most is open.
void registerRtaWindows();

}  // namespace qlb
