#pragma once
// Elevation colours (hypsometric tints) from a colour-scale file: a matrix text file whose
// title names the colour model and whose rows are the steps of the scale, column 1 the
// step's upper bound and columns 2 .. c + 1 its grey value per channel (further columns
// are ignored). A height h takes the colours of the first row, in file order, whose bound
// as a 32-bit float is greater than h; a height no bound exceeds (and a height that is no
// number) keeps 0 in every band. Every pixel of the framed source is coloured, the frame and
// -9999 included; only band 1 of the source is read.
//
// The target gets the source's bounds with c bands, the source's header with RadMode and
// ImgNofB of the model, and at the end the printing norm. A scale with fewer than c + 1
// columns is refused with the box "Elevation colors: Error" before anything is touched and
// without an error code; a file that cannot be read counts as one column and is refused in
// the same way, but leaves the matrix library's read failure (24 or 30) as the code. Unless
// TestFlag is -1 a run-time failure is trapped (code 86, subtext "Elevation colors:
// Error"); an abort leaves the rows not yet reached at 0 and the norm unset.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

struct ColourScaleModel {
  const char* name;  // "CMYK", "RGB" or "MONO"
  int32_t channels;
};

// The model a title names by its first characters, without regard to case: "CMYK", "RGB"
// or "MONO"; any other title, the empty one too, is RGB.
ColourScaleModel colourScaleModel(const std::string& title);

void SUBRelElevationColors(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const std::string& path);

}  // namespace qlb
