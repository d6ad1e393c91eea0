#include "radiometry/point_ops.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "core/clones.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "filters/filter_common.h"
#include "fix/progress.h"
#include "registers/operation.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

[[noreturn]] void overflow() { raiseFailure(rt::Overflow, "Overflow"); }

// A result stored as a 32-bit float; beyond its range the store fails as the legacy
// runtime's did. Infinite and NaN values pass as they are.
inline float toSingle(double r) {
  if (std::fabs(r) > FLT_MAX && std::isfinite(r)) overflow();
  return static_cast<float>(r);
}

// Parameters taken as 32-bit floats before anything else: one beyond their range is the
// command's failure (trapped whatever TestFlag says). False when it failed.
template <class Convert>
bool singles(Convert&& convert) {
  return runOperation({.trap = OpTrap::StoreAlways}, [&] {
    convert();
    return true;
  });
}

// A point function whose double result is stored as a 32-bit float (toSingle). The frame
// runs whole rows of such functions without a branch per pixel, so that they go in vector
// lanes, and gathers the range check per row; a row that failed it runs again through
// toSingle, which then fails at the same pixel the plain loop would have.
template <class G>
struct Stored {
  G g;
  float operator()(float v) const { return toSingle(g(v)); }
};
template <class G>
Stored<G> stored(G g) {
  return Stored<G>{g};
}
template <class F>
constexpr bool isStored = false;
template <class G>
constexpr bool isStored<Stored<G>> = true;

// One row of a stored point function without the check per pixel; true when a finite
// result lay beyond the float range. In the machine's widest vectors where it has them:
// the baseline vectors cannot gather the check across the conversions.
template <class G>
[[QLB_TEMPLATE_CLONES("avx2", "default")]] bool storedRow(const float* __restrict s, float* __restrict t, size_t n,
                                                           G g) {
  int bad = 0;
  for (size_t i = 0; i < n; ++i) {
    const double r = g(s[i]);
    const double a = std::fabs(r);
    bad |= (a > FLT_MAX) & (a <= DBL_MAX);
    t[i] = static_cast<float>(r);
  }
  return bad != 0;
}

// The rounded 32-bit integer of v; beyond its range (or NaN) the conversion fails.
inline int32_t toLong(double v) {
  const double r = std::nearbyint(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) overflow();
  return static_cast<int32_t>(r);
}

inline double signOf(double t) { return t > 0 ? 1.0 : (t < 0 ? -1.0 : 0.0); }

double levelOf(Fixed4 f) { return f.toDouble(); }

// Refuses the operation with code 97 and a status text; the target is not touched.
void refuse(const std::string& text) {
  FIXErrCode = err::IllegalSubroutineParameter;
  platform().setStatusText(text);
}

// The frame every point operation shares: target prepared from the source (header, bounds,
// in use, all 0, progress maximum), then band by band, row by row, frame included,
// target = f(source); the progress poll after each row; the final text at the end. Any
// failure ends the operation with code 86, the failure's number and description kept.
//
// With T null the values go over S's own pixels instead (register tn still gets the header,
// the in-use flag and the texts): the rows, polls and checks first run through with each
// row's values in a scratch row, and only a run that finished writes them over S. So where
// it stops on the way, S is left as it was, as a separate target leaves its source. A caller
// that knows f cannot fail on S's values passes checked false: the first run then only polls.
template <class F, class AfterPrepare = void (*)()>
void pointFrame(FIXMatrix& S, int32_t sn, FIXMatrix* T, int32_t tn, const std::string& progressText,
                const std::string& finalText, F f, AfterPrepare afterPrepare = [] {}, bool checked = true) {
  const auto rowOf = [&f](const float* s, float* t, size_t n) {
    if constexpr (isStored<F>) {
      if (storedRow(s, t, n, f.g))
        for (size_t i = 0; i < n; ++i) t[i] = f(s[i]);
    } else {
      for (size_t i = 0; i < n; ++i) t[i] = f(s[i]);
    }
  };
  runOperation({.trap = OpTrap::StoreAlways, .finished = finalText.c_str()}, [&](OperationRun& run) {
    std::optional<TargetMatrix> target;
    if (T) target.emplace(S, *T);
    const int32_t B = T ? run.prepareTarget(S, sn, target->get(), tn) : run.prepareHeader(S, sn, tn);
    afterPrepare();
    const int32_t LR = S.lbound(2), UR = S.ubound(2);
    const size_t n = S.rowStride();
    std::vector<float> scratch(T ? 0 : n);
    const bool finished = [&] {
      for (int32_t b = 1; b <= B; ++b) {
        const std::string text = progressText + FIXRomanNumber(b);
        for (int32_t y = LR; y <= UR; ++y) {
          if (T || checked) rowOf(std::as_const(S).row(y, b), T ? target->get().row(y, b) : scratch.data(), n);
          if (DIPProgress(y, text) != 0) return false;
        }
      }
      return true;
    }();
    if (finished && !T)
      for (int32_t b = 1; b <= B; ++b)
        for (int32_t y = LR; y <= UR; ++y) {
          rowOf(std::as_const(S).row(y, b), scratch.data(), n);
          std::copy(scratch.begin(), scratch.end(), S.row(y, b));
        }
    return finished;
  });
}

