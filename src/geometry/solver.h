#pragma once
// The exact coefficient solver: for one of the seven transformation models it computes from
// k control-point pairs (k = half the model's coefficients) the original set (pass points to
// ground points) and the inverse set (ground points to pass points), both passing exactly
// through the pairs.
//
// Pair table: rows 1..k of columns 1..4 (pass X, pass Y, ground X, ground Y), further rows
// are neither read nor changed. Every coordinate of rows 1..k is first moved by a fixed tiny
// amount (GEOJitter times the pixel size of the accumulator RM00) and stored back into the
// table, so a second solve on the same table moves them again.
//
// Outcome in MATErrCode: 0; 77 (or 90 after an abort in IDA precision) when a system cannot
// be inverted, the solve then stops at once (after the original direction the original set
// and its dumps exist); 78 when a residual at the pairs exceeds 20. The auxiliary line shows
// "ORIGINAL", "INVERS" and finally "DELTA <largest residual>". The system matrices and their
// inverses are dumped into the work folder as "tmp_<tag>51.mat" .. "tmp_<tag>54.mat".
// A table with fewer than k rows or 4 columns raises "Subscript out of range" before
// anything is changed.

#include <string_view>

#include "geometry/models.h"
#include "numerics/matlib.h"

namespace qlb {

// The model by the first five characters of the name (as SUBGeoTransformPoint selects it).
void SUBGeoSolve(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse, std::string_view modelName);

void SUBGeoSolveHelmert(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse);
void SUBGeoSolveRectangular(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse);
void SUBGeoSolveAffine(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse);
void SUBGeoSolvePerspective(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse);
void SUBGeoSolveQuadratic(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse);
void SUBGeoSolveCubic(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse);
void SUBGeoSolveQuartic(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse);

// The residual check of a solve: the largest distance between a pair's point mapped by a
// set and its partner (original set in ground units, inverse set in pass units), over rows
// 1..k. Above 20 it sets MATErrCode 78; the auxiliary line reads "DELTA " and the distance
// ("#0.0000"). Returns the distance.
double SUBGeoSolveCheck(const MATMatrix& pairs, GeoModel model, const MATMatrix& original,
                        const MATMatrix& inverse);

}  // namespace qlb
