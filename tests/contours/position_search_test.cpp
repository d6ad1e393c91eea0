// The contour-number position search: the pieces of an attempt as tables of hand-worked
// values (texts, step distances from the glyph widths of H70-Grotesk, spacing, attempts,
// bends, curvature, weights), then scripted searches on small line images whose start
// points the test chooses: a straight thread, every event, the cleared square, the end by
// time-out, aborts, failures and the polls.
//
// Glyph widths of H70-Grotesk (row 50): blank 15, "," 14, "." 15, "0" 34, "1" 22, "2" 30,
// "5" 30, "7" 27, "9" 30.

#include "contours/position_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "core/poll.h"
#include "position_search_fixture.h"
#include "contours/pos_store.h"
#include "contours/search_config.h"
#include "contours/search_protocol.h"
#include "fix/headerline.h"
#include "fonts/activation.h"
#include "fonts/glyph_table.h"

namespace qlb::test {
namespace {

// ---- the pieces of an attempt -----------------------------------------------------------------

TEST(HlzNumberText, GeneralFormCutToFourDecimals) {
  struct Case {
    float h;
    const char* text;
  } cases[] = {
      {1250, "1250"},   {12.5f, "12.5"},     {5, " 5"},          {10000, "10000"},
      {0.03125f, "0.0312"}, {-5, "-5"},     {0, " 0"},          {1234.567f, "1234.567"},
      {0.1f, "0.1"},    {1e-5f, "1E-05"},    {123456789.0f, "1.2345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(hlzNumberText(c.h), c.text);
  }
}

class HlzStepDistance : public ::testing::Test {
 protected:
  void SetUp() override {
    resetRafGlyphTable();
    std::string name = "H70-GROTESK";
    SUBRafPatriceActivate(name, RAFGlyphRows);
  }
  void TearDown() override { resetRafGlyphTable(); }
  ScriptedPlatform ui;
};

TEST_F(HlzStepDistance, FromGlyphWidths) {
  // m = round(w2 / 2 + round(w1 / 2)), 4 less for "7" before "." or ","; then
  // D = round(m x size / 40) and round(s / 100 x D).
  struct Case {
    char a, b;
    int32_t size, spacing, D;
  } cases[] = {
      {'1', '2', 40, 100, 26},   // 15 + 11
      {'2', '5', 40, 100, 30},   // 15 + 15
      {'5', '0', 40, 100, 32},   // 17 + 15
      {' ', '5', 40, 100, 23},   // 15 + round(7.5) = 8
      {'7', '.', 40, 100, 18},   // round(7.5 + round(13.5) = 14) = 22, - 4
      {'7', ',', 40, 100, 17},   // 7 + 14 = 21, - 4
      {'9', '7', 40, 100, 28},   // round(13.5 + 15) = 28
      {'1', '.', 40, 100, 18},   // round(7.5 + 11) = round(18.5) = 18
      {'1', '2', 30, 100, 20},   // round(26 x 0.75 = 19.5) = 20
      {'2', '5', 30, 105, 23},   // round(22.5) = 22, round(1.05 x 22 = 23.1) = 23
      {'5', '0', 30, 105, 25},   // 24, round(25.2)
      {'1', '2', 20, 113, 15},   // 13, round(14.69)
      {'1', '2', 0, 100, 0},     // no size: every character on the one before
      {'1', '2', 1, 116, 1},     // round(0.65) = 1, round(1.16) = 1
      // Codes beyond the table count as its last code, "<", which this font leaves at the
      // blank placeholder of 15: round(11 + round(7.5)).
      {'~', '1', 40, 100, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.a) + c.b + " size " + std::to_string(c.size));
    EXPECT_EQ(hlzStepDistance(c.a, c.b, c.size, c.spacing), c.D);
  }
}

TEST(HlzAdjustedSpacing, WeightAndSizeFactors) {
  struct Case {
    const char* name;
    int spacing;
    int32_t size, s;
  } cases[] = {
      {"H70-GROTESK", 105, 30, 105},
      {"H70-GROTESK", 50, 30, 80},            // raised to 80
      {"H70-GROTESK", 50, 15, 86},            // round(80 x 1.08 = 86.4)
      {"H70-GROTESK BOLD", 100, 30, 105},
      {"H70-GROTESK FETT", 100, 5, 122},      // 105, round(121.8)
      {"H70-GROTESK EXTRABOLD", 100, 30, 110},  // the last match wins
      {"H70-GROTESK ULTRA", 100, 30, 100},    // no factor of its own
      {"H70-GROTESK BOLD", 50, 30, 52},       // from the stored 50: round(52.5)
      {"H70-GROTESK", 100, 10, 116},
      {"H70-GROTESK", 100, 11, 108},
      {"H70-GROTESK", 100, 20, 108},
      {"H70-GROTESK", 100, 21, 100},
      {"H70-GROTESK", 105, 0, 105},           // below size 1 unchanged
      // Beyond the 8 bits the value once had: no failure.
      {"H70-GROTESK EXTRA", 250, 30, 275},
      {"H70-GROTESK EXTRA", 250, 15, 297},
      {"H70-GROTESK", 240, 15, 259},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.spacing) + " size " + std::to_string(c.size));
    EXPECT_EQ(hlzAdjustedSpacing(c.name, static_cast<uint8_t>(c.spacing), c.size), c.s);
  }
}

