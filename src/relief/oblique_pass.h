#pragma once
// The oblique filter pass shared by the oblique, light oblique, combined and coloured hill
// shadings: the shading kernel turned to the light direction, then a 5 x 5 FIR filter pass
// with the factor 0.25 from a source register into a target register.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fix/matrix.h"

namespace qlb {

struct ObliqueWeight {
  int v;    // kernel row - 1: source row y - 2 + v
  int u;    // kernel column - 1: source column x - 2 + u
  float k;  // the turned kernel's weight there, not 0
};

// The pass's rows one at a time, for a caller that takes each row further while it is at
// hand. Making it turns the kernel to e (QLBShadeKernelRotate, with its test-mode images).
class ObliqueRows {
 public:
  ObliqueRows(const FIXMatrix& S, double e);
  // The rows the pass computes: the source's lowest row + 2 .. highest - 2.
  int32_t first() const;
  int32_t last() const;
  // The sums of row y of band b of S into t, a row of the target with S's columns, from its
  // column lbound + 2 up to ubound - 2 (its other columns are not touched); false when one
  // of them is not finite.
  bool row(int32_t y, int32_t b, float* t) const;
  // Rows yFrom .. yTo of band 1 of T (S's bounds) as the pass leaves them: cleared, then the
  // sums where the pass computes the row.
  void rowsAgain(FIXMatrix& T, int32_t yFrom, int32_t yTo) const;

 private:
  const FIXMatrix& S_;
  std::vector<ObliqueWeight> weights_;
  size_t n_;  // sums per row
};

// FIRShadeKernelRotated := the kernel for light from e; then for every band b, row y from
// the lowest row + 2 to the highest - 2 and column x likewise (the outermost two rows and
// columns of the matrix stay 0):
//   F_e(x, y, b) = sum over dy, dx = -2 .. 2 of (K(dy + 3, dx + 3) x z(x + dx, y + dy, b))
//                  x 0.25, each product, each factor and each partial sum rounded to a
//                  32-bit float, the rows from south to north, within a row west to east.
// That is the FIR filter's own sum, bit for bit; the pass skips the zero weights and leaves
// out the offset 0, which change nothing. The target gets the source's header, bounds and
// bands and is marked in use first. Progress and final status are the FIR filter's
// ("FIR filter, band I: Address 20", "FIR filter: Finished.").
//
// A row with a value beyond the 32-bit float range raises "Overflow" (6) for the caller's
// trap; a register number outside 0 .. 31 raises "Subscript out of range". Returns false
// when the user aborted (the rows finished so far stay).
bool obliqueFilterPass(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double e);

// obliqueFilterPass of a one-band S with the values going into band `band` of P (S's rows
// and columns) instead of T's matrix, which is not touched: register tn gets the header and
// the in-use flag, the rows and columns the pass leaves out keep P's values. A row with a
// value beyond the float range is written before the failure is raised.
bool obliqueFilterPassIntoBand(const FIXMatrix& S, int32_t sn, FIXMatrix& P, int32_t band, int32_t tn, double e);

// Rows yFrom .. yTo of band 1 of T as obliqueFilterPass(S, .., T, .., e) left them, written
// again without polls or texts: for a caller that changed them in place and has to give
// them back. T has S's bounds.
void obliqueFilterRows(const FIXMatrix& S, FIXMatrix& T, double e, int32_t yFrom, int32_t yTo);

}  // namespace qlb
