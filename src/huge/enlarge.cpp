#include "huge/enlarge.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/coords.h"
#include "fix/rows.h"
#include "huge/frame.h"
#include "huge/targets.h"
#include "registers/registers.h"

namespace qlb::huge {

namespace {

constexpr int32_t kSourceSlot = 21, kTargetSlot = 0;
constexpr int32_t kSourceBuf = 21, kLowerBuf = 10, kUpperBuf = 11, kTargetBuf = 0;

// Row src (W columns) interpolated horizontally into row to (W' columns): target column i
// lies between source columns J = (i - 1) div f + 1 and J + 1 at the fraction m / f.
void interpolateRow(const FIXLine& src, FIXLine& to, int32_t W, int32_t Wt, int32_t B, int32_t f,
                    const std::vector<float>& a, const std::vector<float>& bw) {
  for (int32_t b = 1; b <= B; ++b) {
    const float* s = src.ptr(1, b);
    float* t = to.ptr(1, b);
    for (int32_t J = 0; J < W - 1; ++J) {
      const float p = s[J], q = s[J + 1];
      float* tj = t + static_cast<ptrdiff_t>(J) * f;
      for (int32_t m = 0; m < f; ++m) tj[m] = bw[m] * p + a[m] * q;
    }
    // The last target column is the last source column (its neighbour beyond has weight 0).
    t[Wt - 1] = s[W - 1];
  }
}

}  // namespace

void SUBTilEnlarge(std::string& T1, std::string& T2, int32_t& L1) {
  Platform& p = platform();
  const int32_t f = L1;
  if (f < 2) return p.setStatusText("Enlarge huge-image: Enlargement must be >= 2. Aborted.");
  if (f > 20) return p.setStatusText("Enlarge huge-image: Enlargement must be <=20. Aborted.");
  if (hugeTargetRefused("Enlarge huge-image", T2, {T1})) return;
  HugeRun run;
  FIXLine& srcRow = LIRowBuf[kSourceBuf];
  FIXLine* lower = &LIRowBuf[kLowerBuf];
  FIXLine* upper = &LIRowBuf[kUpperBuf];
  FIXLine& out = LIRowBuf[kTargetBuf];
  auto release = [&] {
    for (FIXLine* l : {&srcRow, lower, upper, &out}) l->erase();
  };
  qlbTrap([&] {
    FIXErrCode = 0;
    if (!run.open(kSourceSlot, T1))
      return run.errorExit("Enlarge huge-image: Source image mount error " + T1, FIXErrCode);
    FIXHeader& src = LIHdr[kSourceSlot];
    const int32_t W = src.ImgXXXX, H = src.ImgYYYY, B = std::max(src.ImgNofB, 1);
    double px = 0, py = 0;
    FIXCoordPixelSize(src, px, py);
    // Computed wide: the header check of the creation below refuses sizes beyond the
    // format's limits and files beyond 2 GB before any row buffer is shaped.
    const int64_t Wt64 = (int64_t{W} - 1) * f + 1, Ht64 = (int64_t{H} - 1) * f + 1;
    FIXHeader& tgt = LIHdr[kTargetSlot];
    tgt = src;
    tgt.ImgXXXX = static_cast<int32_t>(std::min<int64_t>(Wt64, INT32_MAX));
    tgt.ImgYYYY = static_cast<int32_t>(std::min<int64_t>(Ht64, INT32_MAX));
    tgt.GeoNEPX = src.GeoSWPX + Fixed4::fromDouble((Wt64 - 1) * px / f);
    tgt.GeoNEPY = src.GeoSWPY + Fixed4::fromDouble((Ht64 - 1) * py / f);
    if (!run.create(kTargetSlot, T2))
      return run.errorExit("Enlarge huge-image: Target image initialization error " + T2, FIXErrCode);
    if (!run.openCreated(kTargetSlot))
      return run.errorExit("Enlarge huge-image: Target image mount error " + T2, FIXErrCode);
    const int32_t Wt = tgt.ImgXXXX, Ht = tgt.ImgYYYY;

    std::vector<float> a(f + 1), bw(f + 1);
    for (int32_t k = 0; k <= f; ++k) {
      a[k] = static_cast<float>(static_cast<double>(k) / f);
      bw[k] = static_cast<float>(static_cast<double>(f - k) / f);
    }
    for (FIXLine* l : {lower, upper, &out}) l->redim(Wt, B);

    p.setProgressRange(p.progress().Min, static_cast<float>(Ht / 20.0));
    p.setStatusText("Enlarge huge-image");
    auto readSource = [&](int32_t s) {
      int16_t no = run.file(kSourceSlot);
      FIXLinRead(src, srcRow, no, s);
      return FIXErrCode == 0;
    };
    if (!readSource(1)) return run.errorExit("Enlarge huge-image: Source image read error " + T1, FIXErrCode);
    interpolateRow(srcRow, *upper, W, Wt, B, f, a, bw);
    for (int32_t K = 1; K <= Ht; ++K) {
      const int32_t n = (K - 1) % f;
      if (n == 0) {
        // The upper row becomes the lower one; the next source row is interpolated into
        // the buffer it leaves.
        std::swap(lower, upper);
        if (K < Ht) {
          if (!readSource(K / f + 2))
            return run.errorExit("Enlarge huge-image: Source image read error " + T1, FIXErrCode);
          interpolateRow(srcRow, *upper, W, Wt, B, f, a, bw);
        }
      }
      // A target row on a source row is that row; weight 0 for the one above.
      const FIXLine* row = lower;
      if (n != 0) {
        for (int32_t b = 1; b <= B; ++b) {
          const float* lo = lower->ptr(1, b);
          const float* up = upper->ptr(1, b);
          float* t = out.ptr(1, b);
          const float wa = a[n], wb = bw[n];
          for (int32_t i = 0; i < Wt; ++i) t[i] = up[i] * wa + lo[i] * wb;
        }
        row = &out;
      }
      int16_t no = run.file(kTargetSlot);
      FIXLinWrite(tgt, *row, no, K);
      if (FIXErrCode != 0) return run.errorExit("Enlarge huge-image: Target image write error " + T2, FIXErrCode);
      if (DIPProgress(K, "Enlarge huge-image") == -1) {
        run.abortExit();
        release();
        return;
      }
    }
    if (!run.closeAll()) return run.errorExit("Enlarge huge-image: Target image write error " + T2, FIXErrCode);
    release();
    p.setStatusText("Enlarge huge-image: Finished.");
    FIXErrCode = 0;
    p.setProgressValue(p.progress().Min);
  });
}

}  // namespace qlb::huge
