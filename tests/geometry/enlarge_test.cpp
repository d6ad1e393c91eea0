// Enlargement and reduction of the accumulator through the command engine: sizes and
// corners, which source pixel each target pixel takes, the target's frame, the refusal of
// factors and sizes that cannot work, and numpy as the judge of the sampling.

#include "geometry/enlarge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/progress.h"
#include "fix/globals.h"
#include "geometry/kernels.h"
#include "core/globals.h"
#include "registers/engine.h"
#include "numpy_judge.h"
#include "resample_fixture.h"
#include "registers/registers.h"

namespace qlb {
namespace {

constexpr float kMargin = test::kResampleMargin;

class Enlarge : public test::ResampleTest {
 protected:
  // The accumulator: X x Y pixels of a plane 3x + 5y + 100b (frame included), corners
  // (10, 20) and (10 + X - 1, 20 + 2 (Y - 1)).
  static void accumulator(int32_t X, int32_t Y, int32_t B = 1) {
    putImage(0, X, Y, B, 0, "acc.fix");
    for (int b = 1; b <= B; ++b)
      for (int j = RM00.lbound(2); j <= RM00.ubound(2); ++j)
        for (int i = RM00.lbound(1); i <= RM00.ubound(1); ++i) RM00(i, j, b) = plane(i, j, b);
    FIXHeader& h = RMHdr[0];
    h.GeoSWPX = Fixed4::fromInt(10);
    h.GeoSWPY = Fixed4::fromInt(20);
    h.GeoNEPX = Fixed4::fromInt(10 + X - 1);
    h.GeoNEPY = Fixed4::fromInt(20 + 2 * (Y - 1));
  }
  static float plane(int i, int j, int b = 1) { return static_cast<float>(3 * i + 5 * j + 100 * b); }

  static void command(const char* name, int32_t mode, double d1, double d2 = 0) {
    runCommand(name, "GEO", mode, 0, 0, 0, d1, d2);
  }
};

TEST_F(Enlarge, NewSizeAndCorners) {
  struct Case {
    int32_t n;
    double f;
    int32_t expected;
  };
  const Case cases[] = {{100, 2, 199}, {100, 0.5, 51}, {100, 1, 100}, {1, 7, 1}, {4, 0.5, 3}, {5, 0.375, 3}};
  for (const Case& c : cases) EXPECT_EQ(SUBGeoEnlargedCount(c.n, c.f), c.expected) << c.n << " " << c.f;

  accumulator(100, 40);
  command("VergrößerungXY", 1, 2, 0.5);
  ASSERT_EQ(FIXErrCode, 0);
  const FIXHeader& h = RMHdr[0];
  EXPECT_EQ(h.ImgXXXX, 199);
  EXPECT_EQ(h.ImgYYYY, 21);  // 39 * 0.5 + 1.000001 = 20.500001
  EXPECT_EQ(h.GeoSWPX.toDouble(), 10);
  EXPECT_EQ(h.GeoSWPY.toDouble(), 20);
  EXPECT_EQ(h.GeoNEPX.toDouble(), 10 + 198 * 0.5);
  EXPECT_EQ(h.GeoNEPY.toDouble(), 20 + 20 * 4.0);
  EXPECT_EQ(RM00.ubound(1), 199 + 16);
  EXPECT_EQ(RMHdr[4].ImgXXXX, 100);  // the engine's undo copy holds the source
  for (const char* text : {"Enlargement: Address 20", "Enlargement: Finished."})
    EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(), text), ui.statusHistory.end()) << text;
}

TEST_F(Enlarge, FactorOneCopiesEveryPixelAndLeavesTheOutermostFrame) {
  accumulator(30, 20, 2);
  const FIXMatrix source = RM00;
  command("Vergrößerung", 1, 1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 30);
  EXPECT_EQ(RMHdr[0].GeoNEPY.toDouble(), 20 + 2 * 19);
  for (int b = 1; b <= 2; ++b)
    for (int j = -15; j <= 36; ++j)
      for (int i = -15; i <= 46; ++i) {
        // Index n + 16 gives n + 16.000001, outside the source matrix.
        const bool outermost = i == 46 || j == 36;
        ASSERT_EQ(RM00(i, j, b), outermost ? kMargin : source(i, j, b)) << i << "," << j;
      }
}

TEST_F(Enlarge, OneColumnStaysOneColumn) {
  accumulator(1, 10);
  command("Vergrößerung", 1, 3);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 1);
  EXPECT_EQ(RMHdr[0].ImgYYYY, 28);
  EXPECT_EQ(RMHdr[0].GeoNEPX, RMHdr[0].GeoSWPX);
}

