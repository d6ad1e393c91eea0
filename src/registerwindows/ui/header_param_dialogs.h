#pragma once
// The geometry, radiometry and comment dialogs of the image header in Qt. Every rule lives
// in their models; the dialogs forward typing, focus, clicks and the close box, and show.

#include <QDialog>
#include <array>

#include "registerwindows/comment_params.h"
#include "registerwindows/geometry_params.h"
#include "registerwindows/radiometry_params.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace qlb {

// The Continue, Abort (Esc) and close-box handling the three dialogs share: the close box
// is reported to the model once, a close by the dialog's own buttons is not.
class HeaderParamDialog : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void closeByCode(int result);
  virtual void closeBoxClicked() = 0;

 private:
  bool closingByCode_ = false;
};

// The geometry parameters dialog.
class QFDIAGSC : public HeaderParamDialog {
  Q_OBJECT
 public:
  explicit QFDIAGSC(QWidget* parent = nullptr);
  const GeometryParamsModel& model() const { return model_; }
  void reject() override;  // Esc and Abort

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeBoxClicked() override;

 private:
  template <class F>
  void act(F&& f);
  void sync();

  GeometryParamsModel model_;
  bool syncing_ = false;
  std::array<QLineEdit*, kGeoFieldCount> fields_{};
  std::array<QLineEdit*, kGeoBorderCount> borders_{};
  std::array<QRadioButton*, kGeoUnitCount> units_{};
  QButtonGroup* unitGroup_ = nullptr;
  QLineEdit* pixx_ = nullptr;
  QLineEdit* pixy_ = nullptr;
  QLineEdit* scaleXShow_ = nullptr;
  QLineEdit* scaleYShow_ = nullptr;
  QLineEdit* unitShow_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* label6_ = nullptr;
  QLabel* label7_ = nullptr;
};

// The radiometry parameters dialog; it works on the public members QFDIARSC (which is why
// the class does not carry the form's name).
class RadiometryParamsDialog : public HeaderParamDialog {
  Q_OBJECT
 public:
  explicit RadiometryParamsDialog(QWidget* parent = nullptr);
  const RadiometryParamsModel& model() const { return model_; }
  void reject() override;  // Esc and Abort

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeBoxClicked() override;

 private:
  template <class F>
  void act(F&& f);
  void sync();

  RadiometryParamsModel model_;
  bool syncing_ = false;
  std::array<QLineEdit*, 2> levels_{};
  std::array<QLineEdit*, 2> shown_{};
  std::array<QRadioButton*, 4> modes_{};  // Mono, Rgb, Cmyk, Free
  QButtonGroup* modeGroup_ = nullptr;
  QLineEdit* mode_ = nullptr;
  QLineEdit* type_ = nullptr;
  QLineEdit* typ2_ = nullptr;
};

// The comment dialog.
class QFDIACSC : public HeaderParamDialog {
  Q_OBJECT
 public:
  explicit QFDIACSC(QWidget* parent = nullptr);
  const CommentParamsModel& model() const { return model_; }
  void reject() override;  // Esc and Abort

 protected:
  void closeBoxClicked() override;

 private:
  template <class F>
  void act(F&& f);
  void sync();
  void edited(CommentField f);

  CommentParamsModel model_;
  bool syncing_ = false;
  QLineEdit* title_ = nullptr;
  QLineEdit* note_ = nullptr;
  QPlainTextEdit* description_ = nullptr;
  std::array<QLineEdit*, 3> counters_{};
};

// Makes the three dialogs known to the platform by their form names; each showing makes a
// new one.
void registerHeaderParamDialogs();

// Line breaks of a text box ("\n") and of the header (CR LF), with caret positions.
std::string textBoxToCrLf(const std::string& text);
std::string crLfToTextBox(const std::string& text);
int32_t caretToCrLf(const std::string& boxText, int32_t caret);
int32_t caretFromCrLf(const std::string& crlfText, int32_t caret);

}  // namespace qlb
