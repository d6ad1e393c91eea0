#include "geometry/hardy.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/platform.h"
#include "fix/coords.h"
#include "core/jitter.h"
#include "core/globals.h"
#include "numerics/matcommands.h"
#include "numerics/matinvert.h"
#include "registers/registers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qlb {

namespace {

constexpr double kNoDistance = 1e308;
constexpr double kJitterScale = 1000;

// MATIdaDigits as the fit found it, back on every way out (return, failure, test mode).
class DigitsGuard {
 public:
  DigitsGuard() : saved_(MATIdaDigits) {}
  ~DigitsGuard() { MATIdaDigits = saved_; }
  DigitsGuard(const DigitsGuard&) = delete;
  DigitsGuard& operator=(const DigitsGuard&) = delete;

 private:
  int16_t saved_;
};

// Hands a matrix library code on into FIXErrCode; true when there was one.
bool takeMatrixCode() {
  if (MATErrCode == 0) return false;
  FIXErrCode = MATErrCode;
  MATErrCode = 0;
  return true;
}

// True when two of the first n nodes lie at one position.
bool coincide(const MATMatrix& x, const MATMatrix& y, int32_t n) {
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = i + 1; j <= n; ++j)
      if (x(i, 1) == x(j, 1) && y(i, 1) == y(j, 1)) return true;
  return false;
}

void fit(MATMatrix& ValU, MATMatrix& ValV, MATMatrix& NodeX, MATMatrix& NodeY, HARCoefSet& set, int16_t Jitter) {
  const int32_t n = std::min({ValU.rows(), ValV.rows(), NodeX.rows(), NodeY.rows()});
  set.Count = n;
  set.NodeX.redim(n, 1);
  set.NodeY.redim(n, 1);
  set.CoefU.redim(n, 1);
  set.CoefV.redim(n, 1);

  // Two nodes at one position give two equal rows: the inversion, which replaces zero
  // pivots instead of failing, would hand out a meaningless set. The jitter only moves such
  // nodes apart by a thousandth of a pixel, leaving the system as good as singular, so they
  // are looked for as the caller gave them.
  if (coincide(NodeX, NodeY, n)) {
    FIXErrCode = err::MatrixNotSolvable;
    return;
  }
  if (Jitter == -1) {
    double px = 1, py = 1;
    FIXCoordPixelSize(RMHdr[0], px, py);
    px *= kJitterScale;
    py *= kJitterScale;
    for (int32_t i = 1; i <= NodeX.rows(); ++i) NodeX(i, 1) = NodeX(i, 1) + px * GEOJitter[i % 64];
    for (int32_t i = 1; i <= NodeY.rows(); ++i) NodeY(i, 1) = NodeY(i, 1) + py * GEOJitter[(i + 7) % 64];
  }

  double* x = set.NodeX.data();
  double* y = set.NodeY.data();
  for (int32_t i = 0; i < n; ++i) {
    x[i] = NodeX(i + 1, 1);
    y[i] = NodeY(i + 1, 1);
  }
  double d = kNoDistance;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      if (i == j) continue;
      const double dist = std::sqrt((x[i] - x[j]) * (x[i] - x[j]) + (y[i] - y[j]) * (y[i] - y[j]));
      if (dist < d) d = dist;
    }
  if (d == 0) {
    FIXErrCode = err::MatrixNotSolvable;
    return;
  }
  const double k = SUBHarSmoothFactor(OptHarGggFac);
  if (k != 0) {
    const double c = k * d * d;
    // A single node keeps d at its start value; the original arithmetic overflowed here.
    if (!std::isfinite(c)) raiseFailure(rt::Overflow, "Overflow");
    set.Smooth = c;
  }
  const double c = set.Smooth;

  MATMatrix a(n, n);
  for (int32_t i = 0; i < n; ++i) {
    double* row = a.row(i + 1);
    for (int32_t j = 0; j < n; ++j) row[j] = std::sqrt((x[i] - x[j]) * (x[i] - x[j]) + (y[i] - y[j]) * (y[i] - y[j]) + c);
  }

  MATIdaDigits = 0;
  MATIdaDigits = MATIdaDigitsOfOption(OptMatAriTyp);
  MATMatrix inverse;
  MATInvert(a, inverse, &platform());
  if (takeMatrixCode()) return;

  double su = 0, sv = 0;
  for (int32_t i = 1; i <= n; ++i) {
    su += ValU(i, 1);
    sv += ValV(i, 1);
  }
  set.MeanU = su / n;
  set.MeanV = sv / n;
  MATMatrix eu(n, 1), ev(n, 1);
  for (int32_t i = 1; i <= n; ++i) {
    eu(i, 1) = ValU(i, 1) - set.MeanU;
    ev(i, 1) = ValV(i, 1) - set.MeanV;
  }
  MATMul(inverse, eu, set.CoefU);
  if (takeMatrixCode()) return;
  MATMul(inverse, ev, set.CoefV);
  takeMatrixCode();
}

