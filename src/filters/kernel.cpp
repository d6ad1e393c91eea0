/*
 * Builds and bounds-checks the weight matrices and owns the shared kernel; at() checks its
 * indices, operator() does not.
 */
#include "filters/kernel.h"

#include "core/errors.h"

namespace qlb {

FilterKernel FIRMatrix(kFirMatrixSize, kFirMatrixSize);

FilterKernel::FilterKernel(int32_t rows, int32_t cols) {
  // Must precede the casts to size_t, which would turn a negative size into a huge one.
  if (rows < 0 || cols < 0) raiseSubscriptOutOfRange();
  rows_ = rows;
  cols_ = cols;
  w_.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), 0.0f);
}

float& FilterKernel::at(int32_t i, int32_t j) {
  if (i < 1 || i > rows_ || j < 1 || j > cols_) raiseSubscriptOutOfRange();
  return w_[index(i, j)];
}

void FilterKernel::fill(float v) {
  for (float& w : w_) w = v;
}

void resetFIRMatrix() { FIRMatrix = FilterKernel(kFirMatrixSize, kFirMatrixSize); }

}  // namespace qlb
