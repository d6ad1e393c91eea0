#include "numerics/matinvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "core/errors.h"
#include "numerics/ida.h"
#include "numerics/matrix_helpers.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

class MatInvert : public ::testing::Test {
 protected:
  void SetUp() override {
    resetMatlibGlobals();
    resetIdaGlobals();
  }
  void TearDown() override {
    resetMatlibGlobals();
    resetIdaGlobals();
  }
};

using test::isReset;
using test::make;

void expectNear(const MATMatrix& got, const MATMatrix& want, double tolerance) {
  ASSERT_EQ(got.rows(), want.rows());
  ASSERT_EQ(got.cols(), want.cols());
  for (int32_t r = 1; r <= want.rows(); ++r)
    for (int32_t c = 1; c <= want.cols(); ++c)
      EXPECT_NEAR(got(r, c), want(r, c), tolerance) << "element " << r << "," << c;
}

// A diagonally dominant integer matrix and its inverse, worked out exactly with rational
// numbers (Python fractions) and rounded to doubles at the end.
const MATMatrix& integerMatrix() {
  static const MATMatrix m = make(5, 5, {10, 2, 3, 1, 4, 1, 12, 2, 5, 3, 2, 3, 15, 1, 2,  //
                                         4,  1, 2, 14, 3, 3, 5, 1, 2, 11});
  return m;
}
const MATMatrix& integerMatrixInverse() {
  static const MATMatrix m = make(
      5, 5,
      {0.1163118567601861,    0.0020090229804032144, -0.020689412096433102, -0.002044268997603271,
       -0.03852389679966164,  0.010694648647559968,  0.09460031016495137,   -0.009304948540814888,
       -0.031097057461078326, -0.019516223238202655, -0.011822521197961773, -0.013710700690821937,
       0.07102072465811363,   0.0014199109786308434, -0.00526172685343699,  -0.025699381684155406,
       0.003841815874806147,  -0.004476244184407162, 0.07378501943566092,   -0.011011862802360476,
       -0.03083522990473505,  -0.0430001409840688,   0.004229522064006767,  0.0011480131316589798,
       0.11276711445892329});
  return m;
}

TEST_F(MatInvert, RegularMatricesOnEveryPath) {
  for (int16_t digits : {0, 40, 80, 160, 608}) {
    SCOPED_TRACE(digits);
    MATIdaDigits = digits;
    MATMatrix r;
    MATInvert(make(2, 2, {4, 7, 2, 6}), r);
    EXPECT_EQ(MATErrCode, 0);
    EXPECT_EQ(MATEpsCount, 0);
    expectNear(r, make(2, 2, {0.6, -0.7, -0.2, 0.4}), 1e-15);

    MATInvert(integerMatrix(), r);
    EXPECT_EQ(MATErrCode, 0);
    expectNear(r, integerMatrixInverse(), 1e-14);
  }
}

TEST_F(MatInvert, MissingPivotSearchShows) {
  MATEpsilon = 0;
  MATMatrix r;
  MATInvert(make(2, 2, {0, 1, 1, 0}), r);
  EXPECT_EQ(MATEpsilon, 1e-18);
  EXPECT_EQ(MATErrCode, 0);
  EXPECT_EQ(MATEpsCount, 1);
  // 1 + 1e-18 * -1e18 leaves a rounding residue of about 1.11e-16, scaled by 1e18.
  EXPECT_NEAR(r(1, 1), 111.02, 0.01);
  EXPECT_NEAR(r(1, 2), 1, 1e-15);
  EXPECT_NEAR(r(2, 1), 1, 1e-15);
  EXPECT_NEAR(r(2, 2), -1e-18, 1e-30);

  // Exact arithmetic cancels the residue: only the epsilon remains.
  MATIdaDigits = 80;
  MATInvert(make(2, 2, {0, 1, 1, 0}), r);
  EXPECT_EQ(MATEpsCount, 1);
  expectNear(r, make(2, 2, {0, 1, 1, -1e-18}), 1e-30);
}

TEST_F(MatInvert, SingularMatrixGivesHugeElementsAndACount) {
  MATMatrix r;
  MATInvert(make(2, 2, {1, 2, 2, 4}), r);
  EXPECT_EQ(MATErrCode, 0);
  EXPECT_EQ(MATEpsCount, 2);
  double largest = 0;
  for (int32_t i = 1; i <= 2; ++i)
    for (int32_t k = 1; k <= 2; ++k) largest = std::max(largest, std::fabs(r(i, k)));
  EXPECT_GT(largest, 1e18);
  EXPECT_LT(largest, 1e19);
}

