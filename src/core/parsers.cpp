/*
 * Turns typed or file text into numbers, number lists, unescaped text and header values. The list,
 * pair and keyword readers split their input and hand each piece to QLBStrToDbl, which unifies the
 * decimal and exponent signs, limits huge exponents and leaves the digits to numericPrefix. Text
 * without a number reads as 0. No state is kept between calls, but QLBUnquote, QLBSpaceCollapse
 * and QLBKeywordLookup also change the text passed in.
 */
#include "core/parsers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/text.h"

namespace qlb {

namespace {

constexpr double kHugeNumber = 9.9999E306;

bool skippable(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The numeric prefix of an upper-case text whose decimal point is "." and whose exponent
// letter is E or D; 0 when there is none.
double numericPrefix(std::string_view s) {
  std::string t;
  t.reserve(s.size());
  // Blanks go first, so that "1 000" reads as 1000 and a blank after the sign does no harm.
  for (char c : s)
    if (!skippable(c)) t += c;

  size_t i = 0;
  if (t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'O')) {
    const int radix = t[1] == 'H' ? 16 : 8;
    double v = 0;
    for (i = 2; i < t.size(); ++i) {
      char c = t[i];
      // 99 exceeds both radices, so a foreign character ends the number, as do 8, 9 and the
      // letters in an octal one; "&H1F" gives 1 * 16 + 15 = 31.
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
      if (d >= radix) break;
      v = v * radix + d;
    }
    return v;
  }

  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  std::string mant;
  bool point = false;
  int digits = 0;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      mant += c;
      ++digits;
    } else if (c == '.' && !point) {
      mant += c;
      point = true;
    } else {
      break;
    }
  }
  // A lone sign or point ends here, so the conversion below has at least one digit to work on.
  if (digits == 0) return 0;

  // Exponent, saturated far beyond any representable value.
  long long exp = 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'D')) {
    size_t j = i + 1;
    bool eneg = false;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) eneg = t[j++] == '-';
    // Digits beyond the guard are still consumed but no longer counted, which keeps exp at 999999
    // or less.
    for (; j < t.size() && t[j] >= '0' && t[j] <= '9'; ++j)
      if (exp < 100000) exp = exp * 10 + (t[j] - '0');
    if (eneg) exp = -exp;
  }

  std::string num = mant + "e" + std::to_string(exp);
  double v = 0;
  auto res = std::from_chars(num.data(), num.data() + num.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Where the leading significant digit stands decides between overflow and underflow.
    size_t firstDigit = mant.find_first_of("123456789");
    size_t pointPos = mant.find('.');
    if (pointPos == std::string::npos) pointPos = mant.size();
    // from_chars leaves v unset when out of range, so the size is judged here: "1" with exponent
    // 400 gives 1 - 0 + 400 = 401 and the huge value, "0.001" with -400 gives 1 - 4 - 400 = -403
    // and 0.
    long long lead = static_cast<long long>(pointPos) - static_cast<long long>(firstDigit) + exp;
    v = lead > 0 ? kHugeNumber : 0.0;
  }
  if (v == 0) return 0.0;  // no negative zero
  return neg ? -v : v;
}

std::string hugeText(double m) {
  if (m > 0) return "9.9999E306";
  if (m < 0) return "-9.9999E306";
  return "0";
}

}  // namespace

double QLBStrToDbl(std::string_view text) {
  if (text.empty() || textLength(text) > 200) return 0;
  std::string s = toUpperText(text);
  for (char& c : s) {
    if (c == ',') c = '.';
    if (c == 'E') c = 'D';
  }
  std::vector<std::string> parts = splitAt(s, 'D');
  if (parts.size() == 2) {
    double m = numericPrefix(parts[0]);
    double e = numericPrefix(parts[1]);
    // log10(0) is infinite, so a zero mantissa counts as 0.0001; should the limit be reached,
    // hugeText still answers "0" for it.
    double a = m == 0 ? 0.0001 : std::fabs(m);
    // |log10| makes a mantissa below 1 count against the limit as well.
    if (std::fabs(std::log10(a)) + e >= 308) s = hugeText(m);
  } else if (parts.size() == 3) {
    // Two exponent letters, as in "2E3E4", give the limit with the sign of the first part.
    s = hugeText(numericPrefix(parts[0]));
  }
  return numericPrefix(s);
}

// The comma separates elements here and cannot be a decimal sign: "1,5" gives 1 and 5, and "3,"
// gives 3 and 0.
void QLBListToDbl(std::string_view text, std::vector<double>& values) {
  values.clear();
  for (const auto& part : splitAt(text, ',')) values.push_back(QLBStrToDbl(part));
}

