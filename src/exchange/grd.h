#pragma once
// ASCII grid import: an elevation model of a keyword header and blank-separated values,
// northern row first, into a register as a one-band FIXPOINT image in metres.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

// The five keys of the header, the lines above the first line of values (five or six keyword
// lines as writers give them, in any order): a missing count gives 0, a missing corner 1, a
// missing cell size 1/1200; a key without a number gives 0. A file of fewer than five lines
// and no values: run-time failure 62.
void EXCGrdHeaderRead(const std::string& path, int32_t& ncols, int32_t& nrows, double& xllcorner,
                      double& yllcorner, double& cellsize);

// Asks the file and imports it into register n, the offsets added to the column and row
// counts. The outcome is the register and FIXErrCode.
void EXCGrdImport(FIXMatrix& mat, int32_t n, int32_t columnOffset, int32_t rowOffset);

}  // namespace qlb
