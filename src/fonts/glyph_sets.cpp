/*
 * Compiles the eight glyph sheets into constant arrays of code, row and text, and copies one of
 * them into a caller's table through a shared loop. The table must already be created with bounds
 * that cover the sheet, since each write passes its range check. The same arrays can also be read
 * directly as spans, without a table.
 */
#include "fonts/glyph_sets.h"

namespace qlb {

namespace {

// The sheets are pictures of the glyphs: one line per cell, the row string as drawn.
constexpr RAFGlyphCell kFont1[] = {
#include "fonts/glyphs/font1.inc"
};
constexpr RAFGlyphCell kFont2[] = {
#include "fonts/glyphs/font2.inc"
};
constexpr RAFGlyphCell kFont3[] = {
#include "fonts/glyphs/font3.inc"
};
constexpr RAFGlyphCell kFont4[] = {
#include "fonts/glyphs/font4.inc"
};
constexpr RAFGlyphCell kFont5[] = {
#include "fonts/glyphs/font5.inc"
};
constexpr RAFGlyphCell kFont6[] = {
#include "fonts/glyphs/font6.inc"
};
constexpr RAFGlyphCell kFont7[] = {
#include "fonts/glyphs/font7.inc"
};
constexpr RAFGlyphCell kFont8[] = {
#include "fonts/glyphs/font8.inc"
};

// The strings are copied, so later edits to the table leave the constant sheet untouched. If a
// sheet names a cell twice, the later entry wins.
void loadSheet(RAFGlyphTable& table, std::span<const RAFGlyphCell> sheet) {
  // assign() reuses the cell's buffer: activation runs once per character set.
  for (const RAFGlyphCell& c : sheet) table.at(c.code, c.row).assign(c.text);
}

}  // namespace

void SUBRafH70GroteskInit(RAFGlyphTable& table) { loadSheet(table, kFont1); }
void SUBRafH70AntiquaInit(RAFGlyphTable& table) { loadSheet(table, kFont2); }
void SUBRafMediumInit(RAFGlyphTable& table) { loadSheet(table, kFont3); }
void SUBRafBlockInit(RAFGlyphTable& table) { loadSheet(table, kFont4); }
void SUBRafFont5Init(RAFGlyphTable& table) { loadSheet(table, kFont5); }
void SUBRafAntiquaInit(RAFGlyphTable& table) { loadSheet(table, kFont6); }
void SUBRafLithoInit(RAFGlyphTable& table) { loadSheet(table, kFont7); }
void SUBRafRedisInit(RAFGlyphTable& table) { loadSheet(table, kFont8); }

// The spans view static arrays and stay valid for the whole run. Numbers must match the loaders
// above.
std::span<const RAFGlyphCell> rafGlyphSheet(int font) {
  switch (font) {
    case 1: return kFont1;
    case 2: return kFont2;
    case 3: return kFont3;
    case 4: return kFont4;
    case 5: return kFont5;
    case 6: return kFont6;
    case 7: return kFont7;
    case 8: return kFont8;
    default: return {};
  }
}

}  // namespace qlb
