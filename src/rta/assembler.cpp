/*
 * Assembles RTA text in one pass: the source is cut into logical lines, comments and labels are
 * rewritten, and each statement then either works on the symbol table or fills the next code table
 * entry. Errors travel in FIXErrCode: one that is listed goes into RTAReportText and is cleared,
 * so assembling goes on, while a code left standing ends it. RTABusy guards the tables during the
 * run, and RTAEngineBusy reserves them for the owner of an RTAEngineLock, whose own calls pass
 * that second guard.
 */
#include "rta/assembler.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/constants.h"
#include "core/errors.h"
#include "core/fileio.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "rta/halt_window.h"
#include "rta/processor_state.h"
#include "rta/random.h"
#include "rta/tables.h"

namespace qlb {

namespace {

constexpr const char* kContinuationMark = "\xC2\xB6";  // "¶"
// The file channel the RT file instructions use; the files themselves are named by path.
constexpr int16_t kRtaFileChannel = 1;

// The logical lines of the assembly under way, for RTAAsmErrorLine.
const std::vector<std::string>* currentLines = nullptr;

// Lends the lines to RTAAsmErrorLine for as long as this object lives. It must be declared after
// the vector it points to, so that the pointer is cleared before the vector goes, also when a
// failure leaves the scope early.
class CurrentLines {
 public:
  explicit CurrentLines(const std::vector<std::string>& lines) { currentLines = &lines; }
  ~CurrentLines() { currentLines = nullptr; }
  CurrentLines(const CurrentLines&) = delete;
  CurrentLines& operator=(const CurrentLines&) = delete;
};

bool endsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Lower case of the letters of Latin-1 too, as the mnemonic is kept in the code table.
std::string lowerText(const std::string& s) {
  std::vector<char32_t> cps = toCodePoints(s);
  // 0xD7 is the multiplication sign, which lies among the capitals but has no lower case.
  for (char32_t& c : cps)
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
  return fromCodePoints(cps);
}

// The first four blank-separated tokens of a line; missing ones are empty.
std::array<std::string, 4> firstTokens(const std::string& line) {
  std::array<std::string, 4> t;
  size_t start = 0;
  // Every single blank ends a token, so the blanks must have been collapsed before. "add x 20"
  // gives "add", "x", "20" and an empty fourth token.
  for (size_t k = 0; k < t.size() && start <= line.size(); ++k) {
    const size_t end = line.find(' ', start);
    t[k] = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return t;
}

// The number at the start of a text, the point as decimal separator, as the array length
// of "_dim" reads it: a text that does not begin with a number gives 0.
double leadingNumber(const std::string& s) {
  std::string num;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) num += s[i++];
  const size_t mantissa = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') num += s[i++];
  if (i < s.size() && s[i] == '.') {
    num += s[i++];
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') num += s[i++];
  }
  // i - mantissa counts the digits and the point, so a sign alone, a lone "." and plain text all
  // end here with 0.
  if (i - mantissa == 0 || (i - mantissa == 1 && s[mantissa] == '.')) return 0;
  // D counts as an exponent letter like E, and the exponent is taken only when digits follow:
  // "2D3" gives 2000, "3e" gives 3.
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
    const size_t digits = j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') exp += s[j++];
    if (j > digits) num += exp;
  }
  const bool negative = num[0] == '-';
  // from_chars accepts no leading plus sign, so the sign is skipped here and applied to the
  // result.
  const size_t from = (num[0] == '+' || num[0] == '-') ? 1 : 0;
  double v = 0;
  const auto r = std::from_chars(num.data() + from, num.data() + num.size(), v);
  // from_chars leaves v unchanged when the number is out of range, so the exponent's sign decides:
  // "1e-999" becomes 0, "1e999" infinity.
  if (r.ec == std::errc::result_out_of_range)
    v = num.find("e-") != std::string::npos ? 0.0 : std::numeric_limits<double>::infinity();
  return negative ? -v : v;
}

std::string programName(const std::string& s) {
  // A name is a single token and cannot hold a blank, so "~" stands for one: "My~Prog" becomes "My
  // Prog", and "A\B" becomes "A - B".
  return replaceAll(replaceAll(s, "~", " "), "\\", " - ");
}

// Comments go, a label line becomes "_lab <label>".
std::string statementOf(std::string line) {
  // The comment goes first, so a colon inside it cannot make a label. A pure comment line becomes
  // an empty string but keeps its place in the list, which keeps the line numbers of the listing
  // right.
  const size_t comment = line.find(';');
  if (comment != std::string::npos) line.erase(comment);
  const std::string first = line.substr(0, line.find(' '));
  if (!first.empty() && first.back() == ':') line = "_lab " + first.substr(0, first.size() - 1);
  return line;
}

void createPredefinedSymbols(const RTAAssembleParams& p) {
  const std::string nbsp = "\xC2\xA0";
  const double radiusSource = p.sourceUnits * p.earthRadius;
  const double radiusTarget = p.targetUnits * p.earthRadius;
  const std::pair<std::string, double> predefined[] = {
      {"..", 0},
      {"pi", QLBPi},
      {"pi/2", 1.570796326794895},
      {"pi/4", 0.7853981633974475},
      {"e", 2.71828182845906},
      {"\xC2\xAE", p.earthRadius},       // "®"
      {"\xC2\xAE" "f", p.earthFlattening},  // "®f"
      {"\xC2\xB0(", QLBPi / 180},          // "°("
      {"(\xC2\xB0", 180 / QLBPi},          // "(°"
      {"eps", 1E-99},
      {"max", 9.999999999999E99},
      {"r0", 0}, {"r1", 0}, {"r2", 0}, {"r3", 0}, {"r4", 0}, {"r5", 0}, {"r6", 0}, {"r7", 0},
      {nbsp, 0},
      {"x", 0}, {"y", 0}, {"z", 0}, {"x'", 0}, {"y'", 0}, {"z'", 0},
      {"Rx", radiusSource}, {"Ry", radiusSource}, {"Rx'", radiusTarget}, {"Ry'", radiusTarget},
      {"Cx", p.cx}, {"Cy", p.cy}, {"Cx'", p.cx2}, {"Cy'", p.cy2},
      {nbsp + nbsp, 0},
  };
  int32_t* const io[] = {&RTAAdrX, &RTAAdrY, &RTAAdrZ, &RTAAdrX2, &RTAAdrY2, &RTAAdrZ2};
  const char* const ioNames[] = {"x", "y", "z", "x'", "y'", "z'"};
  for (const auto& [name, value] : predefined) {
    std::string n = name;
    int32_t length = 0;
    const int32_t a = RTASymLookup(n, length, "P");
    RTASymbols[a].Value = value;
    // The table addresses of the six coordinate symbols are kept in globals, so they can be
    // reached later without a lookup by name.
    for (int k = 0; k < 6; ++k)
      if (name == ioNames[k]) *io[k] = a;
  }
}

// One pseudo instruction. Errors of "_var" and "_lab" stay in FIXErrCode and stop the
// assembly; those of "_dim" are listed.
void pseudoInstruction(const std::string& op, std::array<std::string, 4>& t, int32_t lineIndex,
                       int32_t nextCodeLine) {
  int32_t length = 0;
  if (op == "_name") {
    RTAProgName = programName(t[1]);
  } else if (op == "_var") {
    RTASymLookup(t[1], length, "");
  } else if (op == "_lab") {
    const int32_t a = RTASymLookup(t[1], length, "");
    // A label's value is the index of the code entry the next instruction will fill: in front of
    // the third instruction it is 3.
    if (FIXErrCode == 0) RTASymbols[a].Value = nextCodeLine;
  } else if (op == "_dim") {
    // Ties round to the even number, so a length of 2.5 gives 2 and 3.5 gives 4; a missing or
    // non-numeric length gives 0.
    length = vbCLng(roundHalfEven(leadingNumber(t[2])));
    RTASymLookup(t[1], length, "A");
    if (FIXErrCode != 0) RTAAsmErrorLine(lineIndex, "");
    FIXErrCode = 0;
  }
}

bool isPseudoInstruction(const std::string& op) {
  // "_config" and "_end" are accepted without effect; being named here keeps them from being
  // listed as unknown instructions.
  return op == "_dim" || op == "_var" || op == "_lab" || op == "_name" || op == "_config" ||
         op == "_end";
}

void instruction(std::array<std::string, 4>& t, int32_t lineIndex, RTACodeLine& line) {
  const int16_t cls = RTAInstrClass(t[0]);
  // Instr stays empty on this path, which tells assembleLines to use the same entry for the next
  // statement.
  if (cls == kRtaNoInstruction) {
    FIXErrCode = err::UnknownInstruction;
    RTAAsmErrorLine(lineIndex, t[0]);
    return;
  }
  line.Instr = t[0] == "end" ? "nop" : lowerText(t[0]);
  int32_t* const addr[3] = {&line.Addr1, &line.Addr2, &line.Addr3};
  for (int k = 0; k < 3; ++k) {
    int32_t length = 0;
    *addr[k] = RTASymLookup(t[k + 1], length, "");
    // A faulty operand is listed and cleared at once, so the others are still looked up and one
    // line can give up to three listing entries. The instruction keeps its place in the code
    // table.
    if (FIXErrCode != 0) RTAAsmErrorLine(lineIndex, "");
  }
  line.InstrClass = cls;
  line.Executions = 0;
  line.Errors = 0;
  line.LastErrorCode = 0;
}

void assembleLines(const std::vector<std::string>& lines, const RTAAssembleParams& p) {
  RTAReportText.clear();
  FIXErrCode = 0;
  createPredefinedSymbols(p);
  // Code entries count from 1, and label values use the same numbering.
  size_t k = 1;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) continue;
    // The entry is prepared before it is known whether the line yields code. k moves on only after
    // a stored instruction, so labels and declarations take up no entry.
    if (RTACode.size() <= k) RTACode.resize(k + 1);
    RTACode[k] = RTACodeLine{};
    std::array<std::string, 4> t = firstTokens(line);
    FIXErrCode = 0;
    const std::string op = toLowerAscii(t[0]);
    if (isPseudoInstruction(op)) {
      pseudoInstruction(op, t, static_cast<int32_t>(i), static_cast<int32_t>(k));
    } else {
      instruction(t, static_cast<int32_t>(i), RTACode[k]);
      if (!RTACode[k].Instr.empty()) ++k;
    }
    // Listed errors have been cleared by now; what is left comes from "_var" or "_lab" and ends
    // the assembly before the listing is shown.
    if (FIXErrCode != 0) return;
  }
  if (!RTAReportText.empty()) {
    platform().closeWindow("QFSHOTXT");
    RTAHaltWindowShow("Assembler error", RTAReportText);
    // The halt window's abort request is used up here and turned into an error code, so that it
    // does not linger for a later operation.
    if (FIXAbortFlag == -1) {
      FIXAbortFlag = 0;
      FIXErrCode = err::Abort;
    }
  }
}

