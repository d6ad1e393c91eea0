#pragma once
// Turning and mirroring an image in seven modes.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// Writes register sn's image into register tn turned or mirrored by mode, with north up:
// 1 quarter turn clockwise, 2 half turn, 3 quarter turn counter-clockwise, 4 rows reversed
// (north-south mirror), 5 mirror about the north-west to south-east diagonal, 6 columns
// reversed (west-east mirror), 7 transposition about the south-west to north-east diagonal.
// Modes 1, 3, 5 and 7 swap the image's columns and rows and its geo axes. A mode outside
// 1..7 is refused with code 13, a source that is no image (bounds without the frame of 16)
// with the error report, both before the target is touched.
void DIPTranspose(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t mode);

}  // namespace qlb
