#pragma once
// The gradient filter: the magnitude of the grey-value gradient of every band, from a
// source register into a target register.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

// Mode "PREWITT" (the mean of three central differences), "SOBEL" (their 1:2:1 weighted
// mean) or any other text (one central difference of the direct neighbours); the texts are
// compared exactly. The magnitude sqrt(gx^2 + gy^2), the squares summed in double precision,
// is not divided by the spacing of 2; the inversion text "INVERTIEREN" or "INVERS" makes it
// 255 - magnitude. Every pixel but the outermost ring of the matrix is computed, that ring
// stays 0. The target gets the source's header, bounds and bands and is marked in use.
// Run-time failures (a value beyond the float range, a register number outside 0 .. 31) are
// trapped also in test mode and reported as "Gradient filter: Error." (code 93).
void DIPGradientFilter(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const std::string& mode,
                       const std::string& inversion);

}  // namespace qlb
