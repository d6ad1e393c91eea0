#pragma once
// The two-dimensional FIR filter and the multiplication of an image by a factor, each from
// a source register into a target register, band by band, frame included.

#include <cstdint>

#include "filters/kernel.h"
#include "fix/matrix.h"

namespace qlb {

// Target (x, y) := D1-weighted correlation of the source with the kernel K(1 .. L2,
// 1 .. L1) centred on (x, y), plus D2: K(1, 1) meets the neighbour with the lowest row and
// column numbers (the south-west one), nothing is mirrored. Half-widths d = L1 \ 2 and
// c = L2 \ 2; an even size reads the kernel index L + 1. Rows LR + c .. UR - c and columns
// LC + d .. UC - d of every band are computed; the outer c rows and d columns stay 0. Each
// product, the factor and the sum are rounded to 32-bit floats in the order: K x S, x D1,
// added to the sum, D2 last.
//
// L2 = 0 is set to L1 in the caller's variable. L1 or L2 above 33 or below 0 is refused
// before the target is touched: status "FIR filter: Impulse response larger than 33x33 -
// filter aborted.", code 20. The target gets the source's header, bounds and bands and is
// marked in use before the first row. Run-time failures (a value beyond the float range, a
// kernel that does not cover the indices the sizes need, a register number outside 0 .. 31)
// are trapped also in test mode and reported as "FIR filter: Error." (code 93). An abort
// leaves the rows finished so far.
void DIPFirFilter(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const FilterKernel& K, int32_t L1,
                  int32_t& L2, float D1, float D2);
// The same for callers that pass a constant height.
inline void DIPFirFilter(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const FilterKernel& K,
                         int32_t L1, int32_t&& L2, float D1, float D2) {
  int32_t l2 = L2;
  DIPFirFilter(S, sn, T, tn, K, L1, l2, D1, D2);
}

// Target := source x factor, every pixel of every band, frame included; the product formed
// with the 64-bit factor and rounded to a 32-bit float. Failures are reported as "Image
// multiplication error." (code 93), also in test mode.
void DIPImageMul(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double factor);

}  // namespace qlb
