// The numeric functions of the RT processor, run through assembler and processor: every
// bound and substitute value with its error code, regular arguments against a table worked
// out with Python's math module, the sequence of `random`, and a forward Mercator program
// against proj.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rta/halt_window.h"
#include "rta/processor.h"
#include "rta_fixture.h"

namespace qlb::test {
namespace {

constexpr double MAX = 9.999999999999E99;

std::string lines(std::initializer_list<std::string> ls) {
  std::string s;
  for (const std::string& l : ls) s += l + "\r\n";
  return s;
}

class RtaFunctions : public RtaTest {
 protected:
  void SetUp() override {
    RtaTest::SetUp();
    ui.windowActions[kFormRtaHalt] = [this] { ++halts; };
  }
  void program(std::initializer_list<std::string> ls) {
    assemble(lines(ls));
    ASSERT_EQ(FIXErrCode, 0);
    ASSERT_EQ(RTAReportText, "");
  }
  double& value(const std::string& name) {
    const int32_t at = addressOf(name);
    EXPECT_GE(at, 0) << name;
    return RTASymbols.at(at).Value;
  }

  struct Outcome {
    double a;
    int code;
  };
  // "<instr> a b c" once, with the operands' values; the bounds keep theirs.
  Outcome run(const std::string& instr, double a, double b, double c) {
    program({instr + " a b c", "exit"});
    value("a") = a;
    value("b") = b;
    value("c") = c;
    RTAProcessor();
    EXPECT_EQ(value("b"), b) << instr;
    EXPECT_EQ(value("c"), c) << instr;
    EXPECT_EQ(halts, 0);
    return {value("a"), FIXErrCode};
  }

