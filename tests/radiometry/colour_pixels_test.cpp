// The maximum band and the screen colours of single pixels by the accumulator's colour
// model and levels.

#include <string>

#include "colour_fixture.h"
#include "radiometry/colour_pixels.h"

namespace qlb::test {
namespace {

using ColourPixels = ColourTest;

constexpr float E = kEmptyPixel;

// The pixels show that an empty band does not win over a filled one, that a pixel stays empty only
// when all its bands are, and that the search does not start from 0: the largest of -5, -7 and -6
// is -5.
TEST_F(ColourPixels, MaximumBandTakesTheLargestValueOverAllBands) {
  pixels(8, {{10, E, 200}, {E, E, E}, {-5, -7, -6}});
  RMFile[8] = "/data/rgb.fix";
  // Copied before the call, so the later comparison proves that just the mode and the band count
  // differ from the input header.
  const FIXHeader source = RMHdr[8];
  SUBChrMaxBand(RM08, 8, RM21, 21);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(near(row(21), {{200}, {E}, {-5}}));
  // The frame is 16 pixels wide, so columns run from -15 to 3 + 16. This corner repeats the 200 of
  // the first pixel.
  EXPECT_EQ(RM21(-15, 17, 1), 200);  // the frame too
  FIXHeader want = source;
  want.RadMode = "MONO";
  want.ImgNofB = 1;
  EXPECT_EQ(RMHdr[21], want);
  EXPECT_EQ(RMFile[21], "<Maximumkanal>");
  EXPECT_EQ(RMUsed[21], -1);
  EXPECT_EQ(RM21.ubound(1), 3 + 16);
  EXPECT_TRUE(statusSeen("Maximum band generation: Finished."));
}

TEST_F(ColourPixels, MaximumBandFailuresAndAbort) {
  pixels(8, {{1, 2}});
  // Register number 32 is refused with error 86.
  SUBChrMaxBand(RM08, 8, RM21, 32);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 9);

