#include "geometry/half_pixel.h"

#include <algorithm>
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
#include "core/globals.h"
#include "registers/margin.h"
#include "registers/registers.h"
#include "registers/size_change.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr uint8_t kNoImage = 57;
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
    FIXErrCode = kNoImage;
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
    for (int32_t j = first; j <= lastY; ++j) {
      for (int32_t b = 1; b <= B; ++b) rows[b] = out.row(j, b) - lo;  // indexed by column
      const double y = j + K;
      for (int32_t i = first; i <= lastX; ++i) {
        SUBGeoLagrangePixel(W, kWork, GEOBandValues, 0, i + K, y, mode);
        for (int32_t b = 1; b <= B; ++b) rows[b][i] = values[b - 1];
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
