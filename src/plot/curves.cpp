#include "plot/curves.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/progress.h"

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

// The adaptive walk over the parameters t0 .. t1: dabs between 0.1 and 0.4 pixels apart, the
// step doubled after every dab closer than 0.1, halved and retried after one farther than 0.4.
// The whole curve starts at t = -0.01 with the step 0.01 and its start point as the previous
// dab. False when the user aborted.
template <class Curve>
bool walk(FIXMatrix& M, const PLTFrame& frame, const PLTPt& start, std::span<const float> z, Curve& curve,
          double t0, double t1, double dt0, PLTAbortPoll& poll) {
  PLTPt prev = start;
  double t = t0 - dt0, dt = dt0;
  while (t <= t1) {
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
    if (poll()) return false;
  }
  return true;
}

// Control polygons longer than this many pixels are not walked whole: the curve is split in
// halves until a piece's control points lie wholly outside the frame (nothing of it can be
// drawn) or span less than kPieceLength, and only the pieces near the frame are walked.
constexpr double kLongCurve = 1 << 20;
constexpr double kPieceLength = 1024;

template <size_t N>
double polygonLength(const std::array<PLTPt, N>& q) {
  double length = 0;
  for (size_t i = 1; i < N; ++i) length += std::hypot(q[i][0] - q[i - 1][0], q[i][1] - q[i - 1][1]);
  return length;
}

template <size_t N>
bool hullOutside(const std::array<PLTPt, N>& q, const PLTFrame& frame) {
  const double lo = -18, hiX = frame.C + 2, hiY = frame.R + 2;
  auto all = [&](auto outside) {
    for (const PLTPt& p : q)
      if (!outside(p)) return false;
    return true;
  };
  return all([&](const PLTPt& p) { return p[0] < lo; }) || all([&](const PLTPt& p) { return p[0] > hiX; }) ||
         all([&](const PLTPt& p) { return p[1] < lo; }) || all([&](const PLTPt& p) { return p[1] > hiY; });
}

// The halves of a piece (de Casteljau at its middle).
template <size_t N>
std::pair<std::array<PLTPt, N>, std::array<PLTPt, N>> halves(const std::array<PLTPt, N>& q) {
  std::array<PLTPt, N> left{}, right{}, w = q;
  for (size_t level = 0; level < N; ++level) {
    left[level] = w[0];
    right[N - 1 - level] = w[N - 1 - level];
    for (size_t i = 0; i + 1 < N - level; ++i)
      w[i] = {(w[i][0] + w[i + 1][0]) / 2, (w[i][1] + w[i + 1][1]) / 2};
  }
  return {left, right};
}

// Draws the curve with control points q (pixel positions) as the walk would, the far parts
// left out.
template <size_t N, class Curve>
void drawCurve(FIXMatrix& M, int32_t reg, const std::array<PLTPt, N>& q, std::span<const float> z, Curve curve) {
  const PLTFrame frame(reg);
  PLTAbortPoll poll;
  bool go = true;
  if (polygonLength(q) <= kLongCurve) {
    go = walk(M, frame, q[0], z, curve, 0, 1, 0.01, poll);
  } else {
    struct Piece {
      std::array<PLTPt, N> q;
      double t0, t1;
    };
    std::vector<Piece> stack{{q, 0, 1}};
    while (!stack.empty() && go) {
      const Piece piece = stack.back();
      stack.pop_back();
      if (hullOutside(piece.q, frame)) continue;
      const double span = piece.t1 - piece.t0;
      if (polygonLength(piece.q) <= kPieceLength || span <= 1e-9) {
        go = walk(M, frame, curve(piece.t0), z, curve, piece.t0, piece.t1, std::min(0.01, span), poll);
        continue;
      }
      const auto [left, right] = halves(piece.q);
      const double mid = piece.t0 + span / 2;
      stack.push_back({right, mid, piece.t1});
      stack.push_back({left, piece.t0, mid});
    }
  }
  if (!go) FIXErrCode = err::Abort;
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
  PLTRequireFinite({a[0], a[1], b[0], b[1], c[0], c[1], d[0], d[1]});
  if (PLTSkeletonMode == -1) {
    skeletonLeg(M, a, b);
    skeletonLeg(M, c, d);
    PLTSkeletonSign(M, a, kSignPoint);
    PLTSkeletonSign(M, d, kSignPoint);
    PLTSkeletonSign(M, b, kSignControl);
    PLTSkeletonSign(M, c, kSignControl);
  }
  drawCurve<4>(M, reg, {a, b, c, d}, z, [&](double t) {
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
  PLTRequireFinite({a[0], a[1], b[0], b[1], c[0], c[1]});
  if (PLTSkeletonMode == -1) {
    skeletonLeg(M, a, b);
    skeletonLeg(M, b, c);
    PLTSkeletonSign(M, a, kSignPoint);
    PLTSkeletonSign(M, c, kSignPoint);
    PLTSkeletonSign(M, b, kSignControl);
  }
  drawCurve<3>(M, reg, {a, b, c}, grey.span(), [&](double t) {
    const double s = 1 - t;
    const double k0 = s * s, k1 = 2 * t * s, k2 = t * t;
    return PLTPt{k0 * a[0] + k1 * b[0] + k2 * c[0], k0 * a[1] + k1 * b[1] + k2 * c[1]};
  });
}

void PLTArc(FIXMatrix& M, int32_t reg, const PLTPt& p1, double rx, double ry, double rotation,
            double largeArcFlag, double sweepFlag, const PLTPt& p2, std::span<const float> z) {
  if (!prepared()) return;
  PLTRequireFinite({p1[0], p1[1], p2[0], p2[1], rx, ry, rotation, largeArcFlag, sweepFlag});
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
    // An abort seen by a chord's line ends the arc.
    return FIXAbortFlag != -1;
  });
}

}  // namespace qlb
