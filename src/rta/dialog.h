#pragma once
// The RT dialog QFRTADIA without a window system: the modal window of the processor's
// instructions pause, output and input. It shows a message, a symbol's value or an input box
// for a new value, offers a short information and an abort through the abort question. The
// Qt window forwards its edits and buttons here and shows the state.

#include <cstdint>
#include <string>

namespace qlb {

inline constexpr const char* kFormRtaDialog = "QFRTADIA";

class RTADialogModel {
 public:
  // What the dialog was called with.
  int32_t programLine = 0;
  std::string programName;
  std::string instruction;  // "pause", "output" or "input", lower case
  std::string message;
  std::string symbolName;
  double value = 0;  // for input: the value read back from the input box
  std::string infoText;

  // The controls.
  std::string caption;         // the program name
  std::string mitteilung;      // Mitteilung, the message
  std::string symboltext;      // Symboltext: name " = " value
  bool symboltextVisible = false;
  std::string symbolwert;      // Symbolwert, the input box
  bool symbolwertVisible = false;
  std::string buttonCaption;   // Übernehmen: "Continue" or "Confirm and continue"

  // Sets up the controls for the instruction.
  void setUp();
  // Every change of the input box: "," becomes ".", the number is read and limited to
  // ±9.999999999999E99; Enter (a CR LF in the text) confirms at once.
  void setInputText(const std::string& text);
  // "Continue" / "Confirm and continue" (also the close box).
  void continueButton();
  // "Info": the short information in a message box.
  void infoButton();
  // "Abort" (also Esc): the abort question with halt allowed. Stop sets the halt flag, Yes
  // the abort signal, the exit signal and the code 90; both close the dialog. No leaves it
  // open.
  void abortButton();

  bool closed() const { return closed_; }

 private:
  bool closed_ = false;
};

// The dialog currently shown (each showing starts afresh).
extern RTADialogModel QFRTADIA;

// Shows the dialog modally and returns when it has closed, with FIXErrCode 0. For "input"
// the value read from the input box replaces `value`. A platform without the window goes
// on as if "Continue" had been chosen at once.
void RTADialog(int32_t programLine, const std::string& programName,
               const std::string& instruction, const std::string& message,
               const std::string& symbolName, double& value);

}  // namespace qlb
