#pragma once
// The legacy number handling every subsystem shares: rounding and integer conversion,
// the 4-decimal fixed-point type of the Fix header, the general number format and the
// Format patterns. Output never depends on the machine's locale.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace qlb {

// Round to the nearest integer, halves to the even one, for |v| below 2^51 (a zero result is
// +0): adding and taking away 1.5 x 2^52 leaves the rounding to the hardware's default mode,
// without the library call or a branch, so that pixel loops stay in vector lanes.
inline double roundHalfEvenBelow2p51(double v) {
  constexpr double kMagic = 6755399441055744.0;
  return (v + kMagic) - kMagic;
}

// Round to the nearest integer, halves to the even one; the sign of a zero result is v's.
inline double roundHalfEven(double v) {
  const double a = std::fabs(v);
  if (a < 2251799813685248.0) return std::copysign(roundHalfEvenBelow2p51(a), v);
  return std::nearbyint(v);
}

// Integer conversions with half-even rounding; a value outside the type's range (or NaN)
// raises the run-time failure 6 "Overflow".
int16_t vbCInt(double v);
int32_t vbCLng(double v);
uint8_t vbCByte(double v);
// A 64-bit real as a 32-bit real; beyond the float range (not infinite, not NaN) raises
// "Overflow" (6).
float vbCSng(double v);

// The 4-decimal fixed-point number (value times 10000 in a signed 64-bit integer).
class Fixed4 {
 public:
  static constexpr int64_t kScale = 10000;
  constexpr Fixed4() = default;
  static constexpr Fixed4 fromRaw(int64_t raw) {
    Fixed4 f;
    f.raw_ = raw;
    return f;
  }
  static constexpr Fixed4 fromInt(int64_t v) { return fromRaw(v * kScale); }
  // Rounds to 4 decimals, halves to even; out of range raises "Overflow" (6).
  static Fixed4 fromDouble(double v);
  constexpr int64_t raw() const { return raw_; }
  double toDouble() const { return static_cast<double>(raw_) / kScale; }

  // Sum and difference are exact; out of range raises "Overflow" (6).
  friend Fixed4 operator+(Fixed4 a, Fixed4 b);
  friend Fixed4 operator-(Fixed4 a, Fixed4 b);
  friend constexpr bool operator==(Fixed4 a, Fixed4 b) { return a.raw_ == b.raw_; }
  friend constexpr auto operator<=>(Fixed4 a, Fixed4 b) { return a.raw_ <=> b.raw_; }

 private:
  int64_t raw_ = 0;
};

// General number format of a 64-bit real: at most 15 significant digits, no trailing
// zeros, exponent form ("1E+20", "1.5E-07") below 1E-4 and from 1E15 on; "." always.
std::string formatGeneral(double v);
// The same for a 32-bit real with at most 7 significant digits.
std::string formatGeneralSingle(float v);
// Fixed-point value: at most four decimals, no trailing zeros, "." always.
std::string formatFixed(Fixed4 v);
// VB Str(): a leading blank for values that are not negative.
std::string vbStr(double v);

// Format patterns of the kind "0.0#####", "#0000.0000", "######000.0", "0.00E+00",
// "#######0": '0' a digit always shown, '#' a digit shown when significant, '.' the
// decimal point, "E+00"/"E-00" the exponent, '\\x' or any other character a literal.
// Rounds halves away from zero on the 15-digit decimal value, as the legacy runtime did.
std::string formatPattern(double v, std::string_view pattern);

// The number a whole text denotes, as the user's number conversion reads it: blanks around
// it allowed, "," or "." as the decimal point, an optional sign and exponent. Anything else
// (an empty text, a unit, a percent sign) raises the run-time failure 13 "Type mismatch".
double textToNumber(std::string_view text);

// Replaces every ',' by '.'.
std::string commaToPoint(std::string s);

}  // namespace qlb
