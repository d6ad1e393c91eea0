#include "filters/filter_common.h"

#include <cstdint>
#include <cstring>

#include "core/platform.h"
#include "registers/registers.h"

namespace qlb {

int32_t prepareFilterTarget(const FIXMatrix& S, int32_t sn, FIXMatrix& out, int32_t tn) {
  if (sn < 0 || sn >= kRegisterCount || tn < 0 || tn >= kRegisterCount)
    raiseFailure(rt::SubscriptOutOfRange, "Subscript out of range");
  RMHdr[tn] = RMHdr[sn];
  const int32_t B = S.ubound(3);
  RMUsed[tn] = -1;
  out.redim(S.lbound(1), S.ubound(1), S.lbound(2), S.ubound(2), 1, B);
  Platform& p = platform();
  p.setProgressRange(p.progress().Min, static_cast<float>(S.ubound(2)) / 20.0f);
  // The loops read bands 1 .. B of the source.
  if (B >= 1 && S.lbound(3) > 1) raiseFailure(rt::SubscriptOutOfRange, "Subscript out of range");
  return B;
}

bool anyNonFinite(const float* p, size_t n) {
  // An infinite or NaN value has every exponent bit set; the integer test runs eight
  // values at a time.
  using V8i = uint32_t __attribute__((vector_size(32)));
  using V8m = int32_t __attribute__((vector_size(32)));
  constexpr uint32_t kExponent = 0x7f800000u;
  V8m bad = {};
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    V8i v;
    std::memcpy(&v, p + i, sizeof v);
    bad |= (v & kExponent) == kExponent;
  }
  for (int k = 0; k < 8; ++k)
    if (bad[k]) return true;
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
