// Pixel signs and pixel text with the plot library's glyph table: placement, scaling, tab
// stops and line breaks, the tips, clipping and characters without a glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/text.h"
#include "plot/glyphs.h"
#include "plot/parameters.h"
#include "plot/pixeltext.h"
#include "plot/tips.h"
#include "plot_fixture.h"

namespace qlb {
namespace {

using test::Pixels;

class PixelTextTest : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    PLTInit();  // the real table and the default parameters
    makeImage(0, 300, 200, 1);
    reopenJournal();
    COORDMODE = 0;
  }
  static void noShift() {
    const double zero[2] = {0, 0};
    PLTSet("TEXTSHIFT", zero);
  }
  // The pixels of glyph `code` at scale 1 centred on (x, y), read from the table.
  static Pixels glyphAt(int code, int32_t x, int32_t y) {
    Pixels out;
    for (int r = 0; r <= 10; ++r)
      for (int c = 1; c <= 11; ++c)
        if (PLTGlyphSet(PLTPixelGlyphs[static_cast<size_t>(code)], r, c)) out.emplace_back(x + c - 6, y + 5 - r);
    return out;
  }
  static Pixels sorted(Pixels p) {
    std::ranges::sort(p);
    p.erase(std::unique(p.begin(), p.end()), p.end());
    return p;
  }
  static Pixels block(int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
    Pixels out;
    for (int32_t x = x1; x <= x2; ++x)
      for (int32_t y = y1; y <= y2; ++y) out.emplace_back(x, y);
    return out;
  }
};

TEST_F(PixelTextTest, AbAtScaleOneFillsTwoTouchingCells) {
  noShift();
  PLTPixelText(RM00, 0, {100, 100}, "AB");
  Pixels want = glyphAt('A', 100, 100);
  const Pixels b = glyphAt('B', 110, 100);
  want.insert(want.end(), b.begin(), b.end());
  const Pixels got = changed(RM00);
  EXPECT_EQ(got, sorted(want));
  // The published A: columns 3 .. 9 and rows 2 .. 8 of its cell.
  const Pixels a = sorted(glyphAt('A', 100, 100));
  EXPECT_EQ(a.front().first, 97);
  EXPECT_EQ(a.back().first, 103);
  for (const auto& [c, r] : got) {
    EXPECT_TRUE(r >= 95 && r <= 105) << r;
    EXPECT_TRUE(c >= 95 && c <= 115) << c;
  }
  EXPECT_EQ(RM00(100, 103, 1), 255.0f);  // the apex of the A, TEXTVALUE of PLTInit
}

TEST_F(PixelTextTest, DefaultShiftMakesThePointTheCellCorner) {
  PLTPixelText(RM00, 0, {95, 95}, "AB");
  const Pixels shifted = changed(RM00);
  makeImage(0, 300, 200, 1);
  noShift();
  PLTPixelText(RM00, 0, {100, 100}, "AB");
  EXPECT_EQ(shifted, changed(RM00));
}

TEST_F(PixelTextTest, ShiftIsAddedAfterRounding) {
  const double shift[2] = {3, -2};
  PLTSet("TEXTSHIFT", shift);
  PLTPixelText(RM00, 0, {50.5, 41.5}, "\x01");  // 50.5 -> 50, 41.5 -> 42
  EXPECT_EQ(changed(RM00), Pixels({{53, 40}}));
}

