#include "relief/lambert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/constants.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "numerics/matlib.h"
#include "radiometry/point_ops.h"
#include "registers/operation.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {
constexpr int32_t kScratch = 31;
constexpr int32_t kLightShadowNorm = 4;

// A unit vector pointing horizontally away from the light, and up by its height.
struct Light {
  double x, y, z, length;
};

Light lightFrom(double azimuth, double height) {
  double a = azimuth + 180;
  if (a > 360) a -= 360;
  a = a * QLBPi / 180;
  const double h = height * QLBPi / 180;
  Light L{std::cos(h) * std::cos(a), std::cos(h) * std::sin(a), std::sin(h), 0};
  double sq = 0;
  MATDot3(L.x, L.y, L.z, L.x, L.y, L.z, sq);
  L.length = std::sqrt(sq);
  return L;
}

void warnIfNotUnit(const Light& L) {
  if (L.length >= 0.9999 && L.length <= 1.0001) return;
  platform().showMessage("Warning - programing error: Light vector length must be 1");
}

// One computed row: for every pixel the normal from the rows south and north and the
// neighbours west and east, then its cosine with each of the K lights into out[k]; the
// running extremes take every cosine, in pixel order: a cosine replaces the extreme only
// when strictly beyond it.
//
// The row goes in blocks: first the cosines of a block, which run in vector lanes, then the
// extremes over them in four interleaved lanes. Lanes find the same extreme value as the
// pixel order; only which zero (+0 or -0) the pixel order keeps can differ, so a block whose
// lane extreme is zero takes its extremes again in pixel order.
template <int K>
[[gnu::always_inline]] inline void cosineRowOf(float* const* out, const float* __restrict s,
                                               const float* __restrict c, const float* __restrict n, size_t count,
                                               double twoS, const Light* L, double& lo, double& hi) {
  constexpr size_t kBlock = 256, kLanes = 4;
  using V4d = double __attribute__((vector_size(kLanes * sizeof(double))));
  double v[K][kBlock];
  double mn = lo, mx = hi;
  for (size_t at = 0; at < count; at += kBlock) {
    const size_t m = std::min(kBlock, count - at);
    for (size_t i = 0; i < m; ++i) {
      const size_t p = at + i;
      const double nx = (static_cast<double>(s[p]) - n[p]) / twoS;
      const double ny = (static_cast<double>(c[p - 1]) - c[p + 1]) / twoS;
      const double len = std::sqrt(nx * nx + ny * ny + 1.0);
      for (int k = 0; k < K; ++k) {
        const double r = (nx * L[k].x + ny * L[k].y + -1.0 * L[k].z) / (len * L[k].length);
        v[k][i] = r;
        out[k][p] = static_cast<float>(r);
      }
    }
    // Written in vector lanes: the compiler leaves the lanes' comparisons to one value at a time.
    V4d lmn = {mn, mn, mn, mn}, lmx = {mx, mx, mx, mx};
    for (int k = 0; k < K; ++k) {
      size_t i = 0;
      for (; i + kLanes <= m; i += kLanes) {
        V4d r;
        std::memcpy(&r, v[k] + i, sizeof r);
        lmn = r < lmn ? r : lmn;
        lmx = r > lmx ? r : lmx;
      }
      for (; i < m; ++i) {
        const double r = v[k][i];
        lmn[0] = r < lmn[0] ? r : lmn[0];
        lmx[0] = r > lmx[0] ? r : lmx[0];
      }
    }
    double bmn = lmn[0], bmx = lmx[0];
    for (size_t j = 1; j < kLanes; ++j) {
      bmn = lmn[j] < bmn ? lmn[j] : bmn;
      bmx = lmx[j] > bmx ? lmx[j] : bmx;
    }
    if (bmn == 0 || bmx == 0) {
      for (size_t i = 0; i < m; ++i)
        for (int k = 0; k < K; ++k) {
          const double r = v[k][i];
          mn = r < mn ? r : mn;
          mx = r > mx ? r : mx;
        }
    } else {
      mn = bmn;
      mx = bmx;
    }
  }
  lo = mn;
  hi = mx;
}

[[gnu::target_clones("avx2", "default")]] void cosineRow1(float* const* out, const float* s, const float* c,
                                                          const float* n, size_t count, double twoS, const Light* L,
                                                          double& lo, double& hi) {
  cosineRowOf<1>(out, s, c, n, count, twoS, L, lo, hi);
}
[[gnu::target_clones("avx2", "default")]] void cosineRow3(float* const* out, const float* s, const float* c,
                                                          const float* n, size_t count, double twoS, const Light* L,
                                                          double& lo, double& hi) {
  cosineRowOf<3>(out, s, c, n, count, twoS, L, lo, hi);
}

