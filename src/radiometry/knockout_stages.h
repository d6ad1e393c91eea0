#pragma once
// The preparation stages that the intelligent broadening and the point signature share:
// a drawing split into alpha and full colour, the maximum band of an image with its frame
// set to 0, the 3 x 3 erosion of the ink core and the binary halo mask. Each stage that an
// abort or a refused memory check can end returns true when the code is set afterwards, so
// that the caller can stop between its stages; for the others the caller asks stageFailed().

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// Writes the stage's name into the main window's auxiliary line.
void announceStage(const char* name);

// True when a stage was aborted or failed (its memory refused, say): the stages after it
// read its result, so they must not run.
bool stageFailed();

// S's 16-pixel frame becomes 0, then register tn = the maximum band of S. True after an
// abort in either step.
bool knockoutMaxBand(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);

// RM28 = RM29 grown octagonally by width through RM31, a copy of RM29 for a width below 1
// (a halo of the ink alone). True after an abort in a growth pass.
bool knockoutGrowProto(int32_t width);

// RM28 grown once more through RM31 (nothing for a width below 1). True after an abort.
bool knockoutGrowAgain(int32_t width);

// E eroded by a horizontal, then a vertical minimum of length 3 through M.
void knockoutErode(FIXMatrix& E, int32_t en, FIXMatrix& M, int32_t mn);

// Register mn = 1 where D exceeds 0.5, else 0, with the white level 0 and the black level 1.
void knockoutMask(FIXMatrix& D, int32_t dn, FIXMatrix& M, int32_t mn);

}  // namespace qlb
