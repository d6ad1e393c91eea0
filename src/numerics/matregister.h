#pragma once
// Matrices meet the rest of the workbench here: the dump of a matrix in the text window,
// and the conversion between a matrix and band 1 of an image register. Matrix row 1 is the
// top (northern) image row: element (j, x) belongs to pixel (x, Y + 1 - j).

#include <cstdint>
#include <string>

#include "fix/matrix.h"
#include "numerics/matlib.h"

namespace qlb {

// The text of the dump: at most 60 rows and 60 columns, 14 characters per element, CR LF
// line ends; "  ..." after a cut row and "     ...  " per shown column below a cut matrix.
std::string MATDumpText(const MATMatrix& m);
// Shows the dump modally in the text window, captioned title + " (rows,cols)".
void MATDump(const MATMatrix& m, const std::string& title);

// M becomes Y x X from band 1 of register n, sized by the register's header. A register
// number outside 0..31 or pixels that do not cover the header's image raise "Subscript out
// of range". Sets no error code.
void MATFromRegister(const FIXMatrix& pixels, int32_t n, MATMatrix& m);

// Register n becomes a new one-band Fixpoint image of m (values limited to -1e38..1e38),
// bound to no file, frame 0; shown in the main window when show is set.
void MATToRegister(const MATMatrix& m, FIXMatrix& pixels, int32_t n, bool show);

}  // namespace qlb
