// The type setter: limits and words written back, the scales of the small sizes, the
// anti-aliasing values, the blend (opacity, bands, centre, the window it writes), the
// settings and registers it leaves, a failed rotation-stretch, the command "RAFTest"; and
// ImageMagick as a judge of the rotation.

#include "fonts/type_setting.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "core/globals.h"
#include "core/progress.h"
#include "core/workfolder.h"
#include "fix/globals.h"
#include "fix/header.h"
#include "fonts/font_settings.h"
#include "fonts/matrice_build.h"
#include "geometry/kernels.h"
#include "geometry/resample.h"
#include "huge/frame.h"
#include "numerics/matfile.h"
#include "numerics/matlib.h"
#include "raf_fixture.h"
#include "registers/engine.h"

namespace qlb::test {
namespace {

struct Setting {
  std::string text = "0";
  RAFPosition pos;
  std::string font = "H70-Grotesk";
  int32_t size = 20;
  uint8_t spacing = 100;
  std::vector<float> grey = std::vector<float>(33, 255.0f);
  double rotation = 0, kappa = 0;
};

class TypeSetting : public RafTest {
 protected:
  void SetUp() override {
    RafTest::SetUp();
    resetProgressGlobals();
    resetEngine();
    resetGeometryResample();
    resetGeometryKernels();
    resetMatlibGlobals();
    OptGeoTarMod = 2;
    setWorkFolder(dir.path());
  }
  void TearDown() override {
    setWorkFolder("");
    resetMainWindowGlobals();
    resetGeometryResample();
    resetEngine();
    resetProgressGlobals();
    RafTest::TearDown();
  }
  // Sets s as a new image into register reg.
  static void setNew(Setting& s, int32_t reg = 18) {
    SUBRafTypeText(RMMatrix(reg), reg, s.text, s.pos, s.font, s.size, s.spacing, s.grey, s.rotation, s.kappa, -1);
  }
  // The pairs of the last rotation-stretch, from its working file.
  MATMatrix lastPairs() {
    std::string title;
    double u1 = 0, u2 = 0;
    MATMatrix m;
    MATErrCode = 0;
    MATRead(dir.file("tmp_rx20.pas"), title, u1, u2, m);
    EXPECT_EQ(MATErrCode, 0);
    EXPECT_EQ(title, "QUELBA pass point file (rotation/shearing)");
    return m;
  }
  // A one-band image register of X x Y pixels, every pixel (frame too) v.
  static void image(int32_t reg, int32_t X, int32_t Y, int32_t bands, float v) {
    uint8_t b = static_cast<uint8_t>(bands);
    FIXHdrInit(RMHdr[reg], X, Y, b, 0, "FIXP");
    RMMatrix(reg).redimImage(X, Y, bands);
    RMMatrix(reg).fill(v);
    RMUsed[reg] = -1;
  }
  static bool hasStatus(const ScriptedPlatform& p, const std::string& text) {
    return std::find(p.statusHistory.begin(), p.statusHistory.end(), text) != p.statusHistory.end();
  }
  TempDir dir;
};

TEST_F(TypeSetting, LimitsAndTheUpperCasedNameComeBack) {
  struct Case {
    int32_t size;
    uint8_t spacing;
    int32_t wantSize;
    uint8_t wantSpacing;
  };
  for (const Case& c : {Case{3, 60, 5, 80}, Case{250, 255, 200, 250}, Case{20, 105, 20, 105}}) {
    SCOPED_TRACE(c.size);
    Setting s;
    s.size = c.size;
    s.spacing = c.spacing;
    s.font = "H70-Grotesk extrabold kursiv";
    setNew(s);
    EXPECT_EQ(s.size, c.wantSize);
    EXPECT_EQ(s.spacing, c.wantSpacing);
    EXPECT_EQ(s.font, "H70-GROTESK EXTRABOLD KURSIV");
  }
  EXPECT_EQ(FIXErrCode, 0);
}

TEST_F(TypeSetting, WordsOfTheNameSetWeightAndSlant) {
  struct Case {
    const char* name;
    int32_t weight;
    double slant;
  };
  const Case cases[] = {
      {"H70-GROTESK EXTRABOLD KURSIV", 5, 12}, {"REDIS BOLD", 3, 0},     {"BLOCK FETT", 3, 0},
      {"ZELVOR ULTRA EXTRA BOLD", 7, 0},       {"MEDIUM", 0, 0},         {"ANTIQUA LINKS ITALIC", 0, 12},
      {"ANTIQUA ITALIC LINKS", 0, 12},         {"LITHO BACKHAND", 0, -12}, {"H70-GROTESK LINKS", 0, -12},
      {"H70-Grotesk bold", 0, 0},  // the type setter upper-cases first; these words are capitals
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t weight = -1;
    double slant = -1;
    rafWeightAndSlant(c.name, weight, slant);
    EXPECT_EQ(weight, c.weight);
    EXPECT_EQ(slant, c.slant);
  }
}

// In test mode the scratch registers stay: the weight is a maximum filter from RM31 (the bent
// matrice) into RM30, and the regular weight copies it unfiltered.
TEST_F(TypeSetting, WeightIsASquareMaximumOfTheBentMatrice) {
  TestFlag = -1;
  Setting regular;
  regular.font = "Medium";
  setNew(regular);
  EXPECT_EQ(RMUsed[30], -1);
  EXPECT_EQ(RMUsed[31], -1);
  EXPECT_EQ(RMFile[30], "<RAF font matrice, raw>");
  EXPECT_TRUE(RM30 == RM31);

  Setting bold;
  bold.font = "H70-Grotesk extrabold";
  setNew(bold);
  ASSERT_EQ(RM30.lbound(1), RM31.lbound(1));
  int32_t checked = 0, grown = 0;
  for (int32_t y = RM31.lbound(2) + 2; y <= RM31.ubound(2) - 2; ++y)
    for (int32_t x = RM31.lbound(1) + 2; x <= RM31.ubound(1) - 2; ++x) {
      float m = RM31(x, y, 1);
      for (int32_t dy = -2; dy <= 2; ++dy)
        for (int32_t dx = -2; dx <= 2; ++dx) m = std::max(m, RM31(x + dx, y + dy, 1));
      ASSERT_EQ(RM30(x, y, 1), m) << x << ", " << y;
      ++checked;
      grown += RM30(x, y, 1) > RM31(x, y, 1);
    }
  EXPECT_GT(checked, 1000);
  EXPECT_GT(grown, 100);
}

TEST_F(TypeSetting, ScalesOfTheSizesAndThePreSmoothing) {
  struct Case {
    int32_t size;
    double percent;
  };
  for (const Case& c : {Case{5, 14}, Case{6, 15.25}, Case{7, 17.5}, Case{8, 20}, Case{9, 22.5}, Case{40, 100},
                        Case{200, 500}}) {
    SCOPED_TRACE(c.size);
    Setting s;
    s.size = c.size;
    setNew(s);
    ASSERT_EQ(FIXErrCode, 0);
    const MATMatrix p = lastPairs();
    // The point 1000 east of the centre goes to the centre plus 10 times the percentage.
    EXPECT_NEAR(p(2, 3) - p(1, 3), 10 * c.percent, 1e-9);
  }

  // In test mode RM31 shows the pre-smoothing: none at size 9, the binomial at size 8.
  TestFlag = -1;
  Setting nine;
  nine.size = 9;
  setNew(nine);
  const FIXMatrix bent9 = RM31;
  std::string text = "0", font = "H70-Grotesk";
  uint8_t spacing = 100;
  SUBRafMatriceBuild(RM30, 30, text, font, 9, spacing);
  EXPECT_TRUE(bent9 == RM30);

  const FIXMatrix raw = RM30;
  Setting eight;
  eight.size = 8;
  setNew(eight);
  // Size 8 spaces like size 9 (both below 11), so the raw matrice is the same.
  for (int32_t y = raw.lbound(2) + 1; y <= raw.ubound(2) - 1; y += 3)
    for (int32_t x = raw.lbound(1) + 1; x <= raw.ubound(1) - 1; x += 2) {
      const double b = (4 * raw(x, y, 1) + 2 * (raw(x - 1, y, 1) + raw(x + 1, y, 1) + raw(x, y - 1, 1) + raw(x, y + 1, 1)) +
                        raw(x - 1, y - 1, 1) + raw(x + 1, y - 1, 1) + raw(x - 1, y + 1, 1) + raw(x + 1, y + 1, 1)) /
                       16;
      ASSERT_NEAR(RM31(x, y, 1), b, 1e-3) << x << ", " << y;
    }
}

TEST_F(TypeSetting, AntiAliasingBySize) {
  struct Case {
    int32_t size;
    float v, want;
  };
  const Case cases[] = {{20, 95.9f, 0},  {20, 96, 0},   {20, 100, 16},    {20, 160, 256}, {20, 160.5f, 255},
                        {200, 128, 128}, {19, 63.9f, 0}, {19, 128, 128},  {19, 192, 256}, {19, 192.5f, 255},
                        {15, 64, 0},     {14, 300, 300}, {12, -0.5f, 0},  {12, 300, 300}, {10, 37.5f, 37.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << ", " << c.v);
    image(29, 4, 3, 1, c.v);
    rafAntiAlias(c.size);
    EXPECT_EQ(RM29(2, 2, 1), c.want);
    EXPECT_EQ(RM29(-15, -15, 1), c.want);  // the frame too
    EXPECT_EQ(RM29(20, 19, 1), c.want);
  }

  // Sizes 5 to 9: one full pixel spreads 20 / 32 : 2 / 32 : 1 / 32; negatives count as 0;
  // the outermost ring keeps its values.
  image(29, 5, 5, 1, 0);
  RM29(3, 3, 1) = 255;
  RM29(1, 1, 1) = -50;
  RM29(-15, 2, 1) = 77;
  rafAntiAlias(9);
  EXPECT_EQ(RM29(3, 3, 1), 159.375f);
  EXPECT_EQ(RM29(2, 3, 1), 15.9375f);
  EXPECT_EQ(RM29(3, 4, 1), 15.9375f);
  EXPECT_EQ(RM29(4, 4, 1), 7.96875f);
  EXPECT_EQ(RM29(2, 2, 1), 7.96875f);
  EXPECT_EQ(RM29(1, 1, 1), 0.0f);
  EXPECT_EQ(RM29(5, 5, 1), 0.0f);
  EXPECT_EQ(RM29(-15, 2, 1), 77.0f);
  EXPECT_EQ(RM29(-14, 2, 1), 77.0f * 2 / 32);
  EXPECT_EQ(RM30(1, 1, 1), 0.0f);  // the working copy, negatives cut
  EXPECT_EQ(RM30(3, 3, 1), 255.0f);
}

TEST_F(TypeSetting, BlendThroughTheOpacity) {
  // A 4 x 1 text image centred on (5, 4): W / 2 = 2 and H / 2 = 0 (a half to even), so its
  // pixel (x, 1) lands on (3 + x, 5).
  image(29, 4, 1, 1, 0);
  RM29(1, 1, 1) = 0;
  RM29(2, 1, 1) = 255;
  RM29(3, 1, 1) = 127.5f;
  RM29(4, 1, 1) = 510;  // opacity 2: not limited
  image(5, 10, 10, 3, 100);
  RM05(4, 5, 2) = -9999;
  RM05(6, 5, 2) = -9999;
  std::vector<float> grey(33, 0);
  grey[1] = 200;
  grey[2] = 50;
  grey[3] = 7;
  rafBlend(RM05, 5, RAFPosition{5, 4}, grey);
  const float want[3][4] = {{100, 200, 150, 300}, {-9999, 50, -4974.5f, 0}, {100, 7, 53.5f, -86}};
  for (int32_t b = 1; b <= 3; ++b)
    for (int32_t x = 1; x <= 4; ++x) EXPECT_EQ(RM05(3 + x, 5, b), want[b - 1][x - 1]) << "band " << b << " column " << x;
  EXPECT_EQ(RM05(3, 5, 1), 100.0f);
  EXPECT_EQ(RM05(8, 5, 1), 100.0f);
  EXPECT_EQ(RM05(5, 4, 1), 100.0f);

  // A grey-value array of bands 1 and 2 colours two of four bands.
  image(5, 10, 10, 4, 100);
  grey.assign(3, 0);
  grey[1] = 1;
  grey[2] = 2;
  rafBlend(RM05, 5, RAFPosition{5, 4}, grey);
  EXPECT_EQ(RM05(5, 5, 1), 1.0f);
  EXPECT_EQ(RM05(5, 5, 2), 2.0f);
  EXPECT_EQ(RM05(5, 5, 3), 100.0f);
  EXPECT_EQ(RM05(5, 5, 4), 100.0f);

  // A target of 3 bands with the array of 32 gets all three.
  image(5, 10, 10, 3, 100);
  grey.assign(33, 9);
  rafBlend(RM05, 5, RAFPosition{5, 4}, grey);
  for (int32_t b = 1; b <= 3; ++b) EXPECT_EQ(RM05(5, 5, b), 9.0f);
}

TEST_F(TypeSetting, CentreOfTheTextImage) {
  const std::vector<float> grey(33, 1);
  struct Case {
    int32_t W, inkColumn;
  };
  // W / 2 rounded half to even: 43 gives 22, 41 gives 20, 42 gives 21.
  for (const Case& c : {Case{43, 22}, Case{41, 20}, Case{42, 21}}) {
    SCOPED_TRACE(c.W);
    image(29, c.W, 3, 1, 0);
    RM29(c.inkColumn, 2, 1) = 255;  // H 3 gives 2 as well (1.5 to even)
    image(5, 200, 10, 1, 0);
    rafBlend(RM05, 5, RAFPosition{100, 5}, grey);
    int32_t inked = 0;
    for (int32_t y = 1; y <= 10; ++y)
      for (int32_t x = 1; x <= 200; ++x) inked += RM05(x, y, 1) != 0;
    EXPECT_EQ(inked, 1);
    EXPECT_EQ(RM05(100, 5, 1), 1.0f);
  }
}

// The blend writes the whole interior of the target, its last column and row included, and
// nothing into its frame.
TEST_F(TypeSetting, BlendKeepsToTheInterior) {
  const std::vector<float> grey(33, 1);
  image(29, 9, 9, 1, 255);
  for (const RAFPosition pos : {RAFPosition{10, 10}, RAFPosition{1, 1}, RAFPosition{1, 10}}) {
    SCOPED_TRACE(testing::Message() << pos.X << ", " << pos.Y);
    image(5, 10, 10, 1, 0);
    rafBlend(RM05, 5, pos, grey);
    for (int32_t y = RM05.lbound(2); y <= RM05.ubound(2); ++y)
      for (int32_t x = RM05.lbound(1); x <= RM05.ubound(1); ++x) {
        const bool interior = x >= 1 && x <= 10 && y >= 1 && y <= 10;
        // The text image with its 12-pixel reach around covers every interior pixel.
        ASSERT_EQ(RM05(x, y, 1), interior ? 1.0f : 0.0f) << x << ", " << y;
      }
  }
  // A text image beyond the target leaves it alone.
  image(5, 10, 10, 1, 0);
  rafBlend(RM05, 5, RAFPosition{100, -50}, grey);
  EXPECT_TRUE(std::all_of(RM05.data(), RM05.data() + RM05.bandStride(), [](float v) { return v == 0; }));
}

TEST_F(TypeSetting, NewImageAndTheRegistersItLeaves) {
  Setting s;
  s.text = "12";
  s.pos = RAFPosition{-7, 9999};
  s.grey.assign(33, 0);
  s.grey[1] = 200;
  image(18, 50, 50, 3, 9);
  setNew(s);
  ASSERT_EQ(FIXErrCode, 0);
  const int32_t W = RMHdr[29].ImgXXXX, H = RMHdr[29].ImgYYYY;
  EXPECT_EQ(RMHdr[18].ImgXXXX, W);
  EXPECT_EQ(RMHdr[18].ImgYYYY, H);
  EXPECT_EQ(RMHdr[18].ImgNofB, 1);
  EXPECT_EQ(RMHdr[18].ImgDTyp, "FIXPOINT");
  EXPECT_EQ(RM18.ubound(3), 1);
  EXPECT_EQ(RM18.ubound(1), W + 16);
  EXPECT_EQ(RMUsed[18], -1);
  EXPECT_EQ(s.pos.X, static_cast<int32_t>(std::nearbyint(W / 2.0)));
  EXPECT_EQ(s.pos.Y, static_cast<int32_t>(std::nearbyint(H / 2.0)));
  float most = 0;
  for (int32_t y = 1; y <= H; ++y)
    for (int32_t x = 1; x <= W; ++x) most = std::max(most, RM18(x, y, 1));
  EXPECT_NEAR(most, 200.0f, 1.0f);  // full ink at grey(1)

  EXPECT_EQ(RMUsed[29], -1);
  EXPECT_EQ(RMFile[29], "<RAF font matrice>");
  for (int32_t n : {30, 31}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(RMUsed[n], 0);
    EXPECT_EQ(RMMatrix(n).lbound(1), 1);
    EXPECT_EQ(RMMatrix(n).ubound(1), 1);
    EXPECT_EQ(RMMatrix(n).ubound(3), 1);
  }
  EXPECT_EQ(RMHdr[30].ImgYYYY, 60);  // headers stay
  EXPECT_TRUE(hasStatus(ui, "RAF type: scaling ..."));
  EXPECT_TRUE(hasStatus(ui, "RAF type: anti-aliasing ..."));
  EXPECT_EQ(ui.statusText(), "RAF type in image memory 18: Finished.");
  EXPECT_EQ(OptGeoTarMod, 2);
  EXPECT_EQ(GEOMaxTargetMargin, 1000);
}

// A huge-image run sets the frame value to -9999 for its length only; a new text image
// after it has a frame of 0.
TEST_F(TypeSetting, NewImageFrameAfterAHugeImageRun) {
  {
    huge::HugeRun run;
    run.setMargin(-9999);
  }
  Setting s;
  setNew(s);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM18(-15, -15, 1), 0.0f);
  EXPECT_EQ(RM18(RM18.ubound(1), 3, 1), 0.0f);
  EXPECT_EQ(RM18(0, 0, 1), 0.0f);
}

TEST_F(TypeSetting, AFailedRotationStretchLeavesTargetAndSettings) {
  // The user aborts at the first poll after the scaling has begun: in the resampling.
  ui.onPoll = [&](int) {
    if (hasStatus(ui, "RAF type: scaling ...")) FIXAbortFlag = -1;
  };
  image(5, 30, 30, 1, 42);
  const FIXMatrix before = RM05;
  OptGeoTarMod = 3;
  GEOMaxTargetMargin = 777;
  DIPAborted = 0;
  FIXAbortFlag = 0;
  FIXErrCode = 0;
  Setting s;
  s.size = 100;
  s.pos = RAFPosition{15, 15};
  ui.statusHistory.clear();
  SUBRafTypeText(RM05, 5, s.text, s.pos, s.font, s.size, s.spacing, s.grey, s.rotation, s.kappa, 0);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(RM05 == before);
  EXPECT_EQ(OptGeoTarMod, 3);
  EXPECT_EQ(GEOMaxTargetMargin, 777);
  EXPECT_FALSE(hasStatus(ui, "RAF type: anti-aliasing ..."));
  EXPECT_FALSE(hasStatus(ui, "RAF type in image memory 5: Finished."));
  EXPECT_EQ(RMUsed[30], -1);  // not released on the early way out
}

// Every character leaves the seven working files of its rotation-stretch in the work folder,
// each whole and nothing beside them, and waits for no disk: a map's lettering sets thousands.
TEST_F(TypeSetting, WorkingFilesOfACharacterWaitForNoDisk) {
  Setting s;
  s.text = "7";
  const uint64_t syncs = fileSyncCount();
  setNew(s);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(fileSyncCount(), syncs);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  const std::vector<std::string> want = {"tmp_af51.mat", "tmp_af52.mat", "tmp_af53.mat", "tmp_af54.mat",
                                         "tmp_rx20.pas", "tmp_rx21.coe", "tmp_rx22.coe"};
  EXPECT_EQ(names, want);
  for (const std::string& name : want) {
    std::string title;
    double u1 = 0, u2 = 0;
    MATMatrix m;
    MATErrCode = 0;
    MATRead(dir.file(name), title, u1, u2, m);
    EXPECT_EQ(MATErrCode, 0) << name;
    EXPECT_EQ(title.rfind("QUELBA ", 0), 0u) << name;
  }
}

TEST_F(TypeSetting, PointsToPixels) {
  struct Case {
    double points, dpi, pixels;
  };
  for (const Case& c : {Case{8, 508, 40}, Case{12, 254, 30}, Case{10, 300, 29.527559055118111}}) {
    double p = c.points, r = c.dpi;
    EXPECT_DOUBLE_EQ(SUBRafPointsToPixels(p, r), c.pixels);
  }
  double p = 8, r = 508;
  EXPECT_EQ(SUBRafPointsToPixels(p, r), 40.0);
}

TEST_F(TypeSetting, RafTestThroughTheEngine) {
  const std::string text = "0123456789 69,4 -5.2 (+-*/.,:;)";
  FontName = "h70-grotesk bold";
  FontSize = 16;
  FontSpacing = 105;
  std::fill(std::begin(FontValue), std::end(FontValue), 255.0f);
  RAFTestRotation = 15;
  RAFTestKappa = 0;
  RAFTestPosition = RAFPosition{1, 1};

  // The same setting made directly, into register 19, as the reference.
  Setting s;
  s.text = text;
  s.font = FontName;
  s.size = FontSize;
  s.spacing = FontSpacing;
  s.rotation = RAFTestRotation;
  setNew(s, 19);
  ASSERT_EQ(FIXErrCode, 0);

  runCommand("RAFTest", "NIL", 0, 0, 0, 0, 0, 0, text);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(FontName, "H70-GROTESK BOLD");
  EXPECT_EQ(RMUsed[18], -1);
  EXPECT_EQ(RMHdr[18].ImgNofB, 1);
  EXPECT_EQ(RMHdr[18].ImgXXXX, RMHdr[19].ImgXXXX);
  EXPECT_EQ(RMHdr[18].ImgYYYY, RMHdr[19].ImgYYYY);
  EXPECT_GT(RMHdr[18].ImgXXXX, 300);
  EXPECT_TRUE(RM18 == RM19);
  EXPECT_EQ(RAFTestPosition.X, s.pos.X);
  EXPECT_EQ(RAFTestPosition.Y, s.pos.Y);
  EXPECT_EQ(RMUsed[29], 0);  // the engine frees the scratch registers
}

// ---- outside judges ------------------------------------------------------------------------

// At size 40 the scale is 100 %: without rotation and curvature the text image is the raw
// matrice, pixel for pixel on the geo grid, after the same thresholds.
TEST_F(TypeSetting, FullSizeTextImageIsTheRawMatrice) {
  TestFlag = -1;
  Setting s;
  s.text = "0123456789";
  s.size = 40;
  setNew(s);
  ASSERT_EQ(FIXErrCode, 0);
  const FIXHeader& h = RMHdr[29];
  // Unit pixels: the target's geo grid is the source's, shifted by whole pixels.
  ASSERT_NEAR((h.GeoNEPX - h.GeoSWPX).toDouble(), h.ImgXXXX - 1, 1e-9);
  ASSERT_NEAR((h.GeoNEPY - h.GeoSWPY).toDouble(), h.ImgYYYY - 1, 1e-9);
  const double ox = h.GeoSWPX.toDouble() - 1, oy = h.GeoSWPY.toDouble() - 1;
  ASSERT_EQ(ox, std::nearbyint(ox));
  // RM30 still holds the weighted (here: copied) raw matrice in test mode; threshold it.
  std::string text = s.text, font = "H70-Grotesk";
  uint8_t spacing = 100;
  SUBRafMatriceBuild(RM30, 30, text, font, 40, spacing);
  int32_t compared = 0, inked = 0;
  for (int32_t y = 1; y <= 60; ++y)
    for (int32_t x = 1; x <= RMHdr[30].ImgXXXX; ++x) {
      const float v = RM30(x, y, 1);
      const float want = v < 96 ? 0.0f : v <= 160 ? (v - 96) * 4 : 255.0f;
      const int32_t tx = static_cast<int32_t>(x - ox), ty = static_cast<int32_t>(y - oy);
      ASSERT_NEAR(RM29(tx, ty, 1), want, 1.0) << x << ", " << y;
      ++compared;
      inked += want == 255;
    }
  EXPECT_GT(inked, 1000);
  EXPECT_EQ(compared, 60 * RMHdr[30].ImgXXXX);
}

// Writes register reg's interior as an 8-bit PGM, north up, values rounded and cut to 0..255.
void writePgm(int32_t reg, const std::string& path) {
  const int32_t W = RMHdr[reg].ImgXXXX, H = RMHdr[reg].ImgYYYY;
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << W << " " << H << "\n255\n";
  for (int32_t y = H; y >= 1; --y)
    for (int32_t x = 1; x <= W; ++x) {
      const double v = std::clamp(std::nearbyint(static_cast<double>(RMMatrix(reg)(x, y, 1))), 0.0, 255.0);
      out.put(static_cast<char>(static_cast<unsigned char>(v)));
    }
}

// A square matrice (60 x 60) keeps the frame the rotation-stretch builds around it square, so
// that the turned text image has the same pixel grid as the straight one, turned.
TEST_F(TypeSetting, RotationByNinetyDegreesIsTheTurnedText) {
  if (!haveTool("convert") || !haveTool("compare")) GTEST_SKIP() << "ImageMagick not installed";
  uint8_t squareSpacing = 0;
  for (int32_t sp = 80; sp <= 250 && squareSpacing == 0; ++sp) {
    std::string text = "47", font = "H70-Grotesk";
    uint8_t spacing = static_cast<uint8_t>(sp);
    SUBRafMatriceBuild(RM30, 30, text, font, 40, spacing);
    if (RMHdr[30].ImgXXXX == 60) squareSpacing = spacing;
  }
  ASSERT_NE(squareSpacing, 0);
  for (int turn = 0; turn < 2; ++turn) {
    Setting s;
    s.text = "47";
    s.size = 40;
    s.spacing = squareSpacing;
    s.rotation = 90 * turn;
    setNew(s, 18 + turn);
    ASSERT_EQ(FIXErrCode, 0);
    writePgm(18 + turn, dir.file(turn ? "turned.pgm" : "straight.pgm"));
  }
  EXPECT_EQ(RMHdr[19].ImgXXXX, RMHdr[18].ImgYYYY);
  EXPECT_EQ(RMHdr[19].ImgYYYY, RMHdr[18].ImgXXXX);
  ASSERT_EQ(runTool("convert " + dir.file("straight.pgm") + " -rotate 90 " + dir.file("magick.pgm")), 0);
  std::string out;
  runTool("compare -metric AE " + dir.file("magick.pgm") + " " + dir.file("turned.pgm") + " null: 2>&1", &out);
  EXPECT_EQ(out, "0");
  // The text is not blank: a blank image would turn into itself as well.
  int32_t inked = 0;
  for (int32_t y = 1; y <= RMHdr[18].ImgYYYY; ++y)
    for (int32_t x = 1; x <= RMHdr[18].ImgXXXX; ++x) inked += RM18(x, y, 1) > 200;
  EXPECT_GT(inked, 150);
}

// Mean ink column of the rows y0 .. y1 of register 18.
double inkColumn(int32_t y0, int32_t y1) {
  double sum = 0, weight = 0;
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = 1; x <= RMHdr[18].ImgXXXX; ++x) {
      const double v = RM18(x, y, 1);
      sum += v * x;
      weight += v;
    }
  return weight > 0 ? sum / weight : 0;
}

TEST_F(TypeSetting, ItalicLeansTheStemEast) {
  double lean[2] = {};
  for (int italic = 0; italic < 2; ++italic) {
    Setting s;
    s.text = "1";
    s.size = 40;
    s.font = italic ? "H70-Grotesk kursiv" : "H70-Grotesk";
    setNew(s);
    ASSERT_EQ(FIXErrCode, 0);
    // Rows of the stem, 6 to 12 rows above and below the text image's centre (the flag of
    // the "1" lies higher, its foot lower).
    const int32_t c = s.pos.Y;
    lean[italic] = inkColumn(c + 6, c + 12) - inkColumn(c - 12, c - 6);
  }
  EXPECT_NEAR(lean[0], 0, 1.5);  // the plain "1" stands upright (its flag aside)
  // tan 12 degrees over 18 rows: about 3.8 columns further east at the top.
  EXPECT_GT(lean[1] - lean[0], 2.5);
  EXPECT_LT(lean[1] - lean[0], 5.5);
}

}  // namespace
}  // namespace qlb::test
