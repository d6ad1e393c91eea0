#pragma once
// Every call an operation makes outward (status line, progress bar, event poll, boxes,
// dialogs, windows, clipboard, printer, settings) goes through this one interface, so that
// every command runs headless: the Qt side implements it for the workbench, tests use a
// scripted implementation.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qlb {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };
enum class MsgIcon { None, Information, Question, Warning, Critical };

struct MessageRequest {
  std::string text;
  std::string title;
  MsgButtons buttons = MsgButtons::Ok;
  // The button preselected; empty: the first one.
  std::optional<MsgAnswer> defaultButton;
  MsgIcon icon = MsgIcon::None;
};

struct FileDialogRequest {
  bool save = false;              // save dialog, else open dialog
  std::string title;
  std::string fileName;           // preset name
  std::string filter;             // "Description|*.ext|Description|*.ext"
  int filterIndex = 1;
  std::string defaultExt;
  std::string initialDir;
  bool showReadOnly = false;      // show the "open read-only" check box
  bool readOnlyChecked = false;   // its initial state
  bool overwritePrompt = false;
  bool pathMustExist = false;
  bool fileMustExist = false;
  bool multiSelect = false;
};

struct FileDialogResult {
  bool accepted = false;
  std::vector<std::string> files;  // full paths; one unless multiSelect
  bool readOnly = false;           // final state of the read-only box
};

// The generic dialog for up to four values (integers or reals). Rows 2..4 whose minimum
// equals their maximum are not in use.
struct ValueDialogRequest {
  bool integer = false;
  std::string title;
  std::string text;  // the dialog text above the rows
  std::string caption[4];
  double value[4] = {0, 0, 0, 0};
  double minimum[4] = {0, 0, 0, 0};
  double maximum[4] = {0, 0, 0, 0};
  std::string helpTitle;
};
struct ValueDialogResult {
  bool accepted = false;
  double value[4] = {0, 0, 0, 0};
};

struct TextWindowRequest {
  std::string title;
  std::string text;
  std::string fileName;
  bool editable = false;
  bool modal = true;
  std::string helpPage;     // title of the help page that belongs to the text
  bool monospaced = false;  // monospaced font, else proportional
};
struct TextWindowResult {
  bool changed = false;
  std::string text;
  std::string fileName;
};

struct PrintTextRequest {
  std::string title;
  std::string text;
  std::string fontFamily;
  bool monospaced = true;
  int pointSize = 10;
};

// A 24-bit picture: rows top first, each of width pixels of blue, green and red bytes.
struct PictureImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bgr;  // width * height * 3 bytes
};

// A picture printed as a window shows it: a white window of the given size holding the
// picture at its place; all lengths in twips (1440 per inch).
struct PrintPictureRequest {
  std::string title;
  PictureImage picture;
  double windowWidth = 0, windowHeight = 0;
  double pictureLeft = 0, pictureTop = 0;
  double pictureWidth = 0, pictureHeight = 0;
};

// Mouse pointer shapes of the main picture.
enum class PicturePointer { Default, Crosshair, SizeAll };

struct ProgressBarState {
  float Min = 0;
  float Max = 100;
  float Value = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Status field (Text2), auxiliary line (Text1): the text is kept here; the hooks
  // repaint at once.
  void setStatusText(const std::string& text);
  const std::string& statusText() const { return status_; }
  void setAuxText(const std::string& text);
  const std::string& auxText() const { return aux_; }

  // Progress bar: Value is kept within Min..Max by the caller (as the control demands).
  void setProgressRange(float min, float max);
  void setProgressValue(float value);
  const ProgressBarState& progress() const { return progress_; }

  // Lets the window system deliver pending events (repaint, abort keys, timers).
  virtual void processEvents() {}
  // As processEvents, but sleeps until at least one event arrives; for timed waits that
  // count timer ticks and must not spin.
  virtual void waitForEvents() { processEvents(); }

