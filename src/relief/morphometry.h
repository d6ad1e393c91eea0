#pragma once
// Slope and exposition of a DEM by central differences, their "rotating" variants for
// images whose values are angles, the two-band XY image of both for colour coding, and the
// skeleton lines that chain them.
//
// Differences across two pixels of band b, as 32-bit floats (rows grow to the north,
// columns to the east):
//   u = z(x - 1, y) - z(x + 1, y)   west minus east: u > 0 falls towards the east
//   w = z(x, y - 1) - z(x, y + 1)   south minus north: w > 0 falls towards the north
// Each result covers the matrix except its outermost row and column (-14 .. Y + 15 and
// -14 .. X + 15), which stay 0; the target takes the source's header and bounds.
//
// Exposition: the azimuth (degrees clockwise from north) towards which the slope falls,
// (180 / pi) atan(u / w), + 180 when negative, + 180 more when u < 0, stored as a 32-bit
// float (so a tiny negative angle can be stored as 360 exactly). A u of exactly 0 counts as
// 1e-10, and so does a w of exactly 0 as the divisor: a flat pixel faces 45 degrees.
//
// Unless TestFlag is -1 a run-time failure is trapped: FIXErrCode 86 (50 for lack of
// memory) with its number and text stored, no message of its own. An abort (FIXErrCode 90,
// DIPAborted -1) ends the operation after its row; the rows done stay.

#include <cstdint>
#include <functional>

#include "fix/matrix.h"

namespace qlb {

// sqrt(u^2 + w^2) / 2 of every band.
void SUBMorSlope(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);
// Band 1 only (further bands stay 0): u and w wrapped (above 180 becomes 360 minus it, then
// -180 or less gains 360), sqrt(u^2 + w^2), not halved.
void SUBMorSlopeRotating(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);
// The exposition of every band. The contour numbers call it directly too.
void SUBMorExposition(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);
// The exposition of every band from u and w wrapped into -180 < d <= 180.
void SUBMorExpositionRotating(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);
// From source band 1, u and w each 1e-10 when exactly 0: band 1 = 0.5 x 2^c x
// sqrt(u^2 + w^2), band 2 = the exposition with F for the full circle. The target's header
// says 2 bands and the colour model "XY".
void SUBMorSlopeFull(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& c, double& F);
// SUBMorSlopeFull with each computed row handed to `made` (the row, then band 1 and band 2
// of its computed columns, -14 .. X + 15) as soon as it is made, instead of kept: T gets
// the header and the bounds, but its pixels are left unwritten (they read 0). The texts,
// polls and failures are those of SUBMorSlopeFull.
void SUBMorSlopeFullRows(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& c, double& F,
                         const std::function<void(int32_t, const float*, const float*)>& made);
// Rows from .. to of SUBMorSlopeFull's result, as it made them, into T (the matrix it made).
void slopeFullRowsAgain(const FIXMatrix& S, FIXMatrix& T, double c, double F, int32_t from, int32_t to);

// Skeleton lines: the chain into RM28 and RM29, then the line image stretched linearly from
// its lower 5 % limit (0) to its upper 5 % limit (255) by its own statistics (step width 4)
// into the target, every band, frame included, not clipped. Status "<text><lower>/<upper>. ".
// An abort stops only the step that runs: the chain, the statistics and the stretch run on.
// RM28 and RM29 are released at the end.
//   first order: exposition of the DEM, rotating slope of that
void SUBMorSkeletonLines(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);
//   concave-convex: slope, rotating exposition of that, rotating slope of that
void SUBMorSkeleton2ConcaveConvex(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);
//   convergent-divergent: exposition, rotating exposition of that, rotating slope of that
void SUBMorSkeleton2ConvergentDivergent(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);

}  // namespace qlb
