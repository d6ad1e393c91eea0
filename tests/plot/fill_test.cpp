// Flood fill: the filled area on small pictures, the start checks, the limits, the
// operator's abort, the journal and the skeleton pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/progress.h"
#include "plot/fill.h"
#include "plot/glyphs.h"
#include "plot/journal.h"
#include "plot/primitives.h"
#include "plot_fixture.h"

namespace qlb {
namespace {

using test::Pixels;

// Small pictures written as text are painted into RM00, filled through PLTFill and turned back
// into text for comparison. A fill reports through shared state: FIXErrCode holds the outcome, the
// status line its message, and the journal the pixels it changed. Tests therefore set the limits
// and flags first, then paint, which makes a new image and reopens the journal, and then fill. The
// three values here are exact as floats, so the equality tests on pixels are reliable.
constexpr float kFree = 0, kBorder = 255, kInk = 128;

// Pictures: one text line per image row, the top line the northmost row; '#' border,
// 'F' the fill value, '.' free, '*' the start point (free).
class FillTest : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    PLTInitPixelGlyphs();
    PLTJournalSize = 100000;
    COORDMODE = 0;
  }
  void TearDown() override {
    // Puts back the fill limits that a test has lowered, so that they don't reach the next one.
    resetPlotFill();
    PlotTest::TearDown();
  }
  // RM00 becomes the picture, its frame free; returns the start point.
  PLTPt paint(const std::vector<std::string>& picture) {
    // The first line sets the width, so a picture needs at least one line and lines of equal
    // length. Row numbers grow northwards: in a picture of 7 lines, index 3 is row 4.
    const auto rows = static_cast<int32_t>(picture.size());
    const auto cols = static_cast<int32_t>(picture[0].size());
    makeImage(0, cols, rows, 1);
    RM00.fill(kFree);
    reopenJournal();
    // Stays (0, 0) for a picture without '*'; such tests pass a start point of their own.
    PLTPt start{0, 0};
    for (int32_t i = 0; i < rows; ++i)
      for (int32_t c = 1; c <= cols; ++c) {
        const char ch = picture[static_cast<size_t>(i)][static_cast<size_t>(c - 1)];
        const int32_t r = rows - i;
        RM00(c, r, 1) = ch == '#' ? kBorder : ch == 'F' ? kInk : kFree;
        if (ch == '*') start = {static_cast<double>(c), static_cast<double>(r)};
      }
    return start;
  }
  // The image as a picture: the free pixels that became the fill value are 'F'.
  static std::vector<std::string> picture() {
    std::vector<std::string> out;
    for (int32_t r = RMHdr[0].ImgYYYY; r >= 1; --r) {
      std::string line;
      for (int32_t c = 1; c <= RMHdr[0].ImgXXXX; ++c) {
        const float v = RM00(c, r, 1);
        // A value that is none of the three shows as '?', so a stray write fails the comparison.
        line += v == kBorder ? '#' : v == kInk ? 'F' : v == kFree ? '.' : '?';
      }
      out.push_back(line);
    }
    return out;
  }
  static bool frameFree() {
    // The matrix reaches beyond the image on all four sides. A fill that runs over the image edge
    // would change those free pixels without showing in picture().
    const FIXMatrix& m = RM00;
    for (int32_t r = m.lbound(2); r <= m.ubound(2); ++r)
      for (int32_t c = m.lbound(1); c <= m.ubound(1); ++c)
        if ((c < 1 || c > RMHdr[0].ImgXXXX || r < 1 || r > RMHdr[0].ImgYYYY) && m(c, r, 1) != kFree) return false;
    return true;
  }
  static void fill(const PLTPt& at) {
    const float border[1] = {kBorder}, ink[1] = {kInk};
    PLTFill(RM00, 0, at, border, ink);
  }
};

