// The input and output instructions of the RT processor: the dialogs, the auxiliary line,
// the output text area and the text and data files in the work folder.

#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/platform.h"
#include "core/workfolder.h"
#include "rta/dialog.h"
#include "rta/opcodes.h"
#include "rta/processor.h"
#include "rta/tables.h"

namespace qlb {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr int32_t kMaxPrintDigits = 100;

const std::string& nameAt(int32_t addr) { return RTASymbols[addr].Name; }

std::string dataFile(int32_t addr) { return workFile(RTAFileNameClean(nameAt(addr)) + ".dat"); }

// The text file of save: the operand's name cleaned character by character as it stands, as
// for the data files (turned into text first, a back slash would become a line break of two
// characters); without an operand ".txt".
std::string textFile(int32_t addr) {
  const bool named = addr > 0 && static_cast<size_t>(addr) < RTASymbols.size();
  return workFile(RTAFileNameClean(named ? nameAt(addr) : std::string()) + ".txt");
}

// The dialog instructions: Next IP stays on the line when the dialog returns with a code,
// so that the step is repeated.
int32_t dialogStep(int32_t ip, const char* instruction, const char* statusWord,
                   const std::string& message, const std::string& symbolName, double& value) {
  platform().setStatusText(RTAProgName + ": " + statusWord + " instruction ...");
  RTADialog(ip, RTAProgName, instruction, message, symbolName, value);
  platform().setStatusText("");
  return FIXErrCode == 0 ? ip + 1 : ip;
}

// |a| with nb places before the point and nc after; stars when it does not fit.
void printNumber(double a, double b, double c) {
  const double places = std::floor(b);
  const int32_t nb = places < 0 ? 0 : (places > kMaxPrintDigits ? kMaxPrintDigits
                                                                 : static_cast<int32_t>(places));
  const int16_t decimals = RTAInt16Checked(c);
  const int32_t nc = decimals < 0 ? 0 : (decimals > kMaxPrintDigits ? kMaxPrintDigits : decimals);
  std::string pattern(static_cast<size_t>(nb), '0');
  if (nc > 0) pattern += "." + std::string(static_cast<size_t>(nc), '0');
  std::string text = pattern.empty() ? std::string() : formatPattern(std::fabs(a), pattern);
  if (text.size() > pattern.size()) text.assign(pattern.size(), '*');
  text = commaToPoint(std::move(text));
  RTAOutputText += (a < 0 ? "-" : " ") + text;
}

// A value as a line of a data file: 15 significant digits, "." and no "+", a leading blank
// unless it begins with "-".
std::string dataLine(double v) {
  std::string s = formatGeneral(v);
  const size_t e = s.find("E+");
  if (e != std::string::npos) s.erase(e + 1, 1);
  if (s[0] != '-') s.insert(0, 1, ' ');
  return s + kCrLf;
}

// Lines of a text file, read in blocks as far as they are needed; CR LF, LF and CR end a
// line.
class LineReader {
 public:
  explicit LineReader(const std::string& path) : file_(path, BinaryFile::Mode::Read) {}

  bool next(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
      if (pos_ == buf_.size() && !fill()) return any;
      const char ch = buf_[pos_++];
      if (skipLf_) {
        skipLf_ = false;
        if (ch == '\n') continue;
      }
      if (ch == '\r' || ch == '\n') {
        skipLf_ = ch == '\r';
        return true;
      }
      line += ch;
      any = true;
    }
  }

 private:
  bool fill() {
    buf_.resize(kBlock);
    const size_t n = file_.readSomeAt(offset_, buf_.data(), buf_.size());
    buf_.resize(n);
    offset_ += static_cast<int64_t>(n);
    pos_ = 0;
    return n > 0;
  }

  static constexpr size_t kBlock = 1 << 16;
  BinaryFile file_;
  std::string buf_;
  size_t pos_ = 0;
  int64_t offset_ = 0;
  bool skipLf_ = false;
};

