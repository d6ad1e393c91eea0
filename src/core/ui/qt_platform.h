#pragma once
// The workbench's platform: Qt message boxes, dialogs, settings and event processing.

#include <QPointer>
#include <QString>

#include "core/platform.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QWidget;

namespace qlb {

QString toQt(const std::string& s);
std::string fromQt(const QString& s);

class QtPlatform : public Platform {
 public:
  // The widgets the status, auxiliary line and progress bar are shown in (may be null).
  void attach(QWidget* parent, QLineEdit* status, QLineEdit* aux, QProgressBar* progress);

  void processEvents() override;
  MsgAnswer messageBox(const MessageRequest& request) override;
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  FileDialogResult fileDialog(const FileDialogRequest& request) override;
  ValueDialogResult valueDialog(const ValueDialogRequest& request) override;
  TextWindowResult showTextWindow(const TextWindowRequest& request) override;
  void setClipboardText(const std::string& text) override;
  std::string clipboardText() override;
  std::optional<std::string> settingGet(const std::string& section,
                                        const std::string& key) override;
  void settingSet(const std::string& section, const std::string& key,
                  const std::string& value) override;

 protected:
  void statusChanged() override;
  void auxChanged() override;
  void progressChanged() override;

 private:
  QPointer<QWidget> parent_;
  QPointer<QLineEdit> status_;
  QPointer<QLineEdit> aux_;
  QPointer<QProgressBar> progress_;
};

}  // namespace qlb
