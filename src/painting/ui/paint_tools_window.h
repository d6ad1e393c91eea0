#pragma once
// The painting-tools palette QFDIAPLT: tool buttons, option and colour buttons, paintbox,
// parameter scroll bars and the undo pointer. Every rule lives in the painting model; the
// palette forwards its events and draws the model after every change.

#include <QDialog>
#include <map>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QToolButton;

namespace qlb {

class PaintToolsWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PaintToolsWindow(QWidget* parent = nullptr);
  ~PaintToolsWindow() override;

  // Shows the model's state.
  void refresh();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QToolButton* addButton(int16_t index, const char* tip);
  QScrollBar* addScrollBar(const char* name, int minimum, int maximum, void (*change)(int32_t));
  template <class Body>
  void guarded(Body&& body);

  std::map<int, QToolButton*> buttons_;
  std::map<std::string, QWidget*> options_;
  QToolButton* box_[11] = {};
  QScrollBar *penSize_ = nullptr, *brushSize_ = nullptr, *brushStrength_ = nullptr, *brushOpacity_ = nullptr;
  QLineEdit *valPen_ = nullptr, *valBrush_ = nullptr, *valStrength_ = nullptr, *valOpacity_ = nullptr;
  QLabel *zeichenfarbe_ = nullptr, *fuellgrenzfarbe_ = nullptr;
  QLineEdit* zeichenfarbeText_ = nullptr;
  QLineEdit* undoPointer_ = nullptr;
  QPlainTextEdit* toolNote_ = nullptr;
  bool placed_ = false;
};

// Makes the palette known to the platform by its form name "QFDIAPLT" (one instance, kept
// while it is hidden).
void registerPaintingWindows();

}  // namespace qlb
