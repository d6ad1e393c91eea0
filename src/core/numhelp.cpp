/*
 * Plane geometry on coordinate pairs, and a timed wait that shows its progress. The span versions
 * use the first two elements and raise the subscript failure for shorter spans. QLBAzimuth and
 * QLBPolarPoint share one angle convention, so the distance and azimuth from p to q lead
 * QLBPolarPoint from p back to q, up to rounding.
 */
#include "core/numhelp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/constants.h"
#include "core/errors.h"
#include "core/platform.h"

namespace qlb {

namespace {
void needTwo(std::span<const double> a) {
  if (a.size() < 2) raiseSubscriptOutOfRange();
}
}  // namespace

double QLBDistInt(const QLBPointL& p, const QLBPointL& q) {
  // Differences in 64-bit reals: integer differences could overflow 32 bits.
  const double dx = static_cast<double>(p[0]) - static_cast<double>(q[0]);
  const double dy = static_cast<double>(p[1]) - static_cast<double>(q[1]);
  return std::sqrt(dx * dx + dy * dy);
}

double QLBDist(std::span<const double> p, std::span<const double> q) {
  needTwo(p);
  needTwo(q);
  const double dx = p[0] - q[0];
  const double dy = p[1] - q[1];
  return std::sqrt(dx * dx + dy * dy);
}

double QLBAzimuth(std::span<const double> p, std::span<const double> q) {
  needTwo(p);
  needTwo(q);
  double dx = p[0] - q[0];
  double dy = p[1] - q[1];
  // The tiny substitutes avoid a division by zero and settle the axis cases: equal points give
  // 225, and a q straight along +x from p gives just under 360 instead of 0.
  if (dx == 0) dx = 1e-10;
  if (dy == 0) dy = 1e-10;
  double r = Deg180 * std::atan(dy / dx) / QLBPi;
  if (r < 0) r += 180;
  if (dy > 0) r += 180;
  return r;
}

void QLBPolarPoint(std::span<const double> p, double d, double a, std::span<double> s) {
  needTwo(p);
  if (s.size() < 2) raiseSubscriptOutOfRange();
  const double rad = a / 180 * QLBPi;
  const double x = p[0] + d * std::cos(rad);
  const double y = p[1] + d * std::sin(rad);
  // Written after both results are computed, so s may be the same memory as p.
  s[0] = x;
  s[1] = y;
}

void QLBWait(uint8_t n) {
  Platform& pf = platform();
  const double start = TimerTicks;
  const std::string saved = pf.statusText();
  // The bar needs Min below Max; the callers leave Min at 0.
  const float lo = pf.progress().Min < n ? pf.progress().Min : 0.0f;
  // lo never exceeds n, which std::clamp in show requires, even for n = 0.
  pf.setProgressRange(lo, static_cast<float>(n));
  auto show = [&](double v) {
    // The bar refuses values outside its range.
    pf.setProgressValue(static_cast<float>(std::clamp(v, static_cast<double>(lo), double(n))));
  };
  show(0);
  while (TimerTicks < start + n) {
    show(TimerTicks - start);
    pf.setStatusText("Wait ...");
    pf.waitForEvents();
  }
  show(1);
  pf.setStatusText(saved);
}

}  // namespace qlb
