#pragma once
// Projection engine A: an animation of a turning globe. It runs a user's RTA program once
// over the target geometry into a coordinate image in RM27 (as engine G does, but without
// setting z or limiting the results: a value beyond the range of a 32-bit value is a trapped
// failure), then translates the accumulator through it again and again with the longitude
// shifted by 360 / steps more each time (engine L, into RM26), and writes every frame as
// "<root>_<longitude x 100, five digits>" with ".tif", ".bmp" or ".fix".
//
// steps (L2) is clamped into 2 .. 36000 and format (L3: 0 TIFF, 1 BMP, 2 Fix) outside 0 .. 2
// becomes 0, both written back. The root is the name up to the last "." of its file name
// (none: an empty root). The longitude is summed step by step while it is 360 or less, so
// the number of frames depends on its rounding (120 steps give 121 frames, 7 give 7). RM26
// and RM27 are released however the engine ends; the frames written stay on disk.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

void SUBRttAnimator(FIXMatrix& S, int32_t sn, int32_t& steps, int32_t& format, std::string& program,
                    std::string& rootName, int32_t& mode);

// The root of the frame names: the name up to the last "." of its file name part; without
// one, the folder part alone (an empty name in the chosen folder).
std::string RttAnimatorRoot(const std::string& name);
// The frame name for a longitude in degrees.
std::string RttAnimatorFrameName(const std::string& root, double longitude, int32_t format);

}  // namespace qlb
