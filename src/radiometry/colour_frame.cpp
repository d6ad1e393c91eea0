/*
 * Supplies the range and band checks, the column clearing and the progress bar settings that the
 * colour operations share.
 */
#include "radiometry/colour_frame.h"

#include <cstring>

#include "core/platform.h"
#include "filters/filter_common.h"

namespace qlb::colour {

void requireFinite(const float* out, size_t n, std::initializer_list<const float*> sources) {
  if (!anyNonFinite(out, n)) return;
  // One non-finite source value excuses the whole row, as pixels are not matched one to one.
  for (const float* s : sources)
    if (anyNonFinite(s, n)) return;
  raiseFailure(rt::Overflow, "Overflow");
}

void clearColumnsFrom(FIXMatrix& M, int32_t x) {
  // An abort after the last block passes ubound(1) + 1, which leaves nothing to clear.
  if (!M.hasDims() || x > M.ubound(1)) return;
  if (x < M.lbound(1)) x = M.lbound(1);
  const size_t n = static_cast<size_t>(M.ubound(1) - x + 1);
  for (int32_t b = M.lbound(3); b <= M.ubound(3); ++b)
    for (int32_t y = M.lbound(2); y <= M.ubound(2); ++y) std::memset(M.ptr(x, y, b), 0, n * sizeof(float));
}

void requireBands(const FIXMatrix& S, int32_t bands) {
  if (!S.hasDims() || S.lbound(3) > 1 || S.ubound(3) < bands) raiseSubscriptOutOfRange();
}

void progressStart(const FIXMatrix& S) {
  Platform& p = platform();
  p.setProgressRange(p.progress().Min, static_cast<float>(S.ubound(1)) / 20.0f);
  p.setProgressValue(0);
}

void progressEnd() { platform().setProgressValue(0); }

}  // namespace qlb::colour
