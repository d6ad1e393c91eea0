#include "relief/filter_shading.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/globals.h"
#include "core/platform.h"
#include "core/progress.h"
#include "filters/filter_common.h"
#include "filters/gradient_filter.h"
#include "fix/progress.h"
#include "radiometry/arithmetic.h"
#include "radiometry/colour.h"
#include "radiometry/point_ops.h"
#include "registers/operation.h"
#include "registers/registers.h"
#include "relief/oblique_pass.h"

namespace qlb {

namespace {

constexpr int32_t kPrintingNorm = 1;
constexpr int32_t kLightShadowNorm = 4;

// Registers of the shadings beyond source and target.
constexpr int32_t kRaw = 24;      // raw filter result; the control image of the combined shading
constexpr int32_t kLight = 25;    // vertical shading with the light contrast
constexpr int32_t kDark = 26;     // vertical shading with the shadow contrast
constexpr int32_t kChannels[3] = {10, 11, 12};

double gain(double c) { return std::pow(2.0, c); }

void status(const std::string& text) { platform().setStatusText(text); }
void auxLine(const std::string& text) { platform().setAuxText(text); }

const char* gradientModeName(int32_t mode) {
  switch (mode) {
    case 1: return "PUNKTWEISE";
    case 2: return "PREWITT";
    case 3: return "SOBEL";
    default: return "";  // the gradient filter takes an unknown name as point-wise
  }
}

// One row of the gain from s into t (which may be s itself); true when a finite value went
// beyond the float range. In the machine's widest vectors where it has them: the baseline
// vectors cannot gather the check across the conversions.
[[gnu::target_clones("avx2", "default")]] bool gainRow(const float* s, float* t, size_t n, double g) {
  int beyond = 0;
  for (size_t i = 0; i < n; ++i) {
    const double r = (static_cast<double>(s[i]) + 0.0) * g;
    const double a = std::fabs(r);
    beyond |= (a > FLT_MAX) & (a <= DBL_MAX);
    t[i] = static_cast<float>(r);
  }
  return beyond != 0;
}

// The polls and texts of SUBAriGreyTransform over the rows of M in bands 1 .. bands, with
// row(y, b) done before each row's poll; false when the user aborted.
template <class Row>
bool greyTransformRows(const FIXMatrix& M, int32_t bands, Row row) {
  Platform& p = platform();
  p.setProgressRange(p.progress().Min, static_cast<float>(M.ubound(2)) / 20.0f);
  for (int32_t b = 1; b <= bands; ++b) {
    const std::string text = "Grey value transformation, band " + FIXRomanNumber(b);
    for (int32_t y = M.lbound(2); y <= M.ubound(2); ++y) {
      row(y, b);
      if (DIPProgress(y, text) != 0) return false;
    }
  }
  p.setStatusText("Grey value transformation: Finished.");
  return true;
}

// What SUBAriGreyTransform(T to T, gain g, offset 0) gives, texts included, done in place:
// every value of every band, frame included, becomes (v + 0) g as a 32-bit float; a row
// with a value beyond the float range raises "Overflow". False when the user aborted.
bool gainInPlace(FIXMatrix& T, double g) {
  const size_t n = T.rowStride();
  return greyTransformRows(T, T.ubound(3), [&](int32_t y, int32_t b) {
    float* row = T.row(y, b);
    if (gainRow(row, row, n, g)) raiseFailure(rt::Overflow, "Overflow");
  });
}

// What SUBAriGreyTransform(T to channel register r, gain g, offset 0) gives for a one-band
// T, texts included, but with the pixels written into band `band` of `planes` (T's rows and
// columns); r gets the header and is marked in use, its matrix is left as it is. False when
// the user aborted.
bool gainIntoBand(const FIXMatrix& T, int32_t tn, int32_t r, FIXMatrix& planes, int32_t band, double g) {
  if (T.lbound(3) != 1 || T.ubound(3) != 1 || planes.lbound(1) != T.lbound(1) || planes.ubound(1) != T.ubound(1) ||
      planes.lbound(2) != T.lbound(2) || planes.ubound(2) != T.ubound(2) || band < planes.lbound(3) ||
      band > planes.ubound(3))
    raiseSubscriptOutOfRange();
  RMHdr[r] = RMHdr[tn];
  RMUsed[r] = -1;
  const size_t n = T.rowStride();
  return greyTransformRows(T, 1, [&](int32_t y, int32_t) {
    if (gainRow(T.row(y, 1), planes.row(y, band), n, g)) raiseFailure(rt::Overflow, "Overflow");
  });
}

// What gainIntoBand does, done over band `band` of `planes` itself, which holds the raw
// values. `row` follows the last row gained (a row with a value beyond the float range is
// gained before the failure is raised).
bool gainBandInPlace(FIXMatrix& planes, int32_t band, int32_t tn, int32_t r, double g, int32_t& row) {
  RMHdr[r] = RMHdr[tn];
  RMUsed[r] = -1;
  const size_t n = planes.rowStride();
  return greyTransformRows(planes, 1, [&](int32_t y, int32_t) {
    float* p = planes.row(y, band);
    row = y;
    if (gainRow(p, p, n, g)) raiseFailure(rt::Overflow, "Overflow");
  });
}

// A channel of the coloured oblique shading made straight in its band: where the command
// stops in the channel's pass or gain, the target and the band are left as the pass into
// the target and the gain from there into the band would have left them (the target with
// the pass's rows so far, or with all of them while the band holds the rows gained so far).
class ChannelInBand {
 public:
  ChannelInBand(const FIXMatrix& S, FIXMatrix& T, FIXMatrix& planes, int32_t band, double e)
      : S_(S), T_(T), planes_(planes), band_(band), e_(e), gained_(S.lbound(2) - 1) {}
  ChannelInBand(const ChannelInBand&) = delete;
  ChannelInBand& operator=(const ChannelInBand&) = delete;
  int32_t& gained() {
    gaining_ = true;
    return gained_;
  }
  void done() { done_ = true; }
  ~ChannelInBand() {
    if (done_) return;
    try {
      T_.redim(S_.lbound(1), S_.ubound(1), S_.lbound(2), S_.ubound(2), 1, 1);
      const size_t n = T_.rowStride();
      for (int32_t y = gaining_ ? gained_ + 1 : T_.lbound(2); y <= T_.ubound(2); ++y) {
        float* p = planes_.row(y, band_);
        std::copy_n(p, n, T_.row(y, 1));
        if (gaining_) std::fill_n(p, n, 0.0f);
      }
      if (gaining_) obliqueFilterRows(S_, T_, e_, T_.lbound(2), gained_);
    } catch (...) {
      // No memory for the target: the engine's failure guard gives the registers whose
      // matrices do not fit their headers back the headers of the start.
    }
  }

