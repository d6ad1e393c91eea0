#include "registers/size_change.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/constants.h"
#include "fix/coords.h"
#include "registers/margin.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr float kEmpty = -9999.0f;

bool validRegister(int32_t n) { return n >= 0 && n < kRegisterCount; }

// The nearest integer, halves to the even one; beyond the 32-bit range a run-time failure.
int64_t nearest(double v) { return vbCLng(v); }

int32_t toInt32(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    raiseFailure(rt::Overflow, "Overflow");
  return static_cast<int32_t>(v);
}

// A corner moved by a shift in geo units: the shift rounded to 4 decimals and added in
// fixed point.
double shifted(Fixed4 corner, double shift) { return (corner + Fixed4::fromDouble(shift)).toDouble(); }

// Refuses a side longer than a Fix image may be; true when the size is acceptable.
bool sizeAllowed(int64_t nc, int64_t nr) {
  if (nc > FIXMAXCOREX) {
    FIXErrCode = err::ColumnsAbove;
  } else if (nr > FIXMAXCOREY) {
    FIXErrCode = err::RowsAbove;
  } else {
    return true;
  }
  return false;
}

// Corner position + i * pixel size, the product rounded to 4 decimals and added in fixed
// point.
Fixed4 step(Fixed4 corner, int64_t i, double px) {
  return corner + Fixed4::fromDouble(static_cast<double>(i) * px);
}

}  // namespace

void SUBGeoMatrixSize(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t L1, int32_t L2,
                      int32_t L3, int32_t L4, double D1, double D2, double D3, double D4,
                      std::string mode) {
  if (!validRegister(sn)) return;
  static const char* const kModes[] = {"(B1)", "(B2)", "(B3)", "(B4)", "(G1)", "(G2)", "(G3)", "(G4)"};
  if (std::find(std::begin(kModes), std::end(kModes), mode) == std::end(kModes)) {
    // An unknown mode would give an image of empty pixels that looks like a result.
    FIXErrCode = err::IllegalParameter;
    return;
  }
  const FIXHeader& h = RMHdr[sn];
  FIXCoordParamsOut par;
  FIXCoordParams(h, par);
  if (FIXErrCode != 0) return;
  const double pxX = par.pixelX, pxY = par.pixelY;
  const int64_t X = h.ImgXXXX, Y = h.ImgYYYY;
  auto geoToImg = [&](double gx, double gy, double& ix, double& iy) { FIXCoordGeoToImg(h, gx, gy, ix, iy); };
  // The new bounds in old pixels, in 64 bits so that no sum of the user's values wraps.
  int64_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
  auto bySize = [&](double gx, double gy) {
    double x, y;
    geoToImg(gx, gy, x, y);
    c0 = nearest(x);
    r0 = nearest(y);
    c1 = nearest(x + D1 / std::fabs(pxX));
    r1 = nearest(y + D2 / std::fabs(pxY));
  };
  auto byCorners = [&](double gx0, double gy0, double gx1, double gy1) {
    double x, y;
    geoToImg(gx0, gy0, x, y);
    c0 = nearest(x);
    r0 = nearest(y);
    geoToImg(gx1, gy1, x, y);
    c1 = nearest(x);
    r1 = nearest(y);
  };
  if (mode == "(B1)") {
    c0 = L3, r0 = L4;
    c1 = int64_t{L3} + L1 - 1, r1 = int64_t{L4} + L2 - 1;
  } else if (mode == "(B2)") {
    c0 = L1, r0 = L2, c1 = L3, r1 = L4;
  } else if (mode == "(B3)") {
    c0 = int64_t{L3} + 1, r0 = int64_t{L4} + 1;
    c1 = int64_t{L3} + L1, r1 = int64_t{L4} + L2;
  } else if (mode == "(B4)") {
    c0 = int64_t{L1} + 1, r0 = int64_t{L2} + 1;
    c1 = X + L3, r1 = Y + L4;
  } else if (mode == "(G1)") {
    bySize(D3, D4);
  } else if (mode == "(G2)") {
    byCorners(D1, D2, D3, D4);
  } else if (mode == "(G3)") {
    bySize(shifted(h.GeoSWPX, D3), shifted(h.GeoSWPY, D4));
  } else if (mode == "(G4)") {
    byCorners(shifted(h.GeoSWPX, D1), shifted(h.GeoSWPY, D2), shifted(h.GeoNEPX, D3),
              shifted(h.GeoNEPY, D4));
  }
  const int64_t nc = std::max<int64_t>(c1 - c0 + 1, 2);
  const int64_t nr = std::max<int64_t>(r1 - r0 + 1, 2);
  if (!sizeAllowed(nc, nr)) return;
  DIPMatrixSize(S, sn, T, tn, static_cast<int32_t>(nc), static_cast<int32_t>(nr), toInt32(c0),
                toInt32(r0), -1);
}