TEST(HlzAttempts, PerHundredPixelsAtLeastThousand) {
  struct Case {
    int32_t timeout, W, H, total, limit;
  } cases[] = {
      {1, 100, 100, 1000, 500},  {0, 100, 100, 1000, 500},  {-5, 100, 100, 1000, 500},
      {5, 1000, 1000, 50000, 25000},  {1, 1000, 300, 3000, 1500},
      {3, 101, 1001, 3033, 1516},  // 3033.03; half of 3033 rounds to the even 1516
      {5, 8000, 8000, 3200000, 1600000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.timeout) + " on " + std::to_string(c.W) + " x " + std::to_string(c.H));
    const int32_t total = hlzTotalAttempts(c.timeout, c.W, c.H);
    EXPECT_EQ(total, c.total);
    EXPECT_EQ(hlzFailureLimit(total), c.limit);
  }
}

TEST(HlzBend, ShortWayRound) {
  struct Case {
    double e1, e2, bend;
  } cases[] = {
      {350, 10, 20}, {10, 350, 20}, {200, 10, 170}, {10, 200, 170}, {180, 180, 0},
      {90, 100, 10}, {0, 180, 180}, {0, 181, 179}, {359.5, 0.5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.e1) + " " + std::to_string(c.e2));
    EXPECT_DOUBLE_EQ(hlzBend(c.e1, c.e2), c.bend);
  }
}

