/*
 * Checks signed fixed-point numbers held in base 10000: element 0 is the sign, the places follow
 * from the least significant up, and the decimal point lies in the middle. fromText and toText
 * convert independently of the library's own conversions, so results can be compared digit by
 * digit. The number of digits, the initialised flag and the error code are globals shared by the
 * operations, which is why the fixture resets them and why tests clear IDAErrCode after a provoked
 * failure. The cases go from configuration through conversions and arithmetic to kernel routines,
 * and end with a table of reference results.
 */
#include "numerics/ida.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scripted_platform.h"

namespace qlb {
namespace {

// Resets on both sides of a test: before it, to start from the uninitialised state, and after it,
// so that a changed length or a standing error code does not reach tests outside this fixture.
class Ida : public ::testing::Test {
 protected:
  void SetUp() override { resetIdaGlobals(); }
  void TearDown() override { resetIdaGlobals(); }
};

// Plain decimal text ("-123.0456") to a number of the configured length.
IdaNumber fromText(const std::string& text) {
  // The length comes from the current configuration, so text has to be converted after a change of
  // the digits, not before.
  const int n = idaLength();
  IdaNumber r(static_cast<size_t>(n) + 1, 0);
  std::string s = text;
  bool negative = false;
  if (!s.empty() && s[0] == '-') {
    negative = true;
    s.erase(0, 1);
  }
  std::string ip = s;
  std::string fp;
  if (auto dot = s.find('.'); dot != std::string::npos) {
    ip = s.substr(0, dot);
    fp = s.substr(dot + 1);
  }
  const size_t half = static_cast<size_t>(n / 2);
  EXPECT_LE(ip.size(), half * 4) << text;
  EXPECT_LE(fp.size(), half * 4) << text;
  // Padding the integer part on the left and the fraction on the right lines both up with groups
  // of four. With 40 places, "-1234.5678" puts 1234 into element 21 and 5678 into element 20.
  ip.insert(0, half * 4 - ip.size(), '0');
  fp.append(half * 4 - fp.size(), '0');
  const std::string all = ip + fp;  // most significant first
  bool any = false;
  for (int k = 1; k <= n; ++k) {
    // Place 1 is the last group of the text, place n the first.
    const size_t at = all.size() - static_cast<size_t>(k) * 4;
    r[k] = static_cast<int16_t>(std::stoi(all.substr(at, 4)));
    any = any || r[k] != 0;
  }
  // Zero gets the sign 0, even when written as "-0", so that it equals a zero made by the library.
  r[0] = any ? (negative ? -1 : 1) : 0;
  return r;
}

std::string toText(const IdaNumber& a) {
  // Taken from the number and not from the configuration, so that wide formats print correctly
  // too.
  const int n = static_cast<int>(a.size()) - 1;
  std::string ip;
  std::string fp;
  for (int k = n; k >= 1; --k) {
    char buf[8];
    // Leading zeros within a place count: 5 has to appear as 0005, or the digits after it would
    // move.
    std::snprintf(buf, sizeof buf, "%04d", a[k]);
    (k > n / 2 ? ip : fp) += buf;
  }
  // For a part of nothing but zeros the search gives npos; the minimum turns that into the whole
  // length, and the emptied part becomes "0" below.
  ip.erase(0, std::min(ip.find_first_not_of('0'), ip.size()));
  if (ip.empty()) ip = "0";
  while (!fp.empty() && fp.back() == '0') fp.pop_back();
  std::string s = ip + (fp.empty() ? "" : "." + fp);
  // A zero prints without its sign, so a wrong sign on zero does not show in the text and needs a
  // check of element 0.
  if (s == "0") return s;
  return (a[0] < 0 ? "-" : "") + s;
}

IdaNumber num(int32_t i) { return IdaFromInt(i); }

// Includes the sign element, so zero places under a sign of 1 do not pass. An empty number does,
// which is why some tests check the size as well.
bool isZero(const IdaNumber& a) {
  for (auto e : a)
    if (e != 0) return false;
  return true;
}

// ---- configuration ------------------------------------------------------------------------

TEST_F(Ida, InitialisationRoundsAndLimitsTheDigits) {
  // Initialisation adjusts a request instead of refusing it: 0 means the default of 160, 20 and -5
  // rise to 40, 100 falls to 96 and 1000 to 608. The number of places is a quarter of the digits.
  struct Row {
    int32_t asked, digits, n;
  } rows[] = {{0, 160, 40}, {100, 96, 24}, {20, 40, 10}, {1000, 608, 152}, {-5, 40, 10}, {608, 608, 152}};
  for (const auto& r : rows) {
    resetIdaGlobals();
    IDADIG1 = r.asked;
    // A leftover code, to show that initialisation clears it.
    IDAErrCode = 7;
    IdaXInit();
    EXPECT_TRUE(IDAIsInit);
    EXPECT_EQ(IDAErrCode, 0);
    EXPECT_EQ(IDADIG1, r.digits) << r.asked;
    EXPECT_EQ(IDADIG2, 4);
    EXPECT_EQ(idaLength(), r.n) << r.asked;
    EXPECT_EQ(IdaXClr().size(), static_cast<size_t>(r.n) + 1);
  }
}

TEST_F(Ida, FirstUseInitialisesWith160Digits) {
  EXPECT_FALSE(IDAIsInit);
  IdaNumber x = IdaFromInt(5);
  EXPECT_TRUE(IDAIsInit);
  EXPECT_EQ(IDADIG1, 160);
  EXPECT_EQ(x.size(), 41u);
  // With 40 places, 1 to 20 hold the fraction and 21 holds the units.
  EXPECT_EQ(x[21], 5);
}

TEST_F(Ida, ConfigurationRequests) {
  // Unlike initialisation, IdaXConfig does not round: 100 is refused with code 105 and the digits
  // stay as they were.
  IdaXConfig(100, 4, 1);
  EXPECT_EQ(IDAErrCode, 105);
  EXPECT_EQ(IDADIG1, 160);
  IdaXConfig(320, 4, 1);
  EXPECT_EQ(IDAErrCode, 0);
  EXPECT_EQ(idaLength(), 80);
  EXPECT_EQ(IDATextForm, 1);
  // A request for 0 digits keeps the current 320 and still clears the standing code.
  IDAErrCode = 113;
  IdaXConfig(0, 4, 1);
  EXPECT_EQ(IDAErrCode, 0);
  EXPECT_EQ(IDADIG1, 320);
  // One value below the minimum, one above the maximum, one that would give an odd number of
  // places, and a negative one.
  for (int16_t bad : {32, 616, 44, -8}) {
    IdaXConfig(bad, 4);
    EXPECT_EQ(IDAErrCode, 105) << bad;
    EXPECT_EQ(IDADIG1, 320) << bad;
  }
  IdaXConfig(48, 4, 7);  // an unknown text form changes nothing
  EXPECT_EQ(IDATextForm, 1);
  EXPECT_EQ(idaLength(), 12);
}

// ---- constants, validation, formats -------------------------------------------------------------

TEST_F(Ida, ConstantNumbersAndTheirLengths) {
  // The length is passed by reference and may come back raised: 7 returns as 10 and gives 10
  // places plus the sign. 41 comes back unchanged, yet the number has 41 elements, not 42.
  int16_t i = 41;
  EXPECT_EQ(IdaXClr(i).size(), 41u);
  EXPECT_EQ(i, 41);
  i = 7;
  EXPECT_EQ(IdaXClr(i).size(), 11u);
  EXPECT_EQ(i, 10);
  i = 20;
  // IdaXMax has the configured 40 places whatever is asked for, here 20 and below 3, while IdaXEps
  // follows the request.
  IdaNumber mx = IdaXMax(i);
  EXPECT_EQ(mx.size(), 41u);
  EXPECT_EQ(mx[0], 1);
  for (size_t k = 1; k < mx.size(); ++k) EXPECT_EQ(mx[k], 9999);
  i = 3;
  EXPECT_EQ(IdaXMax(i).size(), 41u);
  EXPECT_EQ(i, 10);
  i = 16;
  IdaNumber eps = IdaXEps(i);
  EXPECT_EQ(eps.size(), 17u);
  EXPECT_EQ(eps[0], 1);
  EXPECT_EQ(eps[1], 1);
  EXPECT_EQ(toText(IdaXEps()), "0." + std::string(79, '0') + "1");
}

TEST_F(Ida, Validation) {
  IdaNumber zeroPlus(41, 0);
  zeroPlus[0] = 1;
  EXPECT_EQ(IdaXValid(zeroPlus)[0], 0);
  EXPECT_EQ(IDAErrCode, 0);

  IdaNumber big = IdaFromInt(3);
  // Each fault is brought to the nearest allowed value in the returned copy: sign 5 to 1, 12000 to
  // 9999 and -4 to 0.
  big[0] = 5;
  big[7] = 12000;
  big[8] = -4;
  IdaNumber v = IdaXValid(big);
  EXPECT_EQ(IDAErrCode, 105);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[7], 9999);
  EXPECT_EQ(v[8], 0);
  EXPECT_EQ(big[7], 12000);  // the argument is not changed

