// Font activation: the choice of the font by the first word of its name, the reset of the
// table before every load, the family name and the two status texts.

#include <string>
#include <vector>

#include "fonts/activation.h"
#include "fonts/glyph_sets.h"
#include "mainwindow/init.h"
#include "raf_fixture.h"

namespace qlb::test {
namespace {

using FontActivation = RafTest;

// True when the table holds exactly the given font over the placeholder.
::testing::AssertionResult holdsFont(int font) {
  std::map<std::pair<int32_t, int32_t>, std::string_view> cells;
  for (const RAFGlyphCell& c : rafGlyphSheet(font)) cells[{c.code, c.row}] = c.text;
  for (int32_t code = RAFGlyphLo; code <= RAFGlyphHi; ++code)
    for (int32_t row = 1; row <= kRafLastRow; ++row) {
      auto it = cells.find({code, row});
      const std::string want = it == cells.end() ? kRafPlaceholderRow : std::string(it->second);
      if (RAFGlyphRows.at(code, row) != want)
        return ::testing::AssertionFailure() << "code " << code << " row " << row << ": \""
                                             << RAFGlyphRows.at(code, row) << "\"";
    }
  return ::testing::AssertionSuccess();
}

TEST_F(FontActivation, FirstWordInCapitalsCutToFiveCharactersSelects) {
  struct Case {
    const char* name;
    int font;
    const char* family;
    const char* nameAfter;  // the caller's variable afterwards
  };
  const Case cases[] = {
      {"H70", 1, "H70-Grotesk", "H70"},  // a key of three characters matches none
      {"h70-grotesk kursiv", 1, "H70-Grotesk", "h70-grotesk kursiv"},
      {"H70-Antiqua", 2, "H70-Antiqua", "H70-Antiqua"},
      {"Mediumfett", 3, "Medium", "Mediumfett"},
      {"Blockschrift bold", 4, "Block", "Blockschrift bold"},
      {"zelvor-Grotesk", 5, "Zelvor-Grotesk", "zelvor-Grotesk"},
      {"Antiquax", 6, "Antiqua", "Antiquax"},
      {"Litho bold kursiv", 7, "Litho", "Litho bold kursiv"},
      {"Lith", 1, "H70-Grotesk", "Lith"},
      {"Redis bold", 8, "Redis", "Redis bold"},
      {"REDIS BOLD", 8, "Redis", "REDIS BOLD"},
      {" Medium", 1, "H70-Grotesk", " Medium"},  // the first word is empty
      {"Helvetica", 1, "H70-Grotesk", "Helvetica"},
      {"", 1, "H70-Grotesk", "H70-Grotesk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.statusHistory.clear();
    std::string name = c.name;
    SUBRafPatriceActivate(name, RAFGlyphRows);
    EXPECT_EQ(name, c.nameAfter);
    EXPECT_EQ(rafFontOfName(name), c.font);
    EXPECT_EQ(RAFFamily, c.family);
    EXPECT_TRUE(holdsFont(c.font));
    const std::string family = c.family;
    EXPECT_EQ(ui.statusHistory,
              (std::vector<std::string>{"RAF original font patrice »" + family + "« activating ...",
                                        "RAF original font patrice »" + family + "« activated."}));
  }
}

TEST_F(FontActivation, EveryCallResetsAndReloadsTheWholeTable) {
  std::string name = "Redis";
  SUBRafPatriceActivate(name, RAFGlyphRows);
  ASSERT_TRUE(holdsFont(8));
  name = "Medium";
  SUBRafPatriceActivate(name, RAFGlyphRows);
  EXPECT_TRUE(holdsFont(3));  // no row of Redis is left

  // Loading the active font again restores what was changed and reports again.
  RAFGlyphRows.at('0', 30) = "changed";
  RAFGlyphRows.at(' ', 5) = "changed";
  ui.statusHistory.clear();
  SUBRafPatriceActivate(name, RAFGlyphRows);
  EXPECT_TRUE(holdsFont(3));
  EXPECT_EQ(ui.statusHistory.size(), 2u);
  EXPECT_EQ(RAFGlyphRows.at(RAFGlyphLo, 0), "");  // row 0 is never touched
}

TEST_F(FontActivation, StartsEmptyAndBlanksAreFifteenPixelsAfterwards) {
  SUBProgramInit();
  EXPECT_EQ(RAFGlyphLo, 32);
  EXPECT_EQ(RAFGlyphHi, 60);
  EXPECT_EQ(RAFFamily, "");
  EXPECT_EQ(RAFGlyphRows.at(32, 50), "");
  EXPECT_EQ(RAFGlyphRows.at(60, 60), "");
  std::string name = "Block";
  SUBRafPatriceActivate(name, RAFGlyphRows);
  for (int32_t code : {32, 33, 39, 60}) EXPECT_EQ(RAFGlyphRows.at(code, 50).size(), 15u) << code;
}

TEST_F(FontActivation, ATableTooSmallStopsTheLoadAtTheFirstCellOutside) {
  // Codes 32..45 only: the reset fits, the load of font 1 stops at "." (46).
  RAFGlyphRows.create(32, 45, 60);
  RAFGlyphHi = 45;
  std::string name = "H70-Grotesk";
  try {
    SUBRafPatriceActivate(name, RAFGlyphRows);
    FAIL() << "no failure";
  } catch (const QlbFailure& f) {
    EXPECT_EQ(f.number(), rt::SubscriptOutOfRange);
  }
  EXPECT_EQ(RAFGlyphRows.at('-', 50), std::string(30, ' '));  // loaded before the stop
  EXPECT_EQ(RAFFamily, "");
}

}  // namespace
}  // namespace qlb::test
