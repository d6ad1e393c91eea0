/*
 * Holds the numeric limits, version texts, earth measures and header size shared by the Fix image
 * code.
 */
#pragma once
// Constants of the Fix image library.

#include <cstdint>

namespace qlb {

inline constexpr const char* FIXLIB_COMMENT =
    "Fixpoint Image File Format Library FIXLIB 03.01.05(en), 20.12.2008";
inline constexpr const char* FIXLIB_VERSION = "03.01.05";
inline constexpr int32_t FIXLIB_GENERATION = 2;
inline constexpr int32_t FIXMAXINTEGER = 2147483647;
// Written with LL because 2147483648 does not fit a 32-bit int before the minus sign applies.
inline constexpr int64_t FIXMININTEGER = -2147483648LL;
inline constexpr double FIXMAXUINTEGER = 4294967295.0;
// The largest 32-bit integer divided by FIXDIV: 2147483647 / 10000.
inline constexpr double FIXMAX = 214748.3647;
inline constexpr double FIXMIN = -214748.3648;
inline constexpr int32_t FIXMAXCOREX = 262144;
inline constexpr int32_t FIXMAXCOREY = 262144;
inline constexpr int32_t FIXDIV = 10000;
inline constexpr double FIX_EARTH_RADIUS = 6371004.202957195;
inline constexpr double FIX_EARTH_RADIUS_POLE = 6371004.202957195;
inline constexpr double FIX_EARTH_RADIUS_EQUATOR = 6371004.202957195;
// The radius times pi / 180; a sixtieth of it is the nautical mile below.
inline constexpr double FIX_DEGREE_IN_M = 111195;
inline constexpr double FIX_NAUTICAL_MILE_IN_M = 1853.25;

inline constexpr int kFixHeaderSize = 512;

}  // namespace qlb
