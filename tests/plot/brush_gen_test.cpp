// The brush generation: shapes, softening schedule, weights, the shared generation guard.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "filters/fir_cascade.h"
#include "filters/fir_filter.h"
#include "mainwindow/timers.h"
#include "plot/brush.h"
#include "plot/brush_tips.h"
#include "plot/parameters.h"
#include "plot/pen.h"
#include "plot/tips.h"
#include "plot_fixture.h"

namespace qlb {
namespace {

// Names of the softening filters called, in order ("K9", "K5", "B1", "B2", "B4", "B8").
std::vector<std::string> filterCalls;
// Run inside every filter call before the filter itself, as an event in its poll would be.
std::function<void()> insideFilter;

void spyCascade(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const FilterKernel& K, int32_t L, float& D1,
                float D2, int32_t& passes, int16_t display) {
  filterCalls.push_back("K" + std::to_string(L));
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(display, -1);
  if (insideFilter) insideFilter();
  DIPFirCascade(S, sn, T, tn, K, L, D1, D2, passes, display);
}

void spyFir(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, const FilterKernel& K, int32_t L1, int32_t& L2,
            float D1, float D2) {
  const float centre = K(2, 2);
  filterCalls.push_back(centre == 0.25f ? "B1" : centre == 0.625f ? "B2" : centre == 13.0f / 16 ? "B4" : "B8");
  if (insideFilter) insideFilter();
  DIPFirFilter(S, sn, T, tn, K, L1, L2, D1, D2);
}

class BrushGen : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    filterCalls.clear();
    insideFilter = nullptr;
    PLTBrushFilters = {&spyCascade, &spyFir};
  }
  void TearDown() override {
    PLTBrushFilters = PLTBrushDefaultFilters();
    insideFilter = nullptr;
    TestFlag = 0;
    PlotTest::TearDown();
  }
  static void brush(int32_t size, int32_t strength, int32_t opacity, int32_t mode) {
    BRUSHSIZE = size;
    BRUSHSTRENGTH = strength;
    BRUSHOPACITY = opacity;
    BRUSHMODE = mode;
  }
};

TEST_F(BrushGen, SizeOneIsOneFullPixelInBothModes) {
  for (int32_t mode : {0, 1}) {
    brush(1, 100, 100, mode);
    ASSERT_TRUE(PLTBrushGen());
    EXPECT_EQ(PLTBrushTable, std::vector<PLTBrushPoint>({{0, 0, 10000}})) << mode;
    EXPECT_EQ(ui.statusText(), "Plot driver: New brush generated. 1 points ...");
  }
  EXPECT_TRUE(filterCalls.empty());
}

TEST_F(BrushGen, HardSquareAtHalfOpacityDrawnWithAOnePixelPen) {
  // l = 10, m = nint(9.8) = 10, t = 9: corners 20 - 5 and 20 + 4. A pen of size 3 beforehand
  // must neither widen the outline nor survive the generation.
  PLTSet("PENSIZE", 3.0);
  PLTPenGen();
  PLTPenRegen = 0;
  brush(10, 100, 50, 0);
  PLTBrushRegen = -1;
  ASSERT_TRUE(PLTBrushGen());
  std::vector<PLTBrushPoint> want;
  for (int16_t dx = -5; dx <= 4; ++dx)
    for (int16_t dy = -5; dy <= 4; ++dy) want.push_back({dx, dy, 5000});
  EXPECT_EQ(PLTBrushTable, want);
  EXPECT_EQ(PLTBrushRegen, 0);
  EXPECT_EQ(PENSIZE, 3);
  EXPECT_EQ(PLTPenRegen, -1);  // the next pen dab rebuilds the pen of size 3
  EXPECT_EQ(COORDMODE, 1);
  EXPECT_EQ(PLTJournalOn, -1);
  EXPECT_EQ(PLTJournalPos, 0);  // the shape is not journaled
  EXPECT_TRUE(filterCalls.empty());
  for (int32_t n = 25; n <= 28; ++n) EXPECT_EQ(RMUsed[n], 0) << n;
}