// An expensive point function that remembers its last results by the exact bits of the
// argument: grey-value images hold few distinct values, and a hit gives the value the
// function gave for those very bits. A failure is not remembered.
template <class F>
class Remembered {
 public:
  explicit Remembered(F f) : f_(f), keys_(kSlots, 0), values_(kSlots) {}
  float operator()(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const size_t slot = (bits * 2654435761u) >> (32 - kSlotBits);
    const uint64_t key = bits | kFilled;
    if (keys_[slot] == key) return values_[slot];
    const float r = f_(v);
    keys_[slot] = key;
    values_[slot] = r;
    return r;
  }

 private:
  static constexpr int kSlotBits = 12;
  static constexpr size_t kSlots = size_t{1} << kSlotBits;
  static constexpr uint64_t kFilled = uint64_t{1} << 32;  // a filled slot; 0 marks an empty one
  F f_;
  std::vector<uint64_t> keys_;
  std::vector<float> values_;
};

// The header of register n; for a number outside the registers a blank one, so that the
// frame's own check reports the number as a failure.
const FIXHeader& headerOf(int32_t n) {
  static const FIXHeader none{};
  return n >= 0 && n < kRegisterCount ? RMHdr[n] : none;
}

// Lowest and highest of the source register's two levels.
void levelRange(int32_t sn, double& lo, double& hi) {
  const double w = levelOf(headerOf(sn).RadWLev);
  const double b = levelOf(headerOf(sn).RadBLev);
  lo = std::min(w, b);
  hi = std::max(w, b);
}

void clampExponent(double& e) {
  if (e > 100) e = 100;
  if (!(e > 0)) e = 0.01;
}

}  // namespace

void SUBRadNegate(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  const FIXHeader& h = headerOf(sn);
  const float s = static_cast<float>(levelOf(h.RadBLev) + levelOf(h.RadWLev));
  pointFrame(S, sn, &T, tn, "Image negation, band ", "Image negation: Finished.",
             stored([s](float v) { return static_cast<double>(s) - v; }));
}

void SUBRadInvert(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  pointFrame(S, sn, &T, tn, "Image inversion, band ", "Image inversion: Finished.",
             [](float v) { return -v; });
}

void SUBRadBinarize(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, float threshold, float value) {
  pointFrame(S, sn, &T, tn, "Image binarization, band ", "Image binarization: Finished.",
             [threshold, value](float v) { return v > threshold ? value : 0.0f; });
}

void SUBRadConstOperator(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& c,
                         const std::string& op) {
  const std::string name = toUpperText(op);
  if (c == 0 && (name == "/" || name == "DIV")) c = 1e-9;
  const double k = c;
  const std::string text = "Constant operator (" + op + ")";
  const std::string progress = text + ",band ";
  const std::string done = text + ": Finished.";
  auto run = [&](auto f) { pointFrame(S, sn, &T, tn, progress, done, f); };
  auto sign1 = [](double v) { return v < 0 ? -1.0 : 1.0; };
  if (name == "+") {
    run(stored([k](float v) { return v + k; }));
  } else if (name == "-") {
    run(stored([k](float v) { return v - k; }));
  } else if (name == "*" || name == "MUL") {
    run(stored([k](float v) { return v * k; }));
  } else if (name == "/" || name == "DIV") {
    run(stored([k](float v) { return v / k; }));
  } else if (name == "CLR") {
    run([k](float) { return toSingle(k); });
  } else if (name == "CLIP") {
    const double lo = k > 0 ? 0.0 : k, hi = k > 0 ? k : 0.0;
    run(stored([lo, hi](float v) { return std::clamp(static_cast<double>(v), lo, hi); }));
  } else if (name == "QUA") {
    run(stored([](float v) { return static_cast<double>(v) * v; }));
  } else if (name == "SIGNED-QUA") {
    run([sign1](float v) { return toSingle(sign1(v) * v * v); });
  } else if (name == "SQR") {
    run([](float v) { return toSingle(std::sqrt(std::fabs(static_cast<double>(v)))); });
  } else if (name == "SIGNED-SQR") {
    run([sign1](float v) { return toSingle(sign1(v) * std::sqrt(std::fabs(static_cast<double>(v)))); });
  } else if (name == "NOT") {
    run([](float v) { return static_cast<float>(~toLong(v)); });
  } else {
    // An operator the table does not know computes nothing: the image stays 0.
    run([](float) { return 0.0f; });
  }
}

