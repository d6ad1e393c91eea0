#include "radiometry/statistics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/header.h"
#include "registers/registers.h"

namespace qlb {

StatisticsRecord STAResults;

void resetStatisticsGlobals() { STAResults = StatisticsRecord{}; }

namespace {

constexpr float kEmpty = -9999.0f;
constexpr size_t kCells = static_cast<size_t>(kStaHistoHigh - kStaHistoLow + 1);

const FIXHeader& headerOf(int32_t n) {
  if (n < 0 || n >= kRegisterCount) raiseSubscriptOutOfRange();
  return RMHdr[n];
}

// The header's columns 1 .. x and rows 1 .. y of band b must lie in the matrix: a header
// that claims more than the matrix holds is refused rather than read beyond it.
void checkExtent(const FIXMatrix& M, int32_t x, int32_t y, int32_t b) {
  if (x <= 0 || y <= 0) return;
  if (!M.hasDims() || M.lbound(1) > 1 || M.ubound(1) < x || M.lbound(2) > 1 || M.ubound(2) < y ||
      M.lbound(3) > b || M.ubound(3) < b)
    raiseSubscriptOutOfRange();
}

void setStatus(const std::string& text) { platform().setStatusText(text); }

// Adds the cells from `from` towards `to` (step +1 or -1) and gives the first cell at which
// the running sum exceeds the threshold; one step beyond the range when none does.
double limitScan(const std::vector<double>& h, int32_t from, int32_t to, int32_t step, double threshold) {
  double sum = 0;
  for (int32_t k = from; k != to + step; k += step) {
    sum += h[static_cast<size_t>(k - kStaHistoLow)];
    if (sum > threshold) return k;
  }
  return to + step;
}

// Passes 1 to 3; false after an abort.
bool measure(const FIXMatrix& M, int32_t rn, int32_t s) {
  StatisticsRecord& r = STAResults;
  Platform& p = platform();
  const FIXHeader& h = headerOf(rn);
  const int32_t X = h.ImgXXXX, Y = h.ImgYYYY;
  r.MinValue = 1e38;
  r.MaxValue = -1e38;
  r.Sum = r.SumFilled = 0;
  r.MinFilled = 1e38;
  r.Pixels = r.Filled = r.Empty = r.Below = r.InRange = r.Above = r.Zeros = 0;
  const std::string text1 = "Image statistics 1/3 - sum and min/max pass";
  p.setProgressRange(p.progress().Min, static_cast<float>(Y + 20) / 20.0f);
  setStatus(text1);
  checkExtent(M, X, Y, 1);

  const float b = static_cast<float>(h.RadBLev.toDouble());
  const float w = static_cast<float>(h.RadWLev.toDouble());
  const float L = std::min(b, w), U = std::max(b, w);

  // Pass 1. Sums run pixel by pixel in reading order; counts are integers until the row is
  // done.
  double mn = r.MinValue, mx = r.MaxValue, mnFilled = r.MinFilled;
  for (int32_t y = 1; y <= Y; ++y) {
    const float* row = M.ptr(1, y, 1);
    double sum = r.Sum, sumFilled = r.SumFilled;
    int64_t empty = 0, zeros = 0, above = 0, inRange = 0;
    for (int32_t x = 0; x < X; ++x) {
      const float f = row[x];
      const double v = f;
      sum += v;
      if (v > mx) mx = v;
      if (v < mn) mn = v;
      if (f == kEmpty) {
        ++empty;
      } else {
        sumFilled += v;
        if (v < mnFilled) mnFilled = v;
      }
      zeros += f == 0;
      if (f > U)
        ++above;
      else if (f >= L)
        ++inRange;
    }
    r.Sum = sum;
    r.SumFilled = sumFilled;
    r.Pixels += X;
    r.Empty += static_cast<double>(empty);
    r.Filled += static_cast<double>(X - empty);
    r.Zeros += static_cast<double>(zeros);
    r.Above += static_cast<double>(above);
    r.InRange += static_cast<double>(inRange);
    r.Below += static_cast<double>(X - above - inRange);
    r.MaxValue = mx;
    r.MinValue = mn;
    r.MinFilled = mnFilled;
    if (DIPProgress(y, text1) != 0) return false;
  }
  // The legacy runtime failed on 0 / 0 (an image without pixels).
  if (r.Pixels == 0) raiseFailure(rt::Overflow, "Overflow");
  r.Mean = r.Sum / r.Pixels;

  // Pass 2: the histogram of the rounded grey values, every s-th row and column.
  r.Histogram.assign(kCells, 0.0);
  std::vector<double>& hist = r.Histogram;
  p.setProgressRange(p.progress().Min, static_cast<float>(Y + 20) / 20.0f);
  setStatus("Image statistics 2/3 - histogram, step width " + std::to_string(s));
  const std::string text2 = "Image statistics 2/3 -- histogram, step width " + std::to_string(s);
  double* const cell0 = hist.data() - kStaHistoLow;
  for (int32_t y = 1; y <= Y; y += s) {
    const float* row = M.ptr(1, y, 1);
    for (int32_t x = 0; x < X; x += s) {
      const float v = row[x];
      // A NaN has no cell; it would index the histogram anywhere.
      if (std::isnan(v)) continue;
      const double k = std::nearbyint(std::clamp(static_cast<double>(v), double{kStaHistoLow}, double{kStaHistoHigh}));
      cell0[static_cast<int32_t>(k)] += 1;
    }
    if (DIPProgress(y, text2) != 0) return false;
  }
  // The squared deviations of the rounded values, summed per cell: the same sum as pixel by
  // pixel, with far fewer roundings.
  double Q = 0;
  for (int32_t k = kStaHistoLow; k <= kStaHistoHigh; ++k) {
    const double c = cell0[k];
    if (c != 0) Q += c * ((k - r.Mean) * (k - r.Mean));
  }
  const double s2 = static_cast<double>(s) * s;
  if (s > 1)
    for (double& c : hist) c *= s2;
  double wq = s2 * Q;
  if (r.Pixels > 1) wq /= r.Pixels - 1;
  r.Sigma = std::sqrt(wq);

  // Pass 3: limits and the most frequent value from the histogram.
  setStatus("Image statistics 3/3 - histogram analyzing ...");
  p.setProgressRange(p.progress().Min, 5);
  p.setProgressValue(1);
  r.Limit99 = limitScan(hist, kStaHistoHigh, kStaHistoLow, -1, r.Pixels / 100);
  p.setProgressValue(2);
  r.Limit95 = limitScan(hist, kStaHistoHigh, kStaHistoLow, -1, r.Pixels * 5 / 100);
  p.setProgressValue(3);
  r.Limit5 = limitScan(hist, kStaHistoLow, kStaHistoHigh, 1, r.Pixels * 5 / 100);
  p.setProgressValue(4);
  r.Limit1 = limitScan(hist, kStaHistoLow, kStaHistoHigh, 1, r.Pixels / 100);
  p.setProgressValue(5);
  r.ModeCount = 0;
  for (int32_t k = kStaHistoLow; k <= kStaHistoHigh; ++k)
    if (cell0[k] > r.ModeCount) {
      r.ModeCount = cell0[k];
      r.ModeValue = k;
    }
  p.setProgressValue(0);
  setStatus("Image statistics: Finished");
  return true;
}

}  // namespace

void SUBStaStatistics(const FIXMatrix& M, int32_t rn, int32_t& stepWidth) {
  stepWidth = std::clamp(stepWidth, 1, 16);
  const int32_t s = stepWidth;
  qlbTrap([&] { measure(M, rn, s); }, [] {});
}

void SUBStaMinMax(const FIXMatrix& M, int32_t rn, float& minimum, float& maximum, int16_t ignoreEmpty) {
  minimum = 1e38f;
  maximum = -1e38f;
  Platform& p = platform();
  const FIXHeader& h = headerOf(rn);
  const int32_t X = h.ImgXXXX, Y = h.ImgYYYY, B = h.ImgNofB;
  p.setProgressRange(p.progress().Min, static_cast<float>(Y + 20) / 20.0f);
  setStatus("Image statistics - minimum/maximum");
  if (B < 1) return;
  checkExtent(M, X, Y, B);
  const std::string text = ignoreEmpty != 0 ? "Image statistics - minimum/maximum (without -9999)"
                                            : "Image statistics  - minimum/maximum";
  float mn = minimum, mx = maximum;
  for (int32_t y = 1; y <= Y; ++y) {
    const float* row = M.ptr(1, y, B);
    if (ignoreEmpty != 0) {
      for (int32_t x = 0; x < X; ++x) {
        const float v = row[x];
        if (v == kEmpty) continue;
        if (v < mn) mn = v;
        if (v > mx) mx = v;
      }
    } else {
      for (int32_t x = 0; x < X; ++x) {
        const float v = row[x];
        if (v < mn) mn = v;
        if (v > mx) mx = v;
      }
    }
    minimum = mn;
    maximum = mx;
    if (DIPProgress(y, text) != 0) return;
  }
}

}  // namespace qlb
