#pragma once
// Settings of the elevation-tile imports, kept in the settings store: the tile size and
// pixel spacing (section "HgtBilSize") and the file-name pattern of tile names (section
// "PiF").

#include <cstdint>
#include <string>

namespace qlb {

extern double ImageDegreeX;  // tile width in degrees
extern double ImageDegreeY;  // tile height in degrees
extern double PixelArcsecX;  // pixel spacing in arc seconds
extern double PixelArcsecY;

extern std::string FileKeyName;
extern int32_t LatSign, LatStart, LatEnd, LatLen;
extern std::string LatReplaceStr;
extern int32_t LonSign, LonStart, LonEnd, LonLen;
extern std::string LonReplaceStr;

}  // namespace qlb
