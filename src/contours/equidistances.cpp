// Contour lines of one to four equidistances: one generator run per equidistance, joined
// by the pixelwise maximum, so that a pixel on contours of several runs keeps the value of
// the first of them.

#include <initializer_list>
#include <string>

#include "contours/contour_lines.h"
#include "core/constants.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "radiometry/arithmetic.h"
#include "registers/engine.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr int32_t kPrintingNorm = 1;
constexpr int32_t kFirstRun = 24;  // run k goes into RM(23 + k)
constexpr int32_t kMerge1 = 28, kMerge2 = 29;

// Line values of run k of a command with n equidistances (n = 2 .. 4).
float runLineValue(int n, int k) {
  static constexpr double kValues[3][4] = {
      {Grey255, Grey63, 0, 0},
      {Grey255, Grey127, Grey63, 0},
      {Grey255, Grey127, Grey63, Grey63 / 2},
  };
  return static_cast<float>(kValues[n - 2][k - 1]);
}

void finish(int32_t tn, const std::string& text) {
  platform().setStatusText(text);
  QLBNormSet(RMHdr[tn], kPrintingNorm);
}

// Whether run register r holds an image its header describes. A run that failed on its
// own values leaves one and the others go on; one refused its memory leaves none, and the
// joins would then read a register that is not there.
bool made(int32_t r) {
  const FIXMatrix& m = RMMatrix(r);
  const FIXHeader& h = RMHdr[r];
  return RMUsed[r] == -1 && m.hasDims() && m.lbound(1) == -kFrame + 1 && m.ubound(1) == h.ImgXXXX + kFrame &&
         m.lbound(2) == -kFrame + 1 && m.ubound(2) == h.ImgYYYY + kFrame && m.ubound(3) == h.ImgNofB;
}

// The pixelwise maximum of registers a and b into register r; the inputs are released
// afterwards unless TestFlag is -1. False when the user aborted or the join itself failed.
bool merge(int32_t a, int32_t b, FIXMatrix& R, int32_t rn) {
  const uint8_t before = FIXErrCode;
  FIXErrCode = 0;
  SUBAriOperate(RMMatrix(a), a, RMMatrix(b), b, R, rn, "MAX");
  const bool failed = FIXErrCode != 0;
  if (!failed) FIXErrCode = before;
  if (TestFlag != -1) {
    for (int32_t n : {a, b}) {
      RMUsed[n] = 0;
      RMMatrix(n).redim(0, 1, 0, 1, 0, 1);
    }
  }
  return DIPAborted != -1 && !failed;
}

void severalEquidistances(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t mode,
                          std::initializer_list<double> equidistances) {
  const int n = static_cast<int>(equidistances.size());
  int k = 1;
  for (double q : equidistances) {
    platform().setAuxText("ÄQ " + formatPattern(q, "###0.00"));
    const int32_t r = kFirstRun + k - 1;
    SUBRelContourGen(S, sn, RMMatrix(r), r, runLineValue(n, k), mode, q);
    if (DIPAborted == -1 || (FIXErrCode != 0 && !made(r))) return;
    ++k;
  }
  switch (n) {
    case 2:
      if (!merge(24, 25, T, tn)) return;
      break;
    case 3:
      if (!merge(24, 25, RMMatrix(kMerge1), kMerge1)) return;
      if (!merge(kMerge1, 26, T, tn)) return;
      break;
    default:
      if (!merge(24, 25, RMMatrix(kMerge1), kMerge1)) return;
      if (!merge(26, 27, RMMatrix(kMerge2), kMerge2)) return;
      if (!merge(kMerge1, kMerge2, T, tn)) return;
      break;
  }
  finish(tn, "Contour lines with " + std::to_string(n) + " equidistances: Finished.");
}

}  // namespace

void SUBRelContours1Eq(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t mode, double e1) {
  SUBRelContourGen(S, sn, T, tn, static_cast<float>(Grey255), mode, e1);
  if (DIPAborted == -1) return;
  finish(tn, "Contour lines, 1 equidistance: Finished.");
}

void SUBRelContours2Eq(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t mode, double e1, double e2) {
  severalEquidistances(S, sn, T, tn, mode, {e1, e2});
}

void SUBRelContours3Eq(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t mode, double e1, double e2) {
  severalEquidistances(S, sn, T, tn, mode, {e1, e2, CmdParD1});
}

void SUBRelContours4Eq(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t mode, double e1, double e2) {
  severalEquidistances(S, sn, T, tn, mode, {e1, e2, CmdParD1, CmdParD2});
}

}  // namespace qlb
