#include "contours/shadow_contours.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <tuple>

#include "contours/contour_lines.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/numhelp.h"
#include "core/platform.h"
#include "core/progress.h"
#include "registers/operation.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr int32_t kScratch = 24;
constexpr int32_t kPrintingNorm = 1;
constexpr float kBlack = 255.0f, kGrey = 127.5f, kWhite = 0.0f;

// Adding and taking away 1.5 x 2^52 rounds a double below 2^51 in magnitude to an integer,
// half to even, as the default rounding mode does; unlike nearbyint it vectorises.
constexpr double kRoundHalfEven = 6755399441055744.0;

// Neighbours toward the light, row k - 1 for direction k: the first an edge neighbour, the
// second a corner neighbour, offsets (column, row) with rows growing to the north:
//
//   (-1,+1)  (0,+1)  (+1,+1)        direction 32 north, 4 north-east, 8 east,
//   (-1, 0)    p     (+1, 0)        12 south-east, 16 south, 20 south-west,
//   (-1,-1)  (0,-1)  (+1,-1)        24 west, 28 north-west
struct Neighbours {
  float w1;
  int32_t x1, y1;
  float w2;
  int32_t x2, y2;
};
constexpr Neighbours kExposition[32] = {
    {0.79f, 0, 1, 0.21f, 1, 1},    {0.51f, 0, 1, 0.49f, 1, 1},    {0.28f, 0, 1, 0.72f, 1, 1},
    {0.0f, 0, 0, 1.0f, 1, 1},      {0.28f, 1, 0, 0.72f, 1, 1},    {0.51f, 1, 0, 0.49f, 1, 1},
    {0.79f, 1, 0, 0.21f, 1, 1},    {1.0f, 1, 0, 0.0f, 0, 0},      {0.79f, 1, 0, 0.21f, 1, -1},
    {0.51f, 1, 0, 0.49f, 1, -1},   {0.28f, 1, 0, 0.72f, 1, -1},   {0.0f, 0, 0, 1.0f, 1, -1},
    {0.28f, 0, -1, 0.72f, 1, -1},  {0.51f, 0, -1, 0.49f, 1, -1},  {0.79f, 0, -1, 0.21f, 1, -1},
    {1.0f, 0, -1, 0.0f, 0, 0},     {0.79f, 0, -1, 0.21f, -1, -1}, {0.51f, 0, -1, 0.49f, -1, -1},
    {0.28f, 0, -1, 0.72f, -1, -1}, {0.0f, 0, 0, 1.0f, -1, -1},    {0.28f, -1, 0, 0.72f, -1, -1},
    {0.51f, -1, 0, 0.49f, -1, -1}, {0.79f, -1, 0, 0.21f, -1, -1}, {1.0f, -1, 0, 0.0f, 0, 0},
    {0.79f, -1, 0, 0.21f, -1, 1},  {0.51f, -1, 0, 0.49f, -1, 1},  {0.28f, -1, 0, 0.72f, -1, 1},
    {0.0f, 0, 0, 1.0f, -1, 1},     {0.28f, 0, 1, 0.72f, -1, 1},   {0.51f, 0, 1, 0.49f, -1, 1},
    {0.79f, 0, 1, 0.21f, -1, 1},   {1.0f, 0, 1, 0.0f, -1, 1},
};

// The looked-up direction as offsets within a matrix's rows of `stride` elements.
struct Light {
  float w1, w2;
  ptrdiff_t o1, o2;
};

Light lookUpLight(size_t stride) {
  Neighbours n;
  SUBRelExpositionNeighbours(OptRelLigExp, n.w1, n.x1, n.y1, n.w2, n.x2, n.y2);
  const auto s = static_cast<ptrdiff_t>(stride);
  return {n.w1, n.w2, n.x1 + n.y1 * s, n.x2 + n.y2 * s};
}

// The shading difference at v[0]; a neighbour of weight 0 takes no part. The differences
// of two floats are exact in doubles, so the sign is the true one and d is exactly 0 where
// the three values are equal.
inline double shade(const float* v, const Light& l) {
  const double v0 = v[0];
  double d = 0;
  if (l.w1 != 0) d += static_cast<double>(l.w1) * (v0 - static_cast<double>(v[l.o1]));
  if (l.w2 != 0) d += static_cast<double>(l.w2) * (v0 - static_cast<double>(v[l.o2]));
  return d;
}

void subscriptOutOfRange() { raiseSubscriptOutOfRange(); }

