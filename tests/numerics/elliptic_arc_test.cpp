/*
 * Checks the conversion of an elliptic arc, given by two end points, semi-axes, a rotation in
 * degrees and two flags, into centre, start angle and sweep. Early cases compare BezArcToCentre
 * with known numbers for one chord; later ones feed it degenerate input such as zero semi-axes,
 * coincident points and a cosine just outside its range. BezArcPoint turns the resulting angles
 * back into points, which ties a result to the end points it came from. The last case draws random
 * arcs, checks properties that need no reference, and then compares them with a separate Python
 * calculation if python3 is present.
 */
#include "numerics/elliptic_arc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <vector>

#include "support/scripted_platform.h"

namespace qlb {
namespace {

// The half-ellipse cases compare dtheta with this value by EXPECT_EQ. A pi with more digits
// differs by about 3e-15, enough to fail them.
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;

// Fills BezArcInput by position, so the order here has to follow the order of its members. phi is
// in degrees.
BezArcInput arc(double x1, double y1, double x2, double y2, double rx, double ry, double phi,
                bool largeArc, bool sweep) {
  return {x1, y1, x2, y2, rx, ry, phi, largeArc, sweep};
}

double dist(const std::array<double, 2>& p, double x, double y) {
  return std::hypot(p[0] - x, p[1] - y);
}

TEST(EllipticArc, SemiAxesTooSmallAreCorrectedAndGiveHalfTheEllipse) {
  // Start (50, 50), end (150, 250), semi-axes 100 and 50 at 50 degrees.
  for (bool largeArc : {false, true}) {
    for (bool sweep : {false, true}) {
      SCOPED_TRACE(testing::Message() << "large " << largeArc << " sweep " << sweep);
      // Half the chord is (-50, -100), which turned by 50 degrees becomes about (-108.74, -25.98).
      // Then lambda = sqrt(1.0874^2 + 0.5195^2) = 1.2052, and because it exceeds 1 both semi-axes
      // grow by it, keeping their ratio of 2.
      const BezArcResult r = BezArcToCentre(arc(50, 50, 150, 250, 100, 50, 50, largeArc, sweep));
      ASSERT_FALSE(r.coincident);
      EXPECT_NEAR(r.lambda, 1.2052, 5e-5);
      EXPECT_NEAR(r.rx, 120.52, 5e-3);
      EXPECT_NEAR(r.ry, 60.26, 5e-3);
      EXPECT_DOUBLE_EQ(r.rx / r.ry, 2.0);
      EXPECT_NEAR(r.phir, 50 / 180.0 * kPi, 1e-15);
      // The enlarged ellipse just reaches both points, so the two possible centres fall together
      // in the chord's midpoint (100, 150).
      EXPECT_NEAR(r.cx, 100, 1e-4);
      EXPECT_NEAR(r.cy, 150, 1e-4);
      EXPECT_NEAR(r.cx2, 100, 1e-4);
      EXPECT_NEAR(r.cy2, 150, 1e-4);
      EXPECT_NEAR(r.theta1, 3.5873, 5e-5);
      EXPECT_EQ(r.thetaFlag, -1);
      // With half an ellipse on either side largeArc has nothing left to choose; sweep alone
      // decides the sign.
      EXPECT_EQ(r.dtheta, sweep ? kPi : -kPi);
    }
  }
}

TEST(EllipticArc, SemiAxesLargeEnoughKeepTheirSizeAndTheFlagsChooseTheCentre) {
  // Here the root would be sqrt((50/300)^2 + (100/200)^2) = 0.527, so lambda is reported as 1 and
  // the semi-axes stay. The centre factor is sqrt(2.6) = 1.6125, which puts the centre 241.87 left
  // of the midpoint's x of 100.
  const BezArcResult small = BezArcToCentre(arc(50, 50, 150, 250, 300, 200, 0, false, true));
  EXPECT_EQ(small.lambda, 1);
  EXPECT_EQ(small.rx, 300);
  EXPECT_EQ(small.ry, 200);
  EXPECT_NEAR(small.cx, -141.8677, 5e-5);
  EXPECT_NEAR(small.cy, 203.7484, 5e-5);
  EXPECT_NEAR(small.cx2, 341.8677, 5e-5);
  EXPECT_NEAR(small.cy2, 96.2516, 5e-5);
  EXPECT_NEAR(small.theta1, 5.4063, 5e-5);
  EXPECT_EQ(small.thetaFlag, -1);
  EXPECT_NEAR(small.dtheta, 1.1102, 5e-5);

  // Equal flags negate the centre factor, so the two centres change places. The sweep becomes the
  // rest of the ellipse: 1.1102 + 5.1729 is two pi within the tolerance.
  const BezArcResult large = BezArcToCentre(arc(50, 50, 150, 250, 300, 200, 0, true, true));
  EXPECT_NEAR(large.cx, 341.8677, 5e-5);
  EXPECT_NEAR(large.cy, 96.2516, 5e-5);
  EXPECT_NEAR(large.cx2, -141.8677, 5e-5);
  EXPECT_NEAR(large.cy2, 203.7484, 5e-5);
  EXPECT_NEAR(large.dtheta, 5.1729, 5e-5);
  // The two sweeps of one pair of centres make up the whole ellipse.
  const BezArcResult other = BezArcToCentre(arc(50, 50, 150, 250, 300, 200, 0, true, false));
  EXPECT_NEAR(other.cx, small.cx, 1e-9);
  EXPECT_NEAR(small.dtheta - other.dtheta, kTwoPi, 1e-3);
}

TEST(EllipticArc, ZeroSemiAxisIsTakenAsAThousandthAndCorrected) {
  for (bool sweep : {false, true}) {
    const BezArcResult r = BezArcToCentre(arc(50, 50, 150, 250, 100, 0, 0, false, sweep));
    // lambda = sqrt(50^2 / 100^2 + 100^2 / 0.001^2)
    EXPECT_NEAR(r.lambda, 100000.0000012, 1e-6);
    // Both semi-axes are scaled by lambda: 100 becomes 1e7 and the substituted 0.001 becomes 100.
    EXPECT_NEAR(r.rx, 1e7, 1e-3);
    EXPECT_NEAR(r.ry, 100, 1e-8);
    // Next to the midpoint: the centre factor is a rounding residue on a scale of 1e7.
    EXPECT_NEAR(r.cx, 100, 0.1);
    EXPECT_NEAR(r.cy, 150, 0.1);
    // The residue moves the two centres by the same amount in opposite directions, so their sum
    // can be held to a far tighter tolerance than either centre.
    EXPECT_NEAR(r.cx + r.cx2, 200, 1e-9);
    EXPECT_NEAR(r.cy + r.cy2, 300, 1e-9);
    EXPECT_EQ(r.dtheta, sweep ? kPi : -kPi);
  }
  // Negative semi-axes count by their absolute value.
  const BezArcResult neg = BezArcToCentre(arc(50, 50, 150, 250, -300, -200, 0, false, true));
  EXPECT_EQ(neg.rx, 300);
  EXPECT_EQ(neg.ry, 200);
  EXPECT_NEAR(neg.cx, -141.8677, 5e-5);
}

TEST(EllipticArc, CoincidentPointsAreMarkedWhateverTheRest) {
  // The second case also has zero semi-axes and the third a very flat ellipse, to show that
  // equality of the points decides alone. Centre and sweep stay 0, so a caller has to look at
  // coincident before using them.
  for (const BezArcInput& in : {arc(50, 50, 50, 50, 100, 50, 50, false, false),
                                arc(0, 0, 0, 0, 0, 0, 0, true, true),
                                arc(-3.5, 7, -3.5, 7, 1e6, 1, 359, true, false)}) {
    const BezArcResult r = BezArcToCentre(in);
    EXPECT_TRUE(r.coincident);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dtheta, 0);
  }
}

TEST(EllipticArc, ChordAlongTheFirstSemiAxisStartsAHundredthAway) {
  // y1' is exactly 0 and replaced by 0.01: the arc starts at (100, 100.01).
  const BezArcResult r = BezArcToCentre(arc(100, 100, 300, 100, 150, 80, 0, false, true));
  const auto start = BezArcPoint(r, r.cx, r.cy, r.theta1);
  EXPECT_NEAR(start[0], 100, 1e-3);
  EXPECT_NEAR(start[1], 100.01, 1e-3);
  // The lower bound pins the substitution: a start exactly at (100, 100) would fail here.
  EXPECT_GT(dist(start, 100, 100), 0.009);
}

TEST(EllipticArc, CosineJustBeyondOneGivesAnAngleNotTheOutOfRangeValue) {
  // Circles through both points with the chord as diameter: lambda stays 1, and rounding
  // puts the cosine of the sweep at -1.0000000000000002, where the arc cosine has no angle.
  struct Case {
    double x2, y2;
  };
  for (const Case& c : {Case{33, 26}, Case{11, 130}, Case{22, 260}}) {
    SCOPED_TRACE(c.x2);
    // Half the chord as radius makes the circle just large enough, without a correction by lambda.
    const double r = std::sqrt(c.x2 * c.x2 + c.y2 * c.y2) / 2;
    for (bool largeArc : {false, true}) {
      for (bool sweep : {false, true}) {
        const BezArcResult a = BezArcToCentre(arc(0, 0, c.x2, c.y2, r, r, 0, largeArc, sweep));
        EXPECT_EQ(a.lambda, 1);
        // These bounds also reject NaN, since a comparison with NaN is false.
        EXPECT_GE(a.theta1, 0);
        EXPECT_LT(a.theta1, kTwoPi);
        EXPECT_EQ(a.dtheta, sweep ? kPi : -kPi);
        const auto end = BezArcPoint(a, a.cx, a.cy, a.theta1 + a.dtheta);
        EXPECT_NEAR(end[0], c.x2, 1e-6 * r);
        EXPECT_NEAR(end[1], c.y2, 1e-6 * r);
      }
    }
  }
}

// The endpoint-to-centre conversion of the SVG implementation notes, independently written
// in Python: it prints the centre, the start angle and the sweep angle of each arc.
const char* kSvgNotes = R"PY(
import math, sys
def angle(ux, uy, vx, vy):
    c = (ux*vx + uy*vy) / (math.hypot(ux, uy) * math.hypot(vx, vy))
    a = math.acos(max(-1.0, min(1.0, c)))
    return -a if ux*vy - uy*vx < 0 else a
for line in open(sys.argv[1]):
    x1, y1, x2, y2, rx, ry, phi, fa, fs = map(float, line.split())
    rx, ry = abs(rx), abs(ry)
    p = math.radians(phi)
    dx, dy = (x1 - x2) / 2, (y1 - y2) / 2
    xp = math.cos(p)*dx + math.sin(p)*dy
    yp = -math.sin(p)*dx + math.cos(p)*dy
    lam = xp*xp/(rx*rx) + yp*yp/(ry*ry)
    if lam > 1:
        rx, ry = math.sqrt(lam)*rx, math.sqrt(lam)*ry
    num = rx*rx*ry*ry - rx*rx*yp*yp - ry*ry*xp*xp
    k = math.sqrt(max(0.0, num / (rx*rx*yp*yp + ry*ry*xp*xp)))
    if fa == fs:
        k = -k
    cxp, cyp = k*rx*yp/ry, -k*ry*xp/rx
    cx = math.cos(p)*cxp - math.sin(p)*cyp + (x1 + x2)/2
    cy = math.sin(p)*cxp + math.cos(p)*cyp + (y1 + y2)/2
    t1 = angle(1, 0, (xp - cxp)/rx, (yp - cyp)/ry) % (2*math.pi)
    dt = angle((xp - cxp)/rx, (yp - cyp)/ry, (-xp - cxp)/rx, (-yp - cyp)/ry) % (2*math.pi)
    if fs == 0 and dt > 0:
        dt -= 2*math.pi
    print("%.17g %.17g %.17g %.17g" % (cx, cy, t1, dt))
)PY";