TEST_F(BrushGen, SizeZeroSwitchesTheBrushOffAndALaterSizeRuns) {
  brush(0, 100, 100, 1);
  ASSERT_TRUE(PLTBrushGen());
  EXPECT_TRUE(PLTBrushTable.empty());
  EXPECT_EQ(ui.statusText(), "Plot driver: Brush size 0 = brush off");
  EXPECT_EQ(PLTBrushGenBusy, 0);
  brush(2, 100, 100, 0);
  ASSERT_TRUE(PLTBrushGen());
  // l = 2, m = nint(1.8) = 2, t = 1: h1 = 1, h2 = 0; the square -1 .. 0.
  EXPECT_EQ(PLTBrushTable, std::vector<PLTBrushPoint>({{-1, -1, 10000}, {-1, 0, 10000}, {0, -1, 10000}, {0, 0, 10000}}));
}

TEST_F(BrushGen, SofteningScheduleAndCountdown) {
  struct Case {
    int32_t size, strength;
    std::vector<std::string> calls;
    std::vector<std::string> aux;
  };
  const Case cases[] = {
      {10, 0, {"K9", "K9", "K9", "K9", "K5"}, {"BRUSH GEN 18", "BRUSH GEN 10", "BRUSH GEN 2", ""}},
      {10, 50, {"K9", "K9", "B1"}, {"BRUSH GEN 9", "BRUSH GEN 1", ""}},
      {10, 100, {}, {}},
      {1, 0, {}, {}},
      // B = 1.5: the countdown rounds away from zero in "#0".
      {4, 75, {"B1", "B2"}, {"BRUSH GEN 2", "BRUSH GEN 0.5", ""}},
      // B = 0.4: the two finest steps; 0.025 stays unused.
      {3, 90, {"B4", "B8"}, {"BRUSH GEN 0.40", "BRUSH GEN 0.150", ""}},
      // B = 7: K9 once (4), K5 (2), B1 (1).
      {8, 50, {"K9", "K5", "B1"}, {"BRUSH GEN 7", "BRUSH GEN 3", "BRUSH GEN 1", ""}},
  };
  for (const Case& c : cases) {
    filterCalls.clear();
    ui.auxHistory.clear();
    brush(c.size, c.strength, 100, 1);
    ASSERT_TRUE(PLTBrushGen());
    EXPECT_EQ(filterCalls, c.calls) << c.size << "/" << c.strength;
    EXPECT_EQ(ui.auxHistory, c.aux) << c.size << "/" << c.strength;
  }
}

TEST_F(BrushGen, SoftBrushKeepsWeightZeroEntriesAndTheWorkImagesInTestMode) {
  TestFlag = -1;
  brush(6, 0, 1, 1);
  ASSERT_TRUE(PLTBrushGen());
  for (int32_t n = 25; n <= 28; ++n) EXPECT_EQ(RMUsed[n], -1) << n;
  // Every pixel the blur reached is an entry, with RM28 x 100 as its weight.
  size_t reached = 0;
  for (int32_t c = 1; c <= 24; ++c)
    for (int32_t r = 1; r <= 24; ++r) reached += RM26(c, r, 1) != 0;
  ASSERT_EQ(PLTBrushTable.size(), reached);
  int zeros = 0;
  for (const PLTBrushPoint& e : PLTBrushTable) {
    EXPECT_EQ(e.w, static_cast<int16_t>(std::nearbyint(RM28(e.dx + 12, e.dy + 12, 1) * 100.0)));
    EXPECT_NE(RM26(e.dx + 12, e.dy + 12, 1), 0.0f);
    zeros += e.w == 0;
  }
  EXPECT_GT(zeros, 0);
  // Opacity 1 % of a fully covered centre.
  EXPECT_LE(PLTBrushTable.front().w, 100);
  // Weight-0 entries leave the pixel unchanged but record it.
  PLTBrushRegen = 0;
  const int16_t w0 = 0;
  PLTBrushTable = {{0, 0, w0}};
  const float before = RM00(3, 3, 1);
  PLTTipBrush(RM00, 3, 3, test::grey7());
  EXPECT_EQ(RM00(3, 3, 1), before);
  EXPECT_EQ(PLTJournalPos, 1);
}