  int halts = 0;
};

// Every special case of the functions: the value the operand holds after the step and the
// code the run returns. A tolerance of 0 asks for the exact double.
TEST_F(RtaFunctions, BoundsSubstitutesAndCodes) {
  struct Row {
    const char* instr;
    double a, b, c;
    double after;
    int code;
    double tolerance = 0;
  };
  const double asin1 = 1.5707949126;  // pi/2 - sqrt(2E-12): the arcus sine of 1 - 1E-12
  const Row rows[] = {
      {"div", 5, 0, 0, 1E-99, 102},
      {"div", -5, 0, 0, -1E-99, 102},
      {"div", 0, 0, 0, 0, 102},
      {"mul", 1E60, 1E60, 0, MAX, 101},
      {"mul", 1E100, 2, 0, MAX, 101},
      {"mul", -1E100, 3, 0, -MAX, 101},
      {"mul", 1E100, 0, 0, 0, 101},
      // powers: sign and validity, thresholds, the reciprocal, the last code
      {"power", -8, 1.0 / 3, 0, -2, 0},
      {"power", -8, 0.5, 0, -2.8284271247461903, 104, 1E-15},
      {"power", -2, 3, 0, -8, 0},
      {"power", -2, -2, 0, 0.25, 0},
      {"power", -2, 4, 0, 16, 0},
      {"power", 0, 0, 0, 1, 103},
      {"power", 0, -1, 0, 0, 0},
      {"power", 10, 800, 0, MAX, 101},
      {"power", 10, -800, 0, 1.0000000000001E-100, 101},
      {"power", -10, 800.5, 0, MAX, 101},  // 104 first, then the overflow
      {"power", -10, 0.25, 0, -std::sqrt(std::sqrt(10.0)), 104, 1E-15},  // an even root
      {"root", -8, 3, 0, -2, 0},
      {"root", -8, -3, 0, -0.5, 0},
      {"root", -16, 2, 0, -4, 105},
      {"root", -2, 0.5, 0, 4, 0},   // the power 2 of a negative number
      {"root", -2, 1.0 / 3, 0, -8, 0, 1E-14},
      {"root", -2, 2.5, 0, -std::pow(2, 0.4), 105, 1E-15},
      {"root", 16, 0, 0, MAX, 106},
      {"root", -16, 0, 0, -MAX, 106},  // 105 first
      {"root", 0, 5, 0, 0, 0},
      {"root", 0, -5, 0, 0, 0},
      {"root", 10, 0.001, 0, MAX, 101},
      // exponentials: the instruction's own limit, and the result check below it
      {"exp", 230, 0, 0, 7.722018499993607E99, 0, 1E87},
      {"exp", 231, 0, 0, MAX, 101},
      {"exp", 700, 0, 0, MAX, 101},
      {"exp", 701, 0, 0, MAX, 101},
      {"exp", 1, 0, 0, 2.71828182845906, 0},
      {"exp10", 301, 0, 0, MAX, 101},
      {"exp10", -400, 0, 0, 0, 0},
      {"exp2", 1000, 0, 0, MAX, 101},
      {"exp2", 10, 0, 0, 1024, 0},
      {"expx", 2, 1, 0, 1, 0},
      {"expx", 0, 0, 0, 0, 103},
      {"expx", 3, 0, 0, 0, 0},
      {"expx", 0, -2, 0, 0, 104},
      {"expx", 800, 2.75, 0, MAX, 101},
      {"expx", 10, 2, 0, 1024, 0},
      // logarithms; logx tests its base first
      {"log", 0, 0, 0, -MAX, 108},
      {"log", -1, 0, 0, -MAX, 107},
      {"log10", 0, 0, 0, -MAX, 108},
      {"log2", -3, 0, 0, -MAX, 107},
      {"log2", 8, 0, 0, 3, 0},
      {"logx", 5, 1, 0, MAX, 111},
      {"logx", -1, -2, 0, 0, 109},
      {"logx", 0, 0, 0, 0, 110},
      {"logx", -1, 2, 0, -MAX, 107},
      {"logx", 0, 2, 0, -MAX, 108},
      // angles beyond 1E18 become 0
      {"sin", 2E18, 0, 0, 0, 101},
      {"cos", -2E18, 0, 0, 1, 101},
      {"sin", 1E18, 0, 0, std::sin(1E18), 0},
      {"cot", 0, 0, 0, 1E99, 112},
      {"cot", 2E18, 0, 0, 1E99, 112},
      {"csc", 0, 0, 0, 1E99, 0},
      {"sec", 0, 0, 0, 1, 0},
      {"asin", 1, 0, 0, asin1, 0, 1E-10},
      {"asin", 1.00000000000005, 0, 0, asin1, 0, 1E-10},
      {"asin", 1.5, 0, 0, asin1, 112, 1E-10},
      {"asin", -1.0000000000001, 0, 0, -asin1, 112, 1E-10},
      {"acos", 1, 0, 0, 1.570796326794895 - asin1, 0, 1E-10},
      {"acos", -2, 0, 0, 1.570796326794895 + asin1, 112, 1E-10},
      {"acot", 0, 0, 0, 1.5707963267948966, 112},
      {"asec", 0.5, 0, 0, 0, 112},
      {"asec", -1, 0, 0, 3.14159265358979, 0},
      {"asec", 1, 0, 0, 0, 0},
      {"asec", 2, 0, 0, 1.047197551196596, 0, 1E-15},  // half pi of the language - pi/6
      {"acsc", 1, 0, 0, 1.570796326794895, 0},
      {"acsc", -1, 0, 0, -1.570796326794895, 0},
      {"acsc", -0.5, 0, 0, 0, 112},
      {"acsc", 2, 0, 0, 0.5235987755982989, 0, 1E-15},
      // hyperbolic and area functions
      {"tanh", 800, 0, 0, 1, 0},
      {"tanh", -800, 0, 0, -1, 0},
      {"coth", -800, 0, 0, -1, 0},
      {"coth", 0, 0, 0, MAX, 112},
      {"coth", 1E-300, 0, 0, MAX, 112},
      {"sech", 800, 0, 0, 0, 0},
      {"csch", -800, 0, 0, 0, 0},
      {"csch", 0, 0, 0, MAX, 112},
      {"sinh", 300, 0, 0, MAX, 101},
      {"sinh", -300, 0, 0, -MAX, 101},
      {"sinh", 225, 0, 0, 2.6015275689424273E97, 0, 1E83},
      {"cosh", -300, 0, 0, MAX, 101},
      {"acosh", 0.5, 0, 0, MAX, 112},
      {"acosh", 1, 0, 0, 0, 0},
      {"atanh", 1, 0, 0, MAX, 112},
      {"atanh", -1, 0, 0, MAX, 112},
      {"acoth", 1, 0, 0, MAX, 112},
      {"acoth", -0.5, 0, 0, MAX, 112},
      {"asech", 1, 0, 0, 0, 0},
      {"asech", 2, 0, 0, 0, 112},
      {"asech", 0, 0, 0, MAX, 112},
      {"asech", -1, 0, 0, MAX, 112},
      {"acsch", 0, 0, 0, MAX, 112},
      // odd: a small negative argument is the negative of its magnitude's value
      {"acsch", -1E-8, 0, 0, -19.11382792451231, 0, 1E-13},
      {"asinh", -1, 0, 0, -0.881373587019543, 0, 1E-15},
      // logic and rounding
      {"bin", -0.5, 0, 0, 1, 0},
      {"not", -0.5, 0, 0, 0, 0},
      {"and", 2, 0, 0, 0, 0},
      {"or", 0, -1, 0, 1, 0},
      {"inc", 1E100, 0, 0, MAX, 101},
      {"dec", -1E100, 0, 0, -MAX, 101},
      {"ceil", 4, 0, 0, 5, 0},
      {"ceil", 2.5, 0, 0, 3, 0},
      {"ceil", -2.5, 0, 0, -2, 0},
      {"floor", -2.5, 0, 0, -3, 0},
      {"fix", -2.5, 0, 0, -2, 0},
      {"frac", -3.75, 0, 0, 0.75, 0},
      {"frac", -2.25, 0, 0, 0.25, 0},
      {"round", 0.5, 0, 0, 0, 0},
      {"round", 2.5, 0, 0, 2, 0},
      {"round", 3.5, 0, 0, 4, 0},
      {"round", -2.5, 0, 0, -2, 0},
      {"sgn", -1E-300, 0, 0, -1, 0},
      // written without the result check: beyond MAX stays
      {"round", -1E100, 0, 0, -1E100, 0},
      {"ceil", 1E100, 0, 0, 1E100, 0},
      {"floor", 2E100, 0, 0, 2E100, 0},
      {"fix", -5E100, 0, 0, -5E100, 0},
      {"frac", 2E100, 0, 0, 0, 0},
      // clip and cmod order their bounds
      {"clip", 15, 10, 0, 10, 0},
      {"clip", -5, 10, 0, 0, 0},
      {"clip", 5, 10, 0, 5, 0},
      {"clip", 2E100, -1, 1E100, MAX, 101},
      {"cmod", 370, -180, 180, 10, 0},
      {"cmod", -190, -180, 180, 170, 0},
      {"cmod", 180, -180, 180, -180, 0},
      {"cmod", 370, 180, -180, 10, 0},
      {"cmod", 5, 3, 3, 0, 102},
      // what the hardware cannot represent is a fault, and the symbol keeps its value
      {"power", 1E-160, -2, 0, 1E-160, 88},
      {"acsch", 1E-160, 0, 0, 1E-160, 88},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.instr) + " " + std::to_string(r.a) + " " + std::to_string(r.b) +
                 " " + std::to_string(r.c));
    const Outcome o = run(r.instr, r.a, r.b, r.c);
    EXPECT_EQ(o.code, r.code);
    if (r.tolerance == 0) {
      EXPECT_EQ(o.a, r.after);
    } else {
      EXPECT_NEAR(o.a, r.after, r.tolerance);
    }
  }
}

