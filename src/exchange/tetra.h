#pragma once
// Tetra images: headerless square grids of n x n little-endian 32-bit fixed-point values
// with 16 binary fraction digits, southern row first; the side n is a power of two.

#include <cstdint>

namespace qlb {

// The side of an imported tetra file of this many bytes (1 for files of fewer than 32 x 32
// values, at most 8192).
int32_t excTetSide(int64_t fileBytes);
// The side of the exported square for an image of x by y pixels (32 .. 8192).
int32_t excTetExportSide(int32_t x, int32_t y);
// A grey value as stored: times 65536, clamped to 32 bits, rounded half to even.
int32_t excTetEncode(float v);

// "Tetrabild-Import" and "Tetrabild-Export": band 1 of the accumulator.
void EXCTetImport();
void EXCTetExport();

}  // namespace qlb
