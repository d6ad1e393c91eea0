// Points and lines: conversion by coordinate mode, frame tests, dab counts and the pattern
// of full and rim dabs, corner pixels, grey vectors and the skeleton pass.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "draw_fixture.h"
#include "plot/glyphs.h"
#include "plot/primitives.h"

namespace qlb {
namespace {

using test::DrawTest;
using test::grey7;
using test::Pixels;
using test::Written;

class LineTest : public DrawTest {};

TEST_F(LineTest, DabCountsAndFullRimPattern) {
  struct Case {
    PLTPt p, q;
    size_t dabs;
    Written last;
  };
  const Case cases[] = {
      {{2, 5}, {12, 5}, 51, {12, 5}},   // n = 50
      {{2, 5}, {3.5, 5}, 9, {4, 5}},    // n = 7.5 -> 8: the last dab at 3.6
      {{4, 4}, {4, 4}, 2, {4, 4}},      // n = 0 -> 1: two dabs on the point
      {{4, 4}, {4, 14}, 51, {4, 14}},
  };
  for (const Case& c : cases) {
    reopenJournal();
    PLTLine(RM00, 0, c.p, c.q, grey7());
    const auto d = dabs();
    ASSERT_EQ(d.pattern.size(), c.dabs) << c.q[0];
    EXPECT_EQ(d.full, 1);
    EXPECT_EQ(d.pattern.front(), 'F');
    EXPECT_EQ(written().back(), c.last);
  }
}

TEST_F(LineTest, DiagonalGetsCornerPixelsForFourConnectedCentreLine) {
  PENSIZE = 1;
  PLTPenDisc = PLTPenRim = {{0, 0}};
  PLTLine(RM00, 0, {0, 0}, {3, 3}, grey7());
  const Pixels got = changed(RM00);
  const std::set<std::pair<int32_t, int32_t>> set(got.begin(), got.end());
  const std::set<std::pair<int32_t, int32_t>> want{{0, 0}, {1, 0}, {1, 1}, {2, 1},
                                                  {2, 2}, {3, 2}, {3, 3}};
  EXPECT_EQ(set, want);
}

TEST_F(LineTest, FrameTestsOfSinglePositionsAndDabs) {
  // Column -15 exactly: a single position is drawn, a dab of a line is not.
  PLTPixel(RM00, 0, {-15, 3}, grey7());
  EXPECT_EQ(changed(RM00), Pixels({{-15, 3}}));
  makeImage(0, 40, 30, 2);
  PLTLine(RM00, 0, {-15, 3}, {-15, 3}, grey7());
  EXPECT_TRUE(changed(RM00).empty());
  // 2.5 -> 2 and 3.5 -> 4 for single positions and dabs.
  PLTPixel(RM00, 0, {2.5, 3.5}, grey7());
  EXPECT_EQ(changed(RM00), Pixels({{2, 4}}));
  makeImage(0, 40, 30, 2);
  PLTPoint(RM00, 0, {2.5, 3.5}, grey7());
  EXPECT_EQ(changed(RM00), Pixels({{2, 4}, {2, 19}}));
  makeImage(0, 40, 30, 2);
  PLTFatPixel(RM00, 0, {2.5, 3.5}, grey7());
  EXPECT_EQ(changed(RM00).size(), 9u);
  EXPECT_EQ(RM00(1, 3, 1), 7.0f);
  EXPECT_EQ(RM00(3, 5, 1), 7.0f);
}

TEST_F(LineTest, PenOffDrawsNothingAtAll) {
  PENSIZE = 0;
  PLTPixel(RM00, 0, {3, 3}, grey7());
  PLTFatPixel(RM00, 0, {3, 3}, grey7());
  PLTPoint(RM00, 0, {3, 3}, grey7());
  PLTLine(RM00, 0, {3, 3}, {9, 9}, grey7());
  EXPECT_TRUE(changed(RM00).empty());
}

TEST_F(LineTest, ShortGreyVectorsArePaddedWithZero) {
  makeImage(0, 20, 20, 4);
  const float three[3] = {1, 2, 3};
  PLTLine(RM00, 0, {5, 5}, {5, 5}, three);
  PLTPixel(RM00, 0, {8, 8}, three);
  for (auto [c, r] : {std::pair(5, 5), std::pair(8, 8)}) {
    EXPECT_EQ(RM00(c, r, 3), 3.0f);
    EXPECT_EQ(RM00(c, r, 4), 0.0f);
  }
}

TEST_F(LineTest, GeoAndMillimetreModes) {
  // 40 x 30 pixels of 0.0002 units (unit E, scale 1: 0.00002 mm per pixel).
  auto geoImage = [] {
    makeImage(0, 40, 30, 2);
    RMHdr[0].GeoSWPX = RMHdr[0].GeoSWPY = Fixed4::fromInt(0);
    RMHdr[0].GeoNEPX = Fixed4::fromDouble(0.0078);
    RMHdr[0].GeoNEPY = Fixed4::fromDouble(0.0058);
  };
  geoImage();
  COORDMODE = 1;
  PLTPixel(RM00, 0, {0.0004, 0.0010}, grey7());  // (3, 6)
  EXPECT_EQ(changed(RM00), Pixels({{3, 6}}));
  // Unit step 0.0002: a line of 0.002 units is 10 pixels, 51 dabs.
  reopenJournal();
  PLTLine(RM00, 0, {0.0004, 0.0010}, {0.0024, 0.0010}, grey7());
  EXPECT_EQ(dabs().pattern.size(), 51u);
  EXPECT_EQ(written().back(), (Written{13, 6}));

  // Mode 2: 0.000027 mm is 1.35 pixels for a line; a single position goes through geo
  // coordinates rounded to 0.0001 units: 0.00007 -> 0.0001, column 1.5 -> 2.
  COORDMODE = 2;
  geoImage();
  PLTPixel(RM00, 0, {0.000027, 0.000027}, grey7());
  EXPECT_EQ(changed(RM00), Pixels({{2, 2}}));
  geoImage();
  PLTLine(RM00, 0, {0.000027, 0.000027}, {0.000027, 0.000027}, grey7());
  EXPECT_EQ(changed(RM00), Pixels({{1, 1}, {1, 16}}));
}

TEST_F(LineTest, SkeletonPassDrawsOnePixelLinesAndEndMarks) {
  PLTPenDisc = PLTPenRim = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // The point sign: one pixel at the glyph's top left, 5 columns west and 5 rows north.
  PLTPixelGlyphs[4][0] = "#";
  PLTSkeletonMode = -1;
  PLTSkeletonGrey[1] = 5;
  PLTSkeletonGrey[2] = 50;
  PLTLine(RM00, 0, {2, 20}, {30, 20}, grey7());  // switch missing: no marks
  Pixels got = changed(RM00);
  ASSERT_EQ(got.size(), 29u);
  for (auto [c, r] : got) {
    EXPECT_EQ(r, 20);
    EXPECT_EQ(RM00(c, r, 1), 5.0f);
    EXPECT_EQ(RM00(c, r, 2), 50.0f);
  }
  makeImage(0, 40, 30, 2);
  PLTLine(RM00, 0, {2, 20}, {30, 20}, grey7(), false);
  got = changed(RM00);
  ASSERT_EQ(got.size(), 31u);
  EXPECT_EQ(RM00(-3, 25, 1), 5.0f);
  EXPECT_EQ(RM00(25, 25, 1), 5.0f);
  // A point in the skeleton pass is its sign.
  makeImage(0, 40, 30, 2);
  PLTPoint(RM00, 0, {10, 10}, grey7());
  EXPECT_EQ(changed(RM00), Pixels({{5, 15}}));
}

TEST_F(LineTest, RealLoopWithZeroStepRunsNothing) {
  int runs = 0;
  PLTForReal(0, 1, 0, [&](double) { return ++runs < 10; });
  EXPECT_EQ(runs, 0);
  PLTForReal(0, 1, 0.25, [&](double) { return ++runs < 10; });
  EXPECT_EQ(runs, 5);
  PLTForReal(1, 0, 0.25, [&](double) { return ++runs < 10; });
  EXPECT_EQ(runs, 5);
}

TEST_F(LineTest, HugeLineDrawsWhatAShortOneDrawsInTheImage) {
  // A line along row 10 from far west to far east: only the dabs in the frame count, and
  // they are those of the line cut at the frame.
  PLTLine(RM00, 0, {-4.0e9, 10}, {4.0e9, 10}, grey7());
  const Pixels huge = changed(RM00);
  makeImage(0, 40, 30, 2);
  PLTLine(RM00, 0, {-30, 10}, {80, 10}, grey7());
  EXPECT_EQ(huge, changed(RM00));
  EXPECT_EQ(huge.size(), 70u);  // columns -14 .. 55
}

}  // namespace
}  // namespace qlb
