#pragma once
// The margin-pixel rule: sets one pixel from an edge pixel h and the pixel C mirrored at
// it, by margin mode. Shared by the outer-frame fill of the registers and the inner
// margin completion of the filters.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// Mode 0 zero, 1 the constant, 2 h, 3 C, 4 2h - C, other modes the constant; an empty
// (-9999) partner changes the choice as the table of the rule says. Positions outside
// the matrix read as empty and are not written. 2h - C beyond the float range raises
// the run-time failure "Overflow" (6).
void SUBResMarginPixel(FIXMatrix& M, int32_t hx, int32_t hy, int32_t cx, int32_t cy, int32_t tx,
                       int32_t ty, int32_t b, int32_t mode, double value);

}  // namespace qlb
