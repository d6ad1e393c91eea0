/*
 * Checks the thread filter, the dust filter and the neighbour counter on small one-band drawings.
 * The helpers turn a list of pixels into a register and a register back into such a list, so a
 * case is just a drawing before and after. Thread filter and counter read RM04 and write RM00,
 * while the dust filter changes RM00 in place. This difference shows after an abort: rows not
 * reached are 0 in the first two and unchanged in the third.
 */
#include "filters/line_filters.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "filter_fixture.h"

namespace qlb::test {
namespace {

// The value of an empty pixel, used as the default background of the drawings.
constexpr float E = -9999.0f;

using Pixels = std::map<std::pair<int32_t, int32_t>, float>;

// Calls the filters directly instead of through send, with matrices and register numbers given
// separately.
class LineFilters : public FilterTest {
 protected:
  // Register n: a W x H one-band image of background (frame included) with the listed
  // pixels.
  static void drawn(int32_t n, int32_t W, int32_t H, const Pixels& px, float background = E) {
    image(n, W, H, 1, [&](int32_t x, int32_t y, int32_t) {
      const auto it = px.find({x, y});
      return it == px.end() ? background : it->second;
    });
  }
  // The pixels of register n inside columns and rows 0 .. 11 that differ from background.
  static Pixels drawing(int32_t n, float background = E) {
    Pixels out;
    // The window reaches one pixel beyond a 10 x 10 image, so a stray pixel beside it is noticed.
    // It stays clear of the outermost ring, whose zeros would otherwise count as drawn.
    for (int32_t y = 0; y <= 11; ++y)
      for (int32_t x = 0; x <= 11; ++x)
        if (RMMatrix(n)(x, y, 1) != background) out[{x, y}] = RMMatrix(n)(x, y, 1);
    return out;
  }
  static Pixels row(int32_t x0, int32_t x1, int32_t y, float v) {
    Pixels p;
    for (int32_t x = x0; x <= x1; ++x) p[{x, y}] = v;
    return p;
  }
  static Pixels column(int32_t x, int32_t y0, int32_t y1, float v) {
    Pixels p;
    for (int32_t y = y0; y <= y1; ++y) p[{x, y}] = v;
    return p;
  }
  static Pixels both(Pixels a, const Pixels& b) {
    // Where both drawings share a pixel, insert keeps the value of the first, as at the corner (3,
    // 3) of the L.
    a.insert(b.begin(), b.end());
    return a;
  }
  // RM04 into RM00 through the thread filter (which 0) or the counter of neighbourhood nb.
  static void threadOrCounter(int which, int32_t nb) {
    if (which == 0)
      SUBFilThread(RM04, 4, RM00, 0);
    else
      SUBFilNeighbourCount(RM04, 4, RM00, 0, nb);
  }
};

// A pixel stays when two of its four direct neighbours carry its value and no third line joins in:
// an end has one such neighbour, a meeting point three. The decision rests on the source, not on
// pixels already removed, so a line loses just one pixel at each end. In the case with 5, 5, 6 and
// empty, pixel (5, 5) has two equal neighbours but goes because of the 6.
TEST_F(LineFilters, ThreadFilterKeepsOnlyInnerThreadPixels) {
  const struct {
    const char* name;
    Pixels in, out;
  } cases[] = {
      {"line loses its ends", row(2, 8, 5, 5), row(3, 7, 5, 5)},
      {"corner of an L stays", both(row(3, 8, 3, 5), column(3, 3, 8, 5)), both(row(4, 7, 3, 5), column(3, 3, 7, 5))},
      {"meeting of three lines goes", both(row(2, 8, 5, 5), column(5, 6, 9, 5)),
       both(both(row(3, 4, 5, 5), row(6, 7, 5, 5)), column(5, 6, 8, 5))},
      {"neighbours 5, 5, 6 and empty", both(row(2, 5, 5, 5), Pixels{{{5, 6}, 5}, {{6, 5}, 6}}), row(3, 4, 5, 5)},
      {"diagonal pair and isolated pixel go", {{{3, 3}, 5}, {{4, 4}, 5}, {{8, 8}, 5}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    drawn(4, 10, 10, c.in);
    SUBFilThread(RM04, 4, RM00, 0);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(drawing(0), c.out);
  }
  EXPECT_TRUE(statusSeen("Thread filter, band I: Address 0"));
  EXPECT_EQ(ui.statusText(), "Thread filter: Finished.");
}

TEST_F(LineFilters, TargetsOfThreadFilterAndCounterHaveAZeroOuterRing) {
  // Every pixel of the source, its outermost ring included, is a thread pixel or has
  // neighbours of its own value: only the ring can give 0.
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    // Rows alternate between 5 and empty, so each inner pixel has its west and east neighbours as
    // equals: the thread filter keeps its value and the counter gives 2.
    image(4, 7, 6, 2, [](int32_t x, int32_t y, int32_t) { return y % 2 == 0 ? 5.0f : E; });
    threadOrCounter(which, 8);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RMHdr[0], RMHdr[4]);
    for (int32_t b = 1; b <= 2; ++b) {
      EXPECT_EQ(mismatches(0, b, -15, 23, -15, -15, 0), 0);
      EXPECT_EQ(mismatches(0, b, -15, 23, 22, 22, 0), 0);
      EXPECT_EQ(mismatches(0, b, -15, -15, -15, 22, 0), 0);
      EXPECT_EQ(mismatches(0, b, 23, 23, -15, 22, 0), 0);
      int zeros = 0;
      for (int32_t y = -14; y <= 21; ++y)
        for (int32_t x = -14; x <= 22; ++x) zeros += RM00(x, y, b) == 0;
      EXPECT_EQ(zeros, 0);
    }
  }
}

// Anything one pixel wide takes the value of its surroundings, a hole as well as a speck or a
// whole line; areas at least two wide stay. The last case shows that equal neighbours to the west
// and east are not enough: the 5 and the 1 both lie between nines and remain.
TEST_F(LineFilters, DustFilter) {
  const struct {
    const char* name;
    Pixels in;
    float background;
    Pixels out;
  } cases[] = {
      {"speck", {{{5, 5}, 5}}, E, {}},
      {"hole", {{{5, 5}, E}}, 7, {}},
      {"line along a row", row(2, 8, 5, 5), E, {}},
      {"line along a column", column(4, 1, 9, 5), E, {}},
      {"band two wide", both(row(2, 8, 5, 5), row(2, 8, 6, 5)), E, both(row(2, 8, 5, 5), row(2, 8, 6, 5))},
      {"block of four", both(row(4, 5, 4, 3), row(4, 5, 5, 3)), E, both(row(4, 5, 4, 3), row(4, 5, 5, 3))},
      {"nine, five, nine over nine, one, nine",
       {{{4, 4}, 9}, {{5, 4}, 5}, {{6, 4}, 9}, {{4, 5}, 9}, {{5, 5}, 1}, {{6, 5}, 9}},
       E,
       {{{4, 4}, 9}, {{5, 4}, 5}, {{6, 4}, 9}, {{4, 5}, 9}, {{5, 5}, 1}, {{6, 5}, 9}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    drawn(0, 10, 10, c.in, c.background);
    RMUsed[0] = 0;  // in place on the matrix: no register's flags are touched
    const FIXHeader before = RMHdr[0];
    // The drawing is in RM00 and is read and rewritten there. The numbers 1 and 2 do not belong to
    // the matrices passed, so the checks below show that register 0 keeps its flag and header.
    SUBFilDust(RM04, 1, RM00, 2);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(drawing(0, c.background), c.out);
    EXPECT_EQ(RMUsed[0], 0);
    EXPECT_EQ(RMHdr[0], before);
  }
  // A 10 x 10 image still reaches address 20, because the rows of the frame run up to 26.
  EXPECT_TRUE(statusSeen("Pixel filter, band I: Address 20"));
  EXPECT_EQ(ui.statusText(), "Pixel filter: Finished.");
}

TEST_F(LineFilters, DustFilterAbortLeavesItPartlyDone) {
  // Specks in every row; the abort comes at row 0, after rows -14 .. -1 were filtered.
  image(0, 10, 30, 1, [](int32_t x, int32_t y, int32_t) { return x == 3 && y % 3 == 0 ? 5.0f : E; });
  ui.abortOnPoll = 1;
  SUBFilDust(RM04, 4, RM00, 0);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_FALSE(statusSeen("Pixel filter: Finished."));
  EXPECT_EQ(RM00(3, -3, 1), E);
  // Row 3 was not reached and keeps its speck.
  EXPECT_EQ(RM00(3, 3, 1), 5.0f);
}

// The result is the number of neighbours with the pixel's own value. Beside the isolated 5 a
// direct neighbour loses one equal, 4 - 1 = 3 or 8 - 1 = 7; a diagonal one loses it only when
// diagonals count. A neighbourhood of 5 counts like 8, yet the messages show the number passed in.
TEST_F(LineFilters, NeighbourCounter) {
  const struct {
    int32_t neighbourhood;
    float inside, isolated, direct, diagonal;  // a pixel of a full area, an isolated 5 and its neighbours
  } cases[] = {{4, 4, 0, 3, 4}, {8, 8, 0, 7, 7}, {5, 8, 0, 7, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.neighbourhood);
    drawn(4, 12, 12, {{{4, 4}, 5}});
    int32_t nb = c.neighbourhood;
    SUBFilNeighbourCount(RM04, 4, RM00, 0, nb);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(nb, c.neighbourhood);
    EXPECT_EQ(RM00(9, 9, 1), c.inside);
    EXPECT_EQ(RM00(4, 4, 1), c.isolated);
    for (auto [x, y] : {std::pair{3, 4}, {5, 4}, {4, 3}, {4, 5}}) EXPECT_EQ(RM00(x, y, 1), c.direct);
    for (auto [x, y] : {std::pair{3, 3}, {5, 5}, {3, 5}, {5, 3}}) EXPECT_EQ(RM00(x, y, 1), c.diagonal);
    const std::string n = std::to_string(c.neighbourhood);
    EXPECT_TRUE(statusSeen("Count-Filter (" + n + "x" + n + " neighbbourhood), band I: Address 0"));
    EXPECT_EQ(ui.statusText(), "Count-Filter (" + n + "x" + n + " neighbourhood): Finished.");
  }
}

TEST_F(LineFilters, AbortsAndFailures) {
  // Thread filter and counter: the rows not reached stay 0.
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    resetErrorGlobals();
    constant(4, 5, 50, 1, 5.0f);
    // Polls are counted from here, so the second one falls at row 20 in both rounds; without the
    // reset the second round would start from the old count.
    ui.pollCount = 0;
    ui.abortOnPoll = 2;
    threadOrCounter(which, 4);
    EXPECT_EQ(FIXErrCode, 90);
    EXPECT_EQ(DIPAborted, -1);
    // Row 20 is still finished after the abort. In a full area all four neighbours are equal,
    // which the thread filter clears to empty and the counter reports as 4.
    EXPECT_EQ(RM00(2, 20, 1), which == 0 ? E : 4.0f);
    EXPECT_EQ(RM00(2, 21, 1), 0.0f);
  }
  EXPECT_FALSE(statusSeen("Thread filter: Finished."));
  resetErrorGlobals();
  ui.abortOnPoll = 0;
  SUBFilThread(RM04, 4, RM00, 33);
  // A target number out of range sets error 86 without a message box.
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(LineFilters, EmptyValueIsComparedLikeAnyOther) {
  // An empty pixel has empty neighbours of its own value.
  drawn(4, 6, 6, {});
  int32_t nb = 4;
  SUBFilNeighbourCount(RM04, 4, RM00, 0, nb);
  EXPECT_EQ(RM00(3, 3, 1), 4.0f);
  SUBFilThread(RM04, 4, RM00, 0);
  // The empty value replaces the 4 that the counter left in RM00.
  EXPECT_EQ(RM00(3, 3, 1), E);
}

}  // namespace
}  // namespace qlb::test
