#pragma once
// The source values at a fractional source position, as the inverse engines take them into a
// target pixel: mode 1 the nearest source pixel wherever the unrounded position lies within
// the source matrix (-15 .. X + 16), halves to the even pixel; modes 2 to 4 the 4 x 4 kernels
// wherever it lies three pixels inside it (-12 .. X + 13). Elsewhere the target pixel keeps
// what it holds. A NaN position is outside.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "fix/matrix.h"
#include "geometry/kernels.h"
#include "projection/engine_frame.h"

namespace qlb {

class RttSampler {
 public:
  // The register number is not read (as by SUBGeoLagrangePixel).
  RttSampler(const FIXMatrix& source, int32_t /*sourceReg*/, int32_t mode, const FIXMatrix& target)
      : S_(source), mode_(mode), bands_(std::min(source.ubound(3), target.ubound(3))) {
    const int32_t inset = mode == 1 ? 0 : 3;
    x0_ = source.lbound(1) + inset;
    x1_ = source.ubound(1) - inset;
    y0_ = source.lbound(2) + inset;
    y1_ = source.ubound(2) - inset;
  }

  // The range of positions mode 1 samples (the source matrix) and where its pixels lie.
  struct NearestBox {
    double x0, x1, y0, y1;  // positions within these bounds take part
    int32_t lx, ly;         // the source's lower bounds
    int64_t rowStride;
  };
  NearestBox nearestBox() const {
    return {x0_, x1_, y0_, y1_, S_.lbound(1), S_.lbound(2), static_cast<int64_t>(S_.rowStride())};
  }

  // Mode 1 for the n target pixels of row j from column i0 on, pixel k from the nearest source
  // pixel at offset offsets[k] from the source's first element (the translator works them
  // out from the positions in vector lanes), every band; a pixel whose offset is -1 keeps
  // what it holds.
  void nearestRow(FIXMatrix& T, int32_t i0, int32_t j, int32_t n, const int64_t* offsets) {
    float* const t = T.ptr(i0, j, 1);
    const size_t tb = T.bandStride(), sb = S_.bandStride();
    const float* const s = S_.ptr(S_.lbound(1), S_.lbound(2), 1);
    for (int32_t k = 0; k < n; ++k) {
      if (offsets[k] < 0) continue;
      const float* const from = s + offsets[k];
      for (int32_t b = 0; b < bands_; ++b) t[k + b * tb] = from[b * sb];
    }
  }

  // Modes 2 to 4 for the same pixels, likewise: every run of positions in the valid range is
  // sampled in one call.
  void interpolatedRow(FIXMatrix& T, int32_t i0, int32_t j, int32_t n, const double* xs, const double* ys) {
    float* const t = T.ptr(i0, j, 1);
    const size_t tb = T.bandStride();
    auto valid = [&](int32_t k) { return xs[k] >= x0_ && xs[k] <= x1_ && ys[k] >= y0_ && ys[k] <= y1_; };
    for (int32_t k = 0; k < n;) {
      if (!valid(k)) {
        ++k;
        continue;
      }
      int32_t e = k + 1;
      while (e < n && valid(e)) ++e;
      // The tables are made on the first position sampled, as the single-pixel call does.
      if (!lagrange_) lagrange_.emplace(S_, bands_, mode_);
      lagrange_->sampleRow(xs + k, ys + k, e - k, t + k, tb);
      k = e;
    }
  }

 private:
  const FIXMatrix& S_;
  int32_t mode_;
  int32_t bands_;
  double x0_, x1_, y0_, y1_;
  std::optional<GeoLagrangeSampler> lagrange_;
};

}  // namespace qlb
