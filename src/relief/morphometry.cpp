#include "relief/morphometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "filters/filter_common.h"
#include "fix/progress.h"
#include "radiometry/point_ops.h"
#include "radiometry/statistics.h"
#include "registers/operation.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {
constexpr double kDegrees = 180 / QLBPi;
constexpr float kTiny = 1e-10f;  // stands in for a difference of exactly 0

// atan(a / b) for a, b >= 0, not both 0, in double precision (Cephes' reduction and rational
// form, within a few units of the last place), written without branches so that a row of
// them runs in vector lanes; std::atan is called once per pixel otherwise. The ratio is
// never formed: the reduced argument comes from a and b in one division.
[[gnu::always_inline]] inline double atanRatio(double a, double b) {
  constexpr double kT3P8 = 2.41421356237309504880;  // tan(3 pi / 8)
  constexpr double kPiO2 = 1.57079632679489661923, kPiO4 = 0.78539816339744830962;
  constexpr double kMoreBits = 6.123233995736765886130e-17;
  constexpr double P0 = -8.750608600031904122785e-1, P1 = -1.615753718733365076637e1,
                   P2 = -7.500855792314704667340e1, P3 = -1.228866684490136173410e2,
                   P4 = -6.485021904942025371773e1;
  constexpr double Q0 = 2.485846490142306297962e1, Q1 = 1.650270098316988542046e2,
                   Q2 = 4.328810604912902668951e2, Q3 = 4.853903996359136964868e2,
                   Q4 = 1.945506571482613964425e2;
  const bool big = a > kT3P8 * b;
  const bool mid = !big && a > 0.66 * b;
  const double num = big ? -b : (mid ? a - b : a);
  const double den = big ? a : (mid ? a + b : b);
  const double x = num / den;
  const double y0 = big ? kPiO2 : (mid ? kPiO4 : 0.0);
  const double more = big ? kMoreBits : (mid ? 0.5 * kMoreBits : 0.0);
  const double z = x * x;
  const double p = (((P0 * z + P1) * z + P2) * z + P3) * z + P4;
  const double q = ((((z + Q0) * z + Q1) * z + Q2) * z + Q3) * z + Q4;
  return y0 + ((x * (z * p / q) + x) + more);
}

// (180 / pi) atan(u / w), + 180 when negative, + 180 when u < 0; u is not 0 (zero rule) and
// w is the divisor already made 1e-10 where it was 0.
[[gnu::always_inline]] inline double expositionOf(float u, float w) {
  const double a = std::fabs(static_cast<double>(u)), b = std::fabs(static_cast<double>(w));
  // atan is odd: the sign of u / w (u w is never 0 here) on the angle of |u| / |w|.
  double e = std::copysign(kDegrees * atanRatio(a, b), static_cast<double>(u) * w);
  e = e < 0 ? e + 180 : e;
  return u < 0 ? e + 180 : e;
}

// A difference above 180 becomes 360 minus it; then one of -180 or less gains 360.
[[gnu::always_inline]] inline float foldSlope(float d) {
  d = d > 180.0f ? 360.0f - d : d;
  return d <= -180.0f ? d + 360.0f : d;
}
// Into -180 < d <= 180: above 180 loses 360, -180 or less gains 360.
[[gnu::always_inline]] inline float wrapAngle(float d) {
  d = d > 180.0f ? d - 360.0f : d;
  return d <= -180.0f ? d + 360.0f : d;
}

// 1 when a difference left the 32-bit float range (or is not a number): single arithmetic
// would have overflowed there. An int, which the rows gather with "|" in vector lanes.
[[gnu::always_inline]] inline int outOfRange(float u, float w) {
  return !(std::fabs(u) <= FLT_MAX) | !(std::fabs(w) <= FLT_MAX);
}

// The range check of u and w, then the zero rule: a difference of exactly 0 counts as 1e-10.
// Returns the range check's bit.
[[gnu::always_inline]] inline int checkedNonZero(float& u, float& w) {
  const int bad = outOfRange(u, w);
  u = u == 0 ? kTiny : u;
  w = w == 0 ? kTiny : w;
  return bad;
}

// One row of the computed range: out[i], i = 0 .. n - 1, from the source rows south, centre
// and north, all pointing at the same first computed column. Each returns false when a
// difference overflowed.
using RowKernel = bool (*)(float* __restrict out, const float* __restrict s, const float* __restrict c,
                           const float* __restrict nn, size_t n);

