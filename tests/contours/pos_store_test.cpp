// The contour-number position store and its Pos text: the text of a hand-built store
// written out byte by byte, writer then parser on random stores, and the parser's reading
// of short, odd and damaged texts.

#include "contours/pos_store.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/progress.h"
#include "core/text.h"
#include "fix/header.h"
#include "fix/headerline.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

// The keys in line order, each padded with tildes to 26 characters. headerText pairs key i with
// value i, so the order must match the order of its arguments.
const std::string kKeys[9] = {"[RAF_Font_Name~~~~~~~~~~~]", "[RAF_Font_Size~~~~~~~~~~~]",
                              "[RAF_Font_Spacing~~~~~~~~]", "[RAF_Font_Value~~~~~~~~~~]",
                              "[1000000_x_Equidistance~~]", "[Image_XXXX~~~~~~~~~~~~~~]",
                              "[Image_YYYY~~~~~~~~~~~~~~]", "[Image_Header~~~~~~~~~~~~]",
                              "[Reserved~~~~~~~~~~~~~~~~]"};

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// One number of the store from its text and placements (x, y, rotation, kappa per character).
void addNumber(int32_t percent, const std::string& text, const std::vector<std::array<double, 4>>& places) {
  HlzPosRecord& s = HlzPosStore;
  s.HlzPosPercent.push_back(percent);
  s.HlzPosText.push_back(text);
  HlzDigitSet d;
  d.resize(places.size());
  // The placements count from 0 and the digit set from 1, hence k - 1. There should be one
  // placement for each character of the text, and coordinates lose any fraction in the cast.
  for (size_t k = 1; k <= places.size(); ++k) {
    d.DigitX[k] = static_cast<int32_t>(places[k - 1][0]);
    d.DigitY[k] = static_cast<int32_t>(places[k - 1][1]);
    d.DigitRotation[k] = places[k - 1][2];
    d.DigitKappa[k] = places[k - 1][3];
  }
  s.HlzPosDigits.push_back(d);
}

// The nine header lines of a Pos text with the given values (line 4: 32 values).
std::string headerText(const std::string& name, const std::string& size, const std::string& spacing,
                       const std::string& value, const std::string& eq, const std::string& x,
                       const std::string& y, const std::string& header, const std::string& reserved) {
  // The fourth entry is a placeholder: the font value line repeats its value 32 times, each behind
  // its own tab, and is built in the loop.
  const std::string v[9] = {name, size, spacing, "", eq, x, y, header, reserved};
  std::string t;
  for (int i = 0; i < 9; ++i) {
    t += kKeys[i];
    t += i == 3 ? repeat("\t" + value, 32) : "\t" + v[i];
    t += "\r\n";
  }
  return t;
}

// The store is a global, so it is reset before and after each test. Writer and parser report
// through the status field of the scripted platform, which is where the tests read whether a text
// was accepted.
class PosStore : public ::testing::Test {
 protected:
  void SetUp() override {
    resetErrorGlobals();
    resetProgressGlobals();
    resetRegisters();
    resetHlzPosStore();
  }
  void TearDown() override {
    resetHlzPosStore();
    resetErrorGlobals();
  }
  static std::string toText() {
    std::string t;
    SUBHlzPosToText(t);
    return t;
  }
  ScriptedPlatform platform_;
};

TEST_F(PosStore, StartStateWritesNineHeaderLinesAndReadsBackEmpty) {
  const std::string t = toText();
  // The text of a reset store: default font values, but equidistance and image size still 0. That
  // is why reading it back does not restore the same store.
  const std::string want = headerText("H70-Grotesk", "0020", "0105", "255", "000000000000", "000000", "000000", "",
                                      "000000");
  EXPECT_EQ(t, want);
  EXPECT_EQ(platform_.statusText(), "Convert contour line number positions into text: Finished.");
  SUBHlzTextToPos(t);
  EXPECT_EQ(platform_.statusText(), "Convert text into contour line number positions: Finished.");
  EXPECT_EQ(HlzPosStore.count(), 0u);
  // Slot 0 stays in the arrays of a store without numbers, so their size is one more than count().
  EXPECT_EQ(HlzPosStore.HlzPosText.size(), 1u);
  EXPECT_EQ(HlzPosStore.HlzPosDigits[0].length(), 1u);
  // Missing equidistance reads as 10, image size 0 as 1.
  EXPECT_EQ(HlzPosStore.HlzPosEquidistance, 10);
  EXPECT_EQ(HlzPosStore.HlzPosImageX, 1);
  EXPECT_EQ(HlzPosStore.HlzPosImageY, 1);
}

