#pragma once
// Grey values changed by geometry, most often those of an elevation model: the Z
// factorisation weighs every pixel by how much a perspective mapping enlarges it, the Z
// translation shifts every sample along its column by an elevation times a factor. Both read
// the undo copy and write the accumulator.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// Multiplies band 1 of register sn by the normalised area scale of the perspective mapping
// that the first four control-point pairs define, into register tn (one band, the source's
// ranges, frame included; header copied, one band "MONO"). The area is the magnitude of the
// parallelogram one pixel step in x and in y spans after the mapping; the smallest area
// inside the image (without the frame) maps to 0, the largest to 1, and all to 0 when they
// are equal. Fewer than four pairs: a box and nothing else. An unsolvable system (the
// solver's 77, or 90 after an abort) ends the command with that code before the target
// changes; a set that misses its residual check (78) is used as it is.
void SUBGeoZFactor(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);

// Shifts every sample of register sn along its column by the elevation of register en
// (band 1, interpolated at the same place) times factor, into register tn. Each column is
// scanned from its last row to its first in fifth-pixel steps; a sample is smeared upwards
// over the sub-rows from its position to its position plus elevation times factor, and the
// samples met later cover the earlier ones. Each target row is the mean of its five sub-rows.
// The sub-row buffer is kept from column to column: a sub-row the current column does not
// reach keeps what the column before left there. Columns and rows of the image plus one
// pixel of frame are computed; the rest of the target stays 0. Interpolation in mode (1..4,
// clamped in place). Unequal column or row ranges of sn and en: a box and nothing else.
void SUBGeoZTranslate(FIXMatrix& S, int32_t sn, FIXMatrix& E, int32_t en, FIXMatrix& T, int32_t tn, double factor,
                      int32_t& mode);

}  // namespace qlb
