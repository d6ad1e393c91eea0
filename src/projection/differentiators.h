#pragma once
// Projection engines J and H: distortion measures of a map projection after Tissot, taken
// from a generator image by halved central differences (previous neighbour minus next),
// written as one pair per pixel into a two-band SINGLE image in RM00 (-9999 where nothing
// was written).
//
// Type t (D1, truncated toward zero; below 1 or above 6 it is 6; written back):
//   1 x_lambda / x_phi   2 y_lambda / y_phi   3 h / k   4 a / b   5 2 omega (degrees) / S
//   6 epsilon^2 / 0
// J reads the generator of RM08 (band 1 longitude, band 2 latitude, degrees, per map pixel)
// and inverts its Jacobian; it writes every pixel but the outermost rows and columns, on
// RM08's grid, and scales by Rx / D2 (one pixel step counts as one geo unit). A D2 of 0 is a
// division by zero (code 86) before RM00 changes.
// H reads the direct generator of RM09 (map x', y' per geographic pixel) and scatters each
// pixel's pair to the target pixel of its own x', y' in the geometry of OptGeoTarMod: it
// lands when 1 <= px <= Xt and 1 <= py <= Yt unrounded, then [px], [py] (halves to even),
// the last writer wins. Its scale number is |D2| limited to 1 .. 1e12.
//
// Both learn the earth radius in the images' units (Rx, Ry; H also Rx', Ry') from a dummy
// program assembled with the geometry of source and target; the RT tables keep "Dummy"
// afterwards. pi is 3.14159265358979 throughout. A zero determinant becomes 1e-100 and a
// zero w 1e-12 before they divide; a non-finite measure is a trapped failure (86). Codes:
// 54 a generator of fewer than 2 bands (after a box, nothing changed), 90 an abort.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

void SUBRttDifferentiator(FIXMatrix& G, int32_t gn, FIXMatrix& T, int32_t tn, double& type, double& scale);
void SUBRttDirectDifferentiator(FIXMatrix& G, int32_t gn, FIXMatrix& T, int32_t tn, double& type, double& scale);

// The pair of type t (1 .. 6) from the four derivatives and the cosine of the latitude, each
// limited to +-1e36; false when a measure is not finite.
bool RttDistortionPair(int32_t t, double xl, double xp, double yl, double yp, double cphi, float& v1, float& v2);

}  // namespace qlb
