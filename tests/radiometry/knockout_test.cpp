// Knock-out broadenings through the engine: halo and smoothing sizes, halo values and
// results worked out by hand on a single ink dot, the black-white ink formula, CMYK, the
// band check, colour models, test mode and aborts inside the filter passes.

#include "radiometry/knockout.h"

#include <cmath>
#include <string>
#include <vector>

#include "colour_fixture.h"
#include "filters/kernel.h"

namespace qlb::test {
namespace {

class Knockout : public ColourTest {
 protected:
  // Register n: X x Y x B, every pixel (frame included) bg in every band, and ink in band
  // inkBand at the centre (cx, cy).
  static void dot(int32_t n, int32_t X, int32_t Y, int32_t B, float bg, float ink, int32_t inkBand = 1) {
    const int32_t cx = (X + 1) / 2, cy = (Y + 1) / 2;
    image(n, X, Y, B, [=](int32_t x, int32_t y, int32_t b) { return x == cx && y == cy && b == inkBand ? ink : bg; });
  }
  static CommandRequest broaden(const char* command, int32_t width, int32_t opacity, int32_t durability) {
    CommandRequest r{command, "BIN", width, opacity, durability, 0, 0, 0, "", ""};
    squeeze(r);
    return r;
  }
};

TEST_F(Knockout, GrowthAndSmoothingSizes) {
  const int32_t H[] = {3, 5, 3, 5, 7, 5, 7, 9, 7, 9, 11, 9, 11, 13, 11, 13, 15, 13, 15, 17};
  const int32_t D[] = {1, 1, 3, 3, 3, 5, 5, 5, 7, 7, 7, 9, 9, 9, 11, 11, 11, 13, 13, 13};
  for (int32_t w = 1; w <= 20; ++w) {
    EXPECT_EQ(SUBAriGrowthLineSize(w), H[w - 1]) << w;
    EXPECT_EQ(SUBAriGrowthDiagonalSize(w), D[w - 1]) << w;
  }
  EXPECT_EQ(SUBAriGrowthLineSize(0), 1);
  EXPECT_EQ(SUBAriGrowthDiagonalSize(21), 1);
  // width, durability, k: t = (100 - d) / 100 x 2w, halves to even; k = 2 (t div 2) + 1.
  const int32_t k[][3] = {{2, 50, 3},   {2, 100, 1},  {1, 50, 1},  {1, 25, 3},   {5, 75, 3},  {7, 75, 5},
                          {5, 85, 3},   {10, 50, 11}, {20, 0, 33}, {16, 0, 33},  {15, 0, 31}, {0, 0, 1},
                          {20, 100, 1}, {3, 50, 3},   {4, 50, 5}};
  for (const auto& c : k) EXPECT_EQ(SUBAriSmoothingSize(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

// One ink dot of 255 at (4, 4) on a background of 200; opacity 50 lightens the full halo to
// 100.
TEST_F(Knockout, MulticolourHaloAroundADot) {
  struct Case {
    int32_t width, durability;
    std::vector<std::pair<int, float>> along;  // (dx, value) on the dot's row, dx > 0
  };
  const float full = 100, none = 200;
  const Case cases[] = {
      {0, 0, {{1, none}}},                                      // the halo is the mask itself
      {1, 100, {{1, full}, {2, none}}},                         // 3 x 3
      {2, 100, {{2, full}, {3, none}}},                         // 5 x 5
      {2, 50, {{1, full}, {2, 200 * (255 - 85.f) / 255}, {3, 200 * (255 - 42.5f) / 255}, {4, none}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.durability);
    resetErrorGlobals();
    dot(0, 9, 9, 1, 200, 200);
    dot(8, 9, 9, 1, 0, 255);
    const CommandRequest r = broaden("Freistellen/Farbe", c.width, 50, c.durability);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RM00(5, 5, 1), 255);  // the ink itself
    for (const auto& [dx, v] : c.along) {
      EXPECT_NEAR(RM00(5 + dx, 5, 1), v, 1e-3) << dx;
      EXPECT_NEAR(RM00(5 - dx, 5, 1), v, 1e-3) << dx;
      EXPECT_NEAR(RM00(5, 5 + dx, 1), v, 1e-3) << dx;
    }
    EXPECT_EQ(r.L1, c.width);
    EXPECT_EQ(RMUsed[28], 0);
    EXPECT_EQ(RMUsed[30], 0);
    EXPECT_TRUE(statusSeen("Multicolor broadening: Finished."));
  }
  // The smoothed corner of the 5 x 5 square: (170 + 170 + 0) / 3.
  EXPECT_NEAR(RM00(7, 7, 1), 200 * (255 - 0.5 * 340 / 3) / 255, 1e-3);
  EXPECT_EQ(FIRMatrix(33, 33), 1);
}

TEST_F(Knockout, OpacityAndWidthLimits) {
  struct Case {
    int32_t width, opacity, widthAfter, opacityAfter;
    float next;  // the background beside the dot
  };
  const Case cases[] = {{1, 0, 1, 0, 200}, {1, 100, 1, 100, 0}, {1, 150, 1, 100, 0}, {1, -3, 1, 0, 200},
                        {25, 50, 20, 50, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.opacity);
    resetErrorGlobals();
    dot(0, 9, 9, 1, 200, 200);
    dot(8, 9, 9, 1, 0, 255);
    const CommandRequest r = broaden("Freistellen/Farbe", c.width, c.opacity, 100);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(r.L1, c.widthAfter);
    EXPECT_EQ(r.L2, c.opacityAfter);
    EXPECT_NEAR(RM00(6, 5, 1), c.next, 1e-4);
  }
  const CommandRequest r = broaden("Freistellen/Farbe", 0, 0, 130);
  EXPECT_EQ(r.L3, 100);
}

// The foreground at 128 everywhere, width 0, opacity 0: T = 128 x 128 / 255 + 127 / 255 x N.
TEST_F(Knockout, BlackWhiteInkOverTheBackground) {
  for (float N : {0.f, 100.f, 255.f}) {
    SCOPED_TRACE(N);
    resetErrorGlobals();
    constant(0, 3, 3, 1, N);
    constant(8, 3, 3, 1, 128);
    broaden("Freistellen/Schwarz-weiß", 0, 0, 100);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_NEAR(RM00(2, 2, 1), 64.2510 + 0.498039 * N, 1e-3);
    EXPECT_TRUE(statusSeen("Black-white broadening: Finished."));
  }
  // Clipped into 0 .. 255: 300 prints as 255 and lightens nothing left.
  constant(0, 3, 3, 1, 100);
  constant(8, 3, 3, 1, 300);
  broaden("Freistellen/Schwarz-weiß", 0, 100, 100);
  EXPECT_NEAR(RM00(2, 2, 1), 255, 1e-4);
}

// A dot of 255 in band 1 of the foreground, width 1, opacity 50: beside the dot every band is
// lightened to half; on the dot CMYK prints the ink into band 4 only, other models into all.
TEST_F(Knockout, BlackWhiteInkGoesIntoTheBlackBandOfCmyk) {
  struct Case {
    int32_t bands;
    const char* model;
    std::vector<float> onDot;
  };
  const Case cases[] = {{4, "CMYK", {40, 40, 40, 255}},
                        {4, "cmyk", {40, 40, 40, 255}},
                        {4, "CMY", {255, 255, 255, 255}},
                        {3, "RGB", {255, 255, 255}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    resetErrorGlobals();
    constant(0, 5, 5, c.bands, 80);
    dot(8, 5, 5, c.bands, 0, 255);
    RMHdr[0].RadMode = c.model;
    RMHdr[8].RadMode = c.model;
    broaden("Freistellen/Schwarz-weiß", 1, 50, 100);
    ASSERT_EQ(FIXErrCode, 0);
    for (int32_t b = 1; b <= c.bands; ++b) {
      EXPECT_NEAR(RM00(3, 3, b), c.onDot[b - 1], 1e-4) << b;
      EXPECT_NEAR(RM00(4, 3, b), 40, 1e-4) << b;
      EXPECT_NEAR(RM00(5, 3, b), 80, 1e-4) << b;
    }
  }
}

TEST_F(Knockout, OtherBandCountsChangeNothing) {
  for (const char* command : {"Freistellen/Farbe", "Freistellen/Schwarz-weiß"}) {
    SCOPED_TRACE(command);
    resetErrorGlobals();
    dot(0, 5, 5, 3, 80, 80);
    dot(8, 5, 5, 1, 7, 255);
    const FIXMatrix before = RM08;
    const CommandRequest r = broaden(command, 25, 150, -1);
    EXPECT_EQ(FIXErrCode, 72);
    EXPECT_EQ(r.L1, 25);
    EXPECT_EQ(r.L2, 150);
    EXPECT_EQ(r.L3, -1);
    EXPECT_TRUE(RM08 == before);
    EXPECT_EQ(RM00(1, 1, 1), 80);
  }
}

TEST_F(Knockout, MulticolourOfOtherColourModelsGivesOneMonoBand) {
  dot(0, 5, 5, 3, 80, 80);
  dot(8, 5, 5, 3, 0, 255, 2);
  RMHdr[8].RadMode = "XYZ";
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  broaden("Freistellen/Farbe", 1, 100, 100);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Multicolor broadening");
  EXPECT_EQ(ui.boxes[0].text, "Source images with different chroma. Monochromatic execution.");
  EXPECT_EQ(RMHdr[0].RadMode, "MONO");
  ASSERT_EQ(RM00.ubound(3), 1);
  // Only band 1 makes the mask: the ink in band 2 is not seen.
  EXPECT_EQ(RM00(3, 3, 1), 80);
}

TEST_F(Knockout, TestModeKeepsMaskHaloAndIntermediate) {
  dot(0, 9, 9, 1, 200, 200);
  dot(8, 9, 9, 1, 0, 255);
  RM08(-15, -15, 1) = 255;  // ink in the frame: cleared before the mask
  TestFlag = -1;
  broaden("Freistellen/Farbe", 2, 50, 50);
  TestFlag = 0;
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(RMUsed[30], -1);
  ASSERT_EQ(RMUsed[28], -1);
  ASSERT_EQ(RMUsed[29], -1);
  EXPECT_EQ(RMFile[30], "<Broadening mask>");
  EXPECT_EQ(RM30(5, 5, 1), 255);
  EXPECT_EQ(RM30(6, 5, 1), 0);
  EXPECT_EQ(RM30(-15, -15, 1), 0);
  EXPECT_NEAR(RM28(5, 5, 1), 255, 1e-3);
  EXPECT_NEAR(RM28(8, 5, 1), 85, 1e-3);
  EXPECT_EQ(RM08(-15, -15, 1), 0);
}

TEST_F(Knockout, AnAbortInsideAFilterPassEndsOnlyThatPass) {
  for (const char* command : {"Freistellen/Farbe", "Freistellen/Schwarz-weiß"}) {
    SCOPED_TRACE(command);
    resetErrorGlobals();
    ui.statusHistory.clear();
    dot(0, 9, 30, 1, 200, 200);
    dot(8, 9, 30, 1, 0, 255);
    ui.pollCount = 0;
    ui.abortOnPoll = 1;
    broaden(command, 2, 50, 50);
    ui.abortOnPoll = 0;
    EXPECT_EQ(FIXErrCode, 90);
    // The final pass ran through: the last row far from the dot holds the background.
    EXPECT_NEAR(RM00(1, 46, 1), 200, 1e-3);
    EXPECT_TRUE(statusSeen(std::string(command == std::string("Freistellen/Farbe") ? "Multicolor"
                                                                                     : "Black-white") +
                           " broadening: Finished."));
  }
}

}  // namespace
}  // namespace qlb::test