  IDAErrCode = 0;
  // With an unusable length nothing is salvaged; the result is a zero of the configured length.
  IdaNumber shortOne = {1, 2, 3, 4};
  IdaNumber z = IdaXValid(shortOne);
  EXPECT_EQ(IDAErrCode, 105);
  EXPECT_EQ(z.size(), 41u);
  EXPECT_TRUE(isZero(z));
  IDAErrCode = 0;
  EXPECT_TRUE(isZero(IdaXValid(IdaNumber{})));
  EXPECT_EQ(IDAErrCode, 105);
}

TEST_F(Ida, WideFormatsKeepTheValue) {
  IdaNumber a = fromText("-1234.5678");
  IdaNumber l = IdaXToLongIda(a);
  ASSERT_EQ(l.size(), 81u);
  EXPECT_EQ(toText(l), "-1234.5678");
  EXPECT_EQ(IdaXFromLongIda(l), a);
  EXPECT_EQ(IDAErrCode, 0);
  IdaNumber e = IdaXToExtendIda(a);
  ASSERT_EQ(e.size(), 57u);
  EXPECT_EQ(toText(e), "-1234.5678");

  // A value that needs the upper quarter does not fit: the middle half and code 104.
  l[75] = 3;
  // The middle half of 80 places is 21 to 60, so wide place k lands in place k - 20: 35 in 15, and
  // the units from 41 in 21. Place 75 is cut off.
  l[35] = 42;
  IdaNumber m = IdaXFromLongIda(l);
  EXPECT_EQ(IDAErrCode, 104);
  ASSERT_EQ(m.size(), 41u);
  EXPECT_EQ(m[15], 42);
  EXPECT_EQ(m[20], 5678);
  EXPECT_EQ(m[21], 1234);
}

// ---- conversions ----------------------------------------------------------------------------------

TEST_F(Ida, FromInt) {
  // The magnitude 2147483648 does not fit a 32-bit int, so this value breaks a conversion that
  // simply negates its argument first.
  IdaNumber m = IdaFromInt(-2147483648);
  EXPECT_EQ(m[0], -1);
  EXPECT_EQ(m[21], 3648);
  EXPECT_EQ(m[22], 4748);
  EXPECT_EQ(m[23], 21);
  EXPECT_EQ(toText(m), "-2147483648");
  EXPECT_EQ(toText(IdaFromInt(2147483647)), "2147483647");
  EXPECT_EQ(IdaFromInt(0), IdaXClr());
}

TEST_F(Ida, FromDouble) {
  IdaNumber big = IdaFromDouble(1e81);
  EXPECT_EQ(IDAErrCode, 103);
  EXPECT_TRUE(isZero(big));
  IDAErrCode = 0;

  IdaNumber half = IdaFromDouble(-0.5);
  EXPECT_EQ(IDAErrCode, 0);
  EXPECT_EQ(half[0], -1);
  EXPECT_EQ(half[20], 5000);

  // The digits agree with the exact value to the Double's own precision; further down
  // they are whatever the digit extraction yields.
  struct Row {
    double v;
    const char* text;
  } rows[] = {{1, "1"}, {-12345.25, "-12345.25"}, {0.125, "0.125"}, {65536, "65536"},
              {1e20, "100000000000000000000"}, {-1e-30, "-0.000000000000000000000000000001"}};
  for (const auto& r : rows) {
    // The difference is formed in IDA arithmetic, so digits beyond a double's precision are not
    // lost before the relative error is taken.
    IdaNumber error = IdaSub(IdaFromDouble(r.v), fromText(r.text));
    EXPECT_LT(std::fabs(IdaToDouble(error) / r.v), 1e-15) << r.v << " " << toText(IdaFromDouble(r.v));
  }
  EXPECT_TRUE(isZero(IdaFromDouble(0)));
  EXPECT_EQ(IDAErrCode, 0);

  EXPECT_TRUE(isZero(IdaFromDouble(-INFINITY)));
  EXPECT_EQ(IDAErrCode, 103);
  // Code 103 still stands from the infinity; the new failure replaces it.
  IdaFromDouble(NAN);
  EXPECT_EQ(IDAErrCode, 102);
}

TEST_F(Ida, ToDouble) {
  // A ratio, because an absolute tolerance would accept 0 for a value this small.
  EXPECT_NEAR(IdaToDouble(IdaXEps()) / 1e-80, 1.0, 1e-15);
  EXPECT_EQ(IDAErrCode, 0);
  for (double v : {1.0, -1.0, 0.5, 123456.789, -3.14159265358979, 1e-20, 9.87654321e79, 1e-79}) {
    EXPECT_NEAR(IdaToDouble(IdaFromDouble(v)) / v, 1.0, 1e-14) << v;
  }
  EXPECT_EQ(IDAErrCode, 0);
  EXPECT_EQ(IdaToDouble(fromText("-7.25")), -7.25);
  EXPECT_EQ(IdaToDouble(IdaXClr()), 0);

  // A valid number shorter than six proto digits converts with the missing places as 0.
  IdaNumber shortOne = {1, 0, 0, 5, 0};  // point between elements 2 and 3
  EXPECT_EQ(IdaToDouble(shortOne), 5);
  // Place 4 counts ten thousands, place 3 units and place 2 ten-thousandths: 7 * 10000 + 2 + 5000
  // / 10000 = 70002.5.
  shortOne = {-1, 0, 5000, 2, 7};
  EXPECT_EQ(IdaToDouble(shortOne), -70002.5);
  EXPECT_EQ(IDAErrCode, 0);

  // A power of 10000 beyond the Double range is a failed conversion.
  IDADIG1 = 608;
  IdaXInit();
  EXPECT_EQ(IdaToDouble(IdaXToLongIda(IdaXEps())), 0);
  EXPECT_EQ(IDAErrCode, 102);
}

// ---- arithmetic ----------------------------------------------------------------------------------------

TEST_F(Ida, SignedOperationsOnSmallIntegers) {
  struct Row {
    char op;
    int a, b;
    const char* result;
  } rows[] = {
      {'+', -3, 5, "2"},   {'-', 3, 5, "-2"},   {'+', 3, -3, "0"},    {'+', -3, -5, "-8"},
      {'-', -3, 5, "-8"},  {'-', 3, -5, "8"},   {'-', -3, -5, "2"},   {'-', -5, -3, "-2"},
      {'*', -6, 4, "-24"}, {'*', 6, -4, "-24"}, {'*', -6, -4, "24"},  {'*', 0, -4, "0"},
      {'/', -7, 2, "-3.5"}, {'/', 7, -2, "-3.5"}, {'/', -7, -2, "3.5"}, {'/', 0, 5, "0"},
      {'/', 1, 8, "0.125"}, {'*', 99999999, 99999999, "9999999800000001"},
  };
  for (const auto& r : rows) {
    // Cleared for each row, since a code left by one row would turn the results of the following
    // ones into zero.
    IDAErrCode = 0;
    IdaNumber a = num(r.a), b = num(r.b), x;
    switch (r.op) {
      case '+': x = IdaAdd(a, b); break;
      case '-': x = IdaSub(a, b); break;
      case '*': x = IdaMul(a, b); break;
      default: x = IdaDiv(a, b); break;
    }
    EXPECT_EQ(IDAErrCode, 0) << r.a << r.op << r.b;
    EXPECT_EQ(toText(x), r.result) << r.a << r.op << r.b;
    if (std::string(r.result) == "0") {
      EXPECT_EQ(x[0], 0) << "zero has the sign 0";
    }
  }
}

TEST_F(Ida, TruncationOfQuotientsAndProducts) {
  IdaNumber third = IdaDiv(num(1), num(3));
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(third[k], 3333) << k;
  EXPECT_EQ(third[21], 0);
  IdaNumber twoThirds = IdaDiv(num(2), num(3));
  // Cut off, not rounded: rounding would give 6667. For the same reason a third times 3 below
  // stays at 0.9999... and does not reach 1.
  EXPECT_EQ(twoThirds[1], 6666);
  EXPECT_EQ(IdaDiv(num(-2), num(3))[1], 6666);  // toward zero for negative quotients too
  IdaNumber back = IdaMul(third, num(3));
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(back[k], 9999) << k;
  EXPECT_EQ(back[21], 0);
  EXPECT_EQ(IDAErrCode, 0);

  // The product of the two smallest numbers lies below the last digit: zero, no error.
  IdaNumber tiny = IdaMul(IdaXEps(), IdaXEps());
  EXPECT_TRUE(isZero(tiny));
  EXPECT_EQ(IDAErrCode, 0);
}

TEST_F(Ida, DivisionKeepsTheLowestDigitOfTheDividend) {
  // A dividend that uses the top and the bottom proto digit, divided by 1 and by -1.
  IdaNumber a = fromText("1" + std::string(76, '0') + "." + std::string(79, '0') + "1");
  // The dividend is 10^76 + 10^-80, with a 1 in place 40 and a 1 in place 1; equality holds if
  // neither end is lost.
  EXPECT_EQ(IdaDiv(a, num(1)), a);
  EXPECT_EQ(IdaDiv(a, num(-1)), IdaXNeg(a));
  EXPECT_EQ(IDAErrCode, 0);
}

TEST_F(Ida, Failures) {
  // Carry out of the top digit.
  IdaNumber r = IdaAdd(IdaXMax(), IdaXEps());
  EXPECT_EQ(IDAErrCode, 111);
  EXPECT_TRUE(isZero(r));

  // Overflowing product: 10^40 * 10^40 with 160 digits.
  IDAErrCode = 0;
  IdaNumber e40 = fromText("1" + std::string(40, '0'));
  // 10^80 has 81 integer digits, one more than the 80 in front of the point.
  r = IdaMul(e40, e40);
  EXPECT_EQ(IDAErrCode, 113);
  EXPECT_TRUE(isZero(r));

  IDAErrCode = 0;
  r = IdaDiv(num(5), IdaXClr());
  EXPECT_EQ(IDAErrCode, 115);
  EXPECT_TRUE(isZero(r));
  IDAErrCode = 0;
  // A zero dividend gives zero without an error, even over a zero divisor.
  r = IdaDiv(IdaXClr(), IdaXClr());
  EXPECT_EQ(IDAErrCode, 0);
  EXPECT_TRUE(isZero(r));

  // Quotient too large.
  r = IdaDiv(e40, fromText("0." + std::string(39, '0') + "1"));
  EXPECT_EQ(IDAErrCode, 104);
  EXPECT_TRUE(isZero(r));
  IDAErrCode = 0;
  r = IdaDiv(fromText(std::string(80, '9')), IdaXEps());  // the largest quotient there is
  EXPECT_EQ(IDAErrCode, 104);
  EXPECT_TRUE(isZero(r));
}

TEST_F(Ida, ErrorCodeIsSticky) {
  IdaDiv(num(1), IdaXClr());
  ASSERT_EQ(IDAErrCode, 115);
  // While a code stands, adding and multiplying return zero even for 1 + 1, and they do not clear
  // it. A caller can therefore run a chain of operations and check once at the end, but has to
  // clear the code before starting anew.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(isZero(IdaAdd(num(1), num(1))));
    EXPECT_TRUE(isZero(IdaMul(num(2), num(3))));
    EXPECT_EQ(IDAErrCode, 115);
  }
  // Kernel routines keep an earlier code while they succeed.
  IdaXSftP(num(1), 1);
  IdaXMulA(num(2), num(3));
  IdaXDivA(num(6), num(3));
  EXPECT_EQ(IDAErrCode, 115);
  IDAErrCode = 0;
  EXPECT_EQ(toText(IdaAdd(num(1), num(1))), "2");
}