// v := -(k v) - P, each step a 32-bit float; returns the largest magnitude of the new values
// (NaN aside). Written in vector lanes: the compiler leaves a running maximum to one value at
// a time.
[[gnu::target_clones("avx2", "default")]] float stretchRow(float* __restrict t, size_t count, float k, float P) {
  using V8f = float __attribute__((vector_size(32)));
  using V8u = uint32_t __attribute__((vector_size(32)));
  V8f m = {};
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    V8f v;
    std::memcpy(&v, t + i, sizeof v);
    v = k * v;
    v = -v;
    v = v - P;
    std::memcpy(t + i, &v, sizeof v);
    const V8f a = reinterpret_cast<V8f>(reinterpret_cast<V8u>(v) & 0x7fffffffu);
    m = a > m ? a : m;
  }
  float largest = 0;
  for (int l = 0; l < 8; ++l) largest = m[l] > largest ? m[l] : largest;
  for (; i < count; ++i) {
    float v = k * t[i];
    v = -v;
    v = v - P;
    t[i] = v;
    const float a = std::fabs(v);
    largest = a > largest ? a : largest;
  }
  return largest;
}

struct Variant {
  const char* name;         // operation name in the texts
  const char* allocation;   // first error subtext
  const char* unitMessage;  // box of a wrong unit
};
constexpr Variant kPlain{"Lambert illumination", "Lambert illumination: Memory allocation failure",
                         "The Lambert illumination needs the RadUnit Meter (»M«) at DEM."};
constexpr Variant kColoured{"Colored Lambert illumination", "Colored Lambert illumination: Memory allocation error",
                            "The colored Lambert illumination needs the RadUnit Meter (»M«) at DEM."};

bool unitIsMetre(const FIXHeader& h) {
  const char first = h.RadUnit.str()[0];
  return first == 'M' || first == 'm';
}

// A wrong unit is refused (box, not-implemented code) before the accumulator is cleared, so
// that nothing is lost.
bool unitAccepted(const Variant& var, int32_t sn) {
  if (unitIsMetre(RMHdr[sn])) return true;
  platform().showMessage(var.unitMessage, std::string(var.name) + ": Error message");
  FIXErrCode = err::NotImplemented;
  return false;
}

// One run of either illumination, step by step: what a step works out the next one reads.
class LambertRun {
 public:
  LambertRun(const Variant& var, const FIXMatrix& S, FIXMatrix& out, int bands)
      : var_(var), S_(S), out_(out), bands_(bands) {
    const int64_t width = int64_t{S.ubound(1)} - S.lbound(1) - 1;
    n_ = width > 0 ? static_cast<size_t>(width) : 0;
  }

  // Target tn takes the source's header as a MONO or RGB image of the illumination's bands.
  // Not the frame's target, which has the source's bands: the header is complete before the
  // matrix's memory is asked for, and the progress range set after it.
  void prepareTarget(OperationRun& run, int32_t sn, int32_t tn) {
    RMHdr[tn] = RMHdr[sn];
    RMUsed[tn] = -1;
    RMHdr[tn].RadMode = bands_ == 1 ? "MONO" : "RGB";
    RMHdr[tn].ImgNofB = bands_;
    out_.redim(S_.lbound(1), S_.ubound(1), S_.lbound(2), S_.ubound(2), 1, bands_);
    run.progressRows(S_.ubound(2));
  }

  // The pixel size s = p / |f| (written back into p) and the lights of the azimuths.
  void prepareLights(const double* azimuths, double h, double& p, double f) {
    if (f == 0) raiseFailure(rt::DivisionByZero, "Division by zero");
    const double s = p / std::fabs(f);
    p = s;
    twoS_ = 2 * s;
    for (int k = 0; k < bands_; ++k) L_[k] = lightFrom(azimuths[k], h);
    warnIfNotUnit(L_[bands_ / 2]);
  }

  // Pass 1: the cosines of every computed pixel with each light, and their extremes. False
  // when the user aborted.
  bool normals() {
    const std::string text = std::string(var_.name) + ", pass 1/2: Compute the normal vectors";
    HPErrSubtextSet(bands_ == 1 ? "Lambert illumination, Pass 1/2: Compute the normal vectors" : text);
    const int32_t x0 = x0Of();
    for (int32_t y = S_.lbound(2) + 1; y <= S_.ubound(2) - 1; ++y) {
      if (n_ > 0) {
        float* rows[3];
        for (int k = 0; k < bands_; ++k) rows[k] = out_.ptr(x0, y, k + 1);
        (bands_ == 1 ? cosineRow1 : cosineRow3)(rows, S_.ptr(x0, y - 1, 1), S_.ptr(x0, y, 1), S_.ptr(x0, y + 1, 1),
                                                 n_, twoS_, L_, lo_, hi_);
      }
      if (DIPProgress(y, text) != 0) return false;
    }
    return true;
  }

