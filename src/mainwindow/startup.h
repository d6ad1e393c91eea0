#pragma once
// The start-up of the main window: program initialisation, the file named on the command
// line, the splash window's wait, and the accumulator loaded from that file or created as a
// blank default image. The windows themselves come in through StartupWindow.

#include <string>

namespace qlb {

// What the start-up asks of the main window and its splash window.
class StartupWindow {
 public:
  virtual ~StartupWindow() = default;
  // Gives the register buttons their occupied look.
  virtual void prepareRegisterButtons() {}
  // Shows the splash window with the start-up text, without blocking.
  virtual void showSplash(const std::string& text) {}
  // Closes the splash window; nothing when it is closed already.
  virtual void closeSplash() {}
  // Shows the zoom text ("100.00%") and sizes, shows and enables the picture area.
  virtual void preparePicture(const std::string& zoomText) {}
  // Maximises the main window; its resize shows the accumulator.
  virtual void maximise() {}
};

// The file name the command-line text stands for: a text longer than one character that
// begins with a double quote loses its first and last character, and that test is made twice.
std::string HFCommandLineFileName(std::string commandLine);

// "Quelba 1.0.0 initialization ... ", or "Quelba 1.0.0: file load <name> ... ".
std::string HFStartupText(const std::string& fileName);

// Loads the named Fix file into the accumulator, or without a name creates the blank default
// image; the accumulator is in use afterwards. A file that cannot be read leaves its error
// text in the status field (and in HFStartupLoadError); the accumulator stays the blank
// image of the initialisation, without a file name, so that header and pixels always agree
// and no Save can overwrite the file that was not read.
void HFStartupLoad(const std::string& fileName);

// The error text of a command-line file that could not be read. While it is set, the
// resizes of the start-up leave it in the status field; the first user action clears it.
extern std::string HFStartupLoadError;

// The whole start-up, in its order of steps.
void HFFormLoad(const std::string& commandLine, StartupWindow& window);

}  // namespace qlb
