#pragma once
// The operation codes the processor decodes the mnemonics of the code table into, once per
// assembly, and what the instruction groups share: text operands and the checked integer
// conversions of labels, addresses and counts.

#include <cstdint>
#include <optional>
#include <string>

namespace qlb {

enum class RTAOp : uint8_t {
  Unknown,  // a class without mnemonics, or a mnemonic outside its line's class: 116
  // class -1, -2 and 1
  Mov, Clr, Jump, Add, Sub, Mul, Div, Neg, Abs,
  // classes 3 and 4
  Cmpgt, Cmpge, Cmplt, Cmple, Cmpeq, Cmpne,
  Tstgt, Tstge, Tstlt, Tstle, Tsteq, Tstne,
  // class 5
  Adrof, Get, Put,
  // class 6
  Input, Output, Pause, Proof, Info, Cls, Printn, Prints, Save, Read, Write,
  // class 7
  Nop, Mode, Halt, Errcode, Errjump, Exit,
  // class 2: the numeric functions, those whose result the processor checks first
  Power, Root, Exp, Exp10, Exp2, Expx, Log, Log10, Log2, Logx,
  Sin, Cos, Tan, Cot, Sec, Csc, Asin, Acos, Atan, Acot, Asec, Acsc,
  Sinh, Cosh, Tanh, Coth, Sech, Csch, Asinh, Acosh, Atanh, Acoth, Asech, Acsch,
  Bin, Not, And, Or, Inc, Dec, Clip, Cmod, Random,
  // class 2, written without the result check
  Sgn, Round, Ceil, Floor, Fix, Frac,
};

inline bool RTAIsFunction(RTAOp op) { return op >= RTAOp::Power; }
// Whether the processor's result check examines what a function of class 2 wrote.
inline bool RTAFunctionChecked(RTAOp op) { return op >= RTAOp::Power && op < RTAOp::Sgn; }

// A value that does not fit the integer type an instruction converts it to: the processor's
// fault 88.
struct RTAConversionFault {};

// Int(x) as a 32-bit integer; throws RTAConversionFault outside its range (or NaN).
int32_t RTAIntChecked(double x);
// Int(x) as a 16-bit integer; throws RTAConversionFault outside its range.
int16_t RTAInt16Checked(double x);

// The text of a text operand: the name of the symbol at addr with "~" as a blank and "\" as
// lineBreak; the empty text for the missing operand (address 0).
std::string RTAOperandText(int32_t addr, const char* lineBreak);

// The value a numeric function of class 2 gives, from the step's operand copies
// RTAOperandA to RTAOperandC (some functions change the copies, never the symbols); raises
// its error codes into FIXErrCode, the last one raised wins. The result may be beyond the
// largest magnitude (the result check clips it) but is finite unless the hardware cannot
// represent it, which the caller treats as a fault.
double RTAFunction(RTAOp op);

// One instruction of class 6 at code line ip; returns Next IP. File and window failures
// arrive as exceptions, which the processor turns into its fault 88.
int32_t RTAIoInstruction(RTAOp op, int32_t ip, int32_t addr1, int32_t addr2, int32_t addr3);

}  // namespace qlb