 private:
  const FIXMatrix& S_;
  FIXMatrix& T_;
  FIXMatrix& planes_;
  int32_t band_;
  double e_;
  int32_t gained_;
  bool gaining_ = false;
  bool done_ = false;
};

// The channels of the coloured oblique shading held as the bands of its result until the
// synthesis. A command that stops before the end keeps its channel registers for the user to
// inspect: each channel made so far then gets its register's matrix after all, as the
// transform into the register would have left it.
struct StackedChannels {
  FIXMatrix planes;
  int32_t made = 0;
  StackedChannels() = default;
  StackedChannels(const StackedChannels&) = delete;
  StackedChannels& operator=(const StackedChannels&) = delete;
  ~StackedChannels() {
    if (!planes.hasDims()) return;
    try {
      for (int32_t k = 0; k < made; ++k) {
        FIXMatrix& m = RMMatrix(kChannels[k]);
        m.redim(planes.lbound(1), planes.ubound(1), planes.lbound(2), planes.ubound(2), 1, 1);
        const size_t n = planes.rowStride();
        for (int32_t y = planes.lbound(2); y <= planes.ubound(2); ++y)
          std::memcpy(m.row(y, 1), std::as_const(planes).row(y, k + 1), n * sizeof(float));
      }
    } catch (...) {
      // No memory for the copies: the engine's failure guard gives the registers whose
      // matrices do not fit their headers back the headers of the start.
    }
  }
};

// The raw result of filter (called with a target matrix and its register number), then the
// gain g into the target. In test mode the raw result goes into RM24, named rawName, and
// stays there for inspection. Otherwise RM24 would be released unseen right after the
// command: the target, which has the size already, takes the raw result and the gain in
// place, which spares a fresh image and a pass. False when stopped by an abort.
template <class Filter>
bool rawThenGain(Filter filter, FIXMatrix& T, int32_t tn, double g, const char* rawName) {
  if (TestFlag == -1) {
    filter(RMMatrix(kRaw), kRaw);
    RMFile[kRaw] = rawName;
    if (DIPAborted == -1) return false;
    SUBAriGreyTransform(RMMatrix(kRaw), kRaw, T, tn, g, 0);
  } else {
    filter(T, tn);
    if (DIPAborted == -1) return false;
    gainInPlace(T, g);
  }
  return DIPAborted != -1;
}

// A one-band image whose oblique pass is followed by a second pass over the rows of band 1
// of the target takes each row through the second pass's work (step, given a whole row of
// the target and its length) right after the oblique pass made it, while the row is in the
// cache, instead of in a pass of its own over the whole image. The texts, polls and
// failures stay those of the two passes one after the other: the second pass (second, which
// hands every row to its row function before the row's poll and returns false when the
// user aborted) then does only the rows not done ahead. Rows are done ahead up to the first on which step reports a value the second pass
// fails on (step returns false there). Where either pass stops on the way, the rows done
// ahead that the second pass had not reached get back the oblique pass's values, so that
// the target holds what the two passes one after the other would have left. Both passes
// run while the target is still built aside from an aliased source, which such a row reads.
// False when stopped by an abort.
template <class Step, class Second>
bool obliquePassAhead(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double e, Step step, Second second) {
  const ObliqueRows pass(S, e);
  TargetMatrix target(S, T);
  FIXMatrix& out = target.get();
  prepareTargetRegister(S, sn, out, tn);
  const size_t n = out.rowStride();
  int32_t aheadTo = pass.first() - 1;  // rows pass.first() .. aheadTo are done ahead
  int32_t failsAt = pass.last() + 1;   // the row done ahead on which the second pass fails
  int32_t rawFrom = pass.first();      // the rows done ahead from here on are not reached
  const auto rawAgain = [&] {
    pass.rowsAgain(out, std::max(rawFrom, pass.first()), aheadTo);
    aheadTo = rawFrom - 1;
  };
  try {
    const std::string text = "FIR filter, band " + FIXRomanNumber(1);
    for (int32_t y = pass.first(); y <= pass.last(); ++y) {
      float* t = out.row(y, 1);
      if (!pass.row(y, 1, t)) raiseFailure(rt::Overflow, "Overflow");
      if (failsAt > pass.last()) {
        if (!step(t, n)) failsAt = y;
        aheadTo = y;
      }
      if (DIPProgress(y, text) != 0) {
        rawAgain();
        return false;
      }
    }
    status("FIR filter: Finished.");
    if (DIPAborted == -1) {
      rawAgain();
      return false;
    }
    const bool done = second(out, [&](int32_t y) {
      rawFrom = y + 1;
      if (y >= pass.first() && y <= aheadTo) {
        if (y == failsAt) raiseFailure(rt::Overflow, "Overflow");
      } else if (!step(out.row(y, 1), n)) {
        raiseFailure(rt::Overflow, "Overflow");
      }
    });
    if (!done) rawAgain();
    return done;
  } catch (...) {
    rawAgain();
    throw;
  }
}

// Whether the oblique pass of S can run ahead of the step after it (see obliquePassAhead).
bool passAhead(const FIXMatrix& S) { return S.hasDims() && S.lbound(3) == 1 && S.ubound(3) == 1; }

// The light oblique shading's pass over band 1 of T, over the whole matrix (the frame's rows
// and columns that the filter left at 0 stay 0), row(y) done before each row's poll; false
// when the user aborted.
template <class Row>
bool lightObliqueRows(const FIXMatrix& T, Row row) {
  Platform& p = platform();
  p.setProgressRange(p.progress().Min, static_cast<float>(T.ubound(2)) / 20.0f);
  const char* text = "Light oblique hill shading (filter)";
  for (int32_t y = T.lbound(2); y <= T.ubound(2); ++y) {
    row(y);
    if (DIPProgress(y, text) != 0) {
      status(std::string(text) + ": Function aborted.");
      return false;
    }
  }
  status(std::string(text) + ": finished.");
  return true;
}

// The light oblique shading's values of a whole row: the negated response clipped at 0 (a
// response of +0 gives -0), times g, each product rounded to a float; false where one of
// them is not finite. Four values at a time, in the same steps.
[[gnu::target_clones("avx2", "default")]] bool lightObliqueRow(float* f, size_t n, double g) {
  using V4f = float __attribute__((vector_size(16)));
  using V4d = double __attribute__((vector_size(32)));
  using V4i = int32_t __attribute__((vector_size(16)));
  constexpr int32_t kExponent = 0x7f800000;
  const V4d gv = {g, g, g, g};
  V4i bad = {};
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    V4f v;
    std::memcpy(&v, f + i, sizeof v);
    v = -v;
    v = v < 0 ? V4f{} : v;
    const V4f r = __builtin_convertvector(gv * __builtin_convertvector(v, V4d), V4f);
    std::memcpy(f + i, &r, sizeof r);
    V4i bits;
    std::memcpy(&bits, &r, sizeof bits);
    bad |= (bits & kExponent) == kExponent;
  }
  bool finite = (bad[0] | bad[1] | bad[2] | bad[3]) == 0;
  for (; i < n; ++i) {
    float v = -f[i];
    if (v < 0) v = 0;
    f[i] = static_cast<float>(g * v);
    finite = finite && std::isfinite(f[i]);
  }
  return finite;
}

// The three light directions of the coloured shadings, in band order.
struct ChannelPass {
  const char* aux;
  double direction;
  const char* name;
};
void channelPasses(double e, double d, ChannelPass (&p)[3]) {
  p[0] = {"BLUE CHANNEL", e - d, "<Channel 1>"};
  p[1] = {"GREEN CHANNEL", e, "<Channel 2>"};
  p[2] = {"RED CHANNEL", e + d, "<Channel 3>"};
}

void releaseChannels() {
  if (TestFlag == -1) return;  // kept for inspection
  for (int32_t r : kChannels) DIPRegFree(RMMatrix(r), r);
}

// The bits of the greatest absolute value of a row and of the least that is not 0 (all
// bits set when there is none). The absolute values' bits order them as the values do,
// infinities and NaNs above all finite ones, so that the scan stays in integers and goes in
// vector lanes.
[[gnu::target_clones("avx2", "default")]] void absoluteBounds(const float* r, size_t n, uint32_t& most,
                                                               uint32_t& least) {
  // The least is found as the least u - 1, which wraps a 0 round to the top.
  uint32_t m = 0, l = UINT32_MAX;
  for (size_t i = 0; i < n; ++i) {
    uint32_t u;
    std::memcpy(&u, r + i, sizeof u);
    u &= 0x7fffffffu;
    m = std::max(m, u);
    l = std::min(l, u - 1);
  }
  most = m;
  least = l == UINT32_MAX ? l : l + 1;
}

// Outside test mode the light image RM25 is released unseen right after the command. Where
// it is an exact multiple of the dark image RM26, ratio = gL / gS (returned; 0 where it is
// not), the blends read it from there, which spares a fresh image and a pass. So it is when
// both gains are powers of two and every value v of the vertical shading V is finite with
// |v| g either 0 or a normal float for both gains: then (v + 0) g is v g exactly, and
// stored as a float it stays exact. V has no value that would overflow either gain, so
// neither transform can fail.
double lightFromDark(const FIXMatrix& V, double gL, double gS) {
  if (TestFlag == -1 || !V.hasDims()) return 0;
  int e;
  if (std::frexp(gL, &e) != 0.5 || std::frexp(gS, &e) != 0.5) return 0;
  const double lo = std::min(gL, gS), hi = std::max(gL, gS);
  const size_t n = V.rowStride();
  uint32_t most = 0, least = UINT32_MAX;  // of the absolute values, the least of those not 0
  for (int32_t b = V.lbound(3); b <= V.ubound(3); ++b)
    for (int32_t y = V.lbound(2); y <= V.ubound(2); ++y) {
      uint32_t rowMost, rowLeast;
      absoluteBounds(V.row(y, b), n, rowMost, rowLeast);
      most = std::max(most, rowMost);
      least = std::min(least, rowLeast);
    }
  const auto value = [](uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return static_cast<double>(f);
  };
  if (most >= 0x7f800000u || value(most) * hi > FLT_MAX || (least != UINT32_MAX && value(least) * lo < FLT_MIN))
    return 0;
  return gL / gS;
}

// The polls and texts of SUBAriGreyTransform from V (register vn) into register r, which
// gets the header and the in-use flag, but not the pixels; false when the user aborted.
bool transformTextsOnly(const FIXMatrix& V, int32_t vn, int32_t r) {
  RMHdr[r] = RMHdr[vn];
  RMUsed[r] = -1;
  return greyTransformRows(V, V.ubound(3), [](int32_t, int32_t) {});
}

// The light image RM25 (gain gL) and the dark image RM26 (gain gS) from the vertical
// shading V in register vn; false when stopped. With a ratio (see lightFromDark) RM25 gets
// no pixels.
bool lightAndDark(FIXMatrix& V, int32_t vn, double gL, double gS, double ratio) {
  if (ratio != 0) {
    if (!transformTextsOnly(V, vn, kLight)) return false;
  } else {
    SUBAriGreyTransform(V, vn, RMMatrix(kLight), kLight, gL, 0);
    if (DIPAborted == -1) return false;
  }
  SUBAriGreyTransform(V, vn, RMMatrix(kDark), kDark, gS, 0);
  if (OperationRun::stopped()) return false;
  RMFile[kLight] = "<Oblique hill shading, light, raw>";
  RMFile[kDark] = "<Oblique hill shading, dark, raw>";
  return FIXErrCode == 0;
}

// The Prewitt magnitude V of the source into register vn, in the printing norm; false when
// stopped.
bool verticalRaw(FIXMatrix& S, int32_t sn, FIXMatrix& V, int32_t vn) {
  DIPGradientFilter(S, sn, V, vn, "PREWITT", "");
  if (OperationRun::stopped()) return false;
  QLBNormSet(RMHdr[vn], kPrintingNorm);
  RMFile[vn] = "<Vertical hill shading, raw>";
  return FIXErrCode == 0;
}

// The oblique response for direction e into register wn (light-shadow norm), then the
// control image gB x F_e into register cn (light-shadow norm); false when stopped.
bool controlImage(FIXMatrix& S, int32_t sn, FIXMatrix& W, int32_t wn, double e, double gB, int32_t cn) {
  obliqueFilterPass(S, sn, W, wn, e);
  if (OperationRun::stopped()) return false;
  QLBNormSet(RMHdr[wn], kLightShadowNorm);
  SUBAriGreyTransform(W, wn, RMMatrix(cn), cn, gB, 0);
  if (OperationRun::stopped()) return false;
  QLBNormSet(RMHdr[cn], kLightShadowNorm);
  return true;
}

// Outside test mode RM24 is released unseen right after the command. For a one-band image
// the control image is then made over the oblique response in the target (register tn),
// RM24 borrows that buffer to show it, and the blend writes the result over it: that
// spares an image of fresh memory, on a large elevation model a good part of the command's
// time. The target then always holds what it would hold with RM24 an image of its own.
bool controlInTarget(const FIXMatrix& S, const FIXMatrix& T) {
  return TestFlag != -1 && &S != &T && S.hasDims() && S.lbound(3) == 1 && S.ubound(3) == 1;
}

// The oblique response F_e into the target, then the control image gB x F_e over it with the
// texts and failures of SUBAriGreyTransform into register cn, which gets the header and
// the in-use flag. Where that transform stops on the way, the rows it gained get F_e back,
// as the transform into an image of its own would have left the target. False when stopped.
bool controlImageInTarget(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double e, double gB, int32_t cn) {
  obliqueFilterPass(S, sn, T, tn, e);
  if (OperationRun::stopped()) return false;
  QLBNormSet(RMHdr[tn], kLightShadowNorm);
  int32_t gained = T.lbound(2) - 1;
  bool done = false;
  try {
    done = gainBandInPlace(T, 1, tn, cn, gB, gained);
  } catch (...) {
    const PendingError failure = describeCurrentException();
    obliqueFilterRows(S, T, e, T.lbound(2), gained);
    storeTrappedFailure(failure, failure.number == rt::OutOfMemory ? err::OutOfMemory : err::Trapped);
    return false;
  }
  if (!done) {
    obliqueFilterRows(S, T, e, T.lbound(2), gained);
    return false;
  }
  QLBNormSet(RMHdr[cn], kLightShadowNorm);
  return true;
}

// Register cn's matrix lent the target's buffer for as long as this lives.
class LentBuffer {
 public:
  LentBuffer(FIXMatrix& T, int32_t cn) : T_(T), C_(RMMatrix(cn)) { T_.swap(C_); }
  ~LentBuffer() { T_.swap(C_); }
  LentBuffer(const LentBuffer&) = delete;
  LentBuffer& operator=(const LentBuffer&) = delete;

