#include "fonts/type_setting.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/errors.h"
#include "core/globals.h"
#include "core/numhelp.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "filters/fir_filter.h"
#include "filters/kernel.h"
#include "filters/rank_order.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "fonts/kappa.h"
#include "fonts/matrice_build.h"
#include "geometry/resample.h"
#include "geometry/rotate.h"
#include "registers/operation.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr int32_t kTextImage = 29;  // the scaled, rotated text: its band 1 is the opacity
constexpr int32_t kMatrice = 30;
constexpr int32_t kBent = 31;
constexpr int32_t kBicubic = 3;
constexpr double kDesignHeight = 40;  // digit height of the glyph rows

int32_t half(int32_t v) { return static_cast<int32_t>(std::nearbyint(v / 2.0)); }

// The 3 x 3 binomial (1 2 1 / 2 4 2 / 1 2 1) / 16.
FilterKernel binomialKernel() {
  FilterKernel k(3, 3);
  static constexpr float w[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t j = 1; j <= 3; ++j) k(i, j) = w[i - 1][j - 1] / 16.0f;
  return k;
}

// Scales of the smallest sizes, in per cent: the formula's 12.5 and 15 % would break the
// strokes of sizes 5 and 6 apart.
double smallScale(int32_t size) {
  switch (size) {
    case 5: return 14;
    case 6: return 15.25;
    case 7: return 17.5;
    default: return 20;
  }
}

void releaseScratch(int32_t n) {
  RMUsed[n] = 0;
  RMMatrix(n).redim(1, 1, 1, 1, 1, 1);
}

// Sizes 20 and more and 15 to 19: coverage between two thresholds stretched to 0 .. 256,
// below 0, above 255. Sizes 10 to 14: negative overshoot of the resampling cut to 0.
void thresholdCoverage(FIXMatrix& m, int32_t size) {
  float* p = m.ptr(m.lbound(1), m.lbound(2), 1);
  float* const end = p + m.bandStride();
  if (size >= 20) {
    for (; p != end; ++p) {
      const float v = *p;
      *p = v < 96 ? 0.0f : v <= 160 ? (v - 96) * 4 : 255.0f;
    }
  } else if (size >= 15) {
    for (; p != end; ++p) {
      const float v = *p;
      *p = v < 64 ? 0.0f : v <= 192 ? (v - 64) * 2 : 255.0f;
    }
  } else {
    for (; p != end; ++p)
      if (*p < 0) *p = 0;
  }
}

// Sizes 5 to 9: a copy of band 1 with negatives cut to 0 in RM30, smoothed back into RM29
// with the weights 20 (centre), 2 (edge neighbours) and 1 (corners) over 32; the outermost
// ring keeps its values.
void smoothSmallCoverage() {
  DIPRegCopy(RM29, kTextImage, RM30, kMatrice);
  FIXMatrix& src = RM30;
  FIXMatrix& dst = RM29;
  float* c = src.ptr(src.lbound(1), src.lbound(2), 1);
  for (float* const end = c + src.bandStride(); c != end; ++c)
    if (*c < 0) *c = 0;
  const int32_t x0 = src.lbound(1) + 1, x1 = src.ubound(1) - 1;
  for (int32_t y = src.lbound(2) + 1; y <= src.ubound(2) - 1; ++y) {
    const float* dn = src.ptr(0, y - 1, 1);
    const float* md = src.ptr(0, y, 1);
    const float* up = src.ptr(0, y + 1, 1);
    float* out = dst.ptr(0, y, 1);
    for (int32_t x = x0; x <= x1; ++x) {
      const float edges = md[x - 1] + md[x + 1] + dn[x] + up[x];
      const float corners = dn[x - 1] + dn[x + 1] + up[x - 1] + up[x + 1];
      out[x] = (20 * md[x] + 2 * edges + corners) / 32;
    }
  }
}

}  // namespace

