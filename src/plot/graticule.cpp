#include "plot/graticule.h"

#include <cmath>
#include <string>

#include "core/platform.h"
#include "core/progress.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/parameters.h"
#include "plot/primitives.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr double kSmallestDistance = 1e-6;
// The progress bar counts in 16 bits.
constexpr double kProgressLimit = 32767;
// Lines beyond this coordinate are drawn without a progress poll.
constexpr double kPollLimit = 2e9;

double spacing(double distance) {
  const double d = std::fabs(distance);
  return d < kSmallestDistance ? kSmallestDistance : d;
}

void setProgressMaximum(double span) {
  double max = std::nearbyint(span / 20);
  if (!(max > 0)) max = 1;
  if (max > kProgressLimit) max = kProgressLimit;
  platform().setProgressRange(0, static_cast<float>(max));
}

// Draws a line at every value from `from` to `to` in steps of `step`; false after an
// abort. A step too small to change the value any more ends the pass instead of running
// for ever.
template <class Line>
bool drawLines(double from, double to, double step, const std::string& operation, Line line) {
  for (double v = from; v <= to;) {
    line(v);
    if (v > -kPollLimit && v < kPollLimit &&
        DIPProgress(static_cast<int32_t>(std::nearbyint(v)), operation) == -1) {
      platform().setStatusText("Draw rectangular graticule: Aborted.");
      return false;
    }
    const double next = v + step;
    if (next == v) break;
    v = next;
  }
  return true;
}

}  // namespace

void DIPGraticule(FIXMatrix& M, int32_t reg, int32_t width, double distanceX, double distanceY,
                  std::span<const float> z) {
  const double dX = spacing(distanceX), dY = spacing(distanceY);
  const FIXHeader& h = RMHdr[reg];
  const double x1 = h.GeoSWPX.toDouble(), x2 = h.GeoNEPX.toDouble();
  const double y1 = h.GeoSWPY.toDouble(), y2 = h.GeoNEPY.toDouble();
  const double xmin = std::fmin(x1, x2), xmax = std::fmax(x1, x2);
  const double ymin = std::fmin(y1, y2), ymax = std::fmax(y1, y2);
  const double xs = std::floor((xmin - dX) / dX) * dX, xe = std::floor((xmax + 2 * dX) / dX) * dX;
  const double ys = std::floor((ymin - dY) / dY) * dY, ye = std::floor((ymax + 2 * dY) / dY) * dY;

  // Initialised first: a first drawing call would otherwise reset the settings below.
  if (PLTInitDone == 0) PLTInit();
  PLTSet("COORDMODE", 1);
  PLTSet("PENSIZE", width);
  Platform& ui = platform();

  ui.setStatusText("Draw vertical lines ...");
  setProgressMaximum(xe - xs);
  if (!drawLines(xs, xe, dX, "Draw vertical lines ...",
                 [&](double x) { PLTLine(M, reg, {x, ys}, {x, ye}, z, false); }))
    return;

  ui.setStatusText("Draw horizontal lines ...");
  setProgressMaximum(ye - ys);
  if (!drawLines(ys, ye, dY, "Draw horizontal lines",
                 [&](double y) { PLTLine(M, reg, {xs, y}, {xe, y}, z, false); }))
    return;

  ui.setStatusText("Draw rectangular graticule: Finished.");
}

void DIPGraticuleOp(FIXMatrix& M, int32_t reg, int32_t& width, double& distanceX, double& distanceY, double& grey) {
  float z[kPlotBands];
  for (float& v : z) v = static_cast<float>(grey);
  DIPGraticule(M, reg, width, distanceX, distanceY, z);
}

}  // namespace qlb
