// Completion of empty pixels: the margin-pixel rule, inner margin completion, gap
// restoration and gap interpolation, directly and through the engine.

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "filter_fixture.h"
#include "registers/margin_pixel.h"
#include "filters/restoration.h"

namespace qlb::test {
namespace {

constexpr float E = kEmptyPixel;

class Restoration : public FilterTest {};

// ---- margin-pixel rule -------------------------------------------------------------------

TEST_F(Restoration, MarginPixelRuleTruthTable) {
  // h = 10 at (1, 1), C = 4 at (1, 2), target (1, 0); constant 7.
  struct Case {
    int32_t mode;
    float both, hOnly, cOnly, none;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 7},   {1, 7, 7, 7, 7},   {2, 10, 10, E, 7},
      {3, 4, E, 4, 7},   {4, 16, 10, 4, 7}, {7, 7, 7, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const float want[4] = {c.both, c.hOnly, c.cOnly, c.none};
    for (int k = 0; k < 4; ++k) {
      FIXMatrix m(0, 2, 0, 2, 1, 1);
      m(1, 1, 1) = (k == 0 || k == 1) ? 10.0f : E;
      m(1, 2, 1) = (k == 0 || k == 2) ? 4.0f : E;
      SUBResMarginPixel(m, 1, 1, 1, 2, 1, 0, 1, c.mode, 7.0);
      EXPECT_EQ(m(1, 0, 1), want[k]) << k;
    }
  }
  // Partners and targets outside the matrix: read as empty, never written.
  FIXMatrix m(0, 2, 0, 2, 1, 1);
  m(1, 1, 1) = 10;
  SUBResMarginPixel(m, 1, 1, 1, 5, 1, 0, 1, 4, 0);
  EXPECT_EQ(m(1, 0, 1), 10.0f);
  SUBResMarginPixel(m, 1, 1, 1, 2, 1, -1, 1, 1, 3);
  SUBResMarginPixel(m, 1, 1, 1, 2, 1, 0, 2, 1, 3);
  EXPECT_EQ(m(1, 0, 1), 10.0f);
}

// ---- inner margin completion ---------------------------------------------------------------

// The plane 3x + 5y + 7 with empty triangles at all four sides, each within the reach of
// its side's search: depth min(distance to the corners, cap) - 1, the cap 3 on the south
// and north sides and 2 on the west and east, so that no mirror partner lies in another
// side's triangle.
float plane(int32_t x, int32_t y) { return static_cast<float>(3 * x + 5 * y + 7); }
bool inBorderTriangle(int32_t x, int32_t y, int32_t W, int32_t H) {
  const auto depth = [](int32_t a, int32_t n, int32_t cap) { return std::min({a, n - a + 1, cap}) - 1; };
  return y <= depth(x, W, 3) || y > H - depth(x, W, 3) || x <= depth(y, H, 2) || x > W - depth(y, H, 2);
}

TEST_F(Restoration, ExtrapolationRestoresAPlaneExactly) {
  const int32_t W = 12, H = 10;
  image(0, W, H, 1, [&](int32_t x, int32_t y, int32_t) { return inBorderTriangle(x, y, W, H) ? E : plane(x, y); });
  int emptied = 0;
  for (int32_t y = 1; y <= H; ++y)
    for (int32_t x = 1; x <= W; ++x) emptied += RM00(x, y, 1) == E;
  ASSERT_EQ(emptied, 2 * (1 + 2 * 8 + 1) + 2 * 8);
  SUBResInnerMargin(RM00, 0, 4);
  ASSERT_EQ(FIXErrCode, 0);
  for (int32_t y = 1; y <= H; ++y)
    for (int32_t x = 1; x <= W; ++x) EXPECT_EQ(RM00(x, y, 1), plane(x, y)) << x << ", " << y;
  EXPECT_TRUE(statusSeen("Inside margin completition: Finished."));
}

TEST_F(Restoration, ColumnModesFromTheLowestDataRow) {
  // Column 6 of a 12 x 12 image: rows 1 .. 4 empty, data from row 5 up; the rest complete.
  struct Case {
    int32_t mode;
    float row6, row7;  // row 5 holds 100
    float want[4];     // rows 1 .. 4 afterwards
  };
  const Case cases[] = {
      {2, 110, 120, {100, 100, 100, 100}},
      {3, 110, E, {140, 130, E, 110}},  // rows 9, 8, 7, 6
      {4, 110, 120, {60, 70, 80, 90}},
      {4, E, 120, {60, 70, 80, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    image(0, 12, 12, 1, [&](int32_t x, int32_t y, int32_t) -> float {
      if (x != 6) return 1;
      if (y <= 4) return E;
      if (y == 6) return c.row6;
      if (y == 7) return c.row7;
      return 100 + 10 * (y - 5);
    });
    SUBResInnerMargin(RM00, 0, c.mode);
    for (int32_t y = 1; y <= 4; ++y) EXPECT_EQ(RM00(6, y, 1), c.want[y - 1]) << y;
  }
}

TEST_F(Restoration, EmptyBandAndCompleteImageStayAsTheyAre) {
  // Band 1 entirely empty, band 2 complete, band 3 with an empty south margin: only band 3
  // changes; status texts per band as they come.
  image(0, 8, 8, 3, [](int32_t x, int32_t y, int32_t b) -> float {
    if (b == 1) return E;
    if (b == 3 && y == 1) return E;
    return static_cast<float>(x * 10 + y);
  });
  const FIXMatrix before = RM00;
  SUBResInnerMargin(RM00, 0, 2);
  ASSERT_EQ(FIXErrCode, 0);
  for (int32_t y = -15; y <= 24; ++y)
    for (int32_t x = -15; x <= 24; ++x) {
      EXPECT_EQ(RM00(x, y, 1), before(x, y, 1));
      EXPECT_EQ(RM00(x, y, 2), before(x, y, 2));
    }
  // Row 1 of band 3 from row 2 where the south triangle reaches (columns 2 .. 7); the
  // corners lie outside every search: columns 1 and 8 and row 1 are searched in their
  // first pixel only.
  for (int32_t x = 2; x <= 7; ++x) EXPECT_EQ(RM00(x, 1, 3), x * 10 + 2) << x;
  EXPECT_EQ(RM00(1, 1, 3), E);
  EXPECT_EQ(RM00(8, 1, 3), E);
  const std::vector<std::string> want = {
      "Inside margin completition: South margin ... ", "Inside margin completition: North margin ... ",
      "Inside margin completition: West margin ... ",  "Inside margin completition: East margin ... ",
      "Inside margin completition: North margin ... ", "Inside margin completition: West margin ... ",
      "Inside margin completition: East margin ... ",  "Inside margin completition: North margin ... ",
      "Inside margin completition: West margin ... ",  "Inside margin completition: East margin ... ",
      "Inside margin completition: Finished."};
  EXPECT_EQ(ui.statusHistory, want);
}

TEST_F(Restoration, SearchReachesHalfTheHeightRoundedToEven) {
  // Column 6 of a 12-wide image, empty below its first data row: the south search reaches
  // row hh = H / 2 with a half going to the even neighbour (7 gives 4, 5 gives 2).
  struct Case {
    int32_t H, firstData;
    bool filled;
  };
  for (const Case c : {Case{7, 4, true}, Case{7, 5, false}, Case{5, 3, false}, Case{5, 2, true}}) {
    SCOPED_TRACE(std::to_string(c.H) + " " + std::to_string(c.firstData));
    image(0, 12, c.H, 1, [&](int32_t x, int32_t y, int32_t) { return x == 6 && y < c.firstData ? E : 9.0f; });
    SUBResInnerMargin(RM00, 0, 2);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RM00(6, 1, 1), c.filled ? 9.0f : E);
  }
}

TEST_F(Restoration, WidthOneSearchesTheFrameColumn) {
  // hw = 0: the second half of the south pass starts in frame column 0, which is filled
  // below its data; column 1 itself is searched in row 1 only.
  image(0, 1, 10, 1, [](int32_t x, int32_t y, int32_t) -> float { return y <= 1 ? E : x == 0 ? 7.0f : 5.0f; });
  SUBResInnerMargin(RM00, 0, 2);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00(0, 1, 1), 7.0f);
  EXPECT_EQ(RM00(1, 1, 1), E);
  EXPECT_EQ(RM00(-1, 1, 1), E);
}

TEST_F(Restoration, HeaderLargerThanTheMatrixIsATrappedFailure) {
  image(0, 6, 6, 1, [](int32_t, int32_t y, int32_t) { return y == 1 ? E : 1.0f; });
  RMHdr[0].ImgYYYY = 40;  // the north search starts in row 40
  SUBResInnerMargin(RM00, 0, 2);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber.value_or(0), 9);
  EXPECT_FALSE(statusSeen("Inside margin completition: Finished."));
  EXPECT_EQ(RM00(3, 1, 1), 1.0f);  // the south pass ran before
  EXPECT_TRUE(ui.boxes.empty());

