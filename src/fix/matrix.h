#pragma once
// Pixel matrices: one contiguous float buffer with arbitrary lower and upper bounds in
// three dimensions (column, row, band), columns fastest. An image matrix has the bounds
// (-15 .. X+16, -15 .. Y+16, 1 .. B): a frame of 16 pixels on every side.
//
// Two matrices may share one buffer (share()): the undo copy of an image costs nothing
// until one of the two is written. A one-band matrix may also share one band of another's
// buffer (shareBand()). Every access that can write (the non-const accessors, redim, fill)
// first gives the matrix a buffer of its own; reads through a const matrix leave the buffer
// shared. A pointer taken before a matrix is shared must therefore not be written through
// afterwards.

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
  ~Matrix3() { release(); }
  Matrix3(const Matrix3& o) { *this = o; }
  Matrix3& operator=(const Matrix3& o) {
    if (this == &o) return *this;
    if (!o.hasDims()) {
      erase();
      return *this;
    }
    T* d = allocate(o.count_, false);
    std::memcpy(d, o.data_, o.count_ * sizeof(T));
    release();
    data_ = d;
    block_ = d;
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
    std::swap(block_, o.block_);
    std::swap(refs_, o.refs_);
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
  void redim(int lo1, int hi1, int lo2, int hi2, int lo3, int hi3) { redimWith(lo1, hi1, lo2, hi2, lo3, hi3, true); }
  // As redim, for a matrix that may well never be written (a protocol that only test mode
  // fills): a new buffer's pages are left to come on first touch, and until written they
  // read as the system's one page of zeros instead of costing a page each.
  void redimUnwritten(int lo1, int hi1, int lo2, int hi2, int lo3, int hi3) {
    redimWith(lo1, hi1, lo2, hi2, lo3, hi3, false);
  }
  // Image bounds for X columns, Y rows and B bands.
  void redimImage(int32_t x, int32_t y, int32_t bands) {
    redim(-kFrame + 1, x + kFrame, -kFrame + 1, y + kFrame, 1, bands);
  }
  // No dimensions at all.
  void erase() {
    release();
    data_ = nullptr;
    block_ = nullptr;
    count_ = 0;
    lo_[0] = lo_[1] = lo_[2] = 0;
    hi_[0] = hi_[1] = hi_[2] = -1;
    n1_ = n2_ = 0;
  }
  bool hasDims() const { return data_ != nullptr; }

  // The bounds and pixels of o, sharing o's buffer: neither is copied until one of the
  // two is written. Before the old buffer goes, a block of o's size is asked of the
  // memory there is (as redim does), so that a later write can have its own; memory
  // failure raises std::bad_alloc and leaves this matrix as it was. A buffer of o's size
  // that this matrix gives up is kept for the next buffer of that size (see
  // dropSpareBuffer).
  void share(const Matrix3& o);
  // Band b of o as a one-band matrix of o's columns and rows, sharing o's buffer as share()
  // does: a separated band costs neither fresh memory nor a copy until one of the two is
  // written. b must lie within o's bands.
  void shareBand(const Matrix3& o, int b);
  // True when the two matrices read one buffer.
  bool sharesBufferWith(const Matrix3& o) const { return block_ != nullptr && block_ == o.block_; }
  // Frees the buffer that share() kept for reuse.
  static void dropSpareBuffer();

  // Bounds of dimension 1, 2 or 3.
  int lbound(int dim) const { return lo_[dim - 1]; }
  int ubound(int dim) const { return hi_[dim - 1]; }
  size_t count() const { return count_; }

  T& operator()(int x, int y, int b) {
    own();
    return data_[index(x, y, b)];
  }
  const T& operator()(int x, int y, int b) const { return data_[index(x, y, b)]; }
  // Checked access: an index outside the bounds raises "Subscript out of range" (9).
  T& at(int x, int y, int b);
  const T& at(int x, int y, int b) const {
    if (!inBounds(x, y, b)) raiseOutOfRange();
    return data_[index(x, y, b)];
  }
  bool inBounds(int x, int y, int b) const {
    return x >= lo_[0] && x <= hi_[0] && y >= lo_[1] && y <= hi_[1] && b >= lo_[2] && b <= hi_[2];
  }

  // Pointer to element (x, y, b); a row runs on contiguously in x.
  T* ptr(int x, int y, int b) {
    own();
    return data_ + index(x, y, b);
  }
  const T* ptr(int x, int y, int b) const { return data_ + index(x, y, b); }
  // Pointer to the first element of row y in band b (the element at lbound(1)).
  T* row(int y, int b) { return ptr(lo_[0], y, b); }
  const T* row(int y, int b) const { return ptr(lo_[0], y, b); }
  // Elements per row and per band plane.
  size_t rowStride() const { return n1_; }
  size_t bandStride() const { return n1_ * n2_; }

  T* data() {
    own();
    return data_;
  }
  const T* data() const { return data_; }
  void fill(T v) {
    own();
    for (size_t i = 0; i < count_; ++i) data_[i] = v;
  }

  friend bool operator==(const Matrix3& a, const Matrix3& b) {
    if (a.hasDims() != b.hasDims()) return false;
    if (!a.hasDims()) return true;
    for (int i = 0; i < 3; ++i)
      if (a.lo_[i] != b.lo_[i] || a.hi_[i] != b.hi_[i]) return false;
    if (a.data_ == b.data_) return true;
    return std::memcmp(a.data_, b.data_, a.count_ * sizeof(T)) == 0;
  }

 private:
  size_t index(int x, int y, int b) const {
    return (static_cast<size_t>(b - lo_[2]) * n2_ + static_cast<size_t>(y - lo_[1])) * n1_ +
           static_cast<size_t>(x - lo_[0]);
  }
  void redimWith(int lo1, int hi1, int lo2, int hi2, int lo3, int hi3, bool populateNew);
  static T* allocate(size_t n, bool zero, bool populateNew = true);
  [[noreturn]] static void raiseOutOfRange();
  // A buffer of its own before a write.
  void own() {
    if (refs_) [[unlikely]]
      detach();
  }
  void detach();
  // Shares o's buffer with data_ at `data` within it (o's own data_ or one of its bands);
  // the shape is left for the caller to set.
  void adopt(const Matrix3& o, T* data);
  // Gives up the buffer (freed when no other matrix shares it); data_ is left for the
  // caller to set.
  void release() noexcept;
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
  // The allocation data_ lies in: data_ itself, or the start of the buffer one of whose
  // bands this matrix shares.
  T* block_ = nullptr;
  // Number of matrices sharing block_, held by all of them; null while this one is the
  // buffer's only owner.
  mutable int* refs_ = nullptr;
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
