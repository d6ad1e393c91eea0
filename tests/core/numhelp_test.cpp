/*
 * Checks small geometry and array helpers, and a wait loop driven by timer ticks. The angles are
 * computed with a shortened pi, so some expected values differ from the textbook ones in the last
 * digits. Only the wait test touches the global tick counter: it advances it through the scripted
 * platform's poll hook and sets it to 0 at the end.
 */
#include "core/numhelp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

TEST(NumHelp, Clamp) {
  int v = 300;
  EXPECT_EQ(QLBClamp(v, 0, 255), 255);
  EXPECT_EQ(v, 255);
  v = -5;
  EXPECT_EQ(QLBClamp(v, 0, 255), 0);
  double d = 50;
  EXPECT_EQ(QLBClamp(d, 100.0, 10.0), 10.0);  // crossed limits: high wins
  d = -50;
  EXPECT_EQ(QLBClamp(d, 100.0, 10.0), 10.0);
}

TEST(NumHelp, VarMaxMinTakeTheFirstOfEqualValues) {
  EXPECT_EQ(QLBVarMax(3, 7, 7, 2), 7);
  EXPECT_EQ(QLBVarMin(3, 7, 2, 2.5), 2);
  // Equal values that differ in sign: the first is kept.
  EXPECT_TRUE(std::signbit(QLBVarMax(-0.0, 0.0)));
  EXPECT_FALSE(std::signbit(QLBVarMin(0.0, -0.0)));
  EXPECT_EQ(QLBVarMax(5), 5);
}

TEST(NumHelp, ArrayCopyOverlap) {
  std::vector<int32_t> src(11), dst(16, -1);  // indices 0..10 and 5..20
  for (int i = 0; i <= 10; ++i) src[i] = 100 + i;
  // The 0 and 5 are the index of each array's first element; equal indices are copied, so dst[0]
  // gets 105 and indices 11 to 20 keep -1.
  QLBArrayCopyOverlap<int32_t>(src, 0, dst, 5);
  for (int i = 5; i <= 20; ++i) EXPECT_EQ(dst[i - 5], i <= 10 ? 100 + i : -1) << i;
  // Disjoint ranges copy nothing.
  std::vector<float> a(3, 1), b(3, 0);
  QLBArrayCopyOverlap<float>(a, 0, b, 10);
  EXPECT_EQ(b, std::vector<float>(3, 0));
}

TEST(NumHelp, Distances) {
  EXPECT_EQ(QLBDistInt({0, 0}, {3, 4}), 5);
  // The difference is 2^32 - 1, too large for a 32-bit integer.
  EXPECT_EQ(QLBDistInt({-2147483647 - 1, 0}, {2147483647, 0}), 4294967295.0);
  double p[2] = {1, 1}, q[2] = {4, 5};
  EXPECT_EQ(QLBDist(p, q), 5);
}

// A zero difference acts like -1e-10: straight up gives 90 degrees plus 1e-10 radians, about
// 5.7e-9 degrees, and equal points give 225. The tolerance is small enough to tell this from an
// exact 90.
TEST(NumHelp, Azimuth) {
  const double o[2] = {0, 0};
  struct Row {
    double qx, qy, expected, tol;
  } rows[] = {
      {1, 1, 45, 1e-12},
      {0, 1, 90.0000000057, 1e-10},
      {-1, 0, 180.0000000057, 1e-10},
      {0, -1, 269.9999999943, 1e-10},
      {1, 0, 359.9999999943, 1e-10},
      {0, 0, 225, 1e-12},
  };
  for (const auto& r : rows) {
    double q[2] = {r.qx, r.qy};
    double a = QLBAzimuth(o, q);
    EXPECT_NEAR(a, r.expected, r.tol) << r.qx << "," << r.qy;
    EXPECT_LT(a, 360);
    EXPECT_GE(a, 0);
  }
  // Computed with pi = 3.14159265358979, exactly.
  double q[2] = {1, 1};
  EXPECT_EQ(QLBAzimuth(o, q), 180 * std::atan(1.0) / 3.14159265358979);
}

TEST(NumHelp, PolarPoint) {
  double p[2] = {10, 10};
  double s[3] = {0, 0, 77};
  QLBPolarPoint(p, 2, 90, s);
  // Half the shortened pi misses the right angle by about 1.6e-15, so the cosine is not zero and
  // two steps of the last bit remain.
  EXPECT_EQ(s[0], 10.000000000000004);
  EXPECT_EQ(s[1], 12);
  EXPECT_EQ(s[2], 77);
  QLBPolarPoint(p, 1, 0, s);
  EXPECT_EQ(s[0], 11);
  EXPECT_EQ(s[1], 10);
  // The azimuth towards the polar point gives its angle back.
  QLBPolarPoint(p, 5, 30, s);
  EXPECT_NEAR(QLBAzimuth(p, s), 30, 1e-9);
}

TEST(NumHelp, ShortArraysRaiseSubscriptFailure) {
  double one[1] = {0};
  double two[2] = {0, 0};
  EXPECT_THROW(QLBDist(one, two), QlbFailure);
  EXPECT_THROW(QLBPolarPoint(two, 1, 1, std::span<double>(one)), QlbFailure);
}

TEST(NumHelp, WaitCountsTicksAndRestoresStatus) {
  test::ScriptedPlatform pf;
  TimerTicks = 1000;
  pf.setStatusText("Splash");
  pf.setProgressRange(0, 100);
  pf.statusHistory.clear();
  pf.progressValues.clear();
  // The 100 ms timer fires on every second poll.
  pf.onPoll = [](int call) {
    if (call % 2 == 0) TimerTicks += 1;
  };
  // 25 ticks at two polls each make 50 polls; the highest progress shown is 24, as the wait ends
  // with tick 25.
  QLBWait(25);
  EXPECT_EQ(TimerTicks, 1025);
  EXPECT_EQ(pf.pollCount, 50);
  EXPECT_EQ(pf.statusText(), "Splash");
  EXPECT_EQ(pf.statusHistory.front(), "Wait ...");
  EXPECT_EQ(pf.progress().Max, 25);
  EXPECT_EQ(pf.progress().Value, 1);
  EXPECT_EQ(pf.progressValues.front(), 0);
  float top = 0;
  for (float v : pf.progressValues) top = std::max(top, v);
  EXPECT_EQ(top, 24);
  TimerTicks = 0;
}

}  // namespace
}  // namespace qlb