  virtual MsgAnswer messageBox(const MessageRequest& request) = 0;
  // A box in one call: text, title, buttons, icon and the button preselected.
  MsgAnswer showMessage(const std::string& text, const std::string& title = "", MsgButtons buttons = MsgButtons::Ok,
                        MsgIcon icon = MsgIcon::None, std::optional<MsgAnswer> defaultButton = std::nullopt) {
    return messageBox(MessageRequest{text, title, buttons, defaultButton, icon});
  }
  // Text input box; empty optional when cancelled.
  virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText) = 0;
  virtual FileDialogResult fileDialog(const FileDialogRequest& request) = 0;
  virtual ValueDialogResult valueDialog(const ValueDialogRequest& request) = 0;
  virtual TextWindowResult showTextWindow(const TextWindowRequest& request) = 0;

  // Main picture and register panel.
  virtual void showRegister(int32_t reg) {}
  // The same without status texts or progress-bar updates, for pictures shown one after the
  // other while an operation reports its own progress (the animator's frames).
  virtual void showRegisterQuietly(int32_t reg) { showRegister(reg); }
  virtual void refreshRegisterPanel(int32_t reg) {}
  // The mouse pointer over the main picture.
  virtual void setPicturePointer(PicturePointer shape) {}
  // The screen's twips per display pixel, horizontally and vertically.
  virtual double twipsPerPixelX() { return 15; }
  virtual double twipsPerPixelY() { return 15; }

  // Shows the window with the given form name ("QFSHOOPT", ...); a modal window returns
  // when it is closed. False when the window is not available here.
  virtual bool showWindow(const std::string& formName, bool modal) { return false; }

  // Help page by its title.
  virtual void showHelp(const std::string& pageTitle) {}
  // Shows the help window modally on the current help page; returns when it is closed.
  virtual void showHelpWindow() {}

  // Asks the main window to close (its close handling still runs).
  virtual void closeMainWindow() {}
  // Closes the window with the given form name ("QFSHOOPT", ...) if it is open.
  virtual void closeWindow(const std::string& name) {}
  // Hides an open window without closing it; showWindow shows it again as it was.
  virtual void hideWindow(const std::string& name) {}

  // The colour dialog preset with a colour (red + 256 green + 65536 blue); returns the
  // colour chosen, the preset when the user cancels.
  virtual int32_t colorDialog(int32_t preset) { return preset; }
  // Ends the program at once (after the main window's close handling allowed it).
  virtual void endProcess() {}

  virtual void setClipboardText(const std::string& text) { clipboard_ = text; }
  virtual std::string clipboardText() { return clipboard_; }
  // Prints a text; false when no printer is available or the user cancelled.
  virtual bool printText(const std::string& title, const std::string& text) { return false; }
  // Prints a text in a given font (the text window's printing); by default as printText.
  virtual bool printFormattedText(const PrintTextRequest& request) {
    return printText(request.title, request.text);
  }

  // Empties the clipboard and puts a picture on it.
  virtual void setClipboardPicture(const PictureImage& picture) {}
  // Prints a picture on the default printer; false when no printer is available or
  // printing failed.
  virtual bool printPicture(const PrintPictureRequest& request) { return false; }

  // Per-user settings store (application, section, key); keys compare without case.
  virtual std::optional<std::string> settingGet(const std::string& section,
                                                const std::string& key) = 0;
  virtual void settingSet(const std::string& section, const std::string& key,
                          const std::string& value) = 0;
  // Makes the values set so far durable (called after the settings are written).
  virtual void settingsFlush() {}

 protected:
  virtual void statusChanged() {}
  virtual void auxChanged() {}
  virtual void progressChanged() {}

 private:
  std::string status_;
  std::string aux_;
  ProgressBarState progress_;
  std::string clipboard_;
};

// The platform in use. Without one installed, a headless platform answers every box with
// its default button and every dialog with cancel.
Platform& platform();
void setPlatform(Platform* p);

// Headless platform: no windows; boxes give the default button, dialogs cancel,
// settings live in memory.
class HeadlessPlatform : public Platform {
 public:
  MsgAnswer messageBox(const MessageRequest& request) override;
  std::optional<std::string> inputBox(const std::string&, const std::string&,
                                      const std::string&) override {
    return std::nullopt;
  }
  FileDialogResult fileDialog(const FileDialogRequest&) override { return {}; }
  ValueDialogResult valueDialog(const ValueDialogRequest&) override { return {}; }
  TextWindowResult showTextWindow(const TextWindowRequest& r) override {
    return {false, r.text, r.fileName};
  }
  std::optional<std::string> settingGet(const std::string& section,
                                        const std::string& key) override;
  void settingSet(const std::string& section, const std::string& key,
                  const std::string& value) override;

 private:
  std::vector<std::pair<std::string, std::string>> settings_;
};

// The tick counter advanced by the main window's 100 ms timer; timed waits count it.
extern double TimerTicks;

// Shows one of the main window's popup menus ("mnuPasspunktPopup") at the mouse and carries
// out the chosen entry; the main window installs it.
extern std::function<void(const std::string& popupControl)> HFShowPopupMenu;

}  // namespace qlb
