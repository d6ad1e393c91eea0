#include "filters/filter_common.h"

#include <cstdint>
#include <cstring>

#include "core/platform.h"
#include "registers/registers.h"

namespace qlb {

namespace {

int32_t prepareTarget(const FIXMatrix& S, int32_t sn, FIXMatrix* out, int32_t tn) {
  if (sn < 0 || sn >= kRegisterCount || tn < 0 || tn >= kRegisterCount)
    raiseFailure(rt::SubscriptOutOfRange, "Subscript out of range");
  RMHdr[tn] = RMHdr[sn];
  const int32_t B = S.ubound(3);
  RMUsed[tn] = -1;
  if (out) out->redim(S.lbound(1), S.ubound(1), S.lbound(2), S.ubound(2), 1, B);
  Platform& p = platform();
  p.setProgressRange(p.progress().Min, static_cast<float>(S.ubound(2)) / 20.0f);
  // The loops read bands 1 .. B of the source.
  if (B >= 1 && S.lbound(3) > 1) raiseFailure(rt::SubscriptOutOfRange, "Subscript out of range");
  return B;
}

}  // namespace

int32_t prepareFilterTarget(const FIXMatrix& S, int32_t sn, FIXMatrix& out, int32_t tn) {
  return prepareTarget(S, sn, &out, tn);
}

int32_t prepareFilterHeader(const FIXMatrix& S, int32_t sn, int32_t tn) { return prepareTarget(S, sn, nullptr, tn); }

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
