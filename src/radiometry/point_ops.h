#pragma once
// Grey-value point operations: each replaces every grey value of the source register,
// frame included, by a function of that value alone and writes the result into the target
// register, which receives the source's header. Parameters are references where the
// operation writes a corrected value back to its caller (a zero divisor, a clamped
// exponent, a clamped byte-swap mode).
//
// A run-time failure (a result beyond the 32-bit float range, a value that cannot be
// rounded to a 32-bit integer) ends the operation with code 86 and the failure's number and
// description; the rows done so far stay, the rest is 0. Levels or points that define no
// map are refused with code 97 before the target is touched.

#include <cstdint>
#include <limits>
#include <string>

#include "fix/matrix.h"

namespace qlb {

// s - v with s = black level + white level: the negative between the two levels.
void SUBRadNegate(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);
// -v.
void SUBRadInvert(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);
// value where v > threshold, else 0.
void SUBRadBinarize(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, float threshold, float value);
// v op c for the operators "+", "-", "*", "MUL", "/", "DIV", "CLR", "CLIP", "QUA",
// "SIGNED-QUA", "SQR", "SIGNED-SQR", "NOT" (any letter case); an unknown operator leaves
// the image 0. A divisor 0 of "/" and "DIV" becomes 1e-9, written back.
void SUBRadConstOperator(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& c,
                         const std::string& op);
// Gamma between the two levels; the exponent is clamped into 0.01 .. 100, written back.
void SUBRadGamma(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& exponent);
// An S curve through the black level, their middle and the white level; the exponent is
// clamped as for the gamma, written back. Equal levels are refused (97).
void SUBRadExpo3(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& exponent);
// newValue where lowest <= v <= highest.
void SUBRadChangeRange(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& lowest,
                       double& highest, double& newValue);
// The linear map through (x1, y1) and (x2, y2); equal x1 and x2 are refused (97).
void SUBRadLinear(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& x1, double& y1,
                  double& x2, double& y2);
// v limited to lowest .. highest (highest raised to lowest when below it).
void SUBRadClipRange(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& lowest,
                     double& highest);
// The two bytes of 16-bit values swapped: mode 0 unsigned, 1 signed, 2 signed with the
// SRTM/DTED sign-and-magnitude reading and empty pixels; below 0 becomes 0, above 2
// becomes 1, written back.
void SUBRadByteSwap(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& mode);

// Converts the grey values from the source's black and white levels into norm 1 (printing),
// 2 (light intensity), 3 (gouache) or 4 (light-shadow) and sets the target's levels to the
// norm's; another norm number gives an image of zeros with the levels unchanged. Equal
// levels are refused (97).
void SUBRadNormalize(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& norm);
// SUBRadNormalize with the values written over S's pixels instead of T's: register tn gets
// what SUBRadNormalize gives it but the pixels, and S is written only when the normalization
// ran through (where it stops on the way, S is left as it was). A caller that knows no value
// of S exceeds `largest` in magnitude (NaN aside) passes it: where no such value can leave the
// float range, the pass over S that only looks for one is left out (its polls stay).
void SUBRadNormalizeOverSource(FIXMatrix& S, int32_t sn, int32_t tn, int32_t& norm,
                               double largest = std::numeric_limits<double>::infinity());

// (v + addend) x factor into the target, for the shadings' contrast gain. The caller tests
// FIXErrCode afterwards.
void SUBAriGreyTransform(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double factor,
                         double addend);

}  // namespace qlb
