// The numeric functions of the RTA language. Their constants, bounds and substitute values
// are part of the language: map projections written in it depend on them to the last digit,
// so the decimal constants below are not the doubles nearest to pi and e, and the formulas
// are evaluated in the order they are written. Every bound is tested before the library is
// called, so that no regular argument gives an infinite or undefined value.

#include <cmath>

#include "core/constants.h"
#include "core/errors.h"
#include "rta/opcodes.h"
#include "rta/processor.h"
#include "rta/random.h"
#include "rta/tables.h"

namespace qlb {

namespace {

constexpr double kMax = kRtaMax;
constexpr double kHalfPi = 1.570796326794895;
constexpr double kE = 2.71828182845906;
constexpr double kTiny = 1E-99;
// The largest magnitude of an angle the six angular functions accept.
constexpr double kAngleLimit = 1E18;

double sgn(double x) { return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0); }

void raise(uint8_t code) { FIXErrCode = code; }

bool isInteger(double x) { return std::isfinite(x) && std::floor(x) == x; }
// For an integral x.
bool isEven(double x) { return std::fmod(x, 2.0) == 0; }

// atan(t / sqrt(1 - t²)) for -1 < t < 1: the arcus sine the arcus functions share.
double arcSine(double t) { return std::atan(t / std::sqrt(1 - t * t)); }

// The overflow test of power and root: ln(|t1| + offset) × exponent above the limit.
struct PowerLimit {
  double offset, limit;
};

// sign × |t1| to the power t2 (MAX without sign beyond the limit), and its reciprocal when
// asked for and not 0.
double signedPower(double t1, double t2, double sign, PowerLimit l, bool reciprocal) {
  double result;
  if (std::log(std::fabs(t1) + l.offset) * t2 > l.limit) {
    result = kMax;
    raise(err::Overflow9E99);
  } else {
    result = std::pow(std::fabs(t1), t2) * sign;
  }
  if (reciprocal && result != 0) result = 1 / result;
  return result;
}

double power(double a, double b) {
  double t1 = a;
  const double t2 = std::fabs(b);
  // A negative number has a power of an integral exponent, or of the reciprocal of an odd
  // number (an odd root keeps the sign).
  double sign = 1;
  bool valid = true;
  if (t1 < 0) {
    if (isInteger(t2)) {
      sign = isEven(t2) ? 1 : -1;
    } else {
      sign = -1;
      const double n = 1 / t2;
      valid = isInteger(n) && !isEven(n);
    }
  }
  if (t1 == 0 && t2 == 0) {
    t1 = 1;
    raise(err::ZeroPowerZero);
  }
  if (!valid) raise(err::NegativePower);
  return signedPower(t1, t2, sign, {1E-11, 700}, b < 0);
}

double root(double a, double b) {
  const double t1 = a;
  double t2 = std::fabs(b);
  // A negative number has a root of an odd degree, or of a degree 1/n (the power n, whose
  // sign is + for an even n).
  double sign = 1;
  bool valid = true;
  if (t1 < 0) {
    if (isInteger(t2)) {
      sign = -1;
      valid = !isEven(t2);
    } else {
      const double n = 1 / t2;
      valid = isInteger(n);
      sign = valid && isEven(n) ? 1 : -1;
    }
  }
  if (!valid) raise(err::NegativeRoot);
  if (t2 == 0) {
    raise(err::RootExponentZero);
    return sgn(a) * kMax;
  }
  if (t1 == 0) return 0;
  t2 = 1 / t2;
  return signedPower(t1, t2, sign, {1E-9, 300}, b < 0);
}

// base to the power a, or MAX with the overflow code where the caller's limit is passed.
double limitedPower(double base, double a, bool beyondLimit) {
  if (beyondLimit) {
    raise(err::Overflow9E99);
    return kMax;
  }
  return std::pow(base, a);
}

double expx(double a, double b) {
  if (b < 0) {
    raise(err::NegativePower);
    return 0;
  }
  if (b == 0) {
    if (a == 0) raise(err::ZeroPowerZero);
    return 0;
  }
  if (b == 1) return 1;
  return limitedPower(b, a, std::log(std::fabs(b)) * a > 700);
}

// ln a divided by the logarithm of the base (1 for the natural logarithm).
double logarithm(double a, double lnBase) {
  if (a < 0) {
    raise(err::LogNegative);
    return -kMax;
  }
  if (a == 0) {
    raise(err::LogZero);
    return -kMax;
  }
  return std::log(a) / lnBase;
}

double logx(double a, double b) {
  if (b < 0) {
    raise(err::LogBaseNegative);
    return 0;
  }
  if (b == 0) {
    raise(err::LogBaseZero);
    return 0;
  }
  if (b == 1) {
    raise(err::LogBaseOne);
    return kMax;
  }
  return logarithm(a, std::log(b));
}

// The argument of asin and acos: just inside -1..1; beyond a small tolerance out of range.
double arcArgument(double a) {
  if (a >= 1.0000000000001 || a <= -1.0000000000001) raise(err::OutOfRange);
  if (a >= 1) return 1 - 1E-12;
  if (a <= -1) return -1 + 1E-12;
  return a;
}

double asec(double a) {
  if (a == 1) return 0;
  if (a == -1) return QLBPi;
  if (a > -1 && a < 1) {
    raise(err::OutOfRange);
    return 0;
  }
  return kHalfPi - arcSine(1 / a);
}

double acsc(double a) {
  if (a == 1) return QLBPi / 2;
  if (a == -1) return -(QLBPi / 2);
  if (a > -1 && a < 1) {
    raise(err::OutOfRange);
    return 0;
  }
  return arcSine(1 / a);
}

// Beyond this magnitude e^-|a| is negligible and e^|a| near the end of the doubles.
constexpr double kHyperbolicLimit = 700;

double hyperbolic(RTAOp op, double a) {
  if (op == RTAOp::Sinh || op == RTAOp::Cosh) {
    if (std::fabs(a) > 225) {
      raise(err::Overflow9E99);
      return op == RTAOp::Sinh ? sgn(a) * kMax : kMax;
    }
  } else if (std::fabs(a) > kHyperbolicLimit) {
    return op == RTAOp::Tanh || op == RTAOp::Coth ? sgn(a) : 0;
  }
  const double ep = std::exp(a), em = std::exp(-a);
  switch (op) {
    case RTAOp::Sinh: return (ep - em) / 2;
    case RTAOp::Cosh: return (em + ep) / 2;
    case RTAOp::Tanh: return (ep - em) / (ep + em);
    case RTAOp::Sech: return 2 / (ep + em);
    default: break;
  }
  // coth and csch divide by e^a - e^-a, which is 0 at and very near a = 0.
  const double d = ep - em;
  if (d == 0) {
    raise(err::OutOfRange);
    return kMax;
  }
  return op == RTAOp::Coth ? (ep + em) / d : 2 / d;
}

// (ln(1 + t) - ln(1 - t)) / 2, the area tangent, which acoth takes of 1/a.
double areaTangent(double t) { return (std::log(1 + t) - std::log(1 - t)) * 0.5; }

double area(RTAOp op, double a) {
  switch (op) {
    case RTAOp::Asinh:
      if (a >= 0) return std::log(a + std::sqrt(a * a + 1));
      return -std::log(-a + std::sqrt(a * a + 1));
    case RTAOp::Acosh:
      if (a < 1) break;
      return std::log(a + std::sqrt(a - 1) * std::sqrt(a + 1));
    case RTAOp::Atanh:
      if (std::fabs(a) >= 1) break;
      return areaTangent(a);
    case RTAOp::Acoth:
      if (std::fabs(a) <= 1) break;
      return areaTangent(1 / a);
    case RTAOp::Asech: {
      if (a == 1) return 0;
      if (a > 1) {
        raise(err::OutOfRange);
        return 0;
      }
      if (a <= 0) break;
      const double t = 1 / a;
      return std::log(t + std::sqrt(t + 1) * std::sqrt(t - 1));
    }
    case RTAOp::Acsch: {
      if (a == 0) break;
      // ln(sqrt(t² + 1) + t) with t = 1/a loses every digit to cancellation for a small
      // negative a (and gives ln 0 below about -1E-8); the function is odd, so a negative a
      // takes the form of its magnitude.
      const double t = 1 / std::fabs(a);
      const double v = std::log(std::sqrt(t * t + 1) + t);
      return a < 0 ? -v : v;
    }
    default: break;
  }
  raise(err::OutOfRange);
  return kMax;
}

// Copies of the bounds b and c in ascending order.
void orderBounds() {
  if (RTAOperandB > RTAOperandC) std::swap(RTAOperandB, RTAOperandC);
}

double cmod(double a) {
  orderBounds();
  const double b = RTAOperandB, c = RTAOperandC;
  if (b == c) {
    raise(err::DivisionBy0);
    return 0;
  }
  return (a - b) - std::floor((a - b) / (c - b)) * (c - b) + b;
}

double randomValue() {
  // Single-precision draws, summed in this order.
  const double r1 = RTARandomNext(), r2 = RTARandomNext(), r3 = RTARandomNext(),
               r4 = RTARandomNext();
  return r1 + r2 / 1E4 + r3 / 1E8 + r4 / 1E13;
}

}  // namespace

