// Contour lines of one equidistance, norm contours and single contour lines: the classes
// worked out by hand, the four line modes on small fixtures, the frame and empty pixels,
// the heights the norm contours write, the order of the single heights, texts, failures
// and what test mode keeps.

#include "contours/contour_lines.h"

#include <cmath>
#include <limits>

#include "contour_fixture.h"

namespace qlb::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ContourClass, HeightsAroundTheLevelsAndBeyondTheClamps) {
  struct Case {
    double q;
    float h;
    int32_t cls;
  };
  const Case cases[] = {
      {10, 0, 0},          {10, 9.99f, 0},       {10, 10, 1},           {10, -0.01f, -1},
      {10, -9.99f, -1},    {10, -10, -2},        {10, -10.01f, -2},     {10, -20, -3},
      {10, 10000, 1000},   {10, 1e6f, 1000},     {10, -10000, -1001},   {10, -1e6f, -1001},
      {10, kInf, 1000},    {10, -kInf, -1001},   {10, std::nanf(""), 1000},
      // Below 0.0001 (and no number) the classing takes 0.0001.
      {0, 1, 10000},       {-5, 1, 10000},       {kNaN, 1, 10000},      {0.00005, 0.00025f, 2},
      {0, -0.00005f, -1},  {20, -9999, -500},    {0.1, 10.05f, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.q) + " " + std::to_string(c.h));
    EXPECT_EQ(contourClass(c.h, contourScaledEquidistance(c.q)), c.cls);
  }
}

TEST_F(ContourTest, AnEquidistanceWhoseScaleExceedsTheIntegersIsTrappedAtPassOne) {
  image(4, 5, 5, 1, [](int32_t x, int32_t, int32_t) { return x; });
  RMHdr[0].RadWLev = Fixed4::fromInt(7);
  SUBRelContourGen(RM04, 4, RM00, 0, 255, 1, 21474.836475);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 6);
  EXPECT_EQ(ErrSubtext, "Contour lines: Error during pass 1/2");
  EXPECT_FALSE(statusSeen("Contour lines: Finished."));
  EXPECT_EQ(RMUsed[28], -1);  // left to the engine's clean-up
  resetErrorGlobals();
  SUBRelContourGen(RM04, 4, RM00, 0, 255, 1, 21474.83647);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(statusSeen("Contour lines: Finished."));
  EXPECT_EQ(RMUsed[28], 0);
  EXPECT_EQ(RMHdr[0].RadWLev.toDouble(), 255);
  EXPECT_EQ(RMHdr[0].RadBLev.toDouble(), 0);
}

// Five by five images whose frame continues the pattern: a border of classes 3 | 4 and
// 3 | 5 between columns 2 and 3, and one pixel of class 4 amid class 3.
TEST_F(ContourTest, TheFourLineModesOnABorderAndAroundOnePixel) {
  using Rows = std::vector<std::string>;
  const Rows border13(5, ".#..."), border24(5, ".##..");
  struct Case {
    const char* name;
    float (*height)(int32_t x, int32_t y);
    Rows modes[4];
  };
  const Case cases[] = {
      {"3|4", [](int32_t x, int32_t) { return x <= 2 ? 35.0f : 45.0f; }, {border13, border24, border13, border24}},
      {"3|5", [](int32_t x, int32_t) { return x <= 2 ? 35.0f : 55.0f; }, {border13, border24, border13, border24}},
      {"diagonal",
       [](int32_t x, int32_t y) { return x == 3 && y == 3 ? 45.0f : 35.0f; },
       {{".....", ".###.", ".#.#.", ".###.", "....."},
        {".....", ".###.", ".###.", ".###.", "....."},
        {".....", "..#..", ".#.#.", "..#..", "....."},
        {".....", "..#..", ".###.", "..#..", "....."}}},
  };
  for (const Case& c : cases) {
    for (int32_t mode = 1; mode <= 4; ++mode) {
      SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
      image(0, 5, 5, 1, [&](int32_t x, int32_t y, int32_t) { return c.height(x, y); });
      contours("Höhenlinie", mode, 10);
      ASSERT_EQ(FIXErrCode, 0);
      EXPECT_EQ(picture(0, 1, 5, 1, 5), c.modes[mode - 1]);
      EXPECT_EQ(ringNonZero(0), 0);
    }
  }
  // The border runs on through the frame, up to the ring.
  image(0, 5, 5, 1, [](int32_t x, int32_t, int32_t) { return x <= 2 ? 35 : 45; });
  contours("Höhenlinie", 1, 10);
  EXPECT_EQ(picture(0, 2, 2, -15, -14), (std::vector<std::string>{"#", "."}));
  EXPECT_EQ(picture(0, 2, 2, 20, 21), (std::vector<std::string>{".", "#"}));
}

