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

// Fills the table: every row of every glyph eleven characters, blank glyphs all blanks.
void PLTInitPixelGlyphs();

// Whether glyph row r (0 .. 10) of a glyph has column c (1 .. 11) set: a shorter row counts
// as padded with blanks, characters beyond the eleventh do not count.
inline bool PLTGlyphSet(const PLTGlyph& g, int r, int c) {
  const std::string& row = g[static_cast<size_t>(r)];
  return c >= 1 && c <= 11 && static_cast<size_t>(c) <= row.size() && row[static_cast<size_t>(c - 1)] == '#';
}

}  // namespace qlb
