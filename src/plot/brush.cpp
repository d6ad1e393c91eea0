/*
 * Turns the brush settings into PLTBrushTable, a list of pixel offsets with weights. PLTBrushGen
 * draws the bare shape into RM25, blurs a copy that travels between RM26 and RM27, scales the
 * result into RM28 and reads the points from RM26 and RM28. The filters are called through
 * PLTBrushFilters, so they can be exchanged. The steps depend on each other's work images, which
 * are released at the end or after a failed filter.
 */
#include "plot/brush.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "filters/fir_cascade.h"
#include "filters/fir_filter.h"
#include "plot/busy_flags.h"
#include "plot/globals.h"
#include "plot/journal.h"
#include "plot/parameters.h"
#include "plot/pen.h"
#include "plot/shapes.h"
#include "registers/margin.h"
#include "registers/registers.h"

namespace qlb {

namespace {

// releaseWorkImages frees the whole range from kShape to kWeights, so these four numbers must stay
// consecutive.
constexpr int32_t kShape = 25;
constexpr int32_t kBlur = 26;
constexpr int32_t kBlurBack = 27;
constexpr int32_t kWeights = 28;
constexpr float kShapeValue = 100;

// Kernel indexes start at 1. The divisors used in steps() equal the sums of the taps, such as 1 +
// 4 + 6 + 4 + 1 = 16, so the weights add up to 1 and a flat area keeps its value.
FilterKernel rowKernel(std::initializer_list<float> taps, float divisor) {
  FilterKernel k(1, static_cast<int32_t>(taps.size()));
  int32_t j = 1;
  for (float t : taps) k(1, j++) = t / divisor;
  return k;
}

// A 3 x 3 kernel of the given corner, edge-centre and centre weights.
FilterKernel squareKernel(float corner, float edge, float centre) {
  FilterKernel k(3, 3);
  for (int32_t i = 1; i <= 3; ++i)
    for (int32_t j = 1; j <= 3; ++j) {
      // Counts in how many directions the cell lies off the centre: 2 is a corner, 1 an edge
      // centre, 0 the middle.
      const int ends = (i != 2) + (j != 2);
      k(i, j) = ends == 2 ? corner : ends == 1 ? edge : centre;
    }
  return k;
}

void cascadeStep(const FilterKernel& k, int32_t from, int32_t to) {
  float factor = 1;
  int32_t passes = 1;
  PLTBrushFilters.cascade(RMMatrix(from), from, RMMatrix(to), to, k, k.cols(), factor, 0, passes, -1);
}

void firStep(const FilterKernel& k, int32_t from, int32_t to) {
  // A variable because the filter takes this argument by reference.
  int32_t height = 3;
  PLTBrushFilters.fir(RMMatrix(from), from, RMMatrix(to), to, k, 3, height, 1, 0);
}

// One softening step after the first loop: RM26 copied into RM27 and filtered back.
struct Step {
  double amount;
  const char* format;
  bool cascade;
  FilterKernel kernel;
};

// The amounts must fall, since soften tries each entry once from the top. Together they make
// 7.875, enough for anything left below 8 except a rest under 0.125.
std::vector<Step> steps() {
  return {{4, "#0", true, rowKernel({1, 8, 28, 56, 70, 56, 28, 8, 1}, 256)},
          {2, "#0", true, rowKernel({1, 4, 6, 4, 1}, 16)},
          {1, "#0", false, squareKernel(1.0f / 16, 2.0f / 16, 4.0f / 16)},
          {0.5, "#0.0", false, squareKernel(1.0f / 32, 1.0f / 16, 5.0f / 8)},
          {0.25, "#0.00", false, squareKernel(1.0f / 64, 1.0f / 32, 13.0f / 16)},
          {0.125, "#0.000", false, squareKernel(1.0f / 128, 1.0f / 64, 29.0f / 32)}};
}

void showRemaining(double B, const char* format) {
  platform().setAuxText("BRUSH GEN " + formatPattern(B, format));
}

// A filter reported an abort or a failure (the code is compared with the one found at the
// start of the generation).
uint8_t codeAtStart = 0;
// A code already set before the generation hides later ones: the answer is then false throughout.
bool failed() { return FIXErrCode != 0 && codeAtStart == 0; }

// Blurs RM26 by the amount B (a real), the larger steps first. False when a filter
// reported an abort or a failure.
bool soften(double B) {
  if (!(B >= 0.125)) return true;
  const std::vector<Step> table = steps();
  const FilterKernel& k9 = table[0].kernel;
  // Two passes of the widest kernel count 4 each and bring the image back to RM26 without a copy.
  // An amount of 20 takes two rounds and leaves 4 for the table.
  while (B >= 8) {
    showRemaining(B, "#0");
    cascadeStep(k9, kBlur, kBlurBack);
    if (failed()) return false;
    cascadeStep(k9, kBlurBack, kBlur);
    if (failed()) return false;
    B -= 8;
  }
  for (const Step& s : table) {
    if (!(B >= s.amount)) continue;
    showRemaining(B, s.format);
    DIPRegCopy(RMMatrix(kBlur), kBlur, RMMatrix(kBlurBack), kBlurBack);
    if (s.cascade)
      cascadeStep(s.kernel, kBlurBack, kBlur);
    else
      firStep(s.kernel, kBlurBack, kBlur);
    if (failed()) return false;
    B -= s.amount;
  }
  platform().setAuxText("");
  return true;
}

// COORDMODE, the journal switch and PENSIZE as they were, also when drawing fails.
class DrawingState {
 public:
  DrawingState() : pen_(PENSIZE), journal_(PLTJournalOn), mode_(COORDMODE) {}
  ~DrawingState() { restore(); }
  void restore() {
    // A second call, such as the destructor's after an explicit restore, must not overwrite
    // settings changed since.
    if (restored_) return;
    restored_ = true;
    PLTJournalOn = journal_;
    COORDMODE = mode_;
    PLTSet("PENSIZE", static_cast<double>(pen_));
  }