TEST_F(PosStore, GoldenTextOfAHandBuiltStore) {
  HlzPosRecord& s = HlzPosStore;
  s.HlzPosFontName = "H70-Grotesk halbfett kursiv";
  s.HlzPosFontSize = 24;
  s.HlzPosFontSpacing = 110;
  for (int b = 0; b < 32; ++b) s.HlzPosFontValue[b] = static_cast<float>(b) + 0.5f;  // halves away from zero
  s.HlzPosEquidistance = 2.5;
  s.HlzPosImageX = 1024;
  s.HlzPosImageY = 768;
  s.HlzPosImageHeader = "FIXHEADER 1024 768 1 BYTE";
  // The weight is written with eight digits, 1000000 as 01000000, and angles in hundredths, 90.5
  // as 9050. Character placements follow one another in the same line, each field ended by a tab.
  addNumber(1000000, "12", {{512, 300, 90.5, 0}, {530, 296, 91, 0}});
  // Values at the edges of the writer: a weight with nine digits, negative coordinates and halves
  // in the hundredths. In double, 1.005 x 100 lies just below 100.5, yet 101 is expected, so
  // rounding the plain product would give the wrong text.
  addNumber(123456789, "-5", {{-3, 7, -12.345, 1.005}, {4, 8, 0, -0.004}});

  std::string values;
  for (int b = 0; b < 32; ++b) {
    const int r = b + 1;  // b + 0.5 rounded half away from zero
    values += "\t" + std::string(r < 10 ? "00" : "0") + std::to_string(r);
  }
  const std::string want =
      "[RAF_Font_Name~~~~~~~~~~~]\tH70-Grotesk~halbfett~kursiv\r\n"
      "[RAF_Font_Size~~~~~~~~~~~]\t0024\r\n"
      "[RAF_Font_Spacing~~~~~~~~]\t0110\r\n"
      "[RAF_Font_Value~~~~~~~~~~]" + values + "\r\n"
      "[1000000_x_Equidistance~~]\t000002500000\r\n"
      "[Image_XXXX~~~~~~~~~~~~~~]\t001024\r\n"
      "[Image_YYYY~~~~~~~~~~~~~~]\t000768\r\n"
      "[Image_Header~~~~~~~~~~~~]\tFIXHEADER 1024 768 1 BYTE\r\n"
      "[Reserved~~~~~~~~~~~~~~~~]\t000000\r\n"
      "01000000\t12\t512\t300\t9050\t0\t530\t296\t9100\t0\t\r\n"
      "99999999\t-5\t-3\t7\t-1235\t101\t4\t8\t0\t-0\t\r\n";  // as the legacy Format writes -0.4
  EXPECT_EQ(toText(), want);
  // The writer holds the weight in the store to its range.
  EXPECT_EQ(s.HlzPosPercent[2], 99999999);

  // The parser overwrites the same global that s refers to, so the checks below see the values
  // after their trip through the text.
  SUBHlzTextToPos(want);
  EXPECT_EQ(s.HlzPosFontName, "H70-Grotesk halbfett kursiv");
  EXPECT_EQ(s.HlzPosFontSize, 24);
  EXPECT_EQ(s.HlzPosFontSpacing, 110);
  // 31.5 was written as 032, so the fraction is gone after reading.
  EXPECT_EQ(s.HlzPosFontValue[31], 32.0f);
  EXPECT_EQ(s.HlzPosEquidistance, 2.5);
  // The parser leaves one blank behind an image header it takes from the text. The font name
  // differs: its blanks travel as tildes and come back without an addition.
  EXPECT_EQ(s.HlzPosImageHeader, "FIXHEADER 1024 768 1 BYTE ");
  ASSERT_EQ(s.count(), 2u);
  EXPECT_EQ(s.HlzPosText[1], "12");
  EXPECT_EQ(s.HlzPosDigits[1].DigitX[2], 530);
  EXPECT_DOUBLE_EQ(s.HlzPosDigits[1].DigitRotation[1], 90.5);
  // -12.345 was written as -1235 hundredths, so it returns as -12.35; likewise 1.005 returns as
  // 1.01.
  EXPECT_DOUBLE_EQ(s.HlzPosDigits[2].DigitRotation[1], -12.35);
  EXPECT_DOUBLE_EQ(s.HlzPosDigits[2].DigitKappa[1], 1.01);
}

