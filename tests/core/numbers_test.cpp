/*
 * Pins down how numbers are rounded, kept as four-decimal fixed point and turned into text, and
 * how text moves between code page 1252 and UTF-8. Results are compared exactly, as integers,
 * strings or bit patterns, so a changed rounding step fails here. The tests share only the process
 * locale, which one of them switches and puts back.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <clocale>
#include <cstring>
#include <vector>

#include "core/errors.h"
#include "core/text.h"

namespace qlb {
namespace {

TEST(Numbers, RoundingIsHalfToEven) {
  EXPECT_EQ(roundHalfEven(0.5), 0);
  EXPECT_EQ(roundHalfEven(1.5), 2);
  EXPECT_EQ(roundHalfEven(2.5), 2);
  EXPECT_EQ(roundHalfEven(-2.5), -2);
  EXPECT_EQ(vbCLng(12345678.5), 12345678);
  // The range applies to the rounded value: -32768.4 becomes -32768 and fits, while 32767.5 ties
  // to the even 32768 and raises.
  EXPECT_EQ(vbCInt(-32768.4), -32768);
  EXPECT_THROW(vbCInt(32767.5), QlbFailure);
  EXPECT_THROW(vbCLng(NAN), QlbFailure);
  EXPECT_THROW(vbCByte(-0.6), QlbFailure);
  EXPECT_EQ(vbCByte(255.4), 255);
}

// Bits are compared because == takes -0.0 for 0.0, and -0.3 must give -0.0. nearbyint rounds
// halves to even in the default rounding mode.
TEST(Numbers, RoundingEqualsTheLibraryToTheBit) {
  // 2^51: from here to 2^52 doubles lie 0.5 apart, so halves still occur. 0.49999999999999994 is
  // in the list because adding 0.5 to it gives 1.0, so a plain floor(v + 0.5) would be wrong.
  const double p51 = 2251799813685248.0;
  std::vector<double> vs = {0.0, -0.0, 0.3, -0.3, 0.5, -0.5, 0.49999999999999994, -0.49999999999999994,
                            1.5, -1.5, 1e-300, -1e-300, p51 - 0.5, -(p51 - 0.5), p51 - 1.5, p51, -p51,
                            p51 + 1, 2 * p51 + 1, 1e300, -1e300, HUGE_VAL, -HUGE_VAL, NAN, 8000.5, 8001.5};
  uint64_t state = 12345;
  for (int k = 0; k < 100000; ++k) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const double u = static_cast<double>(state >> 11) / 9007199254740992.0;
    vs.push_back((u - 0.5) * std::ldexp(1.0, static_cast<int>(state % 60)));
  }
  for (double v : vs) {
    const double want = std::nearbyint(v), got = roundHalfEven(v);
    uint64_t a, b;
    std::memcpy(&a, &want, 8);
    std::memcpy(&b, &got, 8);
    if (std::isnan(v))
      EXPECT_TRUE(std::isnan(got));
    else
      EXPECT_EQ(a, b) << v;
  }
}

// The raw value is the number times 10000, rounded: -1.23456 gives -12345.6 and so -12346.
TEST(Numbers, FixedPoint) {
  EXPECT_EQ(Fixed4::fromDouble(1).raw(), 10000);
  EXPECT_EQ(Fixed4::fromDouble(12.5).raw(), 125000);
  EXPECT_EQ(Fixed4::fromDouble(0.00026).raw(), 3);
  EXPECT_EQ(Fixed4::fromDouble(-0.00026).raw(), -3);
  EXPECT_EQ(Fixed4::fromDouble(-1.23456).raw(), -12346);
  EXPECT_THROW(Fixed4::fromDouble(1e20), QlbFailure);
  EXPECT_EQ((Fixed4::fromInt(5) + Fixed4::fromInt(99)).raw(), 1040000);
  EXPECT_THROW(Fixed4::fromRaw(INT64_MAX) + Fixed4::fromRaw(1), QlbFailure);
  EXPECT_EQ(formatFixed(Fixed4::fromRaw(125000)), "12.5");
  EXPECT_EQ(formatFixed(Fixed4::fromRaw(10000)), "1");
  EXPECT_EQ(formatFixed(Fixed4::fromRaw(-5)), "-0.0005");
  // INT64_MIN has no positive counterpart in 64 bits, so the sign cannot be split off by negating
  // it.
  EXPECT_EQ(formatFixed(Fixed4::fromRaw(INT64_MIN)), "-922337203685477.5808");
}

TEST(Numbers, GeneralFormat) {
  struct Row {
    double v;
    const char* text;
  } rows[] = {
      {0, "0"}, {1, "1"}, {-1, "-1"}, {12.5, "12.5"}, {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"}, {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"}, {1.5e20, "1.5E+20"}, {0.0001, "0.0001"}, {1e-7, "1E-07"},
      {-9.22337203685478e18, "-9.22337203685478E+18"}, {1e-18, "1E-18"},
  };
  for (const auto& r : rows) EXPECT_EQ(formatGeneral(r.v), r.text) << r.v;
  EXPECT_EQ(formatGeneralSingle(0.1f), "0.1");
  // A single gets 7 significant digits where a double gets 15; 16777216 has eight, so it turns to
  // the exponent form.
  EXPECT_EQ(formatGeneralSingle(16777216.0f), "1.677722E+07");
  EXPECT_EQ(formatGeneralSingle(-9999.0f), "-9999");
  EXPECT_EQ(vbStr(5), " 5");
  EXPECT_EQ(vbStr(-5), "-5");
}

// A 0 forces a digit, and integer digits beyond the pattern are kept. 9.999 rounds to 10.00 and is
// scaled again to 1.00E+01. The double 0.15 lies just below 0.15, so rounding its binary value
// would give 0.1.
TEST(Numbers, FormatPatterns) {
  struct Row {
    double v;
    const char* pattern;
    const char* text;
  } rows[] = {
      {0, "0.0#####", "0.0"},
      {1.25, "0.0#####", "1.25"},
      {1.0 / 3, "####0.0#####", "0.333333"},
      {2.0 / 3, "####0.0#####", "0.666667"},
      {12345.5, "####0.0#####", "12345.5"},
      {12.5, "#0000.0000", "0012.5000"},
      {-3.14159, "#0000.0000", "-0003.1416"},
      {123456.789, "#0000.0000", "123456.7890"},
      {2.5, "0", "3"},           // halves away from zero
      {-2.5, "0", "-3"},
      {0.15, "0.0", "0.2"},      // on the 15-digit decimal value
      {12345, "0.00E+00", "1.23E+04"},
      {0.000123, "0.00E+00", "1.23E-04"},
      {9.999, "0.00E+00", "1.00E+01"},
      {0, "0.00E+00", "0.00E+00"},
      {42.6, "#######0", "43"},
      {1e8, "##################0", "100000000"},
      {7.25, "######000.0", "007.3"},
      {0.5, "#.##", ".5"},
      {1, "0.#", "1."},
  };
  for (const auto& r : rows) EXPECT_EQ(formatPattern(r.v, r.pattern), r.text) << r.v << " " << r.pattern;
}

TEST(Numbers, OutputDoesNotDependOnTheLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied, as the next setlocale may overwrite the string behind old. Without the German locale
  // the checks are skipped.
  std::string saved = old ? old : "C";
  if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    EXPECT_EQ(formatGeneral(12.5), "12.5");
    EXPECT_EQ(formatPattern(12.5, "0.00"), "12.50");
  }
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(Text, Cp1252RoundTripsEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = cp1252ToUtf8(all);
  EXPECT_TRUE(isValidUtf8(utf8));
  EXPECT_EQ(utf8ToCp1252(utf8), all);
  EXPECT_EQ(cp1252ToUtf8("\x80"), "€");
  EXPECT_EQ(cp1252ToUtf8("gr\xF6\xDF" "er"), "größer");
  EXPECT_EQ(utf8ToCp1252("größer"), "gr\xF6\xDF" "er");
  EXPECT_EQ(utf8ToCp1252("\xE2\x86\x92"), "?");  // an arrow has no code
  EXPECT_EQ(decodeTextFile("\xE4"), "ä");
  EXPECT_EQ(decodeTextFile("ä"), "ä");
}

// Lengths count code points: größer is 6 of them in 8 bytes, so padding to 8 adds two blanks.
TEST(Text, CodePointHelpers) {
  EXPECT_EQ(textLength("größer"), 6u);
  EXPECT_EQ(textFixed("größer", 8), "größer  ");
  EXPECT_EQ(textFixed("größer", 3), "grö");
  EXPECT_EQ(textMid("»Op«", 1, 2), "Op");
  EXPECT_EQ(toUpperText("öffnen"), "ÖFFNEN");
  auto lines = splitLines("a\r\nb\nc\rd");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "d");
}

}  // namespace
}  // namespace qlb