TEST_F(RtaFunctions, EveryMnemonicOfTheClassIsDecoded) {
  const char* const all[] = {
      "power", "root",  "exp",   "exp10", "exp2",  "expx",  "log",   "log10", "log2",  "logx",
      "sin",   "cos",   "tan",   "cot",   "sec",   "csc",   "asin",  "acos",  "atan",  "acot",
      "asec",  "acsc",  "sinh",  "cosh",  "tanh",  "coth",  "sech",  "csch",  "asinh", "acosh",
      "atanh", "acoth", "asech", "acsch", "bin",   "not",   "and",   "or",    "inc",   "dec",
      "sgn",   "round", "ceil",  "floor", "fix",   "frac",  "clip",  "cmod",  "random"};
  EXPECT_EQ(std::size(all), 49u);
  for (const char* m : all) {
    SCOPED_TRACE(m);
    // Arguments inside every function's domain: a = 2, bounds 1 and 3.
    EXPECT_NE(run(m, 2, 1, 3).code, 116);
  }
  // A function's mnemonic outside its class is still unknown.
  program({"sin a", "exit"});
  RTACode[1].InstrClass = 1;
  RTACodeDecode();
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 116);
}

// Regular arguments against the table of make_function_golden.py (Python's math module, the
// language's constants), relative 1E-14.
TEST_F(RtaFunctions, RegularArgumentsMatchTheGoldenTable) {
  std::ifstream in(std::string(QUELBA_TEST_DATA_DIR) + "/rta/function_golden.txt");
  ASSERT_TRUE(in) << "golden table missing";
  std::string line;
  int rows = 0;
  std::vector<double> randoms;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    fields.imbue(std::locale::classic());
    std::string instr;
    double a, b, c, want;
    ASSERT_TRUE(fields >> instr >> a >> b >> c >> want) << line;
    if (instr == "RANDOM") {
      randoms.push_back(want);
      continue;
    }
    SCOPED_TRACE(line);
    const Outcome o = run(instr, a, b, c);
    EXPECT_EQ(o.code, 0);
    EXPECT_LE(std::fabs(o.a - want), 1E-14 * std::fabs(want));
    ++rows;
  }
  EXPECT_GT(rows, 300);

  // The first values of `random` after an assembly, exactly.
  program({"random a", "exit"});
  for (double want : randoms) {
    RTAProcessor();
    EXPECT_EQ(value("a"), want);
  }
  EXPECT_EQ(randoms.size(), 8u);
}