TEST_F(PosStore, WriterThenParserGivesTheStoreBackWithinItsRoundings) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> angle(-720, 720), grey(-256, 256);
  // The ranges stay inside what writer and parser accept unchanged: at most 20 characters, weights
  // of at most eight digits, and digit as an index into the twelve characters used below. A value
  // outside would be cut or held and break the exact comparisons.
  std::uniform_int_distribution<int> coord(-5000, 5000), len(0, 20), digit(0, 11), percent(0, 99999999);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    resetHlzPosStore();
    HlzPosRecord& s = HlzPosStore;
    s.HlzPosFontName = trial % 2 ? "Redis bold" : "H70-Grotesk";
    // Over the 20 trials the size runs from 5 to 176 and the spacing from 80 to 232, inside the
    // parser's limits of 5 to 200 and 80 to 250.
    s.HlzPosFontSize = 5 + trial * 9;
    s.HlzPosFontSpacing = static_cast<uint8_t>(80 + trial * 8);
    for (float& v : s.HlzPosFontValue) v = static_cast<float>(grey(rng));
    // The bracket gives 1 to 10001 millionths. It must not reach 0, which the parser would turn
    // into the default of 10.
    s.HlzPosEquidistance = 0.000001 * (1 + coord(rng) + 5000);
    s.HlzPosImageX = 1 + trial * 100;
    s.HlzPosImageY = 2 + trial * 50;
    FIXHeader h;
    int32_t x = 100 + trial, y = 80;
    uint8_t nob = 1;
    FIXHdrInit(h, x, y, nob, 0, "SINGLE");
    FIXHdrToText(h, s.HlzPosImageHeader);
    // Trials 0, 7 and 14 have no numbers, the others up to six. A number may also have an empty
    // text and then no placements.
    const int n = trial % 7;
    for (int i = 0; i < n; ++i) {
      std::string text;
      const int l = len(rng);
      for (int k = 0; k < l; ++k) text += "0123456789-."[digit(rng)];
      std::vector<std::array<double, 4>> places;
      for (int k = 0; k < l; ++k) places.push_back({double(coord(rng)), double(coord(rng)), angle(rng), angle(rng)});
      addNumber(percent(rng), text, places);
    }
    // This has to be a copy: s is a reference to the global that the parser is about to replace.
    const HlzPosRecord before = s;
    SUBHlzTextToPos(toText());
    EXPECT_EQ(s.HlzPosFontName, before.HlzPosFontName);
    EXPECT_EQ(s.HlzPosFontSize, before.HlzPosFontSize);
    EXPECT_EQ(s.HlzPosFontSpacing, before.HlzPosFontSpacing);
    // Font values are written as whole numbers, so half a unit may be lost. The equidistance is
    // written in millionths and may lose half of one.
    for (int b = 0; b < 32; ++b) EXPECT_NEAR(s.HlzPosFontValue[b], before.HlzPosFontValue[b], 0.5);
    EXPECT_NEAR(s.HlzPosEquidistance, before.HlzPosEquidistance, 5e-7);
    EXPECT_EQ(s.HlzPosImageX, before.HlzPosImageX);
    EXPECT_EQ(s.HlzPosImageY, before.HlzPosImageY);
    EXPECT_EQ(s.HlzPosImageHeader, before.HlzPosImageHeader + " ");
    ASSERT_EQ(s.count(), before.count());
    for (size_t i = 1; i <= s.count(); ++i) {
      // A weight of 4 digits or fewer would read as 100 %: the writer's 8 digits keep it.
      EXPECT_EQ(s.HlzPosPercent[i], before.HlzPosPercent[i]);
      EXPECT_EQ(s.HlzPosText[i], before.HlzPosText[i]);
      ASSERT_EQ(s.HlzPosDigits[i].length(), before.HlzPosDigits[i].length());
      for (size_t k = 1; k <= s.HlzPosDigits[i].length(); ++k) {
        EXPECT_EQ(s.HlzPosDigits[i].DigitX[k], before.HlzPosDigits[i].DigitX[k]);
        EXPECT_EQ(s.HlzPosDigits[i].DigitY[k], before.HlzPosDigits[i].DigitY[k]);
        // Half a hundredth is the writer's rounding; the small addition covers the error of the
        // double arithmetic.
        EXPECT_NEAR(s.HlzPosDigits[i].DigitRotation[k], before.HlzPosDigits[i].DigitRotation[k], 0.005 + 1e-9);
        EXPECT_NEAR(s.HlzPosDigits[i].DigitKappa[k], before.HlzPosDigits[i].DigitKappa[k], 0.005 + 1e-9);
      }
    }
  }
}

