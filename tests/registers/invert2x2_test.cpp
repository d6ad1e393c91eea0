/*
 * Tests the pixelwise inversion of 2x2 matrices stored row by row in bands 1 to 4, through the
 * command on the accumulator and by direct calls of DIPInvert2x2 on other registers. Each test
 * fills a register with putImage, keeps a copy, runs the inversion and compares pixels. The copy
 * must be taken before the run, because the command and the in-place call overwrite their source.
 */
#include "registers/invert2x2.h"

#include <cmath>
#include <random>

#include "image_param_fixture.h"

namespace qlb::test {
namespace {

class Invert2x2 : public ImageParamTest {};

TEST_F(Invert2x2, PixelCasesThroughTheCommand) {
  struct Case {
    float m[4];
    float inverse[4];
  };
  // The inverse is {m4, -m2, -m3, m1} / det with det = m1 * m4 - m2 * m3. For {1, 2, 3, 4} det is
  // -2, giving 4 / -2 = -2, -2 / -2 = 1, -3 / -2 = 1.5 and 1 / -2 = -0.5.
  const Case cases[] = {
      {{2, 0, 0, 4}, {0.5f, 0, 0, 0.25f}},
      {{1, 2, 3, 4}, {-2, 1, 1.5f, -0.5f}},
      // Singular: the determinant 0 is taken as 1E-100.
      {{1, 2, 2, 4}, {1e36f, -1e36f, -1e36f, 1e36f}},
      {{-9999, -9999, -9999, -9999}, {-1e36f, 1e36f, 1e36f, -1e36f}},
      // An element of -5E36 is limited to -1E36, in whichever band it lies.
      {{-2e-37f, 0, 0, 1}, {-1e36f, 0, 0, 1}},
      {{0, 1, -2e-37f, 0}, {0, -1e36f, 1, 0}},
      {{0, -2e-37f, 1, 0}, {0, 1, -1e36f, 0}},
      {{1, 0, 0, -2e-37f}, {1, 0, 0, -1e36f}},
  };
  const int32_t n = static_cast<int32_t>(std::size(cases));
  putImage(0, n, 2, 5, 0, "matrices.fix");
  for (int32_t i = 0; i < n; ++i)
    for (int b = 1; b <= 4; ++b) RM00(i + 1, 1, b) = cases[i].m[b - 1];
  const FIXMatrix before = RM00;
  send("2x2MatInvers", "UNI");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), "4 channel 2x2 matrix inversion: Finished.");
  for (int32_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    for (int b = 1; b <= 4; ++b) {
      // -0 and 0 both count as 0.
      EXPECT_EQ(RM00(i + 1, 1, b) + 0.0f, cases[i].inverse[b - 1]) << "band " << b;
    }
    EXPECT_EQ(RM00(i + 1, 1, 5), before(i + 1, 1, 5));  // band 5 is kept
  }
  // The outermost margin line keeps the copied values.
  EXPECT_EQ(RM00(-15, 1, 1), before(-15, 1, 1));
  EXPECT_EQ(RM00(1, -15, 2), before(1, -15, 2));
  // putImage left 1086, 2086, 3086 and 4086 at (-14, 1): the determinant is -2000000 and band 1
  // becomes about -0.002.
  EXPECT_NE(RM00(-14, 1, 1), before(-14, 1, 1));
  EXPECT_EQ(RMAccChanged, -1);
}

TEST_F(Invert2x2, TheCommandCanBeUndone) {
  putImage(0, 3, 3, 4, 0, "m.fix");
  const FIXMatrix before = RM00;
  send("2x2MatInvers", "UNI");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMUndoValid, -1);
  send("Rückgängig", "MOV");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(RM00 == before);
}

TEST_F(Invert2x2, TooFewBands) {
  putImage(0, 3, 3, 3);
  const FIXMatrix before = RM00;
  send("2x2MatInvers", "UNI");
  EXPECT_EQ(FIXErrCode, 54);
  EXPECT_EQ(ui.statusText(), failureText("2x2MatInvers", 54));
  EXPECT_TRUE(RM00 == before);
  // The undo copy is stored before the band count is refused, so register 4 holds the image all
  // the same.
  EXPECT_TRUE(RM04 == before);
}

TEST_F(Invert2x2, MatrixTimesItsInverseIsTheIdentity) {
  const int32_t X = 60, Y = 45;
  putImage(1, X, Y, 4);
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> d(-10, 10);
  for (int y = -15; y <= Y + 16; ++y)
    for (int x = -15; x <= X + 16; ++x) {
      float a, b, c, e;
      // Redrawing while |det| < 1 keeps the inverse elements within about 10, so float rounding
      // stays under the 1E-4 limit below.
      do {
        a = d(gen), b = d(gen), c = d(gen), e = d(gen);
      } while (std::fabs(static_cast<double>(a) * e - static_cast<double>(b) * c) < 1);
      RM01(x, y, 1) = a, RM01(x, y, 2) = b, RM01(x, y, 3) = c, RM01(x, y, 4) = e;
    }
  const FIXMatrix m = RM01;
  TestFlag = -1;  // also writes the check image into RM24
  DIPInvert2x2(RM01, 1, RM01, 1);  // in place
  ASSERT_EQ(FIXErrCode, 0);
  double worst = 0, worstCheck = 0;
  // Starts at -14 because row and column -15 are not inverted and would miss the identity.
  for (int y = -14; y <= Y + 16; ++y)
    for (int x = -14; x <= X + 16; ++x) {
      const double a = m(x, y, 1), b = m(x, y, 2), c = m(x, y, 3), e = m(x, y, 4);
      const double i11 = RM01(x, y, 1), i12 = RM01(x, y, 2), i21 = RM01(x, y, 3), i22 = RM01(x, y, 4);
      const double p[4] = {a * i11 + b * i21, a * i12 + b * i22, c * i11 + e * i21, c * i12 + e * i22};
      const double id[4] = {1, 0, 0, 1};
      for (int k = 0; k < 4; ++k) {
        worst = std::max(worst, std::fabs(p[k] - id[k]));
        worstCheck = std::max(worstCheck, std::fabs(RM24(x, y, k + 1) - id[k]));
      }
    }
  EXPECT_LT(worst, 1e-4);
  EXPECT_LT(worstCheck, 1e-6);
}

TEST_F(Invert2x2, AbortLeavesLaterRowsAsCopied) {
  putImage(1, 4, 30, 4);
  const FIXMatrix m = RM01;
  ui.abortOnPoll = 1;  // the poll acts first on row 0
  DIPInvert2x2(RM01, 1, RM02, 2);
  EXPECT_EQ(FIXErrCode, 90);
  // The target is a full copy first and is then inverted row by row, so the abort leaves row 0
  // inverted and row 1 still a copy.
  EXPECT_NE(RM02(1, 0, 1), m(1, 0, 1));
  EXPECT_EQ(RM02(1, 1, 1), m(1, 1, 1));
  EXPECT_EQ(RM02(2, 30, 4), m(2, 30, 4));
}

}  // namespace
}  // namespace qlb::test
