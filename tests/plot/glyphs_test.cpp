// The pixel glyph table: the signs, digits and telling characters as published, and the
// layout every other character follows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "plot/glyphs.h"
#include "plot/init.h"
#include "plot_fixture.h"

namespace qlb {
namespace {

// Glyphs are checked as 11 strings of 11 characters, '#' for a pixel and a blank for none, with
// row 0 at the top. Some codes are compared bit for bit with hexadecimal masks; the others are
// held to rules about blank codes, margins, the rows a letter may use and the place of its accent.
// SetUp fills the shared table PLTPixelGlyphs before each test, and the helpers read from it by
// character code. The last test damages the table on purpose to see it rebuilt.
class GlyphTableTest : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    PLTInitPixelGlyphs();
  }
  static const PLTGlyph& glyph(int code) { return PLTPixelGlyphs[static_cast<size_t>(code)]; }
  // Rows in which the glyph has a pixel.
  static std::set<int> rowsUsed(int code) {
    std::set<int> rows;
    for (int r = 0; r <= 10; ++r)
      if (glyph(code)[static_cast<size_t>(r)].find('#') != std::string::npos) rows.insert(r);
    return rows;
  }
  static bool blank(int code) { return rowsUsed(code).empty(); }
  // Both end rows are included, and whole rows are compared, blanks too.
  static bool sameRows(int a, int b, int from, int to) {
    for (int r = from; r <= to; ++r)
      if (glyph(a)[static_cast<size_t>(r)] != glyph(b)[static_cast<size_t>(r)]) return false;
    return true;
  }
};

// Eleven masks of three hexadecimal digits, rows 0 .. 10; value 400 is column 1.
const char* const kPublished[] = {
    "1: 000 000 000 000 000 020 000 000 000 000 000",   "2: 000 000 000 070 0F8 0F8 0F8 070 000 000 000",
    "3: 070 1FC 3FE 3FE 7FF 7FF 7FF 3FE 3FE 1FC 070",   "4: 020 020 020 020 020 7FF 020 020 020 020 020",
    "5: 000 202 104 088 050 020 050 088 104 202 000",   "6: 070 18C 202 202 401 401 401 202 202 18C 070",
    "7: 7FF 401 401 401 401 401 401 401 401 401 7FF",   "8: 070 18C 202 202 471 471 471 202 202 18C 070",
    "16: 020 050 088 104 202 401 202 104 088 050 020",  "17: 020 050 088 104 202 7FF 000 000 000 000 000",
    "18: 000 020 020 020 020 3FE 020 020 020 020 000",  "19: 070 070 070 070 7FF 7FF 7FF 070 070 070 070",
    "20: 000 000 300 100 100 13C 124 124 3FC 000 000",  "21: 000 000 318 108 108 108 108 108 3FC 000 000",
    "22: 000 000 31C 104 104 11C 110 110 3FC 000 000",  "28: 000 000 000 000 0D8 124 124 124 124 000 000",
    "48: 000 000 1FE 106 104 104 104 104 1FC 000 000",  "49: 000 000 070 010 010 010 010 010 1FC 000 000",
    "50: 000 000 1FC 004 004 03C 040 080 1FC 000 000",  "51: 000 000 1FC 008 010 03C 004 004 1FC 000 000",
    "52: 000 000 100 100 100 108 108 1FC 008 000 000",  "53: 000 000 03C 040 080 1FC 004 004 1FC 000 000",
    "54: 000 000 1FC 100 100 100 1FC 104 1FC 000 000",  "55: 000 000 1FC 004 004 004 004 01C 004 000 000",
    "56: 000 000 1FE 106 104 1FC 104 104 1FC 000 000",  "57: 000 000 1FC 104 104 104 1FC 008 010 000 000",
    "65: 000 000 070 088 104 104 1FC 104 104 000 000",  "103: 000 000 000 000 0F4 10C 104 10C 0F4 004 0F8",
    "196: 104 000 070 088 104 104 1FC 104 104 000 000",
};

TEST_F(GlyphTableTest, PublishedGlyphsDecodeExactly) {
  for (const char* line : kPublished) {
    std::istringstream in(line);
    int code = 0;
    char colon = 0;
    in >> code >> colon;
    for (int r = 0; r <= 10; ++r) {
      std::string hex;
      in >> hex;
      // The mask is read as text first, because stream extraction into a number would take it as
      // decimal.
      const long mask = std::strtol(hex.c_str(), nullptr, 16);
      std::string want;
      // The highest bit is the leftmost column: 070 sets bits 040, 020 and 010, which gives
      // columns 5 to 7, or "    ###    ".
      for (int bit = 0x400; bit != 0; bit >>= 1) want += (mask & bit) ? '#' : ' ';
      EXPECT_EQ(glyph(code)[static_cast<size_t>(r)], want) << "code " << code << " row " << r;
    }
  }
}

TEST_F(GlyphTableTest, BlankExactlyWhereListedAndEveryRowElevenWide) {
  std::set<int> blanks = {0, 127, 129, 141, 143, 144, 157, 160};
  for (int c = 9; c <= 15; ++c) blanks.insert(c);
  for (int c = 23; c <= 27; ++c) blanks.insert(c);
  for (int c = 29; c <= 32; ++c) blanks.insert(c);
  for (int code = 0; code < kGlyphCodes; ++code) {
    // Works both ways: a listed code with a pixel fails, and so does an unlisted one without.
    EXPECT_EQ(blank(code), blanks.count(code) == 1) << "code " << code;
    for (const std::string& row : glyph(code)) {
      // PLTGlyphSet and the row comparisons rely on full width, so blank glyphs need their 11
      // characters as well.
      EXPECT_EQ(row.size(), 11u) << "code " << code;
      EXPECT_EQ(row.find_first_not_of("# "), std::string::npos) << "code " << code;
    }
  }
}

