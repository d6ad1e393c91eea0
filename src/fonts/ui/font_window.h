#pragma once
// The font selection window QFDIARAF in Qt: the three option frames, the size, spacing and
// grey-value bars with their labels, the summary box and the buttons. Every rule lives in
// the model (fonts/font_window.h), which is the program's one instance; the window forwards
// clicks, scrolls, Esc and the close box, and shows what the model holds.

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

#include "fonts/font_window.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace qlb {

class QFDIARAF : public QDialog {
  Q_OBJECT
 public:
  explicit QFDIARAF(QWidget* parent = nullptr);
  ~QFDIARAF() override;

  RafFontWindow& model() { return rafFontWindow(); }

  // Caption and tooltip of an option button.
  struct OptionDef {
    const char* caption;
    const char* tip;
  };

  // Esc presses "&Abort".
  void reject() override;

 protected:
  // The close box keeps the edited settings.
  void closeEvent(QCloseEvent* event) override;

 private:
  void refresh();
  // A frame of option buttons named <control>_<index>, index from first on, perColumn to a
  // column; a click runs the model's click handler with the index.
  QGroupBox* optionFrame(const char* title, const char* name, const char* control, int first,
                         const std::vector<OptionDef>& defs, int perColumn, void (RafFontWindow::*click)(int),
                         QRadioButton** out);
  // A horizontal bar: scroll while its thumb is dragged, change otherwise and on release.
  QScrollBar* bar(const QString& name, std::function<void(int32_t)> scroll, std::function<void(int32_t)> change);
  // A button whose action may open a dialog or run a command: through the one-action gate.
  void run(const char* what, void (RafFontWindow::*click)());

  std::array<QRadioButton*, RafFontWindow::kFamilies + 1> option1_{};
  std::array<QRadioButton*, 4> option2_{};
  std::array<QRadioButton*, 3> option3_{};
  QScrollBar* size_ = nullptr;
  QScrollBar* spacing_ = nullptr;
  std::array<QScrollBar*, 5> value_{};
  QLabel* lSize_ = nullptr;
  QLabel* lSpacing_ = nullptr;
  std::array<QLabel*, 5> lValue_{};
  QPlainTextEdit* fontText_ = nullptr;
  QPushButton* higherBands_ = nullptr;
};

// Makes the window known to the platform by its form name: one instance, brought to the
// front when shown again.
void registerFontWindow();

}  // namespace qlb
