#pragma once
// The RT debugger window QFRTADEB in Qt: menus, run and flag buttons, the seven view
// buttons, the program editor and the listing area, the message line, the activity and error
// fields, and the 250 ms refresh. Every rule lives in the debugger model (rta/debugger.h);
// the window forwards its events and shows the model. One window at most; a run happens
// inside a click, so a close during a run only hides the window.

#include <QDialog>
#include <QTimer>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qlb {

enum class RTADebuggerView : int;

class RtaDebuggerWindow : public QDialog {
  Q_OBJECT
 public:
  explicit RtaDebuggerWindow(QWidget* parent = nullptr);
  // Esc: "Abort flag".
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  template <class F>
  void act(F&& f);
  // The editor's text and the visible area's selection into the model.
  void takeEdits();
  // The model's state into the controls.
  void refresh();

  QLineEdit* aktiv_ = nullptr;
  QPushButton* start_[3] = {};
  QPushButton* halt_ = nullptr;
  QPushButton* abort_ = nullptr;
  QLineEdit* fehlercode_ = nullptr;
  QLabel* lDatei_ = nullptr;
  QPlainTextEdit* text1_ = nullptr;
  QPlainTextEdit* text3_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QAction *save_ = nullptr, *saveAs_ = nullptr, *print_ = nullptr;
  QAction *cut_ = nullptr, *copy_ = nullptr, *paste_ = nullptr;
  QTimer timer_;
  bool refreshing_ = false;
};

}  // namespace qlb