TEST_F(Enlarge, ReductionTakesEverySecondPixelAndItsFrame) {
  accumulator(41, 31);
  command("Verkleinerung", 1, 0.5);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(RMHdr[0].ImgXXXX, 21);
  ASSERT_EQ(RMHdr[0].ImgYYYY, 16);
  EXPECT_EQ(RM00(1, 1, 1), plane(1, 1));
  EXPECT_EQ(RM00(2, 1, 1), plane(3, 1));
  EXPECT_EQ(RM00(21, 16, 1), plane(41, 31));
  // Target -7 lies at source -14.999999 (just inside the frame), -8 at -16.999999.
  EXPECT_EQ(RM00(-6, 5, 1), plane(-13, 9));
  EXPECT_EQ(RM00(-7, 5, 1), plane(-15, 9));
  EXPECT_EQ(RM00(-8, 5, 1), kMargin);
  EXPECT_EQ(RM00(-15, 5, 1), kMargin);

  // The kernel modes write the empty value beyond their reach.
  accumulator(41, 31);
  command("Verkleinerung", 2, 0.5);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_NEAR(RM00(-5, 5, 1), plane(-11, 9), 0.01);  // source -11 > -12
  EXPECT_EQ(RM00(-6, 5, 1), kEmptyPixel);             // source -13
  EXPECT_EQ(RM00(-15, 5, 1), kEmptyPixel);
}

TEST_F(Enlarge, EnlargedFrameComesFromTheExtrapolatedSourceFrame) {
  accumulator(20, 20);
  // A frame that does not continue the plane: the enlargement extrapolates it first.
  for (int j = -15; j <= 36; ++j)
    for (int i = -15; i <= 36; ++i)
      if (i < 1 || i > 20 || j < 1 || j > 20) RM00(i, j, 1) = 0;
  command("Vergrößerung", 1, 2);
  ASSERT_EQ(FIXErrCode, 0);
  // Target -15 lies at source -6.999999, target 55 (the last frame column) at 28.000001.
  EXPECT_EQ(RM00(-15, 11, 1), plane(-7, 6));
  EXPECT_EQ(RM00(55, 11, 1), plane(28, 6));
  EXPECT_EQ(RM00(11, -15, 1), plane(6, -7));
}

TEST_F(Enlarge, OneRegisterAsSourceAndTargetGivesWhatTwoGive) {
  accumulator(30, 20, 2);
  command("VergrößerungXY", 3, 1.5, 2.5);
  ASSERT_EQ(FIXErrCode, 0);
  const FIXMatrix viaTwo = RM00;
  const FIXHeader header = RMHdr[0];
  accumulator(30, 20, 2);
  double fx = 1.5, fy = 2.5;
  int32_t mode = 3;
  SUBGeoEnlarge(RM00, 0, RM00, 0, fx, fy, mode);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0], header);
  EXPECT_TRUE(RM00 == viaTwo);
}

TEST_F(Enlarge, InterpolatingModesGiveTheKernelsValuesBitForBit) {
  // Irregular values with voids in either band and zeros: each target pixel as the 4 x 4
  // kernel gives it at its source position (after the frame's extrapolation), bit for bit.
  struct Case {
    int32_t mode;
    double fx, fy;
  };
  for (const Case& c : {Case{2, 2, 2}, Case{3, 1.5, 2.5}, Case{4, 2, 2}, Case{4, 3, 0.75}}) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.fx) + " " + std::to_string(c.fy));
    const int32_t X = 23, Y = 19;
    putImage(4, X, Y, 2, 0, "src.fix");
    uint32_t seed = 99;
    for (int b = 1; b <= 2; ++b)
      for (int j = 1; j <= Y; ++j)
        for (int i = 1; i <= X; ++i) {
          seed = seed * 1103515245u + 12345u;
          const uint32_t r = seed >> 8;
          RM04(i, j, b) = r % 23 == 0 ? kEmptyPixel : (r % 17 == 0 ? 0.0f : static_cast<float>(r % 10000) / 7.0f - 500);
        }
    double fx = c.fx, fy = c.fy;
    int32_t mode = c.mode;
    SUBGeoEnlarge(RM04, 4, RM00, 0, fx, fy, mode);
    ASSERT_EQ(FIXErrCode, 0);
    BandValues values;
    values.redim(2);
    int wrong = 0, interpolated = 0;
    for (int j = RM00.lbound(2); j <= RM00.ubound(2); ++j)
      for (int i = RM00.lbound(1); i <= RM00.ubound(1); ++i) {
        const double xs = (i - 1) / c.fx + 1.000001, ys = (j - 1) / c.fy + 1.000001;
        const bool inside = xs > RM04.lbound(1) + 3 && xs < RM04.ubound(1) - 3 && ys > RM04.lbound(2) + 3 &&
                            ys < RM04.ubound(2) - 3;
        if (inside) SUBGeoLagrangePixel(RM04, 4, values, 0, xs, ys, mode);
        for (int b = 1; b <= 2; ++b) {
          const float want = inside ? values(b) : kEmptyPixel, got = RM00(i, j, b);
          interpolated += want != kEmptyPixel;
          if (std::memcmp(&want, &got, sizeof want) != 0 && ++wrong <= 3)
            ADD_FAILURE() << i << "," << j << "," << b << ": " << got << " != " << want;
        }
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(interpolated, 1000);
  }
}

