#include "registers/margin.h"

#include <string>

#include "core/platform.h"
#include "registers/margin_pixel.h"
#include "fix/progress.h"
#include "registers/registers.h"

namespace qlb {

namespace {

// The four sides of ring i in their fixed order; corners are set twice and the later
// side wins, and a side may read a pixel of this ring that a later side sets.
void fillRing(FIXMatrix& M, int32_t X, int32_t Y, int32_t i, int32_t b, int32_t mode, double value) {
  for (int32_t x = 1 - i; x <= X + i; ++x)  // south
    SUBResMarginPixel(M, x, 1, x, 1 + i, x, 1 - i, b, mode, value);
  for (int32_t y = 1 - i; y <= Y + i; ++y)  // west
    SUBResMarginPixel(M, 1, y, 1 + i, y, 1 - i, y, b, mode, value);
  for (int32_t x = X + i; x >= 1 - i; --x)  // north
    SUBResMarginPixel(M, x, Y, x, Y - i, x, Y + i, b, mode, value);
  for (int32_t y = Y + i; y >= 1 - i; --y)  // east
    SUBResMarginPixel(M, X, y, X - i, y, X + i, y, b, mode, value);
}

}  // namespace

void SUBResOuterMargin(FIXMatrix& M, int32_t n, int32_t& mode, double& value) {
  if (n < 0 || n >= kRegisterCount) return;
  const FIXHeader& h = RMHdr[n];
  const int32_t X = h.ImgXXXX;
  const int32_t Y = h.ImgYYYY;
  switch (mode) {
    case 0: value = 0; break;
    case 5: value = h.RadBLev.toDouble(); break;
    case 6:
      value = static_cast<double>(h.RadBLev.raw() + h.RadWLev.raw()) / Fixed4::kScale / 2;
      break;
    case 7: value = h.RadWLev.toDouble(); break;
    default: break;
  }
  if (mode >= 5 && mode <= 7) mode = 1;
  if (!M.hasDims()) return;
  Platform& p = platform();
  try {
    for (int32_t b = 1; b <= M.ubound(3); ++b) {
      p.setStatusText("Outer margin extrapolation: band " + FIXRomanNumber(b));
      for (int32_t i = 1; i <= kFrame; ++i) fillRing(M, X, Y, i, b, mode, value);
    }
  } catch (...) {
    return;
  }
  p.setStatusText("Outer margin extrapolation: Finished.");
}

}  // namespace qlb