TEST_F(MatInvert, FailuresLeaveTheResetMatrix) {
  MATMatrix r = make(1, 2, {5, 6});
  MATInvert(make(2, 2, {1e-200, 1, 1, 1}), r);
  EXPECT_EQ(MATErrCode, 21);
  EXPECT_TRUE(isReset(r));

  for (int16_t digits : {0, 80}) {
    MATIdaDigits = digits;
    r = make(1, 2, {5, 6});
    MATInvert(MATMatrix(2, 3), r);
    EXPECT_EQ(MATErrCode, 20);
    EXPECT_TRUE(isReset(r));
  }
}

TEST_F(MatInvert, EpsilonIsClampedAndStored) {
  const struct {
    double before, after;
  } cases[] = {{5, 1}, {-5, 1}, {1, 1}, {0.25, 0.25}, {1e-18, 1e-18}, {1e-19, 1e-18}, {-0.5, 1e-18}, {0, 1e-18}};
  for (const auto& c : cases) {
    MATEpsilon = c.before;
    MATMatrix r;
    MATInvert(make(1, 1, {2}), r);
    EXPECT_EQ(MATEpsilon, c.after) << c.before;
  }
}

// The path shows in the first status text; an abort at the first poll keeps the test short.
TEST_F(MatInvert, PathChoice) {
  const struct {
    int16_t digits;
    int32_t n;
    const char* firstText;
  } cases[] = {
      {0, 100, "Matrix inversion in double precision ..."},
      {12, 100, "Matrix inversion in double precision ..."},
      {44, 100, "Matrix inversion in double precision ..."},
      {80, 100, "Matrix inversion in 80 digits IDA precision ..."},
      {160, 100, "Matrix inversion in 160 digits IDA precision ..."},
      {160, 101, "Matrix inversion in double precision ..."},
      {608, 1, "Matrix inversion in 608 digits IDA precision ..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.digits) + " digits, n " + std::to_string(c.n));
    test::ScriptedPlatform ui;
    ui.onPoll = [](int) { MATAbortFlag = -1; };
    MATIdaDigits = c.digits;
    MATMatrix a;
    MATUnitSet(c.n, a);
    MATMatrix r = make(1, 2, {5, 6});
    MATInvert(a, r, &ui);
    ASSERT_FALSE(ui.statusHistory.empty());
    EXPECT_EQ(ui.statusHistory.front(), c.firstText);
    EXPECT_EQ(MATErrCode, 90);
    EXPECT_EQ(r, make(1, 2, {5, 6}));  // untouched by an abort
    EXPECT_EQ(MATIdaDigits, c.digits);
  }
  // The library keeps the digits of the last valid request.
  EXPECT_EQ(IDADIG1, 608);
}

TEST_F(MatInvert, StatusAndProgressOfACompleteRun) {
  test::ScriptedPlatform ui;
  MATIdaDigits = 160;
  MATMatrix r;
  MATInvert(make(2, 2, {4, 7, 2, 6}), r, &ui);
  EXPECT_EQ(ui.statusHistory.front(), "Matrix inversion in 160 digits IDA precision ...");
  EXPECT_EQ(ui.statusHistory.back(), "Matrix inversion in 160 digits IDA precision: Done.");
  EXPECT_EQ(ui.pollCount, 4 + 2);  // every row of every pivot column, every row of the scaling
  EXPECT_EQ(ui.progress().Value, 0);

  test::ScriptedPlatform ui2;
  MATIdaDigits = 0;
  MATInvert(make(2, 2, {4, 7, 2, 6}), r, &ui2);
  EXPECT_EQ(ui2.statusHistory.back(), "Matrix inversion: Done.");
  EXPECT_EQ(ui2.pollCount, 2);
  expectNear(r, make(2, 2, {0.6, -0.7, -0.2, 0.4}), 1e-15);
}

// A failing IDA operation stops the inversion at once with one message and code 21: the
// zeros the failed operation hands on must not pass for a solution.
TEST_F(MatInvert, IdaFailureStopsWithOneMessage) {
  const struct {
    MATMatrix a;
    const char* message;
  } cases[] = {
      // The reciprocal of the smallest IDA number does not fit into 40 integer digits.
      {make(2, 2, {1, 2, 2, 4}), "Error Norm/Div"},
      {make(2, 2, {1e50, 1, 1, 1}), "Fehler"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    test::ScriptedPlatform ui;
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    MATIdaDigits = 80;
    MATMatrix r = make(1, 2, {5, 6});
    MATInvert(c.a, r, &ui);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, c.message);
    EXPECT_EQ(MATErrCode, 21);
    EXPECT_TRUE(isReset(r));
    EXPECT_EQ(IDAErrCode, 0);
  }
}

TEST_F(MatInvert, OverflowBeyondTheLimitsIsARunTimeFailure) {
  // Factors of 1e149 stay within the limits, but the inverse's elements pile them up.
  const MATMatrix a = make(3, 3, {1e-149, 0, 0, 1, 1e-149, 0, 0, 1, 1e-149});
  MATMatrix r;
  try {
    MATInvert(a, r);
    FAIL() << "no failure";
  } catch (const QlbFailure& f) {
    EXPECT_EQ(f.number(), 6);
  }
}

TEST_F(MatInvert, FourRowsOnTheStackGiveTheGeneralResultOrStepAside) {
  // The cubic's matrices (rows 1, x, x^2, x^3) and others: where the fast inversion answers,
  // its result is the general one bit for bit, with the same settings left behind.
  uint64_t seed = 12345;
  auto next = [&] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  int answered = 0;
  for (int n = 0; n < 400; ++n) {
    double a[4][4];
    MATMatrix m(4, 4);
    for (int i = 0; i < 4; ++i) {
      const double x = n % 2 == 0 ? std::floor(next() * 40) - 5 + 0.25 * i : 0;
      for (int k = 0; k < 4; ++k) {
        a[i][k] = n % 2 == 0 ? std::pow(x, k) : next() * 20 - 10;
        m(i + 1, k + 1) = a[i][k];
      }
    }
    MATEpsilon = 0.5;
    double fast[4][4];
    const bool ok = MATInvert4(a, fast);
    const double epsilon = MATEpsilon;
    MATMatrix r;
    MATInvert(m, r);
    EXPECT_EQ(MATEpsilon, epsilon);
    if (!ok) continue;
    ++answered;
    ASSERT_EQ(MATErrCode, 0);
    ASSERT_EQ(MATEpsCount, 0);
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 4; ++k) EXPECT_EQ(fast[i][k], r(i + 1, k + 1)) << n << ": " << i << "," << k;
  }
  EXPECT_GT(answered, 300);

  // A zero pivot (replaced by the epsilon and counted) and the IDA path are the general
  // inversion's own.
  double zero[4][4] = {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  double out[4][4];
  EXPECT_FALSE(MATInvert4(zero, out));
  double unit[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  EXPECT_TRUE(MATInvert4(unit, out));
  MATIdaDigits = 80;
  EXPECT_FALSE(MATInvert4(unit, out));
}

TEST_F(MatInvert, LanesAnswerAsTheFourRowInversionOfEachLane) {
  // Lanes of every kind side by side: the cubic's matrices, random ones, and those the
  // four-row inversion gives up (a zero pivot, a value beyond its limit, a NaN, a product
  // that overflows). Each lane answers as that inversion alone, to the bit.
  uint64_t seed = 777;
  auto next = [&] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  ASSERT_FALSE(MATInvert4Start());
  int answered = 0, refused = 0;
  for (int round = 0; round < 60; ++round) {
    MATLanes4 a, r;
    double one[kMatLanes][4][4];
    for (int l = 0; l < kMatLanes; ++l) {
      const int kind = (round * kMatLanes + l) % 7;
      for (int i = 0; i < 4; ++i) {
        const double x = std::floor(next() * 60) - 10 + 0.75 * i;
        for (int k = 0; k < 4; ++k) one[l][i][k] = kind < 3 ? std::pow(x, k) : next() * 20 - 10;
      }
      if (kind == 3) one[l][0][0] = 0;
      if (kind == 4) one[l][2][1] = 1e151;
      if (kind == 5) one[l][1][3] = std::nan("");
      if (kind == 6 && round % 2 == 0) one[l][3][3] = 1e-300, one[l][3][0] = 1e140, one[l][0][0] = 1e-140;
      for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) a[i][k][l] = one[l][i][k];
    }
    const unsigned lanes = MATInvert4Lanes(a, r);
    for (int l = 0; l < kMatLanes; ++l) {
      double alone[4][4];
      const bool ok = MATInvert4(one[l], alone);
      ASSERT_EQ((lanes >> l & 1) != 0, ok) << "round " << round << ", lane " << l;
      if (!ok) {
        ++refused;
        continue;
      }
      ++answered;
      for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(r[i][k][l], alone[i][k]) << round << ", " << l << ": " << i << "," << k;
    }
  }
  EXPECT_GT(answered, 150);
  EXPECT_GT(refused, 150);
  MATIdaDigits = 80;
  EXPECT_TRUE(MATInvert4Start());
}

}  // namespace
}  // namespace qlb
