#pragma once
// The tables of the one assembled RTA program: the code table (one record per executable
// source line, line 0 always "init") and the symbol table (one entry per distinct operand
// name, the index is the symbol's address), the globals the assembler, the processor, the
// listings and the projection engines share, the lookup-and-insert of symbols, the
// instruction classifier and the file-name rule of the RT file instructions.
//
// Addresses 0..35 are the predefined symbols ("." the empty operand, ".." the instruction
// pointer, "pi", the earth figure, "x" .. "Cy'"); user symbols follow from 36 in the order of
// their first appearance. An array "X" of length n is a pointer entry (type "A", value the
// address of X(0)) followed by the elements "X(0)" .. "X(n)" (type "E").

#include <cstdint>
#include <string>
#include <vector>

namespace qlb {

struct RTACodeLine {
  std::string Instr;        // lower-case mnemonic; empty in the blank record
  int32_t Addr1 = 0;        // operand addresses; 0 is the empty symbol "."
  int32_t Addr2 = 0;
  int32_t Addr3 = 0;
  int16_t InstrClass = 0;   // RTAInstrClass of the mnemonic
  double Executions = 0;    // counted by the processor since the last assembly
  double Errors = 0;
  uint8_t LastErrorCode = 0;
};

struct RTASymbolEntry {
  std::string Name;  // exactly as written; compared case-sensitively
  double Value = 0;
  std::string T;     // "P" predefined, "A" array pointer, "E" array element, else empty
};

// The highest address a symbol may get.
inline constexpr int32_t kRtaMaxSymbolAddress = 999999;
// Longest symbol name, in characters.
inline constexpr size_t kRtaMaxNameLength = 1024;
// The first address of the user's symbols.
inline constexpr int32_t kRtaFirstUserAddress = 36;
// Class of a token that is no instruction.
inline constexpr int16_t kRtaNoInstruction = -9999;

// ---- the assembled program -------------------------------------------------------------
extern std::string RTAProgName;  // "User programm" until "_name" sets it
extern std::vector<RTACodeLine> RTACode;
extern std::vector<RTASymbolEntry> RTASymbols;
extern int32_t RTAAdrX, RTAAdrY, RTAAdrZ;     // the input symbols x, y, z
extern int32_t RTAAdrX2, RTAAdrY2, RTAAdrZ2;  // the output symbols x', y', z'
extern std::string RTAReportText;  // the assembler's error listing or the last halt report
extern int16_t RTAFileNo;          // file channel of the source and the RT file instructions

// ---- run state shared with the processor and its windows ---------------------------------
extern int32_t RTAMode;         // 0 without stop, 1 stop on error, 2 stepwise
extern int16_t RTAExit;         // -1: the running program ends after the current step
extern int16_t RTAErrHandled;   // -1: errcode or errjump handled the current step's error
extern uint8_t RTAKeptErrCode;  // kept by errjump for a later errcode; 0 none
extern double RTAOperandA, RTAOperandB, RTAOperandC;  // operand values of the current step
extern int32_t RTAResultAddr;   // symbol the result check examines; 0 none
extern std::string RTAOutputText;

// Counts the clearings of the code table, so that the processor knows when the program it
// decoded was replaced.
extern uint64_t RTACodeGeneration;

// -1 while a projection engine holds the tables, from its own assembly to its end; other
// assemblies are refused meanwhile (RTAEngineLock).
extern int16_t RTAEngineBusy;

// Start-up values: no program, mode 0, every flag 0.
void resetRtaTables();

// Empties both tables for a new program: code line 0 "init" (class 7) and the symbol ".".
void RTATablesClear();

// The address of the symbol `name`, inserted when new. An empty name becomes "." and a
// negative length 0, in the caller's variables. `type` is the type of a new entry: "A"
// declares an array of the elements 0..length. Errors go to FIXErrCode and are never
// cleared here: 118 an array declared again with a length of 2 or more (the existing address
// is returned), 119 the table full (address 0, or the pointer's address when only its
// elements do not fit), 120 a name longer than 1024 characters (address 0).
int32_t RTASymLookup(std::string& name, int32_t& length, const std::string& type);

// The class of a mnemonic token: its first seven characters (padded with "-"), without
// case, decide; kRtaNoInstruction for any other token.
int16_t RTAInstrClass(const std::string& token);

// The file-name form of a text: "a".."z", digits, "$", "_", "(" and ")" stay, capitals
// become lower case, every other character becomes "_".
std::string RTAFileNameClean(const std::string& text);

}  // namespace qlb
