/*
 * Keeps the assembled program in global vectors and finds symbols by name through a hash index
 * that stores addresses into the symbol vector instead of names. RTASymLookup inserts a missing
 * name and leaves its indexing to the next lookup, which catches up with whatever was appended.
 * Code that empties the symbol table must clear the index too, because a table refilled to its old
 * size would look unchanged to it. Mnemonics are classified through a map built on first use.
 */
#include "rta/tables.h"

#include <array>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "core/errors.h"
#include "core/parsers.h"
#include "core/text.h"

namespace qlb {

std::string RTAProgName = "User programm";
std::vector<RTACodeLine> RTACode;
std::vector<RTASymbolEntry> RTASymbols;
int32_t RTAAdrX = 0, RTAAdrY = 0, RTAAdrZ = 0;
int32_t RTAAdrX2 = 0, RTAAdrY2 = 0, RTAAdrZ2 = 0;
std::string RTAReportText;
int16_t RTAFileNo = 0;

int32_t RTAMode = 0;
int16_t RTAExit = 0;
int16_t RTAErrHandled = 0;
uint8_t RTAKeptErrCode = 0;
double RTAOperandA = 0, RTAOperandB = 0, RTAOperandC = 0;
int32_t RTAResultAddr = 0;
std::string RTAOutputText;

int16_t RTAEngineBusy = 0;
uint64_t RTACodeGeneration = 0;

namespace {


// Name -> lowest address, so that a lookup costs the same for the millionth symbol as for
// the first; the answers are those of a scan from address 0 upwards. Open addressing over
// the addresses themselves (no copy of the names). The index follows RTASymbols: entries
// appended by anyone are indexed at the next lookup, a table that shrank is indexed anew.
class SymbolIndex {
 public:
  int32_t find(std::string_view name) {
    catchUp();
    const uint64_t h = hashOf(name);
    // Linear probing stops at the first free slot, and there is one because add keeps the slots at
    // most half full. The stored hashes are compared first, so names are compared only when those
    // agree.
    for (size_t i = h & mask_; slots_[i].addr >= 0; i = (i + 1) & mask_)
      if (slots_[i].hash == h && RTASymbols[slots_[i].addr].Name == name) return slots_[i].addr;
    return -1;
  }

  // Indexes the entries appended since the last call.
  void catchUp() {
    // A smaller table shows that addresses in the index may be stale, so indexing starts again
    // from address 0.
    if (RTASymbols.size() < covered_) clear();
    while (covered_ < RTASymbols.size()) {
      add(static_cast<int32_t>(covered_));
      ++covered_;
    }
  }

  void clear() {
    slots_.assign(64, Slot{});
    // The mask replaces a modulo and needs a power of two as the size: 64 here, doubled by grow.
    mask_ = slots_.size() - 1;
    used_ = 0;
    covered_ = 0;
  }

 private:
  struct Slot {
    int32_t addr = -1;
    uint64_t hash = 0;
  };

  static uint64_t hashOf(std::string_view s) { return std::hash<std::string_view>{}(s); }

  // A name already present keeps its lower address (array elements may repeat a name).
  void add(int32_t addr) {
    // Growing comes before the probe, since it moves the slots. With 64 slots and 32 names in use,
    // the next add gives 33 * 2 = 66 > 64 and doubles the slots to 128.
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const std::string& name = RTASymbols[addr].Name;
    const uint64_t h = hashOf(name);
    size_t i = h & mask_;
    for (; slots_[i].addr >= 0; i = (i + 1) & mask_)
      if (slots_[i].hash == h && RTASymbols[slots_[i].addr].Name == name) return;
    slots_[i] = Slot{addr, h};
    ++used_;
  }

