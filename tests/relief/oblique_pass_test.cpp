// The oblique filter pass against the FIR filter it stands for (bit for bit, every band,
// frame included), and its response to planes of every direction.

#include "relief/oblique_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "filters/fir_filter.h"
#include "filters/kernel.h"
#include "relief_fixture.h"

namespace qlb::test {
namespace {

using ObliquePass = ReliefTest;

TEST_F(ObliquePass, EqualsTheFirFilterWithTheTurnedKernelBitForBit) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> h(-500, 3000);
  image(4, 37, 23, 3, [&](int32_t, int32_t, int32_t) { return h(rng); });
  for (double e : {0.0, 30.0, 45.0, 90.0, 123.4, 180.0, 200.0, 270.0, 315.0, 359.9, -75.0}) {
    SCOPED_TRACE(e);
    ASSERT_TRUE(obliqueFilterPass(RM04, 4, RM24, 24, e));
    FilterKernel K(5, 5);
    for (int i = 1; i <= 5; ++i)
      for (int j = 1; j <= 5; ++j) K(i, j) = FIRShadeKernelRotated[i][j];
    DIPFirFilter(RM04, 4, RM25, 25, K, 5, 5, 0.25f, 0.0f);
    ASSERT_EQ(FIXErrCode, 0);
    ASSERT_EQ(RM24.count(), RM25.count());
    EXPECT_EQ(std::memcmp(RM24.data(), RM25.data(), RM24.count() * sizeof(float)), 0);
    EXPECT_EQ(RMHdr[24], RMHdr[4]);
    EXPECT_EQ(RMUsed[24], -1);
  }
  EXPECT_EQ(ui.statusText(), "FIR filter: Finished.");
}

TEST_F(ObliquePass, PlanesOfEveryDirectionGiveTwiceTheirFallTowardsTheLight) {
  // A plane falling by a per pixel towards the azimuth theta gives 2 a cos(theta - e): exact
  // along the axes, within 3 % of 2 a for the light in between.
  const double a = 1.5;
  for (double e : {0.0, 30.0, 45.0, 90.0, 300.0})
    for (double theta = 0; theta < 360; theta += 15) {
      SCOPED_TRACE(std::to_string(e) + " " + std::to_string(theta));
      plane(9, 9, 1, a, theta);
      ASSERT_TRUE(obliqueFilterPass(RM00, 0, RM24, 24, e));
      const double want = 2 * a * std::cos((theta - e) * 3.14159265358979 / 180);
      const double tolerance = std::fmod(e, 90) == 0 ? 1e-5 : 0.03 * 2 * a;
      for (int32_t y = 1; y <= 9; ++y)
        for (int32_t x = 1; x <= 9; ++x) ASSERT_NEAR(RM24(x, y, 1), want, tolerance) << x << "," << y;
    }
}

TEST_F(ObliquePass, AbortStopsAtTheRowAndOverflowRaises) {
  image(4, 6, 60, 1, [](int32_t, int32_t y, int32_t) { return -y; });
  ui.onPoll = [&](int) {
    if (ui.statusText() == "FIR filter, band I: Address 20") FIXAbortFlag = -1;
  };
  EXPECT_FALSE(obliqueFilterPass(RM04, 4, RM24, 24, 0));
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(mismatches(24, 1, -13, 6 + 14, -13, 20, 2), 0);
  EXPECT_EQ(mismatches(24, 1, -15, 6 + 16, 21, 60 + 16, 0), 0);

  ui.onPoll = {};
  image(4, 6, 6, 1, [](int32_t, int32_t y, int32_t) { return y % 2 ? 3e38 : -3e38; });
  EXPECT_THROW(obliqueFilterPass(RM04, 4, RM24, 24, 0), QlbFailure);
}

}  // namespace
}  // namespace qlb::test