  resetErrorGlobals();
  RMHdr[0].ImgYYYY = 6;
  RMHdr[0].ImgNofB = 2;
  SUBResInnerMargin(RM00, 0, 2);
  EXPECT_EQ(FIXErrCode, 86);

  resetErrorGlobals();
  TestFlag = -1;
  EXPECT_THROW(SUBResInnerMargin(RM00, 0, 2), QlbFailure);
  TestFlag = 0;
}

TEST_F(Restoration, InnerMarginCommandWorksInPlace) {
  image(0, 10, 10, 1, [](int32_t x, int32_t y, int32_t) { return y <= 2 ? E : static_cast<float>(y); });
  send("Innenrandergänzung", 4);
  ASSERT_EQ(FIXErrCode, 0);
  for (int32_t x = 3; x <= 8; ++x) {
    EXPECT_EQ(RM00(x, 2, 1), 2.0f) << x;
    EXPECT_EQ(RM00(x, 1, 1), 1.0f) << x;
  }
}

// ---- gap restoration -------------------------------------------------------------------------

TEST_F(Restoration, GapRestorationWeights) {
  // (5, 5) is the empty pixel of a 9 x 9 image; neighbours as each case has them.
  struct Case {
    const char* what;
    int32_t strength;
    float (*value)(int32_t x, int32_t y);
    float want;
  };
  const auto surrounded = [](int32_t, int32_t) { return 50.0f; };
  const auto direct = [](int32_t x, int32_t y) { return x == 6 && y == 5 ? 10.0f : E; };
  const Case cases[] = {
      {"surrounded", 8, surrounded, 50},       {"surrounded", 32, surrounded, 50},
      {"surrounded", 128, surrounded, 50},     {"surrounded", 220, surrounded, 50},
      {"one direct neighbour", 8, direct, 10}, {"one direct neighbour", 24, direct, 10},
      {"one direct neighbour", 32, direct, E},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.strength));
    image(4, 9, 9, 1, [&](int32_t x, int32_t y, int32_t) { return x == 5 && y == 5 ? E : c.value(x, y); });
    int32_t strength = c.strength;
    SUBResGapRestore(RM04, 4, RM00, 0, strength);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RM00(5, 5, 1), c.want);
  }
}