TEST_F(FillTest, FillsTheFourConnectedArea) {
  struct Case {
    const char* name;
    std::vector<std::string> before, after;
  };
  // Pixels that touch only at a corner are not connected: in the first case the five free pixels
  // inside the diamond fill and the area outside stays free.
  const Case cases[] = {
      {"diagonal gaps hold",
       {".......", "...#...", "..#.#..", ".#.*.#.", "..#.#..", "...#...", "......."},
       {".......", "...#...", "..#F#..", ".#FFF#.", "..#F#..", "...#...", "......."}},
      {"start below the northern border",
       {".......", ".#####.", ".#.*.#.", ".#...#.", ".#####.", "......."},
       {".......", ".#####.", ".#FFF#.", ".#FFF#.", ".#####.", "......."}},
      {"start above the southern border",
       {".......", ".#####.", ".#...#.", ".#.*.#.", ".#####.", "......."},
       {".......", ".#####.", ".#FFF#.", ".#FFF#.", ".#####.", "......."}},
      {"fill value bounds like the border",
       {"FFFFF..", "F...F..", "F.*.F..", "FFFFF..", "......."},
       {"FFFFF..", "FFFFF..", "FFFFF..", "FFFFF..", "......."}},
      {"a winding area, reached around corners",
       {"#########", "#...#...#", "#.#.#.#.#", "#.#...#.#", "#*#####.#", "#.......#", "#########"},
       {"#########", "#FFF#FFF#", "#F#F#F#F#", "#F#FFF#F#", "#F#####F#", "#FFFFFFF#", "#########"}},
      {"pockets that open to the north and the south",
       {"#.#.#.#", "#.#.#.#", "...*...", "#.#.#.#", "#.#.#.#"},
       {"#F#F#F#", "#F#F#F#", "FFFFFFF", "#F#F#F#", "#F#F#F#"}},
      {"the image edge bounds the area",
       {"....", "..*.", "....", "...."},
       {"FFFF", "FFFF", "FFFF", "FFFF"}},
      {"a single free pixel", {"###", "#*#", "###"}, {"###", "#F#", "###"}},
  };
  for (const Case& c : cases) {
    const PLTPt at = paint(c.before);
    // Needed before each fill, because a completed fill leaves an earlier code standing.
    FIXErrCode = 0;
    fill(at);
    EXPECT_EQ(FIXErrCode, 0) << c.name;
    EXPECT_EQ(picture(), c.after) << c.name;
    EXPECT_TRUE(frameFree()) << c.name;
    EXPECT_EQ(ui.statusText(), "Vector plot: Fläche füllen fertig.") << c.name;
  }
}

TEST_F(FillTest, BorderMeansEqualInEveryBand) {
  // Two bands, border (255, 0): a pixel (255, 1) is free, as start and on the way.
  makeImage(0, 5, 1, 2);
  RM00.fill(0);
  // Pixel 3 alone equals the border in both bands. From pixel 2 the fill takes pixels 1 and 2 and
  // stops there; comparing the first band alone would already refuse the start.
  const float values[5][2] = {{0, 0}, {255, 1}, {255, 0}, {255, 1}, {0, 1}};
  for (int32_t c = 1; c <= 5; ++c)
    for (int32_t b = 1; b <= 2; ++b) RM00(c, 1, b) = values[c - 1][b - 1];
  const float border[2] = {255, 0}, ink[2] = {7, 8};
  PLTFill(RM00, 0, {2, 1}, border, ink);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00(1, 1, 1), 7.0f);
  EXPECT_EQ(RM00(1, 1, 2), 8.0f);
  EXPECT_EQ(RM00(2, 1, 2), 8.0f);
  EXPECT_EQ(RM00(3, 1, 1), 255.0f);  // the border pixel
  EXPECT_EQ(RM00(4, 1, 1), 255.0f);  // beyond it
  // Equal floats only: a value a hair off the border is free.
  RM00(3, 1, 2) = 1e-30f;
  // Pixels 1 and 2 now hold (7, 8), which is neither the border nor the new fill value (9, 9), so
  // they count as free again and the fill runs through pixel 3 to the end of the row.
  PLTFill(RM00, 0, {2, 1}, border, std::vector<float>{9, 9});
  EXPECT_EQ(RM00(5, 1, 1), 9.0f);
}