// A store that differs from every value the parser's defaults give, to see what a refused
// or partial text leaves.
void markStore() {
  HlzPosStore.HlzPosFontName = "Marked";
  HlzPosStore.HlzPosFontSize = 77;
  HlzPosStore.HlzPosEquidistance = 3;
  addNumber(500000, "7", {{1, 2, 3, 4}});
}

// The first `count` lines of a text, each with its CR LF.
std::string firstLines(const std::string& text, int count) {
  size_t end = 0;
  // The text must hold at least count line ends. A failed find would wrap around to position 1 and
  // give a wrong cut without any error.
  for (int i = 0; i < count; ++i) end = text.find("\r\n", end) + 2;
  return text.substr(0, end);
}

TEST_F(PosStore, ShortTextsAndMissingHeaderLinesAreRefusedWithTheStoreUnchanged) {
  const std::string full = toText();
  struct Case {
    const char* what;
    std::string text;
  };
  // The cases fail for two reasons: fewer than 100 characters, or fewer than nine ended lines.
  // Four lines of 40 characters are long enough but too few, and the last case loses its final CR
  // LF, so its ninth line does not count.
  const Case cases[] = {
      {"99 characters", std::string(full.substr(0, 99))},
      {"four lines", repeat(std::string(40, 'x') + "\r\n", 3) + std::string(40, 'x')},
      {"empty", ""},
      {"five lines of 30 characters", repeat(std::string(28, 'x') + "\r\n", 5)},
      {"seven header lines", firstLines(full, 7)},
      {"seven lines of 20 characters", repeat("abcdefghijklmnopqrs\r\n", 7)},
      {"eight header lines", firstLines(full, 8)},
      {"nine header lines, the last unended", full.substr(0, full.size() - 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetHlzPosStore();
    markStore();
    const std::string before = toText();
    // toText has just written its own finish message, so the field is cleared to make sure that
    // the refusal comes from the parser.
    platform_.setStatusText("");
    SUBHlzTextToPos(c.text);
    EXPECT_EQ(platform_.statusText(), "Contour line number position record conversion error: Abort.");
    EXPECT_EQ(toText(), before);
    EXPECT_EQ(HlzPosStore.HlzPosFontName, "Marked");
    ASSERT_EQ(HlzPosStore.count(), 1u);
    EXPECT_EQ(HlzPosStore.HlzPosText[1], "7");
    // A refused text is reported in the status field alone; no error code is set and nothing is
    // thrown.
    EXPECT_EQ(FIXErrCode, 0);
  }
  // Nine ended header lines are a whole store without numbers; a font-name line of its key
  // alone names the default font.
  markStore();
  std::string keyOnly = full;
  keyOnly.replace(0, keyOnly.find("\r\n"), kKeys[0]);
  SUBHlzTextToPos(keyOnly);
  EXPECT_EQ(platform_.statusText(), "Convert text into contour line number positions: Finished.");
  EXPECT_EQ(HlzPosStore.count(), 0u);
  EXPECT_EQ(HlzPosStore.HlzPosFontName, "H70-Grotesk");
}

TEST_F(PosStore, ParserReadsOddLines) {
  const std::string head = headerText("H70", "0020", "0105", "255", "000010000000", "000100", "000100",
                                      "FIXHEADER 100 100 1 BYTE", "000000");
  struct Case {
    const char* what;
    std::string line;
    int32_t percent;
    std::string text;
    int32_t x1;
    double rotation1;
  };
  // A weight of up to four characters reads as 1000000, so "100" gives that while "00100" gives
  // 100; other weights are held to 0 to 99999999. Rotations are hundredths, 4550 giving 45.5, and
  // are not rounded: "100,5" gives 1.005. Coordinates are rounded, "3,5" giving 4, and held to the
  // 32-bit range. An empty line still makes a number, "0" with one placement at 0.
  const Case cases[] = {
      {"empty number line", "", 1000000, "0", 0, 0},
      {"short weight", "100\t5\t10\t20\t4550\t0\t", 1000000, "5", 10, 45.5},
      {"five-character weight", "00100\t5\t10\t20\t0\t0\t", 100, "5", 10, 0},
      {"weight above the range", "123456789012\t5\t1\t1\t1\t1\t", 99999999, "5", 1, 0.01},
      {"negative weight", "-1234567\t5\t1\t1\t1\t1\t", 0, "5", 1, 0.01},
      {"25 characters cut to 20", "01000000\t1234567890123456789012345\t9\t9\t0\t0\t", 1000000,
       "12345678901234567890", 9, 0},
      {"tilde is a blank", "01000000\t~12\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t", 1000000, " 12", 1, 0.03},
      {"comma decimals in a field", "01000000\t5\t3,5\t2\t100,5\t0\t", 1000000, "5", 4, 1.005},
      {"unreadable fields read 0", "01000000\t5\tabc\t2\tx\t0\t", 1000000, "5", 0, 0},
      {"huge coordinate held", "01000000\t5\t1e30\t2\t0\t0\t", 1000000, "5", 2147483647, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No reset is needed between cases: each accepted text replaces the store, so the count is 1
    // again.
    SUBHlzTextToPos(head + c.line + "\r\n");
    ASSERT_EQ(HlzPosStore.count(), 1u);
    EXPECT_EQ(HlzPosStore.HlzPosPercent[1], c.percent);
    EXPECT_EQ(HlzPosStore.HlzPosText[1], c.text);
    // The placements follow the text after cutting, so 25 characters give 20 of them even though
    // the line carries fields for the first alone.
    EXPECT_EQ(HlzPosStore.HlzPosDigits[1].length(), textLength(c.text));
    EXPECT_EQ(HlzPosStore.HlzPosDigits[1].DigitX[1], c.x1);
    EXPECT_DOUBLE_EQ(HlzPosStore.HlzPosDigits[1].DigitRotation[1], c.rotation1);
  }
}

TEST_F(PosStore, HeaderValuesTheirDefaultsAndRanges) {
  struct Case {
    const char* what;
    std::string size, spacing, value, eq, x, reserved;
    int32_t wantSize;
    // Expected equidistance and image size are doubles because fractions survive there: an image
    // size of 10.5 stays 10.5, while a font size of 20.5 becomes 20.
    int wantSpacing;
    float wantValue;
    double wantEq, wantX, wantReserved;
  };
  // A 0 selects the default for size, spacing, equidistance and image size, but stays 0 for font
  // value and reserved. Other values are held to their range, so a size of 2 gives 5 and 999 gives
  // 200. Size and spacing round halves to even: 20.5 gives 20 and 21.5 gives 22. The equidistance
  // is divided by 1000000, 2500000 giving 2.5.
  const Case cases[] = {
      {"zeros", "0", "0", "0", "0", "0", "0", 20, 105, 0, 10, 1, 0},
      {"below", "2", "10", "-300", "-5", "-7", "-1", 5, 80, -256, 0.000001, 1, 0},
      {"above", "999", "999", "300", "9e15", "5e9", "5e9", 200, 250, 256, 1000000, 2147483647, 2147483647},
      {"halves to even", "20.5", "100.5", "1.5", "2500000", "10.5", "3", 20, 100, 1.5, 2.5, 10.5, 3},
      {"decimal comma", "21,5", "100", "7,25", "1000000", "12", "0", 22, 100, 7.25, 1, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SUBHlzTextToPos(headerText("H70", c.size, c.spacing, c.value, c.eq, c.x, "5", "", c.reserved));
    EXPECT_EQ(HlzPosStore.HlzPosFontSize, c.wantSize);
    EXPECT_EQ(HlzPosStore.HlzPosFontSpacing, c.wantSpacing);
    EXPECT_EQ(HlzPosStore.HlzPosFontValue[0], c.wantValue);
    // The first and the last of the 32 values are checked to show that the whole line was read.
    EXPECT_EQ(HlzPosStore.HlzPosFontValue[31], c.wantValue);
    EXPECT_DOUBLE_EQ(HlzPosStore.HlzPosEquidistance, c.wantEq);
    EXPECT_EQ(HlzPosStore.HlzPosImageX, c.wantX);
    EXPECT_EQ(HlzPosStore.HlzPosReserved, c.wantReserved);
  }
}

TEST_F(PosStore, WrongHeaderKeyGivesTheDefaultByteHeader) {
  std::string t = headerText("H70", "20", "105", "255", "10000000", "300", "200", "FIXHEADER 5 5 3 SINGLE", "0");
  const std::string good = t;
  // One letter changes case and the length stays the same, so the key comparison has to be exact
  // for the default to appear.
  t.replace(t.find("[Image_Header"), 13, "[Image_header");
  SUBHlzTextToPos(t);
  FIXHeader want;
  // The default header takes its size from the two image size lines, 300 by 200, with one band,
  // and ignores the 5 5 3 SINGLE behind the wrong key.
  int32_t x = 300, y = 200;
  uint8_t nob = 1;
  FIXHdrInit(want, x, y, nob, 0, "BYTE");
  std::string wantText;
  FIXHdrToText(want, wantText);
  EXPECT_EQ(HlzPosStore.HlzPosImageHeader, wantText);
  EXPECT_EQ(RMUsed[29], 0) << "the scratch register is released";
  EXPECT_EQ(FIXErrCode, 0);

  // The same text with the right key keeps its own header, which shows that the key alone made the
  // difference.
  SUBHlzTextToPos(good);
  EXPECT_EQ(HlzPosStore.HlzPosImageHeader, "FIXHEADER 5 5 3 SINGLE ");
}

TEST_F(PosStore, LineEndsOfEveryKindAndAMissingLastOne) {
  addNumber(1000000, "12", {{512, 300, 90.5, 0}, {530, 296, 91, 0}});
  addNumber(1000000, "4", {{1, 2, 0, 0}});
  const std::string crlf = toText();
  for (const char* end : {"\n", "\r"}) {
    SCOPED_TRACE(end[0] == '\n' ? "LF" : "CR");
    resetHlzPosStore();
    std::string t;
    // The CR is dropped and the LF replaced, so each CR LF pair becomes exactly one line end and
    // no empty lines arise, which would read as extra numbers.
    for (char c : crlf)
      if (c != '\r' && c != '\n') t += c;
      else if (c == '\n') t += end;
    SUBHlzTextToPos(t);
    ASSERT_EQ(HlzPosStore.count(), 2u);
    EXPECT_EQ(HlzPosStore.HlzPosDigits[1].DigitY[2], 296);
  }
  // Text after the last line end is not read: the last number is lost.
  SUBHlzTextToPos(crlf.substr(0, crlf.size() - 2));
  EXPECT_EQ(HlzPosStore.count(), 1u);
}

TEST_F(PosStore, AHeaderValueThatIsNoNumberFailsWithTheStoreUnchanged) {
  markStore();
  // The bad value stands in the third line, behind a valid name and size. The name must still be
  // "Marked" afterwards, so nothing may reach the store before the whole header has been read.
  const std::string t = headerText("Other", "0020", "abc", "255", "000010000000", "1", "1", "", "0") +
                        "01000000\t5\t1\t1\t1\t1\t\r\n";
  try {
    SUBHlzTextToPos(t);
    ADD_FAILURE() << "no failure raised";
  } catch (const QlbFailure& f) {
    // An unreadable header value raises a failure, unlike an unreadable field in a number line,
    // which reads as 0. Callers have to expect the exception; the command engine turns it into its
    // "Type mismatch" report.
    EXPECT_EQ(f.number(), 13);
  }
  EXPECT_EQ(HlzPosStore.HlzPosFontName, "Marked");
  EXPECT_EQ(HlzPosStore.count(), 1u);
  EXPECT_EQ(HlzPosStore.HlzPosText[1], "7");
}

}  // namespace
}  // namespace qlb::test