double RTAFunction(RTAOp op) {
  double& a = RTAOperandA;
  const double b = RTAOperandB;
  if (op >= RTAOp::Sin && op <= RTAOp::Csc && std::fabs(a) > kAngleLimit) {
    a = 0;
    raise(err::Overflow9E99);
  }
  switch (op) {
    case RTAOp::Power: return power(a, b);
    case RTAOp::Root: return root(a, b);
    case RTAOp::Exp: return limitedPower(kE, a, a > 700);
    case RTAOp::Exp10: return limitedPower(10, a, a > 300);
    case RTAOp::Exp2: return limitedPower(2, a, a > 900);
    case RTAOp::Expx: return expx(a, b);
    case RTAOp::Log: return logarithm(a, 1);
    case RTAOp::Log10: return logarithm(a, std::log(10.0));
    case RTAOp::Log2: return logarithm(a, std::log(2.0));
    case RTAOp::Logx: return logx(a, b);

    case RTAOp::Sin: return std::sin(a);
    case RTAOp::Cos: return std::cos(a);
    case RTAOp::Tan: return std::tan(a);
    case RTAOp::Cot:
      if (a == 0) {
        a = kTiny;
        raise(err::OutOfRange);
      }
      return 1 / std::tan(a);
    case RTAOp::Sec:
      if (a == 0) a = kTiny;
      return 1 / std::cos(a);
    case RTAOp::Csc:
      if (a == 0) a = kTiny;
      return 1 / std::sin(a);
    case RTAOp::Asin: return arcSine(arcArgument(a));
    case RTAOp::Acos: return kHalfPi - arcSine(arcArgument(a));
    case RTAOp::Atan: return std::atan(a);
    case RTAOp::Acot:
      if (a == 0) {
        a = kTiny;
        raise(err::OutOfRange);
      }
      return std::atan(1 / a);
    case RTAOp::Asec: return asec(a);
    case RTAOp::Acsc: return acsc(a);

    case RTAOp::Sinh:
    case RTAOp::Cosh:
    case RTAOp::Tanh:
    case RTAOp::Coth:
    case RTAOp::Sech:
    case RTAOp::Csch: return hyperbolic(op, a);
    case RTAOp::Asinh:
    case RTAOp::Acosh:
    case RTAOp::Atanh:
    case RTAOp::Acoth:
    case RTAOp::Asech:
    case RTAOp::Acsch: return area(op, a);

    case RTAOp::Bin: return a != 0 ? 1 : 0;
    case RTAOp::Not: return a == 0 ? 1 : 0;
    case RTAOp::And: return a != 0 && b != 0 ? 1 : 0;
    case RTAOp::Or: return a != 0 || b != 0 ? 1 : 0;
    case RTAOp::Inc: return a + 1;
    case RTAOp::Dec: return a - 1;
    case RTAOp::Clip:
      orderBounds();
      if (a < RTAOperandB) return RTAOperandB;
      if (a > RTAOperandC) return RTAOperandC;
      return a;
    case RTAOp::Cmod: return cmod(a);
    case RTAOp::Random: return randomValue();

    case RTAOp::Sgn: return sgn(a);
    case RTAOp::Round: return std::nearbyint(a);
    case RTAOp::Ceil: return std::floor(a + 1);
    case RTAOp::Floor: return std::floor(a);
    case RTAOp::Fix: return std::trunc(a);
    case RTAOp::Frac: return std::fabs(a) - std::fabs(std::trunc(a));
    default: break;
  }
  raise(err::UnknownInstruction);
  return a;
}

}  // namespace qlb