[[gnu::target_clones("avx2", "default")]] bool slopeRow(float* __restrict out, const float* __restrict s,
                                                          const float* __restrict c, const float* __restrict nn, size_t n) {
  int bad = 0;
  for (size_t i = 0; i < n; ++i) {
    const float u = c[i - 1] - c[i + 1];
    const float w = s[i] - nn[i];
    bad |= outOfRange(u, w);
    const double du = u, dw = w;
    out[i] = static_cast<float>(std::sqrt(du * du + dw * dw) / 2);
  }
  return bad == 0;
}

[[gnu::target_clones("avx2", "default")]] bool slopeRotatingRow(float* __restrict out, const float* __restrict s,
                                                                  const float* __restrict c, const float* __restrict nn, size_t n) {
  int bad = 0;
  for (size_t i = 0; i < n; ++i) {
    const float u = foldSlope(c[i - 1] - c[i + 1]);
    const float w = foldSlope(s[i] - nn[i]);
    bad |= outOfRange(u, w);
    const double du = u, dw = w;
    out[i] = static_cast<float>(std::sqrt(du * du + dw * dw));
  }
  return bad == 0;
}

[[gnu::target_clones("avx2", "default")]] bool expositionRow(float* __restrict out, const float* __restrict s,
                                                               const float* __restrict c, const float* __restrict nn, size_t n) {
  int bad = 0;
  for (size_t i = 0; i < n; ++i) {
    float u = c[i - 1] - c[i + 1];
    float w = s[i] - nn[i];
    bad |= checkedNonZero(u, w);
    out[i] = static_cast<float>(expositionOf(u, w));
  }
  return bad == 0;
}

[[gnu::target_clones("avx2", "default")]] bool expositionRotatingRow(float* __restrict out, const float* __restrict s,
                                                                       const float* __restrict c, const float* __restrict nn, size_t n) {
  int bad = 0;
  for (size_t i = 0; i < n; ++i) {
    float u = wrapAngle(c[i - 1] - c[i + 1]);
    float w = wrapAngle(s[i] - nn[i]);
    bad |= checkedNonZero(u, w);
    out[i] = static_cast<float>(expositionOf(u, w));
  }
  return bad == 0;
}

// Both bands of the full slope: amount (gain 0.5 x 2^c) and the exposition scaled to the
// full angle F (the degrees times F / 360 are atan(u / w) F / (2 pi) with the halves added).
[[gnu::target_clones("avx2", "default")]] bool slopeFullRow(float* __restrict amount, float* __restrict exposition,
                                                              const float* __restrict s, const float* __restrict c,
                                                              const float* __restrict nn, size_t n,
                                                              double halfGain, double F) {
  int bad = 0;
  const double scale = F / (2 * QLBPi), half = F / 2;
  for (size_t i = 0; i < n; ++i) {
    float u = c[i - 1] - c[i + 1];
    float w = s[i] - nn[i];
    bad |= checkedNonZero(u, w);
    const double du = u, dw = w;
    amount[i] = static_cast<float>(halfGain * std::sqrt(du * du + dw * dw));
    const double t = atanRatio(std::fabs(du), std::fabs(dw));
    const double a = std::copysign(t, du * dw) * scale;
    const double e = a < 0 ? a + half : a;
    exposition[i] = static_cast<float>(u < 0 ? e + half : e);
  }
  return bad == 0;
}

// The full slope's target as the operation frame prepares one, but with B bands and, with
// `unwritten`, its pixels left to come on first touch (see redimUnwritten); band 1 of the
// source must be there.
void prepareTarget(const FIXMatrix& S, int32_t sn, FIXMatrix& out, int32_t tn, int32_t B, bool unwritten) {
  if (sn < 0 || sn >= kRegisterCount || tn < 0 || tn >= kRegisterCount) raiseSubscriptOutOfRange();
  RMHdr[tn] = RMHdr[sn];
  RMUsed[tn] = -1;
  if (unwritten)
    out.redimUnwritten(S.lbound(1), S.ubound(1), S.lbound(2), S.ubound(2), 1, B);
  else
    out.redim(S.lbound(1), S.ubound(1), S.lbound(2), S.ubound(2), 1, B);
  Platform& p = platform();
  p.setProgressRange(p.progress().Min, static_cast<float>(S.ubound(2)) / 20.0f);
  if (B >= 1 && (S.lbound(3) > 1 || S.ubound(3) < 1)) raiseSubscriptOutOfRange();
}