  // Clears the codes of the refused call, which would otherwise still be set when the abort is
  // tested.
  resetErrorGlobals();
  image(8, 50, 2, 2, [](int32_t, int32_t, int32_t b) { return b; });
  // The abort is raised while the status line reads exactly column 40, so the test depends on that
  // text being shown at a poll.
  ui.onPoll = [this](int) {
    if (ui.statusText() == "Maximum band generation: Address 40") FIXAbortFlag = -1;
  };
  SUBChrMaxBand(RM08, 8, RM21, 21);
  EXPECT_EQ(FIXErrCode, 90);
  // Band b holds the value b, so a finished pixel is 2. Column 40 is still completed over its full
  // height, frame included, and the columns from 41 on keep 0.
  EXPECT_EQ(mismatches(21, 1, -15, 40, -15, 18, 2), 0);
  EXPECT_EQ(mismatches(21, 1, 41, 66, -15, 18, 0), 0);
}

// The accumulator's model, band count and levels for the pixel colours.
void accumulator(const char* model, int32_t bands, double black, double white) {
  RMHdr[0].RadMode = model;
  RMHdr[0].ImgNofB = bands;
  RMHdr[0].RadBLev = Fixed4::fromDouble(black);
  RMHdr[0].RadWLev = Fixed4::fromDouble(white);
}

// Packs a screen colour with red in the lowest byte: (0, 255, 255) gives 65280 + 16711680 =
// 16776960, the cyan expected in the table below.
int32_t rgb(int32_t r, int32_t g, int32_t b) { return r + 256 * g + 65536 * b; }

TEST_F(ColourPixels, BandsToScreenColour) {
  struct Case {
    const char* what;
    const char* model;
    int32_t bands;
    double black, white;
    PixelBands in;
    int32_t colour;
  };
  // A band at the black level is full ink and gives screen value 0; one at the white level gives
  // 255. With equal levels a span of 0.1 takes effect, so 0.05 is half ink: 127.5, rounded to 128.
  const Case cases[] = {
      {"RGB, printing norm: red ink shows cyan", "RGB", 3, 255, 0, {255, 0, 0, 0}, 16776960},
      {"RGB, light-intensity norm", "RGB", 3, 0, 255, {255, 0, 0, 0}, 255},
      {"MONO 127.5 rounds to the even 128", "MONO", 1, 255, 0, {127.5f, 0, 0, 0}, rgb(128, 128, 128)},
      {"RGB with 4 bands is shown as MONO", "RGB", 4, 255, 0, {127.5f, 255, 0, 0}, rgb(128, 128, 128)},
      {"equal levels: above the white level is full ink", "MONO", 1, 0, 0, {1, 0, 0, 0}, 0},
      {"equal levels: half of 0.1", "MONO", 1, 0, 0, {0.05f, 0, 0, 0}, rgb(128, 128, 128)},
      {"XY: green is the mean of X and Y", "XY", 2, 255, 0, {255, 0, 0, 0}, rgb(0, 128, 255)},
      {"CMYK: black ink", "CMYK", 4, 255, 0, {0, 0, 0, 255}, 0},
      {"CMYK: half cyan", "CMYK", 4, 255, 0, {127.5f, 0, 0, 0}, rgb(128, 255, 255)},
      {"CMYK with 3 bands is shown as MONO", "CMYK", 3, 255, 0, {0, 0, 0, 255}, rgb(255, 255, 255)},
      {"another model shows no ink", "LAB", 3, 255, 0, {255, 255, 255, 255}, rgb(255, 255, 255)},
      {"the model is not upper-cased", "rgb", 3, 255, 0, {255, 255, 255, 0}, rgb(255, 255, 255)},
      {"the model is trimmed on both sides", " RGB", 3, 255, 0, {255, 0, 0, 0}, 16776960},
      {"values beyond the levels are clamped", "RGB", 3, 255, 0, {-100, 400, 0, 0}, rgb(255, 0, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    accumulator(c.model, c.bands, c.black, c.white);
    // No packed colour is negative, so a call that leaves the result untouched fails.
    int32_t colour = -1;
    SUBChrBands2Color(c.in, colour);
    EXPECT_EQ(colour, c.colour);
  }
}

TEST_F(ColourPixels, ScreenColourToBands) {
  struct Case {
    const char* what;
    const char* model;
    double black, white;
    int32_t colour;
    PixelBands out;
  };
  // For the four-decimal case, screen red 128 is an ink share of (255 - 128) / 255 = 0.49804,
  // which is kept as 0.4980.
  const Case cases[] = {
      {"RGB, printing norm: pure red", "RGB", 255, 0, 255, {0, 255, 255, 0}},
      {"RGB, light-intensity norm: pure red", "RGB", 0, 255, 255, {255, 0, 0, 0}},
      {"four decimals before the level is added", "RGB", 1, 0, 128, {0.498f, 1, 1, 0}},
      {"CMYK: black", "CMYK", 255, 0, 0, {127.5f, 127.5f, 127.5f, 255}},
      {"XY keeps bands 3 and 4", "XY", 255, 0, rgb(0, 127, 255), {255, 0, 7, 8}},
      {"MONO: the mean", "MONO", 255, 0, rgb(0, 255, 255), {85, 0, 0, 0}},
      {"another model as RGB", "LAB", 255, 0, rgb(255, 0, 255), {0, 255, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The band count stays 3 even for CMYK and XY: unlike the opposite direction, this one follows
    // the model without needing a matching count.
    accumulator(c.model, 3, c.black, c.white);
    // Distinct start values reveal which bands are written: XY leaves 7 and 8 standing, while MONO
    // sets bands 2 to 4 to 0.
    PixelBands bands{5, 6, 7, 8};
    SUBChrColor2Bands(c.colour, bands);
    for (int b = 0; b < 4; ++b) EXPECT_FLOAT_EQ(bands[b], c.out[b]) << "band " << b + 1;
  }
  // XY shown again: (255, 0) is red 0, green 128, blue 255.
  accumulator("XY", 2, 255, 0);
  // The green of 127 in the table comes back as 128, because XY stores just red and blue and green
  // is rebuilt as their mean, 127.5.
  int32_t colour = 0;
  SUBChrBands2Color({255, 0, 7, 8}, colour);
  EXPECT_EQ(colour, rgb(0, 128, 255));
}

TEST_F(ColourPixels, ScreenColoursSurviveTheWayThroughBands) {
  // Black level 1 is the hardest case: rounding to four decimals shifts a band by up to 0.00005,
  // or about 0.013 of a screen step, far too little to change the rounded colour.
  for (const double black : {255.0, 0.0, 1.0}) {
    SCOPED_TRACE(black);
    accumulator("RGB", 3, black, black == 0 ? 255 : 0);
    for (int32_t colour : {0, 255, rgb(1, 2, 3), rgb(127, 128, 129), rgb(254, 0, 77), 16777215}) {
      PixelBands bands{};
      SUBChrColor2Bands(colour, bands);
      int32_t back = -1;
      SUBChrBands2Color(bands, back);
      EXPECT_EQ(back, colour);
    }
  }
}

TEST_F(ColourPixels, PixelRules) {
  // Each component is the value scaled by its share of 255: 200 * 127.5 / 255 = 100.
  const PixelRgb mono = SUBChrPixelMono2Rgb(200, 255, 127.5, 0);
  EXPECT_FLOAT_EQ(mono.red, 200);
  EXPECT_FLOAT_EQ(mono.green, 100);
  EXPECT_FLOAT_EQ(mono.blue, 0);
  const PixelRgb xy = SUBChrPixelXy2Rgb(10, 30);
  EXPECT_FLOAT_EQ(xy.green, 20);
  EXPECT_FLOAT_EQ(SUBChrPixelRgb2Mono(30, 60, 90), 60);
  EXPECT_EQ(SUBChrPixelRgb2Xy(10, 20, 30), (std::array<float, 2>{10, 30}));
  // Black ink covers part of what the colour ink leaves free: red is 127.5 + (255 - 127.5) / 2 =
  // 191.25, and green, without colour ink, is 127.5.
  const PixelRgb cmyk = SUBChrPixelCmyk2Rgb({127.5f, 0, 0, 127.5f}, 0, 255);
  EXPECT_FLOAT_EQ(cmyk.red, 191.25f);
  EXPECT_FLOAT_EQ(cmyk.green, 127.5f);
  // These must be variables because the call corrects them in place: 30 is raised to 50 and 150
  // lowered to 100. With the corrected values, full ink in all three colours becomes black alone.
  int32_t blackStart = 30, ucr = 150;
  const PixelBands k = SUBChrPixelRgb2Cmyk(255, 255, 255, blackStart, ucr, 0, 255);
  EXPECT_EQ(blackStart, 50);
  EXPECT_EQ(ucr, 100);
  EXPECT_EQ(k, (PixelBands{0, 0, 0, 255}));
}

}  // namespace
}  // namespace qlb::test
