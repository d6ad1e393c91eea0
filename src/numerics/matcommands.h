#pragma once
// The eight matrix commands of the command engine on the four matrix registers.

#include <cstdint>
#include <string>

#include "numerics/matlib.h"

namespace qlb {

// Register 1 and 2 are operands, register 3 the result; register 4 is filled only by
// MatRead. They keep their contents between commands for the whole run.
extern MATMatrix MATReg1, MATReg2, MATReg3, MATReg4;
// Comment line and user numbers of the last matrix file read into register 1..4 (index 0
// unused).
extern std::string MATRegComment[5];
extern double MATRegUser1[5];
extern double MATRegUser2[5];

// Start-up state: every register never filled.
void resetMatCommandGlobals();
// Register 1..4 by number.
MATMatrix& MATReg(int32_t n);
// True once a command has put a matrix into register n.
bool MATRegFilled(int32_t n);

// IDA digits of the matrix arithmetics option: 2..5 give 80, 160, 320, 608; anything else
// 0 (double precision).
int16_t MATIdaDigitsOfOption(int32_t option);

// Runs "MatAdd", "MatMul", "MatInvers", "MatDump", "MatRead", "MatWrite", "MatFromRM" or
// "MatToRM" (exact names) and copies MATErrCode into FIXErrCode; any other name gives 24.
// A register that was never filled, or an accumulator without an image, raises "Subscript
// out of range" for the engine to report.
void SUBMatCommand(std::string& command, int32_t& L, std::string& T);

}  // namespace qlb