TEST_F(FillTest, FillVectorBeyondTheGivenBandsIsZero) {
  makeImage(0, 2, 1, 3);
  RM00.fill(5);
  const float border[3] = {1, 1, 1}, ink[1] = {6};
  PLTFill(RM00, 0, {1, 1}, border, ink);
  EXPECT_EQ(RM00(2, 1, 1), 6.0f);
  EXPECT_EQ(RM00(2, 1, 2), 0.0f);
  EXPECT_EQ(RM00(2, 1, 3), 0.0f);
}

TEST_F(FillTest, IllegalStartPoints) {
  const std::vector<std::string> box = {"#####", "#...#", "#####"};
  struct Case {
    PLTPt at;
    uint8_t code;
  };
  // On the border; outside the matrix; inside the frame (nothing to fill, no error).
  const Case cases[] = {{{1, 1}, 97}, {{-16, 2}, 97}, {{22, 2}, 97}, {{3, 20}, 97}, {{2.5, 1.4}, 97},
                        {{0, 2}, 0},  {{-15, 2}, 0},  {{21, 2}, 0}};
  for (const Case& c : cases) {
    paint(box);
    FIXErrCode = 0;
    fill(c.at);
    EXPECT_EQ(FIXErrCode, c.code) << c.at[0] << ", " << c.at[1];
    EXPECT_EQ(picture(), box);
    EXPECT_TRUE(frameFree());
    if (c.code == 97) {
      EXPECT_EQ(ui.statusText(), "Vector plot: Illegal filling start point. On border or out of image.");
    }
  }
  // A start that already holds the fill value fills nothing.
  paint({"#####", "#.F.#", "#####"});
  fill({3, 2});
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(picture(), std::vector<std::string>({"#####", "#.F.#", "#####"}));
}

TEST_F(FillTest, TooLargeImagesAreRefusedFirst) {
  struct Case {
    int32_t x, y;
    uint8_t code;
  };
  // The start lies outside the matrix in all three cases. Code 48 thus shows that the size is
  // checked before the start; the zero marks a size that is accepted, after which the start check
  // gives 97.
  for (const Case& c : {Case{32751, 1, 48}, Case{1, 32751, 48}, Case{32750, 1, 0}}) {
    makeImage(0, c.x, c.y, 1);
    RM00.fill(kFree);
    FIXErrCode = 0;
    fill({-100, -100});  // outside: would be 97 if looked at
    EXPECT_EQ(FIXErrCode, c.code == 0 ? 97 : 48) << c.x;
    if (c.code == 48) {
      EXPECT_EQ(ui.statusText(), "Vector plot: Too large image. More then 32750*32750 lines/colomns");
    }
  }
  // The largest accepted width fills a whole row.
  FIXErrCode = 0;
  // Uses the 32750 x 1 image left by the last pass of the loop. Column 32751 belongs to the frame
  // and has to stay free.
  fill({32750, 1});
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00(1, 1, 1), kInk);
  EXPECT_EQ(RM00(32750, 1, 1), kInk);
  EXPECT_EQ(RM00(32751, 1, 1), kFree);
}

