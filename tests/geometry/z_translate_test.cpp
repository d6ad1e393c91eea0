// Z translation through the engine: hand-worked rows of a linear ramp without shift, a
// smear by whole rows in next-neighbour mode, negative elevations, the size check, and the
// command against the algorithm stepped literally (every sample smeared step by step into
// the kept sub-row buffer) on elevations that put many smears right on a step.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/errors.h"
#include "geometry/kernels.h"
#include "registers/engine.h"
#include "transform_fixture.h"

namespace qlb {
namespace {

class ZTranslate : public test::TransformTest {
 protected:
  // RM00: X x Y x B of putImage's values (linear in column and row); RM08: the elevations.
  static void images(int32_t X, int32_t Y, int32_t B, const std::function<float(int32_t, int32_t)>& elevation,
                     int32_t elevationBands = 1) {
    putImage(0, X, Y, B, 0, "acc.fix");
    putImage(8, X, Y, elevationBands, 0, "dem.fix");
    FIXMatrix& e = RM08;
    for (int32_t j = e.lbound(2); j <= e.ubound(2); ++j)
      for (int32_t i = e.lbound(1); i <= e.ubound(1); ++i) e(i, j, 1) = elevation(i, j);
  }
  static void run(double factor, int32_t mode) {
    runCommand("ZTranslation", "BIN", mode, 0, 0, 0, factor);
  }
};

// The algorithm as it reads, one sub-row write at a time.
FIXMatrix literal(const FIXMatrix& S, const FIXMatrix& E, double k, int32_t mode) {
  const int32_t LB1 = S.lbound(1), UB1 = S.ubound(1), LB2 = S.lbound(2), UB2 = S.ubound(2), B = S.ubound(3);
  FIXMatrix T;
  T.redim(LB1, UB1, LB2, UB2, 1, B);
  std::vector<std::vector<float>> sub(static_cast<size_t>(B) + 1, std::vector<float>(5 * (UB2 - LB2) + 1, 0.0f));
  auto at = [&](int32_t b, int64_t j) -> float& { return sub[b][static_cast<size_t>(j - 5 * LB2)]; };
  BandValues z, v;
  z.redim(1);
  v.redim(B);
  for (int32_t x = LB1 + 15; x <= UB1 - 15; ++x) {
    for (double y = UB2 - 15; y >= LB2 + 15; y += -0.2) {
      SUBGeoLagrangePixel(E, 8, z, 0, x, y, mode);
      SUBGeoLagrangePixel(S, 4, v, 0, x, y, mode);
      const double w = z(1) * k + y;
      for (double t = y; t <= w; t += 0.2)
        if (LB2 < t && t < UB2)
          for (int32_t b = 1; b <= B; ++b) at(b, static_cast<int64_t>(std::nearbyint(5 * t))) = v(b);
    }
    for (int32_t b = 1; b <= B; ++b)
      for (int32_t y = UB2 - 15; y >= LB2 + 15; --y)
        T(x, y, b) = (at(b, 5 * y) + at(b, 5 * y + 1) + at(b, 5 * y + 2) + at(b, 5 * y + 3) + at(b, 5 * y + 4)) / 5;
  }
  return T;
}

// Without shift each row is the mean of the image at y, y + 0.2, ..., y + 0.8 (a linear
// ramp is interpolated exactly, at the kernel's nudged positions); the top row has only its
// own fifth. The bottom row lacks its own sample: the row position, stepped down by 0.2
// from the top, passes 0 a hair below it. Everything beyond one pixel of frame stays 0.
TEST_F(ZTranslate, FactorZeroAveragesFiveSubRows) {
  constexpr int32_t X = 6, Y = 5;
  images(X, Y, 1, [](int32_t, int32_t) { return 300.0f; });
  run(0, 3);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusHistory.back(), "Z translation: Finished.");
  auto ramp = [](double x, double y) { return 1000 + 100 * (y - 0.0002) + (x + 0.0003); };
  for (int32_t j = RM00.lbound(2); j <= RM00.ubound(2); ++j)
    for (int32_t i = RM00.lbound(1); i <= RM00.ubound(1); ++i) {
      double expected = 0;
      if (i >= 0 && i <= X + 1 && j >= 0 && j <= Y + 1)
        expected = j == Y + 1 ? ramp(i, j) / 5 : j == 0 ? ramp(i, 0.5) * 4 / 5 : ramp(i, j + 0.4);
      EXPECT_NEAR(RM00(i, j, 1), expected, 2e-3) << i << "," << j;
    }
}

// Next neighbour, elevation 19 and factor 0.05: every sample covers its own sub-row and the
// four above it, and the lower samples cover the higher ones, so sub-row j keeps the sample
// of sub-row j - 4. The sub-rows of row y thus take the samples at y - 0.8 .. y: the first
// two from row y - 1, the other three from row y. At the bottom the stepped row position
// passes 0 a hair below it, so no sample lies at 0: sub-row 0 stays empty and the bottom
// row has four fifths of its value.
TEST_F(ZTranslate, SmearInNextNeighbourMode) {
  constexpr int32_t X = 4, Y = 6;
  images(X, Y, 1, [](int32_t, int32_t) { return 19.0f; });
  run(0.05, 1);
  ASSERT_EQ(FIXErrCode, 0);
  for (int32_t i = 0; i <= X + 1; ++i) {
    EXPECT_FLOAT_EQ(RM00(i, 0, 1), value(i, 0) * 4 / 5) << i;
    for (int32_t j = 1; j <= Y + 1; ++j) EXPECT_FLOAT_EQ(RM00(i, j, 1), value(i, j) - 40) << i << "," << j;
  }
}

// Negative elevations with a positive factor write nothing: from column 2 on the columns
// repeat what column 1 left in the sub-rows.
TEST_F(ZTranslate, NegativeElevationsKeepTheColumnBefore) {
  constexpr int32_t X = 5, Y = 4;
  images(X, Y, 1, [](int32_t i, int32_t) { return i <= 1 ? 0.0f : -50.0f; });
  run(0.01, 1);
  ASSERT_EQ(FIXErrCode, 0);
  for (int32_t j = 0; j <= Y + 1; ++j) {
    EXPECT_NE(RM00(1, j, 1), 0) << j;
    for (int32_t i = 2; i <= X + 1; ++i) EXPECT_EQ(RM00(i, j, 1), RM00(1, j, 1)) << i << "," << j;
  }
  // All negative: nothing is ever written.
  images(X, Y, 1, [](int32_t, int32_t) { return -1.0f; });
  run(0.01, 3);
  ASSERT_EQ(FIXErrCode, 0);
  for (size_t k = 0; k < RM00.count(); ++k) ASSERT_EQ(RM00.data()[k], 0);
}

// An abort at the poll of column 20: the columns up to 20 are done as in a full run, the
// later ones are still empty, as a run column by column leaves them.
TEST_F(ZTranslate, AbortKeepsTheColumnsDone) {
  auto hill = [](int32_t i, int32_t j) { return static_cast<float>(30 * std::sin(i * 0.3) + 20 * std::cos(j * 0.5)); };
  images(30, 8, 1, hill);
  run(0.05, 3);
  ASSERT_EQ(FIXErrCode, 0);
  const FIXMatrix done = RM00;
  images(30, 8, 1, hill);
  ui.onPoll = [&](int) {
    if (ui.statusHistory.back() == "Z translation: Address 20") FIXAbortFlag = -1;
  };
  run(0.05, 3);
  EXPECT_EQ(FIXErrCode, err::Abort);
  for (int32_t j = RM00.lbound(2); j <= RM00.ubound(2); ++j)
    for (int32_t i = RM00.lbound(1); i <= RM00.ubound(1); ++i)
      ASSERT_EQ(RM00(i, j, 1), i <= 20 ? done(i, j, 1) : 0.0f) << i << "," << j;
}

TEST_F(ZTranslate, UnequalSizesOnlyTellSo) {
  images(6, 5, 1, [](int32_t, int32_t) { return 0.0f; });
  putImage(8, 7, 5, 1);
  const FIXMatrix before = RM00;
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  run(0.01, 3);
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Error message");
  EXPECT_EQ(ui.boxes[0].text, "Accumulator and secondary image must have same sizes.");
  EXPECT_TRUE(RM00 == before);
}

// The command against the literal algorithm, bit for bit. Integer elevations with factors
// of 0.1, 0.025 (25 m per km) and 0.2 land many smears exactly on a step, where only the
// accumulated rounding of t decides; hills, pits and negative ground make samples cover each
// other and leave sub-rows to the next column. Three bands of the accumulator, three of the
// elevation image of which only the first counts.
TEST_F(ZTranslate, EqualsTheLiteralAlgorithm) {
  struct Case {
    const char* what;
    double factor;
    int32_t mode, bands;
    std::function<float(int32_t, int32_t)> elevation;
  };
  const Case cases[] = {
      {"integer hill, 0.1, spline", 0.1, 4, 1,
       [](int32_t i, int32_t j) { return static_cast<float>(std::max(0, 40 - 3 * std::abs(i - 6) - 4 * std::abs(j - 5))); }},
      {"multiples of 8, 25 m per km, next neighbour", 0.025, 1, 3,
       [](int32_t i, int32_t j) { return static_cast<float>(8 * ((i * 7 + j * 3) % 23)); }},
      {"steps of 5, 0.2, linear", 0.2, 2, 1, [](int32_t i, int32_t j) { return static_cast<float>(5 * ((i + 2 * j) % 4)); }},
      {"pits below zero, 0.03, cubic", 0.03, 3, 3,
       [](int32_t i, int32_t j) { return static_cast<float>(100 * std::sin(i * 0.7) * std::cos(j * 0.45)); }},
      {"beyond the top, 1.5, cubic", 1.5, 3, 1, [](int32_t i, int32_t) { return static_cast<float>(i % 3 == 0 ? 9 : 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    images(12, 10, c.bands, c.elevation, 3);
    run(c.factor, c.mode);
    ASSERT_EQ(FIXErrCode, 0);
    ASSERT_EQ(RM00.ubound(3), c.bands);
    const FIXMatrix expected = literal(RM04, RM08, c.factor, c.mode);
    for (int32_t b = 1; b <= c.bands; ++b)
      for (int32_t j = RM00.lbound(2); j <= RM00.ubound(2); ++j)
        for (int32_t i = RM00.lbound(1); i <= RM00.ubound(1); ++i)
          ASSERT_EQ(RM00(i, j, b), expected(i, j, b)) << i << "," << j << " band " << b;
  }
}

}  // namespace
}  // namespace qlb