 private:
  int32_t pen_;
  int16_t journal_;
  int32_t mode_;
  bool restored_ = false;
};

void drawShape(int32_t S) {
  // A weaker brush starts from a smaller shape, which the blur then widens. With S = 10 and
  // strength 100, l is 10, m 10 and t 9, so h1 is 5 and h2 is 4: the square runs from 15 to 24,
  // ten pixels. At strength 0 it runs from 18 to 22, five pixels.
  const double l = S * (1 + BRUSHSTRENGTH / 100.0) / 2;
  const int32_t m = static_cast<int32_t>(std::nearbyint(l - 0.2));
  const int32_t t = static_cast<int32_t>(std::trunc(l - 0.2));
  const int32_t h1 = m / 2, h2 = t / 2;
  const double centre = 2.0 * S;

  DrawingState state;
  PLTJournalOn = 0;
  COORDMODE = 0;
  PLTSet("PENSIZE", 1.0);
  // The outline takes a one-pixel pen; this generation holds the guard a pen generation
  // would ask for.
  if (PLTPenRegen == -1) {
    PLTPenGenHeld();
    PLTPenRegen = 0;
  }
  PLTBrushRegen = 0;
  const float value[1] = {kShapeValue};
  if (BRUSHMODE == 0)
    PLTRect(RMMatrix(kShape), kShape, {centre - h1, centre - h1}, {centre + h2, centre + h2}, value, value);
  else
    PLTCircle(RMMatrix(kShape), kShape, {centre, centre}, h2, value, value);
  DIPRegCopy(RMMatrix(kShape), kShape, RMMatrix(kBlur), kBlur);
  state.restore();
}

int16_t weight(float v) {
  // Weights are stored as hundredths: 50 becomes 5000, and values above 327.67 are held at 32767
  // to fit 16 bits.
  const double w = std::clamp(static_cast<double>(v) * 100, -32768.0, 32767.0);
  return static_cast<int16_t>(std::nearbyint(w));
}

void releaseWorkImages() {
  if (TestFlag == -1) return;
  for (int32_t n = kShape; n <= kWeights; ++n) DIPRegFree(RMMatrix(n), n);
}

}  // namespace

PLTBrushSofteners PLTBrushDefaultFilters() {
  PLTBrushSofteners f;
  f.cascade = &DIPFirCascade;
  // The cast picks one overload of DIPFirFilter.
  f.fir = static_cast<void (*)(FIXMatrix&, int32_t, FIXMatrix&, int32_t, const FilterKernel&, int32_t,
                               int32_t&, float, float)>(&DIPFirFilter);
  return f;
}

PLTBrushSofteners PLTBrushFilters = PLTBrushDefaultFilters();

bool PLTBrushGen() {
  const PLTBusyScope guard(PLTBrushGenBusy);
  // False means only that the generation was already running. Size 0 and a failed filter both
  // return true.
  if (!guard.held()) return false;
  const int32_t S = BRUSHSIZE;
  if (S <= 0) {
    PLTBrushTable.clear();
    platform().setStatusText("Plot driver: Brush size 0 = brush off");
    return true;
  }
  codeAtStart = FIXErrCode;
  PLTMakeShapeImage(kShape, 4 * S, "<Arbeitsbildspeicher Zeichenspitze>");
  int32_t marginMode = 0;
  double marginValue = 0;
  SUBResOuterMargin(RMMatrix(kShape), kShape, marginMode, marginValue);
  drawShape(S);

  // No blur at strength 100 or size 1. For S = 10 and strength 0 the amount is 18: two rounds of
  // 8, then the step of 2.
  const double B = (100 - BRUSHSTRENGTH) * (2.0 * S - 2) / 100;
  bool complete = soften(B);
  if (complete) {
    DIPRegCopy(RMMatrix(kBlur), kBlur, RMMatrix(kBlurBack), kBlurBack);
    DIPImageMul(RMMatrix(kBlurBack), kBlurBack, RMMatrix(kWeights), kWeights, BRUSHOPACITY / 100.0);
    complete = !failed();
  }
  if (!complete) {
    releaseWorkImages();
    // The old table stays in use, and the request is raised again because drawShape had cleared
    // it.
    PLTBrushRegen = -1;
    return true;
  }

  const FIXMatrix& shape = RMMatrix(kBlur);
  const FIXMatrix& weights = RMMatrix(kWeights);
  std::vector<PLTBrushPoint> table;
  for (int32_t c = 1; c <= 4 * S; ++c)
    for (int32_t r = 1; r <= 4 * S; ++r)
      if (shape(c, r, 1) != 0)
        table.push_back({static_cast<int16_t>(c - 2 * S), static_cast<int16_t>(r - 2 * S), weight(weights(c, r, 1))});
  PLTBrushTable = std::move(table);
  // Frees the images behind shape and weights, so neither may be read after this.
  releaseWorkImages();
  platform().setStatusText("Plot driver: New brush generated. " + std::to_string(PLTBrushTable.size()) +
                           " points ...");
  return true;
}

}  // namespace qlb
