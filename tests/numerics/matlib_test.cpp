/*
 * Checks matrix creation, copying, arithmetic and the arc functions against small results worked
 * out by hand. Failures take two routes: a bad index or size throws QlbFailure, while operands
 * whose shapes do not fit set the global MATErrCode to 20. The error code and the abort flag
 * outlive a call, so the fixture resets the globals around each test. Exact comparison is used
 * where the arithmetic has one right double, a tolerance where a series is cut short.
 */
#include "numerics/matlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "core/errors.h"
#include "numerics/matrix_helpers.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

class Matlib : public ::testing::Test {
 protected:
  void SetUp() override { resetMatlibGlobals(); }
  void TearDown() override { resetMatlibGlobals(); }
};

using test::isReset;
using test::make;

TEST_F(Matlib, MatrixShapeAndAccess) {
  MATMatrix m;
  EXPECT_TRUE(isReset(m));
  MATZeroSet(2, 3, m);
  EXPECT_EQ(m.rows(), 2);
  EXPECT_EQ(m.cols(), 3);
  m(2, 3) = 7;
  EXPECT_EQ(m.row(2)[2], 7);
  EXPECT_THROW(m(3, 1), QlbFailure);
  EXPECT_THROW(m(0, 1), QlbFailure);
  EXPECT_THROW(m(1, 4), QlbFailure);
  EXPECT_THROW(MATZeroSet(0, 3, m), QlbFailure);

  MATUnitSet(3, m);
  EXPECT_EQ(m, make(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}));
  MATMatrix copy;
  MATCopy(m, copy);
  EXPECT_EQ(copy, m);
  MATReset(m);
  EXPECT_TRUE(isReset(m));
}