// The first computed column of row y, band b, and the number of computed columns.
struct RowRange {
  int32_t first, last;  // rows
  int32_t x0;           // first column
  size_t n;
};
RowRange computedRange(const FIXMatrix& S) {
  const int64_t width = int64_t{S.ubound(1)} - S.lbound(1) - 1;
  return {S.lbound(2) + 1, S.ubound(2) - 1, S.lbound(1) + 1, width > 0 ? static_cast<size_t>(width) : 0};
}

// Runs kernel over bands 1 .. computedBands of a target with B bands; "<text><band>" is the
// progress text. False when the user aborted.
bool runPass(OperationRun& run, FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t computedBands,
             const char* text, RowKernel kernel) {
  TargetMatrix target(S, T);
  FIXMatrix& out = target.get();
  run.prepareTarget(S, sn, out, tn);
  // Read through a const view: the source may share its buffer with the undo copy.
  const FIXMatrix& src = S;
  const RowRange r = computedRange(S);
  for (int32_t b = 1; b <= computedBands; ++b) {
    const std::string progress = text + FIXRomanNumber(b);
    for (int32_t y = r.first; y <= r.last; ++y) {
      if (r.n > 0) {
        float* o = out.ptr(r.x0, y, b);
        if (!kernel(o, src.ptr(r.x0, y - 1, b), src.ptr(r.x0, y, b), src.ptr(r.x0, y + 1, b), r.n))
          raiseFailure(rt::Overflow, "Overflow");
        checkFiniteRow(o, r.n);
      }
      if (DIPProgress(y, progress) != 0) return false;
    }
  }
  return true;
}

void morph(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, bool firstBandOnly, const char* name,
           RowKernel kernel) {
  const std::string finished = std::string(name) + ": Finished.";
  runOperation({.title = name, .finished = finished.c_str()}, [&](OperationRun& run) {
    const int32_t bands = firstBandOnly ? std::min(1, S.ubound(3)) : S.ubound(3);
    return runPass(run, S, sn, T, tn, bands, (std::string(name) + ", band ").c_str(), kernel);
  });
}

}  // namespace

void SUBMorSlope(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  morph(S, sn, T, tn, false, "Slope gradient (amount)", slopeRow);
}

void SUBMorSlopeRotating(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  morph(S, sn, T, tn, true, "Slope gradient (amount, rotating)", slopeRotatingRow);
}

void SUBMorExposition(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  morph(S, sn, T, tn, false, "Slope exposition", expositionRow);
}

void SUBMorExpositionRotating(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  morph(S, sn, T, tn, false, "Slope exposition (rotating)", expositionRotatingRow);
}

namespace {

// Row y of the full slope of S into a and e, the computed columns of computedRange(S).
void fullSlopeRow(const FIXMatrix& S, int32_t y, double c, double F, float* a, float* e) {
  const RowRange r = computedRange(S);
  const double halfGain = 0.5 * std::pow(2.0, c);
  if (!slopeFullRow(a, e, S.ptr(r.x0, y - 1, 1), S.ptr(r.x0, y, 1), S.ptr(r.x0, y + 1, 1), r.n, halfGain, F))
    raiseFailure(rt::Overflow, "Overflow");
  checkFiniteRow(a, r.n);
  checkFiniteRow(e, r.n);
}

// SUBMorSlopeFull, its rows written where `rowAt` (y, band) points (the computed columns)
// and each handed to `made` (y) once written; with `unwritten` T's pixels are left unwritten.
template <class RowAt, class Made>
void fullSlope(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double c, double F, bool unwritten, RowAt rowAt,
               Made made) {
  const Operation op{.title = "Full slope gradient (amount and exposition)",
                     .finished = "Full slope gradient (amount and exposition): Finished."};
  runOperation(op, [&](OperationRun&) {
    TargetMatrix target(S, T);
    FIXMatrix& out = target.get();
    prepareTarget(S, sn, out, tn, 2, unwritten);
    const FIXMatrix& src = S;
    RMHdr[tn].ImgNofB = 2;
    RMHdr[tn].RadMode = "XY";
    const RowRange r = computedRange(S);
    const std::string progress = "Full slope gradient (amount and exposition/" + formatGeneral(F) + "=round angle)";
    for (int32_t y = r.first; y <= r.last; ++y) {
      if (r.n > 0) {
        fullSlopeRow(src, y, c, F, rowAt(out, y, 1), rowAt(out, y, 2));
        made(y);
      }
      if (DIPProgress(y, progress) != 0) return false;
    }
    return true;
  });
}

}  // namespace

