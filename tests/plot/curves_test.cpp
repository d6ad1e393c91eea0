// Bezier curves and elliptic arcs: the adaptive walk's dabs, the full and rim pattern, the
// skeleton construction, arcs on the ellipse of their centre form and their flags.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "draw_fixture.h"
#include "numerics/elliptic_arc.h"
#include "plot/curves.h"

namespace qlb {
namespace {

using test::DrawTest;
using test::grey7;
using test::Pixels;
using test::Written;

class CurveTest : public DrawTest {};

TEST_F(CurveTest, CoincidentBezierHasSevenDabsOnlyTheFirstFull) {
  // t = 0, 0.02, 0.06, 0.14, 0.30, 0.62, 1.26: the step doubles at every dab.
  PLTBezier(RM00, 0, {5, 5}, {5, 5}, {5, 5}, {5, 5}, grey7());
  const auto d = dabs();
  EXPECT_EQ(d.pattern, std::vector<char>({'F', 'R', 'R', 'R', 'R', 'R', 'R'}));
  for (const Written& w : written()) EXPECT_EQ(w.c, 5);
}

TEST_F(CurveTest, BezierDabsStayCloseAndRunJustPastTheEnd) {
  // A straight curve along row 5: no corner dabs, one full dab, dabs 0.1 .. 0.4 apart, so
  // no column is skipped and the last dab rounds to the end column.
  PLTBezier(RM00, 0, {2, 5}, {6, 5}, {10, 5}, {20, 5}, grey7());
  const auto d = dabs();
  EXPECT_EQ(d.full, 1);
  EXPECT_EQ(d.pattern.front(), 'F');
  EXPECT_GE(d.pattern.size(), 18u / 0.4);
  const std::vector<Written> w = written();
  for (size_t i = 2; i < w.size(); ++i) EXPECT_LE(std::abs(w[i].c - w[i - 1].c), 1);
  EXPECT_EQ(w.back(), (Written{20, 5}));
  // A diagonal curve: a full corner dab wherever column and row both change.
  reopenJournal();
  PLTQBezier(RM00, 0, {2, 2}, {10, 2}, {10, 10}, grey7());
  EXPECT_GT(dabs().full, 1);
}

TEST_F(CurveTest, BezierSkeletonDrawsLegsSignsAndAOnePixelCurve) {
  PLTPenDisc = PLTPenRim = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  PLTPixelGlyphs[4][0] = "#";  // point sign: 5 west, 5 north
  PLTPixelGlyphs[2][10] = "#"; // control sign: 5 west, 5 south
  PLTSkeletonMode = -1;
  PLTSkeletonGrey[1] = 5;
  PLTQBezier(RM00, 0, {10, 8}, {10, 20}, {30, 20}, grey7());
  // Both legs as one-pixel lines.
  for (int32_t r = 8; r <= 20; ++r) EXPECT_EQ(RM00(10, r, 1), 5.0f) << r;
  for (int32_t c = 10; c <= 30; ++c) EXPECT_EQ(RM00(c, 20, 1), 5.0f) << c;
  EXPECT_EQ(RM00(5, 13, 1), 5.0f);   // P0's sign
  EXPECT_EQ(RM00(25, 25, 1), 5.0f);  // P2's sign
  EXPECT_EQ(RM00(5, 15, 1), 5.0f);   // P1's sign
  // The curve itself one pixel wide: nothing drawn in the second band beyond the
  // skeleton grey, nor by the 2 x 2 pen.
  for (auto [c, r] : changed(RM00)) EXPECT_EQ(RM00(c, r, 1), 5.0f);
}

// Every written pixel lies on the ellipse (within a pixel and a half) and the drawing
// starts at P1 and ends at P2.
void expectOnEllipse(const std::vector<Written>& w, double cx, double cy, double rx, double ry) {
  ASSERT_FALSE(w.empty());
  for (const Written& p : w) {
    const double q = std::hypot((p.c - cx) / rx, (p.r - cy) / ry);
    EXPECT_LT(std::fabs(q - 1) * std::min(rx, ry), 1.5) << p.c << ", " << p.r;
  }
}

TEST_F(CurveTest, ArcsFollowTheirCentreForm) {
  makeImage(0, 300, 300, 1);
  reopenJournal();
  PLTPenDisc = PLTPenRim = {{0, 0}};
  // Semi-axes large enough: the small arc lies on the ellipse round (-141.8677, 203.7484),
  // with both flags set on the one round (341.8677, 96.2516).
  PLTArc(RM00, 0, {50, 50}, 300, 200, 0, 0, 1, {150, 250}, grey7());
  std::vector<Written> w = written();
  expectOnEllipse(w, -141.8677, 203.7484, 300, 200);
  EXPECT_EQ(w.front(), (Written{50, 50}));
  EXPECT_EQ(w.back(), (Written{150, 250}));
  reopenJournal();
  PLTArc(RM00, 0, {50, 50}, 300, 200, 0, 1, 1, {150, 250}, grey7());
  expectOnEllipse(written(), 341.8677, 96.2516, 300, 200);
  // Semi-axes too small: half of the enlarged ellipse (120.52, 60.26 at 50 degrees).
  reopenJournal();
  PLTArc(RM00, 0, {50, 50}, 100, 50, 50, 0, 0, {150, 250}, grey7());
  w = written();
  const double phi = 50 / 180.0 * 3.14159265358979;
  for (const Written& p : w) {
    const double dx = p.c - 100, dy = p.r - 150;
    const double u = std::cos(phi) * dx + std::sin(phi) * dy, v = -std::sin(phi) * dx + std::cos(phi) * dy;
    EXPECT_LT(std::fabs(std::hypot(u / 120.52, v / 60.26) - 1) * 60.26, 1.5);
  }
}

TEST_F(CurveTest, HalfCircleSenseFollowsTheSweepFlag) {
  // (10, 15) to (20, 15) with radius 5: y1' = 0 becomes 0.01, the radii are enlarged and
  // the arc is a half circle; with the sweep flag it turns through the south.
  PLTPenDisc = PLTPenRim = {{0, 0}};
  PLTArc(RM00, 0, {10, 15}, 5, 5, 0, 0, 1, {20, 15}, grey7());
  Pixels got = changed(RM00);
  EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](auto p) { return p.second == 10; }));
  for (auto [c, r] : got) EXPECT_LE(r, 15);
  makeImage(0, 40, 30, 2);
  PLTArc(RM00, 0, {10, 15}, 5, 5, 0, 0, 0, {20, 15}, grey7());
  got = changed(RM00);
  EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](auto p) { return p.second == 20; }));
  for (auto [c, r] : got) EXPECT_GE(r, 15);
  // End point on start point: nothing, not even the skeleton's marks.
  makeImage(0, 40, 30, 2);
  PLTPixelGlyphs[4][5] = "     #";
  PLTSkeletonMode = -1;
  PLTArc(RM00, 0, {10, 15}, 5, 5, 0, 0, 0, {10, 15}, grey7());
  EXPECT_TRUE(changed(RM00).empty());
}

