// The raw font matrice: width and pen positions with spacing and backspaces, the register
// it fills, the pixels drawn, and the checked stop of a glyph row past the matrix.

#include <cmath>
#include <functional>
#include <string>

#include "fonts/activation.h"
#include "fonts/matrice_build.h"
#include "raf_fixture.h"

namespace qlb::test {
namespace {

class MatriceBuild : public RafTest {
 protected:
  // Builds text in RM30 with spacing 100 and a size that keeps it (E = 100 %).
  int32_t build(std::string text, std::string font = "H70-Grotesk", uint8_t spacing = 100,
                int32_t size = 40) {
    SUBRafMatriceBuild(RM30, 30, text, font, size, spacing);
    return RMHdr[30].ImgXXXX;
  }
  // Every pixel of RM30 (frame included) against want(column, row).
  int32_t mismatches(const std::function<float(int32_t, int32_t)>& want) {
    int32_t n = 0;
    for (int32_t y = RM30.lbound(2); y <= RM30.ubound(2); ++y)
      for (int32_t x = RM30.lbound(1); x <= RM30.ubound(1); ++x)
        if (RM30(x, y, 1) != want(x, y)) {
          if (n < 5) ADD_FAILURE() << "column " << x << " row " << y << ": " << RM30(x, y, 1);
          ++n;
        }
    return n;
  }
  // Grey of a glyph drawn in full at offset g, read from the given rows of font 1.
  std::function<float(int32_t, int32_t)> given(const FontFixture& fx, char glyph, int32_t g) {
    return [&fx, glyph, g](int32_t x, int32_t y) {
      auto it = fx.givenRows.find({glyph, 61 - y});
      if (it == fx.givenRows.end() || x - g < 1 || x - g > static_cast<int32_t>(it->second.size()))
        return 0.0f;
      return expectedGrey(it->second[x - g - 1]);
    };
  }
};

TEST_F(MatriceBuild, OneAndTenInFontOneAreTheGivenRowsSideBySide) {
  const FontFixture fx = readFontFixture(1);
  EXPECT_EQ(build("1"), 22);
  EXPECT_EQ(RMHdr[30].ImgYYYY, 60);
  EXPECT_EQ(RMHdr[30].ImgNofB, 1);
  EXPECT_EQ(RMHdr[30].ImgDTyp, "FIXPOINT");
  EXPECT_EQ(RMHdr[30].RadBLev, Fixed4::fromInt(255));
  EXPECT_EQ(RMHdr[30].RadWLev, Fixed4::fromInt(0));
  EXPECT_EQ(RMUsed[30], -1);
  EXPECT_EQ(RMFile[30], "<RAF font patrice>");
  EXPECT_EQ(RM30.lbound(1), -15);
  EXPECT_EQ(RM30.ubound(1), 38);
  EXPECT_EQ(RM30.lbound(2), -15);
  EXPECT_EQ(RM30.ubound(2), 76);
  EXPECT_EQ(RM30.ubound(3), 1);
  EXPECT_EQ(mismatches(given(fx, '1', 0)), 0);
  // The top of the stem, glyph row 11, lies in matrix row 50; the baseline row in row 11.
  EXPECT_EQ(RM30(16, 50, 1), 255.0f);
  EXPECT_EQ(RM30(10, 50, 1), 63.75f);

  EXPECT_EQ(build("10"), 56);
  auto one = given(fx, '1', 0), zero = given(fx, '0', 22);
  EXPECT_EQ(mismatches([&](int32_t x, int32_t y) { return std::max(one(x, y), zero(x, y)); }), 0);
  EXPECT_EQ(RM30(22 + 10, 50, 1), 63.75f);  // "0" starts in column 23: its row 11 "     ....3"
}

TEST_F(MatriceBuild, EffectiveSpacingFromWeightWordsAndSize) {
  struct Case {
    uint8_t spacing;
    const char* font;
    int32_t size;
    int32_t e;
  };
  const Case cases[] = {
      {105, "H70-Grotesk bold", 20, 119},  // 110.25 -> 110, then 118.8 -> 119
      {90, "H70-Grotesk bold", 30, 94},    // 94.5 -> 94, halves to even
      {100, "H70-Grotesk", 10, 116},
      {100, "H70-Grotesk", 11, 108},
      {100, "H70-Grotesk", 20, 108},
      {100, "H70-Grotesk", 21, 100},
      {100, "H70-Grotesk", 0, 100},
      {100, "H70-Grotesk", -3, 100},
      {100, "Antiqua fett ultra", 30, 115},  // the last word found decides
      {100, "Antiqua ULTRA FETT", 30, 115},  // in the fixed order, not the name's
      {100, "Medium extrabold", 30, 110},
      {100, "Medium ultrabold", 30, 115},
      {100, "Redis bold", 30, 105},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.spacing) + " " + std::to_string(c.size));
    EXPECT_EQ(rafEffectiveSpacing(c.spacing, c.font, c.size), c.e);
    // A blank is 15 pixels at design size.
    EXPECT_EQ(build(" ", c.font, c.spacing, c.size), std::nearbyint(15 * c.e / 100.0));
  }
  EXPECT_EQ(RAFFamily, "Redis");
}

