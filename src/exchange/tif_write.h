#pragma once
// TIFF export: an image as an uncompressed Intel-order TIFF file with one strip, with the
// facsimile records of an earlier parse written again.

#include <cstdint>
#include <string>
#include <vector>

#include "fix/matrix.h"

namespace qlb {

// "Tiff-Export" (mode -1, the register) and "Riesenbild zu Tiff" (mode 0, a huge-image Fix
// file chosen by the user): asks for the files and writes.
void EXCTifExport(FIXMatrix& mat, int32_t n, int16_t mode);

// Writes register n (0..31; mode -1) or the Fix file source row by row (mode 0) into target.
// The outcome is the file and FIXErrCode.
void EXCTifWrite(FIXMatrix& mat, int32_t n, const std::string& target, int16_t mode,
                 const std::string& source);

// One row of normalised values (samples x columns, pixel after pixel) as 8- or 16-bit
// samples, 16-bit ones low byte first, appended to out. A samples value below 1 counts as 1.
void EXCTifWriteRow(int32_t bits, int32_t samples, int32_t columns, const float* row,
                    std::vector<uint8_t>& out);

}  // namespace qlb