TEST_F(ContourTest, AModeOutsideOneToFourWritesNothingButRunsThrough) {
  for (int32_t mode : {0, 5}) {
    SCOPED_TRACE(mode);
    image(0, 5, 5, 1, [](int32_t x, int32_t, int32_t) { return x * 10; });
    ui.statusHistory.clear();
    contours("Höhenlinie", mode, 10);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(mismatches(0, 1, -15, 21, -15, 21, 0), 0);
    EXPECT_TRUE(statusSeen("Contour lines, pass 2/2, band I: Address 20"));
    EXPECT_TRUE(statusSeen("Contour lines, 1 equidistance: Finished. Printing norm values selected."));
    EXPECT_EQ(RMHdr[0].RadBLev.toDouble(), 255);
    EXPECT_EQ(RMHdr[0].RadWLev.toDouble(), 0);
  }
}

TEST_F(ContourTest, TheFrameAndEmptyPixelsAreHeightsLikeAnyOther) {
  using Rows = std::vector<std::string>;
  // A frame of 0 around a model of 15: the line lies in the frame (modes 1, 3) or on both
  // sides of the image's border (mode 2).
  const Rows framed[3] = {
      {"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#######"},
      {"#######", "#######", "##...##", "##...##", "##...##", "#######", "#######"},
      {".#####.", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", ".#####."},
  };
  for (int32_t mode = 1; mode <= 3; ++mode) {
    SCOPED_TRACE(mode);
    image(0, 5, 5, 1, [](int32_t x, int32_t y, int32_t) { return x >= 1 && x <= 5 && y >= 1 && y <= 5 ? 15 : 0; });
    contours("Höhenlinie", mode, 10);
    EXPECT_EQ(picture(0, 0, 6, 0, 6), framed[mode - 1]);
  }
  // An empty pixel amid data: the line is on its side, or around it too in mode 2.
  const Rows hole[2] = {{".....", ".....", "..#..", ".....", "....."}, {".....", ".###.", ".###.", ".###.", "....."}};
  for (int32_t mode = 1; mode <= 2; ++mode) {
    SCOPED_TRACE(mode);
    image(0, 5, 5, 1, [](int32_t x, int32_t y, int32_t) { return x == 3 && y == 3 ? -9999 : 15; });
    contours("Höhenlinie", mode, 10);
    EXPECT_EQ(picture(0, 1, 5, 1, 5), hole[mode - 1]);
  }
}

TEST_F(ContourTest, SeveralBandsAreContouredOneByOne) {
  image(0, 5, 5, 2, [](int32_t x, int32_t y, int32_t b) { return b == 1 ? x * 10 : y * 10; });
  contours("Höhenlinie", 3, 20);
  EXPECT_EQ(picture(0, 1, 5, 3, 3, 1), std::vector<std::string>{"#.#.#"});
  EXPECT_EQ(picture(0, 3, 3, 1, 5, 2), (std::vector<std::string>{"#", ".", "#", ".", "#"}));
  EXPECT_TRUE(statusSeen("Contour lines, pass 1/2, band II: Address 20"));
}

TEST_F(ContourTest, NormContoursCarryTheLevelAboveTheLowerSide) {
  struct Case {
    double q;
    float low, high;  // columns up to 2, columns from 3 on
    float want;       // at column 2
  };
  const Case cases[] = {
      {20, 95, 105, 100},  {20, 95, 125, 100}, {20, -30, 0, -20},       {20, -20, 0, -20},
      {20, 20, 40, 40},    {20, -10, 5, 0},    {20, -9999, 15, -9980},  {10, -9999, 15, -9990},
      {0.1, 10.05f, 10.15f, 10.1f},
      // Below 0.0001 the heights are the levels of the classes of 0.0001.
      {0.00005, 0.00012f, 0.00025f, 0.0002f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.q) + " " + std::to_string(c.low) + "|" + std::to_string(c.high));
    image(0, 5, 5, 1, [&](int32_t x, int32_t, int32_t) { return x <= 2 ? c.low : c.high; });
    ui.statusHistory.clear();
    contours("Normhöhenlinien", 0, c.q);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RM00(2, 3, 1), c.want);
    EXPECT_EQ(mismatches(0, 1, 1, 1, 1, 5, -9999), 0);
    EXPECT_EQ(mismatches(0, 1, 3, 5, 1, 5, -9999), 0);
    EXPECT_EQ(ringNonZero(0), 0);
    EXPECT_TRUE(statusSeen("Norme contours: Finished."));
    EXPECT_EQ(RMHdr[0].RadBLev.toDouble(), 0);  // no norm set afterwards
  }
  // A flat model: no contour at all, the ring 0.
  constant(0, 5, 5, 1, 50);
  contours("Normhöhenlinien", 0, 20);
  EXPECT_EQ(mismatches(0, 1, -14, 20, -14, 20, -9999), 0);
  EXPECT_EQ(ringNonZero(0), 0);
}

