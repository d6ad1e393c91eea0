#pragma once
// Matrix size change: a window cut out of an image, or the image extended by empty pixels,
// with the geo corners moved along.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

// Front end of the command: turns one of the modes "(B1)" .. "(B4)" (pixels) or
// "(G1)" .. "(G4)" (geo units) with its four integers L1..L4 or four reals D1..D4 into
// the new bounds, each side at least 2 pixels, and copies source into target. Any other
// mode text (empty, unknown, lower case) is refused with code 13, a side above 262144
// pixels with code 42 (columns) or 44 (rows), a size beyond the memory there is with code
// 50, each before anything is allocated or changed.
void SUBGeoMatrixSize(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t L1, int32_t L2,
                      int32_t L3, int32_t L4, double D1, double D2, double D3, double D4,
                      std::string mode);

// Copies register sn into register tn with nc columns and nr rows whose pixel (1, 1) is the
// source pixel (c0, r0); what lies beyond the source matrix becomes -9999. With margin
// -1 the source's margin is filled with -9999 first. Sizes above 262144 give code 42 / 44.
// The target's matrix, header and in-use flag change only when the copy is complete: a
// failure or an abort (code 90) leaves the target register as it was.
void DIPMatrixSize(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t nc, int32_t nr,
                   int32_t c0, int32_t r0, int16_t margin);

}  // namespace qlb