void rafBlend(FIXMatrix& target, int32_t reg, const RAFPosition& pos, std::span<const float> grey) {
  if (reg < 0 || reg >= kRegisterCount) raiseSubscriptOutOfRange();
  const FIXMatrix& text = RM29;
  const int32_t W = RMHdr[kTextImage].ImgXXXX, H = RMHdr[kTextImage].ImgYYYY;
  const int32_t hw = half(W), hh = half(H);
  const int32_t bands = QLBVarMin(target.ubound(3), static_cast<int32_t>(grey.size()) - 1);
  // The target's interior, within its matrix as well, and the text image's reach.
  const int64_t tx0 = std::max<int64_t>(1, target.lbound(1)), tx1 = std::min<int64_t>(RMHdr[reg].ImgXXXX, target.ubound(1));
  const int64_t ty0 = std::max<int64_t>(1, target.lbound(2)), ty1 = std::min<int64_t>(RMHdr[reg].ImgYYYY, target.ubound(2));
  const int64_t dx = int64_t{pos.X} - hw, dy = int64_t{pos.Y} - hh;
  const int64_t x0 = std::max<int64_t>({-12, text.lbound(1), tx0 - dx});
  const int64_t x1 = std::min<int64_t>({int64_t{W} + 12, text.ubound(1), tx1 - dx});
  const int64_t y0 = std::max<int64_t>({-12, text.lbound(2), ty0 - dy});
  const int64_t y1 = std::min<int64_t>({int64_t{H} + 12, text.ubound(2), ty1 - dy});
  if (x0 > x1 || y0 > y1) return;
  for (int32_t b = 1; b <= bands; ++b) {
    const float g = grey[static_cast<size_t>(b)];
    for (int64_t y = y0; y <= y1; ++y) {
      const float* a = text.ptr(static_cast<int>(x0), static_cast<int>(y), 1);
      float* t = target.ptr(static_cast<int>(x0 + dx), static_cast<int>(y + dy), b);
      for (int64_t i = 0, n = x1 - x0 + 1; i < n; ++i) {
        const float op = a[i] / 255;
        t[i] = (1 - op) * t[i] + op * g;
      }
    }
  }
}

namespace {

// Keeps the two settings of the rotation-stretch and gives them back on every way out.
class RotationSettings {
 public:
  RotationSettings() : mode_(OptGeoTarMod), margin_(GEOMaxTargetMargin) {
    OptGeoTarMod = 1;
    GEOMaxTargetMargin = 5000;
  }
  ~RotationSettings() {
    OptGeoTarMod = mode_;
    GEOMaxTargetMargin = margin_;
  }
  RotationSettings(const RotationSettings&) = delete;
  RotationSettings& operator=(const RotationSettings&) = delete;

 private:
  int32_t mode_, margin_;
};

// The raw matrice of the text in RM30: built, bent by kappa and thickened by the weight.
// Each step reads the image the one before made: a step that failed (its memory refused)
// ends the setting, as one the user aborted does. False when stopped.
bool rawMatrice(std::string& text, std::string& fontName, int32_t size, uint8_t& spacing, double& kappa,
                int32_t weight) {
  SUBRafMatriceBuild(RM30, kMatrice, text, fontName, size, spacing);
  if (OperationRun::stopped()) return false;
  SUBRafKappa(RM30, kMatrice, RM31, kBent, kappa, text);
  if (OperationRun::stopped()) return false;
  if (weight > 0) {
    SUBFilRankOrder(RM31, kBent, RM30, kMatrice, weight, "Maximum");
  } else {
    DIPRegCopy(RM31, kBent, RM30, kMatrice);
  }
  RMFile[kMatrice] = "<RAF font matrice, raw>";
  return !OperationRun::stopped();
}

// The matrice scaled to the size (the smallest sizes smoothed first), rotated and slanted
// into RM29. False when stopped.
bool scaledText(int32_t size, double rotation, double slant) {
  platform().setStatusText("RAF type: scaling ...");
  double scale = 100.0 * size / kDesignHeight;
  if (size <= 8) {
    const FilterKernel k = binomialKernel();
    DIPFirFilter(RM30, kMatrice, RM31, kBent, k, 3, 3, 1, 0);
    DIPFirFilter(RM31, kBent, RM30, kMatrice, k, 3, 3, 1, 0);
    scale = smallScale(size);
  }
  {
    RotationSettings settings;
    int32_t method = kBicubic;
    SUBGeoRotStretch(RM30, kMatrice, RM29, kTextImage, scale, rotation, slant, method);
  }
  if (FIXErrCode != 0) return false;
  RMFile[kTextImage] = "<RAF font matrice>";
  return DIPAborted != -1;
}

// The text image blended into register reg at pos; a new image is first made the text
// image's size, cleared, with the text at its centre.
void placeText(FIXMatrix& target, int32_t reg, RAFPosition& pos, std::span<const float> grey, int16_t newImage) {
  if (reg < 0 || reg >= kRegisterCount) raiseSubscriptOutOfRange();
  if (newImage == -1) {
    int32_t W = RMHdr[kTextImage].ImgXXXX, H = RMHdr[kTextImage].ImgYYYY;
    uint8_t bands = 1;
    RMUsed[reg] = -1;
    FIXHdrInit(RMHdr[reg], W, H, bands, 1, "FIXP");
    FIXMatClear(RMHdr[reg], target, std::span<const float>(BandZero + 1, kMaxBands), FixUi::StatusAndProgress);
    if (FIXErrCode != 0) return;
    pos.X = half(W);
    pos.Y = half(H);
  }
  rafBlend(target, reg, pos, grey);
  platform().setStatusText("RAF type in image memory " + std::to_string(reg) + ": Finished.");
}

void typeText(FIXMatrix& target, int32_t reg, std::string& text, RAFPosition& pos, std::string& fontName,
              int32_t& size, uint8_t& spacing, std::span<const float> grey, double rotation, double& kappa,
              int16_t newImage) {
  QLBClamp(size, 5, 200);
  QLBClamp(spacing, 80, 250);
  fontName = toUpperText(fontName);
  int32_t weight = 0;
  double slant = 0;
  rafWeightAndSlant(fontName, weight, slant);
  if (!rawMatrice(text, fontName, size, spacing, kappa, weight)) return;
  if (!scaledText(size, rotation, slant)) return;

  platform().setStatusText("RAF type: anti-aliasing ...");
  rafAntiAlias(size);
  if (TestFlag != -1) {
    releaseScratch(kMatrice);
    releaseScratch(kBent);
  }
  placeText(target, reg, pos, grey, newImage);
}

}  // namespace

