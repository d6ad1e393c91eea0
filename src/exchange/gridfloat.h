#pragma once
// GridFloat rasters: a headerless file of little-endian 32-bit floats, northern row first,
// and a text header of keyword lines beside it giving size, corner and cell size.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

// The header path of a data file: every ".flt" (lower case only) becomes ".hdr".
std::string excFltHeaderPath(const std::string& dataPath);

// "Flt-Import": into register n (the engine passes RM00 and 0) as one SINGLE band in degrees.
void EXCFltImport(FIXMatrix& mat, int32_t n);

}  // namespace qlb
