#pragma once
// Whole images between Fix files and image matrices, and headerless raw grids.

#include <cstdint>
#include <span>
#include <string>

#include "fix/header.h"
#include "fix/matrix.h"
#include "fix/progress.h"

namespace qlb {

// Checks hdr (normalising it) and dimensions mat to the image bounds of the header:
// band b gets val[b - 1] in columns 1..X and rows 1..Y (FIXDefaultValue for bands beyond
// val), the frame FIXDefaultValue. Codes: 40..46 (mat untouched), 50 not enough memory, 90.
void FIXMatClear(FIXHeader& hdr, FIXMatrix& mat, std::span<const float> val,
                 FixUi ui = FixUi::None);

// Reads a whole Fix file into mat with a frame of FIXDefaultValue; hdr receives the file's
// header (upgraded and checked). Codes: 38 empty file, 40..46 header (mat untouched),
// 51 beyond the format's 2 GB, 52 file shorter than its header claims (mat untouched),
// 50 not enough memory, 59 any other failure (missing file included), 90 abort.
void FIXMatRead(FIXHeader& hdr, FIXMatrix& mat, const std::string& fil, FixUi ui = FixUi::None);

// Writes columns 1..X, rows 1..Y of every band of mat as a new Fix file in the data type of
// hdr. hdr is checked and normalised first and carries the library version afterwards.
// The file is written under a temporary name and replaces the old one only when complete:
// on an abort (code 90) or a failure the old file stays as it was. Codes: 40..46 and 51
// (nothing touched), 90. Failures of the file system and a matrix that does not cover the
// header's image are not trapped: they reach the caller as run-time failures.
void FIXMatWrite(FIXHeader& hdr, const FIXMatrix& mat, const std::string& fil,
                 FixUi ui = FixUi::None);

// Raw grids: one band of y rows of x values of the data type typ (its first three letters;
// an unknown type and "BIT" give FIXPOINT), packed back to back after offset leading bytes.
// x and y are limited to 1..262144 in place; hdr becomes the grid's header. Reading gives
// the codes of FIXMatRead (52: the file is shorter than offset plus the grid); writing leaves
// the first offset bytes zero and lets failures reach the caller as FIXMatWrite does.
void FIXRawRead(FIXHeader& hdr, int32_t& x, int32_t& y, FIXMatrix& mat, const std::string& fil,
                int32_t offset, const std::string& typ, FixUi ui = FixUi::None);
void FIXRawWrite(FIXHeader& hdr, int32_t& x, int32_t& y, const FIXMatrix& mat,
                 const std::string& fil, int32_t offset, const std::string& typ,
                 FixUi ui = FixUi::None);

}  // namespace qlb
