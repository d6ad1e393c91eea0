#pragma once
// Lambert illumination of a DEM: the cosine between every pixel's surface normal and the
// direction to a light at azimuth az (degrees clockwise from north, where the light comes
// from) and height h above the horizon, in true proportions (heights and pixel size in
// metres, the height factor dividing the pixel size). The cosines are then stretched by the
// largest absolute cosine m of the image, frame included: native, v = 127.5 (cos - sin h) / m
// in the light-shadow norm shifted so that planes are zero; normalised, 0 .. 255 in the
// printing norm, data type "BYTE". The coloured variant lights one normal from az + d
// (band 1), az and az - d (band 3) with one m for the three bands.
//
// The source's radiometric unit must begin with "M"; any other is refused with code 92
// before the target is touched. The effective pixel size p / |f| is written back into the
// pixel-size cell. An abort leaves code 90; a failure (m = 0, a height factor of 0) is
// trapped as code 86 unless TestFlag is -1.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// mode: below 0.5 normalised, else native.
void SUBRelLambert(FIXMatrix& S, float& sn, FIXMatrix& T, int32_t& tn, double& az, double& h, double& p,
                   double& f, double& mode);
void SUBRelLambertColor(FIXMatrix& S, float& sn, FIXMatrix& T, int32_t& tn, double& az, double& h, double& p,
                        double& f, double& d, double& mode);

}  // namespace qlb
