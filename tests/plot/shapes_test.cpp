// Circles, ellipses, rectangles, polylines and polygons: ring and dab counts, the fill's
// abort, the half-value rule of the rectangle, point lists, the skeleton pass, figures far
// beyond the image, and the pens drawn with the circle.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>

#include "draw_fixture.h"
#include "plot/pen.h"
#include "plot/shapes.h"

namespace qlb {
namespace {

using test::DrawTest;
using test::grey7;
using test::Pixels;
using test::patternValue;
using test::Written;

const float kNone[1] = {kPLTNoGrey};
const float kFill[2] = {3, 30};

class ShapeTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    PLTPenDisc = PLTPenRim = {{0, 0}};
  }
  // Journal entries by fill (value 3) and stroke (value 7) are told apart by drawing each
  // alone.
  size_t entries() const { return written().size(); }
  static std::vector<std::string> ringTexts(const std::vector<std::string>& history) {
    std::vector<std::string> out;
    for (const std::string& t : history)
      if (t.rfind("Vector plot: Circle ... radius = ", 0) == 0) out.push_back(t.substr(33));
    return out;
  }
};

TEST_F(ShapeTest, CircleRingsPointsAndStatus) {
  // Radius 10 with a fill: dt = 0.1, 63 points on each of 21 rings 10, 9.5, .. 0.
  PLTCircle(RM00, 0, {20, 15}, 10, kNone, kFill);
  EXPECT_EQ(entries(), 21u * 63u);
  const std::vector<std::string> rings = ringTexts(ui.statusHistory);
  ASSERT_EQ(rings.size(), 21u);
  EXPECT_EQ(rings[0], "10");
  EXPECT_EQ(rings[1], "10");  // 9.5 to even
  EXPECT_EQ(rings[3], "8");   // 8.5 to even
  EXPECT_EQ(rings.back(), "0");
  EXPECT_EQ(ui.statusHistory.front(), "Vector plot: Circle ...");
  EXPECT_EQ(ui.statusHistory[ui.statusHistory.size() - 2], "Vector plot: Circle filled.");
  EXPECT_EQ(ui.statusHistory.back(), "Vector plot: Circle plotted.");
  // The stroke of the same filled circle: 63 rim dabs.
  reopenJournal();
  PLTCircle(RM00, 0, {20, 15}, 10, grey7(), kNone);
  EXPECT_EQ(entries(), 315u);  // no fill: dt = 0.02, five points per pixel
  reopenJournal();
  useMarkedPen();
  PLTCircle(RM00, 0, {20, 15}, 10, grey7(), kFill);
  const auto d = dabs();
  EXPECT_EQ(d.full, 0);  // every stroke dab is a rim dab
  EXPECT_EQ(d.single, 21u * 63u + 63u);
}

TEST_F(ShapeTest, ZeroAndNegativeRadius) {
  PLTCircle(RM00, 0, {20, 15}, 0, grey7(), kFill);
  EXPECT_EQ(written(), std::vector<Written>({{20, 15}, {20, 15}}));  // one fill pixel, one dab
  EXPECT_EQ(RM00(20, 15, 1), 7.0f);
  reopenJournal();
  ui.statusHistory.clear();
  PLTCircle(RM00, 0, {20, 15}, -3, grey7(), kFill);
  PLTEllipse(RM00, 0, {20, 15}, -3, 2, grey7(), kFill);
  EXPECT_TRUE(written().empty());
  EXPECT_EQ(ui.statusHistory,
            std::vector<std::string>({"Vector plot: Circle ...", "Vector plot: Circle filled.",
                                      "Vector plot: Circle plotted.", "Vector plot: Ellipse ...",
                                      "Vector plot: Ellipsen filled.", "Vector plot: Ellipse plotted."}));
  reopenJournal();
  PLTEllipse(RM00, 0, {20, 15}, 0, 0, grey7(), kFill);
  EXPECT_EQ(written().size(), 2u);
}

TEST_F(ShapeTest, AbortedFillKeepsItsRingsAndDrawsNoStroke) {
  ui.abortOnPoll = 2;
  FIXAbortFlag = -1;  // cleared at the start
  PLTCircle(RM00, 0, {20, 15}, 10, grey7(), kFill);
  EXPECT_EQ(entries(), 2u * 63u);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(FIXAbortFlag, 0);
  EXPECT_EQ(ui.statusHistory.back(), "Vector plot: Circle filling aborted.");
  for (const Written& w : written()) EXPECT_EQ(RM00(w.c, w.r, 1), 3.0f);
}

