/*
 * Carries out the Test menu's clicks: message boxes around a wait, test windows, a restart of the
 * program with or without a change of TestFlag, and a fixed averaging run on the accumulator. The
 * handlers talk to the user through platform() and keep no state here; what lasts is in globals
 * such as TestFlag and FIXErrCode. The plain restart and both generation switches share one
 * helper, so that confirmation, flag, initialisation and redisplay come in the same order.
 */
#include "mainwindow/menu_test.h"

#include <string>

#include "core/errors.h"
#include "core/numhelp.h"
#include "core/platform.h"
#include "core/progress.h"
#include "mainwindow/display.h"
#include "mainwindow/init.h"
#include "mainwindow/menu_common.h"
#include "numerics/matlib.h"
#include "radiometry/arithmetic.h"
#include "registers/registers.h"

namespace qlb {

namespace {

MsgAnswer box(const std::string& text, const std::string& title, MsgButtons buttons = MsgButtons::Ok,
              std::optional<MsgAnswer> defaultButton = std::nullopt) {
  return platform().showMessage(text, title, buttons, MsgIcon::None, defaultButton);
}

// showWindow answers false when the form was not shown; the caption then goes to the not-available
// report, so the click does not pass silently.
void showTestWindow(const char* form, const char* caption) {
  if (!platform().showWindow(form, false)) reportNotAvailable(caption);
}

// Re-initialises the whole program after a Yes; TestFlag is set to flag first unless
// flag is null.
void reinitialise(const std::string& text, const std::string& title, const int16_t* flag,
                  const std::string& doneText) {
  // No and Cancel return before TestFlag or the memories are touched.
  if (box(text, title, MsgButtons::YesNoCancel) != MsgAnswer::Yes) return;
  // Must come before SUBProgramInit, so that the initialisation already runs under the new value.
  if (flag) TestFlag = *flag;
  SUBProgramInit();
  platform().setStatusText(doneText);
  QLBImageShow(0, false);
}

const std::string kParagraph = "\r\n\r\n";

}  // namespace

void mnuEineFrage_Click(int) {
  const std::string title = "Test question ...";
  box("Does the computer clock run?", title);
  box("If yes here is a 10 seconds break ...", title);
  QLBWait(100);
  box("Continue ...", title);
  platform().setStatusText("Text question ...");
}

void mnuXAbort_Click(int) {
  FIXAbortFlag = 0;
  MATAbortFlag = 0;
  platform().setStatusText("Abort flag cleared.");
}

void mnuSplinekoeffiziententest_Click(int) { showTestWindow("QFDIASPL", "Test cubic interpolation"); }

void mnuCCTTest_Click(int) { showTestWindow("QFDIACCT", "Test general cubic polynomes"); }

// The two escapes are the UTF-8 bytes of é; the second ends by itself, as z is no hexadecimal
// digit.
void mnuBezierTest_Click(int) {
  if (!platform().showWindow("QFDIABEZ", false)) reportNotAvailable("Test B\xC3\xA9zier curves and elliptic arcs");
}

void mnuTestReInit_Click(int) {
  reinitialise("Full Quelba reinitialization. All images memories and memory data gone lost!" + kParagraph +
                   "Fortsetzen?",
               "Dynamic reinitialization", nullptr, "Dynamic Reinitialization: Done. Quelba has now a new memory.");
}

void mnuTestEin_Click(int) {
  // -1 stands for on; mnuTestUnterbrechen_Click compares the flag with 0 only.
  const int16_t on = -1;
  reinitialise("Activating test generation" + kParagraph +
                   "Full Quelba reinitialization. All images memories and memory data were lost!" + kParagraph +
                   "Continue?",
               "Dynamic reinitialization", &on,
               "Test generierung activated. Error handlers deactivated. On errors Quelba can crash.");
}

void mnuTestAus_Click(int) {
  const int16_t off = 0;
  reinitialise("Activating run generation" + kParagraph +
                   "Full Quelba reinitialization. All images memories and memory data were lost!" + kParagraph +
                   "Continue?",
               "Dynamic riinitialization", &off, "Run generation activated. Error handler active.");
}

void mnuTestUnterbrechen_Click(int) {
  const std::string title = "Debugger interrupt";
  if (TestFlag == 0) {
    box("Debugger interrupt by STOP instruction only allowed in test generation", title);
    return;
  }
  const std::string text = "Warnung: Here follows the instruction, which causes a Quelba crash outside the debugger." +
                           kParagraph + "Continue?" + kParagraph + "Are you sure?";
  // No is the preselected button, so a hasty Enter does not end the process.
  if (box(text, title, MsgButtons::YesNo, MsgAnswer::No) == MsgAnswer::Yes) platform().endProcess();
}

void mnuAktuellerTest_Click(int) {
  // Cleared so that the check below sees an error of this average, not one left by an earlier
  // action.
  FIXErrCode = 0;
  SUBAriAverage(RM04, 4, RM00, 0, -500.0f);
  // The average wrote into the accumulator past the engine: its edit must not be lost.
  if (FIXErrCode == 0) RMAccChanged = -1;
  QLBImageShow(0);
}

}  // namespace qlb
