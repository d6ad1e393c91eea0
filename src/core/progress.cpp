/*
 * Reports the progress of long row loops and ends them when the user asks for it. DIPProgress
 * updates bar and status, lets events run and then returns the result of DIPAbortTest, which loops
 * may also call directly. Both talk through the globals FIXAbortFlag, DIPAborted and FIXErrCode.
 */
#include "core/progress.h"

#include "core/errors.h"
#include "core/platform.h"
#include "core/poll.h"

namespace qlb {

int16_t FIXAbortFlag = 0;
int16_t DIPAborted = 0;

void resetProgressGlobals() {
  FIXAbortFlag = 0;
  DIPAborted = 0;
}

int16_t DIPProgress(int32_t row, const std::string& operation) {
  if (row % 20 != 0) return 0;
  Platform& p = platform();
  // The bar counts in steps of 20 rows, so row 400 shows as 20 and the range has to be set in that
  // unit.
  float v = static_cast<float>(row) / 20.0f;
  if (v > p.progress().Max) v = p.progress().Max;
  if (v < p.progress().Min) v = p.progress().Min;
  p.setProgressValue(v);
  p.setStatusText(operation + ": Address " + std::to_string(row));
  // Events come before the test, so an abort requested while they are handled stops the loop in
  // this same call.
  p.processEvents();
  return DIPAbortTest(operation);
}

int16_t DIPAbortTest(const std::string& operation) {
  if (FIXAbortFlag == -1) {
    Platform& p = platform();
    // Cleared at once, or the next operation would stop at its first test.
    FIXAbortFlag = 0;
    FIXErrCode = err::Abort;
    // The operation leaves its loop at once and does not reach its own reset of the bar.
    p.setProgressValue(p.progress().Min);
    p.setStatusText(operation + ": Aborted.");
    DIPAborted = -1;
    return -1;
  }
  return 0;
}

namespace {
bool barVisible = true;
}  // namespace

std::function<void(bool)> ProgressBarVisibleHook;

void setProgressBarVisible(bool visible) {
  barVisible = visible;
  if (ProgressBarVisibleHook) ProgressBarVisibleHook(visible);
}

bool progressBarVisible() { return barVisible; }

const char* const kAbortKeptRowsNote = " The target file holds the rows written so far.";

void DIPAbortKeptRowsNote() {
  Platform& p = platform();
  p.setStatusText(p.statusText() + kAbortKeptRowsNote);
}

}  // namespace qlb
