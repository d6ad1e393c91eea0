#pragma once
// Where the pixels of an image A fall in a second image X, for the operations that lay one
// drawing over another: every column and every row of A's matrix (frame included) is
// carried once through geo coordinates into X's image coordinates and rounded to the
// nearest index, halves to even. Unlike the two-image arithmetic, X's 16-pixel frame counts
// as inside: a position is inside when it lies within X's matrix bounds, tested before
// rounding. Values read outside count as 0.
//
// The coordinate conversions clear the program-wide error code; the lookup keeps the code
// it found, so that an abort raised by an earlier stage stays visible to the engine.

#include <cstdint>
#include <vector>

#include "fix/header.h"
#include "fix/matrix.h"

namespace qlb {

class FrameLookup {
 public:
  // A's matrix and header; X's header and the bounds of X's matrix (the matrices read
  // through the lookup must have these column and row bounds).
  FrameLookup(const FIXMatrix& A, const FIXHeader& ha, const FIXHeader& hx, const FIXMatrix& X);

  // The values of band b of M for A's row y, one per column of A, 0 where outside. A
  // matrix with other column or row bounds than X's, or without band b, is a run-time
  // failure ("Subscript out of range"), never a read beyond it.
  void gather(const FIXMatrix& M, int32_t y, int32_t b, float* out) const;

 private:
  static constexpr int32_t kOutside = INT32_MIN;
  int32_t y0_;
  int32_t lo1_, hi1_, lo2_, hi2_;
  std::vector<int32_t> col_;  // offset from X's first column, -1 outside
  std::vector<int32_t> row_;  // X's row index, kOutside outside
};

}  // namespace qlb