// Both outputs at count points; u and v may be x and y.
void evaluate(const HARCoefSet& set, const double* x, const double* y, double* u, double* v, int32_t count) {
  const int32_t n = set.Count;
  const double* nx = set.NodeX.data();
  const double* ny = set.NodeY.data();
  const double* cu = set.CoefU.data();
  const double* cv = set.CoefV.data();
  const double c = set.Smooth;
  int32_t i = 0;
#if defined(__SSE2__)
  // Four points at a time in two lanes each: every lane runs the same operations in the
  // same order as the single-point form, so the results are identical.
  const __m128d vc = _mm_set1_pd(c), mu = _mm_set1_pd(set.MeanU), mv = _mm_set1_pd(set.MeanV);
  for (; i + 4 <= count; i += 4) {
    const __m128d x0 = _mm_loadu_pd(x + i), x1 = _mm_loadu_pd(x + i + 2);
    const __m128d y0 = _mm_loadu_pd(y + i), y1 = _mm_loadu_pd(y + i + 2);
    __m128d u0 = _mm_setzero_pd(), u1 = _mm_setzero_pd(), v0 = _mm_setzero_pd(), v1 = _mm_setzero_pd();
    for (int32_t j = 0; j < n; ++j) {
      const __m128d px = _mm_set1_pd(nx[j]), py = _mm_set1_pd(ny[j]);
      const __m128d a = _mm_set1_pd(cu[j]), b = _mm_set1_pd(cv[j]);
      const __m128d dx0 = _mm_sub_pd(px, x0), dy0 = _mm_sub_pd(py, y0);
      const __m128d dx1 = _mm_sub_pd(px, x1), dy1 = _mm_sub_pd(py, y1);
      const __m128d k0 = _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(dx0, dx0), _mm_mul_pd(dy0, dy0)), vc));
      const __m128d k1 = _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(dx1, dx1), _mm_mul_pd(dy1, dy1)), vc));
      u0 = _mm_add_pd(u0, _mm_mul_pd(a, k0));
      u1 = _mm_add_pd(u1, _mm_mul_pd(a, k1));
      v0 = _mm_add_pd(v0, _mm_mul_pd(b, k0));
      v1 = _mm_add_pd(v1, _mm_mul_pd(b, k1));
    }
    _mm_storeu_pd(u + i, _mm_add_pd(u0, mu));
    _mm_storeu_pd(u + i + 2, _mm_add_pd(u1, mu));
    _mm_storeu_pd(v + i, _mm_add_pd(v0, mv));
    _mm_storeu_pd(v + i + 2, _mm_add_pd(v1, mv));
  }
#endif
  for (; i < count; ++i) {
    const double px = x[i], py = y[i];
    double su = 0, sv = 0;
    for (int32_t j = 0; j < n; ++j) {
      const double k = std::sqrt((nx[j] - px) * (nx[j] - px) + (ny[j] - py) * (ny[j] - py) + c);
      su = su + cu[j] * k;
      sv = sv + cv[j] * k;
    }
    u[i] = su + set.MeanU;
    v[i] = sv + set.MeanV;
  }
}

}  // namespace

double SUBHarSmoothFactor(int32_t option) {
  static constexpr double kFactors[] = {0.006, 0.02, 0.06, 0.2, 0.6, 2, 6, 20, 60};
  return option >= 1 && option <= 9 ? kFactors[option - 1] : 0;
}

void SUBHarInit(MATMatrix& ValU, MATMatrix& ValV, MATMatrix& NodeX, MATMatrix& NodeY, HARCoefSet& Set,
                int16_t Jitter) {
  DigitsGuard digits;
  qlbTrap([&] { fit(ValU, ValV, NodeX, NodeY, Set, Jitter); });
}

void SUBHarEval(double X, double Y, const HARCoefSet& Set, double& U, double& V) {
  if (Set.Count == 0) {
    FIXErrCode = err::TooFewControlPairs;
    return;
  }
  evaluate(Set, &X, &Y, &U, &V, 1);
}

GeoPointMapping SUBHarPointMapping(const HARCoefSet& set) {
  return [&set](const GEOPoint& g, GEOPoint& t) { SUBHarEval(g.x, g.y, set, t.x, t.y); };
}

GeoRowMapping SUBHarRowMapping(const HARCoefSet& set) {
  return [&set](double* x, double* y, int32_t count) {
    if (set.Count == 0) {
      FIXErrCode = err::TooFewControlPairs;
      return;
    }
    evaluate(set, x, y, x, y, count);
  };
}

}  // namespace qlb