TEST_F(GlyphTableTest, CharactersFollowTheLayout) {
  const std::set<int> wide = {137, 140, 151, 153, 240};
  // Codes below 33 are left out because signs such as 3 and 7 use the full width. The wide
  // characters are exempt for the same reason.
  for (int code = 33; code < kGlyphCodes; ++code) {
    if (wide.count(code) != 0) continue;
    for (int r = 0; r <= 10; ++r) {
      EXPECT_FALSE(PLTGlyphSet(glyph(code), r, 1)) << "column 1 of code " << code;
      EXPECT_FALSE(PLTGlyphSet(glyph(code), r, 11)) << "column 11 of code " << code;
    }
  }
  // Capitals and digits have pixels in each of these rows and in no other, so they share one
  // height and one base line.
  const std::set<int> lines = {2, 3, 4, 5, 6, 7, 8};
  for (int code = 'A'; code <= 'Z'; ++code) EXPECT_EQ(rowsUsed(code), lines) << static_cast<char>(code);
  for (int code = '0'; code <= '9'; ++code) EXPECT_EQ(rowsUsed(code), lines) << static_cast<char>(code);

  const std::string ascenders = "bdfhijklt", descenders = "gjpqy";
  for (int code = 'a'; code <= 'z'; ++code) {
    const std::set<int> used = rowsUsed(code);
    const bool up = ascenders.find(static_cast<char>(code)) != std::string::npos;
    const bool down = descenders.find(static_cast<char>(code)) != std::string::npos;
    // Rows 4 and 8 bound the body of a small letter, and even those with ascenders or descenders
    // have pixels in both.
    EXPECT_TRUE(used.count(4) && used.count(8)) << static_cast<char>(code);
    // The first used row is 2 for an ascender, 3 for 't' and 4 otherwise; the dots of 'i' and 'j'
    // count as ascenders. So 'a' spans rows 4 to 8, 'p' 4 to 10 and 'j' 2 to 10.
    EXPECT_EQ(*used.begin(), up ? (code == 't' ? 3 : 2) : 4) << static_cast<char>(code);
    EXPECT_EQ(*used.rbegin(), down ? 10 : 8) << static_cast<char>(code);
  }
}

TEST_F(GlyphTableTest, AccentsSitAboveTheirLetters) {
  // Windows-1252 codes with the code of their letter.
  const std::pair<int, char> capitals[] = {
      {138, 'S'}, {142, 'Z'}, {159, 'Y'}, {192, 'A'}, {193, 'A'}, {194, 'A'}, {195, 'A'}, {196, 'A'},
      {197, 'A'}, {200, 'E'}, {201, 'E'}, {202, 'E'}, {203, 'E'}, {204, 'I'}, {205, 'I'}, {206, 'I'},
      {207, 'I'}, {209, 'N'}, {210, 'O'}, {211, 'O'}, {212, 'O'}, {213, 'O'}, {214, 'O'}, {217, 'U'},
      {218, 'U'}, {219, 'U'}, {220, 'U'}, {221, 'Y'}};
  for (const auto& [code, letter] : capitals) {
    // The capital is kept unchanged and the accent goes into the two rows above it. Code 196 has
    // 104 and 000 in rows 0 and 1, then the rows of 'A'.
    EXPECT_TRUE(sameRows(code, letter, 2, 10)) << code;
    EXPECT_FALSE(sameRows(code, letter, 0, 1)) << code;
  }
  const std::pair<int, char> small[] = {
      {154, 's'}, {158, 'z'}, {255, 'y'}, {224, 'a'}, {225, 'a'}, {226, 'a'}, {227, 'a'}, {228, 'a'},
      {229, 'a'}, {232, 'e'}, {233, 'e'}, {234, 'e'}, {235, 'e'}, {241, 'n'}, {242, 'o'}, {243, 'o'},
      {244, 'o'}, {245, 'o'}, {246, 'o'}, {249, 'u'}, {250, 'u'}, {251, 'u'}, {252, 'u'}, {253, 'y'}};
  for (const auto& [code, letter] : small) {
    // Small letters start at row 4, so their accents go into rows 2 and 3 and the top two rows
    // stay as in the plain letter.
    EXPECT_TRUE(sameRows(code, letter, 4, 10)) << code;
    EXPECT_TRUE(sameRows(code, letter, 0, 1)) << code;
    EXPECT_FALSE(sameRows(code, letter, 2, 3)) << code;
  }
  // The cedillas hang below their letters.
  EXPECT_TRUE(sameRows(199, 'C', 0, 8));
  // 'C' ends at row 8, so pixels down to row 10 can come from the cedilla alone.
  EXPECT_EQ(*rowsUsed(199).rbegin(), 10);
  EXPECT_TRUE(sameRows(231, 'c', 0, 8));
  EXPECT_EQ(*rowsUsed(231).rbegin(), 10);
}

TEST_F(GlyphTableTest, FilledByEveryInitialisationOfTheLibrary) {
  // Undoes the filling done by SetUp, so that the glyph found next must come from PLTInit.
  resetPixelGlyphs();
  PLTInit();
  EXPECT_EQ(glyph('A')[2], "    ###    ");
  // A row of the wrong content and length shows that a second PLTInit writes the table again
  // instead of keeping one that is already filled.
  PLTPixelGlyphs['A'][2] = "#";
  PLTInit();
  EXPECT_EQ(glyph('A')[2], "    ###    ");
}

}  // namespace
}  // namespace qlb