// Sign 1 is a single pixel at the centre of its cell: it shows where each cell lies.
TEST_F(PixelTextTest, CellsBlanksLinesAndTabs) {
  struct Case {
    std::string text;
    int32_t size;
    Pixels want;
  };
  const Case cases[] = {
      {"\x01\x01", 1, {{100, 100}, {110, 100}}},
      {" \x01", 1, {{110, 100}}},
      {"~\x01", 1, {{110, 100}}},
      {"\t\x01", 1, {{180, 100}}},
      {"\x01\t\x01", 1, {{100, 100}, {180, 100}}},
      {std::string(8, '\x01') + "\t\x01", 1,
       {{100, 100}, {110, 100}, {120, 100}, {130, 100}, {140, 100}, {150, 100}, {160, 100}, {170, 100}, {260, 100}}},
      {"\x01\r\n\x01", 1, {{100, 100}, {100, 90}}},
      {"\x01\\\x01", 1, {{100, 100}, {100, 90}}},
      {"\x01\x01\r\x01", 1, {{100, 100}, {110, 100}, {100, 90}}},
      {"\x01\n\x01", 1, {{100, 100}, {110, 100}}},
      {"\t\x01", 2, {{259, 99}, {260, 99}, {259, 100}, {260, 100}}},
      {"\x01\r\n\x01", 2, {{99, 99}, {100, 99}, {99, 100}, {100, 100}, {99, 79}, {100, 79}, {99, 80}, {100, 80}}},
      {"", 1, {}},
  };
  for (const Case& c : cases) {
    makeImage(0, 300, 200, 1);
    noShift();
    PLTSet("TEXTSIZE", c.size);
    PLTPixelText(RM00, 0, {100, 100}, c.text);
    EXPECT_EQ(changed(RM00), sorted(c.want)) << c.text << " at size " << c.size;
  }
}

TEST_F(PixelTextTest, ScaleTwoGivesTheFirstColumnAndLastRowOnePixel) {
  noShift();
  PLTSet("TEXTSIZE", 2);
  PLTPixelText(RM00, 0, {100, 100}, "\x07");  // the square: its outline rows and columns
  // 21 x 21 pixels: glyph row 10 is row 90 alone, row 0 rows 109 and 110; glyph column 1 is
  // column 90 alone, column 11 columns 109 and 110.
  Pixels want;
  for (int32_t x = 90; x <= 110; ++x)
    for (int32_t y = 90; y <= 110; ++y)
      if (x == 90 || x >= 109 || y == 90 || y >= 109) want.emplace_back(x, y);
  EXPECT_EQ(changed(RM00), sorted(want));
}

TEST_F(PixelTextTest, ScaledGlyphsShrinkBackToTheTable) {
  noShift();
  for (int32_t s = 1; s <= 4; ++s) {
    PLTSet("TEXTSIZE", s);
    for (int code : {int{'A'}, int{'g'}, 0xC4, 5, 8}) {
      makeImage(0, 300, 200, 1);
      PLTPixelText(RM00, 0, {100, 100}, cp1252ToUtf8(std::string(1, static_cast<char>(code))));
      // Glyph column c covers the offsets whose scaled position rounds to it; the pixel at
      // the middle of each cell's share shows the glyph's bit.
      for (int r = 0; r <= 10; ++r)
        for (int c = 1; c <= 11; ++c) {
          const int32_t x = 100 + (c - 6) * s, y = 100 + (5 - r) * s;
          EXPECT_EQ(RM00(x, y, 1) == 255.0f, PLTGlyphSet(PLTPixelGlyphs[static_cast<size_t>(code)], r, c))
              << "code " << code << " scale " << s << " row " << r << " column " << c;
        }
      const Pixels got = changed(RM00);
      ASSERT_FALSE(got.empty());
      EXPECT_GE(got.front().first, 100 - 5 * s);
      EXPECT_LE(got.back().first, 100 + 5 * s);
    }
  }
}

TEST_F(PixelTextTest, FatTipWritesThreeByThree) {
  noShift();
  PLTSet("TEXTMODE", 1);
  PLTPixelText(RM00, 0, {100, 100}, "\x01");
  EXPECT_EQ(changed(RM00), block(99, 101, 99, 101));
}

TEST_F(PixelTextTest, GlyphsAreClippedToTheMatrix) {
  makeImage(0, 10, 10, 1);  // columns and rows -15 .. 26
  noShift();
  PLTPixelText(RM00, 0, {-18, 5}, "\x07");  // square over columns -23 .. -13
  Pixels want;
  for (int32_t x = -15; x <= -13; ++x) want.emplace_back(x, 0), want.emplace_back(x, 10);
  want.emplace_back(-13, 1);
  for (int32_t y = 1; y <= 9; ++y) want.emplace_back(-13, y);
  EXPECT_EQ(changed(RM00), sorted(want));
  // Row 26 is the matrix's last: the pixel tip leaves it alone.
  makeImage(0, 10, 10, 1);
  PLTPixelText(RM00, 0, {5, 21}, "\x07");
  const Pixels got = changed(RM00);
  EXPECT_EQ(std::ranges::count_if(got, [](const auto& p) { return p.second == 26; }), 0);
  EXPECT_EQ(std::ranges::count_if(got, [](const auto& p) { return p.second == 16; }), 11);
}