TEST_F(FillTest, LimitsEndTheFillAndKeepWhatWasFilled) {
  const std::vector<std::string> open = {"..........", "..........", "..........", "....*.....", "..........",
                                         "..........", ".........."};
  // Timeout: a free pixel met after more than 20 tests.
  PLTFillLimit.tests = 20;
  paint(open);
  fill({5, 4});
  EXPECT_EQ(FIXErrCode, 89);
  EXPECT_EQ(ui.statusText(), "Vector plot: Filling timeout abort.");
  int filled = 0;
  for (const std::string& line : picture()) filled += static_cast<int>(std::count(line.begin(), line.end(), 'F'));
  EXPECT_GT(filled, 5);
  EXPECT_LE(filled, 20);
  // One journal entry for each filled pixel, even when the fill was cut short.
  EXPECT_EQ(PLTJournalPos, filled);
  resetPlotFill();

  // Stack: a comb leaves one pending piece per tooth.
  PLTFillLimit.stack = 4;
  // Five teeth open above the bottom row, one more than the stack of 4 can hold. The bottom row is
  // already filled when the overflow ends the fill, and it stays filled.
  paint({".#.#.#.#.", ".#.#.#.#.", "....*...."});
  FIXErrCode = 0;
  fill({5, 1});
  EXPECT_EQ(FIXErrCode, 50);
  EXPECT_EQ(ui.statusText(), "Vector plot: Filling stack overflow - stack pointer >4. Split the filling area!");
  EXPECT_EQ(picture()[2], "FFFFFFFFF");
  resetPlotFill();
  // The same comb fills completely once the limits are back, so the overflow came from the lowered
  // stack alone.
  paint({".#.#.#.#.", ".#.#.#.#.", "....*...."});
  FIXErrCode = 0;
  fill({5, 1});
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(picture(), std::vector<std::string>({"F#F#F#F#F", "F#F#F#F#F", "FFFFFFFFF"}));
}

TEST_F(FillTest, ProgressTextsAndTheOperatorsAbort) {
  std::vector<std::string> big(30, std::string(40, '.'));
  PLTFillLimit.progressStep = 100;
  paint(big);
  fill({20, 15});
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_GT(ui.pollCount, 5);
  const std::string& first = ui.statusHistory.at(1);
  EXPECT_EQ(first.rfind("Vector plot: Filling ... actual stack depth ", 0), 0u) << first;
  EXPECT_NE(first.find("/1,000,000. Punkt/Zyklus/Timeout: "), std::string::npos) << first;
  // The last 13 characters are the slash, the default test limit with its separators, and a blank.
  EXPECT_EQ(first.substr(first.size() - 13), "/100,000,000 ") << first;
  EXPECT_EQ(ui.statusText(), "Vector plot: Fläche füllen fertig.");

  // A stale request is cleared at the start; one made during the fill ends it.
  FIXAbortFlag = -1;
  // Counts from the polls of the first fill, so the request comes at the second poll of the next
  // one. Were the stale flag not cleared, the fill would end earlier and the poll counts below
  // would differ.
  ui.abortOnPoll = ui.pollCount + 2;
  paint(big);
  fill({20, 15});
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(FIXAbortFlag, 0);
  EXPECT_EQ(ui.pollCount, ui.abortOnPoll);
  EXPECT_EQ(ui.statusText(), "Vector plot: Filling abort by operator.");
  const std::vector<std::string> after = picture();
  int filled = 0;
  for (const std::string& line : after) filled += static_cast<int>(std::count(line.begin(), line.end(), 'F'));
  EXPECT_GT(filled, 0);
  EXPECT_LT(filled, 40 * 30);
}

TEST_F(FillTest, TestModeShowsTheAccumulatorNowAndThen) {
  PLTFillLimit.progressStep = 10;
  // Filling 400 pixels takes at least 400 tests, enough for two displays at a step of 200. Without
  // TestFlag the same fill shows none.
  PLTFillLimit.showStep = 200;
  paint(std::vector<std::string>(20, std::string(20, '.')));
  fill({3, 3});
  EXPECT_TRUE(ui.shownRegisters.empty());
  TestFlag = -1;
  paint(std::vector<std::string>(20, std::string(20, '.')));
  fill({3, 3});
  EXPECT_GE(ui.shownRegisters.size(), 2u);
  EXPECT_EQ(ui.shownRegisters.front(), 0);
}

