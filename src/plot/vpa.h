#pragma once
// VPA, the vector plot language: a text of instruction lines, each a mnemonic and
// blank-separated parameters, drawn into an image register through the plot library.
// The file reader runs as the command "VPAAssembler"; the main window also hands single
// lines to the interpreter and shows the documentation text.
//
// Every drawing instruction is turned into one VpaCall (the plot routine's name and its
// arguments, read from the line) and handed to an executor, by default the plot library;
// tests put a recorder there to see exactly which call a line makes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fix/matrix.h"
#include "plot/primitives.h"

namespace qlb {

// The line the interpreter executes; the single-instruction item offers it as the default.
extern std::string VpaLine;
// The current line of a file run, from 1; kept after the run (titles of STOP and PAUSE).
extern int32_t VpaLineNumber;
void resetVpa();

// One call of a plot routine with the arguments of an instruction line, in their order
// within each kind.
struct VpaCall {
  std::string routine;                     // "PLTLine", "PLTCrossOpen", "PLTSet", ...
  std::vector<PLTPt> points;
  std::vector<double> numbers;             // numbers; coordinate lists and SET values
  std::vector<std::vector<float>> greys;   // grey vectors, 32 values or more
  std::string text;                        // path data, pixel text, SET name
  std::vector<int32_t> whole;              // sign code, label number, channel
};
using VpaExecutor = std::function<void(FIXMatrix& M, int32_t reg, const VpaCall& call)>;
// Installs an executor; an empty one returns to the plot library.
void setVpaExecutor(VpaExecutor executor);
// The plot library's executor.
void vpaExecute(FIXMatrix& M, int32_t reg, const VpaCall& call);

// The words of a line: a double quote toggles quoting and is dropped, a blank or TAB inside
// quotes becomes "~"; then TABs count as blanks, runs of blanks as one, and the line is split
// at each blank without trimming (a leading blank gives an empty first word, a trailing one
// an empty last word). An empty line has no word.
std::vector<std::string> vpaCutLine(std::string_view line);

// The decimal number at the start of a word ("." the decimal point, an optional sign and
// exponent); 0 when the word does not begin with one.
double vpaLeadingNumber(std::string_view word);

// Executes VpaLine on register reg (matrix M). An ordinary end sets code to 0, also over a
// code the plot routine set; a cancelled STOP or PAUSE box leaves 90. A run-time failure is
// trapped unless TestFlag is -1: code 86 with the failure's number and description kept.
// IMAGENEW refuses more than 32 bands (97) and an image larger than the memory left (50)
// before register 0 changes.
void SUBVpaInterpretLine(FIXMatrix& M, int32_t reg, uint8_t& code);

// The command "VPAAssembler": asks for a ".vpa" file and executes it line by line into the
// target. The source pair is not used. Codes: 91 cancelled dialog or operator abort, 90 a
// cancelled STOP or PAUSE box. A line that fails does not stop the run, but the run ends
// with that line's code (86 for a run-time failure) and names the first failing line in the
// error subtext.
void SUBVpaPlotFile(FIXMatrix& unusedM, int32_t unusedReg, FIXMatrix& M, int32_t reg);

// The documentation text (the plot library is initialised first when it is not yet).
std::string SUBVpaDocumentation(std::string& text);

}  // namespace qlb
