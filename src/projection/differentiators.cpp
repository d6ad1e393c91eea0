#include "projection/differentiators.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "core/constants.h"
#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/coords.h"
#include "fix/image_io.h"
#include "projection/engine_frame.h"
#include "registers/registers.h"
#include "rta/processor.h"
#include "rta/tables.h"

namespace qlb {

namespace {

const char* const kLabels[] = {
    "",
    "xdLambda/xdPhi",
    "ydLambda/ydPhi",
    "Meridian-/Parallelverzerrung (h/k)",
    "Indikatrix (a/b)",
    "Winkel-/Fl\u00e4chenverzerrung (2\u00b7omega/S)",
    "Airy-Kawraiski-Kriterium (epsilon\u00b2)",
};

// The dummy programs through which the engines learn the earth's dimensions.
constexpr const char* kDummyJ = "  _name Dummy\r\n  init\r\n  exit        \r\n  _end";
constexpr const char* kDummyH =
    "    _name Dummy \r\n    init        \r\n    exit        \r\n    _end        ";

int32_t limitType(double& d1) {
  d1 = std::trunc(d1);
  if (!(d1 >= 1) || d1 > 6) d1 = 6;
  return static_cast<int32_t>(d1);
}

bool enoughBands(const FIXMatrix& G, const char* text) {
  if (G.hasDims() && G.ubound(3) >= 2) return true;
  platform().showMessage(text);
  FIXErrCode = err::BandAboveCount;
  return false;
}

// The target header: the given one as a two-band SINGLE image of the pairs.
FIXHeader pairHeader(const FIXHeader& from) {
  FIXHeader h = from;
  RttGeneratorHeader(h, 2);
  return h;
}

struct EarthDimensions {
  double rx = 0, ry = 0, rx2 = 1, ry2 = 1;
};

// Assembles and runs the dummy program with the geometry of source and target and reads the
// radii it was given. A faulty assembly shows the error box and goes on (code 0).
EarthDimensions dummyPass(RTAEngineLock& lock, const char* text, const FIXHeader& source, const FIXHeader& target,
                          const RttEngineTexts& texts) {
  FIXErrCode = 0;
  lock.assemble(text, RttSetupParams(source, target));
  if (FIXErrCode != 0) {
    HPErrMessage(texts.assemblerError);
    FIXErrCode = 0;
  }
  EarthDimensions e;
  if (!lock.owns()) return e;  // the tables belong to a running engine: do not run them
  RTASymbols[RTAAdrX].Value = 0;
  RTASymbols[RTAAdrY].Value = 0;
  RTASymbols[RTAAdrZ].Value = 0;
  RTAProcessor();
  for (const RTASymbolEntry& s : RTASymbols) {
    if (s.Name == "Rx") e.rx = s.Value;
    else if (s.Name == "Ry") e.ry = s.Value;
    else if (s.Name == "Rx'") e.rx2 = s.Value;
    else if (s.Name == "Ry'") e.ry2 = s.Value;
  }
  return e;
}

// Clears the target from hdr; false (with the engine's text and the code) on failure.
bool clearTarget(const RttEngineTexts& texts, FIXHeader& hdr, FIXMatrix& T) {
  FIXMatClear(hdr, T, std::span<const float>(BandEmpty + 1, kMaxBands), FixUi::StatusAndProgress);
  if (FIXErrCode == 0) return true;
  platform().setStatusText(texts.initError + std::to_string(FIXErrCode));
  return false;
}

void writePair(FIXMatrix& T, int32_t c, int32_t r, int32_t t, double xl, double xp, double yl, double yp,
               double cphi) {
  float v1, v2;
  if (!RttDistortionPair(t, xl, xp, yl, yp, cphi, v1, v2)) raiseFailure(rt::Overflow, "Overflow");
  float* p = T.ptr(c, r, 1);
  p[0] = v1;
  p[T.bandStride()] = v2;
}

// Bands 1 and 2 of rows r - 1, r and r + 1 of a generator, each from column 0 on, so that
// column c is element c.
struct RowTriple {
  const float *band1, *band2, *south1, *south2, *north1, *north2;
  RowTriple(const FIXMatrix& g, int32_t r)
      : band1(g.ptr(0, r, 1)), band2(g.ptr(0, r, 2)), south1(g.ptr(0, r - 1, 1)), south2(g.ptr(0, r - 1, 2)),
        north1(g.ptr(0, r + 1, 1)), north2(g.ptr(0, r + 1, 2)) {}
};

// The same words whether the code table counted errors or not.
void endReport(const RttEngineTexts& texts, int32_t t) {
  platform().setProgressValue(0);
  const std::string finished = std::string(texts.endName) + ", " + RTAProgName + ", " + kLabels[t] + ": Finished.";
  RttEndReport(finished, finished);
}

}  // namespace

namespace {

// The arithmetic of RttDistortionPair up to its arc tangent.
struct DistortionCore {
  double h, k, P, Q, a, b, ratio, S;
};

inline DistortionCore distortionCore(double xl, double xp, double yl, double yp, double cphi) {
  DistortionCore d;
  d.h = std::sqrt(yp * yp + xp * xp);
  d.k = std::sqrt(yl * yl + xl * xl) / cphi;
  d.P = std::sqrt((xp - yl / cphi) * (xp - yl / cphi) + (xl / cphi + yp) * (xl / cphi + yp));
  d.Q = std::sqrt((xp + yl / cphi) * (xp + yl / cphi) + (yp - xl / cphi) * (yp - xl / cphi));
  d.a = std::fabs((d.Q + d.P) / 2);
  d.b = std::fabs((d.P - d.Q) / 2);
  double w = 2 * std::sqrt(d.b * d.a);
  if (w == 0) w = 1e-12;
  d.ratio = (d.a - d.b) / w;
  d.S = std::fabs((yl * xp - xl * yp) / cphi);
  return d;
}

inline bool distortionFinish(int32_t t, const DistortionCore& d, double xl, double xp, double yl, double yp,
                             float& v1, float& v2) {
  const double omega2 = 2 * std::atan(d.ratio) * 180 / QLBPi;
  auto limited = [](double v) {
    if (v > 1e6) v = 1e6;
    if (v <= 0) v = 1 / 1e6;
    return v;
  };
  // eps2 lies within 0 .. 191 (the logarithms lie within +-13.82) and so can neither make the
  // check's sum overflow nor keep it from doing so: the types that do not give it leave it out.
  double eps2 = 0;
  if (t < 1 || t > 5) {
    const double la = std::log(limited(d.a)), lb = std::log(limited(d.b));
    eps2 = (lb * lb + la * la) * 0.5;
  }
  if (!std::isfinite(d.h + d.k + d.P + d.Q + d.a + d.b + omega2 + d.S + eps2 + xl + xp + yl + yp)) return false;
  double p1 = 0, p2 = 0;
  switch (t) {
    case 1: p1 = xl, p2 = xp; break;
    case 2: p1 = yl, p2 = yp; break;
    case 3: p1 = d.h, p2 = d.k; break;
    case 4: p1 = d.a, p2 = d.b; break;
    case 5: p1 = omega2, p2 = d.S; break;
    default: p1 = eps2, p2 = 0; break;
  }
  v1 = static_cast<float>(RttLimited(p1));
  v2 = static_cast<float>(RttLimited(p2));
  return true;
}

}  // namespace

bool RttDistortionPair(int32_t t, double xl, double xp, double yl, double yp, double cphi, float& v1, float& v2) {
  return distortionFinish(t, distortionCore(xl, xp, yl, yp, cphi), xl, xp, yl, yp, v1, v2);
}

void SUBRttDifferentiator(FIXMatrix& G, int32_t gn, FIXMatrix& T, int32_t tn, double& type, double& scale) {
  const RttEngineTexts& texts = rttTexts(RttEngine::Differentiator);
  qlbTrap([&] {
    const int32_t t = limitType(type);
    if (!enoughBands(G, "Projection engine/differentiator: Generator image has less than 2 bands. Abort.")) return;
    // The scale number divides the factors; the item's dialog never sends 0.
    if (scale == 0) raiseFailure(rt::DivisionByZero, "Division by zero");
    FIXHeader target = pairHeader(RMHdr[gn]);
    RTAEngineLock lock;
    const EarthDimensions e = dummyPass(lock, kDummyJ, RMHdr[gn], target, texts);
    if (!clearTarget(texts, target, T)) return;
    RMHdr[tn] = target;
    RMFile[tn] = "<Differentiator image>";
    RMUsed[tn] = -1;
    const double fx = e.rx / scale / 180 * QLBPi, fy = e.ry / scale / 180 * QLBPi;
    const int32_t X = std::min(target.ImgXXXX, G.ubound(1) - 1), Y = std::min(target.ImgYYYY, G.ubound(2) - 1);
    platform().setProgressRange(0, static_cast<float>(target.ImgYYYY) / 20);
    const std::string progress = std::string(texts.progressPrefix) + RTAProgName + ", " + kLabels[t];
    const FIXMatrix& g = G;
    // Pieces of a row at a time, in two passes: the square roots and divisions of one pixel
    // wait on one another, and a loop over the pixels without a call lets the processor work
    // on several at once; the arc tangents, the checks and the writes follow in column order,
    // so that a failure stops at the same pixel as before.
    constexpr int32_t kPiece = 256;
    std::array<double, kPiece> pxl, pxp, pyl, pyp;
    std::array<DistortionCore, kPiece> core;
    for (int32_t r = 2; r <= Y - 1; ++r) {
      const RowTriple rows(g, r);
      const float *lon = rows.band1, *lat = rows.band2, *south1 = rows.south1, *south2 = rows.south2,
                  *north1 = rows.north1, *north2 = rows.north2;
      for (int32_t c0 = 2; c0 <= X - 1; c0 += kPiece) {
        const int32_t c1 = std::min(X - 1, c0 + kPiece - 1);
        for (int32_t c = c0; c <= c1; ++c) {
          const size_t i = static_cast<size_t>(c - c0);
          const double cphi = std::cos(static_cast<double>(lat[c]) / 180 * QLBPi);
          const double A = (static_cast<double>(lon[c - 1]) - lon[c + 1]) / 2 * fx;
          const double B = (static_cast<double>(lat[c - 1]) - lat[c + 1]) / 2 * fx;
          const double C = (static_cast<double>(south1[c]) - north1[c]) / 2 * fy;
          const double D = (static_cast<double>(south2[c]) - north2[c]) / 2 * fy;
          double det = D * A - C * B;
          if (det == 0) det = 1e-100;
          pxl[i] = D / det;
          pxp[i] = -(C / det);
          pyl[i] = -(B / det);
          pyp[i] = A / det;
          core[i] = distortionCore(pxl[i], pxp[i], pyl[i], pyp[i], cphi);
        }
        float* v1 = T.ptr(c0, r, 1);
        float* v2 = T.ptr(c0, r, 2);
        for (size_t i = 0; i <= static_cast<size_t>(c1 - c0); ++i)
          if (!distortionFinish(t, core[i], pxl[i], pxp[i], pyl[i], pyp[i], v1[i], v2[i]))
            raiseFailure(rt::Overflow, "Overflow");
      }
      if (DIPProgress(r, progress) == -1) return;
    }
    endReport(texts, t);
  });
}

void SUBRttDirectDifferentiator(FIXMatrix& G, int32_t gn, FIXMatrix& T, int32_t tn, double& type, double& scale) {
  const RttEngineTexts& texts = rttTexts(RttEngine::DirectDifferentiator);
  qlbTrap([&] {
    const int32_t t = limitType(type);
    double s = std::fabs(scale);
    if (s > 1e12) s = 1e12;
    if (s < 1) s = 1;
    if (!enoughBands(G, "Projection engine/direct differentiator: Generator image has less than 2 bands: Abort."))
      return;
    FIXHeader frame;
    if (!RttTargetFrame(texts, frame)) return;
    FIXHeader target = pairHeader(frame);
    const FIXHeader source = RMHdr[gn];
    RTAEngineLock lock;
    const EarthDimensions e = dummyPass(lock, kDummyH, source, frame, texts);
    if (!clearTarget(texts, target, T)) return;
    RMHdr[tn] = target;  // name and in-use flag stay as they were
    const RttGeoAxes from(source), to(target);
    const double fx = 1 / from.px / e.rx2 * e.rx * s, fy = 1 / from.py / e.ry2 * e.ry * s;
    const int32_t X = std::min(source.ImgXXXX, G.ubound(1) - 1), Y = std::min(source.ImgYYYY, G.ubound(2) - 1);
    const double xt = target.ImgXXXX, yt = target.ImgYYYY;
    platform().setProgressRange(0, static_cast<float>(source.ImgYYYY) / 20);
    const std::string progress = std::string(texts.progressPrefix) + RTAProgName + ", " + kLabels[t];
    const FIXMatrix& g = G;
    for (int32_t r = 2; r <= Y - 1; ++r) {
      const double cphi = std::cos(from.geoY(r) / 180 * QLBPi);
      const RowTriple rows(g, r);
      const float *mx = rows.band1, *my = rows.band2, *south1 = rows.south1, *south2 = rows.south2,
                  *north1 = rows.north1, *north2 = rows.north2;
      for (int32_t c = 2; c <= X - 1; ++c) {
        const double xl = fx * (static_cast<double>(mx[c - 1]) - mx[c + 1]) / 2;
        const double xp = fx * (static_cast<double>(south1[c]) - north1[c]) / 2;
        const double yl = fy * (static_cast<double>(my[c - 1]) - my[c + 1]) / 2;
        const double yp = fy * (static_cast<double>(south2[c]) - north2[c]) / 2;
        const double px = to.imgX(mx[c]), py = to.imgY(my[c]);
        if (!(px >= 1 && px <= xt && py >= 1 && py <= yt)) {
          float v1, v2;  // a dropped pixel still computes its measures
          if (!RttDistortionPair(t, xl, xp, yl, yp, cphi, v1, v2)) raiseFailure(rt::Overflow, "Overflow");
          continue;
        }
        writePair(T, static_cast<int32_t>(std::nearbyint(px)), static_cast<int32_t>(std::nearbyint(py)), t, xl,
                  xp, yl, yp, cphi);
      }
      if (DIPProgress(r, progress) == -1) return;
    }
    endReport(texts, t);
  });
}

}  // namespace qlb
