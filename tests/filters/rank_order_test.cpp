/*
 * Checks the rank filter, which replaces a pixel by the minimum, median or maximum of a window
 * whose shape and rank come from keywords in an option text. The first two tests look only at how
 * the text is read and which offsets a shape yields. The others fill a source register, run the
 * filter and read back pixels, headers, status texts and the global error code. Some expected
 * values are worked out by hand, others by sorting the pixels at the offsets from rankOffsets, so
 * those tests rely on the offset lists checked before them.
 */
#include "filters/rank_order.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "filter_fixture.h"

namespace qlb::test {
namespace {

using RankOrder = FilterTest;

TEST(RankOrderShapes, KeywordsSelectShapeAndRank) {
  struct Case {
    const char* option;
    RankShape shape;
    RankKind kind;
  };
  // An empty text falls back to the square window and the minimum. Letter case is ignored, but the
  // hyphen in "ANTI-DIAGONAL" keeps it from matching the antidiagonal. Where two keywords meet,
  // one wins: maximum over median, crossed over rounded, octagonic over horizontal.
  const Case cases[] = {
      {"", RankShape::Quadratic, RankKind::Minimum},
      {"Minimum", RankShape::Quadratic, RankKind::Minimum},
      {"Median", RankShape::Quadratic, RankKind::Median},
      {"Maximum-Rounded", RankShape::Rounded, RankKind::Maximum},
      {"median rund", RankShape::Rounded, RankKind::Median},
      {"circle", RankShape::Rounded, RankKind::Minimum},
      {"Median or max", RankShape::Quadratic, RankKind::Maximum},
      {"Maximum Horizontal", RankShape::Horizontal, RankKind::Maximum},
      {"Maximum Vertical", RankShape::Vertical, RankKind::Maximum},
      {"Maximum Diagonal", RankShape::Diagonal, RankKind::Maximum},
      {"Maximum Antidiagonal", RankShape::Antidiagonal, RankKind::Maximum},
      {"ANTI-DIAGONAL", RankShape::Diagonal, RankKind::Minimum},
      {"crossed rounded", RankShape::Crossed, RankKind::Minimum},
      {"octagonic horizontal", RankShape::Octagonic, RankKind::Minimum},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rankShapeOf(c.option), c.shape) << c.option;
    EXPECT_EQ(rankKindOf(c.option), c.kind) << c.option;
  }
}

TEST(RankOrderShapes, CountsAndDoubledPairsForEveryOddSize) {
  struct Row {
    int32_t n, rounded, octagonic, doubled;
  };
  const Row rows[] = {{3, 5, 5, 0},      {5, 21, 20, 8},    {7, 37, 24, 0},    {9, 61, 32, 8},
                      {11, 89, 40, 8},   {13, 129, 44, 8},  {15, 177, 48, 0},  {17, 221, 56, 8},
                      {19, 277, 64, 8},  {21, 341, 68, 8},  {23, 405, 72, 0},  {25, 481, 80, 8},
                      {27, 553, 88, 8},  {29, 657, 92, 8},  {31, 749, 96, 0},  {33, 845, 104, 8}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.n);
    EXPECT_EQ(rankOffsets(RankShape::Quadratic, row.n).size(), size_t(row.n * row.n));
    EXPECT_EQ(rankOffsets(RankShape::Rounded, row.n).size(), size_t(row.rounded));
    const auto oct = rankOffsets(RankShape::Octagonic, row.n);
    EXPECT_EQ(oct.size(), size_t(row.octagonic));
    // The octagon's list may name a pair twice, and its size counts both. For n = 5 it has 20
    // entries with 8 pairs doubled, so 12 distinct offsets.
    std::map<std::pair<int32_t, int32_t>, int> seen;
    for (const auto& p : oct) ++seen[p];
    int doubled = 0;
    for (const auto& [p, k] : seen) doubled += k == 2;
    EXPECT_EQ(doubled, row.doubled);
    for (RankShape s : {RankShape::Horizontal, RankShape::Vertical, RankShape::Diagonal, RankShape::Antidiagonal})
      EXPECT_EQ(rankOffsets(s, row.n).size(), size_t(row.n));
    // Two lines of n pixels that share one: n = 5 gives 9.
    EXPECT_EQ(rankOffsets(RankShape::Crossed, row.n).size(), size_t(2 * row.n - 1));
  }
  // The order of the list is fixed too, not just its contents: it runs from (2, -2) to (-2, 2).
  const auto anti = rankOffsets(RankShape::Antidiagonal, 5);
  EXPECT_EQ(anti.front(), std::make_pair(2, -2));
  EXPECT_EQ(anti.back(), std::make_pair(-2, 2));
}

