#pragma once
// The text window QFSHOTXT: a thin window over TextWindowModel with its menus, the font
// and size controls, the code-page label and the two closing buttons.

#include <QDialog>

#include "core/textwindow.h"

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace qlb {

class TextWindowDialog : public QDialog {
  Q_OBJECT
 public:
  TextWindowDialog(const TextWindowRequest& request, QWidget* parent = nullptr);

  TextWindowModel& model() { return model_; }
  QPlainTextEdit* editor() const { return edit_; }
  QScrollBar* sizeBar() const { return size_; }
  QLineEdit* sizeBox() const { return sizeBox_; }
  QPushButton* fontButton() const { return font_; }
  QPushButton* closeButton() const { return close_; }
  QPushButton* abortButton() const { return abort_; }
  QLabel* codePageLabel() const { return codePage_; }
  // Menu items by their caption ("Save as file", "&Print", ...); null when there is none.
  QAction* action(const QString& caption) const;

  // The texts as the model holds them (line ends as the caller gave them).
  std::string currentText();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 public slots:
  void reject() override;

 private:
  void pull();   // editor -> model
  void push();   // model -> editor and controls
  template <class F>
  void run(F&& f);
  void tryClose(TextWindowClose how);

  TextWindowModel model_;
  QPlainTextEdit* edit_ = nullptr;
  QScrollBar* size_ = nullptr;
  QLineEdit* sizeBox_ = nullptr;
  QPushButton* font_ = nullptr;
  QLabel* codePage_ = nullptr;
  QPushButton* abort_ = nullptr;
  QPushButton* close_ = nullptr;
  QAction* exit_ = nullptr;
  QList<QAction*> editOnly_;
  QAction* toDos_ = nullptr;
  QAction* toWindows_ = nullptr;
  QList<QAction*> actions_;
  bool crlf_ = false;          // the text came with CR LF line ends
  std::string shownText_;      // the model text last put into the editor
  bool syncing_ = false;
  bool closing_ = false;
};

}  // namespace qlb
