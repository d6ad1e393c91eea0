#pragma once
// Geometry that the transformations start from: plain image coordinates as geo coordinates,
// and empty images that only carry a target geometry (size and bands) for the resamplers,
// in the secondary operand or as a Fix file for the large-image transformations.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

// Register n's corners become (1, 1) and (columns, rows), unit "E" (0.1 mm), scales 1;
// nothing else changes.
void SUBGeoReset(FIXMatrix& M, int32_t n);

// Register n becomes an empty BYTE image of the given size and bands (every pixel -9999),
// named "<Empty image>". Columns and lines are limited to 1..262144 and 0 bands become 1; a
// band count above what a register holds (32) is refused with code 66 before the register
// changes. The fourth value has no effect.
void SUBGeoNewSOP(FIXMatrix& M, int32_t n, int32_t& columns, int32_t& lines, int32_t& bands, int32_t& fourth);

// Creates an empty BINARY Fix file of the given size and bands, its header left in large-
// image slot 1. A failure shows the error report and "Image clear error. Error code: <n>";
// an abort or cancel ends silently.
void SUBGeoNewLargeFile(std::string& file, int32_t& columns, int32_t& lines, int32_t& bands, int32_t& fourth);

}  // namespace qlb
