#pragma once
// The image main parameters dialog QFDIAISC in Qt: the 16 data-type buttons in their frame,
// the image size, the band field and scroll bar, and Undo, Continue, Help and Abort (Esc).
// Every rule lives in ImageMainParamsModel; the dialog forwards clicks and scroll values
// and shows.

#include <QDialog>
#include <array>

#include "registerwindows/image_main_params.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace qlb {

class QFDIAISC : public QDialog {
  Q_OBJECT
 public:
  explicit QFDIAISC(QWidget* parent = nullptr);

  const ImageMainParamsModel& model() const { return model_; }

  // Esc and Abort.
  void reject() override;

 protected:
  // The close box acts as Abort; a close by the dialog's own buttons restores nothing.
  void closeEvent(QCloseEvent* event) override;

 private:
  template <class F>
  void act(F&& f);
  void refresh();
  void closeByCode(int result);

  ImageMainParamsModel model_;
  bool closingByCode_ = false;
  std::array<QRadioButton*, kDataTypeButtonCount> types_{};
  QLabel* columns_ = nullptr;
  QLabel* rows_ = nullptr;
  QLineEdit* bands_ = nullptr;
  QScrollBar* scroll_ = nullptr;
};

// Makes the dialog known to the platform by its form name; each showing makes a new one.
void registerImageMainParamsDialog();

}  // namespace qlb
