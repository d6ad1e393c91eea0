/*
 * Converts numbers between their binary, fixed-point and text forms without consulting the locale.
 * The narrowing conversions round first and test the range afterwards, so the rounded value
 * decides whether overflow() raises. The general formats hand the digits to std::to_chars. Pattern
 * output takes a longer path: parsePattern counts the placeholders, toDecimal15 turns the value
 * into decimal digits, roundAt shortens these, and formatPattern sets them between the literals.
 */
#include "core/numbers.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "core/errors.h"
#include "core/text.h"

namespace qlb {

namespace {
[[noreturn]] void overflow() { raiseFailure(rt::Overflow, "Overflow"); }
}  // namespace

int16_t vbCInt(double v) {
  double r = roundHalfEven(v);
  // Written as a negated "inside" test so that NaN, which fails both comparisons, raises too.
  // 32767.5 rounds to 32768 and raises, while -32768.5 rounds to the even -32768 and passes.
  if (!(r >= -32768.0 && r <= 32767.0)) overflow();
  return static_cast<int16_t>(r);
}

int32_t vbCLng(double v) {
  double r = roundHalfEven(v);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) overflow();
  return static_cast<int32_t>(r);
}

uint8_t vbCByte(double v) {
  double r = roundHalfEven(v);
  // -0.5 rounds to -0, which passes as 0; 255.5 rounds to 256 and raises.
  if (!(r >= 0.0 && r <= 255.0)) overflow();
  return static_cast<uint8_t>(r);
}

float vbCSng(double v) {
  // Values up to half a unit beyond the largest float still round to it.
  if (std::isfinite(v) && std::fabs(v) >= static_cast<double>(FLT_MAX) + 0x1p103) overflow();
  // The bound above is itself refused, since that tie would round to infinity here. Infinities and
  // NaN pass through unchanged.
  return static_cast<float>(v);
}

Fixed4 Fixed4::fromDouble(double v) {
  double r = roundHalfEven(v * static_cast<double>(kScale));
  // 2^63 is exactly representable; anything at or above it does not fit.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) overflow();
  return fromRaw(static_cast<int64_t>(r));
}

Fixed4 operator+(Fixed4 a, Fixed4 b) {
  int64_t r;
  if (__builtin_add_overflow(a.raw_, b.raw_, &r)) overflow();
  return Fixed4::fromRaw(r);
}

Fixed4 operator-(Fixed4 a, Fixed4 b) {
  int64_t r;
  if (__builtin_sub_overflow(a.raw_, b.raw_, &r)) overflow();
  return Fixed4::fromRaw(r);
}

namespace {
std::string upperExponent(std::string s) {
  for (auto& c : s)
    if (c == 'e') c = 'E';
  return s;
}
}  // namespace

std::string formatGeneral(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  // Also catches -0, which to_chars would write as "-0".
  if (v == 0) return "0";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  return upperExponent(std::string(buf, res.ptr));
}

std::string formatGeneralSingle(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
  return upperExponent(std::string(buf, res.ptr));
}

std::string formatFixed(Fixed4 v) {
  int64_t raw = v.raw();
  bool neg = raw < 0;
  // Work in unsigned to cover the most negative value.
  uint64_t mag = neg ? (~static_cast<uint64_t>(raw) + 1) : static_cast<uint64_t>(raw);
  std::string s = std::to_string(mag / 10000);
  uint64_t frac = mag % 10000;
  if (frac != 0) {
    std::string f = std::to_string(frac);
    // Puts back the leading zeros that to_string loses: raw 10050 has the fraction 50, padded to
    // "0050" and then trimmed to "005", giving "1.005".
    f.insert(0, 4 - f.size(), '0');
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += "." + f;
  }
  return neg ? "-" + s : s;
}

std::string vbStr(double v) {
  std::string s = formatGeneral(v);
  return (v >= 0 || std::isnan(v)) ? " " + s : s;
}

