/*
 * Ends a row-streaming command either on an abort seen by the progress poll or after its last row;
 * in both cases the files are closed before the caller's row buffers are freed.
 */
#include "huge/target_run.h"

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"

namespace qlb::huge {

namespace {

void release(RowBuffers rows) {
  for (FIXLine* r : rows) r->erase();
}

}  // namespace

bool hugeRowAborted(HugeRun& run, int32_t row, const char* operation, RowBuffers rows) {
  if (DIPProgress(row, operation) != -1) return false;
  run.abortExit(true);
  release(rows);
  return true;
}

void hugeRunFinish(HugeRun& run, const std::string& writeErrorText, const std::string& finishText,
                   RowBuffers rows) {
  // The code is handed on here, before the success path below resets it to 0.
  if (!run.closeAll()) return run.errorExit(writeErrorText, FIXErrCode);
  release(rows);
  Platform& p = platform();
  p.setStatusText(finishText);
  FIXErrCode = 0;
  p.setProgressValue(p.progress().Min);
}

}  // namespace qlb::huge