// False when the call was refused (the box says so and nothing is assembled).
bool assemble(const std::string& source, const RTAAssembleParams& p, bool engineCall) {
  // An engine's own call gets past RTAEngineBusy but not past RTABusy, so assembling never starts
  // while that flag is set.
  if (RTABusy == -1 || (RTAEngineBusy == -1 && !engineCall)) {
    platform().showMessage("Processor call to active processor: Rejected. No assembling.", "RT-Assembler");
    return false;
  }
  RTABusy = -1;
  qlbTrap(
      [&] {
        RTATablesClear();
        RTAFileNo = kRtaFileChannel;
        RTAProgName = "User programm";
        std::vector<std::string> lines = RTALogicalLines(source);
        for (std::string& line : lines) line = statementOf(std::move(line));
        platform().setStatusText("RTA: Assembler pass ...");
        // The lines have already been rewritten, so a listing shows them without comments and with
        // labels as "_lab name".
        const CurrentLines current(lines);
        assembleLines(lines, p);
        if (FIXErrCode != 0) {
          // An abort was the user's own choice in the halt window and needs no message; other
          // codes are reported first, then reduced to Abort for the caller.
          if (FIXErrCode != err::Abort) HPErrMessage("Runtime error during assembling");
          platform().setStatusText("Assembler aborted");
          FIXErrCode = err::Abort;
        } else {
          RTARandomRestart();
        }
      },
      [] { HPErrMessage("RTA: Runtime error"); });
  // Cleared after the trap, not inside it, so that a trapped failure also frees the assembler.
  RTABusy = 0;
  // True means the call was accepted; whether the assembly succeeded is told by FIXErrCode.
  return true;
}

}  // namespace

