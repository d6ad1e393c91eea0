#pragma once
// Per-pixel inversion of the 2 x 2 matrix held in the first four bands.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// Bands 1 .. 4 of every pixel are the matrix [[a, b], [c, d]] (row by row); the target
// receives its inverse in the same order, each element limited to -1E36 .. 1E36; a
// determinant of exactly 0 is taken as 1E-100. Source and target may be one register.
// Fewer than 4 bands: code 54. In test mode RM24 receives M times its inverse.
void DIPInvert2x2(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);

}  // namespace qlb
