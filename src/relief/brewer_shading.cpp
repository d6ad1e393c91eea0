#include "relief/brewer_shading.h"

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

void printingLevels(FIXHeader& h) {
  h.RadWLev = Fixed4::fromInt(0);
  h.RadBLev = Fixed4::fromInt(255);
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
    SUBMorSlopeFull(S, sn, RMMatrix(kScratch), kScratch, k, fullAngle);
    // An abort leaves a partly filled scratch image, which the CHROME PASS still colours.
    if (FIXErrCode != 0 && FIXErrCode != err::Abort) return;
    printingLevels(RMHdr[kScratch]);
    p.setAuxText("CHROME PASS");
    SUBChrXy2RgbBrewer(RMMatrix(kScratch), kScratch, T, tn, phi1, phi2, phi3);
    if (FIXErrCode != 0 && FIXErrCode != err::Abort) return;
    printingLevels(RMHdr[tn]);
    p.setStatusText("Brewer color shading: Finished.");
  });
}

}  // namespace qlb