TEST_F(ShapeTest, EllipseStretchesTheCircle) {
  // Half axes 10 and 5: the points of the outline lie on the ellipse, columns 10 .. 30 and
  // rows 10 .. 20.
  PLTEllipse(RM00, 0, {20, 15}, 10, 5, grey7(), kNone);
  int32_t cmin = 99, cmax = -99, rmin = 99, rmax = -99;
  for (const Written& w : written()) {
    cmin = std::min(cmin, w.c), cmax = std::max(cmax, w.c);
    rmin = std::min(rmin, w.r), rmax = std::max(rmax, w.r);
  }
  EXPECT_EQ(std::vector<int32_t>({cmin, cmax, rmin, rmax}), std::vector<int32_t>({10, 30, 10, 20}));
  EXPECT_EQ(entries(), 315u);
}

TEST_F(ShapeTest, RectangleHalfValuesFillAndStroke) {
  PLTRect(RM00, 0, {1.5, 1.5}, {3.5, 3.5}, kNone, kFill);
  EXPECT_EQ(changed(RM00), Pixels({{2, 2}, {2, 3}, {3, 2}, {3, 3}}));
  makeImage(0, 40, 30, 2);
  PLTRect(RM00, 0, {1.5, 1.5}, {3.5, 3.5}, grey7(), kNone);
  // Along columns and rows 2 and 4; the sides that walk down to 1.5 end a rounding error
  // short of it and put their last dab into column or row 1.
  EXPECT_EQ(changed(RM00), Pixels({{1, 2}, {2, 2}, {2, 3}, {2, 4}, {3, 2}, {3, 4}, {4, 1}, {4, 2}, {4, 3}, {4, 4}}));
  // Corners in either order fill the same; with the pen off the fill is still drawn.
  makeImage(0, 40, 30, 2);
  PENSIZE = 0;
  PLTRect(RM00, 0, {6, 9}, {2, 7}, grey7(), kFill);
  Pixels want;
  for (int32_t c = 2; c <= 6; ++c)
    for (int32_t r = 7; r <= 9; ++r) want.emplace_back(c, r);
  EXPECT_EQ(changed(RM00), want);
  EXPECT_EQ(ui.statusHistory.back(), "Vector plot: Rectangle plotted.");
}

TEST_F(ShapeTest, PolylinesAndPolygons) {
  const double five[5] = {2, 5, 12, 5, 99};  // two points, the fifth number ignored
  PLTPolyline(RM00, 0, five, grey7());
  EXPECT_EQ(entries(), 51u);
  EXPECT_EQ(ui.statusHistory.back(), "Vector plot: Poly line complete.");
  reopenJournal();
  const double one[2] = {4, 4};
  PLTPolygon(RM00, 0, one, grey7());
  EXPECT_EQ(entries(), 2u);  // the closing line from the point to itself
  EXPECT_EQ(ui.statusHistory.back(), "Vector plot: Polygon complete.");
  reopenJournal();
  PLTPolygon(RM00, 0, std::span<const double>(), grey7());
  EXPECT_EQ(entries(), 0u);
  // A triangle closes: 10 + 10 + ~14 pixels of sides.
  makeImage(0, 40, 30, 2);
  const double tri[6] = {2, 2, 12, 2, 12, 12};
  PLTPolygon(RM00, 0, tri, grey7());
  for (int32_t k = 2; k <= 12; ++k) {
    EXPECT_EQ(RM00(k, 2, 1), 7.0f);
    EXPECT_EQ(RM00(12, k, 1), 7.0f);
    EXPECT_EQ(RM00(k, k, 1), 7.0f);
  }
  // Pen off: nothing, not even the status.
  PENSIZE = 0;
  ui.statusHistory.clear();
  PLTPolyline(RM00, 0, tri, grey7());
  EXPECT_TRUE(ui.statusHistory.empty());
}

TEST_F(ShapeTest, SkeletonCircleIsAOnePixelOutlineWithCentreSign) {
  PLTPenDisc = PLTPenRim = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  PLTPixelGlyphs[5][0] = "#";
  PLTSkeletonMode = -1;
  PLTSkeletonGrey[1] = 5;
  PLTCircle(RM00, 0, {20, 15}, 8, grey7(), kFill);
  const Pixels got = changed(RM00);
  for (auto [c, r] : got) EXPECT_EQ(RM00(c, r, 1), 5.0f);
  EXPECT_EQ(RM00(15, 20, 1), 5.0f);  // the centre's sign
  EXPECT_EQ(RM00(20, 15, 1), patternValue(20, 15, 1));  // no fill
  EXPECT_EQ(RM00(28, 15, 1), 5.0f);
  EXPECT_EQ(RM00(29, 15, 1), patternValue(29, 15, 1));  // one pixel wide
}

