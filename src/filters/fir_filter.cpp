#include "filters/fir_filter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "filters/filter_common.h"
#include "fix/progress.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr int32_t kMaxKernel = kFirMatrixSize;

// Columns handled at once: the sums of a chunk and the source rows under it stay in the
// first cache levels while every weight of the kernel passes over them.
constexpr size_t kChunk = 2048;

// One output row of the correlation, n sums starting at the row's column d. rows[v] points
// at the first column of source row y - c + v. Each pixel's sum runs over the kernel rows
// and, within a row, over the kernel columns, in that order; the pixels of a chunk advance
// together, so the order of every single sum is kept while eight pixels are added at once.
[[gnu::target_clones("avx2", "default")]] void correlateRow(float* out, const float* const* rows,
                                                            const FilterKernel& K, int32_t c, int32_t d,
                                                            size_t n, float D1, float D2) {
  for (size_t i0 = 0; i0 < n; i0 += kChunk) {
    const size_t m = std::min(kChunk, n - i0);
    float* acc = out + i0;
    std::fill(acc, acc + m, 0.0f);
    for (int32_t v = 0; v <= 2 * c; ++v) {
      const float* krow = K.row(v + 1);
      for (int32_t u = 0; u <= 2 * d; ++u) addWeighted(acc, rows[v] + i0 + u, m, krow[u], D1);
    }
    for (size_t i = 0; i < m; ++i) acc[i] = acc[i] + D2;
  }
}

}  // namespace

void DIPFirFilter(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const FilterKernel& K, int32_t L1,
                  int32_t& L2, float D1, float D2) {
  if (L2 == 0) L2 = L1;
  if (L1 > kMaxKernel || L2 > kMaxKernel || L1 < 0 || L2 < 0) {
    // Refused before the target is touched: an all-zero target must not pass as a result.
    platform().setStatusText("FIR filter: Impulse response larger than 33x33 - filter aborted.");
    FIXErrCode = err::MatrixDimensions;
    return;
  }
  runFilter(S, sn, T, tn, "FIR filter: Error.", "FIR filter: Finished.", [&](FIXMatrix& out, int32_t B) {
    const int32_t LC = S.lbound(1), UC = S.ubound(1), LR = S.lbound(2), UR = S.ubound(2);
    const int32_t d = L1 / 2, c = L2 / 2;
    if (!K.covers(2 * c + 1, 2 * d + 1)) raiseSubscriptOutOfRange();
    const int64_t width = int64_t{UC} - LC + 1 - 2 * int64_t{d};
    const size_t n = width > 0 ? static_cast<size_t>(width) : 0;
    std::vector<const float*> rows(static_cast<size_t>(2 * c + 1));
    for (int32_t b = 1; b <= B; ++b) {
      const std::string text = "FIR filter, band " + FIXRomanNumber(b);
      for (int32_t y = LR + c; y <= UR - c; ++y) {
        if (n > 0) {
          for (int32_t v = 0; v <= 2 * c; ++v) rows[v] = S.row(y - c + v, b);
          float* t = out.row(y, b) + d;
          correlateRow(t, rows.data(), K, c, d, n, D1, D2);
          checkFiniteRow(t, n);
        }
        if (DIPProgress(y, text) != 0) return false;
      }
    }
    return true;
  });
}

void DIPImageMul(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double factor) {
  runFilter(S, sn, T, tn, "Image multiplication error.", "Image multiplication: Finished.",
            [&](FIXMatrix& out, int32_t B) {
              const int32_t LC = S.lbound(1), UC = S.ubound(1), LR = S.lbound(2), UR = S.ubound(2);
              const size_t n = static_cast<size_t>(int64_t{UC} - LC + 1);
              for (int32_t y = LR; y <= UR; ++y) {
                for (int32_t b = 1; b <= B; ++b) {
                  const float* s = S.row(y, b);
                  float* t = out.row(y, b);
                  // Beyond the float range the conversion gives an infinity, which the row check
                  // turns into the overflow failure.
                  for (size_t i = 0; i < n; ++i)
                    t[i] = static_cast<float>(static_cast<double>(s[i]) * factor);
                  checkFiniteRow(t, n);
                }
                if (DIPProgress(y, "Image multiplication") != 0) return false;
              }
              return true;
            });
}

}  // namespace qlb
