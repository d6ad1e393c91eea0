#include "relief/aerial.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/header.h"
#include "fix/progress.h"
#include "registers/files.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr int32_t kDem = kAirDemRegister;
constexpr int32_t kScratch = 31;

void status(const std::string& text) { platform().setStatusText(text); }

float single(double v) {
  if (std::isfinite(v) && std::fabs(v) > FLT_MAX) raiseFailure(rt::Overflow, "Overflow");
  return static_cast<float>(v);
}

// One effect: its name, the band text of its progress and the last line of its box.
struct Effect {
  const char* name;
  const char* bandText;
  const char* advice;
};
constexpr const char* kAdvice = "Please load RM19: with a DEM in accumulators geometry.";
constexpr Effect kLog{"Aerial perspective by contrast/logarithmical",
                      "Aerial perspective by contrast/logarithmical, band ",
                      "Please load RM19: with a DEM in the accumulator geometry."};
constexpr Effect kLin{"Aerial perspective by contrast/linear", "Aerial perspective by contrast/linear, band ", kAdvice};
constexpr Effect kLuminance{"Aerial perspective by brightness", "Aerial perspective by brightness, linear, band ",
                            kAdvice};
constexpr Effect kColour{"Aerial perspective by color", "Aerial perspective by color, linear, band ", kAdvice};

// The base height and a reference height apart from it, as 32-bit reals. The reference
// height of equal heights lies 0.0001 above; where that is lost in the rounding (from 2048
// on) the next representable value takes its place, which keeps the division defined.
void heights(double h1, double h2, float& base, float& reference) {
  base = single(h1);
  reference = single(h2);
  if (base == reference) {
    reference = single(static_cast<double>(base) + 0.0001);
    if (reference == base) reference = std::nextafter(base, FLT_MAX);
  }
}

// Checks the DEM memory; false (with the box shown and the check's code set) when it does
// not fit. The status field shows the check's text either way.
bool demFits(const Effect& e) {
  std::string text;
  SUBAirCheckDem(text);
  status(std::string(e.name) + ": " + text);
  if (FIXErrCode == 0) return true;
  const uint8_t code = FIXErrCode;
  platform().showMessage("Not to accumulator matching DEM memory RM19: \r\n\r\n" + text + "\r\n\r\n" + e.advice,
                         e.name);
  FIXErrCode = code;
  return false;
}