void DIPMatrixSize(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t nc, int32_t nr,
                   int32_t c0, int32_t r0, int16_t margin) {
  if (!validRegister(sn) || !validRegister(tn)) return;
  if (!sizeAllowed(nc, nr)) return;
  Platform& p = platform();
  qlbTrap(
      [&] {
        if (margin == -1) {
          int32_t fillMode = 1;
          double value = kEmpty;
          SUBResOuterMargin(S, sn, fillMode, value);
        }
        double pxX = 1, pxY = 1;
        FIXCoordPixelSize(RMHdr[sn], pxX, pxY);
        FIXHeader hdr = RMHdr[sn];
        hdr.ImgXXXX = nc;
        hdr.ImgYYYY = nr;
        hdr.GeoSWPX = step(hdr.GeoSWPX, int64_t{c0} - 1, pxX);
        hdr.GeoSWPY = step(hdr.GeoSWPY, int64_t{r0} - 1, pxY);
        hdr.GeoNEPX = step(hdr.GeoSWPX, int64_t{nc} - 1, pxX);
        hdr.GeoNEPY = step(hdr.GeoSWPY, int64_t{nr} - 1, pxY);
        p.setStatusText("Change image matrix size: Image memory allocation.");
        // Built aside: the target register takes the new matrix and header together once
        // every row is done, so that a lack of memory or an abort leaves it as it was.
        FIXMatrix fresh;
        const int32_t bands = S.ubound(3);
        fresh.redimImage(nc, nr, bands);
        p.setProgressRange(0, static_cast<float>((nr + kFrame) / 20));
        const int64_t sxLo = S.lbound(1), sxHi = S.ubound(1), syLo = S.lbound(2), syHi = S.ubound(2);
        const int64_t txLo = fresh.lbound(1), txHi = fresh.ubound(1);
        // Target columns whose source column lies within the source matrix.
        const int64_t inLo = std::max(txLo, sxLo - c0 + 1);
        const int64_t inHi = std::min(txHi, sxHi - c0 + 1);
        for (int32_t y = fresh.lbound(2); y <= fresh.ubound(2); ++y) {
          const int64_t sy = int64_t{y} + r0 - 1;
          for (int32_t b = 1; b <= bands; ++b) {
            float* t = fresh.row(y, b);
            const size_t width = fresh.rowStride();
            if (sy < syLo || sy > syHi || inLo > inHi) {
              std::fill(t, t + width, kEmpty);
              continue;
            }
            const float* s = S.row(static_cast<int32_t>(sy), b);
            std::fill(t, t + (inLo - txLo), kEmpty);
            std::memcpy(t + (inLo - txLo), s + (inLo + c0 - 1 - sxLo), (inHi - inLo + 1) * sizeof(float));
            std::fill(t + (inHi - txLo + 1), t + width, kEmpty);
          }
          if (DIPProgress(y, "Change image matrix size") != 0) return;
        }
        T = std::move(fresh);
        RMHdr[tn] = hdr;
        RMUsed[tn] = -1;
        p.setStatusText("Change image matrix size: Finished.");
      },
      [] { HPErrMessage("Change image matrix size: Error."); });
}

}  // namespace qlb
