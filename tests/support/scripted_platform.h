#pragma once
// A platform for tests: queued answers for boxes and dialogs (an unexpected box fails the
// test), recorded status texts and progress values, a poll that raises the abort flag on
// the k-th call, settings in memory.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/platform.h"

namespace qlb::test {

class ScriptedPlatform : public Platform {
 public:
  ScriptedPlatform();   // installs itself
  ~ScriptedPlatform() override;  // uninstalls; fails the test if queued answers are left

  // ---- scripted answers ----
  std::deque<MsgAnswer> boxAnswers;
  std::deque<std::optional<std::string>> inputAnswers;
  std::deque<FileDialogResult> fileAnswers;
  std::deque<ValueDialogResult> valueAnswers;
  std::deque<TextWindowResult> textAnswers;
  std::deque<int32_t> colorAnswers;  // colours the colour dialog hands back
  // Tolerate boxes without queued answers (they get the default button).
  bool allowUnexpectedBoxes = false;
  // Raise FIXAbortFlag on the k-th call of processEvents (1-based; 0 = never).
  int abortOnPoll = 0;
  // Runs when the main window is asked to close (a window's close handling).
  std::function<void()> onCloseMainWindow;
  // Runs while the help window is shown.
  std::function<void()> onHelpWindow;
  // Extra action on every processEvents call.
  std::function<void(int call)> onPoll;

  // ---- records ----
  std::vector<std::string> statusHistory;
  bool keepStatusHistory = true;  // off for runs of many lines whose memory is measured
  std::vector<std::string> auxHistory;
  std::vector<float> progressValues;
  std::vector<MessageRequest> boxes;
  std::vector<FileDialogRequest> fileDialogs;
  std::vector<ValueDialogRequest> valueDialogs;
  std::vector<TextWindowRequest> textWindows;
  std::vector<std::vector<std::string>> inputBoxes;  // prompt, title, default text
  std::vector<int32_t> shownRegisters;
  std::vector<int32_t> quietlyShownRegisters;
  std::vector<int32_t> refreshedPanels;
  std::vector<PicturePointer> picturePointers;  // setPicturePointer calls, in order
  std::vector<std::string> helpPages;
  int helpWindows = 0;  // calls of showHelpWindow
  int closeRequests = 0;
  std::vector<std::string> closedWindows;  // closeWindow calls, in order
  std::vector<std::string> hiddenWindows;  // hideWindow calls, in order
  std::vector<int32_t> colorDialogs;       // the preset of each colour dialog
  int processEnds = 0;                     // endProcess calls
  std::vector<std::pair<std::string, std::string>> printed;
  // Windows shown by form name, with the modal flag. A window runs its action (if any)
  // while it is shown; without windowsAvailable every window is missing.
  std::vector<std::pair<std::string, bool>> shownWindows;
  std::map<std::string, std::function<void()>> windowActions;
  bool windowsAvailable = true;
  std::vector<PictureImage> clipboardPictures;
  std::vector<PrintPictureRequest> printedPictures;
  bool printerAvailable = true;
  int pollCount = 0;
  std::map<std::string, std::string> settings;  // "SECTION/KEY" upper case

  void processEvents() override;
  MsgAnswer messageBox(const MessageRequest& request) override;
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& defaultText) override;
  FileDialogResult fileDialog(const FileDialogRequest& request) override;
  ValueDialogResult valueDialog(const ValueDialogRequest& request) override;
  TextWindowResult showTextWindow(const TextWindowRequest& request) override;
  void showRegister(int32_t reg) override { shownRegisters.push_back(reg); }
  void showRegisterQuietly(int32_t reg) override { quietlyShownRegisters.push_back(reg); }
  void refreshRegisterPanel(int32_t reg) override { refreshedPanels.push_back(reg); }
  void setPicturePointer(PicturePointer shape) override { picturePointers.push_back(shape); }
  void showHelp(const std::string& title) override { helpPages.push_back(title); }
  void showHelpWindow() override {
    ++helpWindows;
    if (onHelpWindow) onHelpWindow();
  }
  void closeMainWindow() override {
    ++closeRequests;
    if (onCloseMainWindow) onCloseMainWindow();
  }
  void closeWindow(const std::string& name) override { closedWindows.push_back(name); }
  void hideWindow(const std::string& name) override { hiddenWindows.push_back(name); }
  int32_t colorDialog(int32_t preset) override;
  void endProcess() override { ++processEnds; }
  bool printText(const std::string& title, const std::string& text) override {
    printed.emplace_back(title, text);
    return true;
  }
  bool showWindow(const std::string& formName, bool modal) override {
    shownWindows.emplace_back(formName, modal);
    if (!windowsAvailable) return false;
    auto it = windowActions.find(formName);
    if (it != windowActions.end() && it->second) it->second();
    return true;
  }
  void setClipboardPicture(const PictureImage& picture) override {
    clipboardPictures.push_back(picture);
  }
  bool printPicture(const PrintPictureRequest& request) override {
    printedPictures.push_back(request);
    return printerAvailable;
  }
  std::optional<std::string> settingGet(const std::string& section,
                                        const std::string& key) override;
  void settingSet(const std::string& section, const std::string& key,
                  const std::string& value) override;

  // Convenience: the answer of an accepted file dialog with one file.
  static FileDialogResult file(const std::string& path, bool readOnly = false);
  // The answer of a confirmed value dialog.
  static ValueDialogResult values(double a, double b = 0, double c = 0, double d = 0);

 protected:
  void statusChanged() override {
    if (keepStatusHistory) statusHistory.push_back(statusText());
  }
  void auxChanged() override { auxHistory.push_back(auxText()); }
  void progressChanged() override { progressValues.push_back(progress().Value); }

 private:
  Platform* previous_ = nullptr;
};

// Creates a fresh temporary folder for a test and removes it afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Whole-file helpers for tests.
std::string readAll(const std::string& path);
void writeAll(const std::string& path, const std::string& bytes);
// Writes the file's bytes to the disk and drops them from the system's file cache, as after
// a restart; returns how many of its pages the cache still holds (0 where it could drop
// them all).
size_t dropFromFileCache(const std::string& path);
// How many of the file's pages lie in the system's file cache.
size_t pagesInFileCache(const std::string& path);

// Runs an outside tool; returns its exit code and its standard output.
int runTool(const std::string& command, std::string* output = nullptr);
// True when a program is on the PATH.
bool haveTool(const std::string& name);

// The id of a process that no longer runs: a child that has ended and been reaped.
int deadProcessId();

}  // namespace qlb::test
