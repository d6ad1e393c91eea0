#include "plot/primitives.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/numhelp.h"
#include "core/platform.h"
#include "core/progress.h"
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

bool PLTAbortPoll::operator()(int64_t work) {
  constexpr int64_t kPollEvery = int64_t{1} << 16;
  work_ += work;
  if (work_ < kPollEvery) return FIXAbortFlag == -1;
  work_ = 0;
  platform().processEvents();
  return FIXAbortFlag == -1;
}

void PLTRequireFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) raiseFailure(rt::Overflow, "Overflow");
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

// Dabs before the frame are stepped over by adding the increments as the walk would, up to
// this many; a line that reaches the frame only later starts its walk there by multiplication.
constexpr int64_t kExactLead = int64_t{1} << 20;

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
  PLTRequireFinite({p[0], p[1], q[0], q[1]});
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

  bool aborted = false;
  PLTAbortPoll poll;
  auto dab = [&](int64_t i, const PLTPt& P) {
    if (PLTSkeletonMode != 0) {
      PLTTipPixel(M, P[0], P[1], PLTSkeletonGreySpan());
    } else if (frame.strict(P)) {
      PLTTipPen(M, P[0], P[1], grey.span(), i > 0);
      if (PLTOtherColumnAndRow(P, prev)) PLTTipPixel(M, P[0], prev[1], grey.span());
    }
    prev = P;
    if (poll()) aborted = true;
  };

  // Only the dabs that can reach the frame are placed; the others are skipped as the frame
  // test would (a line far outside costs nothing). The conversion is affine on each axis:
  // offset o, scale s.
  const PLTPt o = PLTConvertFigure(reg, {0, 0}, false);
  const PLTPt one = PLTConvertFigure(reg, {1, 1}, false);
  const PLTPt s{one[0] - o[0], one[1] - o[1]};
  const IndexWindow w = walkWindow({s[0] * p[0] + o[0], s[1] * p[1] + o[1]}, {s[0] * dx, s[1] * dy},
                                   {-18, -18}, {frame.C + 2, frame.R + 2}, N);
  double x = p[0], y = p[1];
  int64_t i = 0;
  if (w.lo <= w.hi) {
    if (w.lo <= kExactLead) {
      for (; i < w.lo; ++i) {
        if (i + 1 == w.lo) prev = PLTConvertFigure(reg, {x, y}, true);
        x += dx;
        y += dy;
      }
    } else {
      const double t = static_cast<double>(w.lo);
      prev = PLTConvertFigure(reg, {p[0] + (t - 1) * dx, p[1] + (t - 1) * dy}, true);
      x = p[0] + t * dx;
      y = p[1] + t * dy;
      i = w.lo;
    }
    for (; i <= w.hi && !aborted; ++i) {
      dab(i, PLTConvertFigure(reg, {x, y}, true));
      x += dx;
      y += dy;
    }
  }
  if (aborted) {
    FIXErrCode = err::Abort;
    return;
  }
  // The end mark goes where the last dab fell.
  if (marks && i <= N) {
    if (N - i <= kExactLead) {
      for (; i < N; ++i) {
        x += dx;
        y += dy;
      }
      prev = PLTConvertFigure(reg, {x, y}, true);
    } else {
      const double t = static_cast<double>(N);
      prev = PLTConvertFigure(reg, {p[0] + t * dx, p[1] + t * dy}, true);
    }
  }
  if (marks) PLTSkeletonSign(M, prev, kSignPoint);
}

}  // namespace qlb
