/*
 * Pins down the lenient parsing of numbers, comma lists, escaped text and keyword lines. Malformed
 * numbers do not raise here; they give what could be read, or 0, and too large ones give a fixed
 * limit. Unescaping undoes escaping only for part of the texts, which the tables and the round
 * trip mark out. The unquoting, the blank collapsing and the keyword lookup change the text they
 * are given.
 */
#include "core/parsers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "core/errors.h"

namespace qlb {
namespace {

using namespace std::string_literals;

// A comma reads as a point and blanks are dropped, so 1.234,5 is 1.234.5 and stops at the second
// point. For 0.001E306 the limit check adds 3 to 306 and gets 309, too much, though the value is
// only 1E303; 5E307 comes to 307.7 and passes, even above the cap value itself.
TEST(StrToDbl, Table) {
  struct Row {
    std::string text;
    double value;
  } rows[] = {
      {"1,5", 1.5},
      {"1.234,5", 1.234},  // the second point ends the number
      {"2e3", 2000},
      {"2E3", 2000},
      {"2d3", 2000},
      {"2D3", 2000},
      {" 1 2 ", 12},
      {"\t-3\n.25", -3.25},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {".5", 0.5},
      {"+7.", 7},
      {"12abc", 12},
      {"1E400", 9.9999E306},
      {"-2E400", -9.9999E306},
      {"0E400", 0},
      {"0.001E306", 9.9999E306},  // |log10| of a small mantissa counts against the limit
      {"5E307", 5E307},
      {"1E-5", 1E-5},
      {"1E5E3", 9.9999E306},
      {"-1E5E3", -9.9999E306},
      {"0E5E3", 0},
      {"1E5E3E2", 100000},  // three exponent letters: read as it stands
      {"1E", 1},
      {"1E+", 1},
      {"&H10", 16},
      {"&HE", 13},  // every E is a D before the radix is read
      {"&hff", 255},
      {"&O17", 15},
      {"&O19", 1},
      {"&H", 0},
      {"1E-400", 0},
      {"-0", 0},
  };
  for (const auto& r : rows) EXPECT_EQ(QLBStrToDbl(r.text), r.value) << '"' << r.text << '"';
  // EXPECT_EQ takes -0.0 for 0, so the sign needs its own check.
  EXPECT_FALSE(std::signbit(QLBStrToDbl("-0")));
}

TEST(StrToDbl, LengthLimitCountsCharacters) {
  // Exactly 200 characters: blanks count towards the limit although they are no part of the
  // number.
  std::string s200 = "1" + std::string(199, ' ');
  std::string s201 = s200 + " ";
  EXPECT_EQ(QLBStrToDbl(s200), 1);
  EXPECT_EQ(QLBStrToDbl(s201), 0);
  // 150 two-byte characters are 150 characters, not 300 bytes.
  std::string umlauts;
  for (int i = 0; i < 150; ++i) umlauts += "\u00e4";
  EXPECT_EQ(QLBStrToDbl("3" + umlauts), 3);
}

TEST(StrToDbl, ThreeExponentsWithHugeExponentDoNotOverflow) {
  // Read as it stands; an exponent far out of range saturates instead of giving infinity.
  EXPECT_EQ(QLBStrToDbl("1E99999999999E1E1"), 9.9999E306);
  EXPECT_EQ(QLBStrToDbl("-1E99999999999E1E1"), -9.9999E306);
  EXPECT_EQ(QLBStrToDbl("1E-99999999999E1E1"), 0);
}

TEST(StrToDbl, IndependentOfLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  std::string saved = old ? old : "C";
  if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    EXPECT_EQ(QLBStrToDbl("1.5"), 1.5);
    EXPECT_EQ(QLBStrToDbl("1,5"), 1.5);
  }
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(ListSplitters, ListToDbl) {
  std::vector<double> v{99};
  // An empty or unreadable item gives 0 and keeps its place; the old contents go, and an empty
  // text gives no items at all.
  QLBListToDbl("1,2.5,,x,-3", v);
  EXPECT_EQ(v, (std::vector<double>{1, 2.5, 0, 0, -3}));
  QLBListToDbl("", v);
  EXPECT_TRUE(v.empty());
}

TEST(ListSplitters, PairToDbl) {
  std::array<double, 2> p{7, 8};
  // One item sets only p[0], so the 8 stays; a third item is ignored.
  QLBPairToDbl("5", p);
  EXPECT_EQ(p[0], 5);
  EXPECT_EQ(p[1], 8);
  QLBPairToDbl("1,2,3", p);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[1], 2);
  try {
    QLBPairToDbl("", p);
    FAIL() << "an empty list has no first element";
  } catch (const QlbFailure& f) {
    EXPECT_EQ(f.number(), rt::SubscriptOutOfRange);
  }
}

TEST(ListSplitters, ListToSng32) {
  std::vector<float> v;
  QLBListToSng32("3,4", v);
  ASSERT_EQ(v.size(), 32u);
  EXPECT_EQ(v[0], 3);
  EXPECT_EQ(v[1], 4);
  for (size_t i = 2; i < 32; ++i) EXPECT_EQ(v[i], 0) << i;

  std::string forty;
  for (int i = 1; i <= 40; ++i) forty += (i > 1 ? "," : "") + std::to_string(i);
  QLBListToSng32(forty, v);
  ASSERT_EQ(v.size(), 40u);
  EXPECT_EQ(v[39], 40);

  // A lone point puts -9999 in the first slot; in a longer list a point is just an unreadable
  // number, 0.
  QLBListToSng32(".", v);
  ASSERT_EQ(v.size(), 32u);
  EXPECT_EQ(v[0], -9999);
  for (size_t i = 1; i < 32; ++i) EXPECT_EQ(v[i], 0);

  QLBListToSng32(".,.", v);
  ASSERT_EQ(v.size(), 32u);
  for (float f : v) EXPECT_EQ(f, 0);

  QLBListToSng32("0.1", v);
  EXPECT_EQ(v[0], 0.1f);  // narrowed to 32 bits
}

// The first string loses its quotes in place, the second gets the same with ~ as a blank. Both
// quotes and something between them are needed, so an empty pair and an unclosed quote stay.
TEST(Unquote, Cases) {
  std::string t = "\"\"", r;
  QLBUnquote(t, r);
  EXPECT_EQ(t, "\"\"");
  EXPECT_EQ(r, "\"\"");
  t = "\"a~b\"";
  QLBUnquote(t, r);
  EXPECT_EQ(t, "a~b");
  EXPECT_EQ(r, "a b");
  t = "\"abc";
  QLBUnquote(t, r);
  EXPECT_EQ(t, "\"abc");
}

// Only the pair \r\n becomes a backslash; a lone \r or the reversed pair is written as codes. The
// s suffix keeps the zero byte in the text.
TEST(Escape, Table) {
  struct Row {
    std::string in, out;
  } rows[] = {
      {"A B\r\n\t", "A~B\\<9>"},
      {"\r", "<13>"},
      {"x  ", "x~~"},
      {"\n\r", "<10><13>"},
      {"\0a"s, "<0>a"},
      {"~\\<>", "~\\<>"},
      {"\u20AC\u00A0\u00E4", "<128><160>\u00E4"},
  };
  for (const auto& r : rows) EXPECT_EQ(QLBTextEscape(r.in), r.out) << r.in;
}

TEST(Unescape, Table) {
  struct Row {
    std::string in, out;
  } rows[] = {
      {"<13,10>", "\r\n"},
      {"<10,13>", "\r\n"},
      // "<>" goes in step 3, then the "<60>" it leaves behind is decoded in step 13.
      {"<<>60>", "<"},
      {"<1>", "<1>"},
      {"a~b\\c", "a b\r\nc"},
      {"<0><9><10><13>", "\0\t\n\r"s},
      {"<32><34><39><60><62><92><126>", " \"'<>\\~"},
      {"<128><160>", "\u20AC\u00A0"},
      // "<92>" is decoded after "\": the backslash it gives stays.
      {"<92>", "\\"},
      {"<1<>3>", "\r"},  // what step 3 joins is decoded by the later steps
  };
  for (const auto& r : rows) EXPECT_EQ(QLBTextUnescape(r.in), r.out) << r.in;
}

TEST(Escape, RoundTripOfPrintableControlAndBlankText) {
  // Texts without "~", "\", "<" and ">" come back as they were.
  std::string t = "Zeile 1\r\nZeile\t2 \u20AC\u00A0\x01";
  std::string e = QLBTextEscape(t);
  EXPECT_EQ(e.find(' '), std::string::npos);
  EXPECT_EQ(e.find('\r'), std::string::npos);
  // Code 1 is written but not decoded (only 0, 9, 10 and 13 are).
  EXPECT_EQ(QLBTextUnescape(e), "Zeile 1\r\nZeile\t2 \u20AC\u00A0<1>");
}

// A run of tabs and blanks shrinks to one blank, and the one at the end is not trimmed.
TEST(SpaceCollapse, InPlace) {
  std::string t = "a\t\t b   c ";
  std::string& r = QLBSpaceCollapse(t);
  EXPECT_EQ(&r, &t);
  EXPECT_EQ(t, "a b c ");
}

// The integer result rounds halves to even, 2.5 to 2 and 3.5 to 4, and saturates, while the double
// keeps 3000000000. A key without a value gives zeros; a missing key gives -9999 and -99999999,
// and the second tells it from a real -9999.
TEST(KeywordLookup, Table) {
  std::vector<std::string> lines = {"ncols  1200", "NODATA_value\t-9999", "big 3000000000",
                                    "half 2.5",    "half2 3.5",           "empty",
                                    "ncols 5",     "neg -3000000000 x"};
  int32_t l;
  double d;
  std::string t;
  struct Row {
    const char* key;
    int32_t l;
    double d;
    const char* t;
  } rows[] = {
      {"ncols", 1200, 1200, "1200"},  // the first match wins
      {"nodata_value", -9999, -9999, "-9999"},
      {"big", 2147483647, 3000000000.0, "3000000000"},
      {"neg", -2147483647 - 1, -3000000000.0, "-3000000000"},
      {"half", 2, 2.5, "2.5"},
      {"half2", 4, 3.5, "3.5"},
      {"empty", 0, 0, ""},
      {"missing", -9999, -99999999, ""},
  };
  for (const auto& r : rows) {
    QLBKeywordLookup(lines, r.key, l, d, t);
    EXPECT_EQ(l, r.l) << r.key;
    EXPECT_EQ(d, r.d) << r.key;
    EXPECT_EQ(t, r.t) << r.key;
  }
  EXPECT_EQ(lines[0], "ncols 1200");  // normalised in place
  EXPECT_EQ(lines[1], "NODATA_value -9999");

  std::vector<std::string> none;
  QLBKeywordLookup(none, "x", l, d, t);
  EXPECT_EQ(l, -9999);
  EXPECT_EQ(d, -99999999);
}

}  // namespace
}  // namespace qlb