TEST_F(Restoration, HoleOfThreeByThreeFromSourceValuesOnly) {
  // Values x + 100y; the hole is columns 4 .. 6, rows 4 .. 6. Neighbour weights: centre 60,
  // side middles 102, corners 135. Were restored values fed back, the west middle (4, 5)
  // would get 24 + 4 from the corners of row 4 before it and reach 130.
  struct Case {
    int32_t strength;
    bool centre, side, corner;
  };
  const Case cases[] = {{8, true, true, true},
                        {16, true, true, true},
                        {32, true, true, true},
                        {128, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    image(4, 9, 9, 1, [](int32_t x, int32_t y, int32_t) {
      return x >= 4 && x <= 6 && y >= 4 && y <= 6 ? E : static_cast<float>(x + 100 * y);
    });
    int32_t strength = c.strength;
    SUBResGapRestore(RM04, 4, RM00, 0, strength);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RM00(5, 5, 1), c.centre ? 505.0f : E);  // symmetric: the exact centre value
    EXPECT_EQ(RM00(4, 5, 1) != E, c.side);
    EXPECT_EQ(RM00(5, 6, 1) != E, c.side);
    EXPECT_EQ(RM00(4, 4, 1) != E, c.corner);
    EXPECT_EQ(RM00(6, 6, 1) != E, c.corner);
  }
}

