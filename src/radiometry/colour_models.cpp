// The colour-model transformations, the colour circle and the Brewer scheme.

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "core/constants.h"
#include "core/cpu_level.h"
#include "core/platform.h"
#include "core/text.h"
#include "radiometry/colour.h"
#include "radiometry/colour_frame.h"
#include "radiometry/colour_rules.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

bool validRegister(int32_t n) { return n >= 0 && n < kRegisterCount; }

// The accepted model of a source and what a refusal shows.
struct SourceTest {
  const char* model;   // compared with the first characters of RadMode, upper-cased
  int32_t bands;       // ImgNofB
  const char* box;     // nullptr: no box
  const char* failed;  // status text up to "failed"
  const char* tail;    // after "is not a <model> image"
};

// True when the source passes; otherwise the box, the status text naming the register and
// code 72. A register number outside the registers passes here and fails in the frame.
bool sourcePasses(int32_t sn, const SourceTest& t) {
  if (!validRegister(sn)) return true;
  const std::string model = t.model;
  const FIXHeader& h = RMHdr[sn];
  if (toUpperText(h.RadMode.str().substr(0, model.size())) == model && h.ImgNofB == t.bands) return true;
  if (t.box) platform().showMessage(t.box, "Error message");
  char nn[16];
  std::snprintf(nn, sizeof nn, "%02d", sn);
  platform().setStatusText(std::string(t.failed) + " failed: Source image (RM" + nn + ":) is not a " + model +
                           " image" + t.tail);
  FIXErrCode = err::BandError;
  return false;
}

constexpr SourceTest kRgbSource{"RGB", 3, nullptr, "", ""};
constexpr SourceTest kCmykSource{"CMYK", 4, nullptr, "", ""};
constexpr SourceTest kXySource{"XY", 2, nullptr, "", ""};

SourceTest refusal(const SourceTest& accepted, const char* box, const char* failed, const char* tail = "") {
  return {accepted.model, accepted.bands, box, failed, tail};
}

// The pointers of one block row: source bands 1 .. inBands, target bands 1 .. outBands.
struct Span {
  const float* in[4];
  float* out[4];
  size_t n;
};

// The frame every member shares once its source passed: the target takes the source's header,
// file name and bounds with the model's bands, then prepare() (which may read the target's
// header) gives the kernel, which computes one block row. Returns true when it ran through.
// Members whose results are bounded by the levels need no range check (bounded).
// With `ahead` (a matrix of the target's bounds and bands whose every row the kernel has
// made already, without a failure) the target takes it in place of the kernel's rows.
template <class Prepare>
bool runMember(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const char* model, int32_t outBands, int32_t inBands,
               const std::string& text, const std::string& finalText, Prepare prepare, bool bounded = false,
               FIXMatrix* ahead = nullptr) {
  bool finished = false;
  colour::colourTrap([&] {
    if (!validRegister(sn) || !validRegister(tn)) raiseSubscriptOutOfRange();
    colour::requireBands(S, inBands);
    TargetMatrix target(S, T);
    FIXMatrix& out = target.get();
    RMHdr[tn] = RMHdr[sn];
    RMUsed[tn] = -1;
    RMFile[tn] = RMFile[sn];
    RMHdr[tn].RadMode = model;
    RMHdr[tn].ImgNofB = outBands;
    if (ahead)
      out = std::move(*ahead);
    else
      out.redim(S.lbound(1), S.ubound(1), S.lbound(2), S.ubound(2), 1, outBands);
    auto kernel = prepare();
    colour::progressStart(S);
    ErrText = text;
    if (ahead) {
      finished = colour::pollBlocks(S, out, text);
      return;
    }
    finished = colour::rowsThenBlocks(S, out, text, [&](int32_t y, int32_t x0, size_t n) {
      Span s{};
      s.n = n;
      for (int32_t b = 0; b < inBands; ++b) s.in[b] = S.ptr(x0, y, b + 1);
      for (int32_t b = 0; b < outBands; ++b) s.out[b] = out.ptr(x0, y, b + 1);
      kernel(s);
      if (bounded) return;
      for (int32_t b = 0; b < outBands; ++b)
        colour::requireFinite(
            s.out[b], n, {s.in[0], s.in[inBands > 1 ? 1 : 0], s.in[inBands > 2 ? 2 : 0], s.in[inBands > 3 ? 3 : 0]});
    });
  });
  if (!finished) return false;
  colour::progressEnd();
  platform().setStatusText(finalText);
  return true;
}