TEST_F(BrushGen, NestedGenerationsAreRefusedAndATickDoesNotOpenTheGuard) {
  brush(10, 50, 100, 1);
  std::vector<PLTBrushPoint> tableInside;
  bool nestedBrush = true, nestedPen = true;
  int16_t busyAfterTick = 0;
  insideFilter = [&] {
    if (filterCalls.size() != 1) return;
    Timer2_Timer();
    busyAfterTick = PLTBrushGenBusy;
    tableInside = PLTBrushTable;
    PLTSet("BRUSHSIZE", 4.0);
    nestedBrush = PLTBrushGen();
    // A brush dab from the poll: its own generation is refused, the flag stays raised.
    PLTTipBrush(RM00, 3, 3, test::grey7());
    PLTSet("PENSIZE", 7.0);
    nestedPen = PLTPenGen();
    PLTTipPen(RM00, 3, 3, test::grey7());
  };
  const std::vector<PLTBrushPoint> start = PLTBrushTable;
  ASSERT_TRUE(PLTBrushGen());
  EXPECT_EQ(busyAfterTick, -1);
  EXPECT_FALSE(nestedBrush);
  EXPECT_FALSE(nestedPen);
  EXPECT_EQ(tableInside, start);
  EXPECT_EQ(PLTBrushRegen, -1);
  EXPECT_EQ(PLTPenRegen, -1);
  EXPECT_EQ(PLTBrushGenBusy, 0);
  EXPECT_GT(PLTBrushTable.size(), 1u);  // the outer generation finished its size-10 brush

  // Once it has ended, the raised flags rebuild at the next dabs.
  insideFilter = nullptr;
  PLTTipBrush(RM00, 3, 3, test::grey7());
  EXPECT_EQ(PLTBrushRegen, 0);
  PLTTipPen(RM00, 3, 3, test::grey7());
  EXPECT_EQ(PLTPenRegen, 0);
  EXPECT_GT(PLTPenDisc.size(), 4u);  // the pen of size 7
}

TEST_F(BrushGen, PenGenerationHoldsTheSameGuard) {
  // The circle of a large pen lets events run: a brush generation from there is refused.
  brush(3, 100, 100, 0);
  PLTBrushRegen = -1;
  PENSIZE = 9;
  int polls = 0;
  bool nested = true;
  ui.onPoll = [&](int) {
    ++polls;
    Timer2_Timer();
    nested = nested && !PLTBrushGen() && PLTBrushGenBusy == -1;
    PLTTipBrush(RM00, 3, 3, test::grey7());
  };
  ASSERT_TRUE(PLTPenGen());
  ui.onPoll = nullptr;
  ASSERT_GT(polls, 0);
  EXPECT_TRUE(nested);
  EXPECT_EQ(PLTBrushTable, std::vector<PLTBrushPoint>({{0, 0, 100}}));
  EXPECT_EQ(PLTBrushRegen, -1);
  EXPECT_EQ(PLTBrushGenBusy, 0);
}

TEST_F(BrushGen, AFailureInsideLowersTheGuard) {
  brush(10, 0, 100, 1);
  insideFilter = [] { throw std::runtime_error("no memory"); };
  EXPECT_THROW(PLTBrushGen(), std::runtime_error);
  EXPECT_EQ(PLTBrushGenBusy, 0);
  EXPECT_EQ(PENSIZE, 1);
  EXPECT_EQ(COORDMODE, 1);
  EXPECT_EQ(PLTJournalOn, -1);
  insideFilter = nullptr;
  EXPECT_TRUE(PLTBrushGen());
}

TEST_F(BrushGen, AnAbortInTheSofteningKeepsTheTableAndTheRequest) {
  brush(10, 0, 100, 1);
  const std::vector<PLTBrushPoint> start = PLTBrushTable;
  insideFilter = [] { FIXErrCode = 90; };
  PLTBrushRegen = -1;
  EXPECT_TRUE(PLTBrushGen());
  EXPECT_EQ(filterCalls.size(), 1u);
  EXPECT_EQ(PLTBrushTable, start);
  EXPECT_EQ(PLTBrushRegen, -1);
  for (int32_t n = 25; n <= 28; ++n) EXPECT_EQ(RMUsed[n], 0) << n;
}

}  // namespace
}  // namespace qlb
