/*
 * Backs the halt window with one global model that is rebuilt for each showing and then handed to
 * the platform as a modal window. Button handlers act on processor globals such as the run mode
 * and the abort flag, and the view handlers replace the shown text with one fetched at that
 * moment.
 */
#include "rta/halt_window.h"

#include "core/platform.h"
#include "core/progress.h"
#include "rta/doc_text.h"
#include "rta/listings.h"
#include "rta/processor_state.h"
#include "rta/tables.h"

namespace qlb {

RTAHaltWindowModel QFRTAHLT;

namespace {

struct ModeTexts {
  const char* field;
  const char* status;
};

// The status texts are the program's own, with their spelling.
constexpr ModeTexts kModes[3] = {
    {"without stop", "RT prozessor mode 'without stop' selected"},
    {"stop on error", "RT processor mode 'stop on error' selected."},
    {"stepwise", "RT processor mode 'stepwise' selected"},
};

constexpr uint8_t kAnswerAbort = 2;

}  // namespace

void RTAHaltWindowModel::load() {
  // The range test guards the array index; with another RTAMode a freshly built model keeps an
  // empty mode text.
  if (RTAMode >= 0 && RTAMode <= 2) modeText = kModes[RTAMode].field;
}

void RTAHaltWindowModel::setMode(int32_t mode) {
  // An out-of-range mode is dropped before anything changes, so RTAMode, field and status text
  // stay in step.
  if (mode < 0 || mode > 2) return;
  RTAMode = mode;
  modeText = kModes[mode].field;
  platform().setStatusText(kModes[mode].status);
}

void RTAHaltWindowModel::continueButton() { closed_ = true; }

void RTAHaltWindowModel::abortButton() {
  // The answer is read from the global RTAAnswer, so the question must come first.
  RTASicherheitsabfrage(0);
  if (RTAAnswer != kAnswerAbort) return;
  FIXAbortFlag = -1;
  platform().setStatusText("Abort flag setted.");
  closed_ = true;
}

void RTAHaltWindowModel::helpButton() {
  platform().showMessage(
      "That's the RT processors break.      \r\n\r\n"
      "The instruction protocol shows the just now proccessed instruction. \r\n\r\n"
      "The instruction counter IC is its current number counted from programs start. "
      "The instruction pointer IP is the instruction address in the code table.\r\n\r\n"
      "Please note: In mode 'stepwise' immediately follows the next break."
      "To avoid it, select mode 'without stop' or 'stop on error'.\r\n\r\n"
      "Runtime errors were collected in the runtime protocol. ",
      "RT processor: HALT");
}

void RTAHaltWindowModel::showDoc() { text = RTADocText(); }
void RTAHaltWindowModel::showProgram() { text = RTADebuggerProgramText(); }
void RTAHaltWindowModel::showProtocol() { text = RTAReportText; }
void RTAHaltWindowModel::showOutput() { text = RTAOutputText; }
void RTAHaltWindowModel::showCode() { text = RTACodeListing(); }
void RTAHaltWindowModel::showSymbols(bool full) { text = RTASymbolListing(full ? -1 : 0); }
void RTAHaltWindowModel::showRunProtocol() { text = RTAExecProtocol(); }

void RTAHaltWindowShow(const std::string& caption, const std::string& text) {
  // The fresh model clears closed_ and the old mode text; done after the assignments below, it
  // would wipe them out.
  QFRTAHLT = RTAHaltWindowModel{};
  QFRTAHLT.caption = caption;
  QFRTAHLT.text = text;
  QFRTAHLT.load();
  platform().showWindow(kFormRtaHalt, true);
}

}  // namespace qlb
