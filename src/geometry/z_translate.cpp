#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "geometry/kernels.h"
#include "geometry/z_blocks.h"
#include "geometry/z_commands.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr double kStep = 0.2;
constexpr int32_t kSubRows = 5;
constexpr const char* kProgressText = "Z translation";

void sizeBox() {
  platform().showMessage("Accumulator and secondary image must have same sizes.", "Error message", MsgButtons::Ok);
}

// How often "for t = y to w step 0.2" runs its body, t accumulated as a Double, counted up
// to limit at most. Stepping through a long smear costs one dependent addition per step, so
// the count is worked out from the distance; only where w lies so close to a step that the
// accumulated rounding could decide are the steps taken one by one.
int64_t smearSteps(double y, double w, int64_t limit) {
  if (!(y <= w) || limit <= 0) return 0;
  // An estimate of the steps within w; the test below catches it where it is one off.
  const double d = (w - y) * kSubRows;
  if (!(d < static_cast<double>(limit))) return limit;
  const double m = static_cast<double>(static_cast<int64_t>(d));
  const double rest = (w - y) - kStep * m;
  const double tolerance = (m + 8) * (std::fabs(y) + std::fabs(w) + 1) * 1e-15;
  if (rest > tolerance && rest < kStep - tolerance) return std::min(static_cast<int64_t>(m) + 1, limit);
  int64_t n = 0;
  for (double t = y; t <= w && n < limit; t += kStep) ++n;
  return n;
}

}  // namespace

void SUBGeoZTranslate(FIXMatrix& S, int32_t sn, FIXMatrix& E, int32_t en, FIXMatrix& T, int32_t tn, double factor,
                      int32_t& mode) {
  if (sn < 0 || sn >= kRegisterCount || tn < 0 || tn >= kRegisterCount || en < 0 || en >= kRegisterCount) return;
  qlbTrap([&] {
    Platform& p = platform();
    if (S.lbound(1) != E.lbound(1) || S.ubound(1) != E.ubound(1) || S.lbound(2) != E.lbound(2) ||
        S.ubound(2) != E.ubound(2)) {
      sizeBox();
      return;
    }
    const int32_t lo1 = S.lbound(1), hi1 = S.ubound(1), lo2 = S.lbound(2), hi2 = S.ubound(2);
    const int32_t B = S.ubound(3);
    TargetMatrix target(T, &T == &S || &T == &E);
    FIXMatrix& out = target.get();
    out.redim(lo1, hi1, lo2, hi2, 1, B);
    // The sub-row buffer: entry j stands for the row position j / 5; it keeps what earlier
    // columns wrote. Band-interleaved, as a sample writes all its bands at once.
    const int64_t j0 = int64_t{kSubRows} * lo2;
    std::vector<float> sub(static_cast<size_t>(int64_t{kSubRows} * hi2 - j0 + 1) * B, 0.0f);
    RMHdr[tn] = RMHdr[sn];
    RMUsed[tn] = -1;

    p.setProgressRange(0, static_cast<float>(hi1 / 20));
    p.setStatusText("Z-Translation");

    // The sample positions of a column, from the last row down, the 0.2 accumulated as it
    // is stepped; the same for every column.
    const int32_t top = hi2 - 15, bottom = lo2 + 15;
    std::vector<double> ys;
    for (double y = top; y >= bottom; y -= kStep) ys.push_back(y);
    const size_t n = ys.size();
    // Only the sub-rows that make up the computed rows are ever read.
    const int64_t lastRead = int64_t{kSubRows} * top + kSubRows - 1;
    // The sub-row of each sample position.
    std::vector<int64_t> firsts(n);
    for (size_t i = 0; i < n; ++i) firsts[i] = static_cast<int64_t>(std::nearbyint(kSubRows * ys[i]));

    BandValues zv, bv;
    zv.redim(1);
    bv.redim(B);
    const size_t rs = out.rowStride();
    std::vector<float> z, v;
    for (const auto& [x0, x1] : pollBlocks(lo1 + 15, hi1 - 15)) {
      // The samples of the block's columns, taken sub-row by sub-row across the block, so
      // that neighbouring columns share what is in the cache; kept column by column.
      const size_t w = static_cast<size_t>(x1 - x0) + 1;
      z.resize(w * n);
      v.resize(w * n * B);
      for (size_t i = 0; i < n; ++i)
        for (size_t c = 0; c < w; ++c) {
          const int32_t x = x0 + static_cast<int32_t>(c);
          SUBGeoLagrangePixel(E, en, zv, 0, x, ys[i], mode);
          SUBGeoLagrangePixel(S, sn, bv, 0, x, ys[i], mode);
          z[c * n + i] = zv(1);
          const float* values = bv.first();
          float* into = &v[(c * n + i) * B];
          for (int32_t b = 0; b < B; ++b) into[b] = values[b];
        }
      for (size_t c = 0; c < w; ++c) {
        // A sample covers the sub-rows from its own up to its elevation times the factor
        // higher, and the samples of lower rows, met later, cover it. So each sub-row takes
        // the lowest sample that reaches it: walking up from the lowest sample, a sample
        // writes only above everything written so far in this column.
        const float* zc = &z[c * n];
        const float* vc = &v[c * n * B];
        int64_t written = j0 - 1;
        for (size_t i = n; i-- > 0;) {
          const double y = ys[i];
          const double reach = zc[i] * factor + y;
          const int64_t first = firsts[i];
          const int64_t steps = smearSteps(y, reach, lastRead - first + 1);
          if (steps == 0) continue;
          const int64_t last = first + steps - 1;
          const float* value = vc + i * B;
          for (int64_t j = std::max(first, written + 1); j <= last; ++j) {
            float* into = &sub[static_cast<size_t>((j - j0) * B)];
            for (int32_t b = 0; b < B; ++b) into[b] = value[b];
          }
          written = std::max(written, last);
        }
        const int32_t x = x0 + static_cast<int32_t>(c);
        for (int32_t b = 1; b <= B; ++b) {
          float* column = out.ptr(x, 0, b);  // rows counted from row 0
          for (int32_t y = top; y >= bottom; --y) {
            const float* s = &sub[static_cast<size_t>((int64_t{kSubRows} * y - j0) * B + (b - 1))];
            float sum = s[0];
            for (int32_t k = 1; k < kSubRows; ++k) sum += s[k * B];
            column[static_cast<ptrdiff_t>(y) * static_cast<ptrdiff_t>(rs)] = sum / static_cast<float>(kSubRows);
          }
        }
      }
      if (pollColumns(x0, x1, kProgressText) != 0) return;
    }
    p.setProgressValue(0);
    p.setStatusText("Z translation: Finished.");
  });
}

}  // namespace qlb