TEST_F(FillTest, JournalTakesTheFillBack) {
  const std::vector<std::string> box = {"#######", "#..#..#", "#.....#", "#######"};
  paint(box);
  const FIXMatrix before = RM00;
  PLTJournalMark();
  fill({2, 2});
  // The mark takes 3 entries and the fill 9, for the 4 free pixels of the upper row and the 5 of
  // the lower one.
  EXPECT_EQ(PLTJournalPos, 3 + 9);
  EXPECT_EQ(RMAccChanged, -1);
  PLTJournalUndo();
  EXPECT_TRUE(RM00 == before);
}

TEST_F(FillTest, CompletedFillKeepsTheErrorCode) {
  paint({"..*.."});
  FIXErrCode = 13;
  fill({3, 1});
  EXPECT_EQ(FIXErrCode, 13);
  EXPECT_EQ(picture()[0], "FFFFF");
}

TEST_F(FillTest, BorderVectorShorterThanTheBandsFails) {
  makeImage(0, 3, 3, 2);
  const float border[1] = {1}, ink[1] = {2};
  // The border vector is what fails here: a fill vector that is too short is padded with zeros, as
  // tested above.
  EXPECT_THROW(PLTFill(RM00, 0, {2, 2}, border, ink), QlbFailure);
}

TEST_F(FillTest, SkeletonPassDrawsTheStartSignOnly) {
  const std::vector<std::string> box = {"###########", "#.........#", "#.........#", "#.........#",
                                        "#.........#", "#.........#", "#.........#", "#.........#",
                                        "#.........#", "#.........#", "###########"};
  PLTSkeletonMode = -1;
  PLTSkeletonGrey[1] = 50;
  // In skeleton mode a start on the border is no error, and nothing is filled from either point.
  for (const PLTPt at : {PLTPt{6, 6}, PLTPt{1, 1}}) {  // inside, and on the border
    paint(box);
    FIXErrCode = 0;
    fill(at);
    EXPECT_EQ(FIXErrCode, 0);
    Pixels want, got;
    // The sign is 11 x 11 with its centre at column 6, row 5, and glyph row 0 lies north. For a
    // start at (6, 6), column 6 of row 0 lands on (6, 11).
    for (int r = 0; r <= 10; ++r)
      for (int c = 1; c <= 11; ++c)
        if (PLTGlyphSet(PLTPixelGlyphs[8], r, c))
          want.emplace_back(static_cast<int32_t>(at[0]) + c - 6, static_cast<int32_t>(at[1]) + 5 - r);
    // Covers the frame too, since the sign around (1, 1) reaches down to column and row -4. Going
    // by column and then row yields the order of the sorted pairs.
    for (int32_t c = RM00.lbound(1); c <= RM00.ubound(1); ++c)
      for (int32_t r = RM00.lbound(2); r <= RM00.ubound(2); ++r)
        if (RM00(c, r, 1) == 50.0f) got.emplace_back(c, r);
    std::ranges::sort(want);
    EXPECT_EQ(got, want);
    EXPECT_FALSE(want.empty());
  }
}

TEST_F(FillTest, BlockedTest) {
  paint({"#F.", "..."});
  const float border[1] = {kBorder}, ink[1] = {kInk};
  int64_t tests = 0;
  struct Case {
    int32_t x, y;
    bool blocked;
  };
  // The frame holds the free value, so the points outside the 3 x 2 image are blocked by their
  // position, not by their content.
  const Case cases[] = {{1, 2, true}, {2, 2, true}, {3, 2, false}, {3, 1, false}, {0, 1, true},
                        {4, 1, true}, {1, 0, true}, {1, 3, true}, {-15, -15, true}};
  for (const Case& c : cases)
    EXPECT_EQ(PLTFillBlocked(RM00, 0, c.x, c.y, border, ink, tests), c.blocked) << c.x << ", " << c.y;
  // The counter goes up for blocked points as well; the fill timeout is measured in these tests.
  EXPECT_EQ(tests, static_cast<int64_t>(std::size(cases)));
}

}  // namespace
}  // namespace qlb
