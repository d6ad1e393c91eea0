#pragma once
// Generation of the brush's weight table from BRUSHMODE, BRUSHSIZE, BRUSHSTRENGTH and
// BRUSHOPACITY.

#include <cstdint>

#include "filters/kernel.h"
#include "fix/matrix.h"

namespace qlb {

// Rebuilds PLTBrushTable: the shape (a square or a disc of about S x (1 + strength / 100)
// / 2 pixels, S = BRUSHSIZE) is drawn with value 100 into RM25 (4S x 4S, centre (2S, 2S)),
// copied into RM26, softened there by FIR filters the more the lower the strength, scaled
// by the opacity into RM28, and every pixel that is not 0 in RM26 read out column by column
// as (dx, dy, w), w = RM28 x 100 rounded (10000 = full cover at full opacity). Entries of
// weight 0 are kept. Size 0 empties the table ("Plot driver: Brush size 0 = brush off").
// With TestFlag -1 RM25 .. RM28 stay for inspection.
//
// Refused (false, nothing changed) while another pen or brush generation holds
// PLTBrushGenBusy. An abort or a failure reported by a softening filter ends the
// generation with the table unchanged and PLTBrushRegen raised again.
bool PLTBrushGen();

// The two filters the softening runs, replaceable so that tests can watch the schedule.
struct PLTBrushSofteners {
  void (*cascade)(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const FilterKernel& K, int32_t L,
                  float& D1, float D2, int32_t& passes, int16_t display);
  void (*fir)(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const FilterKernel& K, int32_t L1,
              int32_t& L2, float D1, float D2);
};
extern PLTBrushSofteners PLTBrushFilters;
// The library's own filters.
PLTBrushSofteners PLTBrushDefaultFilters();

}  // namespace qlb