 private:
  FIXMatrix& T_;
  FIXMatrix& C_;
};

// The blend of the light and the dark image under control cn into R, the header into
// register tn.
bool blend(int32_t cn, FIXMatrix& R, int32_t tn, double ratio) {
  if (ratio != 0)
    SUBAriAgadScaled(kLight, RMMatrix(kDark), kDark, ratio, RMMatrix(cn), cn, R, tn);
  else
    SUBAriAgad(RMMatrix(kLight), kLight, RMMatrix(kDark), kDark, RMMatrix(cn), cn, R, tn);
  return !OperationRun::stopped();
}

}  // namespace

void SUBRelShadeVertical(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double c) {
  runOperation({.title = "Vertical hill shading (filter)"}, [&](OperationRun&) {
    const char* mode = gradientModeName(OptRelGraMod);
    if (!rawThenGain([&](FIXMatrix& R, int32_t rn) { DIPGradientFilter(S, sn, R, rn, mode, ""); }, T, tn, gain(c),
                     "<Vertical hill shading, raw>"))
      return;
    status("Vertical hill shading (filter)");
    QLBNormSet(RMHdr[tn], kPrintingNorm);
    status(platform().statusText() + ": Finished.");
  });
}

void SUBRelShadeOblique(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double e, double c) {
  runOperation({.title = "Oblique hill shading (filter)"}, [&](OperationRun&) {
    const double g = gain(c);
    bool finished;
    if (TestFlag != -1 && passAhead(S))
      finished = obliquePassAhead(
                     S, sn, T, tn, e, [g](float* row, size_t n) { return !gainRow(row, row, n, g); },
                     [](const FIXMatrix& M, const auto& row) {
                       return greyTransformRows(M, 1, [&](int32_t y, int32_t) { row(y); });
                     }) &&
                 DIPAborted != -1;
    else
      finished = rawThenGain([&](FIXMatrix& R, int32_t rn) { obliqueFilterPass(S, sn, R, rn, e); }, T, tn, g,
                             "<Oblique hill shading, raw>");
    if (!finished) return;
    status("Oblique hill shading (filter): Finished.");
    QLBNormSet(RMHdr[tn], kLightShadowNorm);
  });
}

