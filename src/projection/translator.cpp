#include "projection/translator.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "geometry/resample.h"
#include "projection/engine_frame.h"
#include "projection/sampler.h"
#include "registers/registers.h"

namespace qlb {

namespace {

const char* const kModeNames[] = {"next neighbour", "bilinear", "bicubic", "bicubic splines"};

// The source positions of n generator pixels: x' turned by the shift, both in the source's
// image units. Apart from the pixel loop, so that the divisions run in vector lanes.
[[gnu::target_clones("avx2", "default")]] void sourcePositions(const float* __restrict gx, const float* __restrict gy,
                                                                int32_t n, double shift, const RttGeoAxes& from,
                                                                double* __restrict xs, double* __restrict ys) {
  const RttGeoAxes a = from;  // a copy the stores cannot reach
  if (shift == 0) {
    for (int32_t k = 0; k < n; ++k) xs[k] = a.imgX(gx[k]);
  } else {
    for (int32_t k = 0; k < n; ++k) {
      double g = static_cast<double>(gx[k]) + shift;
      g = g > 180 ? g - 360 : g;
      g = g > 180 ? g - 360 : g;
      xs[k] = a.imgX(g);
    }
  }
  for (int32_t k = 0; k < n; ++k) ys[k] = a.imgY(gy[k]);
}

// The nearest source pixels of n positions as offsets from the source's first element, -1 for
// a position outside the box (NaN included). Apart from the pixel loop, so that the tests and
// the rounding run in vector lanes: a position that takes part lies within the source matrix,
// where the rounding without a branch gives RttHalf's; the others are replaced by the box's
// corner before they are rounded.
[[gnu::target_clones("arch=x86-64-v4", "avx2", "default")]] void nearestOffsets(
    const double* __restrict xs, const double* __restrict ys, int32_t n, const RttSampler::NearestBox& box,
    int64_t* __restrict offsets) {
  const RttSampler::NearestBox b = box;  // a copy the stores cannot reach
  for (int32_t k = 0; k < n; ++k) {
    const double sx = xs[k], sy = ys[k];
    // Every test taken, without the branches of &&, which would keep the loop out of the lanes.
    const bool takes = (sx >= b.x0) & (sx <= b.x1) & (sy >= b.y0) & (sy <= b.y1);
    const double x = takes ? sx : b.x0, y = takes ? sy : b.y0;
    const auto si = static_cast<int64_t>(roundHalfEvenBelow2p51(x));
    const auto sj = static_cast<int64_t>(roundHalfEvenBelow2p51(y));
    offsets[k] = takes ? (sj - b.ly) * b.rowStride + (si - b.lx) : -1;
  }
}

// Every target pixel from the source at the generator's position. False when the user aborted.
bool translateRows(const FIXMatrix& S, int32_t sn, const FIXMatrix& G, FIXMatrix& T, int32_t mode, double shift) {
  const RttEngineTexts& texts = rttTexts(RttEngine::Translator);
  const RttGeoAxes from(RMHdr[sn]);
  RttSampler sampler(S, sn, mode, T);
  const std::string progress = std::string(texts.progressPrefix) + kModeNames[mode - 1];
  // The generator has the target's bounds; a register that holds less is read only where it has pixels.
  const int32_t x0 = std::max(T.lbound(1), G.lbound(1)), x1 = std::min(T.ubound(1), G.ubound(1));
  const int32_t y0 = std::max(T.lbound(2), G.lbound(2)), y1 = std::min(T.ubound(2), G.ubound(2));
  std::vector<double> xs(static_cast<size_t>(std::max(0, x1 - x0 + 1))), ys(xs.size());
  std::vector<int64_t> offsets(mode == 1 ? xs.size() : 0);
  const RttSampler::NearestBox box = sampler.nearestBox();
  for (int32_t j = y0; j <= y1; ++j) {
    const float* gx = G.ptr(x0, j, 1);
    const float* gy = G.ptr(x0, j, 2);
    if (x1 >= x0) {
      const int32_t n = x1 - x0 + 1;
      sourcePositions(gx, gy, n, shift, from, xs.data(), ys.data());
      if (mode == 1) {
        nearestOffsets(xs.data(), ys.data(), n, box, offsets.data());
        sampler.nearestRow(T, x0, j, n, offsets.data());
      } else {
        sampler.interpolatedRow(T, x0, j, n, xs.data(), ys.data());
      }
    }
    if (DIPProgress(j, progress) == -1) return false;
  }
  return true;
}

}  // namespace

void SUBRttTranslator(FIXMatrix& S, int32_t sn, FIXMatrix& G, int32_t gn, FIXMatrix& T, int32_t tn,
                      int32_t& mode, double& shift) {
  mode = std::clamp(mode, 1, 4);
  shift = RttClampShift(shift);
  const RttEngineTexts& texts = rttTexts(RttEngine::Translator);
  qlbTrap([&] {
    FIXErrCode = 0;
    if (RMHdr[gn].ImgNofB < 2 || G.ubound(3) < 2) {
      platform().showMessage("Projection engine/translator: Generator image has less than 2 bands. Abort.");
      FIXErrCode = err::BandAboveCount;
      return;
    }
    FIXHeader target = RMHdr[sn];
    SUBGeoTargetTakeGeometry(RMHdr[gn], target);
    if (!RttStoreTarget(texts, target, T, tn)) return;
    RMFile[tn] = "<Translatorbild>";
    platform().setProgressRange(0, static_cast<float>(T.ubound(2)) / 20);
    if (!translateRows(S, sn, G, T, mode, shift)) return;
    if (mode != 1) platform().setProgressValue(0);
    platform().setStatusText("Projection engine/translator: Finished.");
  });
}

}  // namespace qlb
