#pragma once
// Filter kernels: two-dimensional matrices of 32-bit reals indexed from 1, first index the
// kernel row, second the kernel column, and the shared 33 x 33 kernel that the Filter menu
// and other subsystems fill before they run the FIR filter.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qlb {

class FilterKernel {
 public:
  FilterKernel() = default;
  // rows x cols weights, all 0. A negative size raises "Subscript out of range".
  FilterKernel(int32_t rows, int32_t cols);

  int32_t rows() const { return rows_; }
  int32_t cols() const { return cols_; }
  // True when K(1 .. rows, 1 .. cols) exist.
  bool covers(int32_t rows, int32_t cols) const { return rows <= rows_ && cols <= cols_; }

  float& operator()(int32_t i, int32_t j) { return w_[index(i, j)]; }
  float operator()(int32_t i, int32_t j) const { return w_[index(i, j)]; }
  // Checked access: an index outside the kernel raises "Subscript out of range" (9).
  float& at(int32_t i, int32_t j);
  float at(int32_t i, int32_t j) const { return const_cast<FilterKernel*>(this)->at(i, j); }
  // K(i, 1 .. cols) one after another.
  const float* row(int32_t i) const { return w_.data() + index(i, 1); }

  void fill(float v);

  friend bool operator==(const FilterKernel&, const FilterKernel&) = default;

 private:
  size_t index(int32_t i, int32_t j) const {
    return static_cast<size_t>(i - 1) * static_cast<size_t>(cols_) + static_cast<size_t>(j - 1);
  }
  int32_t rows_ = 0;
  int32_t cols_ = 0;
  std::vector<float> w_;
};

inline constexpr int32_t kFirMatrixSize = 33;

// The shared kernel, 33 x 33. Writers set only the cells of their kernel; the others keep
// what an earlier kernel left there.
extern FilterKernel FIRMatrix;

// Start-up state: every weight 0.
void resetFIRMatrix();

}  // namespace qlb
