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

}  // namespace qlb
