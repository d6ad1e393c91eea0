#pragma once
// What the FIR filter, the gradient filter and the image multiplication share: their run in
// the operation frame with a trap armed whatever TestFlag says, which hands a failure to the
// central error report under the routine's own text; and the row check that turns a value outside the 32-bit float range into such
// a failure, as single-precision arithmetic that overflows would have raised one.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/errors.h"
#include "core/platform.h"
#include "fix/matrix.h"
#include "registers/operation.h"
#include "registers/target_matrix.h"

namespace qlb {

// Runs a source-to-target filter in the operation frame, its failures shown at once under
// errorText: prepares the target, then rows(out, B), which returns false when the user
// aborted; writes finishedText when it ran through.
template <class Rows>
void runFilter(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const char* errorText,
               const char* finishedText, Rows&& rows) {
  runOperation({.title = errorText, .trap = OpTrap::Always, .finished = finishedText}, [&](OperationRun& run) {
    TargetMatrix target(S, T);
    FIXMatrix& out = target.get();
    const int32_t B = run.prepareTarget(S, sn, out, tn);
    return rows(out, B);
  });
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
