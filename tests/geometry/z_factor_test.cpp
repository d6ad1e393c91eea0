// Z factorisation through the engine: a perspective set against numpy's own solve and
// area, an affine set (constant area), too few pairs, an unsolvable system, a three-band
// accumulator, and an abort between the column blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/errors.h"
#include "geometry/linear_system.h"
#include "numpy_judge.h"
#include "registers/engine.h"
#include "transform_fixture.h"

namespace qlb {
namespace {

class ZFactor : public test::TransformTest {
 protected:
  // An X x Y accumulator of B bands, geo (i - 1, j - 1) at pixel (i, j), value 1000 b + 100 j + i.
  static void image(int32_t X, int32_t Y, int32_t B = 1) {
    putImage(0, X, Y, B, 0, "acc.fix");
    setCorners(RMHdr[0], 0, 0, X - 1, Y - 1);
  }
  static void pairs(const std::vector<std::vector<double>>& rows) {
    int32_t r = 0;
    for (const auto& p : rows) setPairs(++r, p[0], p[1], p[2], p[3]);
  }
};

// A pixel's area under the perspective mapping, normalised over the image and multiplied
// into the image, as numpy works it out from the four pairs with its own solve.
TEST_F(ZFactor, PerspectiveAreaEqualsNumpy) {
  if (!test::haveNumpy()) GTEST_SKIP() << "python3 with numpy not installed";
  constexpr int32_t X = 21, Y = 16;
  image(X, Y);
  const std::vector<std::vector<double>> p = {{0, 0, 0, 0}, {20, 0, 40, 2}, {20, 15, 30, 33}, {0, 15, -4, 25}};
  pairs(p);
  std::string list;
  for (const auto& r : p) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "(%g,%g,%g,%g),", r[0], r[1], r[2], r[3]);
    list += buf;
  }
  const std::vector<float> expected = test::numpyAnswer(
      dir.path(), RM00, X, Y,
      "P = [" + list + "]\n"
      "M = []; v = []\n"
      "for x, y, u, w in P:\n"
      "    M.append([x, y, 1, 0, 0, 0, -x*u, -y*u]); v.append(u)\n"
      "    M.append([0, 0, 0, x, y, 1, -x*w, -y*w]); v.append(w)\n"
      "c = np.linalg.solve(np.array(M), np.array(v))\n"
      "def T(x, y):\n"
      "    d = c[6]*x + c[7]*y + 1\n"
      "    return (c[0]*x + c[1]*y + c[2]) / d, (c[3]*x + c[4]*y + c[5]) / d\n"
      "gy, gx = np.mgrid[0:a.shape[0], 0:a.shape[1]].astype(float)\n"
      "x0, y0 = T(gx, gy); x1, y1 = T(gx + 1, gy); x2, y2 = T(gx, gy + 1)\n"
      "F = np.abs((x1 - x0)*(y2 - y0) - (y1 - y0)*(x2 - x0))\n"
      "r = a * (F - F.min()) / (F.max() - F.min())");
  ASSERT_EQ(expected.size(), static_cast<size_t>(X * Y));
  runCommand("ZFaktorierung", "UNI");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusHistory.back(), "Z factorisation: Finished.");
  double least = 1, most = 0;
  for (int32_t j = 1; j <= Y; ++j)
    for (int32_t i = 1; i <= X; ++i) {
      const float e = expected[(j - 1) * X + (i - 1)];
      EXPECT_NEAR(RM00(i, j, 1), e, 1e-4 * value(i, j)) << i << "," << j;
      least = std::min(least, RM00(i, j, 1) / static_cast<double>(value(i, j)));
      most = std::max(most, RM00(i, j, 1) / static_cast<double>(value(i, j)));
    }
  // The pixel that grows least keeps nothing, the one that grows most all of its value.
  EXPECT_NEAR(least, 0, 1e-6);
  EXPECT_NEAR(most, 1, 1e-6);
  // The frame is worked too: its areas lie outside the interior's range.
  bool frameOutside = false;
  for (int32_t j = RM00.lbound(2); j <= RM00.ubound(2); ++j) {
    const float f = RM00(RM00.lbound(1), j, 1) / value(RM00.lbound(1), j);
    frameOutside |= f < 0 || f > 1;
  }
  EXPECT_TRUE(frameOutside);
}

