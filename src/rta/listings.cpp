/*
 * Renders the processor's live code and symbol tables as fixed-width text with CR LF line ends.
 * Small helpers pad, cut and format single cells, and each listing joins them row by row between a
 * common head and a closing rule. Addresses go through bounds-checked lookups, so an operand
 * outside the symbol table gives a blank name and 0. The halt report also stores its text in
 * RTAReportText.
 */
#include "rta/listings.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/text.h"
#include "rta/processor_state.h"
#include "rta/tables.h"

namespace qlb {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr size_t kSymbolBlock = 1000;

// A non-negative integer with at least `digits` digits ("0000", "000000"); others through
// the shared pattern.
std::string zeroPadded(int64_t v, int digits) {
  // Zeros put in front of a minus sign would give 00-5, so negatives take the pattern instead.
  if (v < 0) return formatPattern(static_cast<double>(v), std::string(digits, '0'));
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < digits) s.insert(0, digits - s.size(), '0');
  return s;
}

std::string rightAligned(std::string s, size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// Longer texts keep their last `width` characters (counters beyond the column).
std::string rightAlignedTail(const std::string& s, size_t width) {
  return s.size() > width ? s.substr(s.size() - width) : rightAligned(s, width);
}

// Appends a text cut or filled with blanks to `width` characters; ASCII texts (almost every
// symbol name and number) without decoding them.
void appendFixed(std::string& out, const std::string& s, size_t width) {
  // Byte count equals character count only for ASCII, so a byte from 0x80 up sends the text to
  // textFixed. The length test sends overlong texts there too, and keeps width - s.size() below
  // from wrapping round.
  bool ascii = s.size() <= width;
  for (size_t i = 0; ascii && i < s.size(); ++i) ascii = static_cast<unsigned char>(s[i]) < 0x80;
  if (!ascii) {
    out += textFixed(s, width);
    return;
  }
  out += s;
  out.append(width - s.size(), ' ');
}

// The general number format; whole numbers below 1E15 are their digits.
std::string generalValue(double v) {
  // The 1E15 bound keeps the cast within int64_t; NaN and infinities fail it and go to
  // formatGeneral.
  if (std::fabs(v) < 1e15 && v == std::nearbyint(v)) return std::to_string(static_cast<int64_t>(v));
  return formatGeneral(v);
}

bool validAddress(int64_t a) { return a >= 0 && a < static_cast<int64_t>(RTASymbols.size()); }

const std::string& symbolName(int32_t a) {
  static const std::string none;
  return validAddress(a) ? RTASymbols[a].Name : none;
}

double symbolValue(int32_t a) { return validAddress(a) ? RTASymbols[a].Value : 0.0; }

std::string dashes(size_t n) { return std::string(n, '-') + kCrLf; }

std::string lineNumber(size_t i) { return zeroPadded(static_cast<int64_t>(i), 4); }

// A value of the halt report in 21 characters, its pattern chosen by its size.
std::string haltValue(double v) {
  const char* pattern = "#.0000##########E+00";
  // Zero needs its own case because it fails the 0.001 test and would get the exponent form. The
  // bounds are exclusive: 10000 already has an exponent.
  if (v == 0)
    pattern = "###0.0000############";
  else if (std::fabs(v) > 0.001 && std::fabs(v) < 10000)
    pattern = "###0.0###############";
  return textFixed(formatPattern(v, pattern), 21);
}

// The head of a listing: an empty line, the title underlined with "=", an empty line, the
// column titles and a rule of `width` dashes.
std::string listingHead(const std::string& title, const char* columns, size_t width) {
  return std::string(kCrLf) + title + kCrLf + std::string(title.size(), '=') + kCrLf + kCrLf +
         columns + kCrLf + dashes(width);
}

const char* trueFalse(int16_t flag) { return flag != 0 ? "True" : "False"; }

}  // namespace

