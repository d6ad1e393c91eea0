/*
 * Runs single stages of a knock-out on the scratch registers and reports failure through
 * FIXErrCode. The growth stages read the proto image in RM29 and leave the halo in RM28, with RM31
 * as intermediate.
 */
#include "radiometry/knockout_stages.h"

#include "core/errors.h"
#include "core/platform.h"
#include "filters/rank_order.h"
#include "radiometry/colour_pixels.h"
#include "radiometry/knockout.h"
#include "radiometry/overlay_common.h"
#include "radiometry/point_ops.h"
#include "registers/registers.h"

namespace qlb {

void announceStage(const char* name) { platform().setAuxText(name); }

bool stageFailed() { return FIXErrCode != 0; }

bool knockoutMaxBand(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn) {
  clearFrame(S, sn);
  if (stageFailed()) return true;
  SUBChrMaxBand(S, sn, T, tn);
  return stageFailed();
}

bool knockoutGrowProto(int32_t width) {
  if (width < 1) {
    DIPRegCopy(RM29, 29, RM28, 28);
    return false;
  }
  SUBAriOctagonalGrowth(RM29, 29, RM31, 31, RM28, 28, width, true);
  return stageFailed();
}

bool knockoutGrowAgain(int32_t width) {
  if (width < 1) return false;
  // Source and target may both be RM28, because every pass goes through RM31 in turn.
  SUBAriOctagonalGrowth(RM28, 28, RM31, 31, RM28, 28, width, true);
  return stageFailed();
}

void knockoutErode(FIXMatrix& E, int32_t en, FIXMatrix& M, int32_t mn) {
  int32_t size = 3;
  SUBFilRankOrder(E, en, M, mn, size, "Minimum horizontal");
  // Set again so that the second pass starts from 3 whatever the first call leaves in size.
  size = 3;
  SUBFilRankOrder(M, mn, E, en, size, "Minimum vertical");
}

void knockoutMask(FIXMatrix& D, int32_t dn, FIXMatrix& M, int32_t mn) {
  SUBRadBinarize(D, dn, M, mn, 0.5f, 1.0f);
  // Set after the binarization, so that these levels are the ones that stand.
  RMHdr[mn].RadWLev = Fixed4::fromDouble(0);
  RMHdr[mn].RadBLev = Fixed4::fromDouble(1);
}

}  // namespace qlb