void SUBMorSlopeFull(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& c, double& F) {
  const int32_t x0 = computedRange(S).x0;
  fullSlope(
      S, sn, T, tn, c, F, false, [x0](FIXMatrix& out, int32_t y, int32_t b) { return out.ptr(x0, y, b); },
      [](int32_t) {});
}

void SUBMorSlopeFullRows(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& c, double& F,
                         const std::function<void(int32_t, const float*, const float*)>& made) {
  const size_t n = computedRange(S).n;
  std::vector<float> amount(n), exposition(n);
  fullSlope(
      S, sn, T, tn, c, F, true,
      [&](FIXMatrix&, int32_t, int32_t b) { return b == 1 ? amount.data() : exposition.data(); },
      [&](int32_t y) { made(y, amount.data(), exposition.data()); });
}

void slopeFullRowsAgain(const FIXMatrix& S, FIXMatrix& T, double c, double F, int32_t from, int32_t to) {
  const RowRange r = computedRange(S);
  if (r.n == 0) return;
  for (int32_t y = std::max(from, r.first); y <= std::min(to, r.last); ++y)
    fullSlopeRow(S, y, c, F, T.ptr(r.x0, y, 1), T.ptr(r.x0, y, 2));
}

// ---- skeleton lines ------------------------------------------------------------------------

namespace {

constexpr int32_t kFirst = 28, kSecond = 29;

using Step = void (*)(FIXMatrix&, int32_t, FIXMatrix&, int32_t);

// A step that failed (not an abort, after which the chain runs on) ends the chain: what the
// registers hold then is no image of the chain.
bool failed() { return FIXErrCode != 0 && FIXErrCode != err::Abort; }

// Runs the steps from the source through RM28, RM29, RM28 ..., then stretches the last image
// into the target by its 5 % limits.
void skeleton(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, std::initializer_list<Step> steps,
              const char* finished) {
  runOperation({.title = "Skeleton lines", .registers = {sn, tn}}, [&](OperationRun&) {
    RMHdr[tn] = RMHdr[sn];
    FIXMatrix* from = &S;
    int32_t fn = sn, to = kFirst;
    for (Step step : steps) {
      step(*from, fn, RMMatrix(to), to);
      if (failed()) return;
      from = &RMMatrix(to);
      fn = to;
      to = to == kFirst ? kSecond : kFirst;
    }
    int32_t stepWidth = 4;
    SUBStaStatistics(*from, fn, stepWidth);
    if (failed()) return;
    const double lower = STAResults.Limit5, upper = STAResults.Limit95;
    double in1 = lower == upper ? lower - 1e-18 : lower, out1 = 0, in2 = upper, out2 = 255;
    SUBRadLinear(*from, fn, T, tn, in1, out1, in2, out2);
    if (failed()) return;
    platform().setStatusText(std::string(finished) + formatGeneral(lower) + "/" + formatGeneral(upper) + ". ");
    DIPRegFree(RMMatrix(kFirst), kFirst);
    DIPRegFree(RMMatrix(kSecond), kSecond);
  });
}

}  // namespace

void SUBMorSkeletonLines(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  skeleton(S, sn, T, tn, {SUBMorExposition, SUBMorSlopeRotating}, "Skeleton lines: Finished. Normalized to ");
}

void SUBMorSkeleton2ConcaveConvex(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  skeleton(S, sn, T, tn, {SUBMorSlope, SUBMorExpositionRotating, SUBMorSlopeRotating},
           "Skeleton lines 2nd order (concave-convex): Finished. Normalized to ");
}

void SUBMorSkeleton2ConvergentDivergent(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  skeleton(S, sn, T, tn, {SUBMorExposition, SUBMorExpositionRotating, SUBMorSlopeRotating},
           "Skeleton lines 2nd order (convergent-divergent): Finished. Normalized to ");
}

}  // namespace qlb
