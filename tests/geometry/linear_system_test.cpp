// The inversion of a model's system matrix: the plain double-precision path, the search
// over pivot epsilons (scripted through the deviation measure and on real matrices), the
// correction of the arithmetic option and the IDA path.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry/linear_system.h"
#include "numerics/matinvert.h"
#include "solver_fixture.h"

namespace qlb {
namespace {

MATMatrix make(int32_t n, std::initializer_list<double> values) {
  MATMatrix m(n, n);
  auto it = values.begin();
  for (int32_t r = 1; r <= n; ++r)
    for (int32_t c = 1; c <= n; ++c) m(r, c) = *it++;
  return m;
}

// The double-precision inverse the library gives with the epsilon of search try i.
MATMatrix inverseOfTry(const MATMatrix& a, int32_t i) {
  double eps = 0.001;
  for (int32_t t = 1; t <= i; ++t) eps /= std::sqrt(std::sqrt(10.0));
  MATEpsilon = eps;
  MATIdaDigits = 0;
  MATMatrix r;
  MATInvert(a, r);
  return r;
}

double deviationFromIdentity(const MATMatrix& a, const MATMatrix& b) {
  MATMatrix p;
  MATMul(a, b, p);
  return MATUnitDeviation(p);
}

class GeoLinearSystem : public test::GeoSolveTest {
 protected:
  // Untouched-result marker.
  static MATMatrix sentinel() { return make(1, {4711}); }
};

TEST_F(GeoLinearSystem, NoZeroPivotMeansOneInversionAndNoSearch) {
  int calls = 0;
  SUBGeoSetDeviationMeasure([&](const MATMatrix&, int32_t) { return ++calls, 1.0; });
  MATEpsilon = 0.25;
  int32_t option = 1;
  MATMatrix b = sentinel();
  SUBGeoSolveLinearSystem(make(2, {2, 1, 1, 1}), b, option);
  EXPECT_EQ(MATErrCode, 0);
  EXPECT_EQ(MATEpsCount, 0);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(b, make(2, {1, -1, -1, 2}));
  EXPECT_EQ(MATEpsilon, 0.25);
  EXPECT_EQ(MATIdaDigits, 0);
}

// A zero first pivot ([0 2; 3 1]) always starts the search; the script gives the deviation
// of each try.
TEST_F(GeoLinearSystem, ScriptedSearch) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<double> script;  // the last value repeats
    uint8_t code;
    int32_t chosenTry;  // 0: result untouched
    int calls;
  };
  const std::vector<Case> cases = {
      {"rise at try 5", {5, 4, 3, 2, 10}, 0, 4, 5},
      {"an equal deviation goes on", {3, 3, 3, 4}, 0, 3, 4},
      {"never rises", {1}, 77, 0, 144},
      {"falls on every try", {}, 77, 0, 144},
      {"first try beyond 1e36", {1e37}, 77, 0, 1},
      {"first try infinite", {inf}, 77, 0, 1},
      {"not a number after a usable try", {3, nan}, 0, 1, 2},
  };
  const MATMatrix a = make(2, {0, 2, 3, 1});
  for (const Case& c : cases) {
    int calls = 0;
    SUBGeoSetDeviationMeasure([&](const MATMatrix&, int32_t trial) {
      EXPECT_EQ(trial, ++calls) << c.what;
      if (c.script.empty()) return 1.0 / trial;
      return c.script[std::min<size_t>(static_cast<size_t>(trial), c.script.size()) - 1];
    });
    MATEpsilon = 0.5;
    MATErrCode = 0;
    int32_t option = 1;
    MATMatrix b = sentinel();
    SUBGeoSolveLinearSystem(a, b, option);
    SUBGeoSetDeviationMeasure({});
    EXPECT_EQ(MATErrCode, c.code) << c.what;
    EXPECT_EQ(calls, c.calls) << c.what;
    EXPECT_EQ(MATEpsilon, 0.5) << c.what;
    if (c.chosenTry == 0) EXPECT_EQ(b, sentinel()) << c.what;
    else EXPECT_EQ(b, inverseOfTry(a, c.chosenTry)) << c.what;
  }
}