TEST_F(Ida, ShiftsAndComparisons) {
  const int16_t n = static_cast<int16_t>(idaLength());
  IdaNumber a = num(-7);
  // Shifting up by the full length loses the digits and reports 110, though the sign stays.
  // Shifting down by as much loses them as well, but counts as truncation and reports nothing.
  IdaNumber up = IdaXSftP(a, n);
  EXPECT_EQ(IDAErrCode, 110);
  EXPECT_EQ(up[0], -1);
  for (int k = 1; k <= n; ++k) EXPECT_EQ(up[k], 0);
  IDAErrCode = 0;
  IdaNumber down = IdaXSftP(a, static_cast<int16_t>(-n));
  EXPECT_EQ(IDAErrCode, 0);
  for (int k = 1; k <= n; ++k) EXPECT_EQ(down[k], 0);
  EXPECT_EQ(toText(IdaXSftPL(num(3))), "30000");
  EXPECT_EQ(toText(IdaXSftPR(num(3))), "0.0003");
  EXPECT_EQ(IdaXSftP(a, 0), a);

  EXPECT_FALSE(IdaXCmpGT(a, a));
  EXPECT_TRUE(IdaXCmpGT(num(2), num(-3)));
  EXPECT_FALSE(IdaXCmpGT(num(-3), num(2)));
  EXPECT_TRUE(IdaXCmpGT(IdaXEps(), IdaXClr()));
  // The sign element decides: with sign 0 a number counts as zero, whatever its places hold.
  IdaNumber signless = num(9);
  signless[0] = 0;
  EXPECT_TRUE(IdaXTstEQ(signless));
  EXPECT_FALSE(IdaXTstEQ(IdaXEps()));

  IdaNumber z = num(4);
  z[0] = 0;
  EXPECT_TRUE(isZero(IdaXNeg(z)));
  EXPECT_EQ(IdaXNeg(num(4))[0], -1);
  EXPECT_EQ(IdaXAbs(num(-4)), num(4));
  // The complement is 9999 minus the element, and it includes the sign element: 1 becomes 9998, 0
  // becomes 9999.
  IdaNumber c = IdaXCom(num(1));
  EXPECT_EQ(c[0], 9998);
  EXPECT_EQ(c[21], 9998);
  EXPECT_EQ(c[1], 9999);
}