TEST_F(MatriceBuild, DefaultsAndLimitsComeBackToTheCaller) {
  std::string text, font;
  uint8_t spacing = 105;
  SUBRafMatriceBuild(RM30, 30, text, font, 30, spacing);
  EXPECT_EQ(text, " ");
  EXPECT_EQ(font, "H70-Grotesk");
  EXPECT_EQ(RMHdr[30].ImgXXXX, 16);  // 15 x 1.05 = 15.75
  EXPECT_EQ(mismatches([](int32_t, int32_t) { return 0.0f; }), 0);
  EXPECT_EQ(ui.statusText(), "RAF original font patrice »H70-Grotesk« activated.");

  spacing = 60;
  text = "1";
  SUBRafMatriceBuild(RM30, 30, text, font, 30, spacing);
  EXPECT_EQ(spacing, 80);
  spacing = 255;
  SUBRafMatriceBuild(RM30, 30, text, font, 30, spacing);
  EXPECT_EQ(spacing, 250);
  EXPECT_EQ(RMHdr[30].ImgXXXX, 55);  // 22 x 2.5
}

TEST_F(MatriceBuild, PenPositionsOfBlanksLettersAndBackspaces) {
  struct Case {
    const char* text;
    int32_t width;
  };
  const Case cases[] = {
      {"A", 15},          {"1A0", 71},          {"1 0", 71},  {"\t", 15},
      {"\xe2\x82\xac", 15},  // the euro sign, code 128, is clamped to 60
      {"\b1", 22},       {"\b\b", 1},  // a width of 0 becomes 1 in the header
      {"7,", 41},         {"7\b,", 37},
      {"1\b\b\b\b\b\b0", 34},  // 22, 18, 14, 10, 6, 2, then 4 or less gives 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(build(c.text), c.width);
  }
  // Letters and other blanks draw nothing.
  build("Ab\t<");
  EXPECT_EQ(mismatches([](int32_t, int32_t) { return 0.0f; }), 0);
  // The backspace pulls the comma 4 pixels towards the "7": below the baseline (matrix rows
  // 4..10) only the comma has ink, and it begins 4 columns further left.
  auto firstInkBelowBaseline = [&] {
    for (int32_t x = 1; x <= RM30.ubound(1); ++x)
      for (int32_t y = 4; y <= 10; ++y)
        if (RM30(x, y, 1) > 0) return x;
    return -1;
  };
  build("7,");
  const int32_t apart = firstInkBelowBaseline();
  build("7\b,");
  EXPECT_EQ(firstInkBelowBaseline(), apart - 4);
  EXPECT_EQ(apart, 27 + 2);  // the comma's ink starts in its column 2
}

