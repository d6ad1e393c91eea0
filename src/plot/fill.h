#pragma once
// Flood fill of the plot library: the 4-connected area around a start point, up to pixels
// that hold the border grey vector (or already the fill vector) and the image edge.

#include <cstdint>
#include <span>

#include "fix/matrix.h"
#include "plot/primitives.h"

namespace qlb {

// The bounds of a fill. Kept in one place so that tests can make them small.
struct PLTFillLimits {
  int32_t imageSize = 32750;     // more columns or rows: code 48
  int64_t tests = 100000000;     // a free pixel met after more tests: timeout, code 89
  int64_t stack = 1000000;       // pending row pieces: reaching it is code 50
  int64_t progressStep = 100000; // tests between progress texts and abort polls
  int64_t showStep = 1000000;    // tests between showings of the accumulator in test mode
};
extern PLTFillLimits PLTFillLimit;
void resetPlotFill();

// Blocked: outside columns 1 .. ImgXXXX or rows 1 .. ImgYYYY of register reg (the frame is
// never filled), or equal (exactly, as 32-bit floats) to the border vector in every band of
// M, or to the fill vector (32 values) in every band. Counts one test in `tests`.
bool PLTFillBlocked(const FIXMatrix& M, int32_t reg, int32_t x, int32_t y, std::span<const float> border,
                    std::span<const float> fill, int64_t& tests);

// Fills the 4-connected area of free pixels around the start point p (COORDMODE units,
// rounded half to even) with the fill vector (taken into 32 bands, 0 where not given)
// through the fill tip, which the journal records. The border vector needs a value for
// every band of M. Failures set FIXErrCode and the status field: 48 image too large, 97
// start outside the matrix or on the border, 89 timeout, 50 stack full, 90 abort by the
// operator (polled at progress steps); what was filled stays filled. A completed fill
// leaves the error code as it was. In the skeleton pass only the fill-start sign is drawn.
void PLTFill(FIXMatrix& M, int32_t reg, const PLTPt& p, std::span<const float> border,
             std::span<const float> fill);

}  // namespace qlb
