/*
 * Picks one margin value from two partner pixels and writes it if the target lies inside the
 * matrix.
 */
#include "registers/margin_pixel.h"

#include "core/numbers.h"

namespace qlb {

void SUBResMarginPixel(FIXMatrix& M, int32_t hx, int32_t hy, int32_t cx, int32_t cy, int32_t tx,
                       int32_t ty, int32_t b, int32_t mode, double value) {
  const float h = M.inBounds(hx, hy, b) ? M(hx, hy, b) : kEmptyPixel;
  const float c = M.inBounds(cx, cy, b) ? M(cx, cy, b) : kEmptyPixel;
  const bool hOk = h != kEmptyPixel;
  const bool cOk = c != kEmptyPixel;
  float v;
  // With both partners empty the constant is used whatever the mode, even for mode 0.
  if (!hOk && !cOk) {
    v = vbCSng(value);
  } else {
    switch (mode) {
      case 0:
        v = 0.0f;
        break;
      case 2:
        v = hOk ? h : kEmptyPixel;
        break;
      case 3:
        v = cOk ? c : kEmptyPixel;
        break;
      case 4:
        // With one partner empty the other is taken as it is; h = 10 and c = 7 give 13.
        v = !cOk ? h : !hOk ? c : vbCSng(2.0 * static_cast<double>(h) - static_cast<double>(c));
        break;
      default:  // 1 and any other mode
        v = vbCSng(value);
        break;
    }
  }
  if (M.inBounds(tx, ty, b)) M(tx, ty, b) = v;
}

}  // namespace qlb
