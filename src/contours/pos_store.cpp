#include "contours/pos_store.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/text.h"
#include "fix/header.h"
#include "fix/headerline.h"
#include "registers/registers.h"

namespace qlb {

HlzPosRecord HlzPosStore;

void HlzDigitSet::resize(size_t length) {
  DigitX.assign(length + 1, 0);
  DigitY.assign(length + 1, 0);
  DigitRotation.assign(length + 1, 0.0);
  DigitKappa.assign(length + 1, 0.0);
}

void HlzPosRecord::clearNumbers() {
  HlzPosText.assign(1, std::string());
  HlzPosDigits.assign(1, HlzDigitSet());
  HlzPosDigits[0].resize(1);
}

void resetHlzPosStore() {
  HlzPosRecord& s = HlzPosStore;
  s.HlzPosFontName = "H70-Grotesk";
  s.HlzPosFontSize = 20;
  s.HlzPosFontSpacing = 105;
  std::fill(std::begin(s.HlzPosFontValue), std::end(s.HlzPosFontValue), 255.0f);
  s.HlzPosEquidistance = 0;
  s.HlzPosImageX = 0;
  s.HlzPosImageY = 0;
  s.HlzPosImageHeader.clear();
  s.HlzPosReserved = 0;
  s.HlzPosPercent.assign(1, 0);
  s.clearNumbers();
}

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr char kTab = '\t';
constexpr const char* kDefaultFont = "H70-Grotesk";
constexpr size_t kMinTextLength = 100;
constexpr size_t kHeaderLines = 9;
constexpr size_t kMaxNumberText = 20;
constexpr int32_t kDefaultHeaderRegister = 29;

std::string blanksToTilde(std::string_view s) { return replaceAll(s, " ", "~"); }

void headerLine(std::string& out, const char* key, const std::string& value) {
  out += key;
  out += kTab;
  out += value;
  out += kCrLf;
}

double clampTo(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// A field of a number line as an integer: the tolerant conversion never fails, and a value
// beyond the 32-bit range is held at its end rather than made undefined.
int32_t fieldInteger(const std::string& token) {
  return static_cast<int32_t>(roundHalfEven(clampTo(QLBStrToDbl(token), -2147483648.0, 2147483647.0)));
}

// The lines of a text up to its last line end (CR LF, LF or CR); index 0 is line 1. The
// part after the last line end is the last element (possibly empty).
std::vector<std::string> posLines(const std::string& text) {
  std::string t = replaceAll(text, "\r\n", "\n");
  std::replace(t.begin(), t.end(), '\r', '\n');
  std::vector<std::string> lines = splitAt(t, '\n');
  for (std::string& l : lines) QLBSpaceCollapse(l);
  return lines;
}

// The tokens of a line at every blank (a leading blank gives an empty first token; an
// empty line one empty token).
std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> t = splitAt(line, ' ');
  if (t.empty()) t.emplace_back();
  return t;
}

// The value token of header line `line` (1-based) with " 0" appended: missing reads 0. A
// token the user's number conversion refuses raises "Type mismatch".
double headerValue(const std::vector<std::string>& lines, size_t line) {
  return textToNumber(tokens(lines[line - 1] + " 0")[1]);
}

std::string defaultHeaderText(double imageX, double imageY) {
  // Built in a scratch register's header slot, as every header of the program is.
  const int32_t n = kDefaultHeaderRegister;
  const uint8_t code = FIXErrCode;
  RMUsed[n] = -1;
  int32_t x = static_cast<int32_t>(roundHalfEven(imageX));
  int32_t y = static_cast<int32_t>(roundHalfEven(imageY));
  uint8_t bands = 1;
  FIXHdrInit(RMHdr[n], x, y, bands, 0, "BYTE");
  std::string text;
  FIXHdrToText(RMHdr[n], text);
  DIPRegFree(RMMatrix(n), n);
  // The parser reports no error code: the header check's verdict is not the user's.
  FIXErrCode = code;
  return text;
}

// `lines` holds the nine header lines and at least one more.
void parseHeader(const std::vector<std::string>& lines, HlzPosRecord& s) {
  const std::vector<std::string> first = tokens(lines[0]);
  s.HlzPosFontName = QLBTextUnescape(first.size() >= 2 ? first[1] : std::string(kDefaultFont));

  double v = headerValue(lines, 2);
  s.HlzPosFontSize = static_cast<int32_t>(roundHalfEven(clampTo(v == 0 ? 20 : v, 5, 200)));
  v = headerValue(lines, 3);
  s.HlzPosFontSpacing = static_cast<uint8_t>(roundHalfEven(clampTo(v == 0 ? 105 : v, 80, 250)));

  std::string values = lines[3];
  for (int i = 0; i < 34; ++i) values += " 0";
  const std::vector<std::string> grey = tokens(values);
  for (size_t b = 1; b <= 32; ++b)
    s.HlzPosFontValue[b - 1] = static_cast<float>(clampTo(textToNumber(grey[b]), -256, 256));

  v = headerValue(lines, 5);
  s.HlzPosEquidistance = clampTo(v == 0 ? 10000000 : v, 1, 1e12) / 1000000.0;
  s.HlzPosImageX = clampTo(headerValue(lines, 6), 1, 2147483647.0);
  s.HlzPosImageY = clampTo(headerValue(lines, 7), 1, 2147483647.0);

  const std::vector<std::string> header = tokens(lines[7]);
  s.HlzPosImageHeader.clear();
  // An empty token (of a trailing blank) adds nothing, so that the header text is the same
  // however often it goes through a Pos text.
  for (size_t i = 1; i < header.size(); ++i)
    if (!header[i].empty()) s.HlzPosImageHeader += header[i] + " ";
  if (header[0].substr(0, 12) != "[Image_Heade")
    s.HlzPosImageHeader = defaultHeaderText(s.HlzPosImageX, s.HlzPosImageY);

  s.HlzPosReserved = clampTo(headerValue(lines, 9), 0, 2147483647.0);
}

void parseNumber(const std::string& line, HlzPosRecord& s, size_t j) {
  std::string l = line;
  for (int i = 0; i < 83; ++i) l += " 0";
  const std::vector<std::string> t = tokens(l);
  const int32_t weight = textLength(t[0]) <= 4 ? 1000000 : fieldInteger(t[0]);
  s.HlzPosPercent[j] = std::clamp(weight, 0, kHlzMaxPercent);
  s.HlzPosText[j] = QLBTextUnescape(textLeft(t[1], kMaxNumberText));
  const size_t length = textLength(s.HlzPosText[j]);
  HlzDigitSet& d = s.HlzPosDigits[j];
  d.resize(length);
  for (size_t k = 1; k <= length && 4 * k + 1 < t.size(); ++k) {
    d.DigitX[k] = fieldInteger(t[4 * k - 2]);
    d.DigitY[k] = fieldInteger(t[4 * k - 1]);
    d.DigitRotation[k] = QLBStrToDbl(t[4 * k]) / 100;
    d.DigitKappa[k] = QLBStrToDbl(t[4 * k + 1]) / 100;
  }
}

}  // namespace

