#pragma once
// Program-wide constants, set once at start-up in the legacy program and never changed:
// angles in degrees and the black and white levels of the grey-value norms.

namespace qlb {

inline constexpr double Deg360 = 360;
inline constexpr double Deg180 = 180;
inline constexpr double Deg90 = 90;
inline constexpr double Deg45 = 45;
inline constexpr double Deg0 = 0;

inline constexpr double Grey255 = 255;
inline constexpr double Grey127 = 127.5;
inline constexpr double Grey63 = 63.75;
inline constexpr double Grey0 = 0;
inline constexpr double GreyMinus127 = -127.5;
inline constexpr double GreyMinus255 = -255;

// The value of pi the angle helpers use (15 significant digits), so that their results
// match the stored data of the legacy program to the last bit.
inline constexpr double QLBPi = 3.14159265358979;

}  // namespace qlb