void rafAntiAlias(int32_t size) {
  if (size >= 10) {
    thresholdCoverage(RM29, size);
  } else {
    smoothSmallCoverage();
  }
}

void rafWeightAndSlant(const std::string& upperName, int32_t& weight, double& slant) {
  struct Word {
    const char* word;
    bool isWeight;
    double value;
  };
  static constexpr Word kWords[] = {{"FETT", true, 3},    {"BOLD", true, 3},    {"EXTRA", true, 5},
                                    {"ULTRA", true, 7},   {"LINKS", false, -12}, {"BACK", false, -12},
                                    {"KURSIV", false, 12}, {"ITALIC", false, 12}};
  weight = 0;
  slant = 0;
  for (const Word& w : kWords) {
    if (upperName.find(w.word) == std::string::npos) continue;
    if (w.isWeight) {
      weight = static_cast<int32_t>(w.value);
    } else {
      slant = w.value;
    }
  }
}

void SUBRafTypeText(FIXMatrix& target, int32_t reg, std::string& text, RAFPosition& pos, std::string& fontName,
                    int32_t& size, uint8_t& spacing, std::span<const float> grey, double& rotation, double& kappa,
                    int16_t newImage) {
  if (TestFlag == -1) {
    typeText(target, reg, text, pos, fontName, size, spacing, grey, rotation, kappa, newImage);
    return;
  }
  // A trap of its own, not the operation frame's: a failure other than of memory ends the
  // setting silently and leaves the code as the called routines set it, so that a numbering
  // typing character after character goes on.
  try {
    typeText(target, reg, text, pos, fontName, size, spacing, grey, rotation, kappa, newImage);
  } catch (const std::bad_alloc&) {
    FIXErrCode = err::OutOfMemory;
  } catch (...) {
    // Ends silently: no box, no status text, the error code as the called routines left
    // it; the scratch registers keep what they hold.
  }
}

void SUBRafTypeTextSettings(FIXMatrix& target, int32_t reg, std::string& text, RAFPosition& pos,
                            std::string& fontName, int32_t& size, uint8_t& spacing, float (&grey)[33],
                            double& rotation, double& kappa, int16_t newImage) {
  SUBRafTypeText(target, reg, text, pos, fontName, size, spacing, std::span<const float>(grey, 33), rotation, kappa,
                 newImage);
}

double SUBRafPointsToPixels(double& points, double& resolution) { return points * resolution * 0.25 / 25.4; }

}  // namespace qlb
