#pragma once
// Half-pixel resampling: moves the pixel grid of an image by half a pixel in both axes,
// between the two readings of a grey value (the value at a pixel's centre or at its
// vertex).

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// Resamples register sn into register tn. A direction above 0 (+1/2) puts the new pixels on
// the vertices of the old ones (one column and one row more), any other (-1/2) on the
// centres between them (one fewer); the geo corners move by half a pixel so that the image
// stays in place on the ground. The values are interpolated in the mode OptGeoIntMod. The
// size comes from register tn's header (the engine has just copied the accumulator into
// register 4). An empty source gives code 57, a result without columns or rows 41 or 43,
// before the target changes. Register 31 is the work copy; it is kept while TestFlag is -1.
void SUBResHalfPixel(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t direction);

}  // namespace qlb