TEST_F(Restoration, GapRestorationEqualsThePixelByPixelMean) {
  // Random images with few to most pixels empty, values of all magnitudes: every pixel of
  // the target equals the mean of the rule worked out here pixel by pixel (weights 1 4 6 4 1
  // by 1 4 6 4 1, the window summed column by column, the centre left out). Widths that are
  // and are not multiples of eight; the frame counts as empty. Then a mean beyond the float
  // range in the middle of a row: the pixels before it are restored, it and the rest not.
  const int32_t kB[5] = {1, 4, 6, 4, 1};
  std::mt19937 rng(29);
  std::uniform_real_distribution<float> u(0, 1);
  for (int n = 0; n < 24; ++n) {
    const int32_t X = 5 + n % 13, Y = 4 + n % 7, strength = 8 + (n * 37) % 213;
    const float emptyShare = 0.1f + 0.035f * n;
    const float scale = n % 3 == 0 ? 1e30f : (n % 3 == 1 ? 1.0f : 3.7e-3f);
    SCOPED_TRACE(std::to_string(n) + " " + std::to_string(X) + " x " + std::to_string(Y));
    image(4, X, Y, 1, [&](int32_t, int32_t, int32_t) { return u(rng) < emptyShare ? E : (u(rng) - 0.3f) * scale; });
    const FIXMatrix S = RM04;
    int32_t st = strength;
    SUBResGapRestore(RM04, 4, RM00, 0, st);
    ASSERT_EQ(FIXErrCode, 0);
    auto at = [&](int32_t x, int32_t y) {
      const bool frame = x < 1 || x > X || y < 1 || y > Y;
      return frame ? E : S(x, y, 1);
    };
    int mismatched = 0;
    for (int32_t y = S.lbound(2) + 8; y <= S.ubound(2) - 8; ++y)
      for (int32_t x = S.lbound(1) + 8; x <= S.ubound(1) - 8; ++x) {
        float want = at(x, y);
        if (want == E) {
          int32_t G = 0;
          float sum = 0.0f;
          for (int32_t dx = -2; dx <= 2; ++dx)
            for (int32_t dy = -2; dy <= 2; ++dy) {
              const float v = at(x + dx, y + dy);
              if ((dx == 0 && dy == 0) || v == E) continue;
              G += kB[dx + 2] * kB[dy + 2];
              sum = sum + static_cast<float>(kB[dx + 2] * kB[dy + 2]) * v;
            }
          want = G >= strength ? sum / static_cast<float>(G) : E;
        }
        const float got = RM00(x, y, 1);
        mismatched += std::memcmp(&got, &want, sizeof got) != 0;
      }
    EXPECT_EQ(mismatched, 0);
  }
  // Row 10 of a 20 x 20 image: the empty pixel (12, 10) has two neighbours of 3e38 above
  // and below; the empty pixels (3, 10) and (16, 10) have ordinary neighbours.
  image(4, 20, 20, 1, [](int32_t x, int32_t y, int32_t) { return static_cast<float>(x + y); });
  for (int32_t x : {3, 12, 16}) RM04(x, 10, 1) = E;
  RM04(12, 9, 1) = 3e38f;
  RM04(12, 11, 1) = 3e38f;
  int32_t st = 8;
  SUBResGapRestore(RM04, 4, RM00, 0, st);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_NE(RM00(3, 10, 1), 0.0f);
  EXPECT_EQ(RM00(11, 10, 1), 21.0f);
  EXPECT_EQ(RM00(12, 10, 1), 0.0f);
  EXPECT_EQ(RM00(13, 10, 1), 0.0f);
  EXPECT_EQ(RM00(3, 11, 1), 0.0f);
  resetErrorGlobals();
}

