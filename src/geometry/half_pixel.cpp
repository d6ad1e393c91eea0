#include "geometry/half_pixel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/constants.h"
#include "fix/coords.h"
#include "geometry/kernels.h"
#include "geometry/row_weighing.h"
#include "core/globals.h"
#include "registers/margin.h"
#include "registers/registers.h"
#include "registers/size_change.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr int32_t kWork = 31;
// The interpolated range reaches 8 pixels beyond the image: its 4 x 4 neighbourhoods stay
// inside the work copy's 16-pixel frame.
constexpr int32_t kReach = 8;

// The outer part of the frame (beyond the interpolated range) repeats the range's edge, so
// that the result has the full frame every image matrix has.
void repeatSides(float* row, int32_t lo, int32_t first, int32_t last, int32_t hi) {
  std::fill(row, row + (first - lo), row[first - lo]);
  std::fill(row + (last - lo + 1), row + (hi - lo + 1), row[last - lo]);
}

void repeatRows(FIXMatrix& m, int32_t first, int32_t last, int32_t bands) {
  const size_t bytes = m.rowStride() * sizeof(float);
  for (int32_t b = 1; b <= bands; ++b) {
    for (int32_t j = m.lbound(2); j < first; ++j) std::memcpy(m.row(j, b), m.row(first, b), bytes);
    for (int32_t j = last + 1; j <= m.ubound(2); ++j) std::memcpy(m.row(j, b), m.row(last, b), bytes);
  }
}

bool allFinite(const FIXMatrix& m) {
  const float* d = m.data();
  bool finite = true;
  for (size_t k = 0; k < m.count(); ++k) finite &= std::isfinite(d[k]);
  return finite;
}

// Next neighbour: the source column of every target column, when each position takes one
// source pixel with weight 1 (false otherwise, and then the kernel runs).
bool nearestColumns(const FIXMatrix& W, int32_t first, int32_t last, double K, int32_t& mode,
                    std::vector<int32_t>& columns) {
  columns.assign(static_cast<size_t>(last - first + 1), 0);
  for (int32_t i = first; i <= last; ++i)
    if (!SUBGeoNearestColumn(W, i + K, mode, columns[static_cast<size_t>(i - first)])) return false;
  return true;
}

// One target row by next neighbour from source row sr: each band takes its source pixel.
// The kernel weighs the 4 x 4 neighbourhood with one 1 and zeros, which gives that value
// exactly when the neighbourhood is finite (checked once for the whole source) and the
// value is not zero (the zero products could change its sign); a pixel with a zero in any
// band goes through the kernel. A void pixel in any band voids every band, as in the kernel.
void nearestRow(const FIXMatrix& W, int32_t sr, const std::vector<int32_t>& columns, std::vector<float*>& rows,
                int32_t B, int32_t first, double K, double y, int32_t& mode) {
  std::vector<const float*> src(static_cast<size_t>(B) + 1);
  for (int32_t b = 1; b <= B; ++b) src[b] = W.row(sr, b) - W.lbound(1);  // indexed by column
  const int32_t last = first + static_cast<int32_t>(columns.size()) - 1;
  for (int32_t i = first; i <= last; ++i) {
    const int32_t c = columns[static_cast<size_t>(i - first)];
    bool empty = false, zero = false;
    for (int32_t b = 1; b <= B; ++b) {
      const float v = src[b][c];
      empty |= v == kEmptyPixel;
      zero |= v == 0;
    }
    if (empty) {
      for (int32_t b = 1; b <= B; ++b) rows[b][i] = kEmptyPixel;
    } else if (zero) {
      SUBGeoLagrangePixel(W, kWork, GEOBandValues, 0, i + K, y, mode);
      for (int32_t b = 1; b <= B; ++b) rows[b][i] = GEOBandValues.first()[b - 1];
    } else {
      for (int32_t b = 1; b <= B; ++b) rows[b][i] = src[b][c];
    }
  }
  // The band values of the last position, as the kernel leaves them.
  for (int32_t b = 1; b <= B; ++b) GEOBandValues.first()[b - 1] = rows[b][last];
}

}  // namespace

