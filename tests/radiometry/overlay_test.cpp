// Foreground and background copy through the engine: blends and maxima worked out by hand,
// the ink threshold, the cap at 255, partial cover through geo coordinates, colour models,
// the band check and the secondary operand's zero frame.

#include "radiometry/overlay.h"

#include <string>
#include <vector>

#include "colour_fixture.h"

namespace qlb::test {
namespace {

// Adds to the colour fixture a view of one frame pixel, so the tests can tell what a copy does to
// the frame apart from what it does to the image.
class Overlay : public ColourTest {
 protected:
  // Column 0 of row 1 lies directly left of the first image pixel. The band count comes from the
  // matrix bounds, not from the header.
  static Pixel framePixel(int32_t n) {
    Pixel p;
    for (int32_t b = 1; b <= RMMatrix(n).ubound(3); ++b) p.push_back(RMMatrix(n)(0, 1, b));
    return p;
  }
};

// A's frame holds its first pixel (90, 100, 110); B's frame holds B's first pixel, which is
// ink, until the copy clears it.
const std::vector<Pixel> kA = {{90, 100, 110}, {10, 20, 30}, {300, 40, 50}, {60, 70, 80}};
const std::vector<Pixel> kB = {{200, 100, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0.51f, 0, 0}};

// Where B has ink the result is A x (1 - w) + B x w, so weight 50 gives (90 + 200) / 2 = 145 and
// (60 + 0.51) / 2 = 30.255. The cap applies without ink too: A's 300 becomes 255 even at weight 0.
TEST_F(Overlay, ForegroundCopyBlendsWhereTheSecondImageHasInk) {
  struct Case {
    int32_t weight, clamped;
    std::vector<Pixel> want;
  };
  const Case cases[] = {
      {100, 100, {{200, 100, 0}, {10, 20, 30}, {255, 40, 50}, {0.51f, 0, 0}}},
      {150, 100, {{200, 100, 0}, {10, 20, 30}, {255, 40, 50}, {0.51f, 0, 0}}},
      {0, 0, {{90, 100, 110}, {10, 20, 30}, {255, 40, 50}, {60, 70, 80}}},
      {-5, 0, {{90, 100, 110}, {10, 20, 30}, {255, 40, 50}, {60, 70, 80}}},
      {50, 50, {{145, 100, 55}, {10, 20, 30}, {255, 40, 50}, {30.255f, 35, 40}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    resetErrorGlobals();
    // Both operands are rebuilt in each round because the copy overwrites A and zeroes B's frame.
    pixels(0, kA);
    pixels(8, kB);
    const CommandRequest r = run("Einkopieren", "BIN", c.weight);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(r.L1, c.clamped);
    EXPECT_TRUE(near(row(0), c.want, 1e-4f));
    // A's frame meets B's frame, which is inside B but no longer ink: A there, capped.
    EXPECT_TRUE(near({framePixel(0)}, {{90, 100, 110}}));
    EXPECT_TRUE(near({framePixel(8)}, {{0, 0, 0}}));
    EXPECT_EQ(RM08(-15, -15, 2), 0);
    // Only the frame of B is cleared; its image pixels keep their ink.
    EXPECT_EQ(RM08(1, 1, 1), 200);
    EXPECT_EQ(RMUsed[30], 0);  // the mask is released
    EXPECT_TRUE(statusSeen("Foreground copy: Finished."));
  }
}

TEST_F(Overlay, ForegroundCopyKeepsItsMaskInTestMode) {
  pixels(0, kA);
  pixels(8, kB);
  TestFlag = -1;
  run("Einkopieren", "BIN", 50);
  // Reset before the first ASSERT, which would leave the test on failure with the flag still set
  // for later tests.
  TestFlag = 0;
  ASSERT_EQ(RMUsed[30], -1);
  EXPECT_EQ(RMFile[30], "<Mask image>");
  EXPECT_EQ(RMHdr[30].RadMode, "MONO");
  EXPECT_EQ(RMHdr[30].ImgNofB, 1);
  EXPECT_EQ(RMHdr[30].RadBLev.toDouble(), 255);
  EXPECT_EQ(RMHdr[30].RadWLev.toDouble(), 0);
  EXPECT_TRUE(near(row(30), {{255}, {0}, {0}, {255}}));
  // The mask is taken after B's frame was cleared, otherwise the ink of B's first pixel would show
  // here.
  EXPECT_EQ(RM30(0, 1, 1), 0);
  EXPECT_TRUE(statusSeen("Masking ..."));
  EXPECT_TRUE(statusSeen("Masking: Finished."));
}

TEST_F(Overlay, ForegroundCopyRefusesOtherBandCountsBeforeChangingAnything) {
  pixels(0, kA);
  pixels(8, {{200}, {0}});
  const FIXMatrix before = RM08;
  const CommandRequest r = run("Einkopieren", "BIN", 150);
  EXPECT_EQ(FIXErrCode, 72);
  // The band check precedes the clamping, so 150 comes back as sent instead of as 100.
  EXPECT_EQ(r.L1, 150);
  EXPECT_TRUE(RM08 == before);  // the frame keeps its ink
  EXPECT_TRUE(near(row(0), kA));
  EXPECT_TRUE(ui.boxes.empty());
}

// The three candidates are A, G and G + p% of A, and the largest is then capped at 255. With p =
// 25, A = G = 100 gives 125; for A = -40 the sum is only 90, so G itself wins with 100.
TEST_F(Overlay, BackgroundCopyTakesTheLargestOfTheThree) {
  struct Case {
    int32_t percent, clamped;
    float a, g, want;
  };
  const Case cases[] = {
      {0, 0, 100, 100, 100},    {0, 0, 30, 80, 80},      {0, 0, 80, 30, 80},  {25, 25, 100, 100, 125},
      {25, 25, 100, 0, 100},    {25, 25, 0, 100, 100},   {25, 25, -40, 100, 100},
      {25, 25, 240, 240, 255},  {25, 25, 300, 0, 255},   {150, 100, 100, 100, 200},
      {-5, 0, 100, 100, 100},   {25, 25, -9999, 10, 10}, {25, 25, 100, -9999, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.percent << " " << c.a << " " << c.g);
    resetErrorGlobals();
    pixels(0, {{c.a}});
    pixels(8, {{c.g}});
    const CommandRequest r = run("Unterlegen", "BIN", c.percent);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(r.L1, c.clamped);
    EXPECT_TRUE(near(row(0), {{c.want}}));
    EXPECT_TRUE(statusSeen("Background copy: Finished."));
  }
}

// B covers columns -15 .. 18 of A's 40 (its frame included); beyond that A stands alone.
TEST_F(Overlay, PartialCoverThroughGeoCoordinates) {
  auto fill = [](int32_t n, int32_t width, float inside, float tail) {
    // The row is ignored, so the frame rows hold the same values. An image two columns wide ends
    // at frame column 18, so it never reaches the tail.
    image(n, width, 1, 1, [=](int32_t x, int32_t, int32_t) { return x >= 30 ? tail : inside; });
  };
  const float tails[] = {-9999, -5, 7, 300};
  for (float tail : tails) {
    SCOPED_TRACE(tail);
    fill(0, 40, 10, tail);
    fill(8, 2, 100, 0);
    run("Unterlegen", "BIN", 25);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RM00(1, 1, 1), 102.5f);
    EXPECT_EQ(RM00(18, 1, 1), 102.5f);  // B's last frame column
    EXPECT_EQ(RM00(19, 1, 1), 10);
    // Outside B the background copy still limits A to 0 .. 255, whereas the foreground copy below
    // only caps it and lets -9999 through.
    EXPECT_EQ(RM00(35, 1, 1), std::min(std::max(tail, 0.0f), 255.0f));

    fill(0, 40, 10, tail);
    fill(8, 2, 100, 0);
    run("Einkopieren", "BIN", 100);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RM00(1, 1, 1), 100);
    EXPECT_EQ(RM00(0, 1, 1), 10);  // B's frame was cleared: no ink
    EXPECT_EQ(RM00(35, 1, 1), std::min(tail, 255.0f));
  }
}

TEST_F(Overlay, OtherColourModelsGiveOneMonoBand) {
  pixels(0, {{50, 60, 70}});
  pixels(8, {{80}});
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  run("Unterlegen", "BIN", 0);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Backgrond copy");
  EXPECT_EQ(ui.boxes[0].text, "Source images with different chroma. Monochromatic execution.");
  EXPECT_EQ(RMHdr[0].RadMode, "MONO");
  EXPECT_EQ(RMHdr[0].ImgNofB, 1);
  EXPECT_TRUE(near(row(0), {{80}}));

  // Same band count, other model: the foreground copy's own box.
  pixels(0, {{50, 60, 70}});
  // Equal band counts pass the foreground copy's band check, so only the differing model can bring
  // up the box.
  pixels(8, {{80, 0, 0}});
  RMHdr[8].RadMode = "XYZ";
  ui.boxes.clear();
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  run("Einkopieren", "BIN", 100);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Foreground copy");
  EXPECT_EQ(RMHdr[0].ImgNofB, 1);
  EXPECT_TRUE(near(row(0), {{80}}));
}

TEST_F(Overlay, AMissingBandOfTheSecondImageIsARunTimeFailure) {
  pixels(0, {{50, 60, 70}});
  pixels(8, {{80}});
  // Equal models avoid the single-band fallback, so the copy goes on to band 2, which B does not
  // have.
  RMHdr[8].RadMode = RMHdr[0].RadMode;
  run("Unterlegen", "BIN", 0);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(RM00(1, 1, 1), 80);  // band 1 was done
}

TEST_F(Overlay, AbortKeepsTheRowsDone) {
  image(0, 3, 50, 1, [](int32_t, int32_t, int32_t) { return 10; });
  image(8, 3, 50, 1, [](int32_t, int32_t, int32_t) { return 100; });
  ui.onPoll = [this](int) {
    if (ui.statusText() == "Foreground copy (band I): Address 20") FIXAbortFlag = -1;
  };
  TestFlag = -1;
  run("Einkopieren", "BIN", 100);
  TestFlag = 0;
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(RM00(2, 20, 1), 100);
  // Rows not reached hold 0, not A's former 10.
  EXPECT_EQ(RM00(2, 21, 1), 0);
  // In test mode the mask stays even after an abort.
  EXPECT_EQ(RMUsed[30], -1);
  EXPECT_FALSE(statusSeen("Foreground copy: Finished."));
}

}  // namespace
}  // namespace qlb::test
