#include "mainwindow/shutdown.h"

#include <string>

#include "core/errors.h"
#include "core/platform.h"
#include "mainwindow/settings.h"
#include "painting/palette.h"
#include "registers/engine.h"
#include "registers/files.h"
#include "registers/registers.h"

namespace qlb {

const std::array<const char*, 25> kShutdownWindows = {
    "QFDIABEZ", "QFDIACCT", "QFDIACSC", "QFDIAGSC", "QFDIAHLZ", "QFDIAISC", "QFDIALD4",
    "QFDIALI4", "QFDIAPLT", "QFDIARAF", "QFDIARMN", "QFDIARSC", "QFRTAHLT", "QFDIASPL",
    "QFINIT",   "QFPRINTE", "QFSHODMP", "QFSHOGEO", "QFSHOHLP", "QFSHOOPT", "QFRTADEB",
    "QFRTAACK", "QFRTADIA", "QFSHOSTA", "QFSHOTXT",
};

namespace {

constexpr const char* kTitle = "Quelba shutdown ...";

// -1 while the exit command has made the save decision and is closing the main window.
int16_t exitDecided = 0;

// Runs one step of the shutdown. Unless in test generation, a run-time failure is reported;
// the report's answer 4 (retry) repeats the step, any other answer goes on after it.
// Returns false when the step failed.
template <class Step>
bool shutdownStep(Step&& step) {
  for (;;) {
    bool retry = false;
    if (!qlbTrap(step, [&] { retry = HPErrMessage("Fehler bei HF") == 4; })) return true;
    if (!retry) return false;
  }
}

MsgAnswer ask(const std::string& text, std::optional<MsgAnswer> defaultButton = std::nullopt) {
  return platform().showMessage(text, kTitle, MsgButtons::YesNo, MsgIcon::Question, defaultButton);
}

}  // namespace

bool HFShutdownSaveOffer() {
  // A changed header alone is unsaved work as well.
  if (RMAccChanged != -1 && RMAccHdrChanged != -1) return true;
  bool saved = false;
  const bool ran = shutdownStep([&] {
    saved = false;
    if (RMAccReadOnly == -1 || !RMHasFileName(0)) {
      saved = true;
      SUBDatSaveAs(0, "Quelba shutdown: Save the image ...");
    } else if (ask("Image saving ...") == MsgAnswer::Yes) {
      saved = true;
      SUBDatSave(0, "Saving on Quelba shutdown");
    }
  });
  if (!ran) {
    // A failure inside the save counts as a failed save: the question below follows.
    saved = true;
    if (FIXErrCode == 0) FIXErrCode = err::Trapped;
  }
  if (!saved) return true;
  if (FIXErrCode == 0) {
    RMAccChanged = 0;
    RMAccHdrChanged = 0;
    return true;
  }
  bool goOn = false;
  shutdownStep([&] {
    goOn = ask("Saving failed. Continue Quelba shutdown without saving the accumulator?",
               MsgAnswer::No) == MsgAnswer::Yes;
  });
  return goOn;
}

bool HFExitSaveDecision() {
  exitDecided = 0;
  if (!HFShutdownSaveOffer()) return false;
  exitDecided = -1;
  return true;
}

void HFExitSaveDecisionDone() { exitDecided = 0; }

void HFFormQueryUnload(int16_t& Cancel, int16_t /*UnloadMode*/) {
  const bool decided = exitDecided == -1;
  exitDecided = 0;
  if (!decided) {
    // An operation still works on the accumulator: saving now would write a half-finished
    // image, and ending the process would drop the operation's result.
    if (squeezeBusy()) {
      platform().setStatusText(
          "Quelba shutdown refused: an operation is still running (Esc aborts it).");
      Cancel = kShutdownKeepOpen;
      return;
    }
    if (!HFShutdownSaveOffer()) {
      Cancel = kShutdownKeepOpen;
      return;
    }
  }
  Cancel = 0;
  shutdownStep([] { SUBSettingsWrite(); });
  for (const char* name : kShutdownWindows)
    shutdownStep([&] {
      platform().closeWindow(name);
      // The painting tools' Unload also runs where no window system closes the palette.
      if (std::string(name) == kFormPaintTools) QFDIAPLT_Unload();
    });
  shutdownStep([] { platform().endProcess(); });
}

}  // namespace qlb
