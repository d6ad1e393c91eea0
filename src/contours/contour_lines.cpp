#include "contours/contour_lines.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/progress.h"
#include "registers/operation.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr int32_t kClassRegister = 28;
constexpr int32_t kPrintingNorm = 1;
constexpr float kNoContour = -9999.0f;

// Adding and taking away 1.5 x 2^52 rounds a double below 2^51 in magnitude to an integer,
// half to even, as the default rounding mode does; unlike nearbyint it vectorises.
constexpr double kRoundHalfEven = 6755399441055744.0;

// ---- pass 1 ---------------------------------------------------------------------------------

// Classes of one row, plus `plus` (0, or 1 for the norm contours), as 32-bit floats. The
// quotient of two whole numbers below 2^31 in magnitude, divided in doubles and truncated,
// is the truncated integer quotient: a quotient that is not whole lies at least 1/e from
// the next whole number, far more than the rounding of the division.
[[gnu::target_clones("avx2", "default")]] void classRow(const float* src, float* cls, size_t n, double e,
                                                        float plus) {
  for (size_t i = 0; i < n; ++i) {
    float h = src[i];
    h = h <= 1e18f ? h : 1e18f;  // no number too
    h = h < -1e18f ? -1e18f : h;
    float s = h * 100000.0f;
    s = s > 1e9f ? 1e9f : s;
    s = s < -1e9f ? -1e9f : s;
    const double r = (static_cast<double>(s) + kRoundHalfEven) - kRoundHalfEven;
    const double q = std::trunc(r / e) - (s < 0 ? 1.0 : 0.0);
    cls[i] = static_cast<float>(q) + plus;
  }
}

// Zones of one row against the ascending heights a[0..3].
[[gnu::target_clones("avx2", "default")]] void zoneRow(const float* src, float* zone, size_t n,
                                                       const float (&a)[4]) {
  const float a1 = a[0], a2 = a[1], a3 = a[2], a4 = a[3];
  for (size_t i = 0; i < n; ++i) {
    const float h = src[i];
    // A height that is no number fails every comparison and lands in zone 0.
    zone[i] = h >= a4 ? 255.0f : h >= a3 ? 191.25f : h >= a2 ? 127.5f : h >= a1 ? 63.75f : 0.0f;
  }
}

// ---- pass 2 ---------------------------------------------------------------------------------
// The three class rows around row y, each pointer at the column examined first:
//
//   a[i-1]  a[i]  a[i+1]     row y + 1 (north)
//   h[i-1]  h[i]  h[i+1]     row y
//   b[i-1]  b[i]  b[i+1]     row y - 1 (south)
//
// Modes 1 and 2 look at all eight, modes 3 and 4 at a[i], h[i-1], h[i+1], b[i].

template <int Mode>
[[gnu::always_inline]] inline bool lineAt(const float* b, const float* h, const float* a, size_t i) {
  const float v = h[i];
  if constexpr (Mode == 1)
    return (a[i - 1] > v) | (a[i] > v) | (a[i + 1] > v) | (h[i - 1] > v) | (h[i + 1] > v) | (b[i - 1] > v) |
           (b[i] > v) | (b[i + 1] > v);
  if constexpr (Mode == 2)
    return (a[i - 1] != v) | (a[i] != v) | (a[i + 1] != v) | (h[i - 1] != v) | (h[i + 1] != v) |
           (b[i - 1] != v) | (b[i] != v) | (b[i + 1] != v);
  if constexpr (Mode == 3) return (a[i] > v) | (h[i - 1] > v) | (h[i + 1] > v) | (b[i] > v);
  if constexpr (Mode == 4) return (a[i] != v) | (h[i - 1] != v) | (h[i + 1] != v) | (b[i] != v);
  return false;
}

[[gnu::target_clones("avx2", "default")]] void markLineRow(int32_t mode, const float* b, const float* h,
                                                           const float* a, float* out, size_t n, float line) {
  switch (mode) {
    case 1:
      for (size_t i = 0; i < n; ++i) out[i] = lineAt<1>(b, h, a, i) ? line : 0.0f;
      return;
    case 2:
      for (size_t i = 0; i < n; ++i) out[i] = lineAt<2>(b, h, a, i) ? line : 0.0f;
      return;
    case 3:
      for (size_t i = 0; i < n; ++i) out[i] = lineAt<3>(b, h, a, i) ? line : 0.0f;
      return;
    case 4:
      for (size_t i = 0; i < n; ++i) out[i] = lineAt<4>(b, h, a, i) ? line : 0.0f;
      return;
    default:
      return;  // an unknown mode writes nothing
  }
}