  // Moves the entries by their stored hashes into twice the slots. The names are already distinct,
  // so no comparison is needed and used_ stays as it is.
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.addr < 0) continue;
      size_t i = s.hash & mask_;
      while (slots_[i].addr >= 0) i = (i + 1) & mask_;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_ = std::vector<Slot>(64);
  size_t mask_ = 63;
  size_t used_ = 0;
  size_t covered_ = 0;
};

SymbolIndex& symbolIndex() {
  static SymbolIndex index;
  return index;
}

// Judges the first character only; the value itself comes from QLBStrToDbl. The name must not be
// empty, which RTASymLookup ensures by turning an empty one into ".".
bool beginsNumber(const std::string& name) {
  const char c = name[0];
  return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

}  // namespace

void resetRtaTables() {
  RTAProgName = "User programm";
  RTACode.clear();
  ++RTACodeGeneration;
  RTASymbols.clear();
  symbolIndex().clear();
  RTAAdrX = RTAAdrY = RTAAdrZ = 0;
  RTAAdrX2 = RTAAdrY2 = RTAAdrZ2 = 0;
  RTAReportText.clear();
  RTAFileNo = 0;
  RTAMode = 0;
  RTAExit = 0;
  RTAErrHandled = 0;
  RTAKeptErrCode = 0;
  RTAOperandA = RTAOperandB = RTAOperandC = 0;
  RTAResultAddr = 0;
  RTAOutputText.clear();
  RTAEngineBusy = 0;
}

void RTATablesClear() {
  RTACode.assign(1, RTACodeLine{"init", 0, 0, 0, 7, 0, 0, 0});
  ++RTACodeGeneration;
  RTASymbols.assign(1, RTASymbolEntry{".", 0, "P"});
  symbolIndex().clear();
}

int32_t RTASymLookup(std::string& name, int32_t& length, const std::string& type) {
  if (length < 0) length = 0;
  if (name.empty()) name = ".";
  // The byte count is a cheap first test, as a text has no more characters than bytes. A name of
  // 1000 two-byte letters has 2000 bytes but passes, because its 1000 characters are within 1024.
  if (name.size() > kRtaMaxNameLength && textLength(name) > kRtaMaxNameLength) {
    FIXErrCode = err::SymbolNameTooLong;
    return 0;
  }
  const int32_t found = symbolIndex().find(name);
  if (found >= 0) {
    // The length alone decides here, whatever the type asked for; the address found is returned in
    // either case.
    if (length >= 2) FIXErrCode = err::SymbolInUse;
    return found;
  }
  const int64_t n = static_cast<int64_t>(RTASymbols.size());
  // n is the address the new entry will get, so 999999 is still accepted and the table can hold
  // 1000000 entries.
  if (n > kRtaMaxSymbolAddress) {
    FIXErrCode = err::SymbolTableFull;
    return 0;
  }
  // A name that begins like a number is a constant and carries its value from the moment it is
  // inserted; other names start at 0.
  RTASymbols.push_back(RTASymbolEntry{name, beginsNumber(name) ? QLBStrToDbl(name) : 0.0, type});
  if (type != "A") return static_cast<int32_t>(n);
  // The elements take the addresses n + 1 to n + 1 + length. For n = 36 and length 3 the pointer
  // at 36 gets the value 37, and X(0) to X(3) lie at 37 to 40. If they do not fit, the pointer
  // entry stays in the table without elements.
  if (n + length + 1 > kRtaMaxSymbolAddress) {
    FIXErrCode = err::SymbolTableFull;
    return static_cast<int32_t>(n);
  }
  RTASymbols[n].Value = static_cast<double>(n + 1);
  RTASymbols.reserve(static_cast<size_t>(n + length + 2));
  std::string element = name + "(";
  const size_t stem = element.size();
  // Elements are appended without a lookup, so a name that already exists is entered twice and the
  // index goes on answering with the lower address.
  for (int64_t j = 0; j <= length; ++j) {
    element.resize(stem);
    element += std::to_string(j);
    element += ')';
    RTASymbols.push_back(RTASymbolEntry{element, 0.0, "E"});
  }
  return static_cast<int32_t>(n);
}

namespace {

struct InstrGroup {
  int16_t cls;
  std::vector<std::string_view> mnemonics;
};

const std::unordered_map<std::string, int16_t>& instrKeys() {
  static const std::unordered_map<std::string, int16_t> keys = [] {
    const std::vector<InstrGroup> groups = {
        {-1, {"mov", "clr", "jump"}},
        {-2, {"add", "sub", "mul", "div"}},
        {1, {"neg", "abs"}},
        {2, {"power", "root", "sin", "cos", "tan", "cot", "sec", "csc", "asin", "acos",
             "atan", "acot", "asec", "acsc", "sinh", "cosh", "tanh", "coth", "sech", "csch",
             "asinh", "acosh", "atanh", "acoth", "asech", "acsch", "exp", "exp10", "exp2",
             "expx", "log", "log10", "log2", "logx", "bin", "not", "and", "or", "inc", "dec",
             "sgn", "round", "ceil", "floor", "fix", "frac", "clip", "cmod", "random"}},
        {3, {"cmpgt", "cmpge", "cmplt", "cmple", "cmpeq", "cmpne"}},
        {4, {"tstgt", "tstge", "tstlt", "tstle", "tsteq", "tstne"}},
        {5, {"adrof", "get", "put"}},
        {6, {"input", "output", "pause", "proof", "info", "cls", "printn", "prints", "read",
             "write", "save"}},
        {7, {"init", "nop", "mode", "halt", "errjump", "errcode", "exit", "end"}},
        {99, {"_lab", "_dim", "_var", "_config", "_name", "_end"}},
    };
    std::unordered_map<std::string, int16_t> m;
    for (const InstrGroup& g : groups)
      for (std::string_view mn : g.mnemonics) m.emplace((std::string(mn) + "------").substr(0, 7), g.cls);
    return m;
  }();
  return keys;
}

}  // namespace

// Padding and cutting give one fixed key length: "MOV" is looked up as "mov----" and has class -1,
// and "errcode2" is cut to "errcode" and has class 7.
int16_t RTAInstrClass(const std::string& token) {
  // Only ASCII letters occur in the keys, and no other character lower-cases into one of
  // them, so lower-casing ASCII decides the same as lower-casing every letter.
  const std::string key = toLowerAscii(textLeft(token + "------", 7));
  const auto& keys = instrKeys();
  const auto it = keys.find(key);
  return it == keys.end() ? kRtaNoInstruction : it->second;
}

std::string RTAFileNameClean(const std::string& text) {
  std::string out;
  // Works by code point, so a letter of several bytes gives one "_". "Test 1.Txt" becomes
  // "test_1_txt".
  for (char32_t c : toCodePoints(text)) {
    if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'$' || c == U'_' ||
        c == U'(' || c == U')')
      out += static_cast<char>(c);
    else if (c >= U'A' && c <= U'Z')
      out += static_cast<char>(c - U'A' + U'a');
    else
      out += '_';
  }
  return out;
}

}  // namespace qlb