void SUBResHalfPixel(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t direction) {
  if (sn < 0 || sn >= kRegisterCount || tn < 0 || tn >= kRegisterCount) return;
  Platform& p = platform();
  const int32_t d = direction > 0 ? 1 : -1;
  const int64_t Xn = int64_t{RMHdr[tn].ImgXXXX} + d, Yn = int64_t{RMHdr[tn].ImgYYYY} + d;
  // The mode as the kernels clamp it, before the shift is chosen: a mode 0 runs as next
  // neighbour and must be shifted as next neighbour.
  int32_t& mode = OptGeoIntMod;
  mode = std::clamp(mode, 1, 4);
  // Next neighbour samples a little beyond the half, so that each new pixel takes one old
  // pixel rather than whichever the rounding of an exact half picks.
  const double K = (mode == 1 ? 0.55 : 0.50000001) * -d;
  const std::string text = d > 0 ? " Halfpixel resmpling, +1/2 pixel" : "Halfpixel resampling, -1/2 pixel";

  if (RMUsed[sn] == 0) {
    p.setStatusText("Halfpixel resampling failed: Source image (" + std::to_string(sn) + ") is empty.");
    FIXErrCode = err::NoImage;
    return;
  }
  // An image of one column or row has nothing between its centres.
  if (Xn < 1 || Yn < 1) {
    FIXErrCode = Xn < 1 ? err::ColumnsBelow1 : err::RowsBelow1;
    return;
  }
  if (Xn > FIXMAXCOREX || Yn > FIXMAXCOREY) {
    FIXErrCode = Xn > FIXMAXCOREX ? err::ColumnsAbove : err::RowsAbove;
    return;
  }
  const int32_t X1 = static_cast<int32_t>(Xn), Y1 = static_cast<int32_t>(Yn);

  int32_t marginMode = 2;
  double marginValue = 0;
  SUBResOuterMargin(S, sn, marginMode, marginValue);
  FIXMatrix& W = RMMatrix(kWork);
  DIPMatrixSize(S, sn, W, kWork, X1, Y1, 1, 1, 0);
  if (FIXErrCode != 0) return;
  RMFile[kWork] = RMFile[sn];

  FIXCoordParamsOut par;
  FIXCoordParams(RMHdr[sn], par);
  if (FIXErrCode != 0) return;
  const Fixed4 halfX = Fixed4::fromDouble(d * par.pixelX / 2);
  const Fixed4 halfY = Fixed4::fromDouble(d * par.pixelY / 2);
  FIXHeader& wh = RMHdr[kWork];
  wh.GeoSWPX = RMHdr[sn].GeoSWPX - halfX;
  wh.GeoSWPY = RMHdr[sn].GeoSWPY - halfY;
  wh.GeoNEPX = RMHdr[sn].GeoNEPX + halfX;
  wh.GeoNEPY = RMHdr[sn].GeoNEPY + halfY;

  RMUsed[tn] = -1;
  const int32_t B = W.ubound(3);
  {
    TargetMatrix target(S, T);
    FIXMatrix& out = target.get();
    out.redimImage(X1, Y1, B);
    RMHdr[tn] = wh;
    RMFile[tn] = RMFile[kWork];
    RMUsed[tn] = -1;
    GEOBandValues.redim(B);

    const int32_t first = 1 - kReach, lastX = X1 + kReach, lastY = Y1 + kReach;
    const int32_t lo = out.lbound(1), hi = out.ubound(1);
    p.setProgressRange(0, static_cast<float>(lastY / 20));
    std::vector<float*> rows(static_cast<size_t>(B) + 1);
    const float* values = GEOBandValues.first();
    std::vector<int32_t> columns;
    const bool nearest = nearestColumns(W, first, lastX, K, mode, columns) && allFinite(W);
    // The other rows weigh each source row once for every target column, where every
    // position's neighbourhood lies inside the work copy (as the reach makes sure of).
    std::vector<double> xs(static_cast<size_t>(lastX - first + 1));
    for (int32_t i = first; i <= lastX; ++i) xs[static_cast<size_t>(i - first)] = i + K;
    GeoRowWeighing weighed(B);
    weighed.prepare(W, xs, W.lbound(1), W.ubound(1), mode);
    const bool rowsWeighed = weighed.allInside() && first + K > W.lbound(2) + 3 && lastY + K < W.ubound(2) - 3;
    std::vector<float*> weighedRows(static_cast<size_t>(B));
    for (int32_t j = first; j <= lastY; ++j) {
      for (int32_t b = 1; b <= B; ++b) rows[b] = out.row(j, b) - lo;  // indexed by column
      const double y = j + K;
      int32_t sr = 0;
      if (nearest && SUBGeoNearestRow(W, y, mode, sr)) {
        nearestRow(W, sr, columns, rows, B, first, K, y, mode);
      } else if (rowsWeighed) {
        for (int32_t b = 1; b <= B; ++b) weighedRows[static_cast<size_t>(b - 1)] = rows[b] + first;
        weighed.row(W, kWork, SUBGeoRowSample(W, y, mode), xs, y, weighedRows, mode);
        // The band values of the last position, as the kernel leaves them.
        for (int32_t b = 1; b <= B; ++b) GEOBandValues.first()[b - 1] = rows[b][lastX];
      } else {
        for (int32_t i = first; i <= lastX; ++i) {
          SUBGeoLagrangePixel(W, kWork, GEOBandValues, 0, i + K, y, mode);
          for (int32_t b = 1; b <= B; ++b) rows[b][i] = values[b - 1];
        }
      }
      for (int32_t b = 1; b <= B; ++b) repeatSides(rows[b] + lo, lo, first, lastX, hi);
      if (DIPProgress(j, text) != 0) return;
    }
    repeatRows(out, first, lastY, B);
  }
  p.setProgressValue(0);
  p.setStatusText(text + ": Finished.");
  if (TestFlag != -1) DIPRegFree(W, kWork);
}

}  // namespace qlb
