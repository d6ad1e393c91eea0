#pragma once
// What the FIR filter, the gradient filter and the image multiplication share: the
// preparation of their target register, their trap for run-time failures, armed whatever
// TestFlag says, which hands the failure to the central error report under the routine's
// own text; and the row check that turns a value outside the 32-bit float range into such
// a failure, as single-precision arithmetic that overflows would have raised one.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/errors.h"
#include "core/platform.h"
#include "fix/matrix.h"
#include "registers/target_matrix.h"

namespace qlb {

// Runs body; a failure goes to HPErrMessage(reportText), which sets the code 93 when none
// is set yet (lack of memory sets 50 first). Returns true when a failure was trapped.
template <class Body>
bool filterTrap(Body&& body, const char* reportText) {
  PendingError e;
  try {
    body();
    return false;
  } catch (...) {
    e = describeCurrentException();
  }
  FIXSysErrNumber = e.number;
  FIXSysErrText = e.description;
  if (e.number == rt::OutOfMemory && FIXErrCode == 0) FIXErrCode = err::OutOfMemory;
  PendingErrorScope scope(e);
  HPErrMessage(reportText);
  return true;
}

// Gives target register tn the source register sn's header, marks it in use and
// re-dimensions out (the matrix the target's values go into) to the source's bounds with
// bands 1 .. B, all 0; sets the progress bar's maximum to the upper row bound / 20.
// A register number outside 0 .. 31 raises "Subscript out of range". Returns B.
int32_t prepareFilterTarget(const FIXMatrix& S, int32_t sn, FIXMatrix& out, int32_t tn);
// The same without a matrix to re-dimension: for an operation whose values go elsewhere.
int32_t prepareFilterHeader(const FIXMatrix& S, int32_t sn, int32_t tn);

// Runs a source-to-target filter inside its trap: prepares the target, then rows(out, B),
// which returns false when the user aborted; writes finishedText when it ran through.
template <class Rows>
void runFilter(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const char* errorText,
               const char* finishedText, Rows&& rows) {
  bool finished = false;
  filterTrap(
      [&] {
        TargetMatrix target(S, T);
        FIXMatrix& out = target.get();
        const int32_t B = prepareFilterTarget(S, sn, out, tn);
        finished = rows(out, B);
      },
      errorText);
  if (finished) platform().setStatusText(finishedText);
}

// acc[i] := acc[i] + (k x s[i]) x f for i in 0 .. m - 1, each step rounded to a 32-bit float
// in that order; eight values at a time. Inlined into the callers' clones for each
// instruction set.
[[gnu::always_inline]] inline void addWeighted(float* acc, const float* s, size_t m, float k, float f) {
  using V8 = float __attribute__((vector_size(32)));
  const V8 kv = {k, k, k, k, k, k, k, k};
  const V8 fv = {f, f, f, f, f, f, f, f};
  size_t i = 0;
  for (; i + 8 <= m; i += 8) {
    V8 a, x;
    std::memcpy(&a, acc + i, sizeof a);
    std::memcpy(&x, s + i, sizeof x);
    V8 p = kv * x;
    p = p * fv;
    a = a + p;
    std::memcpy(acc + i, &a, sizeof a);
  }
  for (; i < m; ++i) {
    float p = k * s[i];
    p = p * f;
    acc[i] = acc[i] + p;
  }
}

// True when one of the n values is infinite or not a number.
bool anyNonFinite(const float* p, size_t n);

// Raises "Overflow" (6) when one of the n values is infinite or not a number.
void checkFiniteRow(const float* p, size_t n);

}  // namespace qlb