// The shading loop reads and writes these matrices (the source too) at the source's bounds,
// band 1.
void requireSourceBounds(const FIXMatrix& S, const FIXMatrix& m) {
  if (!m.inBounds(S.lbound(1), S.lbound(2), 1) || !m.inBounds(S.ubound(1), S.ubound(2), 1)) subscriptOutOfRange();
}

void setProgressMaximum(const FIXMatrix& S) {
  Platform& p = platform();
  p.setProgressRange(p.progress().Min, static_cast<float>(S.ubound(2)) / 20.0f);
}

// Runs row(y, x, n) for every row but the first and the last of the source's bounds, with
// x the second column and n the columns but the outermost two, polling after each row.
// False when the user aborted.
template <class Row>
bool shadingLoop(const FIXMatrix& S, const std::string& text, Row&& row) {
  setProgressMaximum(S);
  const int32_t x0 = S.lbound(1) + 1;
  const ptrdiff_t n = static_cast<ptrdiff_t>(S.ubound(1)) - x0;
  for (int32_t y = S.lbound(2) + 1; y <= S.ubound(2) - 1; ++y) {
    if (n > 0) row(y, x0, n);
    if (DIPProgress(y, text) == -1) return false;
  }
  return true;
}

void releaseScratch() {
  if (TestFlag == -1) return;  // kept for inspection
  RMUsed[kScratch] = 0;
  RMMatrix(kScratch).redim(0, 1, 0, 1, 0, 1);
}

void finish(int32_t tn, const std::string& finished) {
  platform().setStatusText(finished);
  QLBNormSet(RMHdr[tn], kPrintingNorm);
}

// A copy of the source's header for a one-band image in levels 0 .. 255.
void monoHeader(int32_t sn, int32_t tn) {
  FIXHeader h = RMHdr[sn];
  h.RadWLev = Fixed4::fromInt(255);
  h.RadBLev = Fixed4::fromInt(0);
  h.RadMode = "MONO";
  RMHdr[tn] = h;
  RMUsed[tn] = -1;
}

// Height classes of the filter variant: n(h x 10000 as a 32-bit float) \ e, e the scaled
// equidistance. False when some n(...) is beyond the 32-bit integers (or no number); the
// quotient of two whole numbers below 2^31, divided in doubles and truncated, is the
// truncated integer quotient.
[[gnu::target_clones("avx2", "default")]] bool filterClassRow(const float* h, float* cls, size_t n, double e) {
  bool fits = true;
  for (size_t i = 0; i < n; ++i) {
    const float s = h[i] * 10000.0f;
    const double r = (static_cast<double>(s) + kRoundHalfEven) - kRoundHalfEven;
    fits &= (r >= -2147483648.0) & (r <= 2147483647.0);
    cls[i] = static_cast<float>(std::trunc(r / e));
  }
  return fits;
}

}  // namespace

void SUBRelExpositionNeighbours(int32_t& direction, float& w1, int32_t& x1, int32_t& y1, float& w2, int32_t& x2,
                                int32_t& y2) {
  if (direction < 0) subscriptOutOfRange();
  int32_t k = direction % 32;
  if (k == 0) k = 32;
  direction = k;
  const Neighbours& n = kExposition[k - 1];
  std::tie(w1, x1, y1, w2, x2, y2) = std::tuple(n.w1, n.x1, n.y1, n.w2, n.x2, n.y2);
}

void SUBRelShadowContoursThickThin(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double equidistance) {
  qlbTrap([&] {
    FIXMatrix& C = RMMatrix(kScratch);
    RMFile[kScratch] = "<Contour lines with shadow (thick and thin)>";
    SUBRelContourGen(S, sn, C, kScratch, kBlack, OptRelLinMod, equidistance);
    const Light l = lookUpLight(S.rowStride());
    monoHeader(sn, tn);
    RMHdr[tn].ImgNofB = 1;
    T.redim(S.lbound(1), S.ubound(1), S.lbound(2), S.ubound(2), 1, 1);
    requireSourceBounds(S, S);
    requireSourceBounds(S, C);
    const float raise1 = l.w1 * kBlack, raise2 = l.w2 * kBlack;
    const bool done = shadingLoop(S, "Contour lines with shadow (thick and thin)", [&](int32_t y, int32_t x, ptrdiff_t n) {
      const float* c = C.ptr(x, y, 1);
      const float* v = S.ptr(x, y, 1);
      float* t = T.ptr(x, y, 1);
      for (ptrdiff_t i = 0; i < n; ++i) {
        if (c[i] == 0) continue;
        t[i] = kBlack;
        if (!(shade(v + i, l) < 0)) continue;
        // The widening lies away from the light.
        if (l.w1 != 0) t[i - l.o1] = QLBVarMax(t[i - l.o1], raise1);
        if (l.w2 != 0) t[i - l.o2] = QLBVarMax(t[i - l.o2], raise2);
      }
    });
    if (!done) return;
    releaseScratch();
    finish(tn, "Contour lines with shadow (thick and thin): Finished.");
  });
}