// The frame of the four effects after the parameters are read: the DEM check, the target
// re-dimensioned to the source's bounds (its header kept), and one pass over every band,
// row and column, frame included, with out = op(factor(r), v, band) for r = (h - h1) /
// (h2 - h1). factor gives the part of the effect that depends on the height alone as a
// 32-bit real; op returns the result in 64 bits; a result beyond the 32-bit range is an
// overflow.
//   Where the factor is dear (Reuse) and there are several bands, the factors of band 1 wait
// in the last band's rows for the later bands, which then take them instead of working them
// out again; the last band overwrites each factor with its result after reading it. However
// the pass ends, the last band's rows that still hold factors are cleared again, so that
// what an abort or a failure leaves is what the pass band by band leaves: the bands and rows
// done, 0 elsewhere.
template <bool Reuse, class Factor, class Op>
void effectFrame(const Effect& e, FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, float h1, float h2,
                 int32_t maxBands, Factor factor, Op op) {
  if (!demFits(e)) return;
  if (S.ubound(3) > maxBands) {
    platform().showMessage("Source image with more than 32 channels. Thats too much - abort.",
                           "Aerial perspective by color");
    FIXErrCode = err::TooManyBands;
    return;
  }
  if (sn < 0 || sn >= kRegisterCount || tn < 0 || tn >= kRegisterCount) raiseSubscriptOutOfRange();
  // The header check compares sizes only; the DEM's matrix must cover the image's, frame
  // included, or its pixels would be read outside it.
  const FIXMatrix& D = RMMatrix(kDem);
  for (int dim = 1; dim <= 2; ++dim)
    if (D.lbound(dim) != S.lbound(dim) || D.ubound(dim) != S.ubound(dim)) raiseSubscriptOutOfRange();
  TargetMatrix target(S, T);
  FIXMatrix& out = target.get();
  RMUsed[tn] = -1;
  out.redim(S.lbound(1), S.ubound(1), S.lbound(2), S.ubound(2), 1, S.ubound(3));
  Platform& p = platform();
  p.setProgressRange(p.progress().Min, static_cast<float>(S.ubound(2)) / 20.0f);
  const float span = h2 - h1;
  const size_t n = S.rowStride();
  const int32_t B = S.ubound(3), LR = S.lbound(2), UR = S.ubound(2);
  const bool reuse = Reuse && B >= 2;
  int32_t band = 1, rowsDone = LR - 1;  // of the band running
  // The last band's rows after those it has done hold factors (or 0) until they are done.
  auto clearFactors = [&] {
    if (!reuse) return;
    for (int32_t y = band == B ? rowsDone + 1 : LR; y <= UR; ++y) std::fill_n(out.row(y, B), n, 0.0f);
  };
  try {
    for (; band <= B; ++band) {
      const std::string text = e.bandText + FIXRomanNumber(band);
      rowsDone = LR - 1;
      for (int32_t y = LR; y <= UR; ++y) {
        const float* v = S.row(y, band);
        const float* h = D.row(y, 1);
        float* t = out.row(y, band);
        float* kept = reuse ? out.row(y, B) : nullptr;
        bool beyond = false;
        for (size_t i = 0; i < n; ++i) {
          float f;
          if (reuse && band > 1) {
            f = kept[i];
          } else {
            f = factor((h[i] - h1) / span);
            if (reuse) kept[i] = f;
          }
          const double o = op(f, v[i], band);
          beyond |= std::isfinite(o) && std::fabs(o) > FLT_MAX;
          t[i] = static_cast<float>(o);
        }
        rowsDone = y;
        if (beyond) raiseFailure(rt::Overflow, "Overflow");
        if (DIPProgress(y, text) != 0) {
          clearFactors();
          DIPAborted = -1;
          return;
        }
      }
    }
  } catch (...) {
    clearFactors();
    throw;
  }
  status(std::string(e.name) + ": Finished.");
}

// The height's own share of the linear effects: r itself.
constexpr auto kHeight = [](float r) { return r; };

// A factor f, then out = f v + (1 - f) pg, with f and the haze term as 32-bit reals.
inline double blendTowards(float f, float v, float pg) {
  const float haze = static_cast<float>((1.0 - f) * pg);
  return static_cast<double>(f) * v + haze;
}

// A factor or haze term as a 32-bit real; beyond its range the rounding overflows.
inline float term(double x) {
  if (std::isfinite(x) && std::fabs(x) > FLT_MAX) raiseFailure(rt::Overflow, "Overflow");
  return static_cast<float>(x);
}

}  // namespace

void SUBAirPrepareA() {
  qlbTrap([&] {
    status("Load DEM memory RM19: from accumulator ...");
    DIPRegCopy(RMMatrix(0), 0, RMMatrix(kDem), kDem);
    if (FIXErrCode != 0) return;
    RMUsed[kDem] = -1;
    status("DEM loaden into RM19: Finished.");
  });
}

void SUBAirPrepareF() {
  qlbTrap([&] {
    status("Load DEM memory from file ...");
    const std::string name = SUBDatOpenDialog("Load DEM memory RM19: from file", "Fiximage files|*.fix");
    if (FIXErrCode != 0) return;
    FIXHdrRead(RMHdr[kScratch], name);
    if (FIXErrCode != 0) return;
    const FIXHeader& f = RMHdr[kScratch];
    const FIXHeader& a = RMHdr[0];
    if (f.ImgXXXX != a.ImgXXXX || f.ImgYYYY != a.ImgYYYY || f.GeoSWPX != a.GeoSWPX || f.GeoSWPY != a.GeoSWPY ||
        f.GeoNEPX != a.GeoNEPX || f.GeoNEPY != a.GeoNEPY) {
      if (platform().showMessage("Warning: image and accumulator have different geo references. Continue?",
                                 "Höhenmodell aus Datei laden", MsgButtons::YesNoCancel) != MsgAnswer::Yes) {
        status("Load DEM memory RM19: from file: Aborted.");
        DIPRegFree(RMMatrix(kScratch), kScratch);
        return;
      }
    }
    SUBDatOpenName(kDem, "Load DEM into DEM memory RM19:", name);
    const uint8_t code = FIXErrCode;
    DIPRegFree(RMMatrix(kScratch), kScratch);
    if (code != 0) {
      FIXErrCode = code;
      return;
    }
    status("Load DEM memory RM1i9: from file: Finished.");
  });
}