void SUBHlzPosToText(std::string& text) {
  HlzPosRecord& s = HlzPosStore;
  std::string out;
  headerLine(out, "[RAF_Font_Name~~~~~~~~~~~]", blanksToTilde(s.HlzPosFontName));
  headerLine(out, "[RAF_Font_Size~~~~~~~~~~~]", formatPattern(s.HlzPosFontSize, "0000"));
  headerLine(out, "[RAF_Font_Spacing~~~~~~~~]", formatPattern(s.HlzPosFontSpacing, "0000"));
  out += "[RAF_Font_Value~~~~~~~~~~]";
  for (float v : s.HlzPosFontValue) {
    out += kTab;
    out += formatPattern(v, "000");
  }
  out += kCrLf;
  headerLine(out, "[1000000_x_Equidistance~~]", formatPattern(s.HlzPosEquidistance * 1000000, "000000000000"));
  headerLine(out, "[Image_XXXX~~~~~~~~~~~~~~]", formatPattern(s.HlzPosImageX, "000000"));
  headerLine(out, "[Image_YYYY~~~~~~~~~~~~~~]", formatPattern(s.HlzPosImageY, "000000"));
  headerLine(out, "[Image_Header~~~~~~~~~~~~]", s.HlzPosImageHeader);
  headerLine(out, "[Reserved~~~~~~~~~~~~~~~~]", formatPattern(s.HlzPosReserved, "000000"));

  const size_t n = s.count();
  if (s.HlzPosPercent.size() < n + 1) s.HlzPosPercent.resize(n + 1, 0);
  if (s.HlzPosText.size() < n + 1) s.HlzPosText.resize(n + 1);
  for (size_t i = 1; i <= n; ++i) {
    int32_t& weight = s.HlzPosPercent[i];
    weight = std::clamp(weight, 0, kHlzMaxPercent);
    out += formatPattern(weight, "00000000");
    out += kTab;
    out += blanksToTilde(s.HlzPosText[i]);
    out += kTab;
    const HlzDigitSet& d = s.HlzPosDigits[i];
    const size_t length = std::min(textLength(s.HlzPosText[i]), d.length());
    for (size_t k = 1; k <= length; ++k) {
      for (double f : {double(d.DigitX[k]), double(d.DigitY[k]), d.DigitRotation[k] * 100, d.DigitKappa[k] * 100}) {
        out += formatPattern(f, "0");
        out += kTab;
      }
    }
    out += kCrLf;
  }
  text = std::move(out);
  platform().setStatusText("Convert contour line number positions into text: Finished.");
}

void SUBHlzTextToPos(const std::string& text) {
  const std::vector<std::string> lines = posLines(text);
  const size_t L = lines.size() - 1;
  // Every header line must end with its line end before the numbers start: with one
  // missing, the rest would be read as the wrong fields, or the store filled with
  // defaults in place of what it held.
  if (textLength(text) < kMinTextLength || L < kHeaderLines) {
    platform().setStatusText("Contour line number position record conversion error: Abort.");
    return;
  }
  // Read into a copy: a header value that is no number stops the parse with the store as
  // it was, not with its numbers gone.
  HlzPosRecord s = HlzPosStore;
  s.clearNumbers();
  parseHeader(lines, s);
  const size_t n = L - kHeaderLines;
  s.HlzPosPercent.assign(n + 1, 0);
  s.HlzPosText.assign(n + 1, std::string());
  s.HlzPosDigits.assign(n + 1, HlzDigitSet());
  s.HlzPosDigits[0].resize(1);
  for (size_t j = 1; j <= n; ++j) parseNumber(lines[j + kHeaderLines - 1], s, j);
  HlzPosStore = std::move(s);
  platform().setStatusText("Convert text into contour line number positions: Finished.");
}

}  // namespace qlb