// The full tones as factors: band k = v x (ck / 255).
template <size_t N>
void monoMember(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const char* model, const char* to,
                const double (&tones)[N]) {
  const std::string text = std::string("Color transformation MONO into ") + to;
  runMember(S, sn, T, tn, model, static_cast<int32_t>(N), 1, text, text + ": Finished", [&] {
    std::array<float, N> f;
    for (size_t k = 0; k < N; ++k) {
      const double factor = tones[k] / Grey255;
      if (std::fabs(factor) > FLT_MAX && std::isfinite(factor)) raiseFailure(rt::Overflow, "Overflow");
      f[k] = static_cast<float>(factor);
    }
    return [f](const Span& s) {
      for (size_t k = 0; k < N; ++k) {
        const float fk = f[k];
        const float* in = s.in[0];
        float* out = s.out[k];
        for (size_t i = 0; i < s.n; ++i) out[i] = in[i] * fk;
      }
    };
  });
}

float levelOf(Fixed4 f) { return static_cast<float>(f.toDouble()); }

// ---- phase colourings ---------------------------------------------------------------------
// Level range and output of the circle and the Brewer scheme, in the header's fixed point.
struct PhaseLevels {
  Fixed4 W;
  double D;
  PhaseLevels(Fixed4 white, Fixed4 black) : W(white) {
    D = (black - white).toDouble();
    if (D == 0) D = 0.0001;
  }
  explicit PhaseLevels(const FIXHeader& h) : PhaseLevels(h.RadWLev, h.RadBLev) {}
  double normalised(float v) const { return (Fixed4::fromDouble(v).toDouble() - W.toDouble()) / D; }
  float output(double c) const { return static_cast<float>((Fixed4::fromDouble(c * D) + W).toDouble()); }
};

// The angle in radians (0 up to below 2 pi) of a base angle t in thousandths of a degree and
// a start phase in degrees. The remainder is taken non-negative, so that values far beyond
// the levels still fall into a sector.
double bandAngle(double t, double phase) {
  const double a = std::nearbyint(t - 1000 * phase + 720000000.0);
  if (!(a >= -2147483648.0 && a <= 2147483647.0)) raiseFailure(rt::Overflow, "Overflow");
  int32_t r = static_cast<int32_t>(a) % 360000;
  if (r < 0) r += 360000;
  return r * QLBPi / 180000;
}

// The Brewer bell (cos(angle) + 1) / 2 at every whole thousandth of a degree r, the angle
// being bandAngle's r pi / 180000: the bands look their values up instead of three cosines
// a pixel.
const std::vector<double>& brewerBells() {
  static const std::vector<double> bells = [] {
    std::vector<double> v(360000);
    for (int32_t r = 0; r < 360000; ++r) v[static_cast<size_t>(r)] = (std::cos(r * QLBPi / 180000) + 1) / 2;
    return v;
  }();
  return bells;
}

// One pixel of the Brewer scheme, the same steps as PhaseLevels and bandAngle in the same
// order, written out so that the roundings run inline: X and Y to the header's fixed point,
// t = 2 X' - 1, the hue 180000 - 360000 Y' thousandths of a degree, per band the bell of the
// hue less the phase, pushed towards 1 (t >= 0) or 0, back to the fixed point and the levels.
// False when a value left the fixed point or the angle's 32-bit range ("Overflow").
struct BrewerRow {
  const float* __restrict x;
  const float* __restrict y;
  float* __restrict out[3];
  int64_t wRaw;
  double D;
  const double* phase1000;
  const double* bells;
};
constexpr double kFixedLimit = 9223372036854775808.0;

