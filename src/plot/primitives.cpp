#include "plot/primitives.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/numhelp.h"
#include "fix/coords.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/tips.h"
#include "registers/registers.h"

namespace qlb {

int16_t PLTSkeletonMode = 0;
float PLTSkeletonGrey[33] = {};

void resetPlotSkeleton() {
  PLTSkeletonMode = 0;
  std::fill(std::begin(PLTSkeletonGrey), std::end(PLTSkeletonGrey), 0.0f);
}

std::span<const float> PLTSkeletonGreySpan() { return std::span<const float>(PLTSkeletonGrey + 1, 32); }

void PLTSkeletonSign(FIXMatrix& M, const PLTPt& at, char code) {
  PLTTipLabel(M, at[0], at[1], std::string(1, code), PLTSkeletonGreySpan());
}

PLTGrey32::PLTGrey32(std::span<const float> z) {
  QLBArrayCopyOverlap(z, 1, std::span<float>(v), 1);
}

PLTFrame::PLTFrame(int32_t reg)
    : C(static_cast<double>(RMHdr[reg].ImgXXXX) + 16), R(static_cast<double>(RMHdr[reg].ImgYYYY) + 16) {}

PLTPt PLTConvertSingle(int32_t reg, const PLTPt& p) {
  PLTPt out{};
  switch (COORDMODE) {
    case 0:
      return {std::nearbyint(p[0]), std::nearbyint(p[1])};
    case 1:
      FIXCoordGeoToImg(RMHdr[reg], p[0], p[1], out[0], out[1]);
      return out;
    default: {
      double gx = 0, gy = 0;
      FIXCoordMmToGeo(RMHdr[reg], p[0], p[1], gx, gy);
      FIXCoordGeoToImg(RMHdr[reg], gx, gy, out[0], out[1]);
      return out;
    }
  }
}

PLTPt PLTConvertFigure(int32_t reg, const PLTPt& p, bool round0) {
  PLTPt out{};
  switch (COORDMODE) {
    case 0:
      return round0 ? PLTPt{std::nearbyint(p[0]), std::nearbyint(p[1])} : p;
    case 1:
      FIXCoordGeoToImg(RMHdr[reg], p[0], p[1], out[0], out[1]);
      return out;
    default:
      FIXCoordMmToPix(RMHdr[reg], p[0], p[1], out[0], out[1]);
      return out;
  }
}

double PLTUnitStep(int32_t reg) {
  // By size: an image whose north-east corner lies south (or west) of its south-west one
  // has a negative pixel size, and a negative step would draw nothing at all.
  double u = 1;
  if (COORDMODE == 1) {
    double px = 0, py = 0;
    FIXCoordPixelSize(RMHdr[reg], px, py);
    u = std::fmin(std::fabs(px), std::fabs(py));
  } else if (COORDMODE == 2) {
    FIXCoordParamsOut params;
    FIXCoordParams(RMHdr[reg], params);
    u = std::fmin(std::fabs(params.mmPerPixelX), std::fabs(params.mmPerPixelY));
  }
  if (u == 0) u = 1e-7;
  return u;
}

namespace {

bool prepared() {
  if (PLTInitDone == 0) PLTInit();
  return PENSIZE != 0;
}

// Indices i of a walk a + i * d (per axis, in pixels) that can come near [lo, hi] on both
// axes; empty when lo > hi.
struct IndexWindow {
  int64_t lo = 0, hi = -1;
};
IndexWindow walkWindow(const PLTPt& a, const PLTPt& d, const PLTPt& lo, const PLTPt& hi, int64_t last) {
  double from = 0, to = static_cast<double>(last);
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (a[k] < lo[k] || a[k] > hi[k]) return {};
      continue;
    }
    double t1 = (lo[k] - a[k]) / d[k], t2 = (hi[k] - a[k]) / d[k];
    if (t1 > t2) std::swap(t1, t2);
    from = std::max(from, std::floor(t1) - 1);
    to = std::min(to, std::ceil(t2) + 1);
  }
  if (!(from <= to)) return {};
  return {static_cast<int64_t>(from), static_cast<int64_t>(to)};
}

// Walks longer than this many dabs are cut to the part that can reach the frame.
constexpr double kLongWalk = 1 << 22;

}  // namespace

