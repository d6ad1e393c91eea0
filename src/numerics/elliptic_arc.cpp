#include "numerics/elliptic_arc.h"

#include <algorithm>
#include <cmath>

#include "core/constants.h"
#include "core/numhelp.h"
#include "numerics/matlib.h"

namespace qlb {

namespace {

// The arc works with the 15-digit value of pi, not the full double.
constexpr double kTwoPi = 6.28318530717958;
constexpr double kZeroSemiAxis = 0.001;
constexpr double kZeroCoordinate = 0.01;
constexpr double kZeroLengthProduct = 1e-18;

double length(double x, double y) {
  const double v[2] = {x, y};
  const double origin[2] = {0, 0};
  return QLBDist(v, origin);
}

// The angle between two vectors, from the unsigned arc cosine. Rounding can carry the
// cosine a little beyond +-1, where the arc cosine gives -9999 instead of an angle.
double angleBetween(double ux, double uy, double vx, double vy) {
  double product = length(ux, uy) * length(vx, vy);
  if (product == 0) product = kZeroLengthProduct;
  const double c = std::clamp((ux * vx + uy * vy) / product, -1.0, 1.0);
  return MATArcCos(c);
}

}  // namespace

std::array<double, 2> BezArcPoint(const BezArcResult& r, double mx, double my, double t) {
  const double ct = std::cos(t), st = std::sin(t);
  const double cp = std::cos(r.phir), sp = std::sin(r.phir);
  return {mx + r.rx * ct * cp - r.ry * st * sp, my + r.rx * ct * sp + r.ry * st * cp};
}

BezArcResult BezArcToCentre(const BezArcInput& in) {
  BezArcResult r;
  const double phir = in.phi / 180 * QLBPi;
  const double c = std::cos(phir), s = std::sin(phir);
  double rx = std::fabs(in.rx), ry = std::fabs(in.ry);
  if (rx == 0) rx = kZeroSemiAxis;
  if (ry == 0) ry = kZeroSemiAxis;
  if (in.x1 == in.x2 && in.y1 == in.y2) {
    r.coincident = true;
    return r;
  }
  r.phir = phir;

  // Start point in the frame of the ellipse's axes, origin at the chord's midpoint.
  double x1p = c * (in.x1 - in.x2) / 2 + s * (in.y1 - in.y2) / 2;
  double y1p = c * (in.y1 - in.y2) / 2 - s * (in.x1 - in.x2) / 2;
  if (x1p == 0) x1p = kZeroCoordinate;
  if (y1p == 0) y1p = kZeroCoordinate;

  double lambda = std::sqrt(x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry));
  if (lambda <= 1) lambda = 1;
  rx = lambda * rx;
  ry = lambda * ry;
  r.lambda = lambda;
  r.rx = rx;
  r.ry = ry;

  const double rx2 = rx * rx, ry2 = ry * ry;
  double f = std::sqrt(std::fabs((rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p) /
                                 (ry2 * x1p * x1p + rx2 * y1p * y1p)));
  if (in.largeArc == in.sweep) f = -f;
  const double cxp = f * rx * y1p / ry;
  const double cyp = -f * ry * x1p / rx;
  const double mx = (in.x1 + in.x2) / 2, my = (in.y1 + in.y2) / 2;
  r.cx = c * cxp - s * cyp + mx;
  r.cy = s * cxp + c * cyp + my;
  r.cx2 = c * -cxp - s * -cyp + mx;
  r.cy2 = s * -cxp + c * -cyp + my;

  const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
  double theta1 = angleBetween(1, 0, ux, uy);
  // The arc cosine cannot tell the two half-planes apart: of +theta1 and -theta1 the one
  // whose ellipse point lies nearer the start point is taken, a tie keeps +.
  const double start[2] = {in.x1, in.y1};
  const std::array<double, 2> plus = BezArcPoint(r, r.cx, r.cy, theta1);
  const std::array<double, 2> minus = BezArcPoint(r, r.cx, r.cy, -theta1);
  if (QLBDist(plus, start) <= QLBDist(minus, start)) {
    r.thetaFlag = 1;
  } else {
    theta1 = -theta1;
    r.thetaFlag = -1;
  }
  if (theta1 < 0) theta1 += kTwoPi;
  r.theta1 = theta1;

  double dtheta = angleBetween(ux, uy, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
  // Corrected semi-axes put the centre on the chord: the arc is half of its ellipse.
  if (lambda > 1) dtheta = QLBPi;
  if (in.largeArc) {
    if (dtheta < QLBPi) dtheta = kTwoPi - dtheta;
  } else {
    if (dtheta > QLBPi) dtheta = kTwoPi - dtheta;
  }
  if (!in.sweep) dtheta = -dtheta;
  r.dtheta = dtheta;
  return r;
}

}  // namespace qlb