[[gnu::always_inline]] inline bool brewerPixel(const BrewerRow& row, size_t i) {
  const double w = static_cast<double>(row.wRaw) / 10000;
  const double D = row.D;
  const double rx = std::nearbyint(static_cast<double>(row.x[i]) * 10000.0);
  const double ry = std::nearbyint(static_cast<double>(row.y[i]) * 10000.0);
  bool ok = rx >= -kFixedLimit && rx < kFixedLimit && ry >= -kFixedLimit && ry < kFixedLimit;
  const double e = 2 * ((rx / 10000 - w) / D) - 1;
  const double a = 1 - std::fabs(e);
  const double t = 180000 - 360000 * ((ry / 10000 - w) / D);
  for (int k = 0; k < 3; ++k) {
    const double angle = std::nearbyint(t - row.phase1000[k] + 720000000.0);
    const bool angleOk = angle >= -2147483648.0 && angle <= 2147483647.0;
    int32_t r = static_cast<int32_t>(angleOk ? angle : 0) % 360000;
    r = r < 0 ? r + 360000 : r;
    const double b = row.bells[r];
    const double c = e >= 0 ? b * a + (1 - a) : b * a;
    const double rc = std::nearbyint(c * D * 10000.0);
    const bool cOk = rc >= -kFixedLimit && rc < kFixedLimit;
    int64_t sum = 0;
    const bool added = !__builtin_add_overflow(static_cast<int64_t>(cOk ? rc : 0), row.wRaw, &sum);
    ok &= angleOk && cOk && added;
    row.out[k][i] = static_cast<float>(static_cast<double>(sum) / 10000);
  }
  return ok;
}

bool brewerRowScalar(const BrewerRow& row, size_t from, size_t n) {
  bool ok = true;
  for (size_t i = from; i < n; ++i) ok &= brewerPixel(row, i);
  return ok;
}

#if defined(__x86_64__)
// Four pixels at a time in the lanes of the machine's 256-bit vectors: the same operations
// in the same order, so the same bits. The reduction of the angle to 0 .. 360000 is exact in
// double (the angle is a whole number below 2^31 in magnitude, and its quotient by 360000
// lies at least 1/360000 from the next whole number, far more than its rounding); the fixed
// point sum is exact in double while both addends stay below 2^52. A block with a value
// outside these ranges (or not a number) is done again pixel by pixel.
//   A stretch of pixels (up to kBrewerStretch) goes in three loops: the first works out
// every pixel's place in the bell table, the second looks them up one by one, the third
// finishes. The bell table is larger than the core's cache: plain loads of places known
// ahead keep many lookups under way at once, where the vector gather waited on each of its
// own (measured: the whole shading's user time halved).
constexpr size_t kBrewerStretch = 256;

