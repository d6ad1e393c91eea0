#include "plot/shapes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/tips.h"

namespace qlb {

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
// Loops of more steps than this are cut to the steps that can reach the frame.
constexpr double kLongLoop = 100000;

bool given(std::span<const float> z) { return !z.empty() && z[0] != kPLTNoGrey; }

void status(const std::string& text) { platform().setStatusText(text); }

struct RoundTexts {
  const char* start;
  const char* ring;
  const char* aborted;
  const char* filled;
  const char* plotted;
};
constexpr RoundTexts kCircleTexts{"Vector plot: Circle ...", "Vector plot: Circle ... radius = ",
                                  "Vector plot: Circle filling aborted.", "Vector plot: Circle filled.",
                                  "Vector plot: Circle plotted."};
constexpr RoundTexts kEllipseTexts{"Vector plot: Ellipse ...", "Vector plot: Ellipse ... radius = ",
                                   "Vector plot: Ellipse filling aborted.", "Vector plot: Ellipsen filled.",
                                   "Vector plot: Ellipse plotted."};

// Where the rings of a round figure lie in pixels: centre c, and per unit of radius the
// half axes sx (columns) and sy (rows); and the frame grown by a margin for rounding.
struct RoundGeometry {
  PLTPt c{};
  double sx = 1, sy = 1;
  double lo[2] = {-18, -18}, hi[2] = {0, 0};
  double dmin = 0, dmax = 0;  // nearest and farthest distance from c to the grown frame

