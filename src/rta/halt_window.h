#pragma once
// The halt window QFRTAHLT without a window system: the modal break of the RT processor and
// the assembler's error window ("Assembler error"). It holds its caption, the text of its
// text area and the run-mode field; its buttons switch the run mode, show the listings of
// the live tables, continue or, after the abort question, set the abort signal. The Qt
// window forwards its buttons here and shows the state.

#include <cstdint>
#include <string>

namespace qlb {

inline constexpr const char* kFormRtaHalt = "QFRTAHLT";
inline constexpr const char* kRtaHaltCaption = "RT processor HALT";

class RTAHaltWindowModel {
 public:
  std::string caption = kRtaHaltCaption;
  std::string text;      // Text1, the view shown
  std::string modeText;  // Testmodus, the current run mode

  // Load: the mode field from RTAMode (another value leaves it as it is).
  void load();
  // The mode buttons: RTAMode := 0, 1 or 2, with the field and the status text.
  void setMode(int32_t mode);
  // "Continue" (also the close box): the window closes, the program goes on.
  void continueButton();
  // "Abort!!" (also Esc): the abort question without halt; a confirmed abort sets the abort
  // signal and closes the window, any other answer leaves everything as it was.
  void abortButton();

  // "Help": the window's help text in a message box.
  void helpButton();

  // The views, each computed from the live tables when chosen.
  void showDoc();               // "Doc": the RTA documentation
  void showProgram();           // "Program": the debugger window's program text
  void showProtocol();          // "Protocol": RTAReportText
  void showOutput();            // "Output area": RTAOutputText
  void showCode();              // "Code"
  void showSymbols(bool full);  // "Symbols (s)", "Symbols (f)"
  void showRunProtocol();       // "Run protoc"

  bool closed() const { return closed_; }

 private:
  bool closed_ = false;
};

// The window currently shown (each showing starts afresh).
extern RTAHaltWindowModel QFRTAHLT;

// Shows the window modally with a caption and a text and returns when it has closed. A
// platform without the window goes on as if "Continue" had been chosen.
void RTAHaltWindowShow(const std::string& caption, const std::string& text);

}  // namespace qlb