TEST_F(Restoration, GapRestorationFrameAndClamps) {
  // A complete 6 x 6 image of 7: frame column 0 has the neighbour weight 80 from the image.
  struct Case {
    int32_t strength, clamped;
    float column0;
  };
  const Case cases[] = {{32, 32, 7}, {128, 128, E}, {0, 8, 7}, {-5, 8, 7}, {500, 220, E}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strength);
    constant(4, 6, 6, 1, 7.0f);
    int32_t strength = c.strength;
    SUBResGapRestore(RM04, 4, RM00, 0, strength);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(strength, c.clamped);
    EXPECT_EQ(mismatches(0, 1, 1, 6, 1, 6, 7.0f), 0);
    EXPECT_EQ(RM00(0, 3, 1), c.column0);
    EXPECT_EQ(RM00(-7, 3, 1), E);   // in range, no data near
    EXPECT_EQ(RM00(-8, 3, 1), 0.0f);  // outside the range: as re-dimensioned
    EXPECT_EQ(RM00(3, 15, 1), 0.0f);
    EXPECT_EQ(RMHdr[0].ImgXXXX, 6);
  }
  EXPECT_TRUE(statusSeen("Gap (-9999) restauration, band I: Address 0"));
  EXPECT_TRUE(statusSeen("Gap (-9999) restauration: Finished."));
}

// ---- the source during and after a run -----------------------------------------------------

struct GapOperation {
  const char* command;
  void (*call)(FIXMatrix&, int32_t, FIXMatrix&, int32_t, int32_t&);
  int32_t parameter;
};
const GapOperation kGapOperations[] = {{"Fehlpixelrestauration", SUBResGapRestore, 32},
                                       {"Fehlpixelinterpolation", SUBResGapInterpolate, 4}};

float holes(int32_t x, int32_t y, int32_t b) {
  return (x * 7 + y * 3) % 11 == 0 ? E : static_cast<float>(x + y * b);
}

TEST_F(Restoration, SourceAndUndoSurviveRunAndAbort) {
  for (const GapOperation& op : kGapOperations) {
    SCOPED_TRACE(op.command);
    for (int abortAt : {0, 1, 2}) {
      SCOPED_TRACE(abortAt);
      resetErrorGlobals();
      image(0, 30, 50, 2, holes);
      const FIXMatrix original = RM00;
      ui.abortOnPoll = abortAt;
      ui.pollCount = 0;
      send(op.command, op.parameter);
      EXPECT_EQ(FIXErrCode, abortAt == 0 ? 0 : 90);
      EXPECT_TRUE(RM04 == original);  // frame included
      EXPECT_EQ(RMUndoValid, -1);
      CommandRequest undo{"Rückgängig", "MOV", 0, 0, 0, 0, 0, 0, "", ""};
      squeeze(undo);
      EXPECT_TRUE(RM00 == original);
    }
  }
  ui.abortOnPoll = 0;
}

TEST_F(Restoration, DirectCallsKeepTheUndoFlag) {
  for (const GapOperation& op : kGapOperations) {
    SCOPED_TRACE(op.command);
    for (int16_t undo : {0, -1}) {
      image(28, 20, 20, 1, holes);
      const FIXMatrix original = RM28;
      RMUndoValid = undo;
      int32_t parameter = op.parameter;
      op.call(RM28, 28, RM27, 27, parameter);
      ASSERT_EQ(FIXErrCode, 0);
      EXPECT_EQ(RMUndoValid, undo);
      EXPECT_TRUE(RM28 == original);
      EXPECT_TRUE(RM31 == original);
    }
  }
}

