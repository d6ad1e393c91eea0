/*
 * Converts between UTF-8, code points and Windows-1252, and supplies the character-wise cutting,
 * upper-casing, splitting and replacing that the text readers build on. The character-based
 * functions all step through a string with utf8SeqLen and treat a byte that starts no valid
 * sequence as one character. Lengths and positions therefore count code points, not bytes, whereas
 * blanks, line breaks and separators are found bytewise, which works because ASCII bytes do not
 * occur inside a longer UTF-8 sequence.
 */
#include "core/text.h"

namespace qlb {

namespace {
// Windows-1252 0x80..0x9F; undefined positions keep their C1 value.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

std::string toUpperAscii(std::string_view s) {
  std::string r(s);
  for (auto& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string toLowerAscii(std::string_view s) {
  std::string r(s);
  for (auto& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// Works on code points: the Latin-1 small letters lie 0x20 above their capitals, except 0xF7,
// which is the division sign. The capital of 0xFF lies outside that block, and the three letters
// tested last directly follow their capitals. Stray single bytes come back as proper UTF-8, so the
// byte length can change.
std::string toUpperText(std::string_view s) {
  auto cps = toCodePoints(s);
  for (auto& c : cps) {
    if (c >= 'a' && c <= 'z')
      c = c - 'a' + 'A';
    else if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
      c -= 0x20;
    else if (c == 0xFF)
      c = 0x178;
    else if (c == 0x161 || c == 0x17E || c == 0x153)
      c -= 1;
  }
  return fromCodePoints(cps);
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Four bits lead and two groups of six follow: 0x20AC becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {
// Length of a valid UTF-8 sequence at s[i], or 0.
size_t utf8SeqLen(std::string_view s, size_t i, char32_t& cp) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t n;
  char32_t c;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4;
    c = b0 & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid, and the check keeps the loop below
  // inside the string.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // Refuses values written with more bytes than needed, those above 0x10FFFF and the surrogate
  // range; cp is set on success only.
  if ((n == 2 && c < 0x80) || (n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF))
    return 0;
  cp = c;
  return n;
}
}  // namespace

std::vector<char32_t> toCodePoints(std::string_view s) {
  std::vector<char32_t> r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    size_t n = utf8SeqLen(s, i, cp);
    if (n == 0) {
      // Reading the stray byte as Windows-1252 lets text of mixed encoding through without losing
      // a character.
      r.push_back(cp1252ToCodePoint(static_cast<uint8_t>(s[i])));
      ++i;
    } else {
      r.push_back(cp);
      i += n;
    }
  }
  return r;
}

std::string fromCodePoints(const std::vector<char32_t>& cps) {
  std::string r;
  r.reserve(cps.size());
  for (char32_t c : cps) appendUtf8(r, c);
  return r;
}

bool isValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    size_t n = utf8SeqLen(s, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

size_t textLength(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    size_t n = utf8SeqLen(s, i, cp);
    i += n == 0 ? 1 : n;
    ++count;
  }
  return count;
}

// start counts from 0. The result is a slice of the original bytes, so nothing is re-encoded; a
// start behind the end gives an empty text.
std::string textMid(std::string_view s, size_t start, size_t n) {
  size_t i = 0, idx = 0;
  while (i < s.size() && idx < start) {
    char32_t cp;
    size_t k = utf8SeqLen(s, i, cp);
    i += k == 0 ? 1 : k;
    ++idx;
  }
  size_t begin = i;
  size_t taken = 0;
  while (i < s.size() && taken < n) {
    char32_t cp;
    size_t k = utf8SeqLen(s, i, cp);
    i += k == 0 ? 1 : k;
    ++taken;
  }
  return std::string(s.substr(begin, i - begin));
}

std::string textLeft(std::string_view s, size_t n) { return textMid(s, 0, n); }

std::string textFixed(std::string_view s, size_t n) {
  std::string r = textLeft(s, n);
  size_t len = textLength(r);
  // Padding goes by characters, so a text with umlauts gets as many blanks as its visible length
  // needs, though its byte count is larger.
  if (len < n) r.append(n - len, ' ');
  return r;
}

char32_t cp1252ToCodePoint(uint8_t b) {
  if (b >= 0x80 && b <= 0x9F) return kCp1252High[b - 0x80];
  return b;
}

int codePointToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  // Undefined positions hold their own value in the table, so 0x81 maps back to 0x81; -1 means
  // that the code page has no such character.
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == cp) return 0x80 + i;
  return -1;
}

std::string cp1252ToUtf8(std::string_view bytes) {
  std::string r;
  r.reserve(bytes.size());
  for (char c : bytes) appendUtf8(r, cp1252ToCodePoint(static_cast<uint8_t>(c)));
  return r;
}

std::string utf8ToCp1252(std::string_view utf8) {
  std::string r;
  for (char32_t cp : toCodePoints(utf8)) {
    int b = codePointToCp1252(cp);
    r += static_cast<char>(b < 0 ? '?' : b);
  }
  return r;
}

std::string decodeTextFile(std::string_view bytes) {
  // The whole text decides: one invalid byte makes all of it read as Windows-1252. Pure ASCII is
  // the same either way.
  if (isValidUtf8(bytes)) return std::string(bytes);
  return cp1252ToUtf8(bytes);
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      lines.push_back(cur);
      cur.clear();
      // Skips the line feed of a CR LF pair, which would otherwise add an empty line.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // A final line break opens no further line: "a\n" gives one line, while "a\n\nb" gives three,
  // the middle one empty.
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::string trimLeftBlanks(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  return std::string(s.substr(b));
}

std::string trimRightBlanks(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return std::string(s.substr(0, e));
}

std::string trimBlanks(std::string_view s) { return trimLeftBlanks(trimRightBlanks(s)); }

}  // namespace qlb

namespace qlb {

// The search goes on behind each hit in the source, so inserted text is not replaced again. from
// must not be empty, because pos would then stop advancing and the loop would not end.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string r;
  r.reserve(text.size());
  size_t pos = 0;
  while (true) {
    size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    r.append(text.substr(pos, hit - pos));
    r.append(to);
    pos = hit + from.size();
  }
  r.append(text.substr(pos));
  return r;
}

// Keeps empty parts, so n separators give n + 1 parts: "a,,b" gives three and "," two. Callers
// such as QLBStrToDbl rely on that count; an empty text gives no part at all.
std::vector<std::string> splitAt(std::string_view text, char sep) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  size_t pos = 0;
  while (true) {
    size_t hit = text.find(sep, pos);
    if (hit == std::string_view::npos) {
      parts.emplace_back(text.substr(pos));
      return parts;
    }
    parts.emplace_back(text.substr(pos, hit - pos));
    pos = hit + 1;
  }
}

}  // namespace qlb
