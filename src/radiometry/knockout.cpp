#include "radiometry/knockout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "filters/fir_filter.h"
#include "filters/kernel.h"
#include "filters/rank_order.h"
#include "fix/progress.h"
#include "radiometry/frame_lookup.h"
#include "radiometry/overlay_common.h"
#include "radiometry/point_ops.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr int32_t kMaxWidth = 20;
constexpr int32_t kLineSize[kMaxWidth] = {3, 5, 3, 5, 7, 5, 7, 9, 7, 9, 11, 9, 11, 13, 11, 13, 15, 13, 15, 17};
constexpr int32_t kDiagonalSize[kMaxWidth] = {1, 1, 3, 3, 3, 5, 5, 5, 7, 7, 7, 9, 9, 9, 11, 11, 11, 13, 13, 13};

// An abort in a stage that the broadenings go on after: the code 90 is remembered and set
// again at the end should a later stage have cleared it.
class AbortMemory {
 public:
  void note() { seen_ = seen_ || FIXErrCode == err::Abort; }
  void restore() const {
    if (seen_ && FIXErrCode == 0) FIXErrCode = err::Abort;
  }

 private:
  bool seen_ = false;
};

// The steps both broadenings share after their mask is in RM30: the halo in RM28, grown by
// the width (capped at 20, written back) and smoothed by the box size of width and
// durability.
void buildHalo(int32_t& width, int32_t durability, AbortMemory& abort) {
  width = std::min(width, kMaxWidth);
  if (width < 1) {
    DIPRegCopy(RM30, 30, RM28, 28);
  } else {
    SUBAriOctagonalGrowth(RM30, 30, RM29, 29, RM28, 28, width, false);
    abort.note();
    DIPRegFree(RM29, 29);
  }
  FIRMatrix.fill(1);
  SUBAriEdgeSmooth(RM28, 28, RM29, 29, SUBAriSmoothingSize(width, durability), false);
  abort.note();
  releaseUnlessTesting(RM29, 29);
}

// The final pass of both broadenings: T(x, y, b) = pixel(b, a, h, m, f) for every band of
// the result, with a from A, and h (halo RM28), m (mask RM30) and f (band b of B) at the
// nearest position in B, 0 outside. Returns false after an abort.
template <class Pixel>
bool combine(FIXMatrix& A, const FIXHeader& ha, FIXMatrix& B, FIXMatrix& out, int32_t n, const std::string& text,
             Pixel pixel) {
  const FrameLookup lookup(A, ha, RMHdr[28], B);
  setOverlayProgressMaximum(A);
  const size_t cols = A.rowStride();
  std::vector<float> f(cols), h(cols), m(cols);
  for (int32_t b = 1; b <= n; ++b) {
    const std::string progress = text + FIXRomanNumber(b) + ")";
    for (int32_t y = A.lbound(2); y <= A.ubound(2); ++y) {
      lookup.gather(B, y, b, f.data());
      lookup.gather(RM28, y, 1, h.data());
      lookup.gather(RM30, y, 1, m.data());
      const float* a = A.row(y, b);
      float* t = out.row(y, b);
      for (size_t i = 0; i < cols; ++i) t[i] = static_cast<float>(pixel(b, a[i], h[i], m[i], f[i]));
      if (DIPProgress(y, progress) != 0) return false;
    }
  }
  return true;
}

struct Broadening {
  const char* name;
  bool chromaCheck;  // different colour models give a one-band result after a box
};

// The course both broadenings share: the band check, the clamps, the target, B's zero
// frame, the mask in RM30 (makeMask(n)), the halo in RM28 and the final pass with the pixel
// rule pixelFor(opacity, A's header) gives.
template <class MakeMask, class PixelFor>
void broaden(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& T, int32_t tn, int32_t& width,
             int32_t& opacity, int32_t& durability, const Broadening& kind, MakeMask makeMask, PixelFor pixelFor) {
  const std::string name = kind.name;
  bool finished = false;
  AbortMemory abort;
  qlbTrap([&] {
    checkOverlayRegisters({an, bn, tn});
    const FIXHeader ha = RMHdr[an], hb = RMHdr[bn];
    if (refuseOtherBandCounts(ha, hb)) return;
    durability = std::clamp(durability, 0, 100);
    opacity = std::clamp(opacity, 0, 100);
    const float o = static_cast<float>(opacity / 100.0);
    const int32_t n = prepareOverlayTarget(A, ha, hb, tn, kind.name, kind.chromaCheck);
    TargetMatrix target(T, &T == &A || &T == &B);
    FIXMatrix& out = target.get();
    out.redim(A.lbound(1), A.ubound(1), A.lbound(2), A.ubound(2), 1, n);
    clearFrame(B, bn);
    makeMask(n);
    abort.note();
    buildHalo(width, durability, abort);
    if (!combine(A, ha, B, out, n, name + " (band ", pixelFor(o, ha))) return;
    finished = true;
  });
  abort.restore();
  if (!finished) return;
  platform().setStatusText(name + ": Finished.");
  releaseUnlessTesting(RM28, 28);
  releaseUnlessTesting(RM30, 30);
}

}  // namespace

