/*
 * Does fixed-point arithmetic on arrays of base-10000 digits. The signed operations look at the
 * two signs, pass absolute values to a kernel routine, then fix the sign and normalise the result
 * through IdaXValid. Multiplication and division pack the digits into base 10^8 limbs, compute
 * exactly there and cut the wanted digits out again. The routines share the configured length in
 * g_ida and the error code IDAErrCode, which the signed operations and thus the comparisons also
 * read. The public routines that depend on the length initialise the library on first use, so no
 * explicit start-up call is needed.
 */
#include "numerics/ida.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"

namespace qlb {

// The start value 0 makes IdaXInit choose 160 digits.
int32_t IDADIG1 = 0;
int32_t IDADIG2 = 4;
bool IDAIsInit = false;
uint8_t IDAErrCode = 0;
int16_t IDATextForm = 0;

namespace {

// Values derived from IDADIG1 by IdaXInit.
struct Derived {
  // The values here match the default of 160 digits; only limitDigits = -1 marks the power as
  // still to be computed.
  int32_t n = 40;          // N
  int32_t half = 20;       // N / 2
  double limit = 1e80;     // 10^(IDADIG1 / 2): Doubles from here on do not fit
  int32_t limitDigits = -1;  // the IDADIG1 of limit (-1: not worked out)
};
Derived g_ida;

constexpr int32_t kBase = 10000;
constexpr int32_t kMaxDigit = 9999;

// The first call runs IdaXInit, which also clears IDAErrCode; later calls leave the state alone.
void ensureInit() {
  if (!IDAIsInit) IdaXInit();
}

// Highest valid index, which is also the digit count, since element 0 is the sign; -1 for an empty
// vector.
int upper(const IdaNumber& a) { return static_cast<int>(a.size()) - 1; }

IdaNumber zeroOf(int n) { return IdaNumber(static_cast<size_t>(n) + 1, 0); }

// Upper bound of a number a kernel routine works on; a number without elements is a
// programming error of the caller, as reading past an array is.
int lengthOf(const IdaNumber& a) {
  if (a.size() < 2) raiseSubscriptOutOfRange();
  return upper(a);
}

// The kernels read b up to the length of a, so a shorter b must stop here; a longer one passes.
void requireLength(const IdaNumber& b, int n) {
  if (upper(b) < n) raiseSubscriptOutOfRange();
}

// Forces a digit into 0..9999, so that the limb arithmetic can rely on its column bounds even for
// numbers that never went through IdaXValid.
int16_t cleanDigit(int16_t d) { return d < 0 ? 0 : (d > kMaxDigit ? kMaxDigit : d); }

// The caller's variable changes only when it is too small: 7 returns 10 and sets i to 10, while 13
// returns 12 and leaves i at 13.
int constantLength(int16_t& i) {
  if (i >= 10) return 2 * (i / 2);
  i = 10;
  return 10;
}

// ---- wide unsigned integers in base 10^8 (two proto digits a limb) ----------------------
// The kernels compute exact products and quotients on these and hand back proto digits;
// the results are digit for digit those of the proto-digit schoolbook methods.

using Limbs = std::vector<uint32_t>;
// A limb product stays below 10^16, which leaves room in 64 bits for adding many of them before a
// carry is needed.
constexpr uint64_t kLimbBase = 100000000ULL;

// count proto digits (least significant first) into limbs
Limbs packDigits(const int16_t* d, size_t count) {
  // An odd count rounds up, and the upper half of the last limb then stays 0.
  Limbs l((count + 1) / 2, 0);
  for (size_t i = 0; i < count; ++i) {
    uint32_t v = static_cast<uint32_t>(cleanDigit(d[i]));
    // Digits with an even index fill the low half of a limb, odd ones the high half: 1234 followed
    // by 5 gives 51234.
    l[i / 2] += (i % 2 == 0) ? v : v * 10000u;
  }
  return l;
}

// The proto digit with 0-based index k of a limb number (0 beyond its end).
int16_t protoDigit(const Limbs& l, size_t k) {
  if (k / 2 >= l.size()) return 0;
  uint32_t v = l[k / 2];
  return static_cast<int16_t>(k % 2 == 0 ? v % 10000u : v / 10000u);
}

// Keeps at least one limb, so zero is a single 0 and back() stays valid.
void trim(Limbs& l) {
  while (l.size() > 1 && l.back() == 0) l.pop_back();
}

// Brings each column below 10^8 and hands the excess upwards. A carry out of the last column would
// be lost; mulLimbs allocates one column more than a product can fill, so none arises there.
void carryPass(std::vector<uint64_t>& acc) {
  uint64_t carry = 0;
  for (auto& v : acc) {
    uint64_t t = v + carry;
    v = t % kLimbBase;
    carry = t / kLimbBase;
  }
}

Limbs mulLimbs(const Limbs& a, const Limbs& b) {
  std::vector<uint64_t> acc(a.size() + b.size() + 1, 0);
  // A column takes at most 1844 products below 10^16 before 64 bits overflow.
  constexpr size_t kRowsPerPass = 1000;
  for (size_t i = 0; i < a.size(); ++i) {
    const uint64_t ai = a[i];
    if (ai != 0) {
      uint64_t* col = acc.data() + i;
      for (size_t j = 0; j < b.size(); ++j) col[j] += ai * b[j];
    }
    // After 1000 rows a column holds at most about 10^19, still under the 64-bit limit of about
    // 1.8 * 10^19; the pass resets it below 10^8.
    if ((i + 1) % kRowsPerPass == 0) carryPass(acc);
  }
  carryPass(acc);
  Limbs r(acc.size());
  for (size_t i = 0; i < acc.size(); ++i) r[i] = static_cast<uint32_t>(acc[i]);
  return r;
}

// floor(u / v) for v not zero (long division, Knuth's algorithm D).
Limbs divLimbs(Limbs u, Limbs v) {
  trim(u);
  trim(v);
  const size_t n = v.size();
  // A dividend with fewer limbs than the divisor is smaller than it, so the quotient is 0.
  if (u.size() < n) return Limbs{0};
  const size_t m = u.size() - n;
  Limbs q(m + 1, 0);
  // The general method below reads the two top limbs of v, so a single-limb divisor needs its own
  // loop. The remainder stays below v[0], which keeps cur under 10^16 and each quotient limb under
  // 10^8.
  if (n == 1) {
    uint64_t rem = 0;
    for (size_t j = u.size(); j-- > 0;) {
      uint64_t cur = rem * kLimbBase + u[j];
      q[j] = static_cast<uint32_t>(cur / v[0]);
      rem = cur % v[0];
    }
    return q;
  }
  // Normalise so that the top limb of v is at least half the base.
  const uint64_t d = kLimbBase / (static_cast<uint64_t>(v[n - 1]) + 1);
  auto scale = [d](Limbs& x) {
    uint64_t carry = 0;
    for (auto& limb : x) {
      uint64_t t = limb * d + carry;
      limb = static_cast<uint32_t>(t % kLimbBase);
      carry = t / kLimbBase;
    }
    x.push_back(static_cast<uint32_t>(carry));
  };
  // The limb appended to u is needed: the first round, j = m, reads u[m + n].
  scale(u);
  scale(v);
  v.pop_back();  // v keeps its length: the scaled top limb cannot carry
  const uint64_t vTop = v[n - 1];
  const uint64_t vNext = v[n - 2];
  for (size_t j = m + 1; j-- > 0;) {
    uint64_t num = static_cast<uint64_t>(u[j + n]) * kLimbBase + u[j + n - 1];
    uint64_t qhat = num / vTop;
    uint64_t rhat = num % vTop;
    // The estimate from the top limb alone can be too large; testing it against the next limb
    // leaves it at most one too large. Once rhat reaches the base the test can no longer hold, so
    // the loop ends.
    while (qhat >= kLimbBase || qhat * vNext > rhat * kLimbBase + u[j + n - 2]) {
      --qhat;
      rhat += vTop;
      if (rhat >= kLimbBase) break;
    }
    // u[j .. j+n] -= qhat * v
    int64_t borrow = 0;
    uint64_t carry = 0;
    for (size_t i = 0; i < n; ++i) {
      uint64_t p = qhat * v[i] + carry;
      carry = p / kLimbBase;
      // The difference is taken in signed 64 bits, because a negative value is what signals the
      // borrow from the next limb.
      int64_t s = static_cast<int64_t>(u[i + j]) - static_cast<int64_t>(p % kLimbBase) - borrow;
      borrow = s < 0 ? 1 : 0;
      u[i + j] = static_cast<uint32_t>(s < 0 ? s + static_cast<int64_t>(kLimbBase) : s);
    }
    int64_t s = static_cast<int64_t>(u[j + n]) - static_cast<int64_t>(carry) - borrow;
    // A negative top limb means that qhat * v exceeded this part of u.
    if (s < 0) {
      // qhat was one too large: add v back.
      --qhat;
      uint64_t c = 0;
      for (size_t i = 0; i < n; ++i) {
        uint64_t t = static_cast<uint64_t>(u[i + j]) + v[i] + c;
        u[i + j] = static_cast<uint32_t>(t % kLimbBase);
        c = t / kLimbBase;
      }
      s += static_cast<int64_t>(c);  // the borrow out of the top is paid back
    }
    u[j + n] = static_cast<uint32_t>(s);
    q[j] = static_cast<uint32_t>(qhat);
  }
  return q;
}

// ---- the quotient-digit search ---------------------------------------------------------

// The integer g brought to a length of the formats the division meets.
IdaNumber integerAtLength(int16_t g, int len) {
  // IdaXFromInt builds length N; the conversions below widen it with the decimal point kept in the
  // middle, so it can be multiplied by numbers of that length.
  IdaNumber t = IdaXFromInt(g);
  const int n = g_ida.n;
  if (len == n) return t;
  if (len == n + 16) return IdaXToExtendIda(t);
  if (len == 2 * n) return IdaXToLongIda(t);
  if (len == 4 * n) return IdaXToLongIda(IdaXToLongIda(t));
  platform().showMessage("Length error in IdaXDivI (Its an programming error. In release version forbidden!)", "",
                         MsgButtons::Ok);
  // The search goes on with the integer at the units place of the length asked for.
  IdaNumber r = zeroOf(std::max(len, 1));
  // The units digit belongs at len / 2 + 1. Three digits hold any integer IdaXFromInt makes, and
  // places outside the array are skipped.
  r[0] = t[0];
  for (int k = 1; k <= 3; ++k) {
    int dst = len / 2 + k;
    if (dst >= 1 && dst <= len) r[dst] = t[g_ida.half + k];
  }
  return r;
}

// Trials g = e + 1, e, e - 1, e - 2: the first g with b * g not above a; e - 3 untested.
int16_t digitTrials(const IdaNumber& a, const IdaNumber& b, int32_t e) {
  // Starting one above the estimate lets a slightly low e be corrected too. With a = 20, b = 3 and
  // e = 7 the products 24 and 21 are above 20, 18 is not, and 6 is returned.
  int32_t g = e + 1;
  for (int trial = 0; trial < 4; ++trial) {
    IdaNumber t = integerAtLength(static_cast<int16_t>(g), upper(a));
    if (!IdaXCmpGT(IdaXMulA(b, t), a)) return static_cast<int16_t>(g);
    --g;
  }
  return static_cast<int16_t>(g);
}

enum class Op { Add, Sub, Mul, Div };

// Reduces the four sign combinations to a kernel call on absolute values plus an optional
// negation. IdaXSubA returns a signed result, so one negation suffices whichever operand is
// larger: -5 + 3 takes 5 - 3 = 2 and gives -2, while -3 + 5 takes 3 - 5 = -2 and gives 2.
IdaNumber signedOperation(Op op, const IdaNumber& a, const IdaNumber& b) {
  ensureInit();
  const bool an = !a.empty() && a[0] < 0;
  const bool bn = !b.empty() && b[0] < 0;
  IdaNumber r;
  bool minus = false;
  switch (op) {
    case Op::Add:
      if (!an && !bn) r = IdaXAddA(a, b);
      else if (an && !bn) r = IdaXSubA(IdaXAbs(a), b), minus = true;
      else if (!an && bn) r = IdaXSubA(a, IdaXAbs(b));
      else r = IdaXAddA(IdaXAbs(a), IdaXAbs(b)), minus = true;
      break;
    case Op::Sub:
      if (!an && !bn) r = IdaXSubA(a, b);
      else if (an && !bn) r = IdaXAddA(IdaXAbs(a), b), minus = true;
      else if (!an && bn) r = IdaXAddA(a, IdaXAbs(b));
      else r = IdaXSubA(IdaXAbs(a), IdaXAbs(b)), minus = true;
      break;
    case Op::Mul:
    case Op::Div: {
      auto kernel = op == Op::Mul ? IdaXMulA : IdaXDivA;
      if (!an && !bn) r = kernel(a, b);
      else if (an && !bn) r = kernel(IdaXAbs(a), b), minus = true;
      else if (!an && bn) r = kernel(a, IdaXAbs(b)), minus = true;
      else r = kernel(IdaXAbs(a), IdaXAbs(b));
      break;
    }
  }
  // An error left over from an earlier call counts as well, so the computed digits are dropped
  // until the caller clears the code. The zero has length N after addition and subtraction,
  // otherwise the length of a.
  if (IDAErrCode != 0) {
    const bool additive = op == Op::Add || op == Op::Sub;
    return IdaXValid(zeroOf(additive ? g_ida.n : upper(a)));
  }
  // The kernels may return sign 1 with only zero digits; IdaXValid turns that, negated or not,
  // into sign 0.
  return IdaXValid(minus ? IdaXNeg(r) : r);
}

}  // namespace

// Must restore g_ida too, since its cached power and length belong to the old digit count.
void resetIdaGlobals() {
  IDADIG1 = 0;
  IDADIG2 = 4;
  IDAIsInit = false;
  IDAErrCode = 0;
  IDATextForm = 0;
  g_ida = Derived{};
}

int32_t idaLength() {
  ensureInit();
  return g_ida.n;
}

// ---- administration -----------------------------------------------------------------------

void IdaXInit() {
  // The flag is set here and the error code cleared, so each initialisation, including those made
  // by IdaXConfig, discards an earlier error.
  IDAIsInit = true;
  IDAErrCode = 0;
  int32_t d = IDADIG1 == 0 ? 160 : IDADIG1;
  IDADIG2 = 4;
  // Multiples of 8 decimal digits make N even, so the decimal point falls exactly between two
  // elements: 100 becomes 96, N = 24 and half = 12. Values outside 40..608 are pulled to the
  // nearest bound.
  d = (d / 8) * 8;
  d = std::clamp(d, 40, 608);
  IDADIG1 = d;
  g_ida.n = IDADIG1 / IDADIG2;
  g_ida.half = g_ida.n / 2;
  // Every matrix inversion configures the numbers again: the power is worked out only when
  // the digits change.
  if (IDADIG1 != g_ida.limitDigits) {
    // The largest case, 608 digits, gives 10^304, which a double can still hold.
    g_ida.limit = std::pow(10.0, IDADIG1 / 2);
    g_ida.limitDigits = IDADIG1;
  }
}

namespace {
void configure(int16_t i, const int16_t* k) {
  // This first call sets IDADIG2, on which the divisibility test depends, and clears old errors,
  // so that an Invalid set below is the only one left.
  IdaXInit();
  if (i != 0) {
    // Unlike IdaXInit, which rounds, this rejects: 96 is accepted, 100 is not. A rejected length
    // also skips the text form and keeps the digits in force.
    if (i % (2 * IDADIG2) != 0 || i < 40 || i > 608) {
      IDAErrCode = idaerr::Invalid;
      return;
    }
    IDADIG1 = i;
  }
  if (k && *k >= 1 && *k <= 3) IDATextForm = *k;
  // Derives N, half and limit from the new IDADIG1; without it the new digit count would not take
  // effect.
  IdaXInit();
}
}  // namespace

void IdaXConfig(int16_t i, int16_t j) { configure(i, nullptr); }
void IdaXConfig(int16_t i, int16_t j, int16_t k) { configure(i, &k); }

// Returns a normalised copy: sign reduced to -1, 0 or 1, digits forced into 0..9999, sign 0 when
// all digits are 0. A digit such as 12000 becomes 9999 and sets Invalid. Fewer than five elements
// give a zero of length N and the same error. A sign of 0 is kept even over nonzero digits, so
// such a number counts as zero.
IdaNumber IdaXValid(const IdaNumber& a) {
  ensureInit();
  if (a.size() < 5) {
    IDAErrCode = idaerr::Invalid;
    return zeroOf(g_ida.n);
  }
  IdaNumber r = a;
  if (r[0] > 0) r[0] = 1;
  else if (r[0] < 0) r[0] = -1;
  bool any = false;
  for (size_t k = 1; k < r.size(); ++k) {
    if (r[k] > kMaxDigit || r[k] < 0) {
      r[k] = cleanDigit(r[k]);
      IDAErrCode = idaerr::Invalid;
    }
    any = any || r[k] != 0;
  }
  if (!any) r[0] = 0;
  return r;
}

// ---- constant numbers ---------------------------------------------------------------------

IdaNumber IdaXClr() {
  ensureInit();
  return zeroOf(g_ida.n);
}
IdaNumber IdaXClr(int16_t& i) {
  ensureInit();
  return zeroOf(constantLength(i));
}

// Smallest positive number: element 1 is the lowest digit, so at N = 40 the value is 10000^-20 =
// 10^-80.
IdaNumber IdaXEps() {
  IdaNumber r = IdaXClr();
  r[0] = 1;
  r[1] = 1;
  return r;
}
IdaNumber IdaXEps(int16_t& i) {
  IdaNumber r = IdaXClr(i);
  r[0] = 1;
  r[1] = 1;
  return r;
}

IdaNumber IdaXMax() {
  ensureInit();
  IdaNumber r(static_cast<size_t>(g_ida.n) + 1, kMaxDigit);
  r[0] = 1;
  return r;
}
IdaNumber IdaXMax(int16_t& i) {
  ensureInit();
  // Called only for its effect on i; the returned length is not used.
  constantLength(i);
  return IdaXMax();
}

// ---- conversions -----------------------------------------------------------------------------

IdaNumber IdaXFromDouble(double d) {
  ensureInit();
  IdaNumber r = zeroOf(g_ida.n);
  if (std::isnan(d)) {
    // No digits to take: a failed conversion.
    IDAErrCode = idaerr::Conversion;
    return r;
  }
  r[0] = d > 0 ? 1 : (d < 0 ? -1 : 0);
  if (d == 0) return r;
  double v = std::fabs(d);
  // Infinity ends here too. The result has its sign but no digits, which IdaXValid reduces to a
  // plain zero.
  if (v >= g_ida.limit) {
    IDAErrCode = idaerr::TooLarge;
    return r;
  }
  int16_t s = 0;
  // Brings v down to at most 10000 and counts the steps, so that the multiplication by limit stays
  // in range. 25000000 becomes 2500 with s = 1, and the final shift by one place restores the
  // factor 10000.
  while (v > 10000.0) {
    v = v / 10000.0;
    ++s;
  }
  // Moves the kept fraction digits in front of the point; the loop then splits off one base-10000
  // digit per round, lowest first.
  v = v * g_ida.limit;
  for (int j = 1; j <= g_ida.n; ++j) {
    double q = v / 10000.0;
    double f = std::trunc(q);
    double p = 10000.0 * f;
    double t = v - p;
    // Rounding in the double arithmetic can push the remainder out of range; it then counts as 0.
    if (std::fabs(t) > 10000.0 || t < 0) t = 0;
    r[j] = static_cast<int16_t>(std::trunc(t));
    v = p / 10000.0;
  }
  return IdaXSftP(r, s);
}

// Uses only the six digits from the highest nonzero one down, at least 21 decimal digits and so
// more than a double can hold, then scales by the power of 10000 belonging to the lowest of them.
double IdaXToDouble(const IdaNumber& a) {
  ensureInit();
  IdaNumber w = IdaXValid(a);
  const int n = upper(w);
  int t = 5;
  for (int k = n; k >= 6; --k) {
    if (w[k] != 0) {
      t = k;
      break;
    }
  }
  const int m = t - 6;
  // The six proto digits from t down, the top one in the sixth place; places that lie
  // outside the number (short numbers) count as 0.
  double v = 0;
  for (int k = 6; k >= 1; --k) {
    int src = k + m;
    v = v * 10000.0 + ((src >= 1 && src <= n) ? w[src] : 0);
  }
  // Element k weighs 10000^(k - 1 - n/2), and the lowest digit taken is element m + 1. For the
  // number 1 at n = 40, t = 21 and m = 15, so v = 10000^5 and e = -5, which gives 1 again.
  const int e = m - n / 2;
  if (e != 0) {
    double p = std::pow(10000.0, std::abs(e));
    // Long numbers can need a power beyond the double range; the result is then 0 with Conversion
    // set.
    if (!std::isfinite(p)) {
      IDAErrCode = idaerr::Conversion;
      return 0;
    }
    v = e > 0 ? v * p : v / p;
    if (!std::isfinite(v)) {
      IDAErrCode = idaerr::Conversion;
      return 0;
    }
  }
  return w[0] < 0 ? -v : v;
}

IdaNumber IdaXFromInt(int32_t i) {
  ensureInit();
  IdaNumber r = zeroOf(g_ida.n);
  if (i == 0) return r;
  r[0] = i < 0 ? -1 : 1;
  // Widened first, because the absolute value of the smallest int32_t does not fit 32 bits.
  const int64_t m = std::llabs(static_cast<int64_t>(i));
  // Units go just above the decimal point: 123456789 is stored as 6789, 2345, 1 from half + 1
  // upwards.
  r[g_ida.half + 1] = static_cast<int16_t>(m % 10000);
  r[g_ida.half + 2] = static_cast<int16_t>((m % 100000000) / 10000);
  r[g_ida.half + 3] = static_cast<int16_t>(m / 100000000);
  return r;
}

IdaNumber IdaXToLongIda(const IdaNumber& a) {
  ensureInit();
  const int n = lengthOf(a);
  IdaNumber r = zeroOf(2 * n);
  r[0] = a[0];
  // Shifting by n/2 puts the old point at the middle of the doubled array, so the value is
  // unchanged.
  for (int k = 1; k <= n; ++k) r[n / 2 + k] = a[k];
  return r;
}

IdaNumber IdaXFromLongIda(const IdaNumber& l) {
  ensureInit();
  const int n = lengthOf(l) / 2;
  IdaNumber r = zeroOf(n);
  r[0] = l[0];
  // Keeps the middle half. The lowest n/2 digits are cut off without an error, whereas a nonzero
  // digit above the kept range sets LongNotFit, with the kept digits still returned.
  for (int k = 1; k <= n; ++k) r[k] = l[n / 2 + k];
  for (int k = n / 2 + n + 1; k <= upper(l); ++k) {
    if (l[k] != 0) {
      IDAErrCode = idaerr::LongNotFit;
      break;
    }
  }
  return r;
}

IdaNumber IdaXToExtendIda(const IdaNumber& a) {
  ensureInit();
  const int n = lengthOf(a);
  IdaNumber r = zeroOf(n + 16);
  r[0] = a[0];
  // Adds eight places at each end, which keeps the point in the middle and the value unchanged.
  for (int k = 1; k <= n; ++k) r[k + 8] = a[k];
  return r;
}

IdaNumber IdaFromDouble(double d) { return IdaXValid(IdaXFromDouble(d)); }
double IdaToDouble(const IdaNumber& a) { return IdaXToDouble(IdaXValid(a)); }
IdaNumber IdaFromInt(int32_t i) { return IdaXValid(IdaXFromInt(i)); }

// ---- signed operations -----------------------------------------------------------------------

IdaNumber IdaXAdd(const IdaNumber& a, const IdaNumber& b) { return signedOperation(Op::Add, a, b); }
IdaNumber IdaXSub(const IdaNumber& a, const IdaNumber& b) { return signedOperation(Op::Sub, a, b); }
IdaNumber IdaXMul(const IdaNumber& a, const IdaNumber& b) { return signedOperation(Op::Mul, a, b); }
IdaNumber IdaXDiv(const IdaNumber& a, const IdaNumber& b) { return signedOperation(Op::Div, a, b); }

IdaNumber IdaAdd(const IdaNumber& a, const IdaNumber& b) { return IdaXAdd(a, b); }
IdaNumber IdaSub(const IdaNumber& a, const IdaNumber& b) { return IdaXSub(a, b); }
IdaNumber IdaMul(const IdaNumber& a, const IdaNumber& b) { return IdaXMul(a, b); }
IdaNumber IdaDiv(const IdaNumber& a, const IdaNumber& b) { return IdaXDiv(a, b); }

// ---- kernel on absolute values ----------------------------------------------------------------

IdaNumber IdaXAddA(const IdaNumber& a, const IdaNumber& b) {
  ensureInit();
  const int n = lengthOf(a);
  requireLength(b, n);
  IdaNumber r = zeroOf(n);
  // The sign is 1 even for a zero sum; the signed operations correct this through IdaXValid.
  r[0] = 1;
  int32_t c = 0;
  for (int k = 1; k <= n; ++k) {
    int32_t t = a[k] + b[k] + c;
    c = 0;
    if (t > kMaxDigit) {
      t -= kBase;
      c = 1;
    }
    r[k] = static_cast<int16_t>(t);
  }
  // A carry out of the top place means that the digits hold the sum less 10000^n.
  if (c != 0) IDAErrCode = idaerr::AddCarry;
  return r;
}

// The sign of the result tells which operand was larger, so callers need not compare first.
IdaNumber IdaXSubA(const IdaNumber& a, const IdaNumber& b) {
  ensureInit();
  const int n = lengthOf(a);
  requireLength(b, n);
  IdaNumber r = zeroOf(n);
  r[0] = 1;
  int32_t w = 0;
  for (int k = 1; k <= n; ++k) {
    int32_t t = a[k] - b[k] - w;
    w = 0;
    if (t < 0) {
      t += kBase;
      w = 1;
    }
    r[k] = static_cast<int16_t>(t);
  }
  // For 3 - 5 in the lowest place the digits are 9998, 9999, 9999 and so on with a borrow left.
  // The complement turns 9998 into 9999 - 9998 + 1 = 2 and the others into 0, and the sign becomes
  // -1.
  if (w != 0) {
    // The digits hold 10000^n + a - b: their ten-thousands complement is b - a.
    int32_t c = 1;
    for (int k = 1; k <= n; ++k) {
      int32_t t = kMaxDigit - r[k] + c;
      c = 0;
      if (t > kMaxDigit) {
        t -= kBase;
        c = 1;
      }
      r[k] = static_cast<int16_t>(t);
    }
    r[0] = -1;
  }
  return r;
}

IdaNumber IdaXMulP(const IdaNumber& a, int16_t& p) {
  ensureInit();
  const int n = lengthOf(a);
  if (p <= 0) return zeroOf(n);
  if (p > kMaxDigit) p = kMaxDigit;
  IdaNumber r = zeroOf(n);
  r[0] = 1;
  int32_t c = 0;
  int32_t h = 0;
  for (int k = 1; k <= n; ++k) {
    int32_t x = static_cast<int32_t>(a[k]) * p;
    // The low part of this product, the high part of the previous one and the carry sum to at most
    // 9999 + 9998 + 1 = 19998, so a carry of 1 is enough.
    int32_t t = c + (x % kBase) + h;
    c = 0;
    if (t > kMaxDigit) {
      t -= kBase;
      c = 1;
    }
    r[k] = static_cast<int16_t>(t);
    h = x / kBase;
  }
  // Unlike IdaXMulA, an overflow here returns zero, not the digits that fit.
  if (c != 0 || h != 0) {
    IDAErrCode = idaerr::MulOverflow;
    return zeroOf(n);
  }
  return r;
}

IdaNumber IdaXMulA(const IdaNumber& a, const IdaNumber& b) {
  ensureInit();
  const int n = lengthOf(a);
  requireLength(b, n);
  // The exact double-length product; its middle half is the result, the lowest n/2 proto
  // digits are dropped and the top quarter must be empty.
  Limbs prod = mulLimbs(packDigits(a.data() + 1, static_cast<size_t>(n)),
                        packDigits(b.data() + 1, static_cast<size_t>(n)));
  IdaNumber r = zeroOf(n);
  r[0] = 1;
  // Both factors carry n/2 fraction digits, so the product has n and the lowest n/2 go. For 2 * 3
  // at n = 40 the 6 stands at index 40 of the product and lands in element 21, the units place.
  for (int k = 1; k <= n; ++k) r[k] = protoDigit(prod, static_cast<size_t>(n / 2 + k - 1));
  for (size_t k = static_cast<size_t>(n / 2 + n); k < 2 * static_cast<size_t>(n); ++k) {
    if (protoDigit(prod, k) != 0) {
      IDAErrCode = idaerr::MulOverflow;
      break;
    }
  }
  return r;
}

IdaNumber IdaXDivA(const IdaNumber& a, const IdaNumber& b) {
  ensureInit();
  const int n = lengthOf(a);
  const int nb = lengthOf(b);
  // The dividend is tested first, so 0 / 0 gives zero without DivZero.
  if (IdaXTstEQ(a)) return zeroOf(n);
  if (IdaXTstEQ(b)) {
    IDAErrCode = idaerr::DivZero;
    return zeroOf(n);
  }
  // a = A * 10000^-(n/2), b = B * 10000^-(nb/2); the result's digits are
  // floor(a / b * 10000^(n/2)) = floor(A * 10000^(nb/2) / B): the exact quotient,
  // truncated after the last proto digit kept.
  std::vector<int16_t> dividend(static_cast<size_t>(n + nb / 2), 0);
  // Placing a nb/2 digits higher multiplies it by 10000^(nb/2). For 7 / 2 at both lengths 40 the
  // quotient is 3.5 * 10000^20, which yields 3 in element 21 and 5000 in element 20.
  std::copy(a.begin() + 1, a.end(), dividend.begin() + nb / 2);
  Limbs q = divLimbs(packDigits(dividend.data(), dividend.size()),
                     packDigits(b.data() + 1, static_cast<size_t>(nb)));
  IdaNumber r = zeroOf(n);
  r[0] = 1;
  for (int k = 1; k <= n; ++k) r[k] = protoDigit(q, static_cast<size_t>(k - 1));
  // Too large: 110 when even the double-length quotient cannot hold it, else 104.
  bool beyondLong = false;
  bool beyondShort = false;
  for (size_t k = static_cast<size_t>(n); k < 2 * q.size(); ++k) {
    if (protoDigit(q, k) == 0) continue;
    beyondShort = true;
    if (k >= static_cast<size_t>(n + n / 2)) beyondLong = true;
  }
  if (beyondLong) IDAErrCode = idaerr::ShiftOut;
  else if (beyondShort) IDAErrCode = idaerr::LongNotFit;
  return r;
}

int16_t IdaXDivID(const IdaNumber& a, const IdaNumber& b) {
  ensureInit();
  if (IdaXCmpGT(b, a)) return 0;
  // The old error is set aside because the conversions below report failure through the same
  // variable; it is put back only if no new error has occurred.
  const uint8_t e0 = IDAErrCode;
  IDAErrCode = 0;
  auto fallback = [&] {
    IDAErrCode = 0;
    int16_t g = IdaXDivI(a, b);
    if (IDAErrCode == 0) IDAErrCode = e0;
    return g;
  };
  double x = IdaXToDouble(a);
  if (IDAErrCode != 0) return fallback();
  double y = IdaXToDouble(b);
  if (IDAErrCode != 0) return fallback();
  double q = x / y;
  // The limit also catches an infinite quotient before the conversion to an integer.
  if (q > kMaxDigit) q = kMaxDigit;
  if (!(q >= 0)) q = 0;  // 0 / 0
  // The estimate need not be exact, since digitTrials checks the candidates around it in full
  // precision.
  const int32_t e = static_cast<int32_t>(roundHalfEven(q));
  int16_t g = digitTrials(a, b, e);
  if (IDAErrCode == 0) IDAErrCode = e0;
  return g;
}

// Halves the interval 0..10000 by moving the end whose product with b lies farther from a, then
// lets digitTrials settle the digit. The width falls to 10000 / 2^15 = 0.31 after 15 rounds, which
// ends the loop.
int16_t IdaXDivI(const IdaNumber& a, const IdaNumber& b) {
  ensureInit();
  if (IdaXCmpGT(b, a)) return 0;
  const uint8_t e0 = IDAErrCode;
  double lo = 0;
  double hi = 10000;
  // A trial product that overflows counts as farther from a than any other.
  auto product = [&](double f, bool& overflow) {
    // Cleared before the product so that the code shows only this overflow, and again afterwards
    // because IdaXCmpGT would answer false with an error pending.
    IDAErrCode = 0;
    int16_t p = static_cast<int16_t>(std::trunc(f));
    IdaNumber r = IdaXMulP(b, p);
    overflow = IDAErrCode == idaerr::MulOverflow;
    IDAErrCode = 0;
    return r;
  };
  while (std::fabs(lo - hi) > 0.49) {
    bool overLo = false;
    bool overHi = false;
    IdaNumber pl = product(lo, overLo);
    IdaNumber ph = product(hi, overHi);
    const double m = (lo + hi) / 2;
    bool hiFarther;
    if (overLo || overHi) {
      hiFarther = overHi;
    } else {
      // The differences are signed, so their absolute values are needed for comparing distances.
      IdaNumber dl = IdaXAbs(IdaXSubA(pl, a));
      IdaNumber dh = IdaXAbs(IdaXSubA(ph, a));
      hiFarther = IdaXCmpGT(dh, dl);
    }
    if (hiFarther) hi = m;
    else lo = m;
  }
  const int32_t e = static_cast<int32_t>(roundHalfEven(lo));
  int16_t g = digitTrials(a, b, e);
  if (IDAErrCode == 0) IDAErrCode = e0;
  return g;
}

// ---- signs, shifts, comparisons ------------------------------------------------------------------

IdaNumber IdaXNeg(const IdaNumber& a) {
  // An empty vector comes back as it is; a number with sign 0 has its digits cleared as well.
  IdaNumber r = a;
  if (r.empty()) return r;
  if (r[0] > 0) r[0] = -1;
  else if (r[0] < 0) r[0] = 1;
  else std::fill(r.begin() + 1, r.end(), 0);
  return r;
}

IdaNumber IdaXCom(const IdaNumber& a) {
  IdaNumber r = a;
  for (auto& e : r) e = static_cast<int16_t>(kMaxDigit - e);
  return r;
}

// Validates first, so bad digits are clamped with Invalid set and a zero keeps sign 0.
IdaNumber IdaXAbs(const IdaNumber& a) {
  IdaNumber r = IdaXValid(a);
  if (r[0] == -1) r[0] = 1;
  return r;
}

// Positive i moves digits to higher places, multiplying by 10000^i; negative i divides. Nonzero
// digits pushed past the top set ShiftOut, while those falling off the low end vanish silently, a
// truncation toward zero.
IdaNumber IdaXSftP(const IdaNumber& a, int16_t i) {
  ensureInit();
  if (i == 0) return a;
  const int n = lengthOf(a);
  IdaNumber r = zeroOf(n);
  r[0] = a[0];
  for (int k = 1; k <= n; ++k) {
    const int j = k + i;
    if (j >= 1 && j <= n) r[j] = a[k];
    else if (j > n && a[k] != 0) IDAErrCode = idaerr::ShiftOut;
  }
  return r;
}

IdaNumber IdaXSftPL(const IdaNumber& a) { return IdaXSftP(a, 1); }
IdaNumber IdaXSftPR(const IdaNumber& a) { return IdaXSftP(a, -1); }

// Decides by the sign of a - b. While IDAErrCode is set the subtraction returns zero, so the
// answer is false whatever the operands.
bool IdaXCmpGT(const IdaNumber& a, const IdaNumber& b) {
  IdaNumber d = IdaXValid(IdaSub(a, b));
  return d[0] > 0;
}

// Tests the sign after validation, so a number with sign 1 and only zero digits counts as zero;
// malformed digits set Invalid as a side effect.
bool IdaXTstEQ(const IdaNumber& a) { return IdaXValid(a)[0] == 0; }

}  // namespace qlb