[[gnu::target("avx2")]] bool brewerRowAvx2(const BrewerRow& row, size_t n) {
  const double wAbs = std::fabs(static_cast<double>(row.wRaw));
  if (!(wAbs < 4503599627370496.0)) return brewerRowScalar(row, 0, n);
  constexpr int kNearest = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;
  const __m256d tenThousand = _mm256_set1_pd(10000.0), w = _mm256_set1_pd(static_cast<double>(row.wRaw) / 10000);
  const __m256d D = _mm256_set1_pd(row.D), one = _mm256_set1_pd(1.0), two = _mm256_set1_pd(2.0);
  const __m256d signBit = _mm256_set1_pd(-0.0), zero = _mm256_setzero_pd();
  const __m256d allLanes = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
  const __m256d fixedLo = _mm256_set1_pd(-kFixedLimit), fixedHi = _mm256_set1_pd(kFixedLimit);
  const __m256d angleLo = _mm256_set1_pd(-2147483648.0), angleHi = _mm256_set1_pd(2147483647.0);
  const __m256d sumLimit = _mm256_set1_pd(4503599627370496.0), full = _mm256_set1_pd(360000.0);
  const __m256d perTurn = _mm256_set1_pd(1 / 360000.0);
  const __m256d hue0 = _mm256_set1_pd(180000.0), hueScale = _mm256_set1_pd(360000.0);
  const __m256d shift = _mm256_set1_pd(720000000.0), wRaw = _mm256_set1_pd(static_cast<double>(row.wRaw));
  __m256d phase[3];
  for (int k = 0; k < 3; ++k) phase[k] = _mm256_set1_pd(row.phase1000[k]);
  alignas(32) double eOf[kBrewerStretch];
  alignas(32) int32_t place[3][kBrewerStretch];
  alignas(32) double bell[3][kBrewerStretch];
  bool blockOk[kBrewerStretch / 4];
  bool ok = true;
  size_t i = 0;
  while (i + 4 <= n) {
    const size_t m = std::min(kBrewerStretch, (n - i) & ~size_t{3});
    for (size_t j = 0; j < m; j += 4) {
      const __m256d rx = _mm256_round_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(row.x + i + j)), tenThousand), kNearest);
      const __m256d ry = _mm256_round_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(row.y + i + j)), tenThousand), kNearest);
      __m256d inRange = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(rx, fixedLo, _CMP_GE_OQ), _mm256_cmp_pd(rx, fixedHi, _CMP_LT_OQ)),
                                      _mm256_and_pd(_mm256_cmp_pd(ry, fixedLo, _CMP_GE_OQ), _mm256_cmp_pd(ry, fixedHi, _CMP_LT_OQ)));
      const __m256d e = _mm256_sub_pd(_mm256_mul_pd(two, _mm256_div_pd(_mm256_sub_pd(_mm256_div_pd(rx, tenThousand), w), D)), one);
      const __m256d t = _mm256_sub_pd(hue0, _mm256_mul_pd(hueScale, _mm256_div_pd(_mm256_sub_pd(_mm256_div_pd(ry, tenThousand), w), D)));
      _mm256_store_pd(eOf + j, e);
      for (int k = 0; k < 3; ++k) {
        const __m256d angle = _mm256_round_pd(_mm256_add_pd(_mm256_sub_pd(t, phase[k]), shift), kNearest);
        inRange = _mm256_and_pd(inRange, _mm256_and_pd(_mm256_cmp_pd(angle, angleLo, _CMP_GE_OQ), _mm256_cmp_pd(angle, angleHi, _CMP_LE_OQ)));
        const __m256d safeAngle = _mm256_and_pd(angle, inRange);  // lanes out of range look up entry 0
        // Multiplied by the reciprocal instead of divided: the angle is a whole number below
        // 2^31 in magnitude, so that its quotient lies at least 1/360000 from the next whole
        // number unless it is one, far more than the product's rounding. Where it is one, the
        // product could fall just short of it: r is then a turn too high above 0, which the
        // last step takes off, or a turn too low below 0, which the next step puts on.
        __m256d r = _mm256_sub_pd(safeAngle, _mm256_mul_pd(full, _mm256_round_pd(_mm256_mul_pd(safeAngle, perTurn), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC)));
        r = _mm256_add_pd(r, _mm256_and_pd(full, _mm256_cmp_pd(r, zero, _CMP_LT_OQ)));
        r = _mm256_sub_pd(r, _mm256_and_pd(full, _mm256_cmp_pd(r, full, _CMP_GE_OQ)));
        _mm_store_si128(reinterpret_cast<__m128i*>(place[k] + j), _mm256_cvttpd_epi32(r));
      }
      blockOk[j / 4] = _mm256_movemask_pd(inRange) == 0xF;
    }
    for (int k = 0; k < 3; ++k)
      for (size_t j = 0; j < m; ++j) bell[k][j] = row.bells[place[k][j]];
    for (size_t j = 0; j < m; j += 4) {
      const __m256d e = _mm256_load_pd(eOf + j);
      const __m256d a = _mm256_sub_pd(one, _mm256_andnot_pd(signBit, e));
      const __m256d upper = _mm256_cmp_pd(e, zero, _CMP_GE_OQ);
      const __m256d oneLessA = _mm256_sub_pd(one, a);
      __m256d inRange = allLanes;
      __m256d sums[3];
      for (int k = 0; k < 3; ++k) {
        const __m256d b = _mm256_load_pd(bell[k] + j);
        const __m256d ba = _mm256_mul_pd(b, a);
        const __m256d c = _mm256_blendv_pd(ba, _mm256_add_pd(ba, oneLessA), upper);
        const __m256d rc = _mm256_round_pd(_mm256_mul_pd(_mm256_mul_pd(c, D), tenThousand), kNearest);
        inRange = _mm256_and_pd(inRange, _mm256_cmp_pd(_mm256_andnot_pd(signBit, rc), sumLimit, _CMP_LT_OQ));
        sums[k] = _mm256_add_pd(rc, wRaw);
      }
      if (!blockOk[j / 4] || _mm256_movemask_pd(inRange) != 0xF) {
        ok &= brewerRowScalar(row, i + j, i + j + 4);
        continue;
      }
      for (int k = 0; k < 3; ++k) _mm_storeu_ps(row.out[k] + i + j, _mm256_cvtpd_ps(_mm256_div_pd(sums[k], tenThousand)));
    }
    i += m;
  }
  return brewerRowScalar(row, i, n) && ok;
}

