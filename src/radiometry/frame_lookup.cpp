/*
 * Precomputes, per column and per row of A, the matching index in X, so that gather can fetch a
 * whole row without converting coordinates per pixel. The constructor fills both tables once;
 * gather then serves any matrix with X's bounds.
 */
#include "radiometry/frame_lookup.h"

#include <cmath>

#include "core/errors.h"
#include "fix/coords.h"

namespace qlb {

namespace {

// The nearest index to p within lo .. hi, or none when p lies outside (NaN included).
bool nearestIndex(double p, int32_t lo, int32_t hi, int32_t& index) {
  // The bounds are tested on the unrounded value: with lo = 1, p = 0.8 is outside although it
  // would round to 1.
  if (!(p >= lo && p <= hi)) return false;
  index = static_cast<int32_t>(std::nearbyint(p));
  return true;
}

}  // namespace

FrameLookup::FrameLookup(const FIXMatrix& A, const FIXHeader& ha, const FIXHeader& hx, const FIXMatrix& X)
    : y0_(A.lbound(2)), lo1_(X.lbound(1)), hi1_(X.ubound(1)), lo2_(X.lbound(2)), hi2_(X.ubound(2)) {
  const uint8_t code = FIXErrCode;
  double gx, gy, u, v;
  col_.reserve(A.rowStride());
  for (int32_t x = A.lbound(1); x <= A.ubound(1); ++x) {
    // Only x varies while y stays 1, so the tables assume that columns and rows map independently,
    // without rotation or shear.
    FIXCoordImgToGeo(ha, x, 1, gx, gy);
    FIXCoordGeoToImg(hx, gx, gy, u, v);
    int32_t i;
    col_.push_back(nearestIndex(u, lo1_, hi1_, i) ? i - lo1_ : -1);
  }
  for (int32_t y = A.lbound(2); y <= A.ubound(2); ++y) {
    FIXCoordImgToGeo(ha, 1, y, gx, gy);
    FIXCoordGeoToImg(hx, gx, gy, u, v);
    int32_t j;
    // Rows are kept as true indices for M.row, where -1 could be valid, hence the separate outside
    // mark.
    row_.push_back(nearestIndex(v, lo2_, hi2_, j) ? j : kOutside);
  }
  FIXErrCode = code;
}

// The row y must lie within A's rows, and out needs room for one value per column of A.
void FrameLookup::gather(const FIXMatrix& M, int32_t y, int32_t b, float* out) const {
  if (M.lbound(1) != lo1_ || M.ubound(1) != hi1_ || M.lbound(2) != lo2_ || M.ubound(2) != hi2_ ||
      b < M.lbound(3) || b > M.ubound(3))
    raiseSubscriptOutOfRange();
  const int32_t j = row_[static_cast<size_t>(y - y0_)];
  const size_t n = col_.size();
  if (j == kOutside) {
    for (size_t i = 0; i < n; ++i) out[i] = 0;
    return;
  }
  const float* src = M.row(j, b);
  for (size_t i = 0; i < n; ++i) {
    const int32_t c = col_[i];
    out[i] = c < 0 ? 0.0f : src[c];
  }
}

}  // namespace qlb
