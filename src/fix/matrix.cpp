#include "fix/matrix.h"

#include <cstdint>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#include "core/errors.h"
#include "core/memory.h"

namespace qlb {

namespace {

// One buffer given up by share() while the matrix it came from takes another's pixels:
// the undo copy of an image drops its old buffer exactly when the command that follows
// needs a new one of that size (the target of a filter, or the first write into the
// shared image). Reusing it spares the fresh pages, which the system hands out one page
// fault at a time.
struct SpareBuffer {
  void* data = nullptr;
  size_t bytes = 0;
};
template <class T>
SpareBuffer spare;

// A large new buffer gets all its pages at once: the system then fills them in one call
// instead of one page fault per page on first touch, each of which costs a trap (on a
// virtual machine a costly one; a read from a file into fresh pages pays them inside the
// system call, dearer still).
//   Small pages come first from the smaller free blocks, 2 MB pages only from free blocks of
// 2 MB and more. On a virtual machine those large blocks are the ones the guest hands back
// to the host while they lie free, so that each first touch of them costs the host's page
// fault and clearing besides the guest's (measured: the 1 GB of an elevation model and its
// three-band shading took 1.06 s to get in 2 MB pages, 0.43 s in small pages from the
// smaller blocks, each right after another program had run). So a buffer asks for
// 2 MB pages only where the smaller free blocks cannot hold it (small pages would then split
// the large blocks too) and the large blocks hold twice the buffer (the system keeps a
// reserve of free blocks for itself): without such blocks the system would first compact
// memory, which costs several times the faults saved and makes a command's time erratic. A
// refusal of either request leaves the pages to come on first touch.
constexpr size_t kPopulateFrom = size_t{16} << 20;
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
void populate(void* p, size_t bytes) {
  if (bytes < kPopulateFrom) return;
  static const uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t first = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(page - 1);
  if (end <= first) return;
#ifdef MADV_HUGEPAGE
  const uintptr_t hugeFirst = (first + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t hugeEnd = end & ~(kHugePage - 1);
  if (hugeEnd > hugeFirst) {
    const FreeBlocks free = freeBlocks(kHugePage);
    if (free.below < bytes && free.atLeast >= 2 * uint64_t{bytes})
      ::madvise(reinterpret_cast<void*>(hugeFirst), hugeEnd - hugeFirst, MADV_HUGEPAGE);
  }
#endif
#ifdef MADV_POPULATE_WRITE
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
}

}  // namespace

template <class T>
void Matrix3<T>::dropSpareBuffer() {
  std::free(spare<T>.data);
  spare<T> = SpareBuffer{};
}

template <class T>
T* Matrix3<T>::allocate(size_t n, bool zero, bool populateNew) {
  if (spare<T>.data && spare<T>.bytes == n * sizeof(T)) {
    void* p = spare<T>.data;
    spare<T> = SpareBuffer{};
    if (zero) std::memset(p, 0, n * sizeof(T));
    return static_cast<T*>(p);
  }
  // calloc hands out untouched zero pages, so a large new image costs no write pass.
  void* p = zero ? std::calloc(n, sizeof(T)) : std::malloc(n * sizeof(T));
  if (!p) throw std::bad_alloc();
  if (populateNew) populate(p, n * sizeof(T));
  return static_cast<T*>(p);
}

template <class T>
void Matrix3<T>::redimWith(int lo1, int hi1, int lo2, int hi2, int lo3, int hi3, bool populateNew) {
  if (hi1 < lo1 || hi2 < lo2 || hi3 < lo3) raiseSubscriptOutOfRange();
  const uint64_t n1 = static_cast<uint64_t>(static_cast<int64_t>(hi1) - lo1 + 1);
  const uint64_t n2 = static_cast<uint64_t>(static_cast<int64_t>(hi2) - lo2 + 1);
  const uint64_t n3 = static_cast<uint64_t>(static_cast<int64_t>(hi3) - lo3 + 1);
  unsigned __int128 total = static_cast<unsigned __int128>(n1) * n2 * n3 * sizeof(T);
  if (total > (static_cast<unsigned __int128>(1) << 46)) throw std::bad_alloc();
  const size_t count = static_cast<size_t>(n1 * n2 * n3);
  if (refs_ && *refs_ == 1) {
    // The matrices it shared with are gone: the buffer is this one's.
    delete refs_;
    refs_ = nullptr;
  }
  if (data_ && count == count_ && !refs_) {
    // Same size again (a register re-read, a new image of the same shape): clearing the
    // buffer in place is far cheaper than fresh pages, which the system hands out one
    // page fault at a time.
    std::memset(data_, 0, count * sizeof(T));
  } else {
    // A size from a file or a dialog is held against the memory there is before the
    // allocation, which an overcommitting system would grant and then fail on first touch.
    // A shared buffer of the size was held against it when it was shared.
    if (!(data_ && count == count_)) requireMemory(static_cast<uint64_t>(count) * sizeof(T));
    T* d = allocate(count, true, populateNew);
    release();
    data_ = d;
    block_ = d;
    count_ = count;
  }
  lo_[0] = lo1;
  hi_[0] = hi1;
  lo_[1] = lo2;
  hi_[1] = hi2;
  lo_[2] = lo3;
  hi_[2] = hi3;
  n1_ = static_cast<size_t>(n1);
  n2_ = static_cast<size_t>(n2);
}

template <class T>
T& Matrix3<T>::at(int x, int y, int b) {
  if (!inBounds(x, y, b)) raiseOutOfRange();
  own();
  return data_[index(x, y, b)];
}

template <class T>
void Matrix3<T>::raiseOutOfRange() {
  raiseSubscriptOutOfRange();
}

template <class T>
void Matrix3<T>::share(const Matrix3& o) {
  if (this == &o || (data_ && data_ == o.data_ && count_ == o.count_)) return;
  if (!o.hasDims()) {
    erase();
    return;
  }
  if (!(data_ && count_ == o.count_)) requireMemory(static_cast<uint64_t>(o.count_) * sizeof(T));
  adopt(o, o.data_);
  copyShape(o);
}

template <class T>
void Matrix3<T>::shareBand(const Matrix3& o, int b) {
  if (!o.hasDims() || b < o.lo_[2] || b > o.hi_[2]) raiseOutOfRange();
  if (this == &o) {
    // One of its own bands: the buffer is held on the way, so that it does not go.
    Matrix3 whole;
    whole.share(o);
    shareBand(whole, b);
    return;
  }
  T* band = o.data_ + static_cast<size_t>(b - o.lo_[2]) * o.bandStride();
  const size_t count = o.bandStride();
  if (data_ == band && count_ == count) return;
  if (!(data_ && count_ == count)) requireMemory(static_cast<uint64_t>(count) * sizeof(T));
  adopt(o, band);
  count_ = count;
  for (int i = 0; i < 2; ++i) {
    lo_[i] = o.lo_[i];
    hi_[i] = o.hi_[i];
  }
  lo_[2] = hi_[2] = 1;
  n1_ = o.n1_;
  n2_ = o.n2_;
}

template <class T>
void Matrix3<T>::adopt(const Matrix3& o, T* data) {
  if (!o.refs_) o.refs_ = new int(1);
  // The buffer given up, when it is a whole one of o's size and this matrix's alone, is
  // kept for the next buffer of that size.
  if (data_ && data_ == block_ && !refs_ && count_ == o.count_) {
    std::free(spare<T>.data);
    spare<T> = SpareBuffer{data_, count_ * sizeof(T)};
  } else {
    release();
  }
  ++*o.refs_;
  data_ = data;
  block_ = o.block_;
  refs_ = o.refs_;
}

template <class T>
void Matrix3<T>::detach() {
  if (*refs_ > 1) {
    T* d = allocate(count_, false);
    std::memcpy(d, data_, count_ * sizeof(T));
    --*refs_;
    data_ = d;
    block_ = d;
  } else {
    delete refs_;
  }
  refs_ = nullptr;
}

template <class T>
void Matrix3<T>::release() noexcept {
  if (refs_) {
    if (--*refs_ > 0) {
      refs_ = nullptr;
      return;
    }
    delete refs_;
    refs_ = nullptr;
  }
  std::free(block_);
}

template class Matrix3<float>;
template class Matrix3<uint8_t>;

}  // namespace qlb
