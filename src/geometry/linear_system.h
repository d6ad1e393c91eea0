#pragma once
// Inversion of the square system matrix of an exact control-point model.

#include <cstdint>
#include <functional>

#include "numerics/matlib.h"

namespace qlb {

// B = inverse of A by the arithmetic of option (1 double precision, 2..5 IDA numbers of 80,
// 160, 320, 608 digits); the option is first corrected into 1..5 in place.
//
// In IDA precision the library's inversion runs once, reporting on the status line and
// progress bar of the platform, and its code is passed on. In double precision an inversion
// that replaced a zero pivot (or failed) is not trusted: a search tries pivot epsilons
// 0.001 x 10^(-i/4), i = 1..144, and keeps the last inverse before the deviation of A x T
// from the identity rises. A try whose inversion fails, or whose deviation is not finite
// or exceeds 1e36, counts as infinitely bad and is never handed out. MATErrCode: 0 with B
// the inverse; 77 when no try rose (or none was usable), B untouched. MATEpsilon is the same
// after a double-precision call as before it.
void SUBGeoSolveLinearSystem(const MATMatrix& a, MATMatrix& b, int32_t& option);

// The measure the search compares: by default MATUnitDeviation of the product A x T. Tests
// replace it to script the search; trial is 1..144. An empty function restores the default.
using GeoDeviationMeasure = std::function<double(const MATMatrix& product, int32_t trial)>;
void SUBGeoSetDeviationMeasure(GeoDeviationMeasure measure);

}  // namespace qlb