  RoundGeometry(int32_t reg, const PLTPt& m, double k, const PLTFrame& frame) {
    c = PLTConvertFigure(reg, m, false);
    const PLTPt ex = PLTConvertFigure(reg, {m[0] + 1, m[1]}, false);
    const PLTPt ey = PLTConvertFigure(reg, {m[0], m[1] + k}, false);
    sx = ex[0] - c[0];
    sy = ey[1] - c[1];
    hi[0] = frame.C + 2;
    hi[1] = frame.R + 2;
    const double nx = std::clamp(c[0], lo[0], hi[0]) - c[0], ny = std::clamp(c[1], lo[1], hi[1]) - c[1];
    dmin = std::hypot(nx, ny);
    dmax = std::hypot(std::max(c[0] - lo[0], hi[0] - c[0]), std::max(c[1] - lo[1], hi[1] - c[1]));
  }
  bool centreInside() const { return dmin == 0; }
  double smallAxis() const { return std::min(std::fabs(sx), std::fabs(sy)); }
  double largeAxis() const { return std::max(std::fabs(sx), std::fabs(sy)); }
};

// Indices j of the angles t = j * dt, 0 .. last, that can reach the frame on the ring rho,
// given to `body` with their stride; false from body ends the walk.
template <class F>
bool angleWalk(const RoundGeometry& g, double rho, double dt, F&& body) {
  const double count = kTwoPi / dt;
  if (!(count > kLongLoop)) {
    bool go = true;
    PLTForReal(0, kTwoPi, dt, [&](double t) { return go = body(t); });
    return go;
  }
  // A ring that passes wholly outside or wholly round the frame draws nothing there.
  if (rho * g.smallAxis() > g.dmax || rho * g.largeAxis() < g.dmin) return true;
  const auto last = static_cast<int64_t>(std::floor(count));
  // Samples closer than a thousandth of a pixel are thinned to that spacing.
  const double spacing = g.largeAxis() * rho * dt;
  const int64_t stride = spacing > 0 && spacing < 1e-3 ? static_cast<int64_t>(1e-3 / spacing) : 1;
  auto run = [&](double t0, double t1) {
    const int64_t from = std::max<int64_t>(0, static_cast<int64_t>(std::floor(t0 / dt)) - 1);
    const int64_t to = std::min<int64_t>(last, static_cast<int64_t>(std::ceil(t1 / dt)) + 1);
    for (int64_t j = from - from % stride; j <= to; j += stride)
      if (j >= from && !body(static_cast<double>(j) * dt)) return false;
    return true;
  };
  if (g.centreInside() || rho == 0) return run(0, kTwoPi);
  // The grown frame seen from outside: its corners span less than a half turn.
  double a[4];
  int n = 0;
  for (double x : {g.lo[0], g.hi[0]})
    for (double y : {g.lo[1], g.hi[1]}) {
      double t = std::atan2((x - g.c[0]) / (g.sx * rho), (y - g.c[1]) / (g.sy * rho));
      if (t < 0) t += kTwoPi;
      a[n++] = t;
    }
  std::sort(a, a + 4);
  int gapAt = 3;  // the widest gap, from a[gapAt] to the next corner angle
  double gap = a[0] + kTwoPi - a[3];
  for (int i = 0; i < 3; ++i)
    if (a[i + 1] - a[i] > gap) gap = a[i + 1] - a[i], gapAt = i;
  if (gapAt == 3) return run(a[0], a[3]);
  return run(a[gapAt + 1], kTwoPi) && run(0, a[gapAt]);
}

// The rings rho = r, r - h, ... down to 0 that can reach the frame; false from body ends.
template <class F>
void ringWalk(const RoundGeometry& g, double r, double h, F&& body) {
  if (!(r / h > kLongLoop)) {
    PLTForReal(r, 0, -h, body);
    return;
  }
  const double reachLo = g.dmin / g.largeAxis(), reachHi = g.dmax / g.smallAxis();
  const double last = std::floor(r / h);
  const double from = std::max(0.0, std::floor((r - reachHi) / h) - 1);
  const double to = std::min(last, std::ceil((r - reachLo) / h) + 1);
  for (double i = from; i <= to; ++i)
    if (!body(r - i * h)) return;
}

// Circle (k = 1) and axis-parallel ellipse of half axes rho and k rho.
void drawRound(FIXMatrix& M, int32_t reg, const PLTPt& m, double r, double k, double u,
               std::span<const float> zs, std::span<const float> zf, const RoundTexts& texts) {
  double n = r * kPi / u;
  if (!given(zf)) n = 5 * n;
  if (n == 0) n = 1e-6;
  const double dt = kPi / n;
  const PLTFrame frame(reg);
  const RoundGeometry g(reg, m, k, frame);
  auto pointAt = [&](double rho, double t) {
    return PLTConvertFigure(reg, {std::sin(t) * rho + m[0], k * rho * std::cos(t) + m[1]}, true);
  };

  if (given(zf) && PLTSkeletonMode == 0) {
    // Every ring walks the same angles: their sines and cosines are taken once.
    std::vector<double> sines, cosines;
    if (!(kTwoPi / dt > kLongLoop)) {
      PLTForReal(0, kTwoPi, dt, [&](double t) {
        sines.push_back(std::sin(t));
        cosines.push_back(std::cos(t));
        return true;
      });
    }
    const bool image = COORDMODE == 0;
    bool aborted = false;
    ringWalk(g, r, u / 2, [&](double rho) {
      PLTPixelWriter fill(M, zf);
      auto put = [&](const PLTPt& P) {
        if (frame.strict(P)) fill.put(P[0], P[1]);
      };
      if (sines.empty()) {
        angleWalk(g, rho, dt, [&](double t) {
          put(pointAt(rho, t));
          return true;
        });
      } else {
        for (size_t j = 0; j < sines.size(); ++j) {
          const double x = sines[j] * rho + m[0], y = k * rho * cosines[j] + m[1];
          put(image ? PLTPt{std::nearbyint(x), std::nearbyint(y)} : PLTConvertFigure(reg, {x, y}, true));
        }
      }
      status(texts.ring + std::to_string(static_cast<int64_t>(std::nearbyint(rho))));
      platform().processEvents();
      aborted = FIXAbortFlag == -1;
      return !aborted;
    });
    if (aborted) {
      status(texts.aborted);
      FIXErrCode = 90;
      FIXAbortFlag = 0;
      return;
    }
  }
  status(texts.filled);

  if (given(zs)) {
    angleWalk(g, r, dt, [&](double t) {
      const PLTPt P = pointAt(r, t);
      if (!frame.strict(P)) return true;
      if (PLTSkeletonMode != 0)
        PLTTipPixel(M, P[0], P[1], PLTSkeletonGreySpan());
      else
        PLTTipPen(M, P[0], P[1], zs, true);
      return true;
    });
  }
  status(texts.plotted);
  if (PLTSkeletonMode == -1) PLTSkeletonSign(M, PLTConvertFigure(reg, m, true), kSignCentre);
}

// A line between two pixel positions, drawn in image coordinates.
void pixelLine(FIXMatrix& M, int32_t reg, const PLTPt& a, const PLTPt& b, std::span<const float> z) {
  const int32_t mode = COORDMODE;
  COORDMODE = 0;
  PLTLine(M, reg, a, b, z, false);
  COORDMODE = mode;
}

// The first value of a fill walk from a in whole steps that can lie in the frame lo .. hi:
// a walk that starts far outside skips the values the frame test would refuse.
double walkStart(double a, double step, double lo, double hi) {
  const double edge = step > 0 ? lo - 1 : hi + 1;
  if (step * (edge - a) <= 0) return a;
  return a + step * std::floor(std::fabs(edge - a));
}
// The walk has left the frame and cannot come back.
bool walkedOut(double v, double step, double lo, double hi) { return step > 0 ? v >= hi : v <= lo; }

void polyFigure(FIXMatrix& M, int32_t reg, std::span<const double> points, std::span<const float> z,
                bool closed) {
  if (PLTInitDone == 0) PLTInit();
  if (PENSIZE == 0) return;
  status(closed ? "Vector plot: Polygon ..." : "Vector plot: Polyline ...");
  const PLTGrey32 grey(z);
  const size_t count = points.size() / 2;
  PLTPt first{}, prev{};
  for (size_t i = 0; i < count; ++i) {
    const PLTPt P = PLTConvertFigure(reg, {points[2 * i], points[2 * i + 1]}, false);
    if (i == 0)
      first = P;
    else
      pixelLine(M, reg, prev, P, grey.span());
    prev = P;
  }
  if (closed && count > 0) pixelLine(M, reg, prev, first, grey.span());
  status(closed ? "Vector plot: Polygon complete." : "Vector plot: Poly line complete.");
}

}  // namespace

