#pragma once
// Whole images with one byte per value: a quarter of the memory of the float matrices,
// for images too large for the registers. Grey values are clamped to 0..255 and rounded
// half to even on the way in; the empty value -9999 becomes 0.

#include <cstdint>
#include <span>
#include <string>

#include "fix/header.h"
#include "fix/matrix.h"
#include "fix/progress.h"

namespace qlb {

// Checks hdr and re-creates mat for it: band b gets val[b - 1] in columns 1..X and rows
// 1..Y (the frame value for bands beyond val), the frame FIXDefaultValue as a byte.
// Codes: 40..46 (mat untouched), 50 not enough memory, 90.
void FIXBytClear(FIXHeader& hdr, FIXByteMatrix& mat, std::span<const uint8_t> val,
                 FixUi ui = FixUi::None);

// Reads a Fix file of any data type into mat, every value converted to a byte.
// Codes: 38, 40..46 (mat untouched), 50, 51, 52 (file shorter than its header claims; mat
// untouched), 59, 90.
void FIXBytRead(FIXHeader& hdr, FIXByteMatrix& mat, const std::string& fil,
                FixUi ui = FixUi::None);

// Writes hdr and the image part of mat as the file fil in the header's data type. The new
// file is built under a temporary name; bytes of an old, longer file beyond the new data
// are carried over, and an abort (90) or failure leaves the old file as it was.
// A matrix that does not cover the header's image is refused before anything is written.
// Codes: 40..46, 51, 59, 90.
void FIXBytWrite(FIXHeader& hdr, const FIXByteMatrix& mat, const std::string& fil,
                 FixUi ui = FixUi::None);

}  // namespace qlb
