#include "geometry/kernels.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/cpu_level.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"

namespace qlb {

KernelTables GEOLagrangeTab;
int32_t GEOLagrangeMode = 0;
BandValues GEOBandValues;

void resetGeometryKernels() {
  GEOLagrangeTab = KernelTables{};
  GEOLagrangeMode = 0;
  GEOBandValues = BandValues{};
}

namespace {

struct Weights {
  double q, r, s, t;
};

// The weights of mode 1 .. 4 at the position u, where the samples X(-1), X(0), X(1), X(2)
// lie at u = 0, 1, 2, 3.
Weights weightsAt(int32_t mode, double u) {
  switch (mode) {
    case 1:
      return u < 1.5 ? Weights{0, 1, 0, 0} : Weights{0, 0, 1, 0};
    case 2:
      return {0, 1 - (u - 1), u - 1, 0};
    case 3:
      return {(u - 1) * (u - 2) * (u - 3) / (-6), u * (u - 2) * (u - 3) / 2,
              u * (u - 1) * (u - 3) / (-2), u * (u - 1) * (u - 2) / 6};
    default: {
      // The Hermite cubic through X(0) and X(1) with the slopes (X(1) - X(-1)) / 2 and
      // (X(2) - X(0)) / 2, as the limit of the Lagrange cubic on the nodes 1 - h, 1, 2,
      // 2 + h: the two outer nodes carry the slopes. The basis polynomials of the close
      // nodes reach 1e8 and cancel; in extended precision the cancellation costs nothing
      // that shows in a Double.
      using Ext = long double;
      const Ext U = u;
      const Ext h = Ext(1) / Ext(1e8);
      const Ext a = 1 - h, b = 2 + h;
      const Ext La = (U - 1) * (U - 2) * (U - b) / ((a - 1) * (a - 2) * (a - b));
      const Ext L1 = (U - a) * (U - 2) * (U - b) / ((1 - a) * (1 - 2) * (1 - b));
      const Ext L2 = (U - a) * (U - 1) * (U - b) / ((2 - a) * (2 - 1) * (2 - b));
      const Ext Lb = (U - a) * (U - 1) * (U - 2) / ((b - a) * (b - 1) * (b - 2));
      return {static_cast<double>((h / 2) * La), static_cast<double>(La + L1 - (h / 2) * Lb),
              static_cast<double>(L2 + Lb - (h / 2) * La), static_cast<double>((h / 2) * Lb)};
    }
  }
}

// Makes sure GEOLagrangeTab holds the tables of mode (clamped in place when rebuilt).
void ensureTables(int32_t& mode) {
  if (GEOLagrangeMode != 0 && mode == GEOLagrangeMode) return;
  Platform& p = platform();
  p.setStatusText("Lagrange coefficients ...");
  int32_t n = kKernelSteps;
  SUBGeoKernelTables(n, mode, GEOLagrangeTab.Q, GEOLagrangeTab.R, GEOLagrangeTab.S, GEOLagrangeTab.T);
  GEOLagrangeMode = mode;
  p.setStatusText("Lagrange coefficients ... finished.");
}

// One axis of a position: the cell trunc(v + 16) - 16 (the floor wherever a neighbourhood
// can lie inside an image matrix) and the offset from it in ten-thousandths, 0 .. 10000.
// The neighbourhood cell - 1 .. cell + 2 must lie within lo .. hi; checked on the real value
// first, so that no position (however far out, or not a number) is converted unchecked.
struct Axis {
  int32_t cell;
  int32_t offset;
};
[[gnu::always_inline]] inline Axis axisOf(double v, int32_t lo, int32_t hi) {
  const double c = std::trunc(v + 16.0) - 16.0;
  if (!(c - 1 >= lo && c + 2 <= hi)) raiseSubscriptOutOfRange();
  return {static_cast<int32_t>(c), static_cast<int32_t>(roundHalfEven((v - c) * kKernelSteps))};
}

// The sample of the nearest pixel: the one mode 1 takes (offsets up to one half take X(0)).
[[gnu::always_inline]] inline int32_t nearestStep(int32_t offset) { return offset > kKernelSteps / 2 ? 1 : (offset < -kKernelSteps / 2 ? -1 : 0); }

struct AxisWeights {
  double q, r, s, t;
};

template <class T>
double rowSum(const AxisWeights& w, const T* p) {
  return w.q * p[0] + w.r * p[1] + w.s * p[2] + w.t * p[3];
}

}  // namespace

void SUBGeoKernelTables(int32_t& n, int32_t& mode, KernelWeights& Q, KernelWeights& R,
                        KernelWeights& S, KernelWeights& T) {
  n = std::clamp(n, 2, kKernelSteps);
  mode = std::clamp(mode, 1, 4);
  const int32_t lo = -2 * n, hi = 3 * n;
  Q.redim(lo, hi);
  R.redim(lo, hi);
  S.redim(lo, hi);
  T.redim(lo, hi);
  // The position is accumulated step by step, and the weights are those of the accumulated
  // position: entry 5000 of 10000 lies just below one half and still takes X(0) in mode 1.
  const double step = 1.0 / n;
  double u = -1;
  for (int32_t k = lo; u <= 4.0001; ++k) {
    if (k > hi) raiseSubscriptOutOfRange();
    const Weights w = weightsAt(mode, u);
    Q[k] = w.q;
    R[k] = w.r;
    S[k] = w.s;
    T[k] = w.t;
    u += step;
  }
}

namespace {

struct TablePointers {
  const double *q, *r, *s, *t;
  AxisWeights at(int32_t offset) const { return {q[offset], r[offset], s[offset], t[offset]}; }
};

TablePointers tablePointers() {
  const KernelTables& w = GEOLagrangeTab;
  return {w.Q.zero(), w.R.zero(), w.S.zero(), w.T.zero()};
}

// The four weights of each offset side by side: one cache line per axis instead of four,
// which counts where positions jump across the tables from pixel to pixel.
struct WeightQuads {
  const double* quads;
  AxisWeights at(int32_t offset) const {
    const double* w = quads + 4 * static_cast<size_t>(offset);
    return {w[0], w[1], w[2], w[3]};
  }
};

// SUBGeoLagrangePixel's work for B bands into out[b * stride], the tables made sure of.
template <class Weights>
[[gnu::always_inline]] inline void lagrangeAt(const Weights& w, const FIXMatrix& source, int32_t B, double x,
                                              double y, float* out, size_t stride) {
  const Axis ax = axisOf(x + 0.0003, source.lbound(1), source.ubound(1));
  const Axis ay = axisOf(y - 0.0002, source.lbound(2), source.ubound(2));
  const AxisWeights wx = w.at(ax.offset);
  const AxisWeights wy = w.at(ay.offset);
  const size_t rs = source.rowStride(), bs = source.bandStride();
  // The void test looks at the pixel nearest to the position, so that a sample on a
  // pixel's centre is void exactly when that pixel is, whatever lies beside it.
  const size_t ref = (1 + nearestStep(ay.offset)) * rs + (1 + nearestStep(ax.offset));
  const float* block = source.ptr(ax.cell - 1, ay.cell - 1, 1);
  for (int32_t b = 0; b < B; ++b, block += bs) {
    const float r = block[ref];
    if (r == kEmptyPixel) {
      for (int32_t k = 0; k < B; ++k) out[k * stride] = kEmptyPixel;
      return;
    }
    float p[4][4];
    bool anyVoid = false;  // rare: one test for the block, without a branch per pixel
    for (int dy = 0; dy < 4; ++dy)
      for (int dx = 0; dx < 4; ++dx) {
        p[dy][dx] = block[dy * rs + dx];
        anyVoid |= p[dy][dx] == kEmptyPixel;
      }
    if (anyVoid)
      for (auto& row : p)
        for (float& v : row)
          if (v == kEmptyPixel) v = r;
    const double g[4] = {rowSum(wx, p[0]), rowSum(wx, p[1]), rowSum(wx, p[2]), rowSum(wx, p[3])};
    out[b * stride] = static_cast<float>(rowSum(wy, g));
  }
}

}  // namespace

void SUBGeoLagrangePixel(const FIXMatrix& source, int32_t sourceReg, BandValues& values,
                         int32_t flag, double x, double y, int32_t& mode) {
  const int32_t B = std::min(source.ubound(3), values.ubound());
  ensureTables(mode);
  lagrangeAt(tablePointers(), source, B, x, y, values.first(), 1);
}

GeoLagrangeSampler::GeoLagrangeSampler(const FIXMatrix& source, int32_t bands, int32_t& mode)
    : source_(source), bands_(std::min(source.ubound(3), bands)) {
  ensureTables(mode);
  const TablePointers w = tablePointers();
  quads_.resize(4 * (size_t{kKernelSteps} + 1));
  for (int32_t k = 0; k <= kKernelSteps; ++k) {
    const AxisWeights a = w.at(k);
    double* q = quads_.data() + 4 * static_cast<size_t>(k);
    q[0] = a.q;
    q[1] = a.r;
    q[2] = a.s;
    q[3] = a.t;
  }
}

// The machine's rounding instructions, where it has them, spare the truncation and rounding
// of the position their emulation.
[[gnu::target_clones("avx2", "default")]] void GeoLagrangeSampler::sample(double x, double y, float* out,
                                                                           size_t stride) const {
  lagrangeAt(WeightQuads{quads_.data()}, source_, bands_, x, y, out, stride);
}

void GeoLagrangeSampler::sampleRow(const double* x, const double* y, int32_t n, float* out, size_t stride) const {
  int32_t k = 0;
#if defined(__x86_64__)
  if (cpuHasAvx2()) k = sampleRowInLanes(x, y, n, out, stride);
#endif
  for (; k < n; ++k) sample(x[k], y[k], out + k, stride);
}

#if defined(__x86_64__)
namespace {
// The four weights of four lanes' offsets, one vector per weight.
[[gnu::target("avx2")]] inline void laneWeights(const double* quads, const int32_t (&offset)[4], __m256d (&w)[4]) {
  const __m256d a = _mm256_loadu_pd(quads + 4 * static_cast<size_t>(offset[0]));
  const __m256d b = _mm256_loadu_pd(quads + 4 * static_cast<size_t>(offset[1]));
  const __m256d c = _mm256_loadu_pd(quads + 4 * static_cast<size_t>(offset[2]));
  const __m256d d = _mm256_loadu_pd(quads + 4 * static_cast<size_t>(offset[3]));
  const __m256d ab0 = _mm256_unpacklo_pd(a, b), ab1 = _mm256_unpackhi_pd(a, b);
  const __m256d cd0 = _mm256_unpacklo_pd(c, d), cd1 = _mm256_unpackhi_pd(c, d);
  w[0] = _mm256_permute2f128_pd(ab0, cd0, 0x20);
  w[1] = _mm256_permute2f128_pd(ab1, cd1, 0x20);
  w[2] = _mm256_permute2f128_pd(ab0, cd0, 0x31);
  w[3] = _mm256_permute2f128_pd(ab1, cd1, 0x31);
}
}  // namespace

// Four positions at a time, one per lane of the machine's 256-bit vectors, with the same
// operations in the same order as lagrangeAt: the nudge, the cell and its range check, the
// offset rounded half to even, the weights of the offset, each row's sum and then the sum of
// the rows, in double. A group of four with a position outside the range or a void pixel
// anywhere in a block is done again position by position, which then writes what
// lagrangeAt writes (or fails where it fails). Returns the positions done.
[[gnu::target("avx2")]] int32_t GeoLagrangeSampler::sampleRowInLanes(const double* xs, const double* ys, int32_t n,
                                                                     float* out, size_t stride) const {
  const FIXMatrix& S = source_;
  const __m256d sixteen = _mm256_set1_pd(16.0), one = _mm256_set1_pd(1.0), two = _mm256_set1_pd(2.0);
  const __m256d steps = _mm256_set1_pd(kKernelSteps), nudgeX = _mm256_set1_pd(0.0003), nudgeY = _mm256_set1_pd(0.0002);
  const __m256d loX = _mm256_set1_pd(S.lbound(1)), hiX = _mm256_set1_pd(S.ubound(1));
  const __m256d loY = _mm256_set1_pd(S.lbound(2)), hiY = _mm256_set1_pd(S.ubound(2));
  const __m128 empty = _mm_set1_ps(kEmptyPixel);
  constexpr int kTrunc = _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC, kNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
  const size_t rs = S.rowStride(), bs = S.bandStride();
  const int32_t lx = S.lbound(1), ly = S.lbound(2);
  const float* const origin = S.ptr(lx, ly, 1);
  int32_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const __m256d x = _mm256_add_pd(_mm256_loadu_pd(xs + k), nudgeX);
    const __m256d y = _mm256_sub_pd(_mm256_loadu_pd(ys + k), nudgeY);
    const __m256d cx = _mm256_sub_pd(_mm256_round_pd(_mm256_add_pd(x, sixteen), kTrunc), sixteen);
    const __m256d cy = _mm256_sub_pd(_mm256_round_pd(_mm256_add_pd(y, sixteen), kTrunc), sixteen);
    const __m256d inside =
        _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(_mm256_sub_pd(cx, one), loX, _CMP_GE_OQ),
                                    _mm256_cmp_pd(_mm256_add_pd(cx, two), hiX, _CMP_LE_OQ)),
                      _mm256_and_pd(_mm256_cmp_pd(_mm256_sub_pd(cy, one), loY, _CMP_GE_OQ),
                                    _mm256_cmp_pd(_mm256_add_pd(cy, two), hiY, _CMP_LE_OQ)));
    if (_mm256_movemask_pd(inside) != 0xF) {
      for (int32_t l = 0; l < 4; ++l) sample(xs[k + l], ys[k + l], out + k + l, stride);
      continue;
    }
    int32_t ox[4], oy[4], cellX[4], cellY[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ox), _mm256_cvttpd_epi32(_mm256_round_pd(_mm256_mul_pd(_mm256_sub_pd(x, cx), steps), kNearest)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(oy), _mm256_cvttpd_epi32(_mm256_round_pd(_mm256_mul_pd(_mm256_sub_pd(y, cy), steps), kNearest)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cellX), _mm256_cvttpd_epi32(cx));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cellY), _mm256_cvttpd_epi32(cy));
    __m256d wx[4], wy[4];
    laneWeights(quads_.data(), ox, wx);
    laneWeights(quads_.data(), oy, wy);
    const float* block[4];
    for (int32_t l = 0; l < 4; ++l)
      block[l] = origin + static_cast<size_t>(cellY[l] - 1 - ly) * rs + static_cast<size_t>(cellX[l] - 1 - lx);
    bool anyVoid = false;
    for (int32_t b = 0; b < bands_ && !anyVoid; ++b) {
      const size_t band = static_cast<size_t>(b) * bs;
      __m256d g[4];
      __m128 voids = _mm_setzero_ps();
      for (int32_t dy = 0; dy < 4; ++dy) {
        const size_t row = band + static_cast<size_t>(dy) * rs;
        __m128 p0 = _mm_loadu_ps(block[0] + row), p1 = _mm_loadu_ps(block[1] + row);
        __m128 p2 = _mm_loadu_ps(block[2] + row), p3 = _mm_loadu_ps(block[3] + row);
        _MM_TRANSPOSE4_PS(p0, p1, p2, p3);  // p0: the first pixel of the row in every lane, and so on
        voids = _mm_or_ps(voids, _mm_or_ps(_mm_or_ps(_mm_cmpeq_ps(p0, empty), _mm_cmpeq_ps(p1, empty)),
                                           _mm_or_ps(_mm_cmpeq_ps(p2, empty), _mm_cmpeq_ps(p3, empty))));
        __m256d sum = _mm256_mul_pd(wx[0], _mm256_cvtps_pd(p0));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(wx[1], _mm256_cvtps_pd(p1)));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(wx[2], _mm256_cvtps_pd(p2)));
        g[dy] = _mm256_add_pd(sum, _mm256_mul_pd(wx[3], _mm256_cvtps_pd(p3)));
      }
      if (_mm_movemask_ps(voids) != 0) {
        anyVoid = true;
        break;
      }
      __m256d v = _mm256_mul_pd(wy[0], g[0]);
      v = _mm256_add_pd(v, _mm256_mul_pd(wy[1], g[1]));
      v = _mm256_add_pd(v, _mm256_mul_pd(wy[2], g[2]));
      v = _mm256_add_pd(v, _mm256_mul_pd(wy[3], g[3]));
      _mm_storeu_ps(out + k + static_cast<size_t>(b) * stride, _mm256_cvtpd_ps(v));
    }
    if (anyVoid)
      for (int32_t l = 0; l < 4; ++l) sample(xs[k + l], ys[k + l], out + k + l, stride);
  }
  return k;
}
#endif