bool brewerRow(const BrewerRow& row, size_t n) {
  return cpuHasAvx2() ? brewerRowAvx2(row, n) : brewerRowScalar(row, 0, n);
}
#else
bool brewerRow(const BrewerRow& row, size_t n) { return brewerRowScalar(row, 0, n); }
#endif

// The circle's profile: full on a third, falling on a sixth, off on a third, rising on a sixth.
double circleChannel(double theta) {
  if (theta >= 0 && theta <= 2 * QLBPi / 3) return 1;
  if (theta >= 2 * QLBPi / 3 && theta <= QLBPi) return (std::cos(3 * theta) + 1) / 2;
  if (theta >= QLBPi && theta <= 5 * QLBPi / 3) return 0;
  return (std::cos(3 * theta) + 1) / 2;
}

}  // namespace

void SUBChrMono2Rgb(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& c1, double& c2, double& c3) {
  const double tones[] = {c1, c2, c3};
  monoMember(S, sn, T, tn, "RGB", "RGB", tones);
}

void SUBChrMono2Cmyk(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& c1, double& c2, double& c3,
                     double& c4) {
  const double tones[] = {c1, c2, c3, c4};
  monoMember(S, sn, T, tn, "CMYK", "CMYK", tones);
}

void SUBChrMono2Xy(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& c1, double& c2) {
  const double tones[] = {c1, c2};
  monoMember(S, sn, T, tn, "XY", "XY", tones);
}

void SUBChrRgb2Mono(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  const char* text = "Color transformation RGB into MONO";
  if (!sourcePasses(
          sn, refusal(kRgbSource, "Color transformation RGB into MONO impossible: No RGB source image", text, ".")))
    return;
  runMember(S, sn, T, tn, "MONO", 1, 3, text, std::string(text) + ": Finished", [] {
    return [](const Span& s) {
      const float *r = s.in[0], *g = s.in[1], *b = s.in[2];
      float* out = s.out[0];
      for (size_t i = 0; i < s.n; ++i) out[i] = (r[i] + g[i] + b[i]) / 3.0f;
    };
  });
}

