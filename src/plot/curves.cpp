#include "plot/curves.h"

#include <cmath>

#include "numerics/elliptic_arc.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/tips.h"

namespace qlb {

namespace {

bool prepared() {
  if (PLTInitDone == 0) PLTInit();
  return PENSIZE != 0;
}

// The adaptive walk: dabs between 0.1 and 0.4 pixels apart, the step doubled after every
// dab closer than 0.1, halved and retried after one farther than 0.4.
template <class Curve>
void walk(FIXMatrix& M, int32_t reg, const PLTPt& start, std::span<const float> z, Curve curve) {
  const PLTFrame frame(reg);
  PLTPt prev = start;
  double t = -0.01, dt = 0.01;
  while (t <= 1) {
    PLTPt b{};
    for (;;) {
      t += dt;
      b = curve(t);
      const double d = std::hypot(b[0] - prev[0], b[1] - prev[1]);
      if (d < 0.1) dt *= 2;
      if (d <= 0.4 || dt <= 1e-9) break;
      t -= dt;
      dt /= 2;
    }
    if (frame.strict(b)) {
      if (PLTSkeletonMode != 0) {
        PLTTipPixel(M, b[0], b[1], PLTSkeletonGreySpan());
      } else {
        PLTTipPen(M, b[0], b[1], z, t != 0);
        if (PLTOtherColumnAndRow(b, prev)) PLTTipPen(M, b[0], prev[1], z);
      }
    }
    prev = b;
  }
}

void skeletonLeg(FIXMatrix& M, const PLTPt& a, const PLTPt& b) {
  PLTTipThinLine(M, a[0], a[1], b[0], b[1], PLTSkeletonGreySpan());
}

}  // namespace

void PLTBezier(FIXMatrix& M, int32_t reg, const PLTPt& p0, const PLTPt& p1, const PLTPt& p2,
               const PLTPt& p3, std::span<const float> z) {
  if (!prepared()) return;
  const PLTPt a = PLTConvertFigure(reg, p0, false), b = PLTConvertFigure(reg, p1, false);
  const PLTPt c = PLTConvertFigure(reg, p2, false), d = PLTConvertFigure(reg, p3, false);
  if (PLTSkeletonMode == -1) {
    skeletonLeg(M, a, b);
    skeletonLeg(M, c, d);
    PLTSkeletonSign(M, a, kSignPoint);
    PLTSkeletonSign(M, d, kSignPoint);
    PLTSkeletonSign(M, b, kSignControl);
    PLTSkeletonSign(M, c, kSignControl);
  }
  walk(M, reg, a, z, [&](double t) {
    const double s = 1 - t;
    const double k0 = s * s * s, k1 = 3 * t * s * s, k2 = 3 * t * t * s, k3 = t * t * t;
    return PLTPt{k0 * a[0] + k1 * b[0] + k2 * c[0] + k3 * d[0],
                 k0 * a[1] + k1 * b[1] + k2 * c[1] + k3 * d[1]};
  });
}

void PLTQBezier(FIXMatrix& M, int32_t reg, const PLTPt& p0, const PLTPt& p1, const PLTPt& p2,
                std::span<const float> z) {
  if (!prepared()) return;
  const PLTGrey32 grey(z);
  const PLTPt a = PLTConvertFigure(reg, p0, false), b = PLTConvertFigure(reg, p1, false);
  const PLTPt c = PLTConvertFigure(reg, p2, false);
  if (PLTSkeletonMode == -1) {
    skeletonLeg(M, a, b);
    skeletonLeg(M, b, c);
    PLTSkeletonSign(M, a, kSignPoint);
    PLTSkeletonSign(M, c, kSignPoint);
    PLTSkeletonSign(M, b, kSignControl);
  }
  walk(M, reg, a, grey.span(), [&](double t) {
    const double s = 1 - t;
    const double k0 = s * s, k1 = 2 * t * s, k2 = t * t;
    return PLTPt{k0 * a[0] + k1 * b[0] + k2 * c[0], k0 * a[1] + k1 * b[1] + k2 * c[1]};
  });
}

void PLTArc(FIXMatrix& M, int32_t reg, const PLTPt& p1, double rx, double ry, double rotation,
            double largeArcFlag, double sweepFlag, const PLTPt& p2, std::span<const float> z) {
  if (!prepared()) return;
  const PLTGrey32 grey(z);
  BezArcInput in;
  in.x1 = p1[0];
  in.y1 = p1[1];
  in.x2 = p2[0];
  in.y2 = p2[1];
  in.rx = rx;
  in.ry = ry;
  in.phi = rotation;
  in.largeArc = std::nearbyint(largeArcFlag) != 0;
  in.sweep = std::nearbyint(sweepFlag) != 0;
  const BezArcResult arc = BezArcToCentre(in);
  // A sweep of exactly 0 would step by 0 for ever: such an arc is nothing to draw.
  if (arc.coincident || arc.dtheta == 0) return;
  if (PLTSkeletonMode == -1) {
    PLTSkeletonSign(M, PLTConvertFigure(reg, p1, false), kSignPoint);
    PLTSkeletonSign(M, PLTConvertFigure(reg, p2, false), kSignPoint);
  }
  bool first = true;
  PLTPt prev{};
  PLTForReal(arc.theta1, arc.theta1 + arc.dtheta, arc.dtheta / 1000, [&](double theta) {
    const std::array<double, 2> e = BezArcPoint(arc, arc.cx, arc.cy, theta);
    const PLTPt cur{e[0], e[1]};
    if (!first) PLTLine(M, reg, prev, cur, grey.span(), true);
    first = false;
    prev = cur;
    return true;
  });
}

}  // namespace qlb