TEST_F(Restoration, FailuresLeaveTheSource) {
  // A weighted sum beyond the float range: trapped (code 86, "Overflow"), or passed
  // through in test mode; either way the source's frame comes back.
  for (int16_t testFlag : {0, -1}) {
    SCOPED_TRACE(testFlag);
    image(4, 20, 20, 1, holes);
    RM04(10, 9, 1) = 3e38f;
    RM04(10, 11, 1) = 3e38f;
    RM04(10, 10, 1) = E;
    const FIXMatrix original = RM04;
    RMUndoValid = -1;
    int32_t strength = 8;
    TestFlag = testFlag;
    if (testFlag == 0) {
      SUBResGapRestore(RM04, 4, RM00, 0, strength);
      EXPECT_EQ(FIXErrCode, 86);
      EXPECT_EQ(FIXSysErrNumber.value_or(0), 6);
      EXPECT_FALSE(statusSeen("Gap (-9999) restauration: Finished."));
    } else {
      EXPECT_THROW(SUBResGapRestore(RM04, 4, RM00, 0, strength), QlbFailure);
    }
    TestFlag = 0;
    EXPECT_TRUE(RM04 == original);
    EXPECT_EQ(RMUndoValid, -1);
    resetErrorGlobals();
  }
  // A target register outside 0 .. 31, and an empty source, are refused before anything.
  for (const GapOperation& op : kGapOperations) {
    SCOPED_TRACE(op.command);
    image(4, 20, 20, 1, holes);
    const FIXMatrix original = RM04;
    RMUndoValid = -1;
    int32_t parameter = op.parameter;
    op.call(RM04, 4, RM00, 40, parameter);
    EXPECT_EQ(FIXErrCode, 86);
    EXPECT_TRUE(RM04 == original);
    resetErrorGlobals();
    RMUsed[4] = 0;
    op.call(RM04, 4, RM00, 0, parameter);
    EXPECT_EQ(FIXErrCode, 57);
    EXPECT_TRUE(RM04 == original);
    EXPECT_EQ(RMUndoValid, -1);
    resetErrorGlobals();
  }
}

// ---- gap interpolation ------------------------------------------------------------------------

// Register 4: a 9 x 9 image, empty but for the given points; interpolates with radius R and
// gives the result at the centre (5, 5).
float interpolatedCentre(std::initializer_list<std::pair<std::pair<int32_t, int32_t>, float>> points,
                         int32_t R) {
  FIXMatrix& m = RMMatrix(4);
  m.redimImage(9, 9, 1);
  m.fill(E);
  for (const auto& [at, v] : points) m(at.first, at.second, 1) = v;
  int32_t x = 9, y = 9;
  uint8_t bands = 1;
  FIXHdrInit(RMHdr[4], x, y, bands, 0, "SINGLE");
  RMUsed[4] = -1;
  SUBResGapInterpolate(RM04, 4, RM00, 0, R);
  EXPECT_EQ(FIXErrCode, 0);
  return RM00(5, 5, 1);
}

TEST_F(Restoration, InterpolationByDistanceAndSectors) {
  // Axis points count twice: 10 at distance 1 and 40 at distance 2 weigh 2 x 1 and
  // 2 x 1/4, (20 + 20) / 2.5 = 16.
  EXPECT_EQ(interpolatedCentre({{{4, 5}, 10}, {{6, 5}, 20}}, 2), 15.0f);
  EXPECT_EQ(interpolatedCentre({{{4, 5}, 10}, {{7, 5}, 40}}, 2), 16.0f);
  // Diagonal opposites (sectors 1 and 7 through (1, 1) and (-1, -1)).
  EXPECT_EQ(interpolatedCentre({{{6, 6}, 10}, {{4, 4}, 30}}, 1), 20.0f);
  // Two points on one side only, or at right angles: no opposite pair.
  EXPECT_EQ(interpolatedCentre({{{4, 5}, 10}, {{3, 6}, 20}}, 2), E);
  EXPECT_EQ(interpolatedCentre({{{4, 5}, 10}, {{5, 6}, 20}}, 2), E);
  // Knight's-move opposites: (2, 1) lies in sector 2, (-2, -1) in sector 8.
  EXPECT_EQ(interpolatedCentre({{{7, 6}, 10}, {{3, 4}, 20}}, 2), 15.0f);
}

