#pragma once
// The matrix dump and edit window QFSHODMP: the value, centre and coordinate fields, the mode
// buttons, the navigation cross, corners, step and band scroll bars and the undo buttons in
// three rows across the top, the dump table in the middle, the font-size scroll bar and the
// help line at the bottom. The window sees every key before its controls. Every rule lives
// in DumpWindowModel; the window forwards events and shows.

#include <QDialog>

#include "registerwindows/dump_model.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QToolButton;
class QWidget;

namespace qlb {

class QFSHODMP : public QDialog {
  Q_OBJECT
 public:
  explicit QFSHODMP(QWidget* parent = nullptr);

  const DumpWindowModel& model() const { return model_; }

  // Esc and the Abort button.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The close box keeps the changes, as Close does.
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Runs a model action, then shows its outcome and gives the focus it asked for.
  template <class F>
  void act(F&& f);
  void refresh();
  void relayout();
  void closeUnloaded();

  DumpWindowModel model_;
  bool refreshing_ = false;
  bool skipActivation_ = false;
  QWidget* top_ = nullptr;
  QPlainTextEdit* t_ = nullptr;
  QLineEdit* value_ = nullptr;
  QLabel* valueLabel_ = nullptr;
  QLineEdit* centreValue_ = nullptr;
  QLabel* xKoord_ = nullptr;
  QLabel* yKoord_ = nullptr;
  QLineEdit* geoX_ = nullptr;
  QLineEdit* geoY_ = nullptr;
  QPushButton *read_ = nullptr, *write_ = nullptr, *invert_ = nullptr;
  QPushButton *dumpMode_ = nullptr, *editMode_ = nullptr, *paintMode_ = nullptr;
  QPushButton *insert_ = nullptr, *delete_ = nullptr, *undo_ = nullptr, *undoAll_ = nullptr;
  QPushButton *abort_ = nullptr, *newDisplay_ = nullptr;
  QLineEdit* stepText_ = nullptr;
  QScrollBar* stepScroll_ = nullptr;
  QLineEdit* bandText_ = nullptr;
  QScrollBar* bandScroll_ = nullptr;
  QLineEdit* undoText_ = nullptr;
  QLabel* undoLabel_ = nullptr;
  QScrollBar* fontScroll_ = nullptr;
  QLabel* fontSize_ = nullptr;
  QLineEdit* helpLine_ = nullptr;
};

// Makes the window known to the platform by its form name: one instance, brought to the
// front when shown again.
void registerDumpWindow();

}  // namespace qlb