void SUBRadGamma(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& exponent) {
  double lo, hi;
  levelRange(sn, lo, hi);
  const float flo = static_cast<float>(lo), fhi = static_cast<float>(hi);
  float r = fhi - flo;
  if (r == 0) r = 1e-7f;
  clampExponent(exponent);
  const double e = exponent;
  const std::string text = "Gamma transformation (exponent=" + formatPattern(e, "#0.0000") + ")";
  const double l = flo, range = r;
  pointFrame(S, sn, &T, tn, text + ", band ", text + ": Finished.", Remembered([=](float v) {
               const double t = (v - l) / range;
               return toSingle(l + range * signOf(t) * std::pow(std::fabs(t), e));
             }));
}

void SUBRadExpo3(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& exponent) {
  double lo, hi;
  levelRange(sn, lo, hi);
  clampExponent(exponent);
  const double e = exponent;
  const std::string text =
      "3-point-exponential transformation (exponent=" + formatPattern(e, "#0.0000") + ")";
  if (hi == lo) {
    refuse(text + ": Black level equals white level. Not executable.");
    return;
  }
  const double h = (hi - lo) / 2, m = (hi + lo) / 2;
  auto limit = [](double v) { return toSingle(std::clamp(v, -1e18, 1e18)); };
  if (e > 1) {
    pointFrame(S, sn, &T, tn, text + ", band ", text + ": Finished.", Remembered([=](float v) {
      if (v < m) {
        const double t = (v - lo) / h;
        return limit(lo + h * signOf(t) * std::pow(std::fabs(t), e));
      }
      if (v > m) {
        const double t = (v - hi) / h;
        return limit(hi + h * signOf(t) * std::pow(std::fabs(t), e));
      }
      return limit(m);
    }));
  } else {
    pointFrame(S, sn, &T, tn, text + ", band ", text + ": Finished.", Remembered([=](float v) {
      if (v < m) return limit(m - h * std::pow(std::fabs((v - m) / h), 1 / e));
      if (v > m) return limit(m + h * std::pow(std::fabs((m - v) / h), 1 / e));
      return limit(m);
    }));
  }
}

void SUBRadChangeRange(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& lowest,
                       double& highest, double& newValue) {
  float lo, hi, nv;
  if (!singles([&] {
        lo = toSingle(lowest);
        hi = toSingle(highest);
        nv = toSingle(newValue);
      }))
    return;
  pointFrame(S, sn, &T, tn, "Change grey values (range), band ", "Change grey values (range): Finished.",
             [=](float v) { return (lo <= v && v <= hi) ? nv : v; });
}

void SUBRadLinear(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& x1, double& y1,
                  double& x2, double& y2) {
  float fx1, fy1, fx2, fy2;
  if (!singles([&] { fx1 = toSingle(x1), fy1 = toSingle(y1), fx2 = toSingle(x2), fy2 = toSingle(y2); })) return;
  if (fx1 == fx2) {
    refuse("Linear grey value transformation: Source value 1 equals source value 2. Not executable.");
    return;
  }
  float f, o;
  if (!singles([&] {
        f = toSingle(static_cast<double>(toSingle(static_cast<double>(fy2) - fy1)) /
                     toSingle(static_cast<double>(fx2) - fx1));
        o = toSingle(static_cast<double>(fy1) - toSingle(static_cast<double>(fx1) * f));
      }))
    return;
  const std::string fo = formatGeneralSingle(f) + ", offset=" + formatGeneralSingle(o);
  pointFrame(S, sn, &T, tn, "Linear grey value transformation, factor=" + fo + ", band ",
             "Linear grey value transformation, faktor=" + fo + ": Finished.",
             stored([f, o](float v) { return static_cast<double>(v) * f + o; }));
}

