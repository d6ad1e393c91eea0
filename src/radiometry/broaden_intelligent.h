#pragma once
// The intelligent broadening: a foreground drawing B laid over a background A, where the
// background inside the halo around the drawing is lightened only as far as needed for a
// minimal grey-value difference between the grown foreground and the background. Grey
// values are read in the printing norm (0 white, 255 full ink).

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// T(x, y, b) = (1 - a) x A(x, y, b) x (1 - m x V) + a x c, clamped into 0 .. 255, with the
// alpha a, the full colour c, the soft halo mask m and the grown foreground fg of B at the
// nearest position of (x, y) in B, and V the lightening needed so that fg and the maximum
// band of A differ by difference / 100 x 255. Different colour models give the code 72 with
// nothing changed. Width above 20 is set to 20, difference and durability are clamped into
// 0 .. 100 (all written back). A width below 1 grows nothing: the halo is then the drawing's
// own ink. The stages are named in the auxiliary line; an abort inside one releases the
// scratch registers and leaves T zero; an abort in the final pass keeps the rows done.
// RM20 keeps the drawing's alpha image; RM26 .. RM31 are released unless TestFlag is -1.
void SUBAriBroadenIntelligent(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& T, int32_t tn,
                              int32_t& width, int32_t& difference, int32_t& durability);

}  // namespace qlb