// Norm contours: the level (class + 1) x q where a higher class touches, else no contour.
[[gnu::target_clones("avx2", "default")]] void markNormRow(const float* b, const float* h, const float* a,
                                                           float* out, size_t n, double q) {
  for (size_t i = 0; i < n; ++i)
    out[i] = lineAt<1>(b, h, a, i) ? static_cast<float>(static_cast<double>(h[i]) * q) : kNoContour;
}

// ---- the two-pass scheme ----------------------------------------------------------------------

struct PassTexts {
  const char* memory;      // error subtexts of the three steps
  const char* pass1Error;
  const char* pass2Error;
  const char* pass1;       // progress texts, followed by the band as a Roman numeral
  const char* pass2;
  const char* finished;
};

constexpr PassTexts kContourTexts{
    .memory = "Contour lines: Memory allocation failure",
    .pass1Error = "Contour lines: Error during pass 1/2",
    .pass2Error = "Contour lines: Error during pass 2",
    .pass1 = "Contour lines, pass 1/2, band ",
    .pass2 = "Contour lines, pass 2/2, band ",
    .finished = "Contour lines: Finished.",
};
constexpr PassTexts kNormTexts{
    .memory = "Norme contours: Memory allocation error",
    .pass1Error = "Norme contours: Error during pass 1/2",
    .pass2Error = "Norme contours: Error during Pass 2/2",
    .pass1 = "Norme contours, pass 1/2, band ",
    .pass2 = "Norme contours, pass 2/2, band ",
    .finished = "Norme contours: Finished.",
};
constexpr PassTexts kSingleTexts{
    .memory = "Single contour lines: Memory allocation error",
    .pass1Error = "Single contour lines: Error during pass 1/2",
    .pass2Error = "Single contour lines: Error during pass 2/2",
    .pass1 = "Single contour lines, pass 1/2, band ",
    .pass2 = "Single contour lines, pass 2/2, band ",
    .finished = "Single contour lines: Finished.",
};

// The frame of the three operations: their memory text as the error subtext, the abort flag
// of the last poll cleared.
Operation frameOf(const PassTexts& texts) { return {.subtext = texts.memory, .freshAbort = true}; }

// Target tn and the class register take the source's header in levels 0 .. 255 and the
// source's bounds, the class register's memory asked for first; returns the class
// register's matrix. Not the frame's target: both headers and flags are set before either
// matrix, and the target's own matrix is redimensioned.
FIXMatrix& prepareRegisters(OperationRun& run, FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  FIXHeader h = RMHdr[sn];
  h.RadBLev = Fixed4::fromInt(0);
  h.RadWLev = Fixed4::fromInt(255);
  RMHdr[tn] = h;
  RMHdr[kClassRegister] = h;
  RMUsed[kClassRegister] = -1;
  RMUsed[tn] = -1;
  FIXMatrix& C = RMMatrix(kClassRegister);
  const int32_t x0 = S.lbound(1), x1 = S.ubound(1), y0 = S.lbound(2), y1 = S.ubound(2), B = S.ubound(3);
  C.redim(x0, x1, y0, y1, 1, B);
  T.redim(x0, x1, y0, y1, 1, B);
  // The loops read bands 1 .. B of the source.
  if (S.lbound(3) > 1) raiseSubscriptOutOfRange();
  run.progressRows(S.ubound(2));
  return C;
}

// Runs both passes of one operation in its frame (frameOf). Passes has start() (run where
// pass 1 begins), classify(source row, class row, n) and mark(south, row, north class rows
// from the second column, target row from the second column, n). The finished text comes
// before the single contours' norm, which adds its own to it. False when the user aborted.
template <class Passes>
bool twoPass(OperationRun& run, FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const PassTexts& texts,
             Passes& passes) {
  FIXMatrix& C = prepareRegisters(run, S, sn, T, tn);
  const int32_t x0 = S.lbound(1), x1 = S.ubound(1), y0 = S.lbound(2), y1 = S.ubound(2), B = S.ubound(3);
  HPErrSubtextSet(texts.pass1Error);
  passes.start();
  const size_t n = S.rowStride();
  for (int32_t b = 1; b <= B; ++b) {
    const std::string text = texts.pass1 + FIXRomanNumber(b);
    for (int32_t y = y0; y <= y1; ++y) {
      passes.classify(S.row(y, b), C.row(y, b), n);
      if (DIPProgress(y, text) != 0) return false;
    }
  }

  run.progressRows(S.ubound(2));
  HPErrSubtextSet(texts.pass2Error);
  const size_t inner = x1 - x0 >= 2 ? n - 2 : 0;  // columns but the outermost two
  for (int32_t b = 1; b <= B; ++b) {
    const std::string text = texts.pass2 + FIXRomanNumber(b);
    for (int32_t y = y0 + 1; y <= y1 - 1; ++y) {
      if (inner > 0) passes.mark(C.row(y - 1, b) + 1, C.row(y, b) + 1, C.row(y + 1, b) + 1, T.row(y, b) + 1, inner);
      if (DIPProgress(y, text) != 0) return false;
    }
  }

  platform().setStatusText(texts.finished);
  if (TestFlag != -1) {
    // Kept in test mode for inspection.
    RMUsed[kClassRegister] = 0;
    C.redim(0, 1, 0, 1, 0, 1);
  }
  return true;
}