TEST_F(RankOrder, SmallSizesCopyTheRegister) {
  for (int32_t size : {2, 1, 0, -4}) {
    SCOPED_TRACE(size);
    image(4, 5, 4, 2, [](int32_t x, int32_t y, int32_t b) { return 100 * y + x + 1000 * b; });
    // The target starts as 2 x 2 with one band, so equality with the 4 x 5 source of two bands
    // shows that it is re-dimensioned as well as filled.
    constant(0, 2, 2, 1, 0);
    int32_t n = size;
    SUBFilRankOrder(RM04, 4, RM00, 0, n, "Median");
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_TRUE(RM00 == RM04);
    EXPECT_EQ(RMHdr[0], RMHdr[4]);
    // A plain copy succeeds with code 0 but does not announce a finished filter run.
    EXPECT_FALSE(statusSeen("Median filter " + std::to_string(size) + "*" + std::to_string(size) + ": Finished."));
  }
}

// The size is passed by reference and comes back as the one used. Even sizes drop to the odd
// number below, 4 to 3, and 33 is the ceiling; its half, 16, reaches from pixel 1 exactly to the
// matrix's lower bound of -15.
TEST_F(RankOrder, SizeIsClampedMadeOddAndWrittenBack) {
  const std::pair<int32_t, int32_t> cases[] = {{4, 3}, {34, 33}, {100, 33}, {32, 31}, {9, 9}};
  for (auto [in, want] : cases) {
    constant(4, 3, 3, 1, 1.0f);
    int32_t n = in;
    SUBFilRankOrder(RM04, 4, RM00, 0, n, "Minimum");
    EXPECT_EQ(n, want) << in;
  }
}

// A 3 x 3 neighbourhood of the pixel (5, 5) holding 1 .. 9 row by row; everything else 0.
float ramp(int32_t x, int32_t y) {
  // At (4, 4) this gives 0 + 0 + 1 = 1, at (5, 5) 3 + 1 + 1 = 5 and at (6, 6) 6 + 2 + 1 = 9.
  if (std::abs(x - 5) <= 1 && std::abs(y - 5) <= 1) return float(3 * (y - 4) + (x - 4) + 1);
  return 0;
}