TEST(HlzCurvature, DifferencesThenSmoothedInOrder) {
  struct Case {
    std::vector<double> e, kappa;  // index 0 unused
  } cases[] = {
      // 10, 15, 10, 0; then (10 + 15 + 10) / 3 and (35/3 + 10 + 0) / 3.
      {{0, 100, 110, 130, 130}, {0, 10, 35.0 / 3, 65.0 / 9, 0}},
      // Across north the short way: 20, not -340.
      {{0, 350, 10}, {0, 20, 20}},
      {{0, 10, 350}, {0, -20, -20}},
      {{0, 350, 0, 10}, {0, 10, 10, 10}},
      {{0, 180, 180, 180, 180}, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const std::vector<double> k = hlzCurvature(c.e);
    ASSERT_EQ(k.size(), c.kappa.size());
    for (size_t i = 1; i < k.size(); ++i) EXPECT_NEAR(k[i], c.kappa[i], 1e-12) << "character " << i;
  }
}

TEST(HlzPercent, LadderOfEquidistances) {
  // Equidistances 10 (4th), 20 (3rd), 40 (2nd), 200 (1st): ratios 5, 2, 2.
  struct Case {
    float h;
    int32_t percent;
  } cases[] = {
      {10, 125000}, {30, 125000}, {20, 250000},  {60, 250000},   {40, 500000},
      {120, 500000}, {200, 1000000}, {400, 1000000}, {0, 1000000}, {-40, 500000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    EXPECT_EQ(hlzPercent(c.h, 10, 5, 2, 2), c.percent);
  }
  EXPECT_EQ(hlzPercent(12.5f, 2.5, 1, 1, 1), 1000000);
  EXPECT_EQ(hlzPercent(12.5f, 5, 1, 1, 1), 125000);
}

// ---- scripted searches -----------------------------------------------------------------------

TEST_F(PositionSearch, StraightThreadPlacesCharactersStepApart) {
  thread(20, 110, 40, 40);
  MaxNumbCounter = 1;
  start(30, 40);
  search();
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(seeds, std::vector<uint64_t>{1});
  const HlzPosRecord& s = HlzPosStore;
  ASSERT_EQ(s.count(), 1u);
  EXPECT_EQ(s.HlzPosText[1], "1250");
  EXPECT_EQ(s.HlzPosPercent[1], 1000000);  // 1250 / 250 is whole
  const HlzDigitSet& d = s.HlzPosDigits[1];
  ASSERT_EQ(d.length(), 4u);
  const int32_t X[] = {0, 30, 50, 72, 96};
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.DigitX[i], X[i]);
    EXPECT_EQ(d.DigitY[i], 40);
    EXPECT_EQ(d.DigitRotation[i], 360);
    EXPECT_EQ(d.DigitKappa[i], 0);
  }
  // The store's header: the font as given, the image size and the elevation's header.
  EXPECT_EQ(s.HlzPosFontName, "H70-Grotesk");
  EXPECT_EQ(s.HlzPosFontSize, 30);
  EXPECT_EQ(s.HlzPosFontSpacing, 100);
  EXPECT_EQ(s.HlzPosEquidistance, 250);
  EXPECT_EQ(s.HlzPosImageX, W);
  EXPECT_EQ(s.HlzPosImageY, H);
  std::string header;
  FIXHeader copy = RMHdr[0];
  FIXHdrToText(copy, header);
  EXPECT_EQ(s.HlzPosImageHeader, header);
  // Walked pixels are void, as is the square of half side round(30 x 1 / 2) = 15 around
  // (63, 40); the last character's pixel and the thread beyond the square stay.
  const FIXMatrix& n = RMMatrix(kNorm);
  for (int32_t x = 20; x <= 110; ++x) {
    const bool kept = x < 30 || x >= 96;
    EXPECT_EQ(n(x, 40, 1), kept ? 1250.0f : kEmptyPixel) << x;
  }
  EXPECT_EQ(mismatches(kNorm, 1, 48, 78, 25, 55, kEmptyPixel), 0);
  EXPECT_EQ(count(hlz::PosGefunden), 1);
  EXPECT_EQ(count(hlz::LetzteZahl), 1);
  EXPECT_EQ(ui.auxHistory.back(), "0/0/500");
  EXPECT_EQ(ui.statusText(), "1 Contour line number positions found. Finished.");
  EXPECT_TRUE(progressBarVisible());
}

