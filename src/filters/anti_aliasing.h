#pragma once
// The anti-aliasing filters: soften the staircase edges between areas of uniform grey value
// by giving the pixels on a step intermediate values. Both work in place on the image
// matrix Q and touch no register's header, file name or in-use flag; the source matrix and
// the register numbers are not used.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// The dust filter, then one 3 x 3 pass: a pixel in the corner of a diagonal step between a
// and b gets (a + b) / 2.
void SUBFilAntiAliasing1(FIXMatrix& S, int32_t sn, FIXMatrix& Q, int32_t tn);

// Filter I, then one 5 x 5 pass: a step of three pixels between straight runs of five
// pixels of p and of q gets the ramp (3p + q) / 4, (p + q) / 2, (p + 3q) / 4.
//
// A phase that the user aborted (or that failed) ends the filter: the later phases do not
// run on the half-done image.
void SUBFilAntiAliasing2(FIXMatrix& S, int32_t sn, FIXMatrix& Q, int32_t tn);

}  // namespace qlb
