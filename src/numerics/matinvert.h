#pragma once
// Inversion of a square matrix by Gauss-Jordan elimination without pivot search, in double
// precision or, for at most 100 rows, in IDA numbers of MATIdaDigits decimal digits.

#include "numerics/matlib.h"

namespace qlb {

class Platform;

// R = inverse of A. Rows are never exchanged: a zero pivot is replaced by MATEpsilon (clamped
// to 1e-18..1 and stored back) and counted in MATEpsCount, so callers judge a result by the
// count and by MATUnitDeviation(A x R). MATErrCode: 20 (not square), 21 (not solvable; R is
// the reset matrix), 90 (aborted through ui's poll; R untouched). ui: the status field and
// progress bar to report on and the poll (nullptr: silent and not abortable).
void MATInvert(const MATMatrix& a, MATMatrix& r, Platform* ui = nullptr);

// The same for a 4 x 4 matrix without a platform, on the stack, for callers that invert many:
// true with R as MATInvert computes it in double precision; false where MATInvert would take
// another way (its IDA path, a zero pivot, a value beyond its limits, a failure) and must
// run itself. Either way the settings MATInvert starts from are made as it makes them.
bool MATInvert4(const double (&a)[4][4], double (&r)[4][4]);

// MATInvert4 for kMatLanes matrices side by side, element [i][k][l] of lane l: bit l of the
// result answers as MATInvert4 would for lane l, whose inverse is then in R. The settings
// are not made here: MATInvert4Start makes them, and where it answers true (MATInvert
// would take its IDA path) no lane may be taken.
inline constexpr int kMatLanes = 8;
using MATLanes4 = double[4][4][kMatLanes];
bool MATInvert4Start();
unsigned MATInvert4Lanes(const MATLanes4& a, MATLanes4& r);

}  // namespace qlb