std::vector<std::string> RTALogicalLines(const std::string& source) {
  std::vector<std::string> logical;
  std::string current;
  bool continued = false;
  for (std::string physical : splitLines(source)) {
    physical = trimBlanks(QLBSpaceCollapse(physical));
    // Skipped before the continuation is looked at, so an empty line does not break one.
    if (physical.empty()) continue;
    if (continued)
      current += physical;
    else
      current = std::move(physical);
    continued = endsWith(current, kContinuationMark);
    if (continued) {
      // The mark is two bytes long in UTF-8. A blank before it survives: "add x ¶" followed by
      // "20" gives "add x 20", while "ad¶" and "d x 1" give "add x 1".
      current.resize(current.size() - std::string_view(kContinuationMark).size());
    } else {
      logical.push_back(std::move(current));
      current.clear();
    }
  }
  // A mark on the last line has nothing to join, but the text gathered so far still counts as a
  // line.
  if (continued) logical.push_back(std::move(current));
  return logical;
}

void RTAAsmErrorLine(int32_t lineIndex, const std::string& extra) {
  const std::string line =
      (currentLines && lineIndex >= 0 && static_cast<size_t>(lineIndex) < currentLines->size())
          ? (*currentLines)[lineIndex]
          : std::string();
  std::string out = "Line " + formatPattern(static_cast<double>(lineIndex) + 1, "0000") + ": ";
  out += textFixed(line, 32);
  out += " Error code " + std::to_string(FIXErrCode);
  out += " (" + FIXDescErrorText(FIXErrCode);
  if (!extra.empty()) out += " " + extra;
  out += ")\r\n";
  RTAReportText += out;
  FIXErrCode = 0;
}

void RTAAssemble(const std::string& source, const RTAAssembleParams& p) {
  assemble(source, p, false);
}

void RTAAssemble(const std::string& source, double earthRadius, double earthFlattening,
                 double cx, double cy, double cx2, double cy2, double sourceUnits,
                 double targetUnits) {
  assemble(source,
           RTAAssembleParams{earthRadius, earthFlattening, cx, cy, cx2, cy2, sourceUnits,
                             targetUnits},
           false);
}

std::string RTASourceRead(const std::string& path) { return decodeTextFile(readFileBytes(path)); }

RTAEngineLock::RTAEngineLock() {
  // owns_ stays false here, so the destructor of this second lock does not release the hold of the
  // first.
  if (RTAEngineBusy == -1) return;
  RTAEngineBusy = -1;
  owns_ = true;
}

RTAEngineLock::~RTAEngineLock() {
  if (owns_) RTAEngineBusy = 0;
}

bool RTAEngineLock::assemble(const std::string& source, const RTAAssembleParams& p) {
  // A lock that owns nothing is treated like an ordinary caller and is refused while the owner
  // lives.
  return qlb::assemble(source, p, owns_);
}

}  // namespace qlb