TEST_F(Restoration, InterpolationReachAndOneSidedData) {
  struct Case {
    int32_t R;
    bool right;  // data three columns east too
    float want;
  };
  // Whole columns 3 columns west (10) and east (20) of the centre column 11 of a 21 x 21
  // image, or data only west of it (columns 11 - R .. 10).
  const Case cases[] = {{2, true, E}, {4, true, 15}, {4, false, E}, {16, false, E}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.R);
    image(4, 21, 21, 1, [&](int32_t x, int32_t, int32_t) -> float {
      if (!c.right) return x >= 11 - c.R && x <= 10 ? 10.0f : E;
      return x == 8 ? 10.0f : x == 14 ? 20.0f : E;
    });
    int32_t R = c.R;
    SUBResGapInterpolate(RM04, 4, RM00, 0, R);
    ASSERT_EQ(FIXErrCode, 0);
    if (c.want == E)
      EXPECT_EQ(RM00(11, 11, 1), E);
    else
      EXPECT_NEAR(RM00(11, 11, 1), c.want, 1e-4);
  }
}

TEST_F(Restoration, InterpolationEdgeColumnNeedsItsOwnColumn) {
  // Column 1 empty, every other pixel 5: the frame counts as empty, so no pair is complete.
  image(4, 12, 12, 1, [](int32_t x, int32_t, int32_t) { return x == 1 ? E : 5.0f; });
  int32_t R = 2;
  SUBResGapInterpolate(RM04, 4, RM00, 0, R);
  EXPECT_EQ(RM00(1, 6, 1), E);
  // Data two rows below in column 1 completes the pair 1 and 7.
  RM04(1, 4, 1) = 5.0f;
  SUBResGapInterpolate(RM04, 4, RM00, 0, R);
  EXPECT_NEAR(RM00(1, 6, 1), 5.0f, 1e-5);
  EXPECT_EQ(RM00(1, 9, 1), E);
  // The target's frame keeps 0; data pixels are copied.
  EXPECT_EQ(RM00(0, 6, 1), 0.0f);
  EXPECT_EQ(RM00(7, 13, 1), 0.0f);
  EXPECT_EQ(RM00(7, 7, 1), 5.0f);
}

TEST_F(Restoration, InterpolationRadiusClampAndTexts) {
  struct Case {
    int32_t radius, clamped;
  };
  for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{40, 16}, Case{8, 8}}) {
    constant(4, 4, 4, 1, 1.0f);
    int32_t R = c.radius;
    SUBResGapInterpolate(RM04, 4, RM00, 0, R);
    EXPECT_EQ(R, c.clamped);
  }
  image(4, 5, 25, 2, holes);
  int32_t R = 2;
  SUBResGapInterpolate(RM04, 4, RM00, 0, R);
  EXPECT_TRUE(statusSeen("Gap (-9999) interpolation 5: band II, line 25"));
  EXPECT_TRUE(statusSeen("Gap (-9999) interpoilation 5: Address 20"));
  EXPECT_EQ(ui.statusHistory.back(), "Gap (-9999) interpolation: Finished.");
}

}  // namespace
}  // namespace qlb::test

