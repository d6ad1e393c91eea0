#include "filters/filter_common.h"

#include <cstdint>
#include <cstring>

namespace qlb {

bool anyNonFinite(const float* p, size_t n) {
  // An infinite or NaN value has every exponent bit set; the integer test runs on whole
  // vector registers. The vectors are the machine's own width (16 bytes in the baseline):
  // wider ones the compiler splits and spills through the stack, which made this check
  // cost more than the filter rows it guards.
  using V4i = uint32_t __attribute__((vector_size(16)));
  using V4m = int32_t __attribute__((vector_size(16)));
  constexpr uint32_t kExponent = 0x7f800000u;
  V4m bad0 = {}, bad1 = {};
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    V4i v0, v1;
    std::memcpy(&v0, p + i, sizeof v0);
    std::memcpy(&v1, p + i + 4, sizeof v1);
    bad0 |= (v0 & kExponent) == kExponent;
    bad1 |= (v1 & kExponent) == kExponent;
  }
  const V4m bad = bad0 | bad1;
  if ((bad[0] | bad[1] | bad[2] | bad[3]) != 0) return true;
  for (; i < n; ++i) {
    uint32_t v;
    std::memcpy(&v, p + i, sizeof v);
    if ((v & kExponent) == kExponent) return true;
  }
  return false;
}

void checkFiniteRow(const float* p, size_t n) {
  if (anyNonFinite(p, n)) raiseFailure(rt::Overflow, "Overflow");
}

}  // namespace qlb
