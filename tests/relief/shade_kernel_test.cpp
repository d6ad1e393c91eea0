// The shading kernel turned to the light direction: exact quarter turns, hand-computed
// weights of the bilinear turn at 45 degrees, the half-turn symmetry, and the kernel images
// of the test mode.

#include "relief/shade_kernel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "relief_fixture.h"

namespace qlb::test {
namespace {

using ShadeKernel = ReliefTest;

// A kernel written north row first (dy = +2 .. -2), each west to east (dx = -2 .. 2).
using Picture = float[5][5];

void expectKernel(const float (&K)[6][6], const Picture& want) {
  for (int r = 0; r < 5; ++r)
    for (int j = 1; j <= 5; ++j) {
      const int i = 5 - r;  // picture row r is kernel row 5 - r
      EXPECT_EQ(K[i][j], want[r][j - 1]) << "dy " << i - 3 << ", dx " << j - 3;
    }
}

TEST_F(ShadeKernel, QuarterTurnsAreExact) {
  const Picture north = {{0, 0, 0, 0, 0}, {0, -1, -2, -1, 0}, {0, 0, 0, 0, 0}, {0, 1, 2, 1, 0}, {0, 0, 0, 0, 0}};
  const Picture east = {{0, 0, 0, 0, 0}, {0, 1, 0, -1, 0}, {0, 2, 0, -2, 0}, {0, 1, 0, -1, 0}, {0, 0, 0, 0, 0}};
  const Picture south = {{0, 0, 0, 0, 0}, {0, 1, 2, 1, 0}, {0, 0, 0, 0, 0}, {0, -1, -2, -1, 0}, {0, 0, 0, 0, 0}};
  const Picture west = {{0, 0, 0, 0, 0}, {0, -1, 0, 1, 0}, {0, -2, 0, 2, 0}, {0, -1, 0, 1, 0}, {0, 0, 0, 0, 0}};
  struct Case {
    double e;
    const Picture& want;
  };
  const Case cases[] = {{0, north},   {90, east},   {180, south}, {270, west},
                        {360, north}, {-90, west},  {450, east},  {720, north}};
  expectKernel(FIRShadeKernel, north);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.e);
    QLBShadeKernelRotate(c.e);
    expectKernel(FIRShadeKernelRotated, c.want);
  }
  expectKernel(FIRShadeKernel, north);  // the base kernel never changes
}

TEST_F(ShadeKernel, FortyFiveDegreesInterpolatesBilinearly) {
  // Light from the north-east. The offset d is read at d turned counter-clockwise by 45
  // degrees: south (0, -1) at (0.7071, -0.7071), between the weights 2 (0, -1) and 1
  // (1, -1): 2 (1 - r) r + r r with r = sqrt(1/2); south-west (-1, -1) at (0, -1.4142),
  // between 0 (0, -2) and 2 (0, -1): 2 (2 - sqrt 2); south-east (1, -1) at (1.4142, 0), on
  // the zero row.
  const double r = std::sqrt(0.5);
  QLBShadeKernelRotate(45);
  EXPECT_FLOAT_EQ(FIRShadeKernelRotated[2][3], static_cast<float>(2 * (1 - r) * r + r * r));
  EXPECT_FLOAT_EQ(FIRShadeKernelRotated[2][2], static_cast<float>(2 * (2 - std::sqrt(2.0))));
  EXPECT_NEAR(FIRShadeKernelRotated[2][4], 0, 1e-7);
  // The mirror image across the light's axis: north-east (1, 1) is the negative of south-west.
  EXPECT_FLOAT_EQ(FIRShadeKernelRotated[4][4], -FIRShadeKernelRotated[2][2]);
}

TEST_F(ShadeKernel, HalfATurnNegatesEveryWeight) {
  for (double e : {10.0, 33.3, 45.0, 137.0, 300.5}) {
    SCOPED_TRACE(e);
    float a[6][6], b[6][6];
    turnShadeKernel(e, a);
    turnShadeKernel(e + 180, b);
    for (int i = 1; i <= 5; ++i)
      for (int j = 1; j <= 5; ++j) EXPECT_NEAR(a[i][j], -b[i][j], 1e-6) << i << "," << j;
  }
}

TEST_F(ShadeKernel, TestModeShowsBothKernelsAsImages) {
  QLBShadeKernelRotate(90);
  EXPECT_EQ(RMUsed[20], 0);
  EXPECT_EQ(RMUsed[21], 0);

  TestFlag = -1;
  QLBShadeKernelRotate(90);
  TestFlag = 0;
  for (int32_t n : {20, 21}) {
    SCOPED_TRACE(n);
    ASSERT_EQ(RMUsed[n], -1);
    EXPECT_EQ(RMHdr[n].ImgXXXX, 5);
    EXPECT_EQ(RMHdr[n].ImgYYYY, 5);
    EXPECT_EQ(RMHdr[n].RadBLev.toDouble(), 2);
    EXPECT_EQ(RMHdr[n].RadWLev.toDouble(), -2);
  }
  // Image pixel (j, 6 - i) holds K(i, j): the row south of the centre (i = 2) lies in image
  // row 4.
  EXPECT_EQ(RM20(3, 4, 1), 2);
  EXPECT_EQ(RM20(3, 2, 1), -2);
  EXPECT_EQ(RM21(2, 3, 1), 2);  // turned: the west column is positive
  EXPECT_EQ(RM21(4, 3, 1), -2);
  EXPECT_EQ(RM21(3, 4, 1), 0);
}

}  // namespace
}  // namespace qlb::test