namespace {

// Black-grey and black-white: the generator's contour lines straight into the target, then
// band 1 shaded row by row by pixels(source, target, n, light) over the loop's pixels.
template <class Pixels>
void shadeGeneratedLines(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double equidistance,
                         const std::string& name, Pixels&& pixels) {
  qlbTrap([&] {
    SUBRelContourGen(S, sn, T, tn, kBlack, OptRelLinMod, equidistance);
    const Light l = lookUpLight(S.rowStride());
    requireSourceBounds(S, S);
    requireSourceBounds(S, T);
    const bool done = shadingLoop(S, name, [&](int32_t y, int32_t x, ptrdiff_t n) {
      pixels(S.ptr(x, y, 1), T.ptr(x, y, 1), n, l);
    });
    if (done) finish(tn, name + ": Finished.");
  });
}

}  // namespace

void SUBRelShadowContoursBlackGrey(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double equidistance) {
  shadeGeneratedLines(S, sn, T, tn, equidistance, "Contour lines with shadow (black-grey)",
                      [](const float* v, float* t, ptrdiff_t n, const Light& l) {
                        for (ptrdiff_t i = 0; i < n; ++i)
                          if (t[i] != 0) t[i] = shade(v + i, l) < 0 ? kBlack : kGrey;
                      });
}

void SUBRelShadowContoursBlackWhite(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double equidistance) {
  shadeGeneratedLines(S, sn, T, tn, equidistance, "Contour lines with shadow (black-white)",
                      [](const float* v, float* t, ptrdiff_t n, const Light& l) {
                        for (ptrdiff_t i = 0; i < n; ++i)
                          t[i] = t[i] == 0 ? kGrey : shade(v + i, l) > 0 ? kWhite : kBlack;
                      });
}

void SUBRelShadowContoursFiltered(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double equidistance) {
  const std::string name = "Contour lines with shadow (black-white, by filter)";
  const std::string memory = name + ": Memory allocation error";
  runOperation({.title = name.c_str(), .subtext = memory.c_str(), .freshAbort = true}, [&](OperationRun&) {
    const double q = equidistance < 0.01 ? 0.01 : equidistance;
    FIXMatrix& C = RMMatrix(kScratch);
    monoHeader(sn, kScratch);
    RMFile[kScratch] = "<" + name + ", scratch image>";
    C.redim(S.lbound(1), S.ubound(1), S.lbound(2), S.ubound(2), 1, 1);
    requireSourceBounds(S, S);

    HPErrSubtextSet(name + ": Error during pass 1/2");
    const double e = std::nearbyint(q * 10000.0);
    if (!(e <= 2147483647.0)) raiseFailure(rt::Overflow, "Overflow");
    setProgressMaximum(S);
    const std::string pass1 = name + ", pass 1/2";
    for (int32_t y = S.lbound(2); y <= S.ubound(2); ++y) {
      if (!filterClassRow(S.row(y, 1), C.row(y, 1), S.rowStride(), e)) raiseFailure(rt::Overflow, "Overflow");
      if (DIPProgress(y, pass1) == -1) return;
    }

    HPErrSubtextSet(name + ": Error during pass 2/2");
    const Light l = lookUpLight(C.rowStride());
    // Written in place: the target must hold the source's bounds already.
    requireSourceBounds(S, T);
    const bool done = shadingLoop(S, name + ", pass 2/2", [&](int32_t y, int32_t x, ptrdiff_t n) {
      const float* c = C.ptr(x, y, 1);
      float* t = T.ptr(x, y, 1);
      for (ptrdiff_t i = 0; i < n; ++i) {
        const double d = shade(c + i, l);
        t[i] = d > 0 ? kWhite : d < 0 ? kBlack : kGrey;
      }
    });
    if (!done) return;
    releaseScratch();
    finish(tn, name + ": Finished.");
  });
}

}  // namespace qlb
