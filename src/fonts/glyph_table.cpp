/*
 * Keeps the glyph rows in one flat vector, code after code, and checks every access against the
 * bounds stored beside it. The shared table starts without cells, so it must be created before a
 * font is loaded.
 */
#include "fonts/glyph_table.h"

#include "core/errors.h"
#include "fonts/activation.h"

namespace qlb {

RAFGlyphTable RAFGlyphRows;
int32_t RAFGlyphLo = 32;
int32_t RAFGlyphHi = 60;

void RAFGlyphTable::create(int32_t lo, int32_t hi, int32_t lastRow) {
  if (hi < lo || lastRow < 0) raiseSubscriptOutOfRange();
  // Allocated before any member changes, so a failed allocation leaves the old table whole. Codes
  // 32 to 60 with last row 60 give 29 * 61 = 1769 cells.
  std::vector<std::string> cells(static_cast<size_t>(hi - lo + 1) * static_cast<size_t>(lastRow + 1));
  cells_.swap(cells);
  lo_ = lo;
  hi_ = hi;
  lastRow_ = lastRow;
}

void RAFGlyphTable::erase() {
  cells_.clear();
  lo_ = 0;
  hi_ = -1;
  lastRow_ = -1;
}

std::string& RAFGlyphTable::at(int32_t code, int32_t row) {
  if (code < lo_ || code > hi_ || row < 0 || row > lastRow_) raiseSubscriptOutOfRange();
  // With the start-up bounds, code 40 row 50 is cell 8 * 61 + 50 = 538.
  return cells_[static_cast<size_t>(code - lo_) * static_cast<size_t>(lastRow_ + 1) +
                static_cast<size_t>(row)];
}

void resetRafGlyphTable() {
  RAFGlyphLo = 32;
  RAFGlyphHi = 60;
  RAFGlyphRows.create(RAFGlyphLo, RAFGlyphHi, kRafLastRow);
  RAFFamily.clear();
}

const std::array<float, 256>& rafPixelGreys() {
  static const std::array<float, 256> greys = [] {
    std::array<float, 256> g{};
    // Eight equal steps from "1" (no ink) to "9" (full ink) smooth the glyphs' edges.
    for (int n = 1; n <= 9; ++n) g['0' + n] = static_cast<float>((n - 1) * 255.0 / 8.0);
    g['#'] = 255.0f;
    g['+'] = 127.5f;
    return g;
  }();
  return greys;
}

}  // namespace qlb
