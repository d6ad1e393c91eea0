#include "huge/reduce.h"

#include <algorithm>
#include <array>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/coords.h"
#include "huge/frame.h"
#include "huge/targets.h"
#include "registers/registers.h"

namespace qlb::huge {

namespace {

constexpr int32_t kSourceSlot = 1, kTargetSlot = 6, kTargetBuf = 6;
constexpr int32_t kWindow = 5;

// A separable 5 x 5 weight table: K(dc, dr) = v[dr] v[dc] / divisor, exact in single
// precision. radius is the half width outside of which every weight is 0.
struct Method {
  std::array<int32_t, 5> v;
  int32_t divisor;
  int32_t radius;
};
constexpr Method kMethods[4] = {
    {{0, 0, 1, 0, 0}, 1, 0},       // centre only
    {{0, 1, 2, 1, 0}, 16, 1},      // binomial 3 x 3
    {{1, 4, 6, 4, 1}, 256, 2},     // binomial 5 x 5
    {{-1, 2, 6, 2, -1}, 64, 2},    // sharpening 5 x 5
};

using Kernel = std::array<std::array<float, 5>, 5>;  // [dr + 2][dc + 2]

Kernel kernel(const Method& m) {
  Kernel k{};
  for (int dr = 0; dr < 5; ++dr)
    for (int dc = 0; dc < 5; ++dc) k[dr][dc] = static_cast<float>(m.v[dr] * m.v[dc]) / static_cast<float>(m.divisor);
  return k;
}

// Columns -1, 0 repeat column 1 and W + 1, W + 2 repeat column W, in every band.
void setEdges(FIXLine& row, int32_t W, int32_t B) {
  for (int32_t b = 1; b <= B; ++b) {
    float* p = row.ptr(0, b);
    p[-1] = p[0] = p[1];
    p[W + 1] = p[W + 2] = p[W];
  }
}

int32_t ringIndex(int32_t row) { return ((row % kWindow) + kWindow) % kWindow; }

}  // namespace

void SUBTilRowCopy(const FIXLine& source, FIXLine& destination) {
  const int32_t lo = source.lbound(1), n = source.ubound(1) - lo + 1;
  for (int32_t b = source.lbound(2); b <= source.ubound(2); ++b)
    std::copy_n(source.ptr(lo, b), n, destination.ptr(lo, b));
}

void SUBTilReduce(std::string& T1, std::string& T2, int32_t& L1, int32_t& L2) {
  L2 = std::clamp(L2, 0, 3);
  Platform& p = platform();
  const int32_t f = L1;
  if (f < 2) return p.setStatusText("Reduce huge-image: Reduction must be >= 2. Aborted.");
  if (f > 20) return p.setStatusText("Reduce huge-image: Reduction must be <= 20. Aborted.");
  if (hugeTargetRefused("Reduce huge-image", T2, {T1})) return;
  const Method& method = kMethods[L2];
  const Kernel K = kernel(method);
  const int32_t rad = method.radius;
  HugeRun run;
  std::array<FIXLine*, kWindow> window;
  for (int32_t k = 0; k < kWindow; ++k) window[k] = &LIRowBuf[k];
  FIXLine& out = LIRowBuf[kTargetBuf];
  auto release = [&] {
    for (FIXLine* w : window) w->erase();
    out.erase();
  };
  qlbTrap([&] {
    FIXErrCode = 0;
    if (!run.open(kSourceSlot, T1))
      return run.errorExit("Reduce huge-image: Source image mount error" + T1, FIXErrCode);
    FIXHeader& src = LIHdr[kSourceSlot];
    const int32_t W = src.ImgXXXX, H = src.ImgYYYY, B = std::max(src.ImgNofB, 1);

    FIXHeader& tgt = LIHdr[kTargetSlot];
    tgt = src;
    const float q = static_cast<float>(1.0 / f);
    double px = 0, py = 0;
    FIXCoordPixelSize(src, px, py);
    const int32_t Wt = (W - 1) / f + 1, Ht = (H - 1) / f + 1;
    tgt.ImgXXXX = Wt;
    tgt.ImgYYYY = Ht;
    tgt.GeoNEPX = src.GeoSWPX + Fixed4::fromDouble((Wt - 1) * (px / q));
    tgt.GeoNEPY = src.GeoSWPY + Fixed4::fromDouble((Ht - 1) * (py / q));

    out.redim(Wt, B);
    if (!run.create(kTargetSlot, T2))
      return run.errorExit("Reduce huge-image: Target image initialsation error " + T2, FIXErrCode);
    if (!run.openCreated(kTargetSlot))
      return run.errorExit("Reduce huge-image: Target image mount error " + T2, FIXErrCode);

    // Reads source row r into its window buffer; past the last row the row before is
    // repeated, so rows after H repeat row H.
    auto enter = [&](int32_t r) -> bool {
      FIXLine& into = *window[ringIndex(r)];
      int16_t no = run.file(kSourceSlot);
      int32_t row = r;
      FIXLinRead(src, into, no, row);
      if (FIXErrCode == err::RowAbove) {
        SUBTilRowCopy(*window[ringIndex(r - 1)], into);
        FIXErrCode = 0;
      }
      if (FIXErrCode != 0) return false;
      setEdges(into, W, B);
      return true;
    };
    for (FIXLine* w : window) w->redim(W, B);
    // Rows -1, 0 and 1 (and row 3's buffer, refilled first in the loop) hold row 1.
    if (!enter(1)) return run.errorExit("Reduce huge-image: Source image read error " + T1, FIXErrCode);
    for (int32_t r : {-1, 0, 3}) SUBTilRowCopy(*window[1], *window[ringIndex(r)]);
    if (!enter(2)) return run.errorExit("Reduce huge-image: Source image read error " + T1, FIXErrCode);

    p.setProgressRange(p.progress().Min, static_cast<float>(H / 20.0));
    p.setStatusText("Reduce huge-image");
    for (int32_t r = 1; r <= H; ++r) {
      if (!enter(r + 2)) return run.errorExit("Reduce huge-image: Source image read error " + T1, FIXErrCode);
      if (r % f == 1) {
        for (int32_t b = 1; b <= B; ++b) {
          float* v = out.ptr(1, b);
          std::fill(v, v + Wt, 0.0f);
          // Kernel row by kernel row: five products added to the running sum in double,
          // the sum rounded to single precision after each row.
          for (int32_t dr = -rad; dr <= rad; ++dr) {
            const float* P = window[ringIndex(r + dr)]->ptr(1, b);
            const std::array<float, 5>& k = K[dr + 2];
            for (int32_t i = 0; i < Wt; ++i) {
              const float* c = P + static_cast<ptrdiff_t>(i) * f;
              double s = v[i];
              for (int32_t dc = -rad; dc <= rad; ++dc) s += static_cast<double>(k[dc + 2]) * c[dc];
              v[i] = static_cast<float>(s);
            }
          }
        }
        int16_t no = run.file(kTargetSlot);
        int32_t j = (r - 1) / f + 1;
        FIXLinWrite(tgt, out, no, j);
        if (FIXErrCode != 0) return run.errorExit("Reduce huge-image: Target image write error " + T2, FIXErrCode);
      }
      if (DIPProgress(r, "Reduce huge-image") == -1) {
        run.abortExit(true);
        release();
        return;
      }
    }
    if (!run.closeAll()) return run.errorExit("Reduce huge-image: Target image write error " + T2, FIXErrCode);
    release();
    p.setStatusText("Reduce huge-image: Finished.");
    FIXErrCode = 0;
    p.setProgressValue(p.progress().Min);
  });
}

}  // namespace qlb::huge
