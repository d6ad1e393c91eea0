#pragma once
// The workbench's platform: Qt message boxes, dialogs, settings and event processing.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "core/platform.h"

class QDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSettings;
class QWidget;

namespace qlb {

QString toQt(const std::string& s);
std::string fromQt(const QString& s);

class QtPlatform : public Platform {
 public:
  // The widgets the status, auxiliary line and progress bar are shown in (may be null).
  void attach(QWidget* parent, QLineEdit* status, QLineEdit* aux, QProgressBar* progress);

  void processEvents() override;
  void waitForEvents() override;
  MsgAnswer messageBox(const MessageRequest& request) override;
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  FileDialogResult fileDialog(const FileDialogRequest& request) override;
  ValueDialogResult valueDialog(const ValueDialogRequest& request) override;
  TextWindowResult showTextWindow(const TextWindowRequest& request) override;
  // Help by page title goes to the help display, which installs itself with
  // setHelpShower (it lies above this layer); the help window is the window registered
  // under the form name "QFSHOHLP", shown modally.
  void showHelp(const std::string& pageTitle) override;
  void showHelpWindow() override;
  using HelpShower = std::function<void(const std::string& pageTitle)>;
  static void setHelpShower(HelpShower shower);
  double twipsPerPixelX() override;
  double twipsPerPixelY() override;
  // Windows shown by form name: each window's code registers the function that creates it
  // (a QDialog, deleted when it closes).
  using WindowFactory = std::function<QDialog*(QWidget* parent)>;
  static void registerWindow(const std::string& formName, WindowFactory factory);
  // Registers a window of which one at most is open: showing it again brings the open one
  // to the front.
  template <class W>
  static void registerSingleWindow(const std::string& formName) {
    registerWindow(formName, [](QWidget* parent) -> QDialog* {
      static QPointer<W> open;
      if (open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return open;
      }
      open = new W(parent);
      return open;
    });
  }
  bool showWindow(const std::string& formName, bool modal) override;
  void setClipboardPicture(const PictureImage& picture) override;
  bool printPicture(const PrintPictureRequest& request) override;
  bool printText(const std::string& title, const std::string& text) override;
  bool printFormattedText(const PrintTextRequest& request) override;
  // Printing goes into this PDF file instead of the default printer (empty: printer).
  void setPrintOutputFile(const std::string& path) { printOutputFile_ = path; }
  void setClipboardText(const std::string& text) override;
  std::string clipboardText() override;
  std::optional<std::string> settingGet(const std::string& section,
                                        const std::string& key) override;
  void settingSet(const std::string& section, const std::string& key,
                  const std::string& value) override;
  void settingsFlush() override;
  void closeMainWindow() override;
  void closeWindow(const std::string& name) override;
  void hideWindow(const std::string& name) override;
  int32_t colorDialog(int32_t preset) override;
  void endProcess() override;
  // The INI file of the settings store; by default "Quelba.ini" in the user's configuration
  // folder. Set before the first settings call (tests use a file of their own).
  void setSettingsFile(const std::string& path);
  std::string settingsFile() const;
  QtPlatform();
  ~QtPlatform() override;

 protected:
  void statusChanged() override;
  void auxChanged() override;
  void progressChanged() override;

 private:
  QPointer<QWidget> parent_;
  QPointer<QLineEdit> status_;
  QPointer<QLineEdit> aux_;
  QPointer<QProgressBar> progress_;
  QPointer<QWidget> textWindow_;
  std::string printOutputFile_;
  QSettings& store();
  QString settingsPath_;
  std::unique_ptr<QSettings> settings_;
};

}  // namespace qlb
