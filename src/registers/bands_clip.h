#pragma once
// Adapting a register's pixel matrix to its header: the number of bands, and the grey values
// clipped to the range and resolution of the header's data type.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// Limits n to 1 .. 32 (written back) and gives the matrix the bands 1 .. n, keeping the
// column and row bounds and the values of the bands that stay; new bands hold 0. The
// header is left to the caller.
void DIPBandCount(FIXMatrix& M, int32_t& n);

// Brings every value of the matrix (margin included) into the range and resolution of the
// data type that register n's header names.
void DIPClipToType(FIXMatrix& M, int32_t n);

// The value a grey value takes when clipped to a data type (its first three letters, as
// the header holds them); an unknown key keeps the value.
float clipValueToType(const char* key, float v);

}  // namespace qlb