TEST_F(Enlarge, FactorsAndSizesThatCannotWorkAreRefusedBeforeAnythingChanges) {
  struct Case {
    double fx, fy;
    uint8_t code;
  };
  const Case cases[] = {{0, 1, err::Trapped},     {1, -2, err::Trapped}, {NAN, 1, err::Trapped},
                        {1e6, 1, 74},             {1, INFINITY, 74}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fx) + " " + std::to_string(c.fy));
    accumulator(300, 20, 2);
    const FIXHeader header = RMHdr[0];
    const FIXMatrix pixels = RM00;
    RMUsed[5] = 0;
    double fx = c.fx, fy = c.fy;
    int32_t mode = 1;
    SUBGeoEnlarge(RM00, 0, RMMatrix(5), 5, fx, fy, mode);
    EXPECT_EQ(FIXErrCode, c.code);
    EXPECT_EQ(RMUsed[5], 0);
    EXPECT_FALSE(RMMatrix(5).hasDims() && RMMatrix(5).ubound(1) > 1);
    EXPECT_EQ(RMHdr[0], header);
    EXPECT_TRUE(RM00 == pixels);
  }
}

TEST_F(Enlarge, AbortEndsAfterTheRowAndNamesTheKernelModes) {
  accumulator(50, 50);
  ui.onPoll = [](int) {
    if (platform().statusText() == "Enlargment: Address 40") FIXAbortFlag = -1;
  };
  double f = 2;
  int32_t mode = 3;
  RM04 = RM00;
  RMHdr[4] = RMHdr[0];
  SUBGeoEnlarge(RM04, 4, RM00, 0, f, f, mode);
  EXPECT_EQ(FIXErrCode, err::Abort);
  EXPECT_EQ(ui.statusHistory.back(), "Enlargment: Aborted.");
  EXPECT_EQ(RM00(10, 41, 1), kEmptyPixel);
  EXPECT_NE(RM00(10, 40, 1), kEmptyPixel);
}

// Smooth values with a little structure, so that neighbourhoods differ.
float surface(int x, int y) {
  return static_cast<float>(50 + 20 * std::sin(0.3 * x) * std::cos(0.2 * y) + 0.5 * ((x * 7 + y * 13) % 11));
}

TEST_F(Enlarge, NumpyJudgesReductionAndBilinearEnlargement) {
  if (!test::haveNumpy()) GTEST_SKIP() << "python3 with numpy not installed";
  test::TempDir dir;
  constexpr int32_t X = 41, Y = 31;
  accumulator(X, Y);
  for (int j = 1; j <= Y; ++j)
    for (int i = 1; i <= X; ++i) RM00(i, j, 1) = surface(i, j);
  const FIXMatrix source = RM00;

  const std::vector<float> halves = test::numpyAnswer(dir.path(), source, X, Y, "r = a[::2, ::2]");
  ASSERT_EQ(halves.size(), 21u * 16u);
  command("Verkleinerung", 1, 0.5);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(RMHdr[0].ImgXXXX, 21);
  ASSERT_EQ(RMHdr[0].ImgYYYY, 16);
  for (int j = 1; j <= 16; ++j)
    for (int i = 1; i <= 21; ++i) ASSERT_EQ(RM00(i, j, 1), halves[(j - 1) * 21 + (i - 1)]) << i << "," << j;

  // Bilinear enlargement by 2: target pixel i lies at source (i - 1) / 2 + 1; the interior
  // whose 2 x 2 neighbourhood lies inside the image.
  const std::vector<float> linear = test::numpyAnswer(
      dir.path(), source, X, Y,
      "xs = np.arange(81) / 2.0\nys = np.arange(61) / 2.0\n"
      "x0 = np.minimum(np.floor(xs).astype(int), 39)\ny0 = np.minimum(np.floor(ys).astype(int), 29)\n"
      "fx = xs - x0\nfy = ys - y0\n"
      "A = a.astype(np.float64)\n"
      "top = A[y0][:, x0] * (1 - fx) + A[y0][:, x0 + 1] * fx\n"
      "bot = A[y0 + 1][:, x0] * (1 - fx) + A[y0 + 1][:, x0 + 1] * fx\n"
      "r = top * (1 - fy)[:, None] + bot * fy[:, None]");
  ASSERT_EQ(linear.size(), 81u * 61u);
  accumulator(X, Y);
  RM00 = source;
  command("Vergrößerung", 2, 2);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(RMHdr[0].ImgXXXX, 81);
  // The offsets are quantised to 1/10000 of a pixel and nudged by (0.0003, -0.0002):
  // about 0.0005 times the steepest slope (under 10 per pixel here).
  double worst = 0;
  for (int j = 1; j <= 61; ++j)
    for (int i = 1; i <= 81; ++i) worst = std::max(worst, std::fabs(double{RM00(i, j, 1)} - linear[(j - 1) * 81 + (i - 1)]));
  EXPECT_LT(worst, 0.01);
}

}  // namespace
}  // namespace qlb
