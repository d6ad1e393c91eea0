// The intelligent broadening through the engine: results worked out by hand on a single
// ink dot over a flat background, the colour-model check, the auxiliary images in test
// mode and the two kinds of abort.

#include "radiometry/broaden_intelligent.h"

#include <algorithm>
#include <string>
#include <vector>

#include "colour_fixture.h"

namespace qlb::test {
namespace {

class IntelligentBroadening : public ColourTest {
 protected:
  // Background RM00: X x Y x B, every pixel bg. Foreground RM08: the same size, 0 but the
  // centre, which holds ink[b - 1] in band b.
  static void scene(int32_t X, int32_t Y, float bg, const std::vector<float>& ink) {
    const int32_t B = static_cast<int32_t>(ink.size());
    const int32_t cx = (X + 1) / 2, cy = (Y + 1) / 2;
    image(0, X, Y, B, [=](int32_t, int32_t, int32_t) { return bg; });
    image(8, X, Y, B, [=](int32_t x, int32_t y, int32_t b) { return x == cx && y == cy ? ink[b - 1] : 0.f; });
    const char* model = B == 3 ? "RGB" : "MONO";
    RMHdr[0].RadMode = model;
    RMHdr[8].RadMode = model;
  }
  static CommandRequest broaden(int32_t width, int32_t difference, int32_t durability) {
    CommandRequest r{"Freistellen/Pro", "BIN", width, difference, durability, 0, 0, 0, "", ""};
    squeeze(r);
    return r;
  }
};

// A dot of 255 at (5, 5), width 1, durability 100: the mask is the 3 x 3 square around the
// dot, the pseudo foreground the 5 x 5 square. Beside the dot (m 1, fg 255, alpha 0):
// e = g - (255 - bg), r = e / bg, T = bg x (1 - r); two pixels away m is 0.
TEST_F(IntelligentBroadening, BackgroundLightenedToTheMinimalDifference) {
  struct Case {
    float bg;
    int32_t difference;
    float beside;
  };
  const Case cases[] = {
      {200, 50, 127.5f},  // e 72.5, r 0.3625: 200 x 0.6375, exactly g below the foreground
      {255, 50, 127.5f},  // e 127.5, r 0.5
      {50, 50, 50},       // the difference 205 already exceeds g
      {0.1f, 50, 0.1f},   // white paper is not lightened
      {200, 0, 200},      // no difference asked for
      {200, 100, 0},      // e 200, r 1: lightened to white
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bg << " " << c.difference);
    resetErrorGlobals();
    scene(9, 9, c.bg, {255});
    const CommandRequest r = broaden(1, c.difference, 100);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(r.L1, 1);
    EXPECT_NEAR(RM00(5, 5, 1), 255, 1e-3);  // alpha 1: the full colour
    for (const auto& [x, y] : {std::pair{6, 5}, {4, 5}, {5, 6}, {4, 4}})
      EXPECT_NEAR(RM00(x, y, 1), c.beside, 1e-3) << x << " " << y;
    EXPECT_NEAR(RM00(7, 5, 1), c.bg, 1e-3);
    EXPECT_EQ(RM00(-15, -15, 1), 0);  // the background's frame was set to 0 first
    EXPECT_TRUE(statusSeen("Intelligent broadening: Finished."));
  }
}

// An RGB dot of part ink (100, 50, 0) over 40 in every band: alpha 100 / 255, full colour
// (255, 127.5, 0). On the dot fg 100, bg 40: r = min(1, 67.5 / 40) = 1, V = 100 / 255, so
// T = 40 x (155 / 255)^2 + (100, 50, 0). Beside it (alpha 0) T = 40 x 155 / 255 within the
// mask, 40 without one (width 0: the mask is the ink itself).
TEST_F(IntelligentBroadening, PartInkInColour) {
  const float dot = 40 * (155.f / 255) * (155.f / 255);
  struct Case {
    int32_t width;
    float beside;
  };
  for (const Case& c : {Case{1, 40 * 155.f / 255}, Case{0, 40}}) {
    SCOPED_TRACE(c.width);
    resetErrorGlobals();
    scene(7, 7, 40, {100, 50, 0});
    broaden(c.width, 50, 100);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_NEAR(RM00(4, 4, 1), dot + 100, 1e-3);
    EXPECT_NEAR(RM00(4, 4, 2), dot + 50, 1e-3);
    EXPECT_NEAR(RM00(4, 4, 3), dot, 1e-3);
    for (int32_t b = 1; b <= 3; ++b) EXPECT_NEAR(RM00(5, 4, b), c.beside, 1e-3) << b;
    EXPECT_EQ(RMHdr[0].RadMode, "RGB");
  }
}

TEST_F(IntelligentBroadening, ParametersAreClampedAndWrittenBack) {
  scene(9, 9, 200, {255});
  const CommandRequest r = broaden(25, 150, -4);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(r.L1, 20);
  EXPECT_EQ(r.L2, 100);
  EXPECT_EQ(r.L3, 0);
}

TEST_F(IntelligentBroadening, OtherColourModelsChangeNothing) {
  scene(5, 5, 80, {255});
  RMHdr[8].RadMode = "XY";
  const FIXMatrix before = RM08;
  const CommandRequest r = broaden(30, 150, 10);
  EXPECT_EQ(FIXErrCode, 72);
  EXPECT_EQ(r.L2, 150);
  EXPECT_EQ(r.L3, 10);
  EXPECT_TRUE(RM08 == before);
  EXPECT_EQ(RM00(3, 3, 1), 80);
  EXPECT_EQ(RMUsed[20], 0);
}

// Width 2 and durability 50 smooth the mask with a 3-pixel box.
TEST_F(IntelligentBroadening, TestModeKeepsTheAuxiliaryImages) {
  scene(13, 13, 200, {255});
  RM08(-15, -15, 1) = 255;  // ink in the frame is cleared first
  TestFlag = -1;
  broaden(2, 50, 50);
  TestFlag = 0;
  ASSERT_EQ(FIXErrCode, 0);
  for (int32_t n : {20, 26, 27, 28, 29, 30, 31}) EXPECT_EQ(RMUsed[n], -1) << n;
  EXPECT_EQ(RMFile[20], "<Foreground/alpha image>");
  EXPECT_EQ(RMFile[26], "<Foreground/full color>");
  EXPECT_EQ(RMFile[27], "<Broadening mask>");
  EXPECT_EQ(RMFile[28], "<Pseudo foreground>");
  EXPECT_EQ(RMFile[29], "<Proto signature>");
  EXPECT_EQ(RMFile[30], "<Pseudo background>");
  EXPECT_NEAR(RM20(7, 7, 1), 1, 1e-6);
  EXPECT_NEAR(RM26(7, 7, 1), 255, 1e-3);
  EXPECT_EQ(RM30(3, 3, 1), 200);
  EXPECT_EQ(RM30(-15, -15, 1), 0);
  EXPECT_EQ(RM08(-15, -15, 1), 0);
  // Width 2 grows the dot to 5 x 5 once (the mask) and to 9 x 9 twice (the foreground).
  EXPECT_EQ(RM28(11, 7, 1), 255);
  EXPECT_EQ(RM28(12, 7, 1), 0);
  // The 5 x 5 mask smoothed by 3 x 3: 1 inside, 2 / 3 on its edge, 1 / 3 beside it.
  EXPECT_NEAR(RM27(8, 7, 1), 1, 1e-6);
  EXPECT_NEAR(RM27(9, 7, 1), 2.f / 3, 1e-6);
  EXPECT_NEAR(RM27(10, 7, 1), 1.f / 3, 1e-6);
  EXPECT_NEAR(RM27(11, 7, 1), 0, 1e-6);
  EXPECT_EQ(RMHdr[27].RadBLev.toDouble(), 1);
  EXPECT_EQ(RMHdr[27].RadWLev.toDouble(), 0);
  // The eroded single dot is gone.
  EXPECT_EQ(RM29(7, 7, 1), 0);
  // Two pixels away: fg 255, m 2 / 3, r 0.3625: 200 x (1 - 2 / 3 x 0.3625).
  EXPECT_NEAR(RM00(9, 7, 1), 200 * (1 - 2.0 / 3 * 0.3625), 1e-3);
  const std::vector<std::string> stages = {"ALPHA PASS",       "BGR PASS",         "MONO PASS",
                                           "1ST FILTER BLOCK", "2ND FILTER BLOCK", "MASK GENERATION",
                                           "MASK FILTER",      "3RD FILTER BLOCK", "4TH FILTER BLOCK",
                                           "OP PASS"};
  std::vector<std::string> seen;
  for (const std::string& s : ui.auxHistory)
    if (std::find(stages.begin(), stages.end(), s) != stages.end()) seen.push_back(s);
  EXPECT_EQ(seen, stages);
}

TEST_F(IntelligentBroadening, TheEngineReleasesTheScratchButKeepsTheAlpha) {
  scene(9, 9, 200, {255});
  broaden(2, 50, 50);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMUsed[20], -1);
  for (int32_t n = 26; n <= 31; ++n) EXPECT_EQ(RMUsed[n], 0) << n;
}

