#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/coords.h"
#include "fix/header.h"
#include "geometry/control_points.h"
#include "geometry/models.h"
#include "geometry/solver.h"
#include "geometry/z_blocks.h"
#include "geometry/z_commands.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr int32_t kPairs = 4;
constexpr const char* kPass1 = "Z factorisation, pass 1/2 (differentiation)";
constexpr const char* kPass2 = "Z factorisation, pass 2/2 (normalization)";
// Areas that agree to this fraction count as equal. The areas are kept as 32-bit reals
// between the passes, which cannot resolve a smaller spread; and an affine set, whose areas
// are all equal, comes out of the solve with a perspective part as small as the tiny shifts
// the solve gives the pairs. Normalising such a spread would blow rounding noise up into
// weights of 0 to 1 (and far beyond in the frame).
constexpr double kEqualAreas = 1e-5;

void noPairsBox() {
  platform().showMessage(
      "No 4 control point pairs available.\r\n\r\nPlease use pass point dialog to enter or read from a .pas file.",
      "Z factorisation", MsgButtons::Ok);
}

// The geo coordinate of every column lo .. hi + 1 and of every row, as the header converts
// them one by one (the +1 is the neighbour of the last column and row).
struct GeoAxes {
  std::vector<double> x, y;
  int32_t x0 = 0, y0 = 0;
  double gx(int32_t i) const { return x[static_cast<size_t>(i - x0)]; }
  double gy(int32_t j) const { return y[static_cast<size_t>(j - y0)]; }
};

GeoAxes geoAxes(const FIXHeader& h, const FIXMatrix& m) {
  GeoAxes a;
  a.x0 = m.lbound(1);
  a.y0 = m.lbound(2);
  double unused;
  for (int32_t i = m.lbound(1); i <= m.ubound(1) + 1; ++i) FIXCoordImgToGeo(h, i, 1, a.x.emplace_back(), unused);
  for (int32_t j = m.lbound(2); j <= m.ubound(2) + 1; ++j) FIXCoordImgToGeo(h, 1, j, unused, a.y.emplace_back());
  return a;
}

// The area of the parallelogram spanned by a and b, as the angles of the two steps give it;
// an angle's denominator of exactly 0 counts as 1e-9.
double spannedArea(double ax, double ay, double bx, double by) {
  const double la = std::sqrt(ay * ay + ax * ax), lb = std::sqrt(by * by + bx * bx);
  const double alpha = std::atan(ax / (ay == 0 ? 1e-9 : ay));
  const double beta = std::atan(bx / (by == 0 ? 1e-9 : by));
  return std::fabs(lb * la * std::sin(alpha - beta));
}

bool distinctAreas(double min, double max) {
  const double spread = max - min;
  return spread != 0 && spread > kEqualAreas * std::max(std::fabs(min), std::fabs(max));
}

float toSingle(double v) { return v > FLT_MAX ? vbCSng(v) : static_cast<float>(v); }

// Pass 1 over the columns x0 .. x1: the areas into the target, the interior's extremes.
void differentiate(FIXMatrix& out, const GeoAxes& geo, const MATMatrix& O, int32_t x0, int32_t x1, double& min,
                   double& max) {
  const int32_t lo2 = out.lbound(2), hi2 = out.ubound(2);
  const int32_t inX0 = out.lbound(1) + kFrame, inX1 = out.ubound(1) - kFrame;
  const int32_t inY0 = lo2 + kFrame, inY1 = hi2 - kFrame;
  const size_t n = static_cast<size_t>(x1 - x0) + 2;
  // The mapped points of the block's columns and their right neighbour, in row y and y + 1;
  // each point is mapped once and serves up to three pixels.
  std::vector<GEOPoint> row(n), above(n);
  auto mapRow = [&](int32_t y, std::vector<GEOPoint>& into) {
    for (size_t i = 0; i < n; ++i)
      SUBGeoPointPerspective({geo.gx(x0 + static_cast<int32_t>(i)), geo.gy(y)}, into[i], O);
  };
  mapRow(lo2, row);
  for (int32_t y = lo2; y <= hi2; ++y) {
    mapRow(y + 1, above);
    float* t = out.ptr(x0, y, 1);
    const bool inY = y >= inY0 && y <= inY1;
    for (size_t i = 0; i + 1 < n; ++i) {
      const GEOPoint& p0 = row[i];
      const double F = spannedArea(row[i + 1].x - p0.x, row[i + 1].y - p0.y, above[i].x - p0.x, above[i].y - p0.y);
      const int32_t x = x0 + static_cast<int32_t>(i);
      if (inY && x >= inX0 && x <= inX1) {
        if (F < min) min = F;
        if (F > max) max = F;
      }
      t[i] = toSingle(F);
    }
    std::swap(row, above);
  }
}