void readData(int32_t addr, double b) {
  const double n = std::floor(b);
  if (!(n >= 0)) return;
  const std::string path = dataFile(addr);
  int64_t length = 0;
  {
    // Opening for appending creates a missing file, as the instruction always did.
    BinaryFile f(path, BinaryFile::Mode::ReadWrite);
    length = f.length();
  }
  if (length == 0) {
    FIXErrCode = err::SymbolUndefined;
    return;
  }
  const int32_t highest = static_cast<int32_t>(RTASymbols.size()) - 1;
  // Every target beyond the table raises 114, every other one past the end of the file 113;
  // the last target decides the code, so the loop may stop at the first of either.
  const bool lastBeyond = static_cast<double>(addr) + n > highest;
  LineReader reader(path);
  std::string line;
  for (double k = 0; k <= n; k += 1) {
    const int32_t t = addr + static_cast<int32_t>(k);
    if (t > highest) {
      FIXErrCode = err::BeyondTable;
      return;
    }
    if (!reader.next(line)) {
      FIXErrCode = lastBeyond ? err::BeyondTable : err::FileIo;
      return;
    }
    double v = QLBStrToDbl(line);
    if (v > kRtaMax || v < -kRtaMax) {
      v = v > 0 ? kRtaMax : -kRtaMax;
      FIXErrCode = err::Overflow9E99;
    }
    RTASymbols[t].Value = v;
  }
}

void writeData(int32_t addr, double b) {
  const double n = std::floor(b);
  if (!(n >= 0)) return;
  const std::string path = dataFile(addr);
  const int32_t highest = static_cast<int32_t>(RTASymbols.size()) - 1;
  const int32_t last = static_cast<double>(addr) + n > highest
                           ? highest
                           : addr + static_cast<int32_t>(n);
  std::string out;
  for (int32_t t = addr; t <= last; ++t) out += dataLine(RTASymbols[t].Value);
  if (static_cast<double>(addr) + n > highest) FIXErrCode = err::SymbolUndefined;
  writeFileAtomic(path, out);
}

}  // namespace

int32_t RTAIoInstruction(RTAOp op, int32_t ip, int32_t addr1, int32_t addr2, int32_t addr3) {
  switch (op) {
    case RTAOp::Input: {
      const int32_t next = dialogStep(ip, "input", "Input", RTAOperandText(addr2, kCrLf),
                                      nameAt(addr1), RTAOperandA);
      if (FIXErrCode == 0) {
        RTASymbols[addr1].Value = RTAOperandA;
        RTAResultAddr = addr1;
      }
      return next;
    }
    case RTAOp::Output:
      return dialogStep(ip, "output", "Output", RTAOperandText(addr2, kCrLf), nameAt(addr1),
                        RTAOperandA);
    case RTAOp::Pause: {
      double none = 0;
      return dialogStep(ip, "pause", "Pause", RTAOperandText(addr1, kCrLf), std::string(), none);
    }
    case RTAOp::Proof: {
      std::string text = addr2 != 0 ? RTAOperandText(addr2, " / ") + " " : std::string();
      text += nameAt(addr1) + " = " + formatGeneral(RTAOperandA);
      platform().setAuxText(text);
      return ip + 1;
    }
    case RTAOp::Info: platform().setAuxText(RTAOperandText(addr1, " / ")); return ip + 1;
    case RTAOp::Cls: RTAOutputText.clear(); return ip + 1;
    case RTAOp::Printn: printNumber(RTAOperandA, RTAOperandB, RTAOperandC); return ip + 1;
    case RTAOp::Prints:
      RTAOutputText += addr1 != 0 ? RTAOperandText(addr1, kCrLf) : nameAt(0);
      return ip + 1;
    case RTAOp::Save:
      writeFileAtomic(textFile(addr1), RTAOutputText + kCrLf);
      return ip + 1;
    case RTAOp::Read: readData(addr1, RTAOperandB); return ip + 1;
    case RTAOp::Write: writeData(addr1, RTAOperandB); return ip + 1;
    default: FIXErrCode = err::UnknownInstruction; return ip + 1;
  }
}

}  // namespace qlb
