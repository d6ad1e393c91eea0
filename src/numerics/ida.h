#pragma once
// High-precision fixed-point numbers ("integer digit arrays") and their arithmetic.
//
// An IdaNumber holds element 0 = sign (-1, 0, +1) and elements 1..n = base-10000 proto
// digits, least significant first, with the decimal point between elements n/2 and
// n/2 + 1. The configured length N = IDADIG1 / 4 proto digits (40..608 decimal digits).
// Addition and subtraction are exact; multiplication and division keep N/2 proto digits
// after the point and truncate toward zero.
//
// Errors go to the sticky IDAErrCode: routines set it and never clear it on success, and
// the signed operations return zero while it is set, so a caller clears it before a
// computation and tests it afterwards.

#include <cstdint>
#include <vector>

namespace qlb {

using IdaNumber = std::vector<int16_t>;

// ---- library state -------------------------------------------------------------------
extern int32_t IDADIG1;     // decimal digits of a number; 0 until first initialised
extern int32_t IDADIG2;     // decimal digits per proto digit, always 4
extern bool IDAIsInit;      // true once IdaXInit has run
extern uint8_t IDAErrCode;  // sticky error code, 0 = none
extern int16_t IDATextForm; // text form chosen by IdaXConfig: 1 compact, 2 english, 3 german

// Start-up values: not initialised, IDADIG1 0, no error.
void resetIdaGlobals();

// Derived from IDADIG1 by IdaXInit (initialising the library first if needed).
int32_t idaLength();  // N, the proto digits of a number

// ---- administration --------------------------------------------------------------------
void IdaXInit();
// i: wanted decimal digits (0 keeps them); j: ignored; k: text form 1..3 (others ignored).
void IdaXConfig(int16_t i, int16_t j);
void IdaXConfig(int16_t i, int16_t j, int16_t k);
IdaNumber IdaXValid(const IdaNumber& a);

// ---- constant numbers -------------------------------------------------------------------
// Without a length: length N. A length of 10 or more is rounded down to even; a smaller
// one is raised to 10, in the caller's variable too.
IdaNumber IdaXClr();
IdaNumber IdaXClr(int16_t& i);
IdaNumber IdaXEps();
IdaNumber IdaXEps(int16_t& i);
// Always of length N; the length argument is only clamped like the others.
IdaNumber IdaXMax();
IdaNumber IdaXMax(int16_t& i);

// ---- conversions ---------------------------------------------------------------------------
IdaNumber IdaXFromDouble(double d);
double IdaXToDouble(const IdaNumber& a);
IdaNumber IdaXFromInt(int32_t i);
IdaNumber IdaXToLongIda(const IdaNumber& a);
IdaNumber IdaXFromLongIda(const IdaNumber& l);
IdaNumber IdaXToExtendIda(const IdaNumber& a);

IdaNumber IdaFromDouble(double d);
double IdaToDouble(const IdaNumber& a);
IdaNumber IdaFromInt(int32_t i);

// ---- arithmetic --------------------------------------------------------------------------
IdaNumber IdaAdd(const IdaNumber& a, const IdaNumber& b);
IdaNumber IdaSub(const IdaNumber& a, const IdaNumber& b);
IdaNumber IdaMul(const IdaNumber& a, const IdaNumber& b);
IdaNumber IdaDiv(const IdaNumber& a, const IdaNumber& b);

IdaNumber IdaXAdd(const IdaNumber& a, const IdaNumber& b);
IdaNumber IdaXSub(const IdaNumber& a, const IdaNumber& b);
IdaNumber IdaXMul(const IdaNumber& a, const IdaNumber& b);
IdaNumber IdaXDiv(const IdaNumber& a, const IdaNumber& b);

// On absolute values (the signs are not read); the second number is at least as long as
// the first, whose length the result has.
IdaNumber IdaXAddA(const IdaNumber& a, const IdaNumber& b);
IdaNumber IdaXSubA(const IdaNumber& a, const IdaNumber& b);
IdaNumber IdaXMulA(const IdaNumber& a, const IdaNumber& b);
IdaNumber IdaXDivA(const IdaNumber& a, const IdaNumber& b);
// a times one proto digit; p <= 0 gives zero, p > 9999 is lowered to 9999 (also in p).
IdaNumber IdaXMulP(const IdaNumber& a, int16_t& p);
// The quotient proto digit: the largest g with b * g not above a (Double estimate, with
// IdaXDivI as fallback), and the same found in IDA arithmetic alone.
int16_t IdaXDivID(const IdaNumber& a, const IdaNumber& b);
int16_t IdaXDivI(const IdaNumber& a, const IdaNumber& b);

IdaNumber IdaXNeg(const IdaNumber& a);
IdaNumber IdaXCom(const IdaNumber& a);
IdaNumber IdaXAbs(const IdaNumber& a);
IdaNumber IdaXSftP(const IdaNumber& a, int16_t i);
IdaNumber IdaXSftPL(const IdaNumber& a);
IdaNumber IdaXSftPR(const IdaNumber& a);
bool IdaXCmpGT(const IdaNumber& a, const IdaNumber& b);
bool IdaXTstEQ(const IdaNumber& a);

}  // namespace qlb
