/*
 * Turns up to four equidistances into one base interval and three whole ratios, builds the helper
 * images in registers 24 to 26, and starts the position search on them. The equidistances are
 * completed first, then divided; the ratios pass the size check before the wholeness check, and
 * either check drops a ratio by setting it to 1. The images are made in a fixed order, because the
 * threads are derived from the norm contours. The shared flag DIPAborted is tested after each
 * stage, so an abort ends the command before the search begins.
 */
#include "contours/positioning.h"

#include <cmath>
#include <span>
#include <string>

#include "contours/contour_lines.h"
#include "contours/position_search.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "filters/line_filters.h"
#include "fonts/font_settings.h"
#include "registers/margin.h"
#include "registers/registers.h"
#include "relief/morphometry.h"

namespace qlb {

namespace {

constexpr const char* kSubtext = "Error during contour line number position search algorithm";
constexpr double kLargestRatio = 10000;
constexpr int32_t kExposition = 24, kThreads = 25, kNormContours = 26;
constexpr int32_t kExtrapolate = 4;

std::string g(double v) { return formatGeneral(v); }

void status(const std::string& text) { platform().setStatusText(text); }

// Takes the title first while showMessage takes the text first; both are strings, so swapped
// arguments would compile unnoticed.
void box(const std::string& title, const std::string& text) { platform().showMessage(text, title); }

// eq1 by its magnitude (0 becomes 1); an equidistance not above 0 takes the one before.
void complete(double& eq1, double& eq2, double& eq3, double& eq4) {
  eq1 = std::fabs(eq1);
  if (eq1 == 0) eq1 = 1;
  // The negated test also catches NaN, which eq2 <= 0 would let through. A gap overwrites
  // everything finer: 100, 20, 0, 5 becomes 100, 20, 20, 20, and the 5 is lost.
  if (!(eq2 > 0)) eq2 = eq3 = eq4 = eq1;
  if (!(eq3 > 0)) eq3 = eq4 = eq2;
  if (!(eq4 > 0)) eq4 = eq3;
}

// A quotient of two decimal equidistances is rarely exact (0.3 / 0.1 is 2.9999999999999996):
// one within the tolerance of a whole number becomes that number.
bool whole(double& r) {
  const double n = std::trunc(r);
  if (r == n) return true;
  const double nearest = std::nearbyint(r);
  // The tolerance is absolute, not relative to the ratio. 100 / 30 = 3.33 lies 0.33 from 3 and is
  // refused.
  if (std::fabs(r - nearest) > kHlzRatioTolerance) return false;
  r = nearest;
  return true;
}

void checkSizes(double& r12, double& r23, double& r34) {
  // Each ratio is judged alone, so dropping one leaves the finer ones in force, unlike in
  // checkWhole. With 100000, 5 and 1 the ratio 20000 becomes 1 while 5 / 1 stays, and the coarsest
  // step in use falls to the 2nd equidistance.
  if (r12 > kLargestRatio) {
    status("Contour line number - positioning: Warning - equidistance difference 1/2 very large.");
    r12 = 1;
  }
  if (r23 > kLargestRatio) {
    status("Contour line number - positioning: Warning - equidistance difference 2/3 very large.");
    r23 = 1;
  }
  if (r34 > kLargestRatio) {
    status("Contour line number positioning: Warning - equidistance difference 3/4 very large.");
    r34 = 1;
  }
}

void checkWhole(double& r12, double& r23, double& r34, double eq2, double eq3, double eq4) {
  constexpr const char* kWarning = "Contour line number positioning: Warning - rational equdistance ratio.";
  // whole() also snaps the ratio in place, so the later comparisons with 1 and the integer
  // conversion see exact values. Going from coarse to fine means at most one box appears: a
  // failing ratio sets the finer ones to 1, and those then pass. 100, 30, 10, 5 gives 3.33, 3, 2
  // and ends as 1, 1, 1.
  if (!whole(r12)) {
    box("Illegal secondary equidistance", "Ratio 1st / 2nd equidistance (" + g(r12) +
                                              ") is not an integer. Ignoring 2nd (" + g(eq2) + "), 3rd (" +
                                              g(eq3) + ") and 4th equidistance (" + g(eq4) + ").");
    status(kWarning);
    r12 = r23 = r34 = 1;
  }
  if (!whole(r23)) {
    box("Illegal tertiary equidistance", "Ratio 1st / 2nd equidistance " + g(r23) +
                                             ") is not an interger. Ignoring 3rd (" + g(eq3) +
                                             ") and 4th equidistance (" + g(eq4) + ").");
    status(kWarning);
    r23 = r34 = 1;
  }
  if (!whole(r34)) {
    box("Illegal quartery equidistance", "Ratio 1st / 2nd equidistance (" + g(r34) +
                                             ") is not an integer ratio. Ignoring 4th equidistance (" + g(eq4) +
                                             ").");
    status(kWarning);
    r34 = 1;
  }
}

void analysisBox(double eq1, double eq2, double eq3, double eq4, double r12, double r23, double r34, double b) {
  const std::string nl = "\r\n";
  // The row runs from fine to coarse by multiplying the base up. 100, 20, 10, 5 has the divisors
  // 5, 2, 2 and the base 5, which gives 5 - 10 - 20 - 100.
  box("Equidistance analysis",
      "Given:" + nl + nl + "1st equidistance: " + g(eq1) + nl + "2nd equidistance: " + g(eq2) + nl +
          "3rd equidistance: " + g(eq3) + nl + "4th equidistance: " + g(eq4) + nl + nl + "Computed:" + nl + nl +
          "Divisor 1 / 2: " + g(r12) + nl + "Divisor 2 / 3: " + g(r23) + nl + "Divisor 3 / 4: " + g(r34) + nl + nl +
          "Detected: " + nl + nl + "Base equidistance: " + g(b) + nl + "Equidistance row:  " + g(b) + " - " +
          g(b * r34) + " - " + g(b * r23 * r34) + " - " + g(b * r12 * r23 * r34));
}

// Norm contours, their threads and the exposition for the search; false after an abort.
bool prepare(FIXMatrix& acc, int32_t accReg, double b) {
  int32_t mode = kExtrapolate;
  double value = 0;
  // Has to come first: the norm contours and the exposition are both computed from this matrix and
  // should see the extrapolated frame.
  SUBResOuterMargin(acc, accReg, mode, value);
  if (DIPAborted == -1) return false;
  SUBRelNormContours(acc, accReg, RMMatrix(kNormContours), kNormContours, b);
  platform().showRegister(kNormContours);
  if (DIPAborted == -1) return false;
  SUBFilThread(RMMatrix(kNormContours), kNormContours, RMMatrix(kThreads), kThreads);
  platform().showRegister(kThreads);
  if (DIPAborted == -1) return false;
  SUBMorExposition(acc, accReg, RMMatrix(kExposition), kExposition);
  return DIPAborted != -1;
}

}  // namespace

void SUBHlzPositioning(FIXMatrix& Acc, int32_t AccReg, double& Eq1, double& Eq2, double& Eq3, double& Eq4) {
  HPErrSubtextSet(kSubtext);
  // Without this, an abort left over from an earlier command would end this one at the first test
  // in prepare.
  DIPAborted = 0;
  complete(Eq1, Eq2, Eq3, Eq4);
  double r12 = Eq1 / Eq2, r23 = Eq2 / Eq3, r34 = Eq3 / Eq4;
  checkSizes(r12, r23, r34);
  checkWhole(r12, r23, r34, Eq2, Eq3, Eq4);
  // The last assignment wins, so b is the finest equidistance whose ratio is not 1. 100, 20, 20, 5
  // has the ratios 5, 1, 4 and gives 5; 100, 20, 7, 7 loses the ratio 2.86 and gives 20.
  double b = Eq1;
  if (r12 != 1) b = Eq2;
  if (r23 != 1) b = Eq3;
  if (r34 != 1) b = Eq4;
  if (TestFlag == -1) analysisBox(Eq1, Eq2, Eq3, Eq4, r12, r23, r34, b);
  if (!prepare(Acc, AccReg, b)) return;
  // The font greys are counted from 1, so the span skips element 0 and covers FontValue[1] to
  // FontValue[32].
  SUBHlzPositionSearch(RMMatrix(kThreads), kThreads, RMMatrix(kExposition), kExposition, Acc, AccReg, Acc, AccReg,
                       FontName, FontSize, FontSpacing, std::span<const float>(FontValue + 1, 32), b, vbCLng(r12),
                       vbCLng(r23), vbCLng(r34));
  platform().showRegister(AccReg);
}

void SUBHlzPositioningCommand(FIXMatrix& Acc, int32_t AccReg, double& Eq1, double& Eq2, double& Eq3,
                              double& Eq4, int32_t&, int32_t&) {
  SUBHlzPositioning(Acc, AccReg, Eq1, Eq2, Eq3, Eq4);
}

}  // namespace qlb
