#pragma once
// The glyph-row table of the active raster font. A glyph is a stack of row strings, one
// string per pixel row (row 1 the top of the 60-row line of type, row 50 the baseline),
// one character per pixel column from the glyph's left edge. The length of row 50 is the
// glyph's advance width at design size (digit height 40 px); every other row is drawn at
// its own length. Characters stand for grey values in the printing norm (rafPixelGrey).
//
// The table covers codes RAFGlyphLo..RAFGlyphHi (32..60) and rows 0..60; row 0 is never
// used. Activation fills rows 1..60 of every code with the inkless placeholder row and then
// loads one font over it, so codes a font does not define are 15-pixel blanks.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qlb {

inline constexpr int32_t kRafLastRow = 60;
inline constexpr int32_t kRafBaselineRow = 50;
// Written into rows 1..60 of every code before a font is loaded; it carries no ink.
inline constexpr const char* kRafPlaceholderRow = "...   ...   ...";

class RAFGlyphTable {
 public:
  // Codes lo..hi and rows 0..lastRow, every cell an empty string.
  void create(int32_t lo, int32_t hi, int32_t lastRow);
  // No cells at all.
  void erase();

  // A cell; a code or row outside the table raises "Subscript out of range" (9), as does
  // any access to a table that was never created.
  std::string& at(int32_t code, int32_t row);
  const std::string& at(int32_t code, int32_t row) const {
    return const_cast<RAFGlyphTable*>(this)->at(code, row);
  }

  bool created() const { return !cells_.empty(); }
  int32_t loCode() const { return lo_; }
  int32_t hiCode() const { return hi_; }
  int32_t lastRow() const { return lastRow_; }

 private:
  std::vector<std::string> cells_;
  int32_t lo_ = 0, hi_ = -1, lastRow_ = -1;
};

extern RAFGlyphTable RAFGlyphRows;
extern int32_t RAFGlyphLo;  // lowest code of the table, 32 (the blank)
extern int32_t RAFGlyphHi;  // highest code of the table, 60 ("<")

// Start-up values: the bounds 32 and 60, the table with every cell empty, no active family.
void resetRafGlyphTable();

// Grey value of a pixel character: "#" and "9" 255, digit n (n - 1) * 255 / 8, "+" the half
// grey of "5", every other character (" ", ".", ",", ...) 0.
const std::array<float, 256>& rafPixelGreys();
inline float rafPixelGrey(char c) { return rafPixelGreys()[static_cast<unsigned char>(c)]; }

}  // namespace qlb
