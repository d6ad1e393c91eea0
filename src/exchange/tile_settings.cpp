/*
 * Gives the shared, mutable tile settings their storage and starting values.
 */
#include "exchange/tile_settings.h"

namespace qlb {

double ImageDegreeX = 1;
double ImageDegreeY = 1;
// With these defaults a tile side spans 3600 / 3 = 1200 pixel steps.
double PixelArcsecX = 3;
double PixelArcsecY = 3;

std::string FileKeyName;
int32_t LatSign = 0, LatStart = 0, LatEnd = 0, LatLen = 0;
std::string LatReplaceStr;
int32_t LonSign = 0, LonStart = 0, LonEnd = 0, LonLen = 0;
std::string LonReplaceStr;

}  // namespace qlb