TEST_F(GeoLinearSystem, TryFourUsesEpsilonOneTenThousandth) {
  double eps = 0.001;
  for (int i = 0; i < 4; ++i) eps /= std::sqrt(std::sqrt(10.0));
  EXPECT_NEAR(eps, 1e-4, 1e-18);
  // The inversion holds the epsilon at 1e-18 from try 61 on, so those tries repeat.
  MATEpsilon = 1e-19;
  MATMatrix r;
  MATInvert(make(2, {0, 2, 3, 1}), r);
  EXPECT_EQ(MATEpsilon, 1e-18);
}

// Real matrices [0 1; c d] with a zero first pivot, measured by the library's deviation.
// The elimination needs the multiplier c / epsilon; once it exceeds 1e150 the inversion
// fails, and a failed try counts as a rise. A first try beyond 1e36 has nothing before it
// to hand out.
TEST_F(GeoLinearSystem, RealSearch) {
  struct Case {
    const char* what;
    double c, d;
    uint8_t code;
    int32_t chosenTry;  // 0: result untouched
  };
  const std::vector<Case> cases = {
      {"try 2 fails", 5e146, 0, 0, 1},
      {"three equal tries, then try 4 fails", 1.5e146, 1, 0, 3},
      {"try 1 deviates by 2e133", 2e146, 0, 77, 0},
      {"every try fails", 1e148, 0, 77, 0},
  };
  for (const Case& c : cases) {
    const MATMatrix a = make(2, {0, 1, c.c, c.d});
    MATEpsilon = 0;
    int32_t option = 1;
    MATMatrix b = sentinel();
    SUBGeoSolveLinearSystem(a, b, option);
    EXPECT_EQ(MATErrCode, c.code) << c.what;
    EXPECT_EQ(MATEpsilon, 0) << c.what;
    if (c.chosenTry == 0) EXPECT_EQ(b, sentinel()) << c.what;
    else EXPECT_EQ(b, inverseOfTry(a, c.chosenTry)) << c.what;
  }
}

TEST_F(GeoLinearSystem, OptionIsCorrectedInPlace) {
  struct Case {
    int32_t option;
    int32_t corrected;
    int16_t digits;
  };
  const MATMatrix a = make(2, {2, 1, 1, 1});
  for (const Case& c : {Case{0, 1, 0}, Case{-3, 1, 0}, Case{1, 1, 0}, Case{2, 2, 80},
                        Case{3, 3, 160}, Case{4, 4, 320}, Case{5, 5, 608}, Case{7, 5, 608}}) {
    int32_t option = c.option;
    MATMatrix b;
    SUBGeoSolveLinearSystem(a, b, option);
    EXPECT_EQ(option, c.corrected) << c.option;
    EXPECT_EQ(MATIdaDigits, c.digits) << c.option;
    EXPECT_EQ(MATErrCode, 0) << c.option;
    EXPECT_LT(deviationFromIdentity(a, b), 1e-15) << c.option;
  }
}

// IDA precision: the library's inversion runs once with its progress on the status line
// and the bar, and no search follows although zero pivots were replaced.
TEST_F(GeoLinearSystem, IdaPrecisionInvertsOnceWithoutSearch) {
  int calls = 0;
  SUBGeoSetDeviationMeasure([&](const MATMatrix&, int32_t) { return ++calls, 1.0; });
  // 15 swaps of neighbouring rows: a zero pivot in every other row.
  MATMatrix a(30, 30);
  for (int32_t i = 1; i <= 29; i += 2) a(i, i + 1) = a(i + 1, i) = 1;
  int32_t option = 2;
  MATMatrix b;
  SUBGeoSolveLinearSystem(a, b, option);
  EXPECT_EQ(MATErrCode, 0);
  EXPECT_GT(MATEpsCount, 0);
  EXPECT_EQ(calls, 0);
  EXPECT_LT(deviationFromIdentity(a, b), 1e-15);
  bool digitsShown = false;
  for (const std::string& s : ui.statusHistory) digitsShown = digitsShown || s.find("80 digits") != std::string::npos;
  EXPECT_TRUE(digitsShown);
  EXPECT_FALSE(ui.progressValues.empty());
}

}  // namespace
}  // namespace qlb
