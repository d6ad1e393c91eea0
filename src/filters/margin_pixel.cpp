/*
 * Sets one pixel of band b from two others, h and c, according to mode. A source pixel outside the
 * matrix counts as empty, and when both are empty the given value is used in every mode. A target
 * outside the matrix is not written.
 */
#include "filters/margin_pixel.h"

#include <cfloat>
#include <cmath>

#include "core/errors.h"

namespace qlb {

namespace {

float toFloat(double v) {
  if (std::isfinite(v) && std::fabs(v) > FLT_MAX) {
    // Values just beyond FLT_MAX still round to it; the rest does not fit.
    const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 127 - 24);
    // The limit is FLT_MAX plus half its last step, 2^103; a tie there would round up to infinity,
    // hence >=.
    if (std::fabs(v) >= limit) raiseFailure(rt::Overflow, "Overflow");
  }
  return static_cast<float>(v);
}

}  // namespace

void SUBResMarginPixel(FIXMatrix& M, int32_t hx, int32_t hy, int32_t cx, int32_t cy, int32_t tx,
                       int32_t ty, int32_t b, int32_t mode, double value) {
  const float h = M.inBounds(hx, hy, b) ? M(hx, hy, b) : kEmptyPixel;
  const float c = M.inBounds(cx, cy, b) ? M(cx, cy, b) : kEmptyPixel;
  const bool hOk = h != kEmptyPixel;
  const bool cOk = c != kEmptyPixel;
  float v;
  if (!hOk && !cOk) {
    v = toFloat(value);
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
        // Continues the line from c through h: h = 100 and c = 90 give 110.
        v = !cOk ? h : !hOk ? c : toFloat(2.0 * static_cast<double>(h) - static_cast<double>(c));
        break;
      default:  // 1 and any other mode
        v = toFloat(value);
        break;
    }
  }
  if (M.inBounds(tx, ty, b)) M(tx, ty, b) = v;
}

}  // namespace qlb