void SUBRelShadeLightOblique(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double e, double c) {
  const Operation op{.title = "Light oblique hill shading (filter)", .subtext = "Light oblique hill shading: Error"};
  runOperation(op, [&](OperationRun&) {
    const double g = gain(c);
    const auto step = [g](float* row, size_t n) { return lightObliqueRow(row, n, g); };
    if (passAhead(S)) {
      if (!obliquePassAhead(S, sn, T, tn, e, step,
                            [](const FIXMatrix& M, const auto& row) { return lightObliqueRows(M, row); }))
        return;
    } else {
      obliqueFilterPass(S, sn, T, tn, e);
      if (DIPAborted == -1) return;
      // Band 1 only: the other bands keep the raw response.
      const size_t n = T.rowStride();
      if (!lightObliqueRows(T, [&](int32_t y) {
            if (!step(T.row(y, 1), n)) raiseFailure(rt::Overflow, "Overflow");
          }))
        return;
    }
    QLBNormSet(RMHdr[tn], kPrintingNorm);
  });
}

void SUBRelShadeCombined(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double e, double cL, double cS,
                         double cB) {
  // The subtext comes after the check of the source register: a refused source keeps the
  // one the command started with.
  runOperation({.title = "Combined hill shading (filter)"}, [&](OperationRun&) {
    const double gL = gain(cL), gS = gain(cS), gB = gain(cB);
    if (sn == 0) {
      FIXErrCode = err::IllegalSubroutineParameter;
      return;
    }
    HPErrSubtextSet("Combined hill shading (filter): Memory allocation failure");
    if (!verticalRaw(S, sn, T, tn)) return;
    const double ratio = lightFromDark(T, gL, gS);
    if (!lightAndDark(T, tn, gL, gS, ratio)) return;
    platform().showRegister(kDark);
    if (controlInTarget(S, T)) {
      if (!controlImageInTarget(S, sn, T, tn, e, gB, kRaw)) return;
      LentBuffer lent(T, kRaw);
      RMFile[kRaw] = "<Control hill shading>";
      platform().showRegister(kRaw);
      HPErrSubtextSet("Combined hill shading (filter): Generation error");
      blend(kRaw, RMMatrix(kRaw), tn, ratio);
    } else {
      if (!controlImage(S, sn, T, tn, e, gB, kRaw)) return;
      RMFile[kRaw] = "<Control hill shading>";
      platform().showRegister(kRaw);
      HPErrSubtextSet("Combined hill shading (filter): Generation error");
      blend(kRaw, T, tn, ratio);
    }
    if (DIPAborted == -1) return;
    status("Combined hill shading (filter): Finished.");
    QLBNormSet(RMHdr[tn], kPrintingNorm);
  });
}

