#pragma once
// The point signature: a small ready-made image (printing norm, its geo frame relative to
// its placement point) placed into a target at a geo offset, the target's background
// knocked out around it in a broadened halo so that the signature stands free.
//
// The auxiliary images are caches held in registers and named after the files they came
// from: RM30 the maximum band of the target; RM20 the signature's alpha, RM26 its full
// colour, RM27 the soft halo mask, RM28 the twice grown maximum band, RM29 its 3 x 3
// erosion. They are rebuilt only when the names or the index ranges no longer match, so
// that signatures placed one after another are all knocked out against the background as
// it was before the first of them.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

// The parameters the painting tools set; all 0 at start.
extern int32_t PLTPointSignWidth;       // halo width, above 20 acts as 20
extern int32_t PLTPointSignOpacity;     // knock-out level in %, clamped into 0 .. 100
extern int32_t PLTPointSignDurability;  // hardness of the halo's edge in %, clamped likewise
// The cache keys: the target's name when the background pass last ran and the signature's
// when its passes last completed. "<Neu>" in the second, or "!INI" in front of either,
// forces the passes again.
extern std::string PLTPointSignBgName;
extern std::string PLTPointSignSrcName;

void resetPointSign();

// Places the signature S (register sn) into the target T (register tn) at the geo offset
// (x, y). A pixel is written through the pixel tip (journaled) only where some band
// changed; target bands beyond the signature's keep their values. An abort (code 90) in a
// preparation stage or the final pass ends the call; pixels written so far stay.
void PLTPointSign(FIXMatrix& T, int32_t tn, FIXMatrix& S, int32_t sn, double x, double y);

}  // namespace qlb