int32_t SUBAriGrowthLineSize(int32_t width) {
  return width >= 1 && width <= kMaxWidth ? kLineSize[width - 1] : 1;
}

int32_t SUBAriGrowthDiagonalSize(int32_t width) {
  return width >= 1 && width <= kMaxWidth ? kDiagonalSize[width - 1] : 1;
}

void SUBAriOctagonalGrowth(FIXMatrix& S, int32_t sn, FIXMatrix& M, int32_t mn, FIXMatrix& T, int32_t tn,
                           int32_t width, bool stopOnAbort) {
  struct Pass {
    FIXMatrix* from;
    int32_t fromNumber;
    FIXMatrix* to;
    int32_t toNumber;
    int32_t size;
    const char* option;
  };
  const int32_t h = SUBAriGrowthLineSize(width), d = SUBAriGrowthDiagonalSize(width);
  const Pass passes[] = {{&S, sn, &M, mn, h, "Maximum horizontal"},
                         {&M, mn, &T, tn, h, "Maximum vertical"},
                         {&T, tn, &M, mn, d, "Maximum diagonal"},
                         {&M, mn, &T, tn, d, "Maximum Antidiagonal"}};
  AbortMemory abort;
  for (const Pass& p : passes) {
    int32_t size = p.size;
    SUBFilRankOrder(*p.from, p.fromNumber, *p.to, p.toNumber, size, p.option);
    abort.note();
    if (stopOnAbort && FIXErrCode == err::Abort) return;
  }
  abort.restore();
}

int32_t SUBAriSmoothingSize(int32_t width, int32_t durability) {
  const double t = std::clamp(std::nearbyint((100 - durability) / 100.0 * (2.0 * width)), -1e6, 1e6);
  return std::min(2 * (static_cast<int32_t>(t) / 2) + 1, 33);
}

void SUBAriEdgeSmooth(FIXMatrix& R, int32_t rn, FIXMatrix& M, int32_t mn, int32_t k, bool stopOnAbort) {
  if (k < 3) return;
  FIRMatrix.fill(1);
  const float factor = static_cast<float>(1.0 / k);
  AbortMemory abort;
  DIPFirFilter(R, rn, M, mn, FIRMatrix, 1, k, factor, 0);
  abort.note();
  if (stopOnAbort && FIXErrCode == err::Abort) return;
  DIPFirFilter(M, mn, R, rn, FIRMatrix, k, 1, factor, 0);
  abort.restore();
}

void SUBAriBroadenMulticolor(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& T, int32_t tn,
                             int32_t& width, int32_t& opacity, int32_t& durability) {
  const Broadening multicolour{"Multicolor broadening", true};
  broaden(A, an, B, bn, T, tn, width, opacity, durability, multicolour,
          [&](int32_t n) {
            Platform& p = platform();
            p.setStatusText("Binarisize ...");
            buildInkMask(B, bn, n, RM30, 30, "<Broadening mask>");
            p.setStatusText("Binarisize: Finished.");
          },
          [](float o, const FIXHeader&) {
            return [o](int32_t, float a, float h, float m, float f) {
              return m > 0 ? double(f) : a * (255 - double(h * o)) / 255;
            };
          });
}

void SUBAriBroadenBlackWhite(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& T, int32_t tn,
                             int32_t& width, int32_t& opacity, int32_t& durability) {
  const Broadening blackWhite{"Black-white broadening", false};
  broaden(A, an, B, bn, T, tn, width, opacity, durability, blackWhite,
          [&](int32_t) {
            double full = 255;
            SUBRadConstOperator(B, bn, RM30, 30, full, "CLIP");
          },
          [](float o, const FIXHeader& ha) {
            const bool cmyk = toUpperText(ha.RadMode.str().substr(0, 4)) == "CMYK";
            return [o, cmyk](int32_t b, float a, float h, float m, float) {
              const double N = a * (255 - double(h * o)) / 255;
              if (cmyk && b != 4) return N;
              const double P = (255 - double(m)) / 255;
              return m * (1 - P) + P * N;
            };
          });
}

}  // namespace qlb