double textToNumber(std::string_view text) {
  std::string s = commaToPoint(trimBlanks(text));
  // from_chars accepts a leading minus but no plus.
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  double v = 0;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
  // ptr short of last means something follows the number: "12 m" stops at the blank, "1,234.5" at
  // its second point. A number outside the range of a double, such as "1E999", sets ec and raises
  // the same failure.
  if (s.empty() || ec != std::errc() || ptr != last) raiseFailure(rt::TypeMismatch, "Type mismatch");
  return v;
}

std::string commaToPoint(std::string s) {
  for (auto& c : s)
    if (c == ',') c = '.';
  return s;
}

namespace {

// A decimal value: digits d[0..n) with the decimal point after `point` digits
// (point may be negative or larger than n).
struct Decimal {
  std::vector<int> d;
  int point = 0;
  bool neg = false;
};

// The value to 15 significant digits, as the legacy runtime formats.
Decimal toDecimal15(double v) {
  Decimal r;
  r.neg = std::signbit(v) && v != 0;
  double a = std::fabs(v);
  if (a == 0) {
    r.d = {0};
    r.point = 1;
    return r;
  }
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
  std::string s(buf, res.ptr);
  auto epos = s.find('e');
  int exp = std::stoi(s.substr(epos + 1));
  for (size_t i = 0; i < epos; ++i)
    if (s[i] >= '0' && s[i] <= '9') r.d.push_back(s[i] - '0');
  // Scientific form has one digit before its point, hence the + 1. 1234.5 has exponent 3 and point
  // 4; 0.05 has exponent -2 and point -1, read as 0.5 times 10^-1.
  r.point = exp + 1;
  return r;
}

// Rounds half away from zero so that `frac` digits remain after the point.
void roundAt(Decimal& x, int frac) {
  int keep = x.point + frac;  // digits to keep
  if (keep >= static_cast<int>(x.d.size())) return;
  // The first digit lies at least two places beyond the last one kept, so the value rounds to
  // zero. With keep equal to 0 the first digit still decides: 0.06 to one decimal becomes 0.1.
  if (keep < 0) {
    x.d = {0};
    x.point = 1;
    return;
  }
  bool up = x.d[keep] >= 5;
  x.d.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && x.d[i] == 9) {
      x.d[i] = 0;
      --i;
    }
    if (i >= 0) {
      x.d[i] += 1;
    } else {
      // Each kept digit was a 9, or none was kept, so the carry needs a new leading digit: 9.96 to
      // one decimal goes from 99 to 00 to 100, and point moves from 1 to 2, which reads 10.0.
      x.d.insert(x.d.begin(), 1);
      x.point += 1;
    }
  }
  if (x.d.empty()) {
    x.d = {0};
    x.point = std::max(x.point, 1);
  }
}

// Positions outside the stored digits read as zero, so callers need no padding on either side.
int digitAt(const Decimal& x, int pos) {  // pos: index from the first digit
  if (pos < 0 || pos >= static_cast<int>(x.d.size())) return 0;
  return x.d[pos];
}

bool isZero(const Decimal& x) {
  for (int v : x.d)
    if (v != 0) return false;
  return true;
}

struct PatternParts {
  std::string prefix, suffix;
  int intZeros = 0, intHashes = 0;  // placeholders before the point
  int fracZeros = 0, fracAll = 0;   // placeholders after the point
  bool hasPoint = false;
  bool hasExp = false;
  bool expPlus = false;
  int expZeros = 0;
};