TEST_F(Matlib, Insert) {
  const MATMatrix a = make(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  MATMatrix b = make(3, 3, {-1, -2, -3, -4, -5, -6, -7, -8, -9});
  // The two numbers say where a(1,1) would land in the target, counted from 1. With (0, 0) the
  // first row and column of a fall outside and a(2,2) = 5 arrives at b(1,1); what a does not cover
  // keeps its old value.
  MATInsert(a, b, 0, 0);
  EXPECT_EQ(b, make(3, 3, {5, 6, -3, 8, 9, -6, -7, -8, -9}));

  MATMatrix c(2, 4);
  MATInsert(a, c, 2, 3);
  EXPECT_EQ(c, make(2, 4, {0, 0, 0, 0, 0, 0, 1, 2}));
  MATInsert(a, c, 5, 5);  // wholly outside: nothing changes
  EXPECT_EQ(c, make(2, 4, {0, 0, 0, 0, 0, 0, 1, 2}));
}

TEST_F(Matlib, Addition) {
  // A stale code is planted so that the 0 below proves a successful call clears it.
  MATErrCode = 99;
  MATMatrix c;
  MATAdd(make(1, 2, {1, 2}), make(1, 2, {10, 20.5}), c);
  EXPECT_EQ(MATErrCode, 0);
  EXPECT_EQ(c, make(1, 2, {11, 22.5}));
  MATAdd(make(1, 2, {1, 2}), make(2, 1, {1, 2}), c);
  EXPECT_EQ(MATErrCode, 20);
  // The sum of the call before, (11, 22.5), must not survive a failure: the target goes back to
  // the 1 x 1 zero matrix.
  EXPECT_TRUE(isReset(c));
}

TEST_F(Matlib, Multiplication) {
  MATMatrix c;
  MATMul(make(2, 3, {1, 2, 3, 4, 5, 6}), make(3, 2, {7, 8, 9, 10, 11, 12}), c);
  EXPECT_EQ(MATErrCode, 0);
  EXPECT_EQ(c, make(2, 2, {58, 64, 139, 154}));
  // Products are summed in rising j: (1e16 + 1) - 1e16 is not (1 + 1e16) - 1e16.
  MATMul(make(1, 3, {1e16, 1, -1e16}), make(3, 1, {1, 1, 1}), c);
  // Doubles near 1e16 are 2 apart, so 1e16 + 1 rounds back to 1e16 and the 1 is lost.
  EXPECT_EQ(c(1, 1), 0);
  MATMul(make(1, 3, {1, 1e16, -1e16}), make(3, 1, {1, 1, 1}), c);
  EXPECT_EQ(c(1, 1), 0);
  MATMul(make(1, 3, {1e16, -1e16, 1}), make(3, 1, {1, 1, 1}), c);
  // Here the large terms cancel first and the 1 survives. Summing in another order or with
  // compensation would change these three results.
  EXPECT_EQ(c(1, 1), 1);

  MATMul(make(2, 3, {1, 2, 3, 4, 5, 6}), make(2, 3, {1, 2, 3, 4, 5, 6}), c);
  EXPECT_EQ(MATErrCode, 20);
  EXPECT_TRUE(isReset(c));
}

TEST_F(Matlib, MultiplicationReportsProgressAndStopsOnAbort) {
  test::ScriptedPlatform ui;
  MATMatrix a = make(3, 2, {1, 2, 3, 4, 5, 6});
  MATMatrix b = make(2, 2, {1, 0, 0, 1});
  MATMatrix c;
  MATAbortFlag = -1;  // a request made before the start does not stop it
  MATMul(a, b, c, &ui);
  EXPECT_EQ(MATErrCode, 0);
  EXPECT_EQ(c, a);
  // The progress range is the number of result rows, 3, not the number of elements.
  EXPECT_EQ(ui.progress().Max, 3);
  EXPECT_EQ(ui.statusHistory.front(), "Matrix multiplication.");
  EXPECT_EQ(ui.statusHistory[1], "Matrix multiplication: line/column 1");
  EXPECT_EQ(ui.statusHistory.back(), "Matrix multiplication: Done.");

  ui.statusHistory.clear();
  ui.onPoll = [](int call) {
    if (call == 2) MATAbortFlag = -1;
  };
  // The script counts polls across calls, so the counter starts again to make poll 2 fall in this
  // run.
  ui.pollCount = 0;
  MATMul(a, b, c, &ui);
  EXPECT_EQ(MATErrCode, 90);
  EXPECT_EQ(MATAbortFlag, 0);
  // An abort keeps the rows finished so far, two of three, and leaves the rest 0; the target is
  // not reset as it is after a shape error. The flag is used up, so it cannot stop the next job.
  EXPECT_EQ(c, make(3, 2, {1, 2, 3, 4, 0, 0}));
  EXPECT_EQ(ui.statusHistory.back(), "Matrix multiplication: aborted.");
}

TEST_F(Matlib, ProgressClampsTheCallersValue) {
  test::ScriptedPlatform ui;
  ui.setProgressRange(1, 10);
  int32_t v = 0;
  // The value is passed by reference and comes back limited to the range 1 to 10: 0 becomes 1, and
  // 12 becomes 10 further down.
  EXPECT_FALSE(MATProgress(v, "Job", "row", ui));
  EXPECT_EQ(v, 1);
  EXPECT_EQ(ui.progress().Value, 1);
  EXPECT_EQ(ui.statusText(), "Job: row 1");
  v = 12;
  MATProgress(v, "Job", "row", ui);
  EXPECT_EQ(v, 10);
}

TEST_F(Matlib, UnitDeviationAndDot) {
  MATMatrix m;
  MATUnitSet(4, m);
  EXPECT_EQ(MATUnitDeviation(m), 0);
  // Root of the mean squared difference from the unit matrix: a 2 x 2 zero matrix misses two ones,
  // giving 2 / 4 under the root.
  EXPECT_DOUBLE_EQ(MATUnitDeviation(MATMatrix(2, 2)), std::sqrt(2.0 / 4));
  EXPECT_DOUBLE_EQ(MATUnitDeviation(make(2, 2, {1, 3, 0, 1})), std::sqrt(9.0 / 4));
  EXPECT_EQ(MATErrCode, 0);
  // A matrix that is not square also returns 0, so only the error code tells it from a perfect
  // unit matrix.
  EXPECT_EQ(MATUnitDeviation(MATMatrix(2, 3)), 0);
  EXPECT_EQ(MATErrCode, 20);

  double r = 0;
  MATDot3(1, 2, 3, 4, -5, 6, r);
  EXPECT_EQ(r, 12);
}

TEST_F(Matlib, ArcSineAndArcCosine) {
  int32_t terms = 0;
  // The second argument reports how the result was found: a positive number counts series terms, a
  // negative one names another route or an error.
  EXPECT_EQ(MATArcSin(0, terms), 0);
  EXPECT_EQ(terms, 1);
  EXPECT_NEAR(MATArcSin(0.5, terms), std::asin(0.5), 1e-15);
  EXPECT_GT(terms, 1);
  EXPECT_NEAR(MATArcSin(-0.3), std::asin(-0.3), 1e-15);
  // At 0.99 all 150 terms are used and the series is still about 3e-4 short.
  EXPECT_NEAR(MATArcSin(0.99, terms), std::asin(0.99), 3e-4);
  EXPECT_EQ(terms, 150);

  // Close to 1 a search replaces the series; its code is -3 for positive and -4 for negative
  // arguments.
  struct Row {
    double x;
    int32_t terms;
    double tolerance;
  } searched[] = {{0.995, -3, 1e-4}, {-0.995, -4, 1e-4}, {0.9999, -3, 1e-4}};
  for (const auto& r : searched) {
    EXPECT_NEAR(MATArcSin(r.x, terms), std::asin(r.x), r.tolerance) << r.x;
    EXPECT_EQ(terms, r.terms) << r.x;
  }
  EXPECT_EQ(MATArcSin(1, terms), 1.570796326794895);
  EXPECT_EQ(terms, -1);
  // This close to -1 the constant itself is returned, with code -2; 0.9999 above is still
  // searched.
  EXPECT_EQ(MATArcSin(-0.9999995, terms), -1.570796326794895);
  EXPECT_EQ(terms, -2);
  EXPECT_EQ(MATArcSin(1.0000001, terms), -9999);
  EXPECT_EQ(terms, -9);
  EXPECT_EQ(MATArcSin(NAN, terms), -9999);

  // The error value has to pass through unchanged, not be subtracted from half pi.
  EXPECT_EQ(MATArcCos(-1.5), -9999);
  EXPECT_EQ(MATArcCos(1), 0);
  EXPECT_EQ(MATArcCos(-1), 3.14159265358979);
  EXPECT_EQ(MATArcCos(0), 1.570796326794895);
  EXPECT_NEAR(MATArcCos(0.5), std::acos(0.5), 3e-15);  // the half pi constant is 1.8e-15 short
}

}  // namespace
}  // namespace qlb