void SUBAirFree() {
  qlbTrap([&] {
    DIPRegFree(RMMatrix(kDem), kDem);
    status("DEM memory RM19: unloaden.");
  });
}

void SUBAirCheckDem(std::string& text) {
  const FIXHeader& d = RMHdr[kDem];
  const FIXHeader& a = RMHdr[0];
  uint8_t code = 0;
  if (RMUsed[kDem] == 0)
    code = 73;
  else if (d.ImgXXXX != a.ImgXXXX)
    code = 67;
  else if (d.ImgYYYY != a.ImgYYYY)
    code = 68;
  else if (d.GeoSWPX != a.GeoSWPX || d.GeoSWPY != a.GeoSWPY || d.GeoNEPX != a.GeoNEPX || d.GeoNEPY != a.GeoNEPY)
    code = 69;
  if (code == 0) {
    text = " ...";
    return;
  }
  FIXErrCode = code;
  text = FIXDescErrorText(code);
}

void SUBAirContrastLog(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& h1, double& h2, double& f2,
                       double& pg) {
  qlbTrap([&] {
    status(std::string(kLog.name) + " ...");
    float factor = single(f2);
    if (factor > 100) factor = 100;
    if (factor < 0.01f) factor = 0.01f;
    const float paper = single(pg);
    float base, reference;
    heights(h1, h2, base, reference);
    const double f2d = factor;
    effectFrame<true>(
        kLog, S, sn, T, tn, base, reference, kMaxBands,
        [f2d](float r) {
          const float a = r < -150 ? -150.0f : (r > 150 ? 150.0f : r);
          double f = std::pow(f2d, static_cast<double>(a));
          if (f > 1000000) f = 1000000;
          return static_cast<float>(f);
        },
        [paper](float f, float v, int32_t) { return blendTowards(f, v, paper); });
  });
}

void SUBAirContrastLin(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& h1, double& h2, double& f2,
                       double& pg) {
  qlbTrap([&] {
    status(std::string(kLin.name) + " ...");
    const float factor = single(f2), paper = single(pg);
    float base, reference;
    heights(h1, h2, base, reference);
    effectFrame<false>(kLin, S, sn, T, tn, base, reference, kMaxBands, kHeight, [factor, paper](float r, float v, int32_t) {
      const float f = term(1.0 + (static_cast<double>(factor) - 1.0) * r);
      return blendTowards(f, v, paper);
    });
  });
}

void SUBAirLuminance(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& h1, double& h2, double& c2) {
  qlbTrap([&] {
    status(std::string(kLuminance.name) + " ...");
    const float offset = single(c2);
    float base, reference;
    heights(h1, h2, base, reference);
    effectFrame<false>(kLuminance, S, sn, T, tn, base, reference, kMaxBands, kHeight, [offset](float r, float v, int32_t) {
      return static_cast<double>(v) + term(static_cast<double>(offset) * r);
    });
  });
}

void SUBAirColor(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& h1, double& h2, double& o1,
                 double& o2, double& o3, double& o4, int32_t& complement) {
  qlbTrap([&] {
    status(std::string(kColour.name) + " ...");
    const float sign = complement > 0 ? 1.0f : (complement < 0 ? -1.0f : 0.0f);
    float offsets[kMaxBands + 1] = {};
    const double given[4] = {o1, o2, o3, o4};
    for (int k = 0; k < 4; ++k) offsets[k + 1] = single(given[k]) * sign;
    float base, reference;
    heights(h1, h2, base, reference);
    effectFrame<false>(kColour, S, sn, T, tn, base, reference, kMaxBands, kHeight, [&offsets](float r, float v, int32_t b) {
      return static_cast<double>(v) + term(static_cast<double>(offsets[b]) * r);
    });
  });
}

}  // namespace qlb