void SUBRelShadeColorOblique(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double e, double d, double c) {
  runOperation({.title = "Colored oblique hill shading (filter)"}, [&](OperationRun&) {
    const double g = gain(c);
    ChannelPass passes[3];
    channelPasses(e, d, passes);
    // Outside test mode the channel registers are released at the end, unseen: the channels
    // of a one-band source go straight into the bands of the result instead, which spares
    // three images of fresh memory (on a large elevation model the most of the command's
    // time) and the synthesis' copy.
    const bool stacked = TestFlag != -1 && S.hasDims() && S.lbound(3) == 1 && S.ubound(3) == 1;
    // The passes, too, go into the bands straight, which spares the target's image for the
    // raw values.
    const bool direct = stacked && &S != &T;
    StackedChannels stack;
    for (int k = 0; k < 3; ++k) {
      const int32_t r = kChannels[k];
      auxLine(passes[k].aux);
      if (direct) {
        if (!stack.planes.hasDims()) stack.planes.redim(S.lbound(1), S.ubound(1), S.lbound(2), S.ubound(2), 1, 3);
        ChannelInBand channel(S, T, stack.planes, k + 1, passes[k].direction);
        if (!obliqueFilterPassIntoBand(S, sn, stack.planes, k + 1, tn, passes[k].direction)) return;
        stack.made = k + 1;
        if (!gainBandInPlace(stack.planes, k + 1, tn, r, g, channel.gained()) || OperationRun::stopped()) return;
        channel.done();
        QLBNormSet(RMHdr[r], kLightShadowNorm);
        continue;
      }
      obliqueFilterPass(S, sn, T, tn, passes[k].direction);
      if (DIPAborted == -1) return;
      if (stacked) {
        if (!stack.planes.hasDims()) stack.planes.redim(T.lbound(1), T.ubound(1), T.lbound(2), T.ubound(2), 1, 3);
        stack.made = k + 1;
        if (!gainIntoBand(T, tn, r, stack.planes, k + 1, g)) return;
      } else {
        SUBAriGreyTransform(T, tn, RMMatrix(r), r, g, 0);
      }
      if (OperationRun::stopped()) return;
      QLBNormSet(RMHdr[r], kLightShadowNorm);
    }
    auxLine("CHROME PROCESS");
    if (stacked)
      SUBChrRgbSynthesisStacked(T, tn, stack.planes);
    else
      SUBChrRgbSynthesis(T, tn);
    if (DIPAborted == -1) return;
    stack.made = 0;
    status("Colored oblique hill shading (filter): Finished.");
    QLBNormSet(RMHdr[tn], kLightShadowNorm);
    releaseChannels();
  });
}