namespace {

// The sample of weight 1 on an axis whose weights are one 1 and three zeros, and which is
// also the nearest sample of the void test; -1 otherwise.
int32_t singleSample(int32_t offset) {
  const AxisWeights w = tablePointers().at(offset);
  if (w.q != 0 || w.t != 0) return -1;
  const int32_t k = w.r == 1 && w.s == 0 ? 0 : (w.r == 0 && w.s == 1 ? 1 : -1);
  return k == nearestStep(offset) ? k : -1;
}

bool nearestOnAxis(double v, int32_t lo, int32_t hi, int32_t& mode, int32_t& index) {
  ensureTables(mode);
  const Axis a = axisOf(v, lo, hi);
  if (mode != 1) return false;
  const int32_t k = singleSample(a.offset);
  index = a.cell + k;
  return k >= 0;
}

}  // namespace

GEOAxisSample SUBGeoColumnSample(const FIXMatrix& source, double x, int32_t& mode) {
  ensureTables(mode);
  const Axis a = axisOf(x + 0.0003, source.lbound(1), source.ubound(1));
  const AxisWeights w = tablePointers().at(a.offset);
  return {a.cell - 1, 1 + nearestStep(a.offset), w.q, w.r, w.s, w.t};
}

GEOAxisSample SUBGeoRowSample(const FIXMatrix& source, double y, int32_t& mode) {
  ensureTables(mode);
  const Axis a = axisOf(y - 0.0002, source.lbound(2), source.ubound(2));
  const AxisWeights w = tablePointers().at(a.offset);
  return {a.cell - 1, 1 + nearestStep(a.offset), w.q, w.r, w.s, w.t};
}

