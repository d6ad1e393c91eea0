#pragma once
// Pixel matrices: one contiguous float buffer with arbitrary lower and upper bounds in
// three dimensions (column, row, band), columns fastest. An image matrix has the bounds
// (-15 .. X+16, -15 .. Y+16, 1 .. B): a frame of 16 pixels on every side.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace qlb {

inline constexpr int kFrame = 16;
inline constexpr float kEmptyPixel = -9999.0f;

template <class T>
class Matrix3 {
 public:
  Matrix3() = default;
  Matrix3(int lo1, int hi1, int lo2, int hi2, int lo3, int hi3) { redim(lo1, hi1, lo2, hi2, lo3, hi3); }
  ~Matrix3() { std::free(data_); }
  Matrix3(const Matrix3& o) { *this = o; }
  Matrix3& operator=(const Matrix3& o) {
    if (this == &o) return *this;
    if (!o.hasDims()) {
      erase();
      return *this;
    }
    T* d = allocate(o.count_, false);
    std::memcpy(d, o.data_, o.count_ * sizeof(T));
    std::free(data_);
    data_ = d;
    copyShape(o);
    return *this;
  }
  Matrix3(Matrix3&& o) noexcept { swap(o); }
  Matrix3& operator=(Matrix3&& o) noexcept {
    if (this != &o) {
      erase();
      swap(o);
    }
    return *this;
  }
  void swap(Matrix3& o) noexcept {
    std::swap(data_, o.data_);
    std::swap(count_, o.count_);
    for (int i = 0; i < 3; ++i) {
      std::swap(lo_[i], o.lo_[i]);
      std::swap(hi_[i], o.hi_[i]);
    }
    std::swap(n1_, o.n1_);
    std::swap(n2_, o.n2_);
  }

  // New bounds, every element 0 (the old contents are dropped). An upper bound below its
  // lower bound raises "Subscript out of range"; memory failure raises std::bad_alloc.
  void redim(int lo1, int hi1, int lo2, int hi2, int lo3, int hi3);
  // Image bounds for X columns, Y rows and B bands.
  void redimImage(int32_t x, int32_t y, int32_t bands) {
    redim(-kFrame + 1, x + kFrame, -kFrame + 1, y + kFrame, 1, bands);
  }
  // No dimensions at all.
  void erase() {
    std::free(data_);
    data_ = nullptr;
    count_ = 0;
    lo_[0] = lo_[1] = lo_[2] = 0;
    hi_[0] = hi_[1] = hi_[2] = -1;
    n1_ = n2_ = 0;
  }
  bool hasDims() const { return data_ != nullptr; }

  // Bounds of dimension 1, 2 or 3.
  int lbound(int dim) const { return lo_[dim - 1]; }
  int ubound(int dim) const { return hi_[dim - 1]; }
  size_t count() const { return count_; }

  T& operator()(int x, int y, int b) { return data_[index(x, y, b)]; }
  const T& operator()(int x, int y, int b) const { return data_[index(x, y, b)]; }
  // Checked access: an index outside the bounds raises "Subscript out of range" (9).
  T& at(int x, int y, int b);
  const T& at(int x, int y, int b) const { return const_cast<Matrix3*>(this)->at(x, y, b); }
  bool inBounds(int x, int y, int b) const {
    return x >= lo_[0] && x <= hi_[0] && y >= lo_[1] && y <= hi_[1] && b >= lo_[2] && b <= hi_[2];
  }

  // Pointer to element (x, y, b); a row runs on contiguously in x.
  T* ptr(int x, int y, int b) { return data_ + index(x, y, b); }
  const T* ptr(int x, int y, int b) const { return data_ + index(x, y, b); }
  // Pointer to the first element of row y in band b (the element at lbound(1)).
  T* row(int y, int b) { return ptr(lo_[0], y, b); }
  const T* row(int y, int b) const { return ptr(lo_[0], y, b); }
  // Elements per row and per band plane.
  size_t rowStride() const { return n1_; }
  size_t bandStride() const { return n1_ * n2_; }

  T* data() { return data_; }
  const T* data() const { return data_; }
  void fill(T v) {
    for (size_t i = 0; i < count_; ++i) data_[i] = v;
  }

  friend bool operator==(const Matrix3& a, const Matrix3& b) {
    if (a.hasDims() != b.hasDims()) return false;
    if (!a.hasDims()) return true;
    for (int i = 0; i < 3; ++i)
      if (a.lo_[i] != b.lo_[i] || a.hi_[i] != b.hi_[i]) return false;
    return std::memcmp(a.data_, b.data_, a.count_ * sizeof(T)) == 0;
  }

 private:
  size_t index(int x, int y, int b) const {
    return (static_cast<size_t>(b - lo_[2]) * n2_ + static_cast<size_t>(y - lo_[1])) * n1_ +
           static_cast<size_t>(x - lo_[0]);
  }
  static T* allocate(size_t n, bool zero);
  void copyShape(const Matrix3& o) {
    count_ = o.count_;
    for (int i = 0; i < 3; ++i) {
      lo_[i] = o.lo_[i];
      hi_[i] = o.hi_[i];
    }
    n1_ = o.n1_;
    n2_ = o.n2_;
  }

  T* data_ = nullptr;
  size_t count_ = 0;
  int lo_[3] = {0, 0, 0};
  int hi_[3] = {-1, -1, -1};
  size_t n1_ = 0, n2_ = 0;
};

using FIXMatrix = Matrix3<float>;
using FIXByteMatrix = Matrix3<uint8_t>;

extern template class Matrix3<float>;
extern template class Matrix3<uint8_t>;

}  // namespace qlb