void PLTCircle(FIXMatrix& M, int32_t reg, const PLTPt& m, double r, std::span<const float> zs,
               std::span<const float> zf) {
  if (PLTInitDone == 0) PLTInit();
  FIXAbortFlag = 0;
  const double u = PLTUnitStep(reg);
  status(kCircleTexts.start);
  drawRound(M, reg, m, r, 1, u, zs, zf, kCircleTexts);
}

void PLTEllipse(FIXMatrix& M, int32_t reg, const PLTPt& m, double h1, double h2,
                std::span<const float> zs, std::span<const float> zf) {
  if (PLTInitDone == 0) PLTInit();
  FIXAbortFlag = 0;
  const double k = h2 / (h1 == 0 ? 1e-6 : h1);
  double u = PLTUnitStep(reg);
  if (k > 1) u = u / k;
  status(kEllipseTexts.start);
  drawRound(M, reg, m, h1, k, u, zs, zf, kEllipseTexts);
}

void PLTRect(FIXMatrix& M, int32_t reg, const PLTPt& p0, const PLTPt& q0, std::span<const float> zs,
             std::span<const float> zf) {
  if (PLTInitDone == 0) PLTInit();
  const PLTPt p = PLTConvertFigure(reg, p0, false), q = PLTConvertFigure(reg, q0, false);
  const PLTFrame frame(reg);
  if (given(zf)) {
    const double sx = q[0] >= p[0] ? 1 : -1, sy = q[1] >= p[1] ? 1 : -1;
    auto halfway = [](double v) { return std::fabs(v - std::nearbyint(v)) == 0.5; };
    for (double x = walkStart(p[0], sx, -15, frame.C); sx > 0 ? x <= q[0] : x >= q[0]; x += sx) {
      if (walkedOut(x, sx, -15, frame.C)) break;
      for (double y = walkStart(p[1], sy, -15, frame.R); sy > 0 ? y <= q[1] : y >= q[1]; y += sy) {
        if (walkedOut(y, sy, -15, frame.R)) break;
        if (!frame.strict({x, y})) continue;
        // A pixel centre half-way between two pixels goes to the upper one, and the walk
        // goes on from there.
        if (halfway(x)) x += 0.001;
        if (halfway(y)) y += 0.001;
        PLTTipPixel(M, x, y, zf);
      }
    }
  }
  if (given(zs)) {
    const PLTPt a{p[0], q[1]}, b{q[0], p[1]};
    pixelLine(M, reg, p, a, zs);
    pixelLine(M, reg, a, q, zs);
    pixelLine(M, reg, q, b, zs);
    pixelLine(M, reg, b, p, zs);
  }
  status("Vector plot: Rectangle plotted.");
}

void PLTPolyline(FIXMatrix& M, int32_t reg, std::span<const double> points, std::span<const float> z) {
  polyFigure(M, reg, points, z, false);
}

void PLTPolygon(FIXMatrix& M, int32_t reg, std::span<const double> points, std::span<const float> z) {
  polyFigure(M, reg, points, z, true);
}

}  // namespace qlb
