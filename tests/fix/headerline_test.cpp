/*
 * Turns header records into one line of 32 words and back, and pins the exact spelling of the
 * words. A word is known by its position, so FIXHdrToText writes one even for a blank field.
 * FIXHdrFromText splits at white space, limits the numbers and then checks the record, which can
 * correct fields or set FIXErrCode.
 */
#include "fix/headerline.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/text.h"

namespace qlb {
namespace {

FIXHeader newHeader(int32_t x, int32_t y, uint8_t bands, const char* type) {
  FIXHeader h;
  FIXHdrInit(h, x, y, bands, 0, type);
  return h;
}

// Blank text becomes ".", fixed-point values carry four decimals, and the six auxiliary values
// shrink to "0" when they are all zero.
constexpr const char* kGolden100x50 =
    "FIXHEADER . 100 50 1 1 BYTE 1 NONE . E MM 1.0000 1.0000 100.0000 50.0000 MONO M . . "
    "255.0000 0.0000 1.0000 1.0000 0 0 0 0 0 0 . .";

TEST(HeaderLine, GoldenLineOfANewHeader) {
  FIXHeader h = newHeader(100, 50, 1, "BYTE");
  std::string line;
  FIXHdrToText(h, line);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(line, kGolden100x50);
  EXPECT_EQ(splitAt(line, ' ').size(), 32u);
}

TEST(HeaderLine, WordForms) {
  FIXHeader h = newHeader(3, 4, 3, "SINGLE");
  h.GeoType = "UTM 32";  // inner blank becomes "~"
  // The length is given because a plain literal would end at the zero byte; that byte comes out as
  // ".".
  h.GeoTyp2 = std::string("A\0B", 3);
  h.GeoSWPX = Fixed4::fromDouble(-12.5);
  // The integer part is 0 here, so the minus sign has to come from the value as a whole.
  h.GeoNEPX = Fixed4::fromDouble(-0.5);
  h.AuxPar3 = Fixed4::fromDouble(0.0001);
  h.RadBLev = Fixed4::fromDouble(-127.5);
  std::string line;
  FIXHdrToText(h, line);
  auto w = splitAt(line, ' ');
  ASSERT_EQ(w.size(), 32u);
  EXPECT_EQ(w[6], "SINGLE");
  EXPECT_EQ(w[8], "UTM~32");
  EXPECT_EQ(w[9], "A.B");
  EXPECT_EQ(w[12], "-12.5000");
  EXPECT_EQ(w[14], "-0.5000");
  EXPECT_EQ(w[16], "RGB");
  EXPECT_EQ(w[20], "-127.5000");
  // One auxiliary value not 0: all six as decimals.
  for (int i = 24; i < 30; ++i) EXPECT_EQ(w[i], i == 26 ? "0.0001" : "0.0000") << i;
}

TEST(HeaderLine, RoundTripKeepsGeometryAndRadiometry) {
  FIXHeader h = newHeader(1234, 567, 4, "SHORT");
  h.GeoNUni = "M";
  h.GeoSWPX = Fixed4::fromDouble(2600000.25);
  h.GeoSWPY = Fixed4::fromDouble(1200000.75);
  h.GeoNEPX = Fixed4::fromDouble(2612330.25);
  h.GeoNEPY = Fixed4::fromDouble(1205660.75);
  h.GeoScaX = Fixed4::fromInt(25000);
  h.GeoScaY = Fixed4::fromInt(50000);
  h.RadBLev = Fixed4::fromDouble(-127.5);
  h.RadWLev = Fixed4::fromDouble(127.5);
  h.AuxPar6 = Fixed4::fromDouble(-3.1416);
  h.ComTitl = "Title";
  h.ImgType = "FIXIMAGE";
  std::string line;
  FIXHdrToText(h, line);

  FIXHeader r;
  FIXHdrFromText(r, line);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(r.ImgXXXX, 1234);
  EXPECT_EQ(r.ImgYYYY, 567);
  EXPECT_EQ(r.ImgNofB, 4);
  EXPECT_EQ(r.ImgDTyp, "SHORT");
  EXPECT_EQ(r.GeoNUni, "M");
  EXPECT_EQ(r.GeoSWPX, h.GeoSWPX);
  EXPECT_EQ(r.GeoSWPY, h.GeoSWPY);
  EXPECT_EQ(r.GeoNEPX, h.GeoNEPX);
  EXPECT_EQ(r.GeoNEPY, h.GeoNEPY);
  EXPECT_EQ(r.GeoScaX, h.GeoScaX);
  EXPECT_EQ(r.GeoScaY, h.GeoScaY);
  EXPECT_EQ(r.RadBLev, h.RadBLev);
  EXPECT_EQ(r.RadWLev, h.RadWLev);
  EXPECT_EQ(r.AuxPar6, h.AuxPar6);
  EXPECT_EQ(r.RadMode, "CMYK");
  // Blank text fields come back as "."; comments do not travel.
  EXPECT_EQ(r.GeoTyp2, ".");
  EXPECT_EQ(r.RadType, ".");
  EXPECT_EQ(r.RadTyp2, ".");
  EXPECT_EQ(r.ComTitl, "");
  EXPECT_EQ(r.ImgType, "FIXIMAGE");
  // Writing the read header again gives the same line.
  std::string again;
  // A field that came back as "." is written as "." just like a blank one, so the line is stable
  // although r and h differ.
  FIXHdrToText(r, again);
  EXPECT_EQ(again, line);
}

TEST(HeaderLine, WhiteSpaceVariantsReadAlike) {
  std::string messy = std::string("  ") + kGolden100x50;
  // The new text has no blank after the 50, so the next search fails and the loop ends; " 50.0000"
  // does not match.
  for (size_t p; (p = messy.find(" 50 ")) != std::string::npos;) messy.replace(p, 4, "\t 50\r\n  ");
  messy += "\n";
  FIXHeader a, b;
  FIXHdrFromText(a, kGolden100x50);
  FIXHdrFromText(b, messy);
  EXPECT_EQ(a, b);
  EXPECT_EQ(b.ImgYYYY, 50);
}

TEST(HeaderLine, LimitsAndDefaults) {
  // Halves round to the even number, then limits apply: 2.5 gives 2, 3.5 gives 4, and 999 bands
  // become 255. A word that is no number ends at 1 just as 0 does, while a missing word leaves the
  // default, 2 for the sizes.
  struct Row {
    const char* text;
    int32_t x, y, bands;
  } rows[] = {
      {"FIXHEADER . 0 7 2", 1, 7, 2},
      {"FIXHEADER . 300000 7 40", 262144, 7, 40},
      {"FIXHEADER . 2.5 3.5 999", 2, 4, 255},
      {"FIXHEADER . abc", 1, 2, 1},
      {"FIXHEADER . 5", 5, 2, 1},  // a truncated line keeps the defaults of the rest
  };
  for (const auto& r : rows) {
    FIXHeader h;
    FIXHdrFromText(h, r.text);
    EXPECT_EQ(h.ImgXXXX, r.x) << r.text;
    EXPECT_EQ(h.ImgYYYY, r.y) << r.text;
    EXPECT_EQ(h.ImgNofB, r.bands) << r.text;
  }
  FIXHeader h;
  FIXHdrFromText(h, "FIXHEADER");
  EXPECT_EQ(FIXErrCode, 0);
  FIXHeader d = newHeader(2, 2, 1, "BYTE");
  EXPECT_EQ(h, d);

  FIXHdrFromText(h,
                 "FIXHEADER . 10 10 1 1 unknown 1 NONE . e mm 1E300 -1E300 0 0 MONO M . . "
                 "1E9 -1E9 -5 1E300 1 2 3 4 5 6 . .");
  EXPECT_EQ(FIXErrCode, 46);  // the data type is checked last
  EXPECT_EQ(h.GeoNUni, "E");
  // Coordinates stop at a round figure just below 922337203685477.5807, the most that a signed
  // 64-bit count of ten-thousandths can hold.
  EXPECT_EQ(h.GeoSWPX.toDouble(), 922337203685000.0);
  EXPECT_EQ(h.GeoSWPY.toDouble(), -922337203685000.0);
  // The levels have a narrower limit, that of a signed 32-bit count: 2147483647 ten-thousandths
  // are 214748.3647.
  EXPECT_EQ(h.RadBLev.toDouble(), 214748.3647);
  EXPECT_EQ(h.RadWLev.toDouble(), -214748.3648);
  EXPECT_EQ(h.GeoScaX.raw(), 10000);  // limited to 0, then the check makes it 1
  EXPECT_EQ(h.GeoScaY.toDouble(), 922337203685000.0);
  EXPECT_EQ(h.AuxPar6.toDouble(), 6);
}

TEST(HeaderLine, TextWordsAreUpperCaseAndCutToEight) {
  FIXHeader h;
  // Words are cut after eight characters and "~" stays as it is, so a blank written as "~" does
  // not return as a blank.
  FIXHdrFromText(h, "FIXHEADER . 10 10 1 1 byte 1 gauss~krueger x~y E MM 1 1 10 10 rgbwithalpha");
  EXPECT_EQ(h.ImgDTyp, "BYTE");
  EXPECT_EQ(h.GeoType, "GAUSS~KR");
  EXPECT_EQ(h.GeoTyp2, "X~Y");
  EXPECT_EQ(h.RadMode, "RGBWITHA");
}

}  // namespace
}  // namespace qlb