PatternParts parsePattern(std::string_view p) {
  PatternParts r;
  size_t i = 0;
  auto literal = [&](std::string& out) {
    if (p[i] == '\\' && i + 1 < p.size()) {
      out += p[i + 1];
      i += 2;
    } else {
      out += p[i];
      ++i;
    }
  };
  while (i < p.size() && p[i] != '0' && p[i] != '#' && p[i] != '.') literal(r.prefix);
  // Commas between the integer placeholders are skipped and produce no grouping: "#,##0" counts
  // three hashes and one zero.
  while (i < p.size() && (p[i] == '0' || p[i] == '#' || p[i] == ',')) {
    if (p[i] == '0') ++r.intZeros;
    if (p[i] == '#') ++r.intHashes;
    ++i;
  }
  if (i < p.size() && p[i] == '.') {
    r.hasPoint = true;
    ++i;
    while (i < p.size() && (p[i] == '0' || p[i] == '#')) {
      // Holds the position of the last '0', so a '#' before it is shown as well: "0.0#0" has
      // fracZeros 3.
      if (p[i] == '0') r.fracZeros = r.fracAll + 1;
      ++r.fracAll;
      ++i;
    }
  }
  // An E without a sign after it is no exponent and falls through to the suffix as a literal.
  if (i + 1 < p.size() && (p[i] == 'E' || p[i] == 'e') && (p[i + 1] == '+' || p[i + 1] == '-')) {
    r.hasExp = true;
    r.expPlus = p[i + 1] == '+';
    i += 2;
    while (i < p.size() && (p[i] == '0' || p[i] == '#')) {
      if (p[i] == '0') ++r.expZeros;
      ++i;
    }
  }
  while (i < p.size()) literal(r.suffix);
  return r;
}

}  // namespace

std::string formatPattern(double v, std::string_view pattern) {
  if (std::isnan(v) || std::isinf(v)) return formatGeneral(v);
  PatternParts pp = parsePattern(pattern);
  Decimal x = toDecimal15(v);
  int exponent = 0;
  if (pp.hasExp && !isZero(x)) {
    int intDigits = std::max(1, pp.intZeros + pp.intHashes);
    // Moves the point so that the integer placeholders are filled: 12345 with "0.00E+00" has point
    // 5 and one integer digit, so the exponent is 4 and the output "1.23E+04". Zero skips this
    // branch and keeps exponent 0.
    exponent = x.point - intDigits;
    x.point = intDigits;
    roundAt(x, pp.fracAll);
    if (x.point > intDigits) {  // rounding carried into a new digit
      // 99960 with "0.00E+00" rounds from 9.996 to 10.00; moving the point back gives "1.00E+05".
      x.point -= 1;
      exponent += 1;
    }
  } else {
    roundAt(x, pp.fracAll);
  }
  std::string out;
  if (x.neg) out += '-';
  out += pp.prefix;
  // Integer part.
  std::string ip;
  for (int pos = 0; pos < x.point; ++pos) ip += static_cast<char>('0' + digitAt(x, pos));
  size_t nz = ip.find_first_not_of('0');
  ip = nz == std::string::npos ? "" : ip.substr(nz);
  // Leading zeros were stripped above, so just the '0' placeholders bring them back: 0.5 gives
  // "0.50" with "0.00" but ".50" with "#.00".
  if (static_cast<int>(ip.size()) < pp.intZeros) ip.insert(0, pp.intZeros - ip.size(), '0');
  out += ip;
  // Fraction part: the '0' placeholders always, '#' ones only where significant.
  std::string fp;
  // For a negative point the first positions are below zero and yield the zeros after the point:
  // 0.05 has point -1 and reads 0, then 5.
  for (int k = 0; k < pp.fracAll; ++k) fp += static_cast<char>('0' + digitAt(x, x.point + k));
  while (static_cast<int>(fp.size()) > pp.fracZeros && !fp.empty() && fp.back() == '0')
    fp.pop_back();
  // The legacy runtime keeps the point even when no decimal follows ("1." for "0.#").
  if (pp.hasPoint) out += '.' + fp;
  if (pp.hasExp) {
    out += 'E';
    if (exponent < 0)
      out += '-';
    else if (pp.expPlus)
      out += '+';
    std::string es = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(es.size()) < pp.expZeros) es.insert(0, pp.expZeros - es.size(), '0');
    out += es;
  }
  out += pp.suffix;
  return out;
}

}  // namespace qlb