void SUBRelShadeColorCombined(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double e, double d,
                              double cL, double cS, double cB) {
  // The subtext comes after the check of the source register, as in the combined shading.
  runOperation({.title = "Colored combined hill shading (filter)"}, [&](OperationRun&) {
    const double gL = gain(cL), gS = gain(cS), gB = gain(cB);
    if (sn == 0) {
      FIXErrCode = err::IllegalSubroutineParameter;
      return;
    }
    HPErrSubtextSet("Colored combined hill shading (filter): Memory allocation failure");
    auxLine("GRADIENT FILTER");
    if (!verticalRaw(S, sn, T, tn)) return;
    const double ratio = lightFromDark(T, gL, gS);
    if (!lightAndDark(T, tn, gL, gS, ratio)) return;
    platform().showRegister(kDark);
    ChannelPass passes[3];
    channelPasses(e, d, passes);
    // Channels 1 and 2 go into RM10 and RM11; channel 3 into the target, whose copy in RM12
    // then replaces the last control image.
    for (int k = 0; k < 3; ++k) {
      const int32_t bn = k < 2 ? kChannels[k] : tn;
      FIXMatrix& B = k < 2 ? RMMatrix(bn) : T;
      auxLine(passes[k].aux);
      if (!controlImage(S, sn, T, tn, passes[k].direction, gB, kChannels[2])) return;
      if (!blend(kChannels[2], B, bn, ratio)) return;
      QLBNormSet(RMHdr[bn], kPrintingNorm);
      RMFile[bn] = passes[k].name;
    }
    DIPRegCopy(T, tn, RMMatrix(kChannels[2]), kChannels[2]);
    if (OperationRun::stopped()) return;
    auxLine("CHROME PROCESS");
    HPErrSubtextSet("Colored combined hill shading (filter): Generation error");
    SUBChrRgbSynthesis(T, tn);
    if (DIPAborted == -1) return;
    status("Colored combined hill shading (filter): Finished.");
    QLBNormSet(RMHdr[tn], kPrintingNorm);
    releaseChannels();
  });
}

}  // namespace qlb