TEST_F(MatriceBuild, OverlappingGlyphsKeepTheDarkerGrey) {
  const FontFixture fx = readFontFixture(1);
  // Two backspaces set the second "1" at 14, over the stem of the first.
  EXPECT_EQ(build("1\b\b1"), 36);
  auto first = given(fx, '1', 0), second = given(fx, '1', 14);
  EXPECT_EQ(mismatches([&](int32_t x, int32_t y) { return std::max(first(x, y), second(x, y)); }), 0);

  // Below 100 % the last glyph's ink reaches into the frame and is kept there.
  EXPECT_EQ(build("0", "H70-Grotesk", 80), 27);
  auto zero = given(fx, '0', 0);
  EXPECT_EQ(mismatches(zero), 0);
  EXPECT_EQ(RM30(31, 31, 1), 255.0f);  // column 31 of glyph row 30, past W = 27
}

TEST_F(MatriceBuild, AGlyphRowPastTheMatrixStopsAtItsFirstPixelOutside) {
  const FontFixture fx = readFontFixture(1);
  const std::string text = "0\b\b\b\b\b";
  // W = 34 - 5 x 4 = 14, the last column 30; the rows of "0" are 34 long. The stop comes in
  // glyph row 11 (matrix row 50) after column 30; nothing of the rows below is drawn.
  FIXErrCode = 0;
  EXPECT_EQ(build(text), 14);
  EXPECT_EQ(FIXErrCode, 0);
  auto zero = given(fx, '0', 0);
  EXPECT_EQ(mismatches([&](int32_t x, int32_t y) { return y == 50 ? zero(x, y) : 0.0f; }), 0);

  TestFlag = -1;
  try {
    build(text);
    FAIL() << "no failure in test mode";
  } catch (const QlbFailure& f) {
    EXPECT_EQ(f.number(), rt::SubscriptOutOfRange);
  }
}

TEST_F(MatriceBuild, ACharacterWithoutAWindows1252CodeEndsTheBuildBeforeTheRegister) {
  uint8_t spacing = 60;
  std::string text = "1\xce\xa9", font = "Litho";  // an omega
  SUBRafMatriceBuild(RM30, 30, text, font, 30, spacing);
  EXPECT_EQ(RMUsed[30], 0);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RAFFamily, "Litho");  // activated and limited before the text is measured
  EXPECT_EQ(spacing, 80);

  TestFlag = -1;
  try {
    SUBRafMatriceBuild(RM30, 30, text, font, 30, spacing);
    FAIL() << "no failure in test mode";
  } catch (const QlbFailure& f) {
    EXPECT_EQ(f.number(), rt::Overflow);
  }
}

TEST_F(MatriceBuild, TenInLithoAndRedis) {
  EXPECT_EQ(build("10", "Litho"), 54);
  EXPECT_EQ(RAFGlyphRows.at('1', 50).size(), 24u);  // the "0" begins at column 25
  // Glyph rows of the font just activated, drawn from column g + 1.
  auto sheet = [](char glyph, int32_t g) {
    return [glyph, g](int32_t x, int32_t y) {
      if (y < 1 || y > 60) return 0.0f;
      const std::string& row = RAFGlyphRows.at(glyph, 61 - y);
      return x - g < 1 || x - g > static_cast<int32_t>(row.size()) ? 0.0f : expectedGrey(row[x - g - 1]);
    };
  };
  auto one = sheet('1', 0), zero = sheet('0', 24);
  EXPECT_EQ(mismatches([&](int32_t x, int32_t y) { return std::max(one(x, y), zero(x, y)); }), 0);
  EXPECT_EQ(RM30(24 + 4, 30, 1), 255.0f);  // the left side of "0" in its column 4
  EXPECT_EQ(RM30(24 + 3, 30, 1), 0.0f);
  EXPECT_EQ(build("1 0", "Litho"), 69);
  EXPECT_EQ(build("10", "Redis"), 80);
  EXPECT_EQ(build("1 0", "Redis"), 95);
}

}  // namespace
}  // namespace qlb::test
