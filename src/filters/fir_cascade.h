#pragma once
// The separable FIR filter: one row of kernel weights applied along the rows into the
// scratch register RM31 and then along the columns into the target, repeated up to eight
// times.

#include <cstdint>

#include "filters/kernel.h"
#include "fix/matrix.h"

namespace qlb {

// The weights K(1, 1 .. 2e + 1), e = L \ 2 (an even L reads K(1, L + 1)), serve both passes.
// L above 33 is refused with the status "Cascaded FIR filter: Impulse response larger than
// 33x33 - filter aborted." before anything is touched. D1 is replaced by its square root and
// passes is clamped into 1 .. 8, both in the caller's variables. Each pass rounds to 32-bit
// floats in the order K x P, x √D1, added to the sum; D2 is added at the end of every column
// pass. The line pass fills columns LC + e .. UC - e of every row of RM31, so that the
// column pass, which fills rows LR + e .. UR - e and the same columns of the target, reads
// filtered rows up to the matrix edge. RM31 gets the source's header with "MONO" and is
// shown after each line pass unless display is non-zero; it is released at the end unless
// TestFlag is set. The target's header is not touched. Run-time failures (a value beyond the
// float range, a negative D1, a kernel row too short) pass to the caller's trap.
void DIPFirCascade(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const FilterKernel& K, int32_t L,
                   float& D1, float D2, int32_t& passes, int16_t display = 0);

}  // namespace qlb
