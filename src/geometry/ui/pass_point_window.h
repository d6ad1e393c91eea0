#pragma once
// The control-point window QFSHOGEO in Qt: a modeless window with the menus "&Edit",
// "&Help" and "E&xit", the labels and the two locked lists. Every rule lives in the
// control-point window model (geometry/pass_window.h); the window forwards its menus, the
// close box, activation, deactivation, resize and list clicks, and shows what the model
// holds.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <map>

class QAction;
class QLabel;
class QMenuBar;
class QPlainTextEdit;

namespace qlb {

class QFSHOGEO : public QDialog {
  Q_OBJECT
 public:
  explicit QFSHOGEO(QWidget* parent = nullptr);
  ~QFSHOGEO() override;

  QAction* editItem(int32_t code) const;
  QMenuBar* menus() const { return menus_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  void run(const QString& what, const std::function<void()>& action);

  QMenuBar* menus_ = nullptr;
  std::map<int32_t, QAction*> edit_;
  QLabel* punktIndex_ = nullptr;
  QLabel* touched_ = nullptr;
  QLabel* aktiv_ = nullptr;
  QPlainTextEdit* pass_ = nullptr;
  QPlainTextEdit* ground_ = nullptr;
  bool placed_ = false;
};

// Makes the window known to the platform by its form name: one instance, brought to the
// front when shown again.
void registerPassPointWindow();

}  // namespace qlb