std::string RTAFormatValue7(double x) {
  if (!std::isfinite(x)) return "*******";
  std::string s;
  const bool integer = x == std::nearbyint(x);
  // The bounds keep the text within seven characters, sign included: 9999998 and -999998 both fill
  // the field exactly.
  if (integer && x > -999999 && x < 9999999) {
    s = formatPattern(x, "######0");
  } else if (!integer && x > -9999 && x < 99999) {
    s = formatPattern(x, "####0.0");
  } else {
    // Dropping the plus sign saves a column: 1.0E+07 becomes 1.0E07. A negative value with a
    // three-digit exponent, such as -1.0E100, still has eight characters and turns into stars.
    s = replaceAll(formatPattern(x, "#.0E+00"), "E+", "E");
    if (s.size() > 7) return "*******";
  }
  return rightAligned(s, 7);
}

std::string RTAExecProtocol() {
  std::string out = listingHead(
      "EXECUTION PROTOCOL",
      "LINE INSTR  SYMBOL1  SYMBOL2  SYMBOL3   EXECUTIONS      ERRORS LAST ERROR CODE", 96);
  for (size_t i = 0; i < RTACode.size(); ++i) {
    const RTACodeLine& c = RTACode[i];
    // Empty lines are skipped but i still counts them, so the printed number stays the index in
    // RTACode.
    if (c.Instr.empty()) continue;
    out += lineNumber(i) + ' ' + textFixed(c.Instr, 7);
    out += textFixed(symbolName(c.Addr1), 8) + ' ';
    out += textFixed(symbolName(c.Addr2), 8) + ' ';
    out += textFixed(symbolName(c.Addr3), 8);
    out += rightAlignedTail(formatPattern(c.Executions, "###########0"), 12);
    out += rightAlignedTail(formatPattern(c.Errors, "###########0"), 12);
    out += rightAligned(formatPattern(c.LastErrorCode, "###0"), 4) + ' ';
    if (c.LastErrorCode != 0) out += "(" + FIXDescErrorText(c.LastErrorCode) + ")";
    out += kCrLf;
  }
  out += dashes(96);
  return out;
}

std::string RTACodeListing() {
  std::string out = listingHead(
      "CODE TABLE",
      "LINE INSTR  SYMBOL1  SYMBOL2  SYMBOL3  ADDR1  ADDR2  ADDR3   VALUE1  VALUE2  VALUE3", 84);
  for (size_t i = 0; i < RTACode.size(); ++i) {
    const RTACodeLine& c = RTACode[i];
    if (c.Instr.empty()) continue;
    const int32_t addr[3] = {c.Addr1, c.Addr2, c.Addr3};
    out += lineNumber(i) + ' ' + textFixed(c.Instr, 7);
    // The column widths add up to the rule: 5 + 7 for line number and instruction, then 3 × 9 for
    // names, 3 × 7 for addresses and 3 × 8 for values make 84.
    for (int32_t a : addr) out += textFixed(symbolName(a), 8) + ' ';
    for (int32_t a : addr) out += zeroPadded(a, 6) + ' ';
    for (int32_t a : addr) out += RTAFormatValue7(symbolValue(a)) + ' ';
    out += kCrLf;
  }
  out += dashes(84);
  return out;
}

std::string RTASymbolListing(int16_t full) {
  // Only -1 selects the full table; another value, 1 included, gives the short one without array
  // elements.
  const bool all = full == -1;
  std::string out = listingHead(all ? "FULL SYMBOL TABLE" : "SYMBOL TABLE",
                                "ADDR   T NAME                     VALUE", 74);

  // The symbol lines go straight into the result, reserved once; the blocks of 1000 symbols
  // are reported after the lines are made, as a user of large tables sees them.
  constexpr size_t kLineLength = 6 + 1 + 1 + 1 + 24 + 1 + 22 + 1 + 2;
  const size_t count = RTASymbols.size();
  // The cast comes before the subtraction, so an empty table gives -1 and not a wrapped unsigned
  // number.
  const std::string highest = std::to_string(static_cast<int64_t>(count) - 1);
  // An ASCII line takes 59 bytes. How many elements the short listing skips is not known yet, so
  // it reserves 4096 lines at most and the string grows beyond that.
  out.reserve(out.size() + (all ? count : std::min<size_t>(count, 4096)) * kLineLength + 300);
  for (size_t a = 0; a < count; ++a) {
    // Placed before the element test, so progress is shown even through blocks of skipped
    // elements; 2500 symbols report at 0, 1000 and 2000.
    if (a % kSymbolBlock == 0)
      platform().setStatusText("Protocollate symbol " + std::to_string(a) + "/" + highest);
    const RTASymbolEntry& s = RTASymbols[a];
    if (!all && s.T == "E") continue;
    out += zeroPadded(static_cast<int64_t>(a), 6);
    out += ' ';
    out += s.T.empty() ? ' ' : s.T[0];
    out += ' ';
    appendFixed(out, s.Name, 24);
    out += ' ';
    appendFixed(out, generalValue(s.Value), 22);
    out += ' ';
    out += kCrLf;
  }
  for (size_t first = 0; first < count; first += kSymbolBlock)
    platform().setStatusText("Table symbol " + std::to_string(first) + "/" + highest);

  out += dashes(74);
  out += "TYPE T: P = PRE DEFINED SYMBOL, A = ARRAY POINTER, E = ARRAY ELEMENT";
  out += kCrLf;
  out += dashes(74);
  return out;
}

