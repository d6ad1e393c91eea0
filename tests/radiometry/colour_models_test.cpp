// The colour-model transformations, the colour circle and the Brewer scheme through the
// command engine: pixel values in the printing and the light-intensity norm, clamps written
// back, the target's header and name, wrong sources, abort and failure.

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "colour_fixture.h"
#include "radiometry/colour.h"

namespace qlb::test {
namespace {

using ColourModels = ColourTest;

struct Case {
  const char* what;
  const char* command;
  int32_t L1, L2;
  double D1, D2, cell1, cell2;
  double black, white;
  std::vector<Pixel> in, out;
  const char* model;  // of the result
};

constexpr float E = kEmptyPixel;

TEST_F(ColourModels, PixelValues) {
  const Case cases[] = {
      {"RGB into MONO", "RGB in MONO transfor", 0, 0, 0, 0, 0, 0, 255, 0,
       {{30, 60, 90}, {E, E, E}, {E, 0, 0}}, {{60}, {E}, {-3333}}, "MONO"},
      {"XY into RGB", "XY in RGB transformieren", 0, 0, 0, 0, 0, 0, 255, 0, {{10, 30}}, {{10, 20, 30}}, "RGB"},
      {"RGB into XY", "RGB in XY transformieren", 0, 0, 0, 0, 0, 0, 255, 0, {{10, 20, 30}}, {{10, 30}}, "XY"},
      {"XY into MONO", "XY in MONO transformieren", 0, 0, 0, 0, 0, 0, 255, 0, {{10, 30}}, {{20}}, "MONO"},
      {"MONO into RGB with full tones 255, 127.5, 0", "MONO in RGB transfor", 0, 0, 255, 127.5, 0, 0, 255, 0,
       {{200}, {E}}, {{200, 100, 0}, {E, -4999.5f, 0}}, "RGB"},
      {"MONO into CMYK with the first offered full tones", "MONO in CMYK transfo", 0, 0, 0, 0, 0, 255, 255, 0,
       {{200}}, {{0, 0, 0, 200}}, "CMYK"},
      {"MONO into XY with full tones 255, 51", "MONO in XY transformieren", 0, 0, 255, 51, 0, 0, 255, 0, {{100}},
       {{100, 20}}, "XY"},
      {"RGB into CMYK, printing norm, 75 / 35", "RGB in CMYK transformieren", 75, 35, 0, 0, 0, 0, 255, 0,
       {{255, 255, 255}, {0, 0, 0}, {E, E, E}},
       {{165.75f, 165.75f, 165.75f, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}},
       "CMYK"},
      {"RGB into CMYK, printing norm, 50 / 100", "RGB in CMYK transformieren", 50, 100, 0, 0, 0, 0, 255, 0,
       {{127.5f, 127.5f, 127.5f}, {255, 127.5f, 0}}, {{127.5f, 127.5f, 127.5f, 0}, {255, 127.5f, 0, 0}}, "CMYK"},
      {"RGB into CMYK, light-intensity norm, 75 / 35", "RGB in CMYK transformieren", 75, 35, 0, 0, 0, 0, 0, 255,
       {{0, 0, 0}, {255, 255, 255}, {E, E, E}},
       {{89.25f, 89.25f, 89.25f, 0}, {255, 255, 255, 255}, {89.25f, 89.25f, 89.25f, 0}},
       "CMYK"},
      // Black start 100 is 0.999999: a product of coverages just below 1 gives no black.
      {"RGB into CMYK, black start 100", "RGB in CMYK transformieren", 100, 0, 0, 0, 0, 0, 255, 0,
       {{254.9f, 254.9f, 254.9f}}, {{254.9f, 254.9f, 254.9f, 0}}, "CMYK"},
      // Equal levels: the black level is taken as 0.1 above the white level.
      {"RGB into CMYK, equal levels", "RGB in CMYK transformieren", 75, 35, 0, 0, 0, 0, 0, 0,
       {{1, 1, 1}, {0.05f, 0.05f, 0.05f}}, {{0.065f, 0.065f, 0.065f, 0.1f}, {0.05f, 0.05f, 0.05f, 0}}, "CMYK"},
      {"CMYK into RGB, printing norm", "CMYK in RGB transformieren", 0, 0, 0, 0, 0, 0, 255, 0,
       {{0, 0, 0, 255}, {127.5f, 0, 0, 0}, {127.5f, 0, 0, 127.5f}, {-51, 0, 0, 0}, {510, 0, 0, 0}},
       {{255, 255, 255}, {127.5f, 0, 0}, {191.25f, 127.5f, 127.5f}, {-51, 0, 0}, {255, 0, 0}},
       "RGB"},
      {"CMYK into RGB, light-intensity norm", "CMYK in RGB transformieren", 0, 0, 0, 0, 0, 0, 0, 255,
       {{255, 255, 255, 0}, {127.5f, 255, 255, 255}}, {{0, 0, 0}, {127.5f, 255, 255}}, "RGB"},
      {"CMYK into RGB, equal levels", "CMYK in RGB transformieren", 0, 0, 0, 0, 0, 0, 0, 0, {{0.05f, 0, 0, 0}},
       {{0.05f, 0, 0}}, "RGB"},
      {"CMYK into MONO", "CMYK in MONO transfo", 0, 0, 0, 0, 0, 0, 255, 0, {{127.5f, 0, 0, 127.5f}}, {{148.75f}},
       "MONO"},
      {"colour circle, printing norm", "MONO in RGB (Farbkreis)", 0, 0, 0, 120, 240, 0, 255, 0,
       {{0}, {42.5f}, {63.75f}, {127.5f}, {191.25f}, {255}, {E}, {1e6f}},
       {{0, 255, 255},
        {0, 255, 0},
        {127.5f, 255, 0},
        {255, 0, 0},
        {127.5f, 0, 255},
        {0, 255, 255},
        {43.3581f, 0, 255},
        {255, 0, 92.6087f}},
       "RGB"},
      {"colour circle, light-intensity norm", "MONO in RGB (Farbkreis)", 0, 0, 0, 120, 240, 0, 0, 255,
       {{255}, {127.5f}}, {{255, 0, 0}, {0, 255, 255}}, "RGB"},
      {"colour circle, equal levels", "MONO in RGB (Farbkreis)", 0, 0, 0, 120, 240, 0, 0, 0, {{0}},
       {{0, 0.0001f, 0.0001f}}, "RGB"},
      {"colour circle colours the red band of an RGB image", "MONO in RGB (Farbkreis)", 0, 0, 0, 120, 240, 0, 255,
       0, {{127.5f, 0, 0}}, {{255, 0, 0}}, "RGB"},
      {"Brewer scheme, printing norm", "XY in RGB (Brewer)", 0, 0, 0, 120, 240, 0, 255, 0,
       {{127.5f, 0}, {127.5f, 127.5f}, {63.75f, 0}, {191.25f, 0}, {0, 77}, {255, 77}, {300, 0}},
       {{0, 191.25f, 191.25f},
        {255, 63.75f, 63.75f},
        {0, 95.625f, 95.625f},
        {127.5f, 223.125f, 223.125f},
        {0, 0, 0},
        {255, 255, 255},
        {345, 277.5f, 277.5f}},
       "RGB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetErrorGlobals();
    pixels(0, c.in, c.black, c.white);
    RMFile[0] = "/data/in.fix";
    const FIXHeader before = RMHdr[0];
    CmdParD1 = c.cell1;
    CmdParD2 = c.cell2;
    run(c.command, "UNI", c.L1, c.L2, c.D1, c.D2);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_TRUE(near(row(0), c.out));
    FIXHeader want = before;
    want.RadMode = c.model;
    want.ImgNofB = static_cast<int32_t>(c.out[0].size());
    EXPECT_EQ(RMHdr[0], want);
    EXPECT_EQ(RMFile[0], "/data/in.fix");
    EXPECT_EQ(RM00.lbound(1), -15);
    EXPECT_EQ(RM00.ubound(2), 1 + 16);
    // The frame is computed like the image: it holds the first pixel's result.
    EXPECT_TRUE(near({row(0)[0]}, {[&] {
                       Pixel p;
                       for (int32_t b = 1; b <= RM00.ubound(3); ++b) p.push_back(RM00(-15, -15, b));
                       return p;
                     }()}));
  }
}

// The Brewer scheme step by step as written out: levels B and W in the header's fixed point,
// X and Y rounded to it, t = 2 (X - W) / (B - W) - 1, m = 1 - |t|, the hue 180 - 360 (Y - W) /
// (B - W) less the phase in whole thousandths of a degree reduced to 0 .. 360, the bell
// (cos + 1) / 2 pushed towards 1 or 0, rounded to the fixed point and put back between the
// levels. The transformation must give these values bit for bit, beyond the levels too.
TEST_F(ColourModels, BrewerSchemeFollowsItsStepsBitForBit) {
  std::mt19937 rng(75);
  std::uniform_real_distribution<float> value(-400, 700);
  struct Levels {
    double black, white;
  };
  for (const Levels& lv : {Levels{255, 0}, Levels{0, 255}, Levels{-127.5, 127.5}, Levels{360, 0}}) {
    SCOPED_TRACE(lv.black);
    std::vector<Pixel> in;
    // The last pixels of the row do not fill a vector.
    for (int i = 0; i < 501; ++i) in.push_back({value(rng), value(rng)});
    in.push_back({static_cast<float>(lv.white), static_cast<float>(lv.black)});
    // Hues of 45 and 405 degrees, in the row's first vector: with the phase of 45 degrees,
    // angles of whole turns.
    for (const double f : {0.375, -0.625})
      in.insert(in.begin(), {100, static_cast<float>(lv.white + f * (lv.black - lv.white))});
    // Far beyond the levels along X, still within the fixed point: sums above 2^52, in the
    // middle of the row.
    const std::vector<Pixel> far = {{1e12f, 100}, {-1e12f, 100}, {3e11f, 100}};
    in.insert(in.begin() + 101, far.begin(), far.end());
    pixels(0, in, lv.black, lv.white);
    const double phase[3] = {75.25, 45, 333.3};
    CmdParD1 = phase[2];
    run("XY in RGB (Brewer)", "UNI", 0, 0, phase[0], phase[1]);
    ASSERT_EQ(FIXErrCode, 0);
    const std::vector<Pixel> got = row(0);
    const Fixed4 W = Fixed4::fromDouble(lv.white);
    double D = (Fixed4::fromDouble(lv.black) - W).toDouble();
    if (D == 0) D = 0.0001;
    int wrong = 0;
    for (size_t i = 0; i < in.size(); ++i) {
      const double t = 2 * ((Fixed4::fromDouble(in[i][0]).toDouble() - W.toDouble()) / D) - 1;
      const double m = 1 - std::fabs(t);
      const double hue = 180000 - 360000 * ((Fixed4::fromDouble(in[i][1]).toDouble() - W.toDouble()) / D);
      for (int k = 0; k < 3; ++k) {
        int32_t r = static_cast<int32_t>(std::nearbyint(hue - 1000 * phase[k] + 720000000.0)) % 360000;
        if (r < 0) r += 360000;
        const double b = (std::cos(r * 3.14159265358979 / 180000) + 1) / 2;
        const double c = t >= 0 ? b * m + (1 - m) : b * m;
        const float want = static_cast<float>((Fixed4::fromDouble(c * D) + W).toDouble());
        if (got[i][k] != want && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << i << " band " << k + 1 << ": " << got[i][k] << " != " << want;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(ColourModels, FinalTextsAndErrorTexts) {
  struct Text {
    const char* command;
    std::vector<Pixel> in;
    const char* finalText;
    const char* errText;
  };
  const Text texts[] = {
      {"RGB in MONO transfor", {{1, 2, 3}}, "Color transformation RGB into MONO: Finished",
       "Color transformation RGB into MONO"},
      {"RGB in CMYK transformieren", {{1, 2, 3}}, "Color transformation RGB into CMYK: Finished",
       "Color transformation RGB into CMYK"},
      {"CMYK in RGB transformieren", {{1, 2, 3, 4}}, "Color transformation CMYK in RGB: Finished",
       "Color transformation CMYK into RGB"},
      {"CMYK in MONO transfo", {{1, 2, 3, 4}}, "Color transformation CMYK into MONO: finished",
       "Color transformation RGB into MONO"},
      {"MONO in XY transformieren", {{1}}, "Color transformation MONO into XY: Finished",
       "Color transformation MONO into XY"},
      {"MONO in RGB (Farbkreis)", {{1}}, "Color transformation MONO into RGB (color circle): Finished.",
       "Color transformation MONO into RGB (color circle)"},
      {"XY in RGB (Brewer)", {{1, 2}}, "Color transformation XY into RGB (Brewer): Finished.",
       "Color transformation XY into RGB (Brewer)"},
  };
  for (const Text& t : texts) {
    SCOPED_TRACE(t.command);
    pixels(0, t.in);
    run(t.command, "UNI", 75, 35);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_TRUE(statusSeen(t.finalText));
    EXPECT_EQ(ErrText, t.errText);
  }
}

TEST_F(ColourModels, BlackStartAndUnderColourRemovalAreClampedAndWrittenBack) {
  struct Clamp {
    int32_t blackStart, ucr, wantBlackStart, wantUcr;
  };
  for (const Clamp c : {Clamp{30, 150, 50, 100}, Clamp{120, -5, 100, -5}, Clamp{75, 35, 75, 35}}) {
    pixels(0, {{255, 255, 255}});
    const CommandRequest r = run("RGB in CMYK transformieren", "UNI", c.blackStart, c.ucr);
    EXPECT_EQ(r.L1, c.wantBlackStart);
    EXPECT_EQ(r.L2, c.wantUcr);
  }
  // Black start 30 works as 50 and removal 150 as 100: white paper stays, full ink is black only.
  pixels(0, {{255, 255, 255}, {127.5f, 127.5f, 127.5f}});
  run("RGB in CMYK transformieren", "UNI", 30, 150);
  EXPECT_TRUE(near(row(0), {{0, 0, 0, 255}, {127.5f, 127.5f, 127.5f, 0}}));

  // Removal 0 removes practically nothing: u = 1,000,000, so full ink keeps 0.999999 of its colour.
  pixels(0, {{255, 255, 255}});
  run("RGB in CMYK transformieren", "UNI", 75, 0);
  EXPECT_NEAR(RM00(1, 1, 1), 254.99975, 5e-5);
  EXPECT_LT(RM00(1, 1, 1), 255.0f);
  EXPECT_EQ(RM00(1, 1, 4), 255.0f);
}

TEST_F(ColourModels, WrongSourcesAreRefusedWithTheAccumulatorUnchanged) {
  struct Wrong {
    const char* command;
    std::vector<Pixel> in;
    const char* mode;
    const char* box;  // "" for none
    const char* status;
  };
  const Wrong cases[] = {
      {"RGB in MONO transfor", {{1, 2}}, "XY", "Color transformation RGB into MONO impossible: No RGB source image",
       "Color transformation RGB into MONO failed: Source image (RM04:) is not a RGB image."},
      {"RGB in CMYK transformieren", {{1}}, "MONO",
       "Color transformation RGB into CMYK imposibble: Source image is not a RGB image",
       "Color transformation RGB into CMYK failed: Source image (RM04:) is not a RGB image"},
      {"RGB in XY transformieren", {{1, 2, 3}}, "MONO",
       "Color transformation RGB into XY impossible: Source image is not a RGB image",
       "Color transformation RGB into XY failed: Source image (RM04:) is not a RGB image"},
      {"RGB in MONO transfor", {{1, 2, 3, 4}}, "RGB",
       "Color transformation RGB into MONO impossible: No RGB source image",
       "Color transformation RGB into MONO failed: Source image (RM04:) is not a RGB image."},
      {"CMYK in RGB transformieren", {{1, 2, 3}}, "RGB", "",
       "Color transformation CMYK into RGB failed: Source image (RM04:) is not a CMYK image"},
      {"CMYK in MONO transfo", {{1, 2, 3}}, "RGB",
       "Color transformation CMYK into RGB impossible: Source image is not a CMYK image",
       "Color transformation CMYK into RGB failed: Source image (RM04:) is not a CMYK image"},
      {"XY in MONO transformieren", {{1, 2, 3}}, "RGB",
       "Color transformation XY into MONO impossible: Source image is not a XY image",
       "Color transformation XY into MONO failed: Source image (RM04:) is not a XY image"},
      {"XY in RGB transformieren", {{1}}, "MONO",
       "Color transformation XY into RGB impossible: Source image is not a XY image",
       "Color transformation XY into RGB failed: Source image (RM04:) is not a XY image"},
      {"XY in RGB (Brewer)", {{1}}, "MONO",
       "Color transformation XY into RGB (Brewer) impossible: Source image is not a XY image",
       "Color transformation XY into RGB (Brewer) failed: Source image (RM04:) is not a XY image"},
  };
  for (const Wrong& w : cases) {
    SCOPED_TRACE(std::string(w.command) + " on " + w.mode);
    pixels(0, w.in);
    RMHdr[0].RadMode = w.mode;
    const FIXMatrix acc = RM00;
    const FIXHeader header = RMHdr[0];
    ui.boxes.clear();
    ui.statusHistory.clear();
    if (*w.box) ui.boxAnswers.push_back(MsgAnswer::Ok);
    run(w.command, "UNI");
    EXPECT_EQ(FIXErrCode, 72);
    ASSERT_EQ(ui.boxes.size(), *w.box ? 1u : 0u);
    if (*w.box) {
      EXPECT_EQ(ui.boxes[0].text, w.box);
      EXPECT_EQ(ui.boxes[0].title, "Error message");
      EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
    }
    EXPECT_TRUE(statusSeen(w.status));
    EXPECT_TRUE(RM00 == acc);
    EXPECT_EQ(RMHdr[0], header);
  }
}

TEST_F(ColourModels, ModelTestUpperCasesTheStartOfRadMode) {
  pixels(0, {{30, 60, 90}});
  RMHdr[0].RadMode = "rgbx";
  run("RGB in MONO transfor", "UNI");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(near(row(0), {{60}}));
}

TEST_F(ColourModels, CmykIntoMonoReleasesTheScratchRegisterButKeepsItsHeader) {
  pixels(4, {{127.5f, 0, 0, 127.5f}});
  RMFile[4] = "/data/cmyk.fix";
  constant(0, 2, 2, 1, 0);
  SUBChrCmyk2Mono(RM04, 4, RM00, 0);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(near(row(0), {{148.75f}}));
  EXPECT_EQ(RMFile[0], "/data/cmyk.fix");
  EXPECT_EQ(RMUsed[31], 0);
  EXPECT_EQ(RMFile[31], "");
  EXPECT_EQ(RM31.count(), 1u);
  EXPECT_EQ(RM31.lbound(1), 1);
  EXPECT_EQ(RMHdr[31].RadMode.trimmed(), "RGB");
  EXPECT_EQ(RMHdr[31].ImgXXXX, 1);
  EXPECT_EQ(ErrText, "Color transformation RGB into MONO");
}

TEST_F(ColourModels, AbortKeepsTheColumnsDone) {
  image(0, 50, 3, 3, [](int32_t, int32_t, int32_t b) { return 3.0f * b; });
  ui.onPoll = [this](int) {
    if (ui.statusText() == "Color transformation RGB into MONO: Address 20") FIXAbortFlag = -1;
  };
  run("RGB in MONO transfor", "UNI");
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Color transformation RGB into MONO: Aborted."));
  EXPECT_EQ(RMHdr[0].RadMode.trimmed(), "MONO");
  EXPECT_EQ(mismatches(0, 1, -15, 20, -15, 19, 6), 0);
  EXPECT_EQ(mismatches(0, 1, 21, 66, -15, 19, 0), 0);
}

TEST_F(ColourModels, FailureKeepsTheColumnsAndRowsDoneBeforeIt) {
  // Band 1's factor carries the value at (30, 2) beyond the float range; bands 2 and 3 copy.
  image(0, 50, 5, 1, [](int32_t x, int32_t y, int32_t) { return x == 30 && y == 2 ? 1e20f : 200.0f; });
  CmdParD1 = 255;
  run("MONO in RGB transfor", "UNI", 0, 0, 1e30, 255);
  EXPECT_EQ(FIXErrCode, 86);
  // The columns go in blocks up to each multiple of 20, every block from the first row down:
  // the blocks before the failing one are done, in it the rows down to the failing one.
  EXPECT_EQ(mismatches(0, 2, -15, 20, -15, 21, 200), 0);
  EXPECT_EQ(mismatches(0, 2, 21, 40, -15, 1, 200), 0);
  EXPECT_EQ(mismatches(0, 2, 21, 29, 2, 2, 200), 0);
  EXPECT_EQ(RMMatrix(0)(30, 2, 2), 1e20f);
  EXPECT_EQ(mismatches(0, 2, 31, 40, 2, 2, 200), 0);
  EXPECT_EQ(mismatches(0, 2, 21, 40, 3, 21, 0), 0);
  EXPECT_EQ(mismatches(0, 2, 41, 66, -15, 21, 0), 0);
  EXPECT_EQ(mismatches(0, 3, 41, 66, -15, 21, 0), 0);
}

TEST_F(ColourModels, BrewerValueBeyondTheFixedPointIsAnOverflow) {
  // One value in the middle of a row that the fixed point cannot hold; the others are fine.
  for (const Pixel& bad : {Pixel{1e30f, 10}, Pixel{10, -1e30f}, Pixel{10, 1e12f}}) {
    std::vector<Pixel> in(9, Pixel{20, 30});
    in[5] = bad;
    pixels(0, in, 255, 0);
    FIXErrCode = 0;
    run("XY in RGB (Brewer)", "UNI", 0, 0, 0, 120);
    EXPECT_EQ(FIXErrCode, 86) << bad[0] << " " << bad[1];
    EXPECT_EQ(FIXSysErrNumber, 6);
  }
}

TEST_F(ColourModels, ResultBeyondTheFloatRangeIsARunTimeFailure) {
  pixels(0, {{200}});
  CmdParD1 = 255;
  run("MONO in RGB transfor", "UNI", 0, 0, 1e39, 255);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 6);
  EXPECT_TRUE(ui.boxes.empty());  // the engine reports in the status field
}

}  // namespace
}  // namespace qlb::test
