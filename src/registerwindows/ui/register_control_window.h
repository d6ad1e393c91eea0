#pragma once
// The register control table QFDIARMN in Qt: 32 register buttons in two rows of four groups,
// the identification, status, file-name, dimension and size fields, the five buttons with
// their explanations, the header listing and the warning. Every rule lives in
// RegisterControlModel; the window forwards clicks, focus and activation and shows.

#include <QDialog>
#include <array>

#include "registerwindows/register_control.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace qlb {

class QFDIARMN : public QDialog {
  Q_OBJECT
 public:
  explicit QFDIARMN(QWidget* parent = nullptr);

  const RegisterControlModel& model() const { return model_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Esc does not close the table: it has no cancel button.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  template <class F>
  void act(F&& f);
  void refresh();

  RegisterControlModel model_;
  uint64_t shownListing_ = 0;
  std::array<QToolButton*, 32> select_{};
  QLineEdit* text1_ = nullptr;
  QLineEdit* status_ = nullptr;
  QLineEdit* file_ = nullptr;
  QLineEdit* dims_ = nullptr;
  QLineEdit* mbyte_ = nullptr;
  QPlainTextEdit* header_ = nullptr;
  QPushButton *load_ = nullptr, *restore_ = nullptr, *free_ = nullptr, *freeAll_ = nullptr, *close_ = nullptr;
};

// Makes the window known to the platform by its form name: one instance, brought to the
// front when shown again.
void registerRegisterControlWindow();

}  // namespace qlb
