#pragma once
// Fixed small offsets (all below one millionth) added to control-point coordinates before
// solving and to plot coordinates, so that exact half-pixel positions do not occur.

namespace qlb {

extern double GEOJitter[64];

// Fills the table; entry 50 is never assigned and keeps its value (0).
void resetGeoJitter();

}  // namespace qlb
