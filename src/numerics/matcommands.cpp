/*
 * Runs one named matrix command at a time on four registers that outlive the call. SUBMatCommand
 * clears the error code, fetches operands through a filled check, marks the target register and
 * lets the matrix routines report through MATErrCode. That code is copied out at the end.
 * Inversion takes a detour that also judges the quality of its result.
 */
#include "numerics/matcommands.h"

#include <utility>

#include "core/errors.h"
#include "core/platform.h"
#include "fix/globals.h"
#include "core/globals.h"
#include "numerics/matfile.h"
#include "numerics/matinvert.h"
#include "numerics/matregister.h"
#include "registers/registers.h"

namespace qlb {

MATMatrix MATReg1, MATReg2, MATReg3, MATReg4;
std::string MATRegComment[5];
double MATRegUser1[5] = {0, 0, 0, 0, 0};
double MATRegUser2[5] = {0, 0, 0, 0, 0};

namespace {

bool g_filled[5] = {false, false, false, false, false};

// A replaced zero pivot is accepted only when the product of matrix and result still comes
// this close to the identity.
constexpr double kInverseTolerance = 1e-6;

// The flag is read before MATReg checks the number, so n must already lie within 0..4.
const MATMatrix& operand(int32_t n) {
  if (!g_filled[n]) raiseSubscriptOutOfRange();
  return MATReg(n);
}

MATMatrix& result(int32_t n) {
  g_filled[n] = true;
  return MATReg(n);
}

void invert() {
  MATIdaDigits = MATIdaDigitsOfOption(OptMatAriTyp);
  const MATMatrix& a = operand(1);
  // Register 3 counts as filled from here on, even if the inversion fails or is aborted.
  MATMatrix& r = result(3);
  MATInvert(a, r, &platform());
  if (MATErrCode != 0 || MATEpsCount == 0) return;
  // Without pivot search a singular matrix still yields a "result"; a replaced pivot is
  // only harmless when the inverse checks out.
  MATMatrix product;
  // For the 1 x 1 matrix 0 the inverse becomes 1 / MATEpsilon; the product is 0 instead of 1, so
  // the code ends as not solvable.
  MATMul(a, r, product);
  const double deviation = MATUnitDeviation(product);
  MATErrCode = deviation <= kInverseTolerance ? 0 : err::MatrixNotSolvable;
}

}  // namespace

int16_t MATIdaDigitsOfOption(int32_t option) {
  switch (option) {
    case 2: return 80;
    case 3: return 160;
    case 4: return 320;
    case 5: return 608;
    // 0 is below the 40 digits from which MATInvert considers its IDA path.
    default: return 0;
  }
}

void resetMatCommandGlobals() {
  for (int32_t n = 1; n <= 4; ++n) {
    MATReg(n).reset();
    g_filled[n] = false;
    MATRegComment[n].clear();
    MATRegUser1[n] = 0;
    MATRegUser2[n] = 0;
  }
}

MATMatrix& MATReg(int32_t n) {
  switch (n) {
    case 1: return MATReg1;
    case 2: return MATReg2;
    case 3: return MATReg3;
    case 4: return MATReg4;
    default:
      raiseSubscriptOutOfRange();
  }
}

bool MATRegFilled(int32_t n) { return n >= 1 && n <= 4 && g_filled[n]; }

void SUBMatCommand(std::string& command, int32_t& L, std::string& T) {
  MATErrCode = 0;
  // Operands are checked before the result register counts as filled.
  if (command == "MatAdd") {
    const MATMatrix& a = operand(1);
    const MATMatrix& b = operand(2);
    MATAdd(a, b, result(3));
  } else if (command == "MatMul") {
    const MATMatrix& a = operand(1);
    const MATMatrix& b = operand(2);
    MATMul(a, b, result(3), &platform());
  } else if (command == "MatInvers") {
    invert();
  } else if (command == "MatDump") {
    MATDump(operand(1), "File »" + T + "«: Matrix dump");
  } else if (command == "MatRead") {
    // With L outside 1..4 nothing is read and the code stays 0.
    if (L >= 1 && L <= 4) MATRead(T, MATRegComment[L], MATRegUser1[L], MATRegUser2[L], result(L));
  } else if (command == "MatWrite") {
    MATWrite(operand(3), "Quelba Matrix file", 1, 1, T);
  } else if (command == "MatFromRM") {
    // Reading into a local matrix keeps register 3 and its flag unchanged if the accumulator
    // access raises.
    MATMatrix m;
    MATFromRegister(RM00, 0, m);
    result(3) = std::move(m);
  } else if (command == "MatToRM") {
    MATToRegister(operand(1), RM00, 0, false);
  } else {
    MATErrCode = err::MatrixFileRead;
  }
  // A raised error skips this line, leaving FIXErrCode as it was.
  FIXErrCode = MATErrCode;
}

}  // namespace qlb
