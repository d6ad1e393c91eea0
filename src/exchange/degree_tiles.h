#pragma once
// Mosaics of degree tiles: a rectangle of Hgt, Bil or DTED tiles, each named after its SW
// corner, read one after the other and averaged into the accumulator by their geo corners.
// The tile names come from a file-name pattern, the degree tile syntax (DTS): in the full
// path of one tile the hemisphere letters and digits are replaced by control characters
//   $ < >   latitude: hemisphere letter, highest digit, one's digit
//   # [ ]   longitude: hemisphere letter, highest digit, one's digit
// (any character between "<" and ">" or "[" and "]" stands for a digit in between), so that
// "D:\SRTM\D$<>#[-].HGT" names "D:\SRTM\DN51E092.HGT". Only the first occurrence of each
// control character counts; positions are 1-based and counted in characters.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

// A pattern and the positions of its control characters (0 where one is absent).
struct DegreeTileSyntax {
  std::string FileKeyName;
  int32_t LatSign = 0, LatStart = 0, LatEnd = 0, LatLen = 0;
  std::string LatReplaceStr;
  int32_t LonSign = 0, LonStart = 0, LonEnd = 0, LonLen = 0;
  std::string LonReplaceStr;
};

// The first check a pattern fails, in the order they are made.
enum class DtsFault { None, NoLatStart, NoLatEnd, LatOrder, NoLonStart, NoLonEnd, LonOrder };

// Positions of a pattern; the replace strings are set only for a valid pattern.
DegreeTileSyntax EXCDtsAnalyse(const std::string& pattern);
DtsFault EXCDtsCheck(const DegreeTileSyntax& dts);

// The SW tile read from the chosen path at the pattern's positions: the digits as a number,
// rounded, negative after "W" or "S" in either case. A number beyond 32 bits raises
// "Overflow".
void EXCDtsSwTile(const DegreeTileSyntax& dts, const std::string& path, int32_t& lon, int32_t& lat);

// The path of the tile at (lon, lat): in this order "#" by "E"/"W", the longitude's replace
// string by the last LonLen digits of |lon| written with 15 digits, "$" by "N"/"S", the
// latitude's replace string likewise; each of every occurrence, case-sensitive.
std::string EXCDtsTilePath(const DegreeTileSyntax& dts, int32_t lon, int32_t lat);

// The box that asks whether a stored pattern still holds, and the help of the pattern input.
std::string EXCDtsConfirmationText(const DegreeTileSyntax& dts, const std::string& path);
std::string EXCDtsHelpText();

// The pattern kept in the settings ("PiF").
DegreeTileSyntax dtsFromSettings();

// The command front of "Hgt-Import/gekachelt", "Bil-Import/gekachelt" (type "HGT", "BIL")
// and "Dt1-Import/gekachelt", "Dt2-Import/gekachelt" ("DT1", "DT2") into register n.
void EXCDegreeTileImport(FIXMatrix& mat, int32_t n, std::string type);

}  // namespace qlb
