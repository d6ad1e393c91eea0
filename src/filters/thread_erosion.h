#pragma once
// Thread erosion: thins the set areas (values other than -9999) of every band towards
// threads, lines one pixel wide. An iteration runs eight directional passes that empty the
// pixels on a straight boundary between a set and an empty side of their 3 x 3
// neighbourhood, then two passes that bridge one kind of diagonal step with the mean of
// the two set neighbours. Iterations repeat until one empties no pixel, at most 20 times.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// The target gets a copy of the source with its 16-pixel frame set to -9999, then the
// iterations. The passes alternate between the target and the scratch register RM25
// ("<Thread erosion filter scratch image>"), which keeps the result of the last bridging
// pass into it. Copying the undo register 4 keeps the undo copy valid. The auxiliary line
// counts the emptied pixels; the target is shown between iterations.
void SUBFilThreadErosion(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);

}  // namespace qlb