  // Pass 2: the cosines stretched to +-127.5 by the larger extreme and shifted so that a
  // plane lies at 0. False when the user aborted.
  bool stretch() {
    const Light& middle = L_[bands_ / 2];
    double dot = 0;
    MATDot3(0, 0, 1, middle.x, middle.y, middle.z, dot);
    P_ = static_cast<float>(dot);
    const std::string text = std::string(var_.name) + ", pass 2/2: Dynamic transformation";
    HPErrSubtextSet(text);
    const double m = std::max(std::fabs(hi_), std::fabs(lo_));
    if (m == 0) raiseFailure(rt::DivisionByZero, "Division by zero");
    const float k = static_cast<float>(127.5 / m);
    P_ = P_ * k;
    // Known here, it spares the normalisation its pass that looks for values beyond the float
    // range; the frame holds zeros.
    const int32_t x0 = x0Of();
    for (int32_t b = 1; b <= bands_; ++b)
      for (int32_t y = S_.lbound(2) + 1; y <= S_.ubound(2) - 1; ++y) {
        if (n_ > 0) largest_ = std::max<double>(largest_, stretchRow(out_.ptr(x0, y, b), n_, k, P_));
        if (DIPProgress(y, text) != 0) return false;
      }
    return true;
  }

  // The light-shadow norm with its levels shifted by the plane tone; below mode 0.5 the
  // normalisation to bytes. Ends on the status text that tells where the planes lie.
  void finish(int32_t tn, double mode) {
    FIXHeader& hdr = RMHdr[tn];
    QLBNormSet(hdr, kLightShadowNorm);
    const Fixed4 shift = Fixed4::fromDouble(P_);
    hdr.RadBLev = hdr.RadBLev - shift;
    hdr.RadWLev = hdr.RadWLev - shift;
    Platform& pf = platform();
    if (mode < 0.5) {
      if (!normalise(tn)) return;
      RMHdr[tn].ImgDTyp = "BYTE";
      pf.setStatusText("Lambert illumination finished (planes have grey value " +
                       formatPattern(127.5 - P_, "###0.00") + " white=0, black=255).");
    } else {
      pf.setStatusText("Lambert illumination finished (planes in zero tone but irregular black and white level).");
    }
  }

 private:
  int32_t x0Of() const { return S_.lbound(1) + 1; }

  // False when the normalisation or the copy back set a code.
  bool normalise(int32_t tn) {
    int32_t norm = 1;
    if (TestFlag != -1) {
      // RM31 would be released unseen right after the command: the normalization goes
      // over the result's own pixels, and the copy back carries only the header, flags
      // and texts. That spares an image of fresh memory and the copy.
      SUBRadNormalizeOverSource(out_, tn, kScratch, norm, largest_);
      if (FIXErrCode != 0) return false;
      platform().setProgressRange(0, static_cast<float>(out_.ubound(2) / 20));  // as the copy sets it
      DIPRegCopy(out_, kScratch, out_, tn);
    } else {
      SUBRadNormalize(out_, tn, RMMatrix(kScratch), kScratch, norm);
      if (FIXErrCode != 0) return false;
      DIPRegCopy(RMMatrix(kScratch), kScratch, out_, tn);
    }
    return FIXErrCode == 0;
  }

  const Variant& var_;
  const FIXMatrix& S_;
  FIXMatrix& out_;
  int bands_;
  size_t n_ = 0;  // computed columns
  double twoS_ = 0;
  Light L_[3] = {};
  double lo_ = 1e12, hi_ = -1e12;  // extremes of the cosines
  float P_ = 0;                    // the plane tone, then its stretched value
  double largest_ = 0;             // largest magnitude after the stretch
};

// The whole procedure for the given light azimuths (one, or az + d, az, az - d); the middle
// one gives the plane tone.
void lambert(const Variant& var, FIXMatrix& S, float sourceNumber, FIXMatrix& T, int32_t tn, const double* azimuths,
             int bands, double h, double& p, double f, double mode) {
  const double rounded = std::nearbyint(static_cast<double>(sourceNumber));
  const int32_t sn = rounded >= 0 && rounded < kRegisterCount ? static_cast<int32_t>(rounded) : -1;
  const Operation op{.title = var.name, .subtext = var.allocation, .freshAbort = true, .registers = {sn, tn}};
  runOperation(op, [&](OperationRun& run) {
    if (!unitAccepted(var, sn)) return;
    if (S.lbound(3) > 1 || S.ubound(3) < 1) raiseSubscriptOutOfRange();
    TargetMatrix target(S, T);
    LambertRun lr(var, S, target.get(), bands);
    lr.prepareTarget(run, sn, tn);
    lr.prepareLights(azimuths, h, p, f);
    if (lr.normals() && lr.stretch()) lr.finish(tn, mode);
  });
}

}  // namespace

void SUBRelLambert(FIXMatrix& S, float& sn, FIXMatrix& T, int32_t& tn, double& az, double& h, double& p,
                   double& f, double& mode) {
  const double azimuths[1] = {az};
  lambert(kPlain, S, sn, T, tn, azimuths, 1, h, p, f, mode);
}

void SUBRelLambertColor(FIXMatrix& S, float& sn, FIXMatrix& T, int32_t& tn, double& az, double& h, double& p,
                        double& f, double& d, double& mode) {
  const double azimuths[3] = {az + d, az, az - d};
  lambert(kColoured, S, sn, T, tn, azimuths, 3, h, p, f, mode);
}

}  // namespace qlb
