/*
 * Fits pixel values to the range and resolution of a data type, and changes the number of bands of
 * a matrix. For clipping, a three-letter key selects a rule, the rule selects a span function
 * specialised for its resolution, and that function runs over each row or over a single value. The
 * matrix operations run under qlbTrap, which tells them about a failure, and report their end in
 * the status text.
 */
#include "registers/bands_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "registers/registers.h"

namespace qlb {

namespace {

// How a data type treats a value once it lies within the type's range.
enum class Resolution { Keep, Zero, Binary, Nonary, Whole, Relief, TenThousandths };

// low and high count only when limited is set; the zeros in the other rows are no bounds.
struct ClipRule {
  const char* key;
  bool limited;
  float low, high;  // 32-bit reals: both the test and the value set
  Resolution res;
};

// Limits that a float cannot hold exactly become the nearest one it can: 4294967295 turns into
// 4294967296.
constexpr ClipRule kRules[] = {
    {"VOI", false, 0, 0, Resolution::Zero},
    {"BIN", true, 0.0f, 255.0f, Resolution::Binary},
    {"NON", true, 0.0f, 255.0f, Resolution::Nonary},
    {"BYT", true, 0.0f, 255.0f, Resolution::Whole},
    {"CHA", true, 0.0f, 65535.0f, Resolution::Whole},
    {"SHO", true, -32768.0f, 32767.0f, Resolution::Whole},
    {"REL", true, -10268.0f, 10267.0f, Resolution::Relief},
    {"TET", true, 0.0f, static_cast<float>(4294967295.0), Resolution::Whole},
    {"INT", true, -2147483648.0f, static_cast<float>(2147483647.0), Resolution::Whole},
    {"FIX", true, static_cast<float>(-214748.3648), static_cast<float>(214748.3647),
     Resolution::TenThousandths},
    {"SIN", false, 0, 0, Resolution::Keep},
    {"OCT", true, 0.0f, static_cast<float>(18446744073709551615.0), Resolution::Whole},
    {"LON", true, static_cast<float>(-9223372036854775808.0),
     static_cast<float>(9223372036854775807.0), Resolution::Whole},
    {"CUR", true, static_cast<float>(-922337203685477.5808),
     static_cast<float>(922337203685477.5807), Resolution::TenThousandths},
    {"DOU", false, 0, 0, Resolution::Keep},
    {"COM", false, 0, 0, Resolution::Keep},
};
constexpr ClipRule kUnknown = {"", false, 0, 0, Resolution::Keep};

// The match is exact and case-sensitive. An unlisted key gets the rule that leaves values as they
// are. The reference points to static data and stays valid.
const ClipRule& ruleOf(const std::string& key) {
  for (const ClipRule& r : kRules)
    if (key == r.key) return r;
  return kUnknown;
}

// Rounds to the nearest integer with halves going up: the small addend lifts an exact
// half above it before the half-to-even rounding.
inline double roundUp(double x) { return std::nearbyint(x + 0.000001); }

template <Resolution R>
inline float clipOne(float v, bool limited, float low, float high) {
  if constexpr (R == Resolution::Zero) {
    return 0.0f;
  } else {
    if (limited) {
      // The range is applied before the resolution, so the rounding below starts from a value
      // within the limits. A NaN passes both tests unchanged.
      if (v < low) v = low;
      if (v > high) v = high;
    }
    // Works in double because steps such as 10000 * d need more digits than a float has.
    const double d = v;
    if constexpr (R == Resolution::Binary) {
      return d >= 127.5 ? 255.0f : 0.0f;
    } else if constexpr (R == Resolution::Nonary) {
      // Nine levels from 0 to 255 in steps of 255 / 8 = 31.875: 100 / 31.875 = 3.14 becomes 3, so
      // 95.625.
      return static_cast<float>(roundUp(d / 31.875) * 31.875);
    } else if constexpr (R == Resolution::Whole) {
      return static_cast<float>(roundUp(d));
    } else if constexpr (R == Resolution::Relief) {
      // Tenths up to 2500 in size, whole numbers beyond: 12.34 becomes 12.3, while 2600.37 goes
      // through 2600.4 to 2600.
      double t = roundUp(10 * d) / 10;
      if (std::fabs(t) > 2500) t = roundUp(t);
      return static_cast<float>(t);
    } else if constexpr (R == Resolution::TenThousandths) {
      return static_cast<float>(roundUp(10000 * d) / 10000);
    } else {
      return v;
    }
  }
}

template <Resolution R>
void clipSpan(float* p, size_t n, const ClipRule& rule) {
  const bool limited = rule.limited;
  const float low = rule.low, high = rule.high;
  for (size_t i = 0; i < n; ++i) p[i] = clipOne<R>(p[i], limited, low, high);
}

using SpanClipper = void (*)(float*, size_t, const ClipRule&);

// Chosen once per call, so the pixel loop carries no switch. Null stands for Keep, and callers
// must test for it.
SpanClipper clipperOf(Resolution r) {
  switch (r) {
    case Resolution::Zero: return clipSpan<Resolution::Zero>;
    case Resolution::Binary: return clipSpan<Resolution::Binary>;
    case Resolution::Nonary: return clipSpan<Resolution::Nonary>;
    case Resolution::Whole: return clipSpan<Resolution::Whole>;
    case Resolution::Relief: return clipSpan<Resolution::Relief>;
    case Resolution::TenThousandths: return clipSpan<Resolution::TenThousandths>;
    case Resolution::Keep: break;
  }
  return nullptr;
}

}  // namespace

// Expects the key in its three-letter form and not null; a longer name matches no rule and v comes
// back unchanged. With "BYT", 300 gives 255 and 12.5 gives 13.
float clipValueToType(const char* key, float v) {
  const ClipRule& rule = ruleOf(key);
  SpanClipper clip = clipperOf(rule.res);
  if (clip) clip(&v, 1, rule);
  return v;
}

// n is also an output: the caller gets the clamped count, even when the change fails and M keeps
// its old bands.
void DIPBandCount(FIXMatrix& M, int32_t& n) {
  n = std::clamp<int32_t>(n, 1, kMaxBands);
  const bool failed = qlbTrap(
      [&] {
        // Built aside, so that a lack of memory leaves the old bands in place.
        FIXMatrix fresh(M.lbound(1), M.ubound(1), M.lbound(2), M.ubound(2), 1, n);
        // Copies the bands that both matrices have, none if M has no dimensions yet. One block is
        // enough because the row and column bounds are equal and the bands lie one after the other
        // from band 1.
        const int32_t keep = std::min(n, M.hasDims() ? M.ubound(3) : 0);
        if (keep >= 1)
          std::memcpy(fresh.ptr(fresh.lbound(1), fresh.lbound(2), 1), M.ptr(M.lbound(1), M.lbound(2), 1),
                      static_cast<size_t>(keep) * M.bandStride() * sizeof(float));
        // The last step, so an earlier failure has not touched M.
        M = std::move(fresh);
      },
      [] { HPErrMessage("Change number of bands: Error."); });
  if (failed) return;
  platform().setStatusText("Change number of bands to " + std::to_string(n) + ".");
}

// The type comes from the header of register n, the pixels from M, so the two must belong
// together. An index outside the registers is ignored without a message.
void DIPClipToType(FIXMatrix& M, int32_t n) {
  if (n < 0 || n >= kRegisterCount) return;
  const ClipRule& rule = ruleOf(textLeft(RMHdr[n].ImgDTyp.str(), 3));
  const SpanClipper clip = clipperOf(rule.res);
  Platform& p = platform();
  bool aborted = false;
  const bool failed = qlbTrap(
      [&] {
        if (!M.hasDims()) return;
        p.setProgressRange(0, static_cast<float>(M.ubound(2) / 20 + 1));
        const size_t width = M.rowStride();
        for (int32_t y = M.lbound(2); y <= M.ubound(2); ++y) {
          // A type that keeps its values has no clipper; the loop then only advances the progress.
          if (clip)
            for (int32_t b = M.lbound(3); b <= M.ubound(3); ++b) clip(M.row(y, b), width, rule);
          if (DIPProgress(y, "Clip range") != 0) {
            // The return leaves just the lambda, so the flag suppresses the closing status text.
            // Rows up to this one stay clipped.
            aborted = true;
            return;
          }
        }
      },
      [] { HPErrMessage("Clip range: Error"); });
  if (aborted || failed) return;
  p.setStatusText("Clip range: Finished");
}

}  // namespace qlb