std::string RTAHaltReport(int32_t ip, int32_t next, int64_t ic) {
  static const RTACodeLine kNoLine;
  const RTACodeLine& c =
      (ip >= 0 && static_cast<size_t>(ip) < RTACode.size()) ? RTACode[ip] : kNoLine;
  const int32_t addr[3] = {c.Addr1, c.Addr2, c.Addr3};

  std::string out;
  out += "IC             :" + std::to_string(ic) + kCrLf;
  out += "IP             :" + zeroPadded(ip, 4) + kCrLf;
  out += kCrLf;
  out += "Instruction    :" + textFixed(c.Instr, 7);
  for (int32_t a : addr) out += ' ' + textFixed(symbolName(a), 21);
  out += kCrLf;
  out += "Op Address     :        ";
  // Six digits and 15 blanks make the 21 columns of the names above and the values below.
  for (int k = 0; k < 3; ++k) out += (k ? " " : "") + zeroPadded(addr[k], 6) + std::string(15, ' ');
  out += kCrLf;
  out += "Op Value Pre   :        ";
  // The values before the step come from the operand variables, the one after it from the symbol
  // table, so the result must be stored before this call.
  for (double v : {RTAOperandA, RTAOperandB, RTAOperandC}) out += haltValue(v) + ' ';
  out += kCrLf;
  out += "Op Value Post  :        " + haltValue(symbolValue(c.Addr1)) + kCrLf;

  const bool get = c.Instr == "get";
  if (get || c.Instr == "put") {
    const char* kind = get ? "Get" : "Put";
    // The sum is B + C for get and A + B for put, rounded with ties to even: 2.5 means symbol 2,
    // 3.5 symbol 4.
    const double t = roundHalfEven(get ? RTAOperandB + RTAOperandC : RTAOperandA + RTAOperandB);
    const double highestAddress = static_cast<double>(RTASymbols.size()) - 1;
    const std::string target = std::fabs(t) < 1e15 ? std::to_string(static_cast<int64_t>(t))
                                                    : formatGeneral(t);
    out += std::string(kind) + " Address    :        " + textFixed(target, 21) + kCrLf;
    out += std::string(kind) + " Value Post :        ";
    out += (t > 0 && t < highestAddress) ? haltValue(RTASymbols[static_cast<size_t>(t)].Value)
                                         : std::string("***");
    out += kCrLf;
  } else {
    // Two filler lines keep the report as high as in the get and put case.
    out += std::string("No get/put ...") + kCrLf;
    out += std::string("No get/put ...") + kCrLf;
  }
  out += kCrLf;
  out += "Error Code     : " + std::to_string(FIXErrCode) + " (" + FIXDescErrorText(FIXErrCode) +
         ")" + kCrLf;
  out += std::string("Exit Signal    : ") + trueFalse(RTAExit) + kCrLf;
  out += std::string("Halt Signal    : ") + trueFalse(RTAHalt) + kCrLf;
  out += "Next IP        : " + zeroPadded(next, 4) + kCrLf;
  // The stored copy is what the halt window's protocol view reads.
  RTAReportText = out;
  return out;
}

}  // namespace qlb