TEST_F(PositionSearch, EventsOfFailedAttempts) {
  struct Case {
    const char* name;
    int32_t x0, x1, y0, y1;  // the thread
    float e;                 // exposition everywhere
    int32_t sx, sy;          // start point
    int32_t event, ex, ey;   // event and where
  } cases[] = {
      {"east border", 90, 110, 40, 40, 180, 95, 40, hlz::AusO, 106, 40},
      {"west border", 5, 30, 40, 40, 0, 25, 40, hlz::AusW, 14, 40},
      {"south border", 60, 60, 5, 30, 270, 60, 25, hlz::AusS, 60, 14},
      {"north border", 60, 60, 50, 79, 90, 60, 55, hlz::AusN, 60, 66},
      {"start west", 60, 90, 40, 40, 0, 60, 40, hlz::FehlstartW, 60, 40},
      {"start north", 60, 90, 40, 40, 90, 60, 40, hlz::FehlstartN, 60, 40},
      {"start east", 30, 60, 40, 40, 180, 60, 40, hlz::FehlstartO, 60, 40},
      {"start south", 60, 90, 40, 40, 270, 60, 40, hlz::FehlstartS, 60, 40},
      // Boundaries belong to the earlier range; 360 counts as west.
      {"45 goes west", 60, 90, 40, 40, 45, 60, 40, hlz::FehlstartW, 60, 40},
      {"135 goes north", 60, 90, 40, 40, 135, 60, 40, hlz::FehlstartN, 60, 40},
      {"225 goes east", 30, 60, 40, 40, 225, 60, 40, hlz::FehlstartO, 60, 40},
      {"315 goes south", 60, 90, 40, 40, 315, 60, 40, hlz::FehlstartS, 60, 40},
      {"360 goes west", 60, 90, 40, 40, 360, 60, 40, hlz::FehlstartW, 60, 40},
      {"too short", 30, 45, 40, 40, 180, 30, 40, hlz::LinZuKurz, 45, 40},
      {"void start", 30, 45, 40, 40, 180, 50, 40, hlz::KeinTreffer, 50, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ProtocolMode = 3;  // the event's letter lands in the protocol image at its place
    thread(c.x0, c.x1, c.y0, c.y1);
    exposition(-15, W + 16, -15, H + 16, c.e);
    start(c.sx, c.sy);
    searchExpectingNothing();
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(count(c.event), c.event == hlz::KeinTreffer ? 501 : 1);
    EXPECT_EQ(count(hlz::KeinTreffer), c.event == hlz::KeinTreffer ? 501 : 500);
    EXPECT_EQ(count(hlz::TimeoutRow), 1);
    // A void start draws nothing; every other failure leaves its place void.
    EXPECT_EQ(RMMatrix(kHlzProtocolReg)(c.ex, c.ey, 1), c.event == hlz::KeinTreffer ? 0.0f : kEmptyPixel);
    EXPECT_EQ(HlzPosStore.count(), 0u);
    ui.boxes.clear();
    TearDown();
  }
}

TEST_F(PositionSearch, NegativeExpositionStartsByTheContinuationRule) {
  thread(20, 110, 40, 40);
  exposition(-15, W + 16, -15, H + 16, -1);
  MaxNumbCounter = 1;
  start(30, 40);
  search();
  ASSERT_EQ(HlzPosStore.count(), 1u);
  EXPECT_EQ(HlzPosStore.HlzPosDigits[1].DigitX[4], 96);
}

TEST_F(PositionSearch, CrinkledThreadOnlyWithThreadMode) {
  // East from (60, 40) to (62, 40), up to (62, 41), then west along row 41: at (61, 41) the
  // distance shrinks from round(2.24) = 2 to 1.41. Without the thread mode the walk goes on
  // and places "2" at (40, 41), 20 away, then runs out of thread at (30, 41).
  for (int32_t mode : {1, 0}) {
    SCOPED_TRACE(mode);
    SetUp();
    ThreadMode = mode;
    ProtocolMode = 3;
    thread(60, 62, 40, 40);
    thread(30, 62, 41, 41);
    start(60, 40);
    searchExpectingNothing();
    EXPECT_EQ(count(hlz::LinZuWirr), mode == 1 ? 1 : 0);
    EXPECT_EQ(count(hlz::LinZuKurz), mode == 1 ? 0 : 1);
    const int32_t ex = mode == 1 ? 61 : 30;
    EXPECT_EQ(RMMatrix(kHlzProtocolReg)(ex, 41, 1), kEmptyPixel);
    ui.boxes.clear();
    TearDown();
  }
}

TEST_F(PositionSearch, BendBetweenCharacters) {
  // Exposition 180 west of column 50, 200 from it on: the second character bends by 20.
  thread(20, 110, 40, 40);
  exposition(50, W + 16, -15, H + 16, 200);
  MaxNumbCounter = 1;
  start(30, 40);
  ProtocolMode = 3;
  searchExpectingNothing();
  EXPECT_EQ(count(hlz::LinZuKrumm), 1);
  EXPECT_EQ(RMMatrix(kHlzProtocolReg)(50, 40, 1), kEmptyPixel);
}

TEST_F(PositionSearch, BentNumbersWithinTheLargestBend) {
  struct Case {
    const char* name;
    int32_t bendColumn;      // the exposition is `before` west of it, `after` from it on
    float before, after;
    int32_t sx;              // start on row 40
    double maxAngle;
    int32_t X[4];
    double rotation[4], kappa[4];
  } cases[] = {
      // Kappa 20, 10, 0, 0 smoothed: (20 + 10 + 0) / 3 = 10, (10 + 0 + 0) / 3.
      {"bend of 20 walking east", 50, 180, 200, 30, 25, {30, 50, 72, 96}, {360, 380, 380, 380},
       {20, 10, 10.0 / 3, 0}},
      // Walking west from exposition 350 into 10: a bend of 20, within 45, and a turn of
      // +20, not -340.
      {"across north walking west", 71, 10, 350, 90, 45, {90, 70, 48, 24}, {530, 190, 190, 190},
       {20, 10, 10.0 / 3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    thread(10, 110, 40, 40);
    exposition(-15, c.bendColumn - 1, -15, H + 16, c.before);
    exposition(c.bendColumn, W + 16, -15, H + 16, c.after);
    MaxAngle = c.maxAngle;
    MaxNumbCounter = 1;
    start(c.sx, 40);
    search();
    EXPECT_EQ(count(hlz::LinZuKrumm), 0);
    ASSERT_EQ(HlzPosStore.count(), 1u);
    const HlzDigitSet& d = HlzPosStore.HlzPosDigits[1];
    for (int i = 1; i <= 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(d.DigitX[i], c.X[i - 1]);
      EXPECT_EQ(d.DigitRotation[i], c.rotation[i - 1]);  // not reduced
      EXPECT_DOUBLE_EQ(d.DigitKappa[i], c.kappa[i - 1]);
    }
    TearDown();
  }
}

TEST_F(PositionSearch, WideSpacingOfExtraBoldIsNoFailure) {
  // Stored spacing 250 with "EXTRA" at size 10: round(275 x 1.16) = 319 %, far beyond the
  // 8 bits the spacing once had. Steps at size 10: round(6.5) = 6, 8, 8; spaced: round(19.14)
  // = 19, round(25.52) = 26, 26.
  fontName = "H70-Grotesk Extra";
  fontSpacing = 250;
  fontSize = 10;
  thread(10, 115, 40, 40);
  MaxNumbCounter = 1;
  start(20, 40);
  search();
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(HlzPosStore.count(), 1u);
  const HlzDigitSet& d = HlzPosStore.HlzPosDigits[1];
  const int32_t X[] = {0, 20, 39, 65, 91};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(d.DigitX[i], X[i]) << i;
  EXPECT_EQ(HlzPosStore.HlzPosFontSpacing, 250);  // the stored value, not the adjusted one
}

TEST_F(PositionSearch, FoundSquareMakesLaterStartsVoid) {
  // A second thread in rows 50 and 52 runs through the square (columns 48 .. 78, rows
  // 25 .. 55) of the first number and beyond it.
  thread(20, 110, 40, 40);
  thread(40, 110, 50, 50, 1500);
  MaxNumbCounter = 2;
  start(30, 40);  // found, square around (63, 40)
  start(70, 50);  // inside the square: void
  search();       // then the void starts of (0, 0) until the time-out
  ASSERT_EQ(HlzPosStore.count(), 1u);
  EXPECT_EQ(count(hlz::KeinTreffer), 501);
  EXPECT_EQ(mismatches(kNorm, 1, 48, 78, 25, 55, kEmptyPixel), 0);
  EXPECT_EQ(RMMatrix(kNorm)(79, 50, 1), 1500);
  EXPECT_EQ(RMMatrix(kNorm)(47, 50, 1), 1500);
  EXPECT_EQ(ui.statusText(), "1 Contour line number positions found. Finished.");
}

TEST_F(PositionSearch, AllVoidEndsAfterTooManyFailuresWithBox) {
  searchExpectingNothing();
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(count(hlz::KeinTreffer), 501);  // failure limit 500 of 1000 attempts, then one more
  EXPECT_EQ(count(hlz::TimeoutRow), 1);
  EXPECT_EQ(count(hlz::TimeoutTotal), 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  const char* text = "Contour line numbers - position search algorithm failed. No positions found.";
  EXPECT_EQ(ui.boxes[0].text, text);
  EXPECT_EQ(ui.boxes[0].title, "Contour line numbers - position search algorithm: Error message");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(ui.statusText(), text);
  EXPECT_TRUE(statusSeen("Höhenlinienzahlen anordnen ... : Address 0"));
  EXPECT_TRUE(progressBarVisible());
  EXPECT_EQ(HlzPosStore.count(), 0u);
  EXPECT_EQ(HlzPosStore.HlzPosPercent.size(), 1u);
}

TEST_F(PositionSearch, AllAttemptsSpentEndsTheSearch) {
  // A number every 451 attempts keeps the failures in a row below 500: the search runs
  // through all 1000 attempts.
  thread(20, 110, 20, 20);
  thread(20, 110, 40, 40);
  thread(20, 110, 60, 60);
  for (int32_t y : {20, 40, 60}) {
    start(30, y);
    for (int i = 0; i < 450; ++i) start(0, 0);
  }
  search();
  EXPECT_EQ(HlzPosStore.count(), 3u);
  EXPECT_EQ(count(hlz::PosGefunden), 3);
  EXPECT_EQ(count(hlz::KeinTreffer), 997);
  EXPECT_EQ(count(hlz::TimeoutTotal), 1);
  EXPECT_EQ(count(hlz::TimeoutRow), 0);
  EXPECT_EQ(ui.statusText(), "3 Contour line number positions found. Finished.");
}

TEST_F(PositionSearch, LastNumberGivesFoundThenFinished) {
  thread(20, 110, 20, 20);
  thread(20, 110, 60, 60, 1500);
  MaxNumbCounter = 2;
  start(30, 20);
  start(0, 0);
  start(30, 60);
  search();
  ASSERT_EQ(HlzPosStore.count(), 2u);
  EXPECT_EQ(HlzPosStore.HlzPosText[2], "1500");
  EXPECT_EQ(HlzPosStore.HlzPosDigits[2].DigitY[1], 60);
  EXPECT_EQ(count(hlz::PosGefunden), 2);
  EXPECT_EQ(count(hlz::LetzteZahl), 1);
  EXPECT_EQ(count(hlz::KeinTreffer), 1);
  EXPECT_EQ(ui.statusText(), "2 Contour line number positions found. Finished.");
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(PositionSearch, SameImagesGiveTheSameStoreTwice) {
  // The program's own random source, restarted with 1 for each search. Threads of height 5
  // (" 5": one step of 17) in every fourth row.
  auto run = [&] {
    SetUp();
    resetHlzSearchSources();
    for (int32_t y = 16; y <= 64; y += 4) thread(1, W, y, y, 5);
    MaxNumbCounter = 5;
    Timeout = 20;
    search();
    EXPECT_EQ(FIXErrCode, 0);
    return storeText();
  };
  const std::string first = run();
  const size_t found = HlzPosStore.count();
  TearDown();
  const std::string second = run();
  EXPECT_EQ(first, second);
  EXPECT_EQ(HlzPosStore.count(), found);
  EXPECT_GE(found, 3u);
}

TEST_F(PositionSearch, DefaultRandomSourceRestartsAndStaysInUnitInterval) {
  resetHlzSearchSources();
  std::vector<double> a, b;
  HlzSources.seed(1);
  for (int i = 0; i < 1000; ++i) a.push_back(HlzSources.random());
  HlzSources.seed(1);
  for (int i = 0; i < 1000; ++i) b.push_back(HlzSources.random());
  EXPECT_EQ(a, b);
  double sum = 0;
  for (double r : a) {
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
    sum += r;
  }
  EXPECT_NEAR(sum / 1000, 0.5, 0.05);
}

TEST_F(PositionSearch, AbortIsSeenAfterEveryAttempt) {
  // One number found, then only void starts: the count stays 1, never a multiple of 20,
  // and the abort must still end the search.
  thread(20, 110, 40, 40);
  start(30, 40);
  ProtocolMode = 2;
  clockStep = kHlzPollIntervalMs;  // every poll point polls
  ui.abortOnPoll = 30;
  search();
  EXPECT_EQ(FIXErrCode, err::Abort);
  EXPECT_EQ(DIPAborted, -1);
  EXPECT_EQ(FIXAbortFlag, 0);
  EXPECT_EQ(ui.statusText(), "Höhenlinienzahlen anordnen ... : Aborted.");
  EXPECT_EQ(HlzPosStore.count(), 1u);
  // The found attempt polls 5 times (4 characters and the attempt's end), every void start
  // once: the 30th poll ends attempt 26.
  EXPECT_EQ(count(hlz::KeinTreffer), 25);
  EXPECT_TRUE(ui.textWindows.empty());  // no protocol
  EXPECT_TRUE(progressBarVisible());
}

TEST_F(PositionSearch, PollsAtMostEveryFiftyMilliseconds) {
  // An all-void image: 501 poll points, one per attempt.
  struct Case {
    int64_t step;
    int polls;
  } cases[] = {{0, 0}, {50, 501}, {25, 250}, {10, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    SetUp();
    clock = 0;
    clockStep = c.step;
    ui.pollCount = 0;
    searchExpectingNothing();
    EXPECT_EQ(ui.pollCount, c.polls);
    ui.boxes.clear();
    TearDown();
  }
}

TEST_F(PositionSearch, ProgressBarHiddenWhileSearching) {
  std::vector<bool> visible, switched;
  ui.onPoll = [&](int) { visible.push_back(progressBarVisible()); };
  ProgressBarVisibleHook = [&](bool v) { switched.push_back(v); };
  clockStep = kHlzPollIntervalMs;
  searchExpectingNothing();
  ProgressBarVisibleHook = nullptr;
  ASSERT_FALSE(visible.empty());
  EXPECT_EQ(std::count(visible.begin(), visible.end(), true), 0);
  ASSERT_FALSE(switched.empty());
  EXPECT_FALSE(switched.front());
  EXPECT_TRUE(switched.back());
  EXPECT_TRUE(progressBarVisible());
}

TEST_F(PositionSearch, RunTimeFailureGivesCode86AndShowsTheBar) {
  // An equidistance of 0 divides by zero when the first number's weight is worked out.
  thread(20, 110, 40, 40);
  start(30, 40);
  SUBHlzPositionSearch(RMMatrix(kNorm), kNorm, RMMatrix(kExpo), kExpo, RM00, 0, RM00, 0, fontName, fontSize,
                       fontSpacing, fontValue, 0, 1, 1, 1);
  EXPECT_EQ(FIXErrCode, err::Trapped);
  EXPECT_EQ(FIXSysErrNumber, rt::DivisionByZero);
  EXPECT_EQ(ErrSubtext, "Error during contour line number position search algorithm");
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(progressBarVisible());
}

TEST_F(PositionSearch, WalkLeavingTheMatrixIsAFailureNotAStrayRead) {
  // The north border comes from the exposition register: one taller than the norm contours
  // lets a thread run north off the norm-contour matrix (rows up to 96), which is refused
  // as an index out of range instead of read beyond the matrix.
  constant(kExpo, W, 200, 1, 90);
  thread(60, 60, 40, H + 16);
  start(60, 50);
  search();
  EXPECT_EQ(FIXErrCode, err::Trapped);
  EXPECT_EQ(FIXSysErrNumber, rt::SubscriptOutOfRange);
  EXPECT_TRUE(progressBarVisible());
}

}  // namespace
}  // namespace qlb::test