TEST_F(Ida, KernelOnAbsoluteValues) {
  int16_t p = 12000;
  // The factor is a reference and is limited to a single place: 12000 comes back as 9999, hence 2
  // * 9999 = 19998. A negative factor gives zero.
  IdaNumber x = IdaXMulP(num(2), p);
  EXPECT_EQ(p, 9999);
  EXPECT_EQ(toText(x), "19998");
  p = -3;
  EXPECT_TRUE(isZero(IdaXMulP(num(2), p)));
  p = 2;
  IdaXMulP(IdaXMax(), p);
  EXPECT_EQ(IDAErrCode, 113);
  IDAErrCode = 0;

  IdaNumber d = IdaXSubA(num(3), num(5));  // the ten-thousands complement gives exactly -2
  EXPECT_EQ(d[0], -1);
  EXPECT_EQ(toText(d), "-2");
  EXPECT_EQ(toText(IdaXAddA(num(9999), num(1))), "10000");
  // Signs of the operands are ignored, so a caller of this routine has to set the sign of the
  // product itself.
  EXPECT_EQ(toText(IdaXMulA(num(-6), num(7))), "42");
  EXPECT_EQ(IdaXMulA(num(-6), num(7))[0], 1);
}

TEST_F(Ida, QuotientDigitSearch) {
  struct Row {
    const char* a;
    const char* b;
    int digit;
  } rows[] = {
      {"7", "2", 3},         {"12", "4", 3},       {"9999", "1", 9999},
      {"1", "3", 0},         {"0.5", "0.0001", 5000}, {"98765.4321", "12.345", 8000},
      {"9999.9999", "1", 9999},
  };
  for (const auto& r : rows) {
    IdaNumber a = fromText(r.a), b = fromText(r.b);
    // Both searches have to find the largest digit from 0 to 9999 whose product with b does not
    // exceed a: for 7 / 2 it is 3, because 4 * 2 is too much.
    EXPECT_EQ(IdaXDivID(a, b), r.digit) << r.a << " / " << r.b;
    EXPECT_EQ(IdaXDivI(a, b), r.digit) << r.a << " / " << r.b;
    EXPECT_EQ(IDAErrCode, 0);
  }
  // Far below 1: 10^-43 / (7 * 10^-46) = 142.857...
  IdaNumber a43 = fromText("0." + std::string(42, '0') + "1");
  IdaNumber b46 = fromText("0." + std::string(45, '0') + "7");
  EXPECT_EQ(IdaXDivID(a43, b46), 142);
  EXPECT_EQ(IdaXDivI(a43, b46), 142);
  // When the Double estimate fails (10000^153 overflows), the IDA search takes over.
  IdaXConfig(608, 4);
  IdaNumber a = IdaXToLongIda(IdaMul(IdaXEps(), num(7)));
  IdaNumber b = IdaXToLongIda(IdaMul(IdaXEps(), num(2)));
  IDAErrCode = 0;
  EXPECT_EQ(IdaXDivID(a, b), 3);
  // The failed estimate must leave no code behind, or later operations would return zero.
  EXPECT_EQ(IDAErrCode, 0);
}

