#pragma once
// Contour lines with shadow: each contour pixel is judged against the light direction
// OptRelLigExp (k x 11.25 degrees clockwise from north, 1 .. 32; rows grow to the north,
// columns to the east) by the shading difference
//   d = w1 x (v(p) - v(p + first)) + w2 x (v(p) - v(p + second)),
// v(p) minus the value interpolated toward the light from an edge and a corner neighbour
// (a neighbour of weight 0 takes no part). d < 0: the surface rises toward the light, the
// shadow side; d > 0 the lit side; d = 0 level. Results are in the printing norm (255
// black, 0 white), set at the end.
//
//   thick and thin   contour pixels of the generator 255, and on the shadow side the two
//                    neighbours away from the light raised to w1 x 255 and w2 x 255 (never
//                    lowered); one band, "MONO"
//   black-grey       contour pixels of band 1: lit and level 127.5, shadow 255
//   black-white      band 1 inside the outermost ring: no contour 127.5, lit 0, level and
//                    shadow 255
//   by filter        d on height classes (height x 10000 and equidistance x 10000, at least
//                    0.01, rounded half to even, the quotient truncated, so class 0 spans two
//                    equidistances around 0): lit 0, level 127.5, shadow 255, written in
//                    place into band 1 of the target, whose other bands, outermost ring and
//                    header stay as they were
//
// The first three take their contour pixels from SUBRelContourGen with the line mode
// OptRelLinMod; they go on shading after an aborted or failed generator run and leave its
// code for the engine. Unless TestFlag is -1 a run-time failure is trapped (code 86); a
// negative light direction is one. An abort of the shading loop returns at once, without
// the "Finished." text and the norm. RM24, the scratch image of thick-and-thin and of the
// filter, is released at the normal end unless TestFlag is -1.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// The two neighbours toward light direction k and their weights (32-bit floats). k is first
// reduced modulo 32 (0 gives 32) and written back; a negative k is a run-time failure
// ("Subscript out of range").
void SUBRelExpositionNeighbours(int32_t& direction, float& w1, int32_t& x1, int32_t& y1, float& w2, int32_t& x2,
                                int32_t& y2);

void SUBRelShadowContoursThickThin(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double equidistance);
void SUBRelShadowContoursBlackGrey(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double equidistance);
void SUBRelShadowContoursBlackWhite(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double equidistance);
void SUBRelShadowContoursFiltered(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double equidistance);

}  // namespace qlb
