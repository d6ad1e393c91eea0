#pragma once
// The loading procedures of the eight raster fonts. Each copies its font's row strings,
// a table built into the program, into the cells it defines: codes 40 ("(") to 59 (";"),
// row 50 of every one of them, other rows as the glyph needs. Cells it does not define keep
// what they held; font activation has filled them with the placeholder row before. A table
// that does not cover a cell raises "Subscript out of range" there, the cells copied before
// staying.

#include <cstdint>
#include <span>
#include <string_view>

#include "fonts/glyph_table.h"

namespace qlb {

// One cell of a font's glyph sheet (src/fonts/glyphs/fontN.inc, in code and row order).
struct RAFGlyphCell {
  int16_t code;
  int16_t row;
  std::string_view text;
};

void SUBRafH70GroteskInit(RAFGlyphTable& table);  // font 1
void SUBRafH70AntiquaInit(RAFGlyphTable& table);  // font 2
void SUBRafMediumInit(RAFGlyphTable& table);      // font 3
void SUBRafBlockInit(RAFGlyphTable& table);       // font 4
void SUBRafFont5Init(RAFGlyphTable& table);       // font 5, Zelvor-Grotesk
void SUBRafAntiquaInit(RAFGlyphTable& table);     // font 6
void SUBRafLithoInit(RAFGlyphTable& table);       // font 7
void SUBRafRedisInit(RAFGlyphTable& table);       // font 8

// The sheet of font 1..8 (for tests and the sheet drawing); empty for any other number.
std::span<const RAFGlyphCell> rafGlyphSheet(int font);

}  // namespace qlb