TEST_F(Ida, QuotientDigitSearchWithAnUnexpectedLength) {
  test::ScriptedPlatform ui;
  // Lets the message box through, so that the test can inspect it afterwards. The box does not end
  // the search: 7 / 2 still gives 3.
  ui.allowUnexpectedBoxes = true;
  IdaNumber a(13, 0), b(13, 0);  // length 12, not one of the division's formats
  a[0] = b[0] = 1;
  a[7] = 7;
  b[7] = 2;
  EXPECT_EQ(IdaXDivID(a, b), 3);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes[0].text,
            "Length error in IdaXDivI (Its an programming error. In release version forbidden!)");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
}

// Products and quotients against Python's decimal module (table made once by
// make_ida_golden.py): 80, 160, 320 and 608 digits.
TEST_F(Ida, AgreesWithDecimalReference) {
  std::ifstream in(std::string(QUELBA_TEST_DATA_DIR) + "/numerics/ida_golden.txt");
  ASSERT_TRUE(in) << "golden table missing";
  std::string line;
  int checked = 0;
  int perPrecision[4] = {0, 0, 0, 0};
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    int digits;
    std::string op, a, b, expected;
    f >> digits >> op >> a >> b >> expected;
    // Has to come before fromText, which uses the new length. It also clears the code an overflow
    // in the previous row left behind.
    IdaXConfig(static_cast<int16_t>(digits), 4);
    ASSERT_EQ(IDAErrCode, 0);
    IdaNumber x = fromText(a), y = fromText(b);
    IdaNumber r = op == "MUL" ? IdaMul(x, y) : IdaDiv(x, y);
    ASSERT_EQ(r.size(), static_cast<size_t>(digits / 4 + 1));
    if (expected == "OVERFLOW") {
      if (op == "MUL") {
        EXPECT_EQ(IDAErrCode, 113) << line;
      } else {
        // A quotient that is too large may be noticed at different steps, so either code is
        // accepted.
        EXPECT_TRUE(IDAErrCode == 104 || IDAErrCode == 110) << line;
      }
      EXPECT_TRUE(isZero(r)) << line;
    } else {
      EXPECT_EQ(IDAErrCode, 0) << line;
      // Compared as text down to the last digit, so a rounded final place would fail.
      EXPECT_EQ(toText(r), expected) << digits << " " << op << "\n a=" << a << "\n b=" << b;
    }
    ++checked;
    perPrecision[digits == 80 ? 0 : digits == 160 ? 1 : digits == 320 ? 2 : 3]++;
  }
  // Without these counts an empty or shortened table would pass, as the loop would have little or
  // nothing to check.
  EXPECT_GT(checked, 150);
  for (int c : perPrecision) EXPECT_GT(c, 30);
}

}  // namespace
}  // namespace qlb