bool SUBGeoNearestColumn(const FIXMatrix& source, double x, int32_t& mode, int32_t& column) {
  return nearestOnAxis(x + 0.0003, source.lbound(1), source.ubound(1), mode, column);
}

bool SUBGeoNearestRow(const FIXMatrix& source, double y, int32_t& mode, int32_t& row) {
  return nearestOnAxis(y - 0.0002, source.lbound(2), source.ubound(2), mode, row);
}

void SUBGeoLagrangePixelLarge(const FIXByteMatrix& source, int32_t sourceReg, BandValues& values,
                              int32_t flag, double x, double y, int32_t& mode) {
  const int32_t B = source.ubound(3);
  if (values.ubound() < B) raiseSubscriptOutOfRange();
  ensureTables(mode);
  const Axis ax = axisOf(x, source.lbound(1), source.ubound(1));
  const Axis ay = axisOf(y, source.lbound(2), source.ubound(2));
  const AxisWeights wx = tablePointers().at(ax.offset), wy = tablePointers().at(ay.offset);
  const size_t rs = source.rowStride(), bs = source.bandStride();
  const uint8_t* block = source.ptr(ax.cell - 1, ay.cell - 1, 1);
  float* out = values.first();
  for (int32_t b = 0; b < B; ++b, block += bs) {
    double g[4];
    for (int dy = 0; dy < 4; ++dy) {
      const uint8_t* row = block + dy * rs;
      const float p[4] = {static_cast<float>(row[0]), static_cast<float>(row[1]),
                          static_cast<float>(row[2]), static_cast<float>(row[3])};
      g[dy] = rowSum(wx, p);
    }
    out[b] = static_cast<float>(rowSum(wy, g));
  }
}

}  // namespace qlb