namespace qlb::test {
namespace {

// The interpolation as written out: the point list in scan order, the weights 1 / d^2 of
// rounded distances, their double sum, each weight divided by it and rounded, the weighted
// sum in list order. Positions outside the image count as empty.
float literalInterpolation(const FIXMatrix& S, int32_t W, int32_t H, int32_t x, int32_t y, int32_t R,
                           int32_t b = 1) {
  std::vector<std::pair<int32_t, int32_t>> points;
  int count[8] = {};
  for (int32_t i = 0; i <= R; ++i)
    for (int32_t j = 0; j <= i; ++j) {
      const int32_t d[8][2] = {{j, i}, {i, j}, {j, -i}, {i, -j}, {-j, i}, {-i, j}, {-j, -i}, {-i, -j}};
      for (int s = 0; s < 8; ++s) {
        const int32_t px = x + d[s][0], py = y + d[s][1];
        if (px < 1 || py < 1 || px > W || py > H || S(px, py, b) == kEmptyPixel) continue;
        points.push_back({d[s][0], d[s][1]});
        ++count[s];
      }
    }
  if (!((count[0] && count[6]) || (count[1] && count[7]) || (count[2] && count[4]) || (count[3] && count[5])))
    return kEmptyPixel;
  std::vector<float> w;
  double G = 0;
  for (const auto& [dx, dy] : points) {
    const auto d = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    w.push_back(static_cast<float>(1.0 / (static_cast<double>(d) * d)));
    G += w.back();
  }
  double sum = 0;
  for (size_t k = 0; k < points.size(); ++k) {
    const auto wk = static_cast<float>(w[k] / G);
    sum += static_cast<double>(wk) * S(x + points[k].first, y + points[k].second, b);
  }
  return static_cast<float>(sum);
}

// Interpolates RM04 into RM00 for each radius and compares every pixel of every band bit for
// bit with the written-out rule; at least minFilled empty pixels must get a value.
void expectTheWrittenOutRule(int32_t W, int32_t H, std::initializer_list<int32_t> radii, int minFilled) {
  const FIXMatrix source = RM04;
  const int32_t bands = RMHdr[4].ImgNofB;
  for (int32_t R : radii) {
    SCOPED_TRACE(R);
    int32_t radius = R;
    SUBResGapInterpolate(RM04, 4, RM00, 0, radius);
    ASSERT_EQ(FIXErrCode, 0);
    int wrong = 0, filled = 0;
    for (int32_t b = 1; b <= bands; ++b)
      for (int32_t y = 1; y <= H; ++y)
        for (int32_t x = 1; x <= W; ++x) {
          const float want =
              source(x, y, b) != E ? source(x, y, b) : literalInterpolation(source, W, H, x, y, R, b);
          filled += source(x, y, b) == E && want != E;
          if (std::memcmp(&want, &RM00(x, y, b), sizeof want) != 0 && ++wrong <= 3)
            ADD_FAILURE() << x << ", " << y << ", " << b << ": " << RM00(x, y, b) << " != " << want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(filled, minFilled);
  }
}

TEST_F(Restoration, InterpolationMatchesTheWrittenOutRule) {
  // Irregular values over a wide range and 40 % empty pixels: every pixel bit for bit.
  const int32_t W = 47, H = 39;
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  image(4, W, H, 1, [&](int32_t, int32_t, int32_t) {
    const uint32_t r = next();
    return (r >> 8) % 10 < 4 ? E : static_cast<float>(((r >> 4) % 100000) / 7.0 - 3000.0);
  });
  expectTheWrittenOutRule(W, H, {1, 3, 16}, 100);
}

TEST_F(Restoration, InterpolationOfHoleDiscsMatchesTheWrittenOutRule) {
  // Holes as a user meets them: discs (long runs of empty pixels, short ones at their rims,
  // single pixels) on a rippled surface, some touching the image edge. The larger discs give
  // runs of more than sixteen empty pixels; their second band has its own holes, so that a
  // band read in place of another shows.
  struct Case {
    int discs, maxRadius;
    uint32_t seed;
    int32_t bands;
    std::initializer_list<int32_t> radii;
    int minFilled;
  };
  for (const Case& c : {Case{30, 7, 777, 1, {2, 16}, 250}, Case{14, 12, 4242, 2, {5, 16}, 400}}) {
    SCOPED_TRACE(c.seed);
    const int32_t W = 83, H = 61;
    std::vector<std::array<int32_t, 4>> discs;
    uint32_t seed = c.seed;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int k = 0; k < c.discs; ++k)
      discs.push_back({static_cast<int32_t>(next() % W) + 1, static_cast<int32_t>(next() % H) + 1,
                       static_cast<int32_t>(next() % static_cast<uint32_t>(c.maxRadius)) + 1,
                       static_cast<int32_t>(next() % static_cast<uint32_t>(c.bands)) + 1});
    image(4, W, H, c.bands, [&](int32_t x, int32_t y, int32_t b) {
      for (const auto& [cx, cy, r, band] : discs)
        if (band == b && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) return E;
      return static_cast<float>(800 * b + 300 * std::sin(x * 0.1) * std::cos(y * 0.13) + (x * 7 + y * 3) % 13 * 0.25);
    });
    expectTheWrittenOutRule(W, H, c.radii, c.minFilled);
  }
}

}  // namespace
}  // namespace qlb::test
