// Every font's sheet against its metrics and the rows drawn in full: the cells a font sets,
// their lengths, characters and ink boxes, loaded through font activation.

#include <algorithm>
#include <string>

#include "fonts/activation.h"
#include "fonts/glyph_sets.h"
#include "raf_fixture.h"

namespace qlb::test {
namespace {

struct FontCase {
  int font;
  const char* name;      // a name that selects it
  const char* allowed;   // the pixel characters its rows may use
};
// Stand-in rows use only "#" and the blank, within every font's characters.
constexpr FontCase kFonts[] = {
    {1, "H70-Grotesk", " .#+2345678"}, {2, "H70-Antiqua", " .#+2345678"},
    {3, "Medium", " .#+2345678"},      {4, "Block", " .#+2345678"},
    {5, "Zelvor-Grotesk", " .#+2345678"}, {6, "Antiqua", " .#+234678"},
    {7, "Litho", " .#+2345678"},       {8, "Redis", " .,#+2345678"},
};

using GlyphSheet = RafTest;

TEST_F(GlyphSheet, EveryFontLoadsExactlyItsMetrics) {
  for (const FontCase& fc : kFonts) {
    SCOPED_TRACE(fc.name);
    const FontFixture fx = readFontFixture(fc.font);
    ASSERT_EQ(fx.glyphs.size(), 20u);
    std::string name = fc.name;
    SUBRafPatriceActivate(name, RAFGlyphRows);
    EXPECT_EQ(RAFFamily, fc.name);

    int32_t set = 0;
    for (int32_t code = RAFGlyphLo; code <= RAFGlyphHi; ++code) {
      EXPECT_EQ(RAFGlyphRows.at(code, 0), "") << code;
      auto it = fx.glyphs.find(code);
      for (int32_t row = 1; row <= kRafLastRow; ++row) {
        const std::string& cell = RAFGlyphRows.at(code, row);
        SCOPED_TRACE("code " + std::to_string(code) + " row " + std::to_string(row));
        if (it == fx.glyphs.end() || !it->second.rows.count(row)) {
          EXPECT_EQ(cell, kRafPlaceholderRow);
          continue;
        }
        ++set;
        EXPECT_NE(cell, kRafPlaceholderRow);
        EXPECT_EQ(cell.size(), it->second.lengthOfRow(row));
        EXPECT_EQ(cell.find_first_not_of(fc.allowed), std::string::npos) << cell;
      }
    }
    EXPECT_EQ(set, fx.cells);

    for (const auto& [code, g] : fx.glyphs) {
      SCOPED_TRACE("code " + std::to_string(code));
      EXPECT_EQ(RAFGlyphRows.at(code, kRafBaselineRow).size(), static_cast<size_t>(g.advance));
      // Ink can only stand in assigned rows: where the metrics give the span of a glyph
      // with a gap, its ink rows are the assigned rows within that span.
      std::set<int32_t> wantRows;
      for (int32_t r : g.inkRows)
        if (g.rows.count(r)) wantRows.insert(r);
      std::set<int32_t> inkRows;
      int32_t first = 1000, last = 0;
      for (int32_t row : g.rows) {
        const std::string& cell = RAFGlyphRows.at(code, row);
        for (size_t k = 0; k < cell.size(); ++k)
          if (expectedGrey(cell[k]) > 0) {
            inkRows.insert(row);
            first = std::min(first, static_cast<int32_t>(k + 1));
            last = std::max(last, static_cast<int32_t>(k + 1));
          }
      }
      EXPECT_EQ(inkRows, wantRows);
      EXPECT_EQ(first, g.inkFirst);
      EXPECT_EQ(last, g.inkLast);
    }

    for (const auto& [cell, text] : fx.givenRows)
      EXPECT_EQ(RAFGlyphRows.at(cell.first, cell.second), text)
          << "code " << cell.first << " row " << cell.second;
  }
}

TEST_F(GlyphSheet, SheetsRunInCodeAndRowOrderWithEveryCellOnce) {
  for (const FontCase& fc : kFonts) {
    SCOPED_TRACE(fc.name);
    const auto sheet = rafGlyphSheet(fc.font);
    ASSERT_FALSE(sheet.empty());
    for (size_t i = 1; i < sheet.size(); ++i)
      EXPECT_TRUE(std::pair(sheet[i - 1].code, sheet[i - 1].row) < std::pair(sheet[i].code, sheet[i].row))
          << i;
  }
  EXPECT_TRUE(rafGlyphSheet(0).empty());
  EXPECT_TRUE(rafGlyphSheet(9).empty());
}

// Litho is Antiqua with straight bars: the two agree in every cell but the 28 of the foot
// of "2" (rows 40..50), the top of "5" (10..18) and the top of "7" (10..13, 16..19).
TEST_F(GlyphSheet, LithoDiffersFromAntiquaInTheTwentyEightBarCells) {
  std::set<std::pair<int32_t, int32_t>> bars;
  for (int32_t r = 40; r <= 50; ++r) bars.insert({'2', r});
  for (int32_t r = 10; r <= 18; ++r) bars.insert({'5', r});
  for (int32_t r : {10, 11, 12, 13, 16, 17, 18, 19}) bars.insert({'7', r});
  ASSERT_EQ(bars.size(), 28u);

  std::string name = "Antiqua";
  SUBRafPatriceActivate(name, RAFGlyphRows);
  const RAFGlyphTable antiqua = RAFGlyphRows;
  name = "Litho";
  SUBRafPatriceActivate(name, RAFGlyphRows);
  std::set<std::pair<int32_t, int32_t>> differ;
  for (int32_t code = RAFGlyphLo; code <= RAFGlyphHi; ++code)
    for (int32_t row = 0; row <= kRafLastRow; ++row)
      if (antiqua.at(code, row) != RAFGlyphRows.at(code, row)) differ.insert({code, row});
  EXPECT_EQ(differ, bars);
  EXPECT_EQ(RAFGlyphRows.at('7', 10), std::string(30, ' '));
}

// Cells that only the font loaded before sets do not survive the next activation: ("/", 51)
// of Litho under Redis, and the rows 8 and 9 of Redis's "1" under Litho.
TEST_F(GlyphSheet, CellsOfTheFontBeforeDoNotCarryOver) {
  std::string name = "Litho";
  SUBRafPatriceActivate(name, RAFGlyphRows);
  ASSERT_NE(RAFGlyphRows.at('/', 51), kRafPlaceholderRow);
  name = "Redis";
  SUBRafPatriceActivate(name, RAFGlyphRows);
  EXPECT_EQ(RAFGlyphRows.at('/', 51), kRafPlaceholderRow);
  ASSERT_NE(RAFGlyphRows.at('1', 8), kRafPlaceholderRow);
  ASSERT_NE(RAFGlyphRows.at('1', 9), kRafPlaceholderRow);
  name = "Litho";
  SUBRafPatriceActivate(name, RAFGlyphRows);
  EXPECT_EQ(RAFGlyphRows.at('1', 8), kRafPlaceholderRow);
  EXPECT_EQ(RAFGlyphRows.at('1', 9), kRafPlaceholderRow);
}

}  // namespace
}  // namespace qlb::test

namespace qlb::test {
namespace {

TEST(GlyphTable, PixelCharactersAndBounds) {
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(rafPixelGrey(static_cast<char>(c)), expectedGrey(static_cast<char>(c))) << c;
  EXPECT_EQ(rafPixelGrey('+'), rafPixelGrey('5'));

  RAFGlyphTable t;
  auto subscript = [&](int32_t code, int32_t row) {
    try {
      t.at(code, row);
    } catch (const QlbFailure& f) {
      return f.number() == rt::SubscriptOutOfRange;
    }
    return false;
  };
  EXPECT_TRUE(subscript(32, 0));  // never created
  t.create(32, 60, 60);
  EXPECT_FALSE(subscript(32, 0));
  EXPECT_FALSE(subscript(60, 60));
  EXPECT_TRUE(subscript(31, 1));
  EXPECT_TRUE(subscript(61, 1));
  EXPECT_TRUE(subscript(40, -1));
  EXPECT_TRUE(subscript(40, 61));
}

}  // namespace
}  // namespace qlb::test