void SUBChrRgb2Xy(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  const char* text = "Color transformation RGB into XY";
  if (!sourcePasses(sn, refusal(kRgbSource,
                                "Color transformation RGB into XY impossible: Source image is not a RGB image", text)))
    return;
  runMember(
      S, sn, T, tn, "XY", 2, 3, text, std::string(text) + ": Finished",
      [] {
        return [](const Span& s) {
          std::copy(s.in[0], s.in[0] + s.n, s.out[0]);
          std::copy(s.in[2], s.in[2] + s.n, s.out[1]);
        };
      },
      true);
}

void SUBChrXy2Mono(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  const char* text = "Color transformation XY into MONO";
  if (!sourcePasses(
          sn, refusal(kXySource, "Color transformation XY into MONO impossible: Source image is not a XY image", text)))
    return;
  runMember(S, sn, T, tn, "MONO", 1, 2, text, std::string(text) + ": Finished", [] {
    return [](const Span& s) {
      const float *x = s.in[0], *y = s.in[1];
      float* out = s.out[0];
      for (size_t i = 0; i < s.n; ++i) out[i] = (x[i] + y[i]) / 2.0f;
    };
  });
}

void SUBChrXy2Rgb(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  const char* text = "Color transformation XY into RGB";
  if (!sourcePasses(
          sn, refusal(kXySource, "Color transformation XY into RGB impossible: Source image is not a XY image", text)))
    return;
  runMember(S, sn, T, tn, "RGB", 3, 2, text, std::string(text) + ": Finished", [] {
    return [](const Span& s) {
      const float *x = s.in[0], *y = s.in[1];
      for (size_t i = 0; i < s.n; ++i) {
        s.out[0][i] = x[i];
        s.out[1][i] = (x[i] + y[i]) / 2.0f;
        s.out[2][i] = y[i];
      }
    };
  });
}

void SUBChrRgb2Cmyk(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& blackStart,
                    int32_t& underColourRemoval) {
  const char* text = "Color transformation RGB into CMYK";
  if (!sourcePasses(
          sn,
          refusal(kRgbSource, "Color transformation RGB into CMYK imposibble: Source image is not a RGB image", text)))
    return;
  runMember(
      S, sn, T, tn, "CMYK", 4, 3, text, std::string(text) + ": Finished",
      [&] {
        const colour::Rgb2CmykRule rule(blackStart, underColourRemoval, levelOf(RMHdr[tn].RadWLev),
                                        levelOf(RMHdr[tn].RadBLev));
        return [rule](const Span& s) {
          const float *r = s.in[0], *g = s.in[1], *b = s.in[2];
          float *c = s.out[0], *m = s.out[1], *y = s.out[2], *k = s.out[3];
          for (size_t i = 0; i < s.n; ++i) rule.apply(r[i], g[i], b[i], c[i], m[i], y[i], k[i]);
        };
      },
      true);
}

void SUBChrCmyk2Rgb(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  const char* text = "Color transformation CMYK into RGB";
  if (!sourcePasses(sn, refusal(kCmykSource, nullptr, text))) return;
  runMember(S, sn, T, tn, "RGB", 3, 4, text, "Color transformation CMYK in RGB: Finished", [&] {
    const colour::Cmyk2RgbRule rule(levelOf(RMHdr[tn].RadWLev), levelOf(RMHdr[tn].RadBLev));
    return [rule](const Span& s) {
      const float *c = s.in[0], *m = s.in[1], *y = s.in[2], *k = s.in[3];
      float *r = s.out[0], *g = s.out[1], *b = s.out[2];
      for (size_t i = 0; i < s.n; ++i) rule.apply(c[i], m[i], y[i], k[i], r[i], g[i], b[i]);
    };
  });
}