TEST_F(ShapeTest, FiguresFarBeyondTheImageDrawOnlyWhatReachesIt) {
  const auto start = std::chrono::steady_clock::now();
  // A circle of radius 1e9 whose top touches row 15: its outline crosses the frame as row
  // 15 (columns -14 .. 55), its fill covers everything below.
  PLTCircle(RM00, 0, {20, 15 - 1e9}, 1e9, grey7(), kNone);
  Pixels want;
  for (int32_t c = -14; c <= 55; ++c) want.emplace_back(c, 15);
  EXPECT_EQ(changed(RM00), want);
  makeImage(0, 40, 30, 2);
  PLTCircle(RM00, 0, {20, 15 - 1e9}, 1e9, kNone, kFill);
  want.clear();
  for (int32_t c = -14; c <= 55; ++c)
    for (int32_t r = -14; r <= 15; ++r) want.emplace_back(c, r);
  EXPECT_EQ(changed(RM00), want);
  // A circle round the image with a huge radius draws nothing in it.
  makeImage(0, 40, 30, 2);
  PLTCircle(RM00, 0, {20, 15}, 1e9, grey7(), kNone);
  EXPECT_TRUE(changed(RM00).empty());
  // A rectangle of 1e9 pixels fills the frame.
  makeImage(0, 40, 30, 2);
  PLTRect(RM00, 0, {-5e8, -5e8}, {5e8, 5e8}, kNone, kFill);
  EXPECT_EQ(changed(RM00).size(), 70u * 60u);  // columns -14 .. 55, rows -14 .. 45
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

class PenTest : public test::PlotTest {};

TEST_F(PenTest, LargePensAreDiscsWithRimsInside) {
  for (int32_t P = 3; P <= 6; ++P) {
    PENSIZE = P;
    PLTPenGen();
    ASSERT_FALSE(PLTPenDisc.empty()) << P;
    ASSERT_FALSE(PLTPenRim.empty()) << P;
    std::set<std::pair<int, int>> disc;
    for (const PLTPenOffset& o : PLTPenDisc) {
      EXPECT_GE(o.dx, -P + 1);
      EXPECT_LE(o.dx, P);
      EXPECT_GE(o.dy, -P + 1);
      EXPECT_LE(o.dy, P);
      disc.emplace(o.dx, o.dy);
    }
    // Both tables lie within the circle of radius P / 2 grown by half a pixel diagonal.
    const double bound = (P / 2.0 + 0.7072) * (P / 2.0 + 0.7072);
    size_t outside = 0;
    for (const PLTPenOffset& o : PLTPenRim) {
      EXPECT_LE(o.dx * o.dx + o.dy * o.dy, bound) << P;
      outside += disc.count({o.dx, o.dy}) ? 0 : 1;
    }
    for (const PLTPenOffset& o : PLTPenDisc) EXPECT_LE(o.dx * o.dx + o.dy * o.dy, bound) << P;
    // The rim lies inside the disc, but for 6: the filled disc samples its outer ring once
    // per pixel of circumference, the rim five times, and six rim pixels the coarser ring
    // passes between are not in the disc.
    EXPECT_EQ(outside, P == 6 ? 6u : 0u) << P;
    EXPECT_LT(PLTPenRim.size(), PLTPenDisc.size() + (P == 3 ? 1u : 0u)) << P;
    // Column by column, rows ascending within a column.
    EXPECT_TRUE(std::is_sorted(PLTPenDisc.begin(), PLTPenDisc.end(), [](auto a, auto b) {
      return a.dx != b.dx ? a.dx < b.dx : a.dy < b.dy;
    }));
    EXPECT_TRUE(disc.count({0, 0}));
    EXPECT_EQ(ui.statusText(), "Plot driver: New pen generated - " + std::to_string(PLTPenDisc.size()) + " (" +
                                   std::to_string(PLTPenRim.size()) + ") points ...");
  }
  // The disc of 5: radius 2.5 round (0, 0).
  PENSIZE = 5;
  PLTPenGen();
  for (const PLTPenOffset& o : PLTPenDisc) EXPECT_LE(o.dx * o.dx + o.dy * o.dy, 9) << o.dx << "," << o.dy;
}

TEST_F(PenTest, GenerationLeavesCoordinateModeAndJournalAsTheyWere) {
  COORDMODE = 2;
  const int16_t journal = PLTJournalOn;
  const int32_t pos = PLTJournalPos;
  PENSIZE = 4;
  PLTPenGen();
  EXPECT_EQ(COORDMODE, 2);
  EXPECT_EQ(PLTJournalOn, journal);
  EXPECT_EQ(PLTJournalPos, pos);
}

}  // namespace
}  // namespace qlb