struct ContourPasses {
  double q;
  float line;
  int32_t mode;
  double e = 0;
  void start() { e = contourScaledEquidistance(q); }
  void classify(const float* s, float* c, size_t n) const { classRow(s, c, n, e, 0.0f); }
  void mark(const float* b, const float* h, const float* a, float* out, size_t n) const {
    markLineRow(mode, b, h, a, out, n, line);
  }
};

struct NormPasses {
  double q;
  double e = 0;
  void start() { e = contourScaledEquidistance(q); }
  void classify(const float* s, float* c, size_t n) const { classRow(s, c, n, e, 1.0f); }
  void mark(const float* b, const float* h, const float* a, float* out, size_t n) const {
    markNormRow(b, h, a, out, n, contourClassingEquidistance(q));
  }
};

struct SinglePasses {
  float heights[4];
  float line;
  int32_t mode;
  void start() {}
  void classify(const float* s, float* c, size_t n) const { zoneRow(s, c, n, heights); }
  void mark(const float* b, const float* h, const float* a, float* out, size_t n) const {
    markLineRow(mode, b, h, a, out, n, line);
  }
};

// A 64-bit height as a 32-bit float; beyond the float range "Overflow".
float toSingle(double v) {
  if (std::fabs(v) > FLT_MAX) raiseFailure(rt::Overflow, "Overflow");
  return static_cast<float>(v);
}

}  // namespace

double contourClassingEquidistance(double q) { return q >= 0.0001 ? q : 0.0001; }

double contourScaledEquidistance(double q) {
  const double e = std::nearbyint(contourClassingEquidistance(q) * 100000.0);
  if (!(e <= 2147483647.0)) raiseFailure(rt::Overflow, "Overflow");
  return e;
}

int32_t contourClass(float h, double e) {
  float c;
  classRow(&h, &c, 1, e, 0.0f);
  return static_cast<int32_t>(c);
}

void SUBRelContourGen(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, float lineValue, int32_t mode,
                      double equidistance) {
  runOperation(frameOf(kContourTexts), [&](OperationRun& run) {
    ContourPasses passes{equidistance, lineValue, mode};
    return twoPass(run, S, sn, T, tn, kContourTexts, passes);
  });
}

void SUBRelNormContours(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double equidistance) {
  runOperation(frameOf(kNormTexts), [&](OperationRun& run) {
    NormPasses passes{equidistance};
    return twoPass(run, S, sn, T, tn, kNormTexts, passes);
  });
}

void SUBRelSingleContours(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, float lineValue, int32_t mode,
                          double h1, double h2, double h3, double h4) {
  // The heights are taken before the frame sets its texts and clears the abort flag: a
  // height beyond the float range fails with the subtext the command started with.
  SinglePasses passes{{}, lineValue, mode};
  if (qlbTrap([&] {
        const float given[4] = {toSingle(h1), toSingle(h2), toSingle(h3), toSingle(h4)};
        std::copy_n(given, 4, passes.heights);
      }))
    return;
  // Four values: an insertion sort, which also keeps to its bounds when one is no number.
  float* a = passes.heights;
  for (int i = 1; i < 4; ++i)
    for (int j = i; j > 0 && a[j] < a[j - 1]; --j) std::swap(a[j], a[j - 1]);
  runOperation(frameOf(kSingleTexts), [&](OperationRun& run) {
    if (!twoPass(run, S, sn, T, tn, kSingleTexts, passes)) return false;
    QLBNormSet(RMHdr[tn], kPrintingNorm);
    return true;
  });
}

}  // namespace qlb