// An affine set scales every pixel alike: no area is larger than another, so every pixel
// becomes 0, however the solve's tiny shifts of the pairs and the rounding of the mapped
// points make the computed areas differ in their last digits.
TEST_F(ZFactor, AffineSetGivesZeroEverywhere) {
  struct Case {
    const char* what;
    int32_t X, Y;
    std::vector<std::vector<double>> pairs;
  };
  const Case cases[] = {
      {"identity", 9, 7, {{0, 0, 0, 0}, {8, 0, 8, 0}, {8, 6, 8, 6}, {0, 6, 0, 6}}},
      {"scaled and sheared", 21, 16, {{0, 0, 100, 50}, {20, 0, 140, 55}, {20, 15, 152, 85}, {0, 15, 112, 80}}},
      {"turned, large coordinates", 40, 30,
       {{1, 2, 500000, 5200000}, {39, 2, 500019, 5200032.9}, {39, 29, 499995.6, 5200046.4}, {1, 29, 499976.6, 5200013.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetControlPointTable();
    image(c.X, c.Y);
    pairs(c.pairs);
    runCommand("ZFaktorierung", "UNI");
    ASSERT_EQ(FIXErrCode, 0);
    for (int32_t j = RM00.lbound(2); j <= RM00.ubound(2); ++j)
      for (int32_t i = RM00.lbound(1); i <= RM00.ubound(1); ++i) ASSERT_EQ(RM00(i, j, 1), 0) << i << "," << j;
  }
}

TEST_F(ZFactor, FewerThanFourPairsOnlyTellSo) {
  image(9, 7);
  pairs({{0, 0, 0, 0}, {8, 0, 9, 0}, {8, 6, 9, 7}, {0, 6, 0, 6}});
  GEOGroundCount = 3;
  const FIXMatrix before = RM00;
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  runCommand("ZFaktorierung", "UNI");
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Z factorisation");
  EXPECT_EQ(ui.boxes[0].text,
            "No 4 control point pairs available.\r\n\r\nPlease use pass point dialog to enter or read from a .pas file.");
  EXPECT_TRUE(RM00 == before);
}

// A system the inversion gives up on: the command ends with the solver's code and leaves
// the accumulator as it was.
TEST_F(ZFactor, UnsolvableSystemStopsBeforeTheAccumulatorChanges) {
  image(9, 7);
  pairs({{0, 0, 0, 0}, {8, 0, 9, 0}, {8, 6, 9, 7}, {0, 6, 0, 6}});
  const FIXMatrix before = RM00;
  // No pivot search ever settles: the original system counts as not solvable.
  SUBGeoSetDeviationMeasure([](const MATMatrix&, int32_t) { return 1.0; });
  ui.allowUnexpectedBoxes = true;  // the engine's report of the code
  runCommand("ZFaktorierung", "UNI");
  SUBGeoSetDeviationMeasure({});
  EXPECT_EQ(FIXErrCode, 77);
  EXPECT_EQ(MATErrCode, 0);
  EXPECT_TRUE(RM00 == before);
  EXPECT_EQ(RMHdr[0].ImgNofB, 1);
}

// Only band 1 is weighed, and the result has one band and a one-band header.
TEST_F(ZFactor, ThreeBandsGiveOneBandFromTheFirst) {
  const std::vector<std::vector<double>> p = {{0, 0, 0, 0}, {10, 0, 20, 1}, {10, 8, 14, 17}, {0, 8, -3, 12}};
  image(11, 9);
  pairs(p);
  runCommand("ZFaktorierung", "UNI");
  ASSERT_EQ(FIXErrCode, 0);
  const FIXMatrix single = RM00;

  resetControlPointTable();
  image(11, 9, 3);
  pairs(p);
  runCommand("ZFaktorierung", "UNI");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00.lbound(3), 1);
  EXPECT_EQ(RM00.ubound(3), 1);
  EXPECT_TRUE(RM00 == single);
  EXPECT_EQ(RMHdr[0].ImgNofB, 1);
  EXPECT_EQ(RMHdr[0].RadMode.trimmed(), "MONO");
  EXPECT_EQ(RMHdr[0].ImgXXXX, 11);
}

// An abort at the poll of column 20 in pass 2: the columns up to 20 are normalised, the
// later ones still hold their areas, as a run column by column leaves them.
TEST_F(ZFactor, AbortLeavesTheColumnsNotYetNormalised) {
  const std::vector<std::vector<double>> p = {{0, 0, 0, 0}, {30, 0, 60, 3}, {30, 10, 45, 25}, {0, 10, -5, 18}};
  image(31, 11);
  pairs(p);
  runCommand("ZFaktorierung", "UNI");
  ASSERT_EQ(FIXErrCode, 0);
  const FIXMatrix done = RM00;

  resetControlPointTable();
  image(31, 11);
  pairs(p);
  ui.onPoll = [&](int) {
    if (ui.statusHistory.back() == "Z factorisation, pass 2/2 (normalization): Address 20") FIXAbortFlag = -1;
  };
  runCommand("ZFaktorierung", "UNI");
  EXPECT_EQ(FIXErrCode, err::Abort);
  for (int32_t j = RM00.lbound(2); j <= RM00.ubound(2); ++j) {
    for (int32_t i = RM00.lbound(1); i <= 20; ++i) ASSERT_EQ(RM00(i, j, 1), done(i, j, 1)) << i << "," << j;
    // Pass 1 areas: the image grows about sixfold, far from a normalised weight times ~1000.
    for (int32_t i = 21; i <= RM00.ubound(1); ++i) ASSERT_LT(RM00(i, j, 1), 100) << i << "," << j;
  }
}

}  // namespace
}  // namespace qlb
