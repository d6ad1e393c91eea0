#pragma once
// Enlargement and reduction of an image register by a factor per axis (above 1 enlarges,
// below 1 reduces). The new grid keeps the south-west pixel centre; the pixel size is the
// source's divided by the factor.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// The new count of an axis of n pixels scaled by f: (n - 1) f + 1.000001, rounded (the
// small term makes an exact half round up). 100 by 2 gives 199, by 0.5 gives 51.
double SUBGeoEnlargedCount(int32_t n, double f);

// Scales register sn into register tn. Target header: the source's with the new size and
// north-east corner. Mode 1 takes the nearest source pixel wherever the source position lies
// strictly inside the source matrix (frame included); the kernel modes interpolate strictly
// within 12 pixels of the frame's edge and write -9999 beyond. The source's frame is first
// extrapolated linearly. A factor that is not above 0 (code 86) or a side above 262144
// (code 74) is refused before anything changes; a run-time failure sets 86; an abort 90.
void SUBGeoEnlarge(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& fx, double& fy, int32_t& mode);

}  // namespace qlb