void SUBRadClipRange(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& lowest,
                     double& highest) {
  float lo, hi;
  if (!singles([&] {
        lo = toSingle(lowest);
        hi = toSingle(highest);
      }))
    return;
  if (hi < lo) hi = lo;
  pointFrame(S, sn, &T, tn, "Clip grey values into range, band ",
             "Clip grey-values into range " + formatGeneral(lowest) + " ... " + formatGeneral(highest) +
                 ": Finished.",
             [lo, hi](float v) { return v < lo ? lo : (v > hi ? hi : v); });
}

namespace {

// The two bytes of a signed 16-bit value swapped.
inline int32_t swapSigned(float v) {
  int32_t r = std::clamp(toLong(v), -32768, 32767);
  if (r < 0) r += 65536;
  const int32_t l = r % 256, u = r / 256;
  return l * 256 + u - (l >= 128 ? 65536 : 0);
}

}  // namespace

void SUBRadByteSwap(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& mode) {
  if (mode < 0) mode = 0;
  if (mode > 2) mode = 1;
  static const char* const names[] = {"Unsigned", "Signed", "SRTM/DTED signed mode"};
  static const char* const progress[] = {"Unsigned byte swap, band ", "Signed byte swap, band ",
                                         "SRTM/DTED signed bytes swap, band "};
  const std::string done = std::string(names[mode]) + " byte swap: Finished.";
  if (mode == 0) {
    pointFrame(S, sn, &T, tn, progress[0], done, [](float v) {
      const int32_t r = std::clamp(toLong(v), 0, 65535);
      return static_cast<float>(r / 256 + (r % 256) * 256);
    });
  } else if (mode == 1) {
    pointFrame(S, sn, &T, tn, progress[1], done, [](float v) { return static_cast<float>(swapSigned(v)); });
  } else {
    pointFrame(S, sn, &T, tn, progress[2], done, [](float v) {
      int32_t r = swapSigned(v);
      if (r < 0) r = -32768 - r;  // sign and magnitude
      if (r == -9999) return -9998.4f;
      if (r == -32767) return -9999.0f;
      return static_cast<float>(r);
    });
  }
}

namespace {

void normalize(FIXMatrix& S, int32_t sn, FIXMatrix* T, int32_t tn, int32_t& norm,
               double largest = std::numeric_limits<double>::infinity()) {
  const FIXHeader& h = headerOf(sn);
  const double B = levelOf(h.RadBLev), W = levelOf(h.RadWLev);
  if (norm >= 1 && norm <= 4 && B == W) {
    refuse("Grey value normalization: Black level equals white level. Not executable.");
    return;
  }
  // Offset f, factor g and the norm's levels; another norm number keeps the levels and
  // gives zeros.
  double f = 0, g = 0;
  Fixed4 newB = h.RadBLev, newW = h.RadWLev;
  const Fixed4 half = Fixed4::fromRaw(1275000);  // 127.5
  switch (norm) {
    case 1: f = W, g = 255 / (B - W), newB = Fixed4::fromInt(255), newW = Fixed4::fromInt(0); break;
    case 2: f = B, g = 255 / (W - B), newB = Fixed4::fromInt(0), newW = Fixed4::fromInt(255); break;
    case 3: f = (B + W) / 2, g = 255 / (B - W), newB = half, newW = Fixed4::fromRaw(-half.raw()); break;
    case 4: f = (B + W) / 2, g = 255 / (W - B), newB = Fixed4::fromRaw(-half.raw()), newW = half; break;
    default: break;
  }
  // |(v - f) g| stays below (largest + |f|) |g| but for roundings far below the margin.
  const bool canFail = !((largest + std::fabs(f)) * std::fabs(g) < FLT_MAX / 2);
  pointFrame(
      S, sn, T, tn, "Grau value normalization, band ", "Grey value normalization: Finished.",
      stored([f, g](float v) { return (v - f) * g; }),
      [&] {
        RMHdr[tn].RadBLev = newB;
        RMHdr[tn].RadWLev = newW;
      },
      canFail);
}

}  // namespace

void SUBRadNormalize(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& norm) {
  normalize(S, sn, &T, tn, norm);
}

void SUBRadNormalizeOverSource(FIXMatrix& S, int32_t sn, int32_t tn, int32_t& norm, double largest) {
  normalize(S, sn, nullptr, tn, norm, largest);
}

void SUBAriGreyTransform(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double factor,
                         double addend) {
  pointFrame(S, sn, &T, tn, "Grey value transformation, band ", "Grey value transformation: Finished.",
             stored([factor, addend](float v) { return (v + addend) * factor; }));
}

}  // namespace qlb
