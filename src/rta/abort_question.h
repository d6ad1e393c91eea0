#pragma once
// The abort question QFRTAACK without a window system: whether a running RTA program shall
// be aborted ("Yes", answer 2), halted ("Stop", answer 1) or left alone ("No", answer 0).
// Every caller (the debugger, the halt window, the RT dialog, the main window's Z-interrupt
// keys) asks through RTASicherheitsabfrage, which RTAAbortQuestion serves; the Qt window
// forwards its buttons here.

#include <cstdint>
#include <string>

namespace qlb {

inline constexpr const char* kFormRtaAbortQuestion = "QFRTAACK";
inline constexpr const char* kRtaAbortQuestionCaption = "RT-Processor: Abort?";

class RTAAbortQuestionModel {
 public:
  std::string label;         // Label1: the program name and " abort?"
  bool stopEnabled = false;  // Debugger ("Stop"): only where a halt is allowed

  // Load: the label from RTAProgName.
  void load();
  void yesButton();   // RTAAnswer := 2
  void stopButton();  // RTAAnswer := 1; a disabled button does nothing
  void noButton();    // RTAAnswer := 0 (also Esc)
  // The title-bar close box: the window closes without an answer of its own.
  void closeBox();

  bool closed() const { return closed_; }

 private:
  void answer(uint8_t a);
  bool closed_ = false;
};

// The question currently shown (each showing starts afresh).
extern RTAAbortQuestionModel QFRTAACK;

// Shows the question modally (halt allowed -1 enables "Stop") and returns when it has
// closed; the answer is in RTAAnswer. The answer is 0 before every showing, so a question
// closed by its close box, or a platform without the window, answers "No" and never repeats
// an earlier answer.
void RTAAbortQuestion(int16_t haltAllowed);

}  // namespace qlb