TEST_F(PixelTextTest, CharacterWithoutCodeFailsAfterWhatCameBefore) {
  noShift();
  struct Case {
    std::string text;
  };
  const Case cases[] = {{std::string("\x01\0\x01", 3)}, {"\x01\xCE\xA9\x01"}};  // NUL, Greek Omega
  for (const Case& c : cases) {
    makeImage(0, 300, 200, 1);
    try {
      PLTPixelText(RM00, 0, {100, 100}, c.text);
      ADD_FAILURE() << "no failure";
    } catch (const QlbFailure& f) {
      EXPECT_EQ(f.number(), 9);
    }
    EXPECT_EQ(changed(RM00), Pixels({{100, 100}}));
  }
  // The euro sign has a code and a glyph.
  makeImage(0, 300, 200, 1);
  PLTPixelText(RM00, 0, {100, 100}, "\xE2\x82\xAC");
  EXPECT_EQ(changed(RM00), sorted(glyphAt(128, 100, 100)));
}

TEST_F(PixelTextTest, SizeZeroBecomesOne) {
  noShift();
  TEXTSIZE = 0;
  PLTPixelText(RM00, 0, {100, 100}, "\x01\x01");
  EXPECT_EQ(TEXTSIZE, 1);
  EXPECT_EQ(changed(RM00), Pixels({{100, 100}, {110, 100}}));
}

TEST_F(PixelTextTest, SignsClampTheCallersCodeAndIgnoreTextSettings) {
  const double shift[2] = {7, 7};
  PLTSet("TEXTSHIFT", shift);
  PLTSet("TEXTSIZE", 3);
  PLTSet("TEXTMODE", 1);
  struct Case {
    int32_t code, clamped, drawn;
  };
  for (const Case& c : {Case{5, 5, 5}, Case{-3, 0, 0}, Case{1000, 255, 255}, Case{300, 255, 255}}) {
    makeImage(0, 300, 200, 1);
    int32_t code = c.code;
    PLTPixelSign(RM00, 0, {100.5, 99.5}, code);  // rounds to (100, 100)
    EXPECT_EQ(code, c.clamped);
    EXPECT_EQ(changed(RM00), sorted(glyphAt(c.drawn, 100, 100))) << c.code;
  }
  EXPECT_TRUE(glyphAt(0, 0, 0).empty());
  EXPECT_FALSE(glyphAt(255, 0, 0).empty());
}

TEST_F(PixelTextTest, PointsInGeoCoordinates) {
  // A 20 m grid whose south-west pixel centre lies at (1000, 2000).
  RMHdr[0].GeoSWPX = Fixed4::fromInt(1000);
  RMHdr[0].GeoSWPY = Fixed4::fromInt(2000);
  RMHdr[0].GeoNEPX = Fixed4::fromInt(1000 + 299 * 20);
  RMHdr[0].GeoNEPY = Fixed4::fromInt(2000 + 199 * 20);
  COORDMODE = 1;
  int32_t code = 1;
  PLTPixelSign(RM00, 0, {1000 + 49 * 20, 2000 + 9 * 20}, code);
  EXPECT_EQ(changed(RM00), Pixels({{50, 10}}));
}

TEST_F(PixelTextTest, LabelTipDrawsTheRealGlyphs) {
  PLTTipLabel(RM00, 20, 20, "AB", std::span<const float>(TEXTVALUE + 1, 32));
  Pixels want = glyphAt('A', 20, 20);
  const Pixels b = glyphAt('B', 30, 20);
  want.insert(want.end(), b.begin(), b.end());
  EXPECT_EQ(changed(RM00), sorted(want));
  EXPECT_FALSE(b.empty());
}

}  // namespace
}  // namespace qlb