TEST_F(RtaFunctions, RandomRestartsWithEachAssemblyAndContinuesAcrossRuns) {
  program({"random a", "random b", "exit"});
  std::vector<double> first;
  for (int k = 0; k < 500; ++k) {
    RTAProcessor();
    ASSERT_EQ(FIXErrCode, 0);
    first.push_back(value("a"));
    first.push_back(value("b"));
  }
  for (double v : first) {
    EXPECT_GE(v, 0.0);
    EXPECT_LT(v, 1.0001);
  }
  // Runs continue the sequence: no value repeats the first.
  EXPECT_NE(first[0], first[2]);
  // A fresh assembly of another program starts the same sequence again.
  program({"random r", "exit"});
  for (size_t k = 0; k < 20; ++k) {
    RTAProcessor();
    EXPECT_EQ(value("r"), first[k]);
  }
  // Roughly uniform: the mean of a thousand values near one half.
  double sum = 0;
  for (double v : first) sum += v;
  EXPECT_NEAR(sum / first.size(), 0.5, 0.03);
}

TEST_F(RtaFunctions, ClipAndCmodOrderTheirBoundsInTheCopiesOnly) {
  // In stepwise mode the halt report of the step shows the operand copies as the step left
  // them: bounds given in reverse read like bounds given in order, while the symbols keep
  // their values.
  std::vector<std::string> reports;
  ui.windowActions[kFormRtaHalt] = [&] { reports.push_back(QFRTAHLT.text); };
  const auto operandLine = [&](const std::string& instr, double b, double c) {
    reports.clear();
    RTAMode = 0;
    program({"mode 2", instr + " a b c", "exit"});
    value("a") = 15;
    value("b") = b;
    value("c") = c;
    RTAProcessor();
    EXPECT_EQ(value("b"), b);
    EXPECT_EQ(value("c"), c);
    EXPECT_EQ(reports.size(), 3u);  // mode, the instruction, exit
    const std::string& r = reports.at(1);
    EXPECT_NE(r.find("Instruction    :" + instr), std::string::npos);
    const size_t from = r.find("Op Value Pre");
    return r.substr(from, r.find('\r', from) - from);
  };
  for (const char* instr : {"clip", "cmod"}) {
    SCOPED_TRACE(instr);
    const std::string reversed = operandLine(instr, 10, 0);
    const double after = value("a");
    EXPECT_EQ(reversed, operandLine(instr, 0, 10));
    EXPECT_EQ(value("a"), after);
    EXPECT_EQ(after, std::string(instr) == "clip" ? 10 : 5);
  }
}

// A forward Mercator program (tan, log) against proj at 10^4 random points, within 1 mm.
TEST_F(RtaFunctions, MercatorProgramAgreesWithProj) {
  if (!haveTool("proj")) GTEST_SKIP() << "proj (Debian package proj-bin) is not installed";
  TempDir dir;
  std::mt19937_64 gen(4711);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-85, 85);
  std::vector<std::pair<double, double>> points;
  std::string list;
  char buf[64];
  for (int k = 0; k < 10000; ++k) {
    std::snprintf(buf, sizeof buf, "%.9f %.9f\n", lon(gen), lat(gen));
    list += buf;
    std::istringstream p(buf);
    p.imbue(std::locale::classic());
    double x, y;
    p >> x >> y;
    points.emplace_back(x, y);
  }
  writeAll(dir.file("pts.txt"), list);
  std::string out;
  ASSERT_EQ(runTool("proj -f %.4f +proj=merc +R=6371004.202957195 " + dir.file("pts.txt"), &out),
            0);

  RTAAssemble(lines({"mov x' x", "mul x' \xC2\xB0(", "mul x' \xC2\xAE", "mov y' y",
                     "mul y' \xC2\xB0(", "mul y' 0.5", "add y' pi/4", "tan y'", "log y'",
                     "mul y' \xC2\xAE", "exit"}),
              6371004.202957195, 0, 0, 0, 0, 0, 1, 1);
  ASSERT_EQ(FIXErrCode, 0);
  std::istringstream peer(out);
  peer.imbue(std::locale::classic());
  double worst = 0;
  for (const auto& [x, y] : points) {
    RTASymbols[RTAAdrX].Value = x;
    RTASymbols[RTAAdrY].Value = y;
    RTAProcessor();
    ASSERT_EQ(FIXErrCode, 0);
    double px, py;
    ASSERT_TRUE(peer >> px >> py);
    worst = std::max({worst, std::fabs(RTASymbols[RTAAdrX2].Value - px),
                      std::fabs(RTASymbols[RTAAdrY2].Value - py)});
  }
  EXPECT_LT(worst, 0.001);
}

}  // namespace
}  // namespace qlb::test
