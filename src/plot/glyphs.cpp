/*
 * Turns the glyph text compiled in from an include file into the table of pixel rows.
 * PLTInitPixelGlyphs blanks the table, then hands the text line by line to decodeLine.
 */
#include "plot/glyphs.h"

#include <cstdlib>
#include <string_view>

namespace qlb {

std::array<PLTGlyph, kGlyphCodes> PLTPixelGlyphs;

namespace {

constexpr std::string_view kGlyphData =
#include "plot/pixel_glyphs.inc"
    ;

// One line "<code>: m0 m1 .. m10" into its glyph; the data is our own and well formed.
void decodeLine(std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  const int code = std::atoi(std::string(line.substr(0, colon)).c_str());
  if (code < 0 || code >= kGlyphCodes) return;
  const std::string masks(line.substr(colon + 1));
  const char* p = masks.c_str();
  for (std::string& row : PLTPixelGlyphs[static_cast<size_t>(code)]) {
    char* end = nullptr;
    const long m = std::strtol(p, &end, 16);
    if (end == p) return;
    p = end;
    // Bit 10 is the leftmost column and bit 0 the eleventh: mask 401 (hex) sets columns 1 and 11.
    for (int c = 1; c <= 11; ++c)
      if ((m >> (11 - c)) & 1) row[static_cast<size_t>(c - 1)] = '#';
  }
}

}  // namespace

void resetPixelGlyphs() {
  for (PLTGlyph& g : PLTPixelGlyphs)
    for (std::string& row : g) row.clear();
}

void PLTInitPixelGlyphs() {
  // Must precede decoding, which writes by index and needs eleven characters in place.
  for (PLTGlyph& g : PLTPixelGlyphs)
    for (std::string& row : g) row.assign(11, ' ');
  size_t at = 0;
  while (at < kGlyphData.size()) {
    size_t end = kGlyphData.find('\n', at);
    // The last line may lack a newline.
    if (end == std::string_view::npos) end = kGlyphData.size();
    decodeLine(kGlyphData.substr(at, end - at));
    at = end + 1;
  }
}

}  // namespace qlb
