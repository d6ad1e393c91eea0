#include "fonts/kappa.h"

#include <cmath>

#include "core/constants.h"
#include "core/numhelp.h"
#include "geometry/kernels.h"
#include "radiometry/point_ops.h"
#include "registers/registers.h"

namespace qlb {

namespace {
constexpr double kAngleNudge = 0.000001;  // keeps the angle's quotient defined on the axes
constexpr int32_t kCubic = 3;

// Texts that stay straight whatever the curvature: a single point, stroke or comma would
// only be smeared by a bend.
bool staysStraight(const std::string& text) {
  return text == "." || text == "1" || text == "," || text == ":" || text == ";";
}

}  // namespace

void SUBRafKappa(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& kappa, const std::string& text) {
  if (staysStraight(text)) {
    DIPRegCopy(S, sn, T, tn);
    return;
  }
  // A "7" bent as far as other digits would lose its stroke's slant.
  if (text == "7") QLBClamp(kappa, -10.0, 10.0);
  if (std::fabs(kappa) < 0.0001) {
    DIPRegCopy(S, sn, T, tn);
    return;
  }
  QLBClamp(kappa, -30.0, 30.0);
  const double a = -kappa * QLBPi / 180;

  double zero = 0;
  SUBRadConstOperator(S, sn, T, tn, zero, "CLR");

  const double X = RMHdr[sn].ImgXXXX, Y = RMHdr[sn].ImgYYYY;
  const double xc = X / 2, yc = Y / 2;
  const double R = xc / std::tan(a);
  const double arc = std::fabs(xc / a);
  const bool arches = kappa > 0;

  const int32_t lc = S.lbound(1), uc = S.ubound(1), lr = S.lbound(2), ur = S.ubound(2);
  const int32_t bands = S.ubound(3);
  BandValues values;
  values.redim(bands);
  int32_t mode = kCubic;
  // The constant operator gave the target the source's bounds; should it have failed
  // before that, nothing is written out of range.
  if (T.lbound(1) != lc || T.ubound(1) != uc || T.lbound(2) != lr || T.ubound(2) != ur || T.ubound(3) < bands)
    return;
  for (int32_t y = lr; y <= ur; ++y) {
    const double d = y - yc - R;
    if (arches ? d < 0 : d > 0) continue;  // the far side of the pivot row stays 0
    const double dAngle = d == 0 ? kAngleNudge : d;
    const double ys0 = yc + R;
    for (int32_t x = lc; x <= uc; ++x) {
      const double dx = x - xc;
      const double rho = std::sqrt(d * d + dx * dx);
      const double phi = std::atan((dx == 0 ? kAngleNudge : dx) / dAngle);
      const double xs = arches ? xc + phi * arc : xc - phi * arc;
      const double ys = arches ? ys0 + rho : ys0 - rho;
      if (!(xs >= lc + 2 && xs <= uc - 2 && ys >= lr + 2 && ys <= ur - 2)) continue;
      SUBGeoLagrangePixel(S, sn, values, 0, xs, ys, mode);
      for (int32_t b = 1; b <= bands; ++b) T(x, y, b) = values(b);
    }
  }
}

}  // namespace qlb