TEST_F(IntelligentBroadening, AbortInAStageOrInTheFinalPass) {
  // Count the polls of a whole run, then abort at the first and at the last one.
  scene(9, 40, 200, {255});
  ui.pollCount = 0;
  broaden(2, 50, 50);
  const int polls = ui.pollCount;
  ASSERT_GT(polls, 3);

  resetErrorGlobals();
  scene(9, 40, 200, {255});
  ui.statusHistory.clear();
  ui.pollCount = 0;
  ui.abortOnPoll = 1;
  broaden(2, 50, 50);
  ui.abortOnPoll = 0;
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Intelligent broadening: aborted."));
  EXPECT_FALSE(statusSeen("Intelligent broadening: Finished."));
  EXPECT_EQ(RM00(5, 5, 1), 0);  // the zeros of the re-dimensioning
  for (int32_t n = 26; n <= 31; ++n) EXPECT_EQ(RMUsed[n], 0) << n;

  resetErrorGlobals();
  scene(9, 40, 200, {255});
  ui.statusHistory.clear();
  ui.pollCount = 0;
  ui.abortOnPoll = polls;
  broaden(2, 50, 50);
  ui.abortOnPoll = 0;
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_FALSE(statusSeen("Intelligent broadening: aborted."));
  EXPECT_FALSE(statusSeen("Intelligent broadening: Finished."));
  EXPECT_NEAR(RM00(5, 3, 1), 200, 1e-3);  // rows done are kept
}

}  // namespace
}  // namespace qlb::test