TEST_F(CurveTest, FlagsCountWhenTheyRoundToNonZero) {
  PLTPenDisc = PLTPenRim = {{0, 0}};
  auto arc = [&](double large) {
    makeImage(0, 40, 30, 2);
    PLTArc(RM00, 0, {10, 10}, 8, 8, 0, large, 1, {20, 10}, grey7());
    return changed(RM00);
  };
  const Pixels small = arc(0), large = arc(1);
  ASSERT_NE(small, large);
  EXPECT_EQ(arc(0.4), small);
  EXPECT_EQ(arc(0.6), large);
  EXPECT_EQ(arc(0.5), small);  // rounds to 0
  EXPECT_EQ(arc(2.5), large);  // rounds to 2
}

TEST_F(CurveTest, RandomArcsRunFromStartToEnd) {
  makeImage(0, 400, 400, 1);
  PLTPenDisc = PLTPenRim = {{0, 0}};
  std::mt19937 gen(37);
  std::uniform_real_distribution<double> pos(60, 340), rad(20, 150), ang(0, 180), flag(0, 1);
  for (int k = 0; k < 40; ++k) {
    BezArcInput in;
    in.x1 = pos(gen), in.y1 = pos(gen), in.x2 = pos(gen), in.y2 = pos(gen);
    in.rx = rad(gen), in.ry = rad(gen), in.phi = ang(gen);
    in.largeArc = flag(gen) > 0.5, in.sweep = flag(gen) > 0.5;
    const BezArcResult r = BezArcToCentre(in);
    // Only arcs that stay in the image: the end dab is then recorded.
    bool inside = true;
    for (int i = 0; i <= 100; ++i) {
      const auto e = BezArcPoint(r, r.cx, r.cy, r.theta1 + r.dtheta * i / 100);
      inside = inside && e[0] > -10 && e[0] < 410 && e[1] > -10 && e[1] < 410;
    }
    if (!inside) continue;
    reopenJournal();
    PLTArc(RM00, 0, {in.x1, in.y1}, in.rx, in.ry, in.phi, in.largeArc, in.sweep, {in.x2, in.y2}, grey7());
    const std::vector<Written> w = written();
    ASSERT_FALSE(w.empty());
    const double tol = 0.01 * std::max(r.rx, r.ry) + 0.75;
    EXPECT_LT(std::hypot(w.front().c - in.x1, w.front().r - in.y1), tol) << k;
    EXPECT_LT(std::hypot(w.back().c - in.x2, w.back().r - in.y2), tol) << k;
  }
}

TEST_F(CurveTest, PenOffDrawsNoCurve) {
  PENSIZE = 0;
  PLTBezier(RM00, 0, {2, 2}, {5, 9}, {9, 2}, {12, 8}, grey7());
  PLTQBezier(RM00, 0, {2, 2}, {5, 9}, {9, 2}, grey7());
  PLTArc(RM00, 0, {2, 2}, 5, 5, 0, 0, 1, {9, 2}, grey7());
  EXPECT_TRUE(changed(RM00).empty());
}

}  // namespace
}  // namespace qlb