void PLTPixel(FIXMatrix& M, int32_t reg, const PLTPt& p, std::span<const float> z) {
  if (!prepared()) return;
  const PLTPt P = PLTConvertSingle(reg, p);
  if (PLTFrame(reg).single(P)) PLTTipPixel(M, P[0], P[1], PLTGrey32(z).span());
}

void PLTFatPixel(FIXMatrix& M, int32_t reg, const PLTPt& p, std::span<const float> z) {
  if (!prepared()) return;
  const PLTPt P = PLTConvertSingle(reg, p);
  if (PLTFrame(reg).single(P)) PLTTipFatPixel(M, P[0], P[1], PLTGrey32(z).span());
}

void PLTPoint(FIXMatrix& M, int32_t reg, const PLTPt& p, std::span<const float> z) {
  if (!prepared()) return;
  const PLTPt P = PLTConvertSingle(reg, p);
  if (!PLTFrame(reg).single(P)) return;
  if (PLTSkeletonMode != 0)
    PLTSkeletonSign(M, P, kSignPoint);
  else
    PLTTipPen(M, P[0], P[1], PLTGrey32(z).span());
}

void PLTLine(FIXMatrix& M, int32_t reg, const PLTPt& p, const PLTPt& q, std::span<const float> z,
             bool endMarkSwitch) {
  if (!prepared()) return;
  const PLTGrey32 grey(z);
  const double u = PLTUnitStep(reg);
  double n = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1])) / u * 5;
  if (n == 0) n = 1;
  const double dx = (q[0] - p[0]) / n, dy = (q[1] - p[1]) / n;
  const PLTFrame frame(reg);
  const bool marks = PLTSkeletonMode == -1 && !endMarkSwitch;
  PLTPt prev = PLTConvertFigure(reg, p, true);
  if (marks) PLTSkeletonSign(M, prev, kSignPoint);
  const double nRounded = std::nearbyint(n);
  if (!(nRounded >= 0 && nRounded < 9.0e18)) return;
  const auto N = static_cast<int64_t>(nRounded);

  auto dab = [&](int64_t i, const PLTPt& P) {
    if (PLTSkeletonMode != 0) {
      PLTTipPixel(M, P[0], P[1], PLTSkeletonGreySpan());
    } else if (frame.strict(P)) {
      PLTTipPen(M, P[0], P[1], grey.span(), i > 0);
      if (PLTOtherColumnAndRow(P, prev)) PLTTipPixel(M, P[0], prev[1], grey.span());
    }
    prev = P;
  };

  if (static_cast<double>(N) <= kLongWalk) {
    double x = p[0], y = p[1];
    for (int64_t i = 0; i <= N; ++i) {
      dab(i, PLTConvertFigure(reg, {x, y}, true));
      x += dx;
      y += dy;
    }
  } else {
    // A line far longer than any image (coordinates from a file): only the dabs that can
    // reach the frame are placed, the others are skipped as the frame test would.
    // The conversion is affine on each axis: offset o, scale s.
    const PLTPt o = PLTConvertFigure(reg, {0, 0}, false);
    const PLTPt one = PLTConvertFigure(reg, {1, 1}, false);
    const PLTPt s{one[0] - o[0], one[1] - o[1]};
    const IndexWindow w = walkWindow({s[0] * p[0] + o[0], s[1] * p[1] + o[1]}, {s[0] * dx, s[1] * dy},
                                     {-18, -18}, {frame.C + 2, frame.R + 2}, N);
    for (int64_t i = w.lo; i <= w.hi; ++i) {
      const double t = static_cast<double>(i);
      const PLTPt P = PLTConvertFigure(reg, {p[0] + t * dx, p[1] + t * dy}, true);
      if (i == w.lo && i > 0) {
        prev = PLTConvertFigure(reg, {p[0] + (t - 1) * dx, p[1] + (t - 1) * dy}, true);
      }
      dab(i, P);
    }
    if (w.hi < N) prev = PLTConvertFigure(reg, {p[0] + static_cast<double>(N) * dx, p[1] + static_cast<double>(N) * dy}, true);
  }
  if (marks) PLTSkeletonSign(M, prev, kSignPoint);
}

}  // namespace qlb
