#include "filters/fir_cascade.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "filters/filter_common.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr int32_t kScratch = 31;
constexpr int32_t kMaxPasses = 8;

// out[i] := sum over j of (w[j] x src[j][i]) x f, each step rounded to a 32-bit float in
// that order, for i in 0 .. n - 1. Eight pixels advance together; the order within every
// single sum is that of the weights.
[[gnu::target_clones("avx2", "default")]] void weightedSum(float* out, const float* const* src, const float* w,
                                                           int32_t count, size_t n, float f) {
  constexpr size_t kChunk = 2048;
  for (size_t i0 = 0; i0 < n; i0 += kChunk) {
    const size_t m = std::min(kChunk, n - i0);
    float* acc = out + i0;
    std::fill(acc, acc + m, 0.0f);
    for (int32_t j = 0; j < count; ++j) addWeighted(acc, src[j] + i0, m, w[j], f);
  }
}

// The ring of band b within e of the matrix edge, which a pass does not compute: filled
// with the nearest computed pixel (repeat) or cleared to 0. Repeated, it gives a later pass
// a full frame to read, as the source's frame is to the first pass, so that the ring's
// zeros are not smeared into the image (a constant image stays constant).
void fillRing(FIXMatrix& m, int32_t b, int32_t e, bool repeat) {
  const int32_t LC = m.lbound(1), UC = m.ubound(1), LR = m.lbound(2), UR = m.ubound(2);
  if (e <= 0 || UC - LC < 2 * e || UR - LR < 2 * e) return;
  const size_t n = m.rowStride();
  for (int32_t y = LR + e; y <= UR - e; ++y) {
    float* r = m.row(y, b);
    std::fill(r, r + e, repeat ? r[e] : 0.0f);
    std::fill(r + n - e, r + n, repeat ? r[n - 1 - e] : 0.0f);
  }
  for (int32_t k = 0; k < e; ++k) {
    float* low = m.row(LR + k, b);
    float* high = m.row(UR - k, b);
    if (repeat) {
      std::copy_n(m.row(LR + e, b), n, low);
      std::copy_n(m.row(UR - e, b), n, high);
    } else {
      std::fill(low, low + n, 0.0f);
      std::fill(high, high + n, 0.0f);
    }
  }
}

std::string passText(int32_t k, int32_t n) {
  return "Cascaded FIR filter " + std::to_string(k) + "/" + std::to_string(n);
}

}  // namespace

void DIPFirCascade(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const FilterKernel& K, int32_t L,
                   float& D1, float D2, int32_t& passes, int16_t display) {
  Platform& p = platform();
  if (L > kFirMatrixSize) {
    p.setStatusText("Cascaded FIR filter: Impulse response larger than 33x33 - filter aborted.");
    return;
  }
  HPErrSubtextSet("Cascaded FIR filter: image memory allocation error.");
  if (sn < 0 || sn >= kRegisterCount || tn < 0 || tn >= kRegisterCount) raiseSubscriptOutOfRange();
  FIXMatrix& R = RM31;
  const int32_t LC = S.lbound(1), UC = S.ubound(1), LR = S.lbound(2), UR = S.ubound(2);
  const int32_t B = S.ubound(3);
  RMHdr[kScratch] = RMHdr[sn];
  RMUsed[kScratch] = -1;
  RMHdr[kScratch].RadMode = "MONO";
  R.redim(LC, UC, LR, UR, 1, 1);
  // Source and target as one matrix would otherwise lose the source to the target's zeros.
  TargetMatrix target(S, T);
  FIXMatrix& out = target.get();
  RMUsed[tn] = -1;
  out.redim(LC, UC, LR, UR, 1, B);
  const float barMax = static_cast<float>(UR) / 20.0f;
  p.setProgressRange(p.progress().Min, barMax);
  if (B >= 1 && S.lbound(3) > 1) raiseSubscriptOutOfRange();

  const int32_t e = std::max(L, 0) / 2;
  if (D1 < 0) raiseFailure(5, "Invalid procedure call or argument");
  D1 = static_cast<float>(std::sqrt(static_cast<double>(D1)));
  passes = std::clamp(passes, 1, kMaxPasses);
  const int32_t n = 2 * passes;
  if (!K.covers(1, 2 * e + 1)) raiseSubscriptOutOfRange();
  const float* w = K.row(1);
  const int64_t width = int64_t{UC} - LC + 1 - 2 * int64_t{e};
  const size_t cols = width > 0 ? static_cast<size_t>(width) : 0;
  std::vector<const float*> src(static_cast<size_t>(2 * e + 1));

  for (int32_t k = 1; k <= passes; ++k) {
    for (int32_t b = 1; b <= B; ++b) {
      HPErrSubtextSet("Cascaded FIR filter: Error in line filtering");
      if (k > 1) fillRing(out, b, e, true);
      const FIXMatrix& P = k == 1 ? S : out;
      const std::string lineText = passText(2 * k - 1, n);
      for (int32_t y = LR; y <= UR; ++y) {
        if (cols > 0) {
          const float* row = P.row(y, b);
          for (int32_t u = 0; u <= 2 * e; ++u) src[u] = row + u;
          float* t = R.row(y, 1) + e;
          weightedSum(t, src.data(), w, 2 * e + 1, cols, D1);
          checkFiniteRow(t, cols);
        }
        if (DIPProgress(y, lineText) != 0) return;
      }
      if (display == 0) p.showRegister(kScratch);
      p.setProgressRange(p.progress().Min, barMax);
      HPErrSubtextSet("Cascaded FIR filter: Error in column filtering");
      const std::string columnText = passText(2 * k, n);
      for (int32_t y = LR + e; y <= UR - e; ++y) {
        if (cols > 0) {
          for (int32_t v = 0; v <= 2 * e; ++v) src[v] = R.row(y - e + v, 1) + e;
          float* t = out.row(y, b) + e;
          weightedSum(t, src.data(), w, 2 * e + 1, cols, D1);
          for (size_t i = 0; i < cols; ++i) t[i] = t[i] + D2;
          checkFiniteRow(t, cols);
        }
        if (DIPProgress(y, columnText) != 0) return;
      }
      // The result's ring holds 0, as after a single pass.
      if (k == passes && k > 1) fillRing(out, b, e, false);
    }
  }
  p.setStatusText("Cascaded FIR filter: Finished.");
  if (TestFlag != -1) {
    RMUsed[kScratch] = 0;
    R.redim(0, 1, 0, 1, 0, 1);
  }
}

}  // namespace qlb