TEST_F(RankOrder, MedianMinimumAndMaximumOfAKnownNeighbourhood) {
  struct Case {
    const char* option;
    int32_t n;
    float want;  // at (5, 5)
  };
  // Rounded 3 x 3 is the centre 5 with 2, 4, 6, 8; the antidiagonal of 3 is 7, 5, 3.
  const Case cases[] = {{"Median", 3, 5},          {"Median-Rounded", 3, 5}, {"Maximum", 3, 9},
                        {"Minimum", 3, 1},         {"Maximum-Rounded", 3, 8}, {"Minimum-Rounded", 3, 2},
                        {"Maximum Antidiagonal", 3, 7}, {"Maximum Diagonal", 3, 9}, {"Maximum Horizontal", 3, 6},
                        {"Minimum Vertical", 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    image(4, 10, 10, 1, [](int32_t x, int32_t y, int32_t) { return ramp(x, y); });
    int32_t n = c.n;
    SUBFilRankOrder(RM04, 4, RM00, 0, n, c.option);
    ASSERT_EQ(FIXErrCode, 0);
    // Exact comparison is right here, since a rank filter picks an existing value and computes no
    // new one.
    EXPECT_EQ(RM00(5, 5, 1), c.want);
    EXPECT_TRUE(statusSeen(std::string(c.option) + " filter 3*3: Finished."));
  }
}

TEST_F(RankOrder, OctagonMedianCountsDoubledPairsTwice) {
  // n = 5: the value at (dx, dy) is 10 dy + dx + 50, so the doubled pairs (±1, ±2), (±2, ±1)
  // are known; the result is element 11 of the 20 in ascending order.
  image(4, 12, 12, 1, [](int32_t x, int32_t y, int32_t) { return 10 * (y - 6) + (x - 6) + 50; });
  std::vector<float> v;
  // A doubled pair pushes its value twice, as the filter must count it: (1, 2) adds 71 two times.
  for (const auto& [dx, dy] : rankOffsets(RankShape::Octagonic, 5)) v.push_back(float(10 * dy + dx + 50));
  ASSERT_EQ(v.size(), 20u);
  std::sort(v.begin(), v.end());
  int32_t n = 5;
  SUBFilRankOrder(RM04, 4, RM00, 0, n, "Median Octagonic");
  ASSERT_EQ(FIXErrCode, 0);
  // Twenty values have two in the middle; index 20 / 2 = 10 is the upper one.
  EXPECT_EQ(RM00(6, 6, 1), v[10]);
}

TEST_F(RankOrder, MediansOfEveryShapeEqualASortedNeighbourhood) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> value(0, 50);  // many equal values
  const std::pair<const char*, int32_t> cases[] = {{"Median", 9},         {"Median-Rounded", 9}, {"Median Octagonic", 9},
                                                   {"Median Crossed", 7}, {"Median", 13},        {"Median Horizontal", 5}};
  for (auto [option, size] : cases) {
    SCOPED_TRACE(std::string(option) + " " + std::to_string(size));
    image(4, 23, 9, 1, [&](int32_t, int32_t, int32_t) { return value(rng); });
    int32_t n = size;
    SUBFilRankOrder(RM04, 4, RM00, 0, n, option);
    ASSERT_EQ(FIXErrCode, 0);
    const auto offsets = rankOffsets(rankShapeOf(option), n);
    const int32_t r = n / 2;
    int wrong = 0;
    // The bounds take in the frame around the image, less r on each side so that the window never
    // leaves the matrix.
    for (int32_t y = RM04.lbound(2) + r; y <= RM04.ubound(2) - r; ++y)
      for (int32_t x = RM04.lbound(1) + r; x <= RM04.ubound(1) - r; ++x) {
        std::vector<float> v;
        for (const auto& [dx, dy] : offsets) v.push_back(RM04(x + dx, y + dy, 1));
        std::sort(v.begin(), v.end());
        // Every mismatch is counted, but only the first three are printed.
        if (RM00(x, y, 1) != v[v.size() / 2] && ++wrong <= 3)
          ADD_FAILURE() << x << ", " << y << ": " << RM00(x, y, 1) << " != " << v[v.size() / 2];
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(RankOrder, EmptyPixelsRankBelowGreyValues) {
  struct Case {
    const char* option;
    float atEmpty, atNeighbour, far;  // at (5, 5) itself, at (4, 4), far from it
  };
  // Empty pixels take part as the lowest value and are themselves filtered. The window at (4, 4)
  // covers 3 .. 5, so it sees the empty pixel but not the 8 at (6, 6); the one at (8, 8) sees
  // neither.
  const Case cases[] = {{"Minimum", -9999, -9999, 7}, {"Maximum", 8, 7, 7}, {"Median", 7, 7, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    image(4, 10, 10, 1, [](int32_t x, int32_t y, int32_t) {
      return x == 5 && y == 5 ? -9999 : x == 6 && y == 6 ? 8 : 7;
    });
    int32_t n = 3;
    SUBFilRankOrder(RM04, 4, RM00, 0, n, c.option);
    EXPECT_EQ(RM00(5, 5, 1), c.atEmpty);
    EXPECT_EQ(RM00(4, 4, 1), c.atNeighbour);
    EXPECT_EQ(RM00(8, 8, 1), c.far);
  }
}

TEST_F(RankOrder, ConstantImageProgressTextsAndOuterRings) {
  constant(4, 6, 30, 2, 3.0f);
  int32_t n = 5;
  SUBFilRankOrder(RM04, 4, RM00, 0, n, "Median");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0], RMHdr[4]);
  for (int32_t b = 1; b <= 2; ++b) {
    // With n = 5 the half-width is 2, so results run from -15 + 2 = -13 to 6 + 16 - 2 = 6 + 14.
    // The two outermost rings cannot hold a full window and keep 0.
    EXPECT_EQ(mismatches(0, b, -13, 6 + 14, -13, 30 + 14, 3.0f), 0);
    EXPECT_EQ(mismatches(0, b, -15, -14, -15, 30 + 16, 0.0f), 0);
    EXPECT_EQ(mismatches(0, b, -15, 6 + 16, 30 + 15, 30 + 16, 0.0f), 0);
  }
  EXPECT_TRUE(statusSeen("Median filter, 25 pixel from 5*5, Band II: Address 20"));
  EXPECT_TRUE(statusSeen("Median filter, 25 pixel from 5*5, Band I, Adresse 7"));
}

TEST_F(RankOrder, AbortAndFailuresLeaveACode) {
  constant(4, 4, 60, 1, 1.0f);
  // The run has to poll at least twice for this abort to take effect.
  ui.abortOnPoll = 2;
  int32_t n = 3;
  SUBFilRankOrder(RM04, 4, RM00, 0, n, "Maximum");
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_FALSE(statusSeen("Maximum filter 3*3: Finished."));
  // Clears the code 90 of the aborted run, so that the 86 below can only come from target register
  // 40.
  resetErrorGlobals();
  SUBFilRankOrder(RM04, 4, RM00, 40, n, "Maximum");
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_TRUE(ui.boxes.empty());
}

// Here the filter is reached through a command: the first number is the window size, the text the
// option, and register 0 serves as both input and result.
TEST_F(RankOrder, CommandFiltersTheAccumulator) {
  image(0, 10, 10, 1, [](int32_t x, int32_t y, int32_t) { return ramp(x, y); });
  send("Rangordnungsfilter", 3, 0, 0, 0, "Median");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00(5, 5, 1), 5.0f);
}

}  // namespace
}  // namespace qlb::test