// Pass 2 over the columns x0 .. x1: the areas mapped onto 0 .. 1 and multiplied into band 1
// of the source.
void normalise(FIXMatrix& out, const FIXMatrix& S, int32_t x0, int32_t x1, double offset, double factor) {
  const size_t n = static_cast<size_t>(x1 - x0) + 1;
  for (int32_t y = out.lbound(2); y <= out.ubound(2); ++y) {
    float* t = out.ptr(x0, y, 1);
    const float* s = S.ptr(x0, y, 1);
    for (size_t i = 0; i < n; ++i) {
      t[i] = toSingle((t[i] - offset) * factor);
      t[i] = s[i] * t[i];
    }
  }
}

}  // namespace

void SUBGeoZFactor(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  if (sn < 0 || sn >= kRegisterCount || tn < 0 || tn >= kRegisterCount) return;
  qlbTrap([&] {
    Platform& p = platform();
    if (SUBGeoValidPairCount() < kPairs) {
      noPairsBox();
      return;
    }
    MATMatrix pairs(kPairs, 4), O, I;
    for (int32_t r = 1; r <= kPairs; ++r)
      for (int32_t c = 1; c <= 4; ++c) pairs(r, c) = GEOPassPointTable(r, c + 1);
    MATErrCode = 0;
    SUBGeoSolvePerspective(pairs, O, I);
    const uint8_t solved = MATErrCode;
    MATErrCode = 0;
    // Without a set there is nothing to map with: stop before the accumulator changes. A set
    // that only misses the residual check is used as it is.
    if (solved == err::TransformNotSolvable || solved == err::Abort) {
      FIXErrCode = solved;
      return;
    }

    const FIXHeader source = RMHdr[sn];
    const GeoAxes geo = geoAxes(source, S);
    FIXErrCode = 0;
    const int32_t lo1 = S.lbound(1), hi1 = S.ubound(1);
    TargetMatrix target(S, T);
    FIXMatrix& out = target.get();
    out.redim(lo1, hi1, S.lbound(2), S.ubound(2), 1, 1);
    RMHdr[tn] = source;
    // The result has one band whatever the source had.
    RMHdr[tn].ImgNofB = 1;
    RMHdr[tn].RadMode = FIXRadModeForBands(1);
    RMUsed[tn] = -1;

    p.setProgressRange(0, static_cast<float>(hi1 / 20));
    p.setStatusText(kPass1);
    double min = 1e308, max = -1e308;
    for (const auto& [x0, x1] : pollBlocks(lo1, hi1)) {
      differentiate(out, geo, O, x0, x1, min, max);
      if (pollColumns(x0, x1, kPass1) != 0) return;
    }

    p.setStatusText(kPass2);
    p.setProgressRange(0, static_cast<float>(hi1 / 20));
    double offset = -0.5, factor = 0;
    if (distinctAreas(min, max)) {
      offset = min;
      factor = 1 / (max - min);
    }
    for (const auto& [x0, x1] : pollBlocks(lo1, hi1)) {
      normalise(out, S, x0, x1, offset, factor);
      if (pollColumns(x0, x1, kPass2) != 0) return;
    }
    p.setProgressValue(0);
    p.setStatusText("Z factorisation: Finished.");
  });
}

}  // namespace qlb