void QLBPairToDbl(std::string_view text, std::array<double, 2>& values) {
  std::vector<std::string> parts = splitAt(text, ',');
  if (parts.empty()) raiseSubscriptOutOfRange();
  values[0] = QLBStrToDbl(parts[0]);
  // With a single element values[1] keeps what the caller had in it.
  if (parts.size() > 1) values[1] = QLBStrToDbl(parts[1]);
}

void QLBListToSng32(std::string_view text, std::vector<float>& values) {
  std::vector<std::string> parts = splitAt(text, ',');
  values.assign(std::max<size_t>(32, parts.size()), 0.0f);
  for (size_t i = 0; i < parts.size(); ++i)
    values[i] = static_cast<float>(QLBStrToDbl(parts[i]));
  // Must follow the loop, which has read the lone "." as 0.
  if (text == ".") values[0] = -9999.0f;
}

void QLBUnquote(std::string& text, std::string& result) {
  if (textLength(text) > 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  result = QLBTextUnescape(text);
}

std::string QLBTextEscape(std::string_view text) {
  std::string s = replaceAll(text, " ", "~");
  // The pair has to go before the loop, which would write it as "<13><10>"; a lone line feed does
  // become "<10>".
  s = replaceAll(s, "\r\n", "\\");
  std::string r;
  r.reserve(s.size());
  // Unsigned, so that UTF-8 bytes above 127 are not taken for negative codes below 32.
  for (unsigned char c : s) {
    if (c < 32)
      r += "<" + std::to_string(c) + ">";
    else
      r += static_cast<char>(c);
  }
  r = replaceAll(r, "\u20AC", "<128>");  // code 128 of the Windows code page
  return replaceAll(r, "\u00A0", "<160>");
}

std::string QLBTextUnescape(std::string_view text) {
  using sv = std::string_view;
  // The order matters: "~" and "\" are resolved before "<126>" and "<92>" produce them, so the
  // produced ones stay literal. Likewise "<60>13>" ends as the text "<13>", because "<13>" was
  // handled earlier. Codes not listed stay as written.
  static constexpr std::pair<sv, sv> kSteps[] = {
      {"~", " "},          {"\\", "\r\n"},      {"<>", ""},        {"<0>", sv("\0", 1)},
      {"<9>", "\t"},       {"<10>", "\n"},      {"<13>", "\r"},    {"<13,10>", "\r\n"},
      {"<10,13>", "\r\n"}, {"<32>", " "},       {"<34>", "\""},    {"<39>", "'"},
      {"<60>", "<"},       {"<62>", ">"},       {"<92>", "\\"},    {"<126>", "~"},
      {"<128>", "\u20AC"}, {"<160>", "\u00A0"},
  };
  std::string s(text);
  for (const auto& [from, to] : kSteps) s = replaceAll(s, from, to);
  return s;
}

std::string& QLBSpaceCollapse(std::string& text) {
  std::string r;
  r.reserve(text.size());
  for (char c : text) {
    if (c == '\t') c = ' ';
    if (c == ' ' && !r.empty() && r.back() == ' ') continue;
    r += c;
  }
  text = std::move(r);
  return text;
}

void QLBKeywordLookup(std::vector<std::string>& lines, std::string_view key, int32_t& longValue,
                      double& realValue, std::string& textValue) {
  longValue = -9999;
  realValue = -99999999;
  textValue.clear();
  for (auto& line : lines) QLBSpaceCollapse(line);
  const std::string wanted = toUpperText(key);
  for (const auto& line : lines) {
    // Collapsing keeps one leading blank, so an indented line has an empty first word and does not
    // match a non-empty key.
    std::vector<std::string> parts = splitAt(line, ' ');
    std::string keyword = parts.empty() ? std::string() : toUpperText(parts[0]);
    if (keyword != wanted) continue;
    // A keyword without a second word counts as found: the text is empty and both numbers are 0,
    // not the defaults above.
    textValue = parts.size() > 1 ? parts[1] : std::string();
    realValue = QLBStrToDbl(textValue);
    // Converting an out-of-range double to an integer is undefined, hence the limit first; "3E9"
    // gives 2147483647 while realValue keeps 3E9.
    double limited = std::clamp(realValue, -2147483648.0, 2147483647.0);
    longValue = static_cast<int32_t>(roundHalfEven(limited));
    return;
  }
}

}  // namespace qlb