TEST(EllipticArc, RandomArcsReachTheirEndsAndAgreeWithTheSvgNotes) {
  // The fixed seed makes runs repeatable. The distributions and the evaluation order of the
  // arguments below depend on the implementation, so the arcs may differ between compilers; the
  // checks therefore rest on properties, not on stored results.
  std::mt19937_64 rng(20261213);
  // Semi-axes start at 1, which keeps the substitution for zero out of this test.
  std::uniform_real_distribution<double> px(0, 580), py(0, 300), axis(1, 600), angle(0, 360);
  std::bernoulli_distribution flag(0.5);
  std::vector<BezArcInput> arcs;
  for (int i = 0; i < 2000; ++i)
    arcs.push_back(arc(px(rng), py(rng), px(rng), py(rng), axis(rng), axis(rng), angle(rng), flag(rng), flag(rng)));

  std::vector<BezArcResult> results;
  for (const BezArcInput& in : arcs) {
    SCOPED_TRACE(testing::Message() << in.x1 << " " << in.y1 << " " << in.x2 << " " << in.y2 << " "
                                    << in.rx << " " << in.ry << " " << in.phi << " " << in.largeArc << in.sweep);
    const BezArcResult r = BezArcToCentre(in);
    // Kept in the order of arcs, because the comparison further down pairs results[i] with arcs[i]
    // and with output line i.
    results.push_back(r);
    ASSERT_FALSE(r.coincident);
    EXPECT_GE(r.lambda, 1);
    EXPECT_GE(r.rx, in.rx);
    EXPECT_GE(r.ry, in.ry);
    EXPECT_GE(r.theta1, 0);
    EXPECT_LT(r.theta1, kTwoPi);
    EXPECT_EQ(r.dtheta > 0, in.sweep);
    // Exactly half an ellipse satisfies either flag, hence the bounds that include pi.
    if (in.largeArc)
      EXPECT_GE(std::fabs(r.dtheta), kPi);
    else
      EXPECT_LE(std::fabs(r.dtheta), kPi);
    // The other centre mirrors the centre in the chord's midpoint.
    EXPECT_NEAR(r.cx + r.cx2, in.x1 + in.x2, 1e-9 * (1 + std::fabs(r.cx)));
    EXPECT_NEAR(r.cy + r.cy2, in.y1 + in.y2, 1e-9 * (1 + std::fabs(r.cy)));
    // The arc cosine resolves angles to 0.0015 near its ends: the points lie that close
    // on the ellipse's scale.
    const double tol = 0.004 * std::max(r.rx, r.ry);
    EXPECT_LT(dist(BezArcPoint(r, r.cx, r.cy, r.theta1), in.x1, in.y1), tol);
    EXPECT_LT(dist(BezArcPoint(r, r.cx, r.cy, r.theta1 + r.dtheta), in.x2, in.y2), tol);
  }

  // Skipping leaves the test here, but a failure recorded in the loop above still counts.
  if (!test::haveTool("python3")) GTEST_SKIP() << "python3 not found: the SVG notes comparison is skipped";
  test::TempDir dir;
  std::ostringstream input;
  // 17 significant digits carry a double through text unchanged, so Python works on the same
  // input.
  input.precision(17);
  for (const BezArcInput& in : arcs)
    input << in.x1 << ' ' << in.y1 << ' ' << in.x2 << ' ' << in.y2 << ' ' << in.rx << ' ' << in.ry << ' '
          << in.phi << ' ' << in.largeArc << ' ' << in.sweep << '\n';
  test::writeAll(dir.file("arcs.txt"), input.str());
  test::writeAll(dir.file("svgnotes.py"), kSvgNotes);
  std::string out;
  ASSERT_EQ(test::runTool("python3 " + dir.file("svgnotes.py") + " " + dir.file("arcs.txt"), &out), 0);
  std::istringstream lines(out);
  for (size_t i = 0; i < arcs.size(); ++i) {
    SCOPED_TRACE(i);
    double cx = 0, cy = 0, t1 = 0, dt = 0;
    // Stops at the first missing or unreadable number; going on would compare the remaining arcs
    // with zeros.
    ASSERT_TRUE(lines >> cx >> cy >> t1 >> dt);
    const BezArcResult& r = results[i];
    const double scale = 1 + std::max(r.rx, r.ry);
    // With corrected semi-axes the centre factor is the root of a rounding residue.
    EXPECT_NEAR(r.cx, cx, 1e-6 * scale);
    EXPECT_NEAR(r.cy, cy, 1e-6 * scale);
    // Start angles near 0 and two pi are the same angle.
    const double dt1 = std::remainder(r.theta1 - t1, kTwoPi);
    EXPECT_NEAR(dt1, 0, 2e-3);
    // The sweep is compared without such wrapping, so an arc running the wrong way round fails.
    EXPECT_NEAR(r.dtheta, dt, 3e-3);
  }
}

}  // namespace
}  // namespace qlb
