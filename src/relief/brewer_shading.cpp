#include "relief/brewer_shading.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/errors.h"
#include "core/globals.h"
#include "core/platform.h"
#include "radiometry/colour.h"
#include "registers/registers.h"
#include "relief/morphometry.h"

namespace qlb {

namespace {

constexpr int32_t kScratch = 31;
constexpr double kContrastLimit = 20;

const Fixed4 kWhite = Fixed4::fromInt(0), kBlack = Fixed4::fromInt(255);

void printingLevels(FIXHeader& h) {
  h.RadWLev = kWhite;
  h.RadBLev = kBlack;
}

// Outside test mode the scratch image is released unseen right after the command. Then each
// row of the MORPH PASS is coloured as soon as it is made, into the result's own matrix, and
// the scratch image keeps its bounds but never gets its pixels: that spares two bands of
// fresh memory and their passes, on a large elevation model a good part of the command's
// time. The texts, polls and failures stay those of the two passes one after the other:
// where a row's colouring fails, or the result's memory is refused, the scratch image is
// made after all and the CHROME PASS runs on it as it does. The result's memory is asked
// for after the scratch image's, as the passes ask for them.
void passesAhead(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& phi1, double& phi2, double& phi3,
                 double& k, double& fullAngle) {
  const int32_t lc = S.lbound(1), uc = S.ubound(1), lr = S.lbound(2), ur = S.ubound(2);
  const double phase[3] = {phi1, phi2, phi3};
  const size_t width = static_cast<size_t>(uc - lc + 1);
  FIXMatrix result;
  // The scratch image's rows: 0 but where a row of the MORPH PASS was made.
  std::vector<float> x(width, 0.0f), y(width, 0.0f);
  bool coloured = true;     // every row so far coloured into the result
  int32_t madeTo = lr - 1;  // the last row of the MORPH PASS
  const auto colour = [&](int32_t r) {
    if (coloured && !result.hasDims()) {
      try {
        result.redim(lc, uc, lr, ur, 1, 3);
      } catch (const std::bad_alloc&) {
        coloured = false;
      }
    }
    if (!coloured) return;
    float* const out[3] = {result.ptr(lc, r, 1), result.ptr(lc, r, 2), result.ptr(lc, r, 3)};
    coloured = brewerColourRow(x.data(), y.data(), out, lc, uc, kWhite, kBlack, phase);
  };
  FIXMatrix& scratch = RMMatrix(kScratch);
  SUBMorSlopeFullRows(S, sn, scratch, kScratch, k, fullAngle, [&](int32_t r, const float* a, const float* e) {
    madeTo = r;
    if (!coloured) return;
    std::copy(a, a + width - 2, x.begin() + 1);
    std::copy(e, e + width - 2, y.begin() + 1);
    colour(r);
  });
  if (FIXErrCode != 0 && FIXErrCode != err::Abort) return;
  std::fill(x.begin(), x.end(), 0.0f);
  std::fill(y.begin(), y.end(), 0.0f);
  for (int32_t r = lr; r <= ur && coloured; ++r)
    if (r == lr || r > madeTo) colour(r);
  printingLevels(RMHdr[kScratch]);
  platform().setAuxText("CHROME PASS");
  if (coloured) {
    SUBChrXy2RgbBrewerAhead(scratch, kScratch, T, tn, phi1, phi2, phi3, result);
  } else {
    result = FIXMatrix();
    slopeFullRowsAgain(S, scratch, k, fullAngle, lr, madeTo);
    SUBChrXy2RgbBrewer(scratch, kScratch, T, tn, phi1, phi2, phi3);
  }
}

}  // namespace

void SUBRelBrewerShade(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& phi1, double& phi2,
                       double& phi3, double& k) {
  qlbTrap([&] {
    if (k < -kContrastLimit) k = -kContrastLimit;
    if (k > kContrastLimit) k = kContrastLimit;
    Platform& p = platform();
    RMUsed[kScratch] = -1;
    RMFile[kScratch] = "<Brewer color shading scratch image>";
    printingLevels(RMHdr[kScratch]);
    p.setAuxText("MORPH PASS");
    double fullAngle = 255;
    const bool ahead = TestFlag != -1 && sn != kScratch && tn != kScratch && &S != &RMMatrix(kScratch) &&
                       &T != &RMMatrix(kScratch) && S.hasDims() && S.lbound(3) == 1 && S.ubound(3) >= 1;
    if (ahead) {
      passesAhead(S, sn, T, tn, phi1, phi2, phi3, k, fullAngle);
    } else {
      SUBMorSlopeFull(S, sn, RMMatrix(kScratch), kScratch, k, fullAngle);
      // An abort leaves a partly filled scratch image, which the CHROME PASS still colours.
      if (FIXErrCode != 0 && FIXErrCode != err::Abort) return;
      printingLevels(RMHdr[kScratch]);
      p.setAuxText("CHROME PASS");
      SUBChrXy2RgbBrewer(RMMatrix(kScratch), kScratch, T, tn, phi1, phi2, phi3);
    }
    if (FIXErrCode != 0 && FIXErrCode != err::Abort) return;
    printingLevels(RMHdr[tn]);
    p.setStatusText("Brewer color shading: Finished.");
  });
}

}  // namespace qlb
