#pragma once
// Arithmetic of two images, the AGAD blend of two images under a control image, the
// weighted addition and the in-place average of a tile into a mosaic.
//
// The first operand A fixes size, frame and header of the result R. An operand with A's
// geometry (size and geo corners) is read position by position; any other is read at the
// nearest pixel of each A pixel's geo position, its frame and everything beyond counting
// as outside. Operands of different colour models give a one-band "MONO" result after a
// message box. A run-time failure (a band the second operand lacks, a result beyond the
// 32-bit float range, a value that cannot be rounded to a 32-bit integer, an integer
// divisor of 0) ends the operation with code 86 and the failure's number and description;
// the rows done so far stay. With TestFlag -1 nothing is trapped.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

// R = A op B for the operation names "ADD", "MADD", "SUB", "MUL", "DIV", "INTDIV", "MOD",
// "GEOADD", "ARCTAN", "AND", "OR", "MIN", "MAX" in any letter case; another name leaves R
// 0. Cancel in the colour-model box gives code 91 with nothing computed.
void SUBAriOperate(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& R, int32_t rn,
                   const std::string& operation);

// R = (1 - t) B + t A, t from band 1 of the control image C between its black (0) and
// white (1) level, clamped into 0 .. 1.
void SUBAriAgad(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& C, int32_t cn, FIXMatrix& R,
                int32_t rn);
// SUBAriAgad with A = factor B, each pixel as a 32-bit float, and A's header from register
// an: for a caller that knows those products to be A's pixels bit for bit, so that A need
// not be held as an image of its own.
void SUBAriAgadScaled(int32_t an, FIXMatrix& B, int32_t bn, double factor, FIXMatrix& C, int32_t cn, FIXMatrix& R,
                      int32_t rn);

// R = w1 A + w2 B, B always read through geo coordinates (0 outside B and in its frame).
void SUBAriWeightedAdd(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& R, int32_t rn,
                       double& w1, double& w2);

// Averages A's inner image into T in place where T's pixel grid holds A's exactly; a value
// of -9999 or e counts as empty and gives way to the other. No pixel identity gives code 69,
// different band counts 54, with T unchanged.
void SUBAriAverage(FIXMatrix& A, int32_t an, FIXMatrix& T, int32_t tn, float e);

}  // namespace qlb
