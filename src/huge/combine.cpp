/*
 * Calculates a new huge image from two images of equal size, band count and corners, pixel by
 * pixel with a named operation. SUBTilCombine2 checks the request, opens the sources in slots 1
 * and 2 and the target in slot 6, then reads a row of both, passes it band by band to combineRow
 * and writes the result. Refusals before the row loop go through report(); in the loop the run's
 * own error exit is used. An arithmetic failure is raised out of the loop to qlbTrap.
 */
#include "huge/combine.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "core/text.h"
#include "fix/rows.h"
#include "huge/frame.h"
#include "huge/target_run.h"
#include "huge/targets.h"
#include "registers/registers.h"

namespace qlb::huge {

namespace {

constexpr const char* kOperation = "Combine 2 huge-images";
// Marks a pixel without a value. MADD alone looks for it; the other operations calculate with
// -9999 like any number.
constexpr float kEmpty = -9999.0f;
// The divisor that stands in for 0 in a division.
constexpr float kTinyDivisor = 1e-7f;

enum class Op { Add, MAdd, Sub, Mul, Div, IntDiv, Mod, GeoAdd, ArcTan, And, Or, Min, Max };

// Letter case does not matter, but the whole name must match: "madd" is found, "MADD " with a
// blank is not.
std::optional<Op> parseOperation(const std::string& text) {
  static const std::pair<const char*, Op> names[] = {
      {"ADD", Op::Add},       {"MADD", Op::MAdd}, {"SUB", Op::Sub},       {"MUL", Op::Mul},
      {"DIV", Op::Div},       {"INTDIV", Op::IntDiv}, {"MOD", Op::Mod},   {"GEOADD", Op::GeoAdd},
      {"ARCTAN", Op::ArcTan}, {"AND", Op::And},   {"OR", Op::Or},         {"MIN", Op::Min},
      {"MAX", Op::Max}};
  const std::string key = toUpperText(text);
  for (const auto& [name, op] : names)
    if (key == name) return op;
  return std::nullopt;
}

[[noreturn]] void overflow() { raiseFailure(rt::Overflow, "Overflow"); }

// A grey value rounded half to even to a 32-bit integer, as the integer operations take it.
int32_t wholeNumber(float v) {
  // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
  const double r = std::nearbyint(static_cast<double>(v));
  // Written as a negated range test so that NaN, for which both comparisons are false, also ends
  // as an overflow.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) overflow();
  return static_cast<int32_t>(r);
}

// The divisor of the integer operations: b rounded, 1 where b is 0.
int32_t wholeDivisor(float b) {
  // Just an exact 0 is replaced by 1. A divisor such as 0.3 rounds to 0 and raises the division
  // failure.
  const int32_t d = b == 0.0f ? 1 : wholeNumber(b);
  if (d == 0) raiseFailure(rt::DivisionByZero, "Division by zero");
  return d;
}

// Both values are rounded before the operation: 7.4 and 2.6 become 7 and 3, so INTDIV gives 2 and
// MOD gives 1. C++ division cuts toward zero, so -7 and 3 give -2 and -1.
float integerResult(Op op, float a, float b) {
  const int32_t A = wholeNumber(a);
  switch (op) {
    case Op::IntDiv: {
      const int32_t B = wholeDivisor(b);
      // The quotient 2147483648 does not fit into 32 bits, and the division would be undefined.
      if (A == INT32_MIN && B == -1) overflow();
      return static_cast<float>(A / B);
    }
    case Op::Mod: {
      const int32_t B = wholeDivisor(b);
      // Every integer leaves 0 when divided by -1; answering directly avoids the undefined
      // INT32_MIN % -1.
      return B == -1 ? 0.0f : static_cast<float>(A % B);
    }
    case Op::And:
      return static_cast<float>(A & wholeNumber(b));
    // Stands for OR: combineRow passes no operation besides INTDIV, MOD, AND and OR.
    default:
      return static_cast<float>(A | wholeNumber(b));
  }
}

// One band of one row. Results are rounded to 32-bit floats; a result beyond their range
// is the overflow failure. Sums, differences, products and quotients of two floats rounded
// once to a float equal their double results rounded, so those run in float.
void combineRow(Op op, const float* a, const float* b, float* t, int32_t n) {
  switch (op) {
    case Op::Add:
      for (int32_t i = 0; i < n; ++i) t[i] = a[i] + b[i];
      break;
    case Op::Sub:
      for (int32_t i = 0; i < n; ++i) t[i] = a[i] - b[i];
      break;
    case Op::Mul:
      for (int32_t i = 0; i < n; ++i) t[i] = a[i] * b[i];
      break;
    case Op::Div:
      // 5 / 0 thus gives about 50000000 and 0 / 0 gives 0, but a large dividend such as 1e35 runs
      // into the overflow test below.
      for (int32_t i = 0; i < n; ++i) t[i] = a[i] / (b[i] == 0.0f ? kTinyDivisor : b[i]);
      break;
    case Op::Min:
      for (int32_t i = 0; i < n; ++i) t[i] = b[i] < a[i] ? b[i] : a[i];
      break;
    case Op::Max:
      for (int32_t i = 0; i < n; ++i) t[i] = b[i] > a[i] ? b[i] : a[i];
      break;
    case Op::MAdd:
      for (int32_t i = 0; i < n; ++i) {
        // Added in double, so two values near the float limit still have a mean: 3e38 and 3e38
        // give 3e38.
        const float mean = static_cast<float>((static_cast<double>(a[i]) + b[i]) / 2);
        // An empty pixel takes the other image's value: -9999 and 4 give 4, while 2 and 4 give 3.
        // If both are empty, the result is empty too.
        t[i] = a[i] == kEmpty ? b[i] : b[i] == kEmpty ? a[i] : mean;
      }
      break;
    case Op::GeoAdd:
      for (int32_t i = 0; i < n; ++i) {
        const double x = a[i], y = b[i];
        // The squares of large floats exceed the float range but not that of double, so 1e30 and 0
        // still give 1e30.
        t[i] = static_cast<float>(std::sqrt(x * x + y * y));
      }
      break;
    case Op::ArcTan:
      for (int32_t i = 0; i < n; ++i) {
        const double d = b[i] == 0.0f ? kTinyDivisor : b[i];
        // The angle is in radians between -pi/2 and pi/2. Since the quotient alone counts, 1 and 1
        // give the same angle as -1 and -1.
        t[i] = static_cast<float>(std::atan(a[i] / d));
      }
      break;
    case Op::IntDiv:
    case Op::Mod:
    case Op::And:
    case Op::Or:
      for (int32_t i = 0; i < n; ++i) t[i] = integerResult(op, a[i], b[i]);
      break;
  }
  bool infinite = false;
  // Tested once the band is finished and before the row is written, so a row with an infinite
  // value does not reach the target file.
  for (int32_t i = 0; i < n; ++i) infinite |= std::fabs(t[i]) == INFINITY;
  if (infinite) overflow();
}

bool sameCorners(const FIXHeader& x, const FIXHeader& y) {
  return x.GeoSWPX == y.GeoSWPX && x.GeoSWPY == y.GeoSWPY && x.GeoNEPX == y.GeoNEPX &&
         x.GeoNEPY == y.GeoNEPY;
}

// A failure before the row loop: the status text, the code, the central report.
void report(const std::string& text, uint8_t code) {
  platform().setStatusText(text);
  // Code and subtext are set before HPErrMessage is called, so that the report belongs to this
  // failure.
  FIXErrCode = code;
  HPErrSubtextSet(text);
  HPErrMessage();
}

}  // namespace

void SUBTilCombine2(std::string& source1, std::string& source2, std::string& target,
                    std::string& operation) {
  Platform& p = platform();
  FIXErrCode = 0;
  const std::optional<Op> op = parseOperation(operation);
  // The operation and the target name are checked before any file is opened, so there is nothing
  // to close on these two exits.
  if (!op) return report(std::string(kOperation) + ": Unknown operation " + operation, err::IllegalParameter);
  if (hugeTargetRefused(kOperation, target, {source1, source2})) return;
  HugeRun run;
  qlbTrap([&] {
    if (!run.open(1, source1))
      return report("Combine 2 huge-images: Source image 1 mount error" + source1, FIXErrCode);
    // From here on every refusal ends with the sources closed first: closing clears the code,
    // and a refusal must not end as a success.
    auto refuse = [&](const std::string& text, uint8_t code) {
      run.quitAll();
      report(text, code);
    };
    if (!run.open(2, source2))
      return refuse("Combine 2 huge-images: Source image 2 mount error" + source2, FIXErrCode);
    const FIXHeader& h1 = LIHdr[1];
    const FIXHeader& h2 = LIHdr[2];
    // The row loop uses the width, height and band count of image 1 for both images, so they have
    // to agree. The data types may differ, since the rows are calculated as floats.
    if (h1.ImgXXXX != h2.ImgXXXX)
      return refuse("Combine 2 huge-images: Source images with different width - abort.", 67);
    if (h1.ImgYYYY != h2.ImgYYYY)
      return refuse("Combine 2 huge-images: Source images with different height - abort.", 68);
    if (h1.ImgNofB != h2.ImgNofB)
      return refuse("Combine 2 huge-images: Source images with different number of bands - abort.", 54);
    if (!sameCorners(h1, h2))
      return refuse("Combine 2 huge-images: Source images with different geo coordinates - abort.", 69);
    FIXHeader& h6 = LIHdr[6];
    // The target inherits the whole header of image 1, its data type included.
    h6 = h1;
    if (!run.create(6, target))
      return refuse("Combine 2 huge-images: Target image initialsation error " + target, FIXErrCode);
    if (!run.openCreated(6))
      return refuse("Combine 2 huge-images: Target image mount error " + target, FIXErrCode);

    const int32_t W = h1.ImgXXXX, H = h1.ImgYYYY, B = h1.ImgNofB;
    FIXLine& row1 = LIRowBuf[1];
    FIXLine& row2 = LIRowBuf[2];
    FIXLine& out = LIRowBuf[6];
    row1.redim(W, B);
    row2.redim(W, B);
    out.redim(W, B);
    p.setProgressRange(p.progress().Min, static_cast<float>(H) / 20.0f);
    p.setStatusText(kOperation);
    // Fetched once, as the three files stay open in their slots during the whole loop.
    int16_t no1 = run.file(1), no2 = run.file(2), no6 = run.file(6);
    for (int32_t r = 1; r <= H; ++r) {
      FIXLinRead(LIHdr[1], row1, no1, r);
      if (FIXErrCode != 0)
        return run.errorExit("Combine 2 huge-images: Source image 1 read error " + source1, FIXErrCode);
      FIXLinRead(LIHdr[2], row2, no2, r);
      if (FIXErrCode != 0)
        return run.errorExit("Combine 2 huge-images: Source image 2 read error " + source2, FIXErrCode);
      // Band b of one image meets band b of the other; bands are never mixed.
      for (int32_t b = 1; b <= B; ++b) combineRow(*op, row1.ptr(1, b), row2.ptr(1, b), out.ptr(1, b), W);
      FIXLinWrite(h6, out, no6, r);
      if (FIXErrCode != 0)
        return run.errorExit("Combine 2 huge-images: Target image write error " + target, FIXErrCode);
      if (hugeRowAborted(run, r, kOperation, {&row1, &row2, &out})) return;
    }
    // Takes both the error text and the success text, because the outcome is not settled until the
    // target is closed.
    hugeRunFinish(run, "Combine 2 huge-images: Target image write error " + target,
                  "Combine 2 huge-imaghs: Finished.", {&row1, &row2, &out});
  });
}

}  // namespace qlb::huge