void SUBChrCmyk2Mono(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  if (!sourcePasses(
          sn, refusal(kCmykSource, "Color transformation CMYK into RGB impossible: Source image is not a CMYK image",
                      "Color transformation CMYK into RGB")))
    return;
  constexpr int32_t kScratch = 31;
  SUBChrCmyk2Rgb(S, sn, RM31, kScratch);
  // An aborted or failed first stage leaves RM31 incomplete: the second stage would turn it
  // into a wrong result, so the code of the first stage stands.
  if (FIXErrCode == 0) SUBChrRgb2Mono(RM31, kScratch, T, tn);
  const uint8_t code = FIXErrCode;
  RM31.redim(1, 1, 1, 1, 1, 1);
  RMUsed[kScratch] = 0;
  RMFile[kScratch].clear();
  FIXErrCode = code;
  if (code != 0) return;
  colour::progressEnd();
  platform().setStatusText("Color transformation CMYK into MONO: finished");
}

void SUBChrMono2RgbCircle(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& p1, double& p2, double& p3) {
  const std::string text = "Color transformation MONO into RGB (color circle)";
  const double phase[3] = {p1, p2, p3};
  runMember(
      S, sn, T, tn, "RGB", 3, 1, text, text + ": Finished.",
      [&] {
        const PhaseLevels lv(RMHdr[tn]);
        return [lv, &phase](const Span& s) {
          for (size_t i = 0; i < s.n; ++i) {
            const double t = 240000 - 360000 * lv.normalised(s.in[0][i]);
            for (int k = 0; k < 3; ++k) s.out[k][i] = lv.output(circleChannel(bandAngle(t, phase[k])));
          }
        };
      },
      true);
}

namespace {

void xy2RgbBrewer(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& p1, double& p2, double& p3,
                  FIXMatrix* ahead) {
  const std::string text = "Color transformation XY into RGB (Brewer)";
  if (!sourcePasses(
          sn, refusal(kXySource, "Color transformation XY into RGB (Brewer) impossible: Source image is not a XY image",
                      text.c_str())))
    return;
  const double phase[3] = {p1, p2, p3};
  runMember(
      S, sn, T, tn, "RGB", 3, 2, text, text + ": Finished.",
      [&] {
        const PhaseLevels lv(RMHdr[tn]);
        const double* bells = brewerBells().data();
        return [lv, &phase, bells](const Span& s) {
          const double phase1000[3] = {1000 * phase[0], 1000 * phase[1], 1000 * phase[2]};
          const BrewerRow row{s.in[0], s.in[1], {s.out[0], s.out[1], s.out[2]}, lv.W.raw(), lv.D, phase1000, bells};
          if (!brewerRow(row, s.n))
            raiseFailure(rt::Overflow, "Overflow");
        };
      },
      true, ahead);
}

}  // namespace

void SUBChrXy2RgbBrewer(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& p1, double& p2, double& p3) {
  xy2RgbBrewer(S, sn, T, tn, p1, p2, p3, nullptr);
}

void SUBChrXy2RgbBrewerAhead(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& p1, double& p2, double& p3,
                             FIXMatrix& ahead) {
  xy2RgbBrewer(S, sn, T, tn, p1, p2, p3, &ahead);
}

bool brewerColourRow(const float* x, const float* y, float* const out[3], int32_t lc, int32_t uc, Fixed4 white,
                     Fixed4 black, const double phase[3]) {
  const PhaseLevels lv(white, black);
  const double phase1000[3] = {1000 * phase[0], 1000 * phase[1], 1000 * phase[2]};
  const double* bells = brewerBells().data();
  // A pixel's colour does not depend on the pixels beside it: the whole row at once.
  const BrewerRow row{x, y, {out[0], out[1], out[2]}, lv.W.raw(), lv.D, phase1000, bells};
  return brewerRow(row, static_cast<size_t>(uc - lc + 1));
}

}  // namespace qlb
