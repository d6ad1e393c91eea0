#pragma once
// Projection engine T: re-projects a register through a user's RTA program by inverse
// mapping. For every pixel of the new target (margin included, rows outer) the program gets
// the pixel's geo position as x, y and answers with the source geo position x', y'; the
// target takes the source's values there.
//
// Modes (L1, clamped into 1..4 and written back): 1 the nearest source pixel wherever the
// unrounded position lies within the source matrix (-15 .. X + 16), halves to the even
// pixel; 2 bilinear, 3 bicubic, 4 bicubic splines wherever the position lies three pixels
// inside it (-12 .. X + 13). Other pixels keep their cleared value (-9999 inside, the margin
// value in the frame). x', y' are not reset between pixels and z is left to the program.
//
// The target header is the source's with the geometry of OptGeoTarMod. Codes: 37 an empty
// program, 86 a trapped failure (a missing program file included), 90/91 an abort, the
// header reader's code for an unreadable geometry file; run errors of the program are only
// counted in the end report.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

void SUBRttTransformator(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& mode, std::string& program);

}  // namespace qlb
