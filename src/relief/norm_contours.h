#pragma once
// Elevation models from norm contours: a single-band raster whose contour pixels hold their
// heights and whose other pixels are empty (-9999) is filled by search rays sent out from
// every empty pixel. Samples every 0.75 pixels along a ray (while the distance is at most
// the search radius, strictly inside the matrix, frame included) test the nearest pixel
// (halves to even); the first non-empty one is the ray's hit, at the distance between the
// two pixel centres.
//   constant  N rays at 360 k / N degrees (360 along the rows, 90 along the columns); the
//             weighted mean of their heights
//   linear    N pairs at 180 k / N and opposite; per pair the straight line between its two
//             hits at the pixel, weighted by the pair's length
//   cubic     per pair two hits on each side (the far one on another contour), the cubic
//             through the four at the pixel (from the coefficient table where it serves),
//             weighted by 3 near + far distances
// At least three rays or complete pairs must meet, else the pixel stays empty. mode = 10 P
// + W: weight W 1 .. 5 (1, 1/sqrt(d), 1/d, 1/d^2, 1/d^3); P 1 empties the contour pixels
// and restores all gaps afterwards (through RM28), P 2 then smooths with a 5 x 5 binomial
// low pass. RM18 gets a 2-band protocol image on every run, filled (rays or pairs met, sum
// of weights) only in test mode. Parameters out of range are refused with code 97 before
// anything changes; a mode whose P or W is no byte is a failure (86) before the target is
// touched. An abort (90) keeps the rows done and skips the restoring passes.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

void SUBDhmNormGenConst(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& maxRadius, int32_t& N,
                        int32_t& mode);
void SUBDhmNormGenLin(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& maxRadius, int32_t& N,
                      int32_t& mode);
// Shows a protocol of the run (pairs, four-point check codes, kinds of solution) in the
// text window at the end of a completed run.
void SUBDhmNormGenCub(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& maxRadius, int32_t& N,
                      int32_t& mode);

}  // namespace qlb
