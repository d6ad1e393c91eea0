#include "fix/matrix.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "core/errors.h"
#include "core/memory.h"

namespace qlb {

template <class T>
T* Matrix3<T>::allocate(size_t n, bool zero) {
  // calloc hands out untouched zero pages, so a large new image costs no write pass. No
  // huge pages are asked for: where the system grants them only after compacting memory,
  // that compaction costs several times the page faults it saves.
  void* p = zero ? std::calloc(n, sizeof(T)) : std::malloc(n * sizeof(T));
  if (!p) throw std::bad_alloc();
  return static_cast<T*>(p);
}

template <class T>
void Matrix3<T>::redim(int lo1, int hi1, int lo2, int hi2, int lo3, int hi3) {
  if (hi1 < lo1 || hi2 < lo2 || hi3 < lo3)
    raiseFailure(rt::SubscriptOutOfRange, "Subscript out of range");
  const uint64_t n1 = static_cast<uint64_t>(static_cast<int64_t>(hi1) - lo1 + 1);
  const uint64_t n2 = static_cast<uint64_t>(static_cast<int64_t>(hi2) - lo2 + 1);
  const uint64_t n3 = static_cast<uint64_t>(static_cast<int64_t>(hi3) - lo3 + 1);
  unsigned __int128 total = static_cast<unsigned __int128>(n1) * n2 * n3 * sizeof(T);
  if (total > (static_cast<unsigned __int128>(1) << 46)) throw std::bad_alloc();
  const size_t count = static_cast<size_t>(n1 * n2 * n3);
  if (data_ && count == count_) {
    // Same size again (a register re-read, a new image of the same shape): clearing the
    // buffer in place is far cheaper than fresh pages, which the system hands out one
    // page fault at a time.
    std::memset(data_, 0, count * sizeof(T));
  } else {
    // A size from a file or a dialog is held against the memory there is before the
    // allocation, which an overcommitting system would grant and then fail on first touch.
    requireMemory(static_cast<uint64_t>(count) * sizeof(T));
    T* d = allocate(count, true);
    std::free(data_);
    data_ = d;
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
  if (!inBounds(x, y, b)) raiseFailure(rt::SubscriptOutOfRange, "Subscript out of range");
  return data_[index(x, y, b)];
}

template class Matrix3<float>;
template class Matrix3<uint8_t>;

}  // namespace qlb
