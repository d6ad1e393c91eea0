/*
 * Common frame for register operations: it prepares the target, runs the body under the chosen
 * kind of failure trap and reports the end. The trap's result tells whether the body ran through,
 * and the loops can poll stopped() for an abort or an error code.
 */
#include "registers/operation.h"

#include "core/platform.h"
#include "core/progress.h"
#include "registers/registers.h"

namespace qlb {

namespace {

int32_t prepare(const FIXMatrix& S, int32_t sn, FIXMatrix* out, int32_t tn) {
  if (sn < 0 || sn >= kRegisterCount || tn < 0 || tn >= kRegisterCount) raiseSubscriptOutOfRange();
  RMHdr[tn] = RMHdr[sn];
  // Read before the redim, so the count is still the source's if out is the same matrix.
  const int32_t B = S.ubound(3);
  RMUsed[tn] = -1;
  if (out) out->redim(S.lbound(1), S.ubound(1), S.lbound(2), S.ubound(2), 1, B);
  Platform& p = platform();
  p.setProgressRange(p.progress().Min, static_cast<float>(S.ubound(2)) / 20.0f);
  // The loops read bands 1 .. B of the source.
  if (B >= 1 && S.lbound(3) > 1) raiseSubscriptOutOfRange();
  return B;
}

}  // namespace

int32_t prepareTargetRegister(const FIXMatrix& S, int32_t sn, FIXMatrix& out, int32_t tn) {
  return prepare(S, sn, &out, tn);
}

int32_t prepareTargetHeader(const FIXMatrix& S, int32_t sn, int32_t tn) { return prepare(S, sn, nullptr, tn); }

void OperationRun::progressRows(int32_t rows) {
  Platform& p = platform();
  // The range is a twentieth of the rows: 1000 rows give 50. The minimum stays as it was.
  p.setProgressRange(p.progress().Min, static_cast<float>(rows) / 20.0f);
}

bool OperationRun::stopped() { return DIPAborted == -1 || FIXErrCode != 0; }

namespace detail {

void operationStart(const Operation& op) {
  if (op.freshErrors) {
    FIXSysErrNumber.reset();
    FIXSysErrText.reset();
  }
}

// Returns the body's own result, or false when a failure ended it early.
bool operationTrap(const Operation& op, const std::function<bool()>& body) {
  bool ranThrough = false;
  auto framed = [&] {
    if (op.subtext) HPErrSubtextSet(op.subtext);
    if (op.freshAbort) DIPAborted = 0;
    // Checked inside the frame, so a bad register number is handled by the same trap as a failure
    // in the body.
    for (int32_t n : op.registers)
      if (n < 0 || n >= kRegisterCount) raiseSubscriptOutOfRange();
    ranThrough = body();
  };
  if (op.trap == OpTrap::Store || op.trap == OpTrap::Report) {
    if (op.trap == OpTrap::Report)
      qlbTrap(framed, [&] { HPErrMessage(op.title); });
    else
      qlbTrap(framed);
    return ranThrough;
  }
  catchFailure(framed, [&](const PendingError& e) {
    if (op.trap == OpTrap::StoreAlways) {
      storeTrappedFailure(e, e.number == rt::OutOfMemory ? err::OutOfMemory : err::Trapped);
      return;
    }
    FIXSysErrNumber = e.number;
    FIXSysErrText = e.description;
    // An error code set earlier is kept; failures other than lack of memory leave FIXErrCode to
    // the message call.
    if (e.number == rt::OutOfMemory && FIXErrCode == 0) FIXErrCode = err::OutOfMemory;
    HPErrMessage(op.title);
  });
  return ranThrough;
}

void operationFinish(const Operation& op) {
  if (op.finished) platform().setStatusText(op.finished);
}

}  // namespace detail

}  // namespace qlb
