#include "rta/processor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "rta/halt_window.h"
#include "rta/listings.h"
#include "rta/opcodes.h"
#include "rta/processor_state.h"
#include "rta/tables.h"

namespace qlb {

namespace {

// Steps between two repaints of the debugger and event polls.
constexpr int32_t kRefreshSteps = 1000;

struct Mnemonic {
  std::string_view name;
  RTAOp op;
};

// The groups of the classes, in the order the mnemonics are compared.
constexpr Mnemonic kClassM1[] = {{"mov", RTAOp::Mov}, {"clr", RTAOp::Clr}, {"jump", RTAOp::Jump}};
constexpr Mnemonic kClassM2[] = {
    {"add", RTAOp::Add}, {"sub", RTAOp::Sub}, {"mul", RTAOp::Mul}, {"div", RTAOp::Div}};
constexpr Mnemonic kClass1[] = {{"neg", RTAOp::Neg}, {"abs", RTAOp::Abs}};
constexpr Mnemonic kClass2[] = {
    {"power", RTAOp::Power}, {"root", RTAOp::Root},   {"exp", RTAOp::Exp},
    {"exp10", RTAOp::Exp10}, {"exp2", RTAOp::Exp2},   {"expx", RTAOp::Expx},
    {"log", RTAOp::Log},     {"log10", RTAOp::Log10}, {"log2", RTAOp::Log2},
    {"logx", RTAOp::Logx},   {"sin", RTAOp::Sin},     {"cos", RTAOp::Cos},
    {"tan", RTAOp::Tan},     {"cot", RTAOp::Cot},     {"sec", RTAOp::Sec},
    {"csc", RTAOp::Csc},     {"asin", RTAOp::Asin},   {"acos", RTAOp::Acos},
    {"atan", RTAOp::Atan},   {"acot", RTAOp::Acot},   {"asec", RTAOp::Asec},
    {"acsc", RTAOp::Acsc},   {"sinh", RTAOp::Sinh},   {"cosh", RTAOp::Cosh},
    {"tanh", RTAOp::Tanh},   {"coth", RTAOp::Coth},   {"sech", RTAOp::Sech},
    {"csch", RTAOp::Csch},   {"asinh", RTAOp::Asinh}, {"acosh", RTAOp::Acosh},
    {"atanh", RTAOp::Atanh}, {"acoth", RTAOp::Acoth}, {"asech", RTAOp::Asech},
    {"acsch", RTAOp::Acsch}, {"bin", RTAOp::Bin},     {"not", RTAOp::Not},
    {"and", RTAOp::And},     {"or", RTAOp::Or},       {"inc", RTAOp::Inc},
    {"dec", RTAOp::Dec},     {"sgn", RTAOp::Sgn},     {"round", RTAOp::Round},
    {"ceil", RTAOp::Ceil},   {"floor", RTAOp::Floor}, {"fix", RTAOp::Fix},
    {"frac", RTAOp::Frac},   {"clip", RTAOp::Clip},   {"cmod", RTAOp::Cmod},
    {"random", RTAOp::Random}};
constexpr Mnemonic kClass3[] = {{"cmpgt", RTAOp::Cmpgt}, {"cmpge", RTAOp::Cmpge},
                                {"cmplt", RTAOp::Cmplt}, {"cmple", RTAOp::Cmple},
                                {"cmpeq", RTAOp::Cmpeq}, {"cmpne", RTAOp::Cmpne}};
constexpr Mnemonic kClass4[] = {{"tstgt", RTAOp::Tstgt}, {"tstge", RTAOp::Tstge},
                                {"tstlt", RTAOp::Tstlt}, {"tstle", RTAOp::Tstle},
                                {"tsteq", RTAOp::Tsteq}, {"tstne", RTAOp::Tstne}};
constexpr Mnemonic kClass5[] = {{"adrof", RTAOp::Adrof}, {"get", RTAOp::Get}, {"put", RTAOp::Put}};
constexpr Mnemonic kClass6[] = {
    {"input", RTAOp::Input}, {"output", RTAOp::Output}, {"pause", RTAOp::Pause},
    {"proof", RTAOp::Proof}, {"info", RTAOp::Info},     {"cls", RTAOp::Cls},
    {"printn", RTAOp::Printn}, {"prints", RTAOp::Prints}, {"save", RTAOp::Save},
    {"read", RTAOp::Read},   {"write", RTAOp::Write}};
constexpr Mnemonic kClass7[] = {
    {"init", RTAOp::Nop},       {"nop", RTAOp::Nop},         {"mode", RTAOp::Mode},
    {"halt", RTAOp::Halt},      {"errcode", RTAOp::Errcode}, {"errjump", RTAOp::Errjump},
    {"exit", RTAOp::Exit},      {"end", RTAOp::Nop},         {"_var", RTAOp::Nop},
    {"_dim", RTAOp::Nop},       {"_config", RTAOp::Nop},     {"_name", RTAOp::Nop}};

template <size_t N>
RTAOp lookup(const Mnemonic (&group)[N], const std::string& instr) {
  for (const Mnemonic& m : group)
    if (m.name == instr) return m.op;
  return RTAOp::Unknown;
}

RTAOp decodeLine(const RTACodeLine& c) {
  switch (c.InstrClass) {
    case -1: return lookup(kClassM1, c.Instr);
    case -2: return lookup(kClassM2, c.Instr);
    case 1: return lookup(kClass1, c.Instr);
    case 2: return lookup(kClass2, c.Instr);
    case 3: return lookup(kClass3, c.Instr);
    case 4: return lookup(kClass4, c.Instr);
    case 5: return lookup(kClass5, c.Instr);
    case 6: return lookup(kClass6, c.Instr);
    case 7: return lookup(kClass7, c.Instr);
    default: return RTAOp::Unknown;
  }
}

struct DecodedLine {
  RTAOp op = RTAOp::Unknown;
  bool keepsErrCode = false;  // "errcode" and "errjump" see the previous step's code
  bool haltMnemonic = false;  // "halt": the step halts
  int32_t addr1 = 0, addr2 = 0, addr3 = 0;
};

struct DecodedProgram {
  uint64_t generation = ~uint64_t{0};
  std::vector<DecodedLine> lines;
  // A program whose lines from 0 to its first `exit` (this line, 1 or later; -1 for any other
  // program) only move values, compute and call numeric functions, and whose run ends before
  // the first window refresh: see runStraight. highestAddress: the highest symbol they name.
  int32_t straightExit = -1;
  int32_t highestAddress = 0;
  // The highest code line from 1 up with a recorded error code; 0 none. Kept up to date by
  // the runs, so that the result of a run costs nothing however long the program.
  int32_t highestErrorLine = 0;
};

DecodedProgram& program() {
  static DecodedProgram p;
  return p;
}

// The instructions of a straight run: no jump, comparison, pointer, input-output, mode,
// halt or error handling.
bool straightOp(RTAOp op) {
  switch (op) {
    case RTAOp::Mov: case RTAOp::Clr: case RTAOp::Add: case RTAOp::Sub: case RTAOp::Mul:
    case RTAOp::Div: case RTAOp::Neg: case RTAOp::Abs: case RTAOp::Nop:
      return true;
    default:
      return RTAIsFunction(op);
  }
}

void decode(DecodedProgram& p) {
  p.generation = RTACodeGeneration;
  p.lines.resize(RTACode.size());
  p.highestErrorLine = 0;
  for (size_t i = 0; i < RTACode.size(); ++i) {
    const RTACodeLine& c = RTACode[i];
    DecodedLine& d = p.lines[i];
    d.op = decodeLine(c);
    d.keepsErrCode = c.Instr == "errcode" || c.Instr == "errjump";
    d.haltMnemonic = c.Instr == "halt";
    d.addr1 = c.Addr1;
    d.addr2 = c.Addr2;
    d.addr3 = c.Addr3;
    if (i >= 1 && c.LastErrorCode != 0) p.highestErrorLine = static_cast<int32_t>(i);
  }
  p.straightExit = -1;
  p.highestAddress = 0;
  for (int32_t ip = 0; ip < static_cast<int32_t>(p.lines.size()) && ip < kRefreshSteps - 1; ++ip) {
    const DecodedLine& d = p.lines[ip];
    if (d.keepsErrCode || d.haltMnemonic || std::min({d.addr1, d.addr2, d.addr3}) < 0) break;
    p.highestAddress = std::max({p.highestAddress, d.addr1, d.addr2, d.addr3});
    if (d.op == RTAOp::Exit) {
      if (ip >= 1) p.straightExit = ip;
      break;
    }
    if (!straightOp(d.op)) break;
  }
}

double sgn(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

// A symbol address from Int(p) + Int(q): 96 and address 0 outside the table.
int32_t pointerAddress(double p, double q, int32_t highestSymbol) {
  const double addr = std::floor(p) + std::floor(q);
  const int32_t a = RTAIntChecked(addr);
  if (a < 0 || a > highestSymbol) {
    FIXErrCode = err::NothingPointer;
    return 0;
  }
  return a;
}

// Stores an arithmetic result; a result the hardware cannot represent is the fault 88 and
// leaves the symbol as it was.
inline void store(RTASymbolEntry* s, int32_t addr, double v) {
  if (std::isfinite(v))
    s[addr].Value = v;
  else
    FIXErrCode = err::SyntaxFault;
}

// One instruction of a straight run (straightOp), which goes on with the next line; a, b and
// c: the step's operands.
[[gnu::always_inline]] inline void executeStraight(const DecodedLine& d, RTASymbolEntry* s, double a, double b,
                                                   double c) {
  switch (d.op) {
    case RTAOp::Mov: s[d.addr1].Value = b; return;
    case RTAOp::Clr: s[d.addr1].Value = 0; return;
    case RTAOp::Add: RTAResultAddr = d.addr1; store(s, d.addr1, a + b); return;
    case RTAOp::Sub: RTAResultAddr = d.addr1; store(s, d.addr1, a - b); return;
    case RTAOp::Mul:
      RTAResultAddr = d.addr1;
      if (std::fabs(a) > kRtaMax || std::fabs(b) > kRtaMax) {
        s[d.addr1].Value = sgn(a) * sgn(b) * kRtaMax;
        FIXErrCode = err::Overflow9E99;
      } else {
        store(s, d.addr1, a * b);
      }
      return;
    case RTAOp::Div:
      RTAResultAddr = d.addr1;
      if (b == 0) {
        s[d.addr1].Value = sgn(a) * 1E-99;
        FIXErrCode = err::DivisionBy0;
      } else {
        store(s, d.addr1, a / b);
      }
      return;
    case RTAOp::Neg: RTAResultAddr = d.addr1; store(s, d.addr1, 0 - a); return;
    case RTAOp::Abs: s[d.addr1].Value = std::fabs(a); return;
    case RTAOp::Nop: return;
    default:
      if (RTAIsFunction(d.op)) {
        // The functions read their operands there and may change them.
        RTAOperandA = a;
        RTAOperandB = b;
        RTAOperandC = c;
        if (RTAFunctionChecked(d.op)) RTAResultAddr = d.addr1;
        store(s, d.addr1, RTAFunction(d.op));
        return;
      }
      FIXErrCode = err::UnknownInstruction;
  }
}

// One instruction of the classes -1 to 7 (class 6 aside); returns Next IP.
// a, b and c: the step's operands, which RTAOperandA .. C hold as well.
int32_t execute(const DecodedLine& d, int32_t ip, RTASymbolEntry* s, int32_t highestSymbol, double a, double b,
                double c) {
  switch (d.op) {
    case RTAOp::Jump: return RTAIntChecked(a);
    case RTAOp::Cmpgt: return a > b ? RTAIntChecked(c) : ip + 1;
    case RTAOp::Cmpge: return a >= b ? RTAIntChecked(c) : ip + 1;
    case RTAOp::Cmplt: return a < b ? RTAIntChecked(c) : ip + 1;
    case RTAOp::Cmple: return a <= b ? RTAIntChecked(c) : ip + 1;
    case RTAOp::Cmpeq: return a == b ? RTAIntChecked(c) : ip + 1;
    case RTAOp::Cmpne: return a != b ? RTAIntChecked(c) : ip + 1;
    case RTAOp::Tstgt: return a > 0 ? RTAIntChecked(b) : ip + 1;
    case RTAOp::Tstge: return a >= 0 ? RTAIntChecked(b) : ip + 1;
    case RTAOp::Tstlt: return a < 0 ? RTAIntChecked(b) : ip + 1;
    case RTAOp::Tstle: return a <= 0 ? RTAIntChecked(b) : ip + 1;
    case RTAOp::Tsteq: return a == 0 ? RTAIntChecked(b) : ip + 1;
    case RTAOp::Tstne: return a != 0 ? RTAIntChecked(b) : ip + 1;

    case RTAOp::Adrof:
      RTAResultAddr = d.addr1;
      s[d.addr1].Value = d.addr2;
      return ip + 1;
    case RTAOp::Get: {
      const int32_t t = pointerAddress(b, c, highestSymbol);
      RTAResultAddr = d.addr1;
      s[d.addr1].Value = s[t].Value;
      return ip + 1;
    }
    case RTAOp::Put: {
      const int32_t t = pointerAddress(a, b, highestSymbol);
      RTAResultAddr = t;
      s[t].Value = c;
      return ip + 1;
    }

    case RTAOp::Mode: {
      const int32_t m = RTAIntChecked(a);
      RTAMode = m < 0 ? 0 : (m > 2 ? 2 : m);
      return ip + 1;
    }
    case RTAOp::Halt: RTAHalt = -1; return ip + 1;
    case RTAOp::Exit: RTAExit = -1; return ip;
    case RTAOp::Errcode:
      if (FIXErrCode != 0) {
        s[d.addr1].Value = FIXErrCode;
        RTAErrHandled = -1;
        FIXErrCode = 0;
      } else {
        s[d.addr1].Value = RTAKeptErrCode;
        RTAKeptErrCode = 0;
      }
      return ip + 1;
    case RTAOp::Errjump:
      if (FIXErrCode == 0) return ip + 1;
      RTAErrHandled = -1;
      RTAKeptErrCode = FIXErrCode;
      FIXErrCode = 0;
      return RTAIntChecked(a);

    default:
      executeStraight(d, s, a, b, c);
      return ip + 1;
  }
}

bool isIo(RTAOp op) { return op >= RTAOp::Input && op <= RTAOp::Write; }

// Step 6: the result check.
inline void checkResult(RTASymbolEntry* s) {
  if (RTAResultAddr == 0) return;
  double& v = s[RTAResultAddr].Value;
  if (!(v >= -kRtaMax)) {
    v = -kRtaMax;
    FIXErrCode = err::Overflow9E99;
  } else if (v > kRtaMax) {
    v = kRtaMax;
    FIXErrCode = err::Overflow9E99;
  }
}

// Step 8: the statistics of the line.
inline void countStep(DecodedProgram& p, int32_t ip) {
  RTACodeLine& line = RTACode[ip];
  line.Executions += 1;
  if (FIXErrCode != 0) {
    line.Errors += 1;
    line.LastErrorCode = FIXErrCode;
    if (ip > p.highestErrorLine) p.highestErrorLine = ip;
  }
}

// Steps 1 and 2: the frame of the step at line ip (the special symbols . and ..) and its
// operands into a, b and c; its line.
inline const DecodedLine& beginStep(const DecodedProgram& p, RTASymbolEntry* s, int32_t ip, double& a, double& b,
                                    double& c) {
  s[0].Value = 0;
  s[1].Value = ip;
  const DecodedLine& d = p.lines[ip];
  a = s[d.addr1].Value;
  b = s[d.addr2].Value;
  c = s[d.addr3].Value;
  return d;
}

// The run of a straight program (DecodedProgram::straightExit) in mode 0, with no halt and no
// abort pending: each of its lines once, in order. Nothing in such a run jumps, halts, polls
// the window system, reads the previous step's code or sets the abort signal, so the step
// cycle's other decisions change nothing and are left out; a projection engine runs the
// program once per pixel, where they cost more than the instructions themselves. The symbols,
// the counters, the run flags and the operands end as the full cycle leaves them.
void runStraight(DecodedProgram& p, RTASymbolEntry* s) {
  double a = 0, b = 0, c = 0;
  for (int32_t ip = 0;; ++ip) {
    const DecodedLine& d = beginStep(p, s, ip, a, b, c);
    RTAResultAddr = 0;
    FIXErrCode = 0;
    if (d.op == RTAOp::Exit) {
      countStep(p, ip);
      break;
    }
    try {
      executeStraight(d, s, a, b, c);
    } catch (...) {
      FIXErrCode = err::SyntaxFault;
    }
    checkResult(s);
    countStep(p, ip);
  }
  RTAOperandA = a;
  RTAOperandB = b;
  RTAOperandC = c;
  RTAExit = -1;
  RTAErrHandled = 0;
}

// The refusal of a call while a run or an assembly is active; Yes sets the abort signal.
void refuseBusy() {
  if (platform().showMessage("Processor call to running processor. Set the Abort flag?", "RTA: Processor",
                             MsgButtons::YesNoCancel) == MsgAnswer::Yes) {
    FIXAbortFlag = -1;
    FIXErrCode = err::Abort;
  }
}

}  // namespace

int32_t RTAIntChecked(double x) {
  const double f = std::floor(x);
  if (!(f >= -2147483648.0 && f <= 2147483647.0)) throw RTAConversionFault{};
  return static_cast<int32_t>(f);
}

int16_t RTAInt16Checked(double x) {
  const double f = std::floor(x);
  if (!(f >= -32768.0 && f <= 32767.0)) throw RTAConversionFault{};
  return static_cast<int16_t>(f);
}

std::string RTAOperandText(int32_t addr, const char* lineBreak) {
  if (addr <= 0 || static_cast<size_t>(addr) >= RTASymbols.size()) return std::string();
  return replaceAll(replaceAll(RTASymbols[addr].Name, "~", " "), "\\", lineBreak);
}

void RTACodeDecode() { decode(program()); }

void RTAProcessor() {
  if (RTABusy == -1) {
    refuseBusy();
    return;
  }
  if (RTACode.empty() || RTASymbols.size() < 2) return;  // nothing assembled yet
  RTABusy = -1;
  DecodedProgram& p = program();
  if (p.generation != RTACodeGeneration || p.lines.size() != RTACode.size()) decode(p);
  if (RTAMode < 0) RTAMode = 0;
  if (RTAMode > 2) RTAMode = 2;

  const int32_t highestLine = static_cast<int32_t>(RTACode.size()) - 1;
  const int32_t highestSymbol = static_cast<int32_t>(RTASymbols.size()) - 1;
  RTASymbolEntry* s = RTASymbols.data();
  if (p.straightExit >= 1 && p.highestAddress <= highestSymbol && RTAMode == 0 && RTAHalt == 0 &&
      FIXAbortFlag == 0) {
    runStraight(p, s);
    FIXErrCode = p.highestErrorLine >= 1 ? RTACode[p.highestErrorLine].LastErrorCode : 0;
    RTABusy = 0;
    return;
  }
  int32_t ip = 0, next = -1;
  // Counted wide: an endless loop passes 2^31 steps in well under a minute, and the halt
  // report must not show a negative count then.
  int64_t ic = 0;
  int32_t refresh = kRefreshSteps;

  for (;;) {
    // 1, 2: the step's frame and its operands.
    ++ic;
    RTAExit = 0;
    const DecodedLine& d = beginStep(p, s, ip, RTAOperandA, RTAOperandB, RTAOperandC);
    RTAResultAddr = 0;
    // 3: only errcode and errjump see the code the previous step left.
    if (!d.keepsErrCode) FIXErrCode = 0;

    // 4, 5: the instruction, unless an abort is pending.
    if (FIXAbortFlag == 0) {
      try {
        if (isIo(d.op)) {
          next = RTAIoInstruction(d.op, ip, d.addr1, d.addr2, d.addr3);
          s = RTASymbols.data();
        } else {
          next = execute(d, ip, s, highestSymbol, RTAOperandA, RTAOperandB, RTAOperandC);
        }
      } catch (...) {
        FIXErrCode = err::SyntaxFault;
        next = ip + 1;
      }
    }

    // 6: the result check.
    checkResult(s);

    // 7: the instruction pointer check.
    if (FIXAbortFlag == 0 && (next < 1 || next > highestLine)) {
      if (RTAErrHandled != -1) FIXErrCode = err::IllegalJumpTarget;
      next = ip + 1;
    }

    // 8: the statistics of the line.
    countStep(p, ip);

    // 9: the halt decision.
    if (RTAMode == 2 || (RTAMode == 1 && (RTAErrHandled == -1 || FIXErrCode != 0)) ||
        RTAHalt == -1 || d.haltMnemonic) {
      RTAHalt = 0;
      const std::string report = RTAHaltReport(ip, next, ic);
      RTAHaltWindowShow(kRtaHaltCaption, report);
      s = RTASymbols.data();
      if (RTAExit == -1) FIXErrCode = err::Abort;
    }

    // 10, 11: the end of the step's error handling; the window system every 1000 steps.
    RTAErrHandled = 0;
    if (--refresh == 0) {
      refresh = kRefreshSteps;
      RTADebuggerRefresh();
      platform().processEvents();
      s = RTASymbols.data();
    }

    // 12, 13: an abort, the exit signal or the end of the code table end the run.
    if (FIXAbortFlag != 0) {
      FIXAbortFlag = 0;
      FIXErrCode = err::Abort;
      RTAExit = -1;
    }
    if (RTAExit == -1 || next > highestLine) break;
    ip = next;
  }

  if (FIXErrCode != err::Abort && FIXErrCode != err::Cancelled)
    FIXErrCode = p.highestErrorLine >= 1 ? RTACode[p.highestErrorLine].LastErrorCode : 0;
  RTABusy = 0;
}

namespace {

constexpr uint64_t kNoKey = ~uint64_t{0};
constexpr size_t kMemoSlots = 4096;
// Run flags kept after the written symbols: RTAExit, RTAResultAddr and the three operands.
constexpr size_t kMemoFlags = 5;
// After this many runs, a memo whose x values repeat in fewer than half of them gives up.
constexpr uint64_t kMemoTrial = 65536;

// The instructions whose effect is their result in the symbol of their first operand, worked
// out from their operands alone.
bool memoOp(RTAOp op) {
  switch (op) {
    case RTAOp::Mov: case RTAOp::Clr: case RTAOp::Add: case RTAOp::Sub: case RTAOp::Mul:
    case RTAOp::Div: case RTAOp::Neg: case RTAOp::Abs: case RTAOp::Nop: case RTAOp::Exit:
      return true;
    default:
      return RTAIsFunction(op) && op != RTAOp::Random;
  }
}

bool writesFirst(RTAOp op) { return op != RTAOp::Nop && op != RTAOp::Exit; }

size_t memoSlot(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 52); }

}  // namespace

RTARunMemo::RTARunMemo() {
  if (RTACode.empty() || RTASymbols.size() < 2 || RTAAdrX <= 0) return;
  DecodedProgram& p = program();
  if (p.generation != RTACodeGeneration || p.lines.size() != RTACode.size()) decode(p);
  const size_t symbols = RTASymbols.size();
  const int32_t highestLine = static_cast<int32_t>(p.lines.size()) - 1;
  // The path: line 0 up to the first exit. A run that falls off the end records error 36, so
  // it is never replayed anyway; the path must also end before the processor's window refresh.
  int32_t last = -1;
  for (int32_t ip = 0; ip <= highestLine && ip < kRefreshSteps - 1; ++ip) {
    const DecodedLine& d = p.lines[ip];
    if (!memoOp(d.op) || d.keepsErrCode || d.haltMnemonic) return;
    for (int32_t a : {d.addr1, d.addr2, d.addr3})
      if (a < 0 || static_cast<size_t>(a) >= symbols) return;
    if (d.op == RTAOp::Exit) {
      last = ip;
      break;
    }
  }
  if (last < 1) return;
  std::vector<char> writtenOnPath(symbols, 0), known(symbols, 0);
  for (int32_t ip = 0; ip <= last; ++ip)
    if (writesFirst(p.lines[ip].op)) writtenOnPath[p.lines[ip].addr1] = 1;
  // A symbol no line writes keeps its value through the engine's runs; one that some line
  // writes must be written in this run before it is read, or it carries the last run's value.
  known[0] = known[1] = known[RTAAdrX] = 1;
  for (int32_t ip = 0; ip <= last; ++ip) {
    const DecodedLine& d = p.lines[ip];
    const bool onlyWritten = (d.op == RTAOp::Mov || d.op == RTAOp::Clr) && ip != last;
    for (int32_t a : {onlyWritten ? 0 : d.addr1, d.addr2, d.addr3})
      if (writtenOnPath[a] && !known[a]) return;
    if (writesFirst(d.op)) known[d.addr1] = 1;
  }
  written_.push_back(0);
  written_.push_back(1);
  for (size_t a = 2; a < symbols; ++a)
    if (writtenOnPath[a]) written_.push_back(static_cast<int32_t>(a));
  lastLine_ = last;
  generation_ = RTACodeGeneration;
  symbolCount_ = symbols;
  keys_.assign(kMemoSlots, kNoKey);
  values_.assign(kMemoSlots * (written_.size() + kMemoFlags), 0.0);
  enabled_ = true;
}

double RTARunMemo::pathErrors() const {
  double errors = 0;
  for (int32_t ip = 0; ip <= lastLine_; ++ip) errors += RTACode[ip].Errors;
  return errors;
}

void RTARunMemo::run() {
  if (!enabled_ || RTACodeGeneration != generation_ || RTASymbols.size() != symbolCount_ ||
      RTACode.size() <= static_cast<size_t>(lastLine_)) {
    flush();
    enabled_ = false;
    RTAProcessor();
    return;
  }
  uint64_t key;
  std::memcpy(&key, &RTASymbols[RTAAdrX].Value, sizeof key);
  if (RTAMode < 0) RTAMode = 0;
  if (RTAMode > 2) RTAMode = 2;
  // Whatever would make the run halt, refuse or abort runs in full.
  const bool plain = RTABusy == -1 || FIXAbortFlag != 0 || RTAHalt == -1 || RTAMode != 0 || key == kNoKey;
  if (!plain && replay(key)) return;
  flush();
  const double errorsBefore = plain ? 0 : pathErrors();
  RTAProcessor();
  // A replay ends with the code the last full run left: only full runs record errors.
  code_ = FIXErrCode;
  if (!plain) record(key, errorsBefore);
}

bool RTARunMemo::replay(uint64_t key) {
  if (++lookups_ == kMemoTrial && hits_ * 2 < lookups_) enabled_ = false;
  const size_t slot = memoSlot(key);
  if (keys_[slot] != key) return false;
  ++hits_;
  ++pending_;
  const double* v = &values_[slot * (written_.size() + kMemoFlags)];
  RTASymbolEntry* s = RTASymbols.data();
  for (int32_t a : written_) s[a].Value = *v++;
  RTAExit = static_cast<int16_t>(v[0]);
  RTAResultAddr = static_cast<int32_t>(v[1]);
  RTAOperandA = v[2];
  RTAOperandB = v[3];
  RTAOperandC = v[4];
  RTAErrHandled = 0;
  RTABusy = 0;
  FIXErrCode = code_;
  return true;
}

void RTARunMemo::flush() {
  if (pending_ == 0) return;
  for (int32_t ip = 0; ip <= lastLine_ && static_cast<size_t>(ip) < RTACode.size(); ++ip)
    RTACode[ip].Executions += static_cast<double>(pending_);
  pending_ = 0;
}

void RTARunMemo::record(uint64_t key, double errorsBefore) {
  if (FIXErrCode == err::Abort || FIXErrCode == err::Cancelled) return;
  if (pathErrors() != errorsBefore || RTAHalt != 0 || RTASymbols.size() != symbolCount_) return;
  const size_t slot = memoSlot(key);
  keys_[slot] = key;
  double* v = &values_[slot * (written_.size() + kMemoFlags)];
  const RTASymbolEntry* s = RTASymbols.data();
  for (int32_t a : written_) *v++ = s[a].Value;
  v[0] = RTAExit;
  v[1] = RTAResultAddr;
  v[2] = RTAOperandA;
  v[3] = RTAOperandB;
  v[4] = RTAOperandC;
}

}  // namespace qlb
