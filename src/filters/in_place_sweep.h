#pragma once
// The sweep of the filters that change an image matrix in place, each change seen at once
// by the pixels that follow: bands rising, rows and columns rising, the outer r rings left
// out, the row poll after each row.

#include <cstdint>
#include <string>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/matrix.h"
#include "fix/progress.h"

namespace qlb {

// Sets the progress bar's maximum to the upper row bound / 20, then calls pixel(rows, i)
// for rows LR + r .. UR - r and column indexes r .. n - 1 - r (from the lower column bound)
// of every band; rows[k] points at row y + k - 2 (k = 2 - r .. 2 + r; r is 1 or 2). The
// poll gets text and the band as a Roman numeral. False after an abort.
template <class Pixel>
bool sweepInPlace(FIXMatrix& Q, int32_t r, const char* text, Pixel&& pixel) {
  Platform& p = platform();
  const int32_t LR = Q.lbound(2), UR = Q.ubound(2);
  const int64_t n = int64_t{Q.ubound(1)} - Q.lbound(1) + 1;
  const int32_t B = Q.ubound(3);
  p.setProgressRange(p.progress().Min, static_cast<float>(UR) / 20.0f);
  if (B >= 1 && Q.lbound(3) > 1) raiseSubscriptOutOfRange();
  float* rows[5] = {};
  for (int32_t b = 1; b <= B; ++b) {
    const std::string bandText = text + FIXRomanNumber(b);
    for (int32_t y = LR + r; y <= UR - r; ++y) {
      for (int32_t k = 2 - r; k <= 2 + r; ++k) rows[k] = Q.row(y + k - 2, b);
      for (int64_t i = r; i < n - r; ++i) pixel(rows, i);
      if (DIPProgress(y, bandText) != 0) return false;
    }
  }
  return true;
}

}  // namespace qlb
