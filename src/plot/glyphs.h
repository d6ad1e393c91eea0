#pragma once
// The plot library's table of 11 x 11 pixel glyphs: entry [code][row], rows 0 .. 10 from the
// glyph's top, each of up to 11 characters, "#" a set pixel and " " a clear one. Codes are
// Windows-1252 codes of the characters; codes 0 .. 31 hold the special signs.

#include <array>
#include <string>

namespace qlb {

inline constexpr int kGlyphCodes = 256;
inline constexpr int kGlyphRows = 11;
using PLTGlyph = std::array<std::string, kGlyphRows>;
extern std::array<PLTGlyph, kGlyphCodes> PLTPixelGlyphs;

// Every glyph blank.
void resetPixelGlyphs();

}  // namespace qlb