TEST_F(ContourTest, TestModeKeepsTheClassesAndNormClassesAreOneUp) {
  TestFlag = -1;
  image(4, 5, 5, 1, [](int32_t x, int32_t, int32_t) { return x * 10 - 25; });
  SUBRelContourGen(RM04, 4, RM00, 0, 255, 1, 20);
  EXPECT_EQ(RMUsed[28], -1);
  EXPECT_EQ(RM28(1, 1, 1), -1);  // -15
  EXPECT_EQ(RM28(3, 1, 1), 0);   // 5
  EXPECT_EQ(RM28(5, 1, 1), 1);   // 25
  EXPECT_EQ(RM28(-15, -15, 1), -9);  // -175
  SUBRelNormContours(RM04, 4, RM00, 0, 20);
  EXPECT_EQ(RM28(1, 1, 1), 0);
  EXPECT_EQ(RM28(5, 1, 1), 2);
  EXPECT_EQ(RMHdr[28].RadWLev.toDouble(), 255);
}

// Heights 10 x column: zones change between columns -1 | 0 (height 0), 1 | 2 (12.5),
// 2 | 3 (25) and 4 | 5 (50).
TEST_F(ContourTest, SingleContourLinesInAnyOrderAndWithEqualHeights) {
  struct Case {
    double h[4];
    const char* row;  // columns -2 .. 6
  };
  const Case cases[] = {
      {{0, 12.5, 25, 50}, ".#.##.#.."}, {{50, 0, 25, 12.5}, ".#.##.#.."}, {{25, 25, 25, 25}, "....#...."},
      {{0, 0, 50, 50}, ".#....#.."},    {{-500, 500, 1000, -1000}, "........."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    image(0, 5, 5, 1, [](int32_t x, int32_t, int32_t) { return x * 10; });
    ui.statusHistory.clear();
    contours("Einzelhöhenlinien", 1, c.h[0], c.h[1], c.h[2], c.h[3]);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(picture(0, -2, 6, 3, 3), std::vector<std::string>{c.row});
    EXPECT_EQ(ringNonZero(0), 0);
    EXPECT_TRUE(statusSeen("Single contour lines: Finished. Printing norm values selected."));
  }
  // Mode 2 marks both sides, and the zones are what test mode keeps.
  TestFlag = -1;
  image(4, 5, 5, 1, [](int32_t x, int32_t, int32_t) { return x * 10; });
  SUBRelSingleContours(RM04, 4, RM00, 0, 255, 2, 50, 0, 25, 12.5);
  EXPECT_EQ(picture(0, -2, 6, 3, 3), std::vector<std::string>{".#######."});
  const float zones[] = {0, 63.75f, 63.75f, 127.5f, 191.25f, 191.25f, 255};
  for (int32_t x = -1; x <= 5; ++x) EXPECT_EQ(RM28(x, 3, 1), zones[x + 1]) << x;
}

TEST_F(ContourTest, ASingleHeightBeyondTheFloatRangeFailsBeforeAnyRegisterIsTouched) {
  image(4, 5, 5, 1, [](int32_t x, int32_t, int32_t) { return x; });
  HPErrSubtextSet("before");
  const FIXMatrix before = RM00;
  SUBRelSingleContours(RM04, 4, RM00, 0, 255, 1, 0, 1e39, 2, 3);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 6);
  EXPECT_EQ(ErrSubtext, "before");
  EXPECT_EQ(RMUsed[28], 0);
  EXPECT_TRUE(RM00 == before);
}

TEST_F(ContourTest, AnAbortStopsWithoutTheFinishedText) {
  struct Case {
    const char* command;
    const char* pass;  // the abort comes at the first poll of this pass
  };
  const Case cases[] = {
      {"Höhenlinie", "Contour lines, pass 1/2, band I"},
      {"Höhenlinie", "Contour lines, pass 2/2, band I"},
      {"Normhöhenlinien", "Norme contours, pass 1/2, band I"},
      {"Einzelhöhenlinien", "Single contour lines, pass 2/2, band I"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pass);
    image(0, 5, 5, 1, [](int32_t x, int32_t, int32_t) { return x * 10; });
    const std::string pass = c.pass;
    ui.onPoll = [&](int) {
      if (ui.statusText().rfind(pass + ": Address", 0) == 0) FIXAbortFlag = -1;
    };
    ui.statusHistory.clear();
    contours(c.command, 1, 20, 30);
    ui.onPoll = {};
    EXPECT_EQ(DIPAborted, -1);
    EXPECT_TRUE(statusSeen(pass + ": Aborted."));
    for (const std::string& s : ui.statusHistory) EXPECT_EQ(s.find("Finished"), std::string::npos) << s;
    EXPECT_NE(RMHdr[0].RadBLev.toDouble(), 255);  // no printing norm
  }
}

}  // namespace
}  // namespace qlb::test
