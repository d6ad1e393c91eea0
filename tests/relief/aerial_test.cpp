// Aerial perspective: the DEM memory (from the accumulator, from a file with and without the
// question, released), its check against the accumulator, the four effects by hand values
// and their limits, equal heights, abort; gdal_calc.py as the judge of the formulas.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "fix/image_io.h"
#include "relief/aerial.h"
#include "relief_fixture.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

constexpr int32_t kDem = 19;

class Aerial : public ReliefTest {
 protected:
  void SetUp() override {
    ReliefTest::SetUp();
    setImage(W, H, 1, [](int32_t x, int32_t y, int32_t b) { return 10.0 * x + y + 100 * b; });
    setDem([](int32_t x, int32_t) { return 100.0 * x; });
  }
  template <class F>
  static void setImage(int32_t X, int32_t Y, int32_t B, F f) {
    image(0, X, Y, B, f);
  }
  // The DEM memory with the accumulator's size and corners, z(x, y) frame included.
  template <class F>
  static void setDem(F z) {
    const FIXHeader acc = RMHdr[0];
    const FIXMatrix accMatrix = RM00;
    image(kDem, acc.ImgXXXX, acc.ImgYYYY, 1, [&](int32_t x, int32_t y, int32_t) { return z(x, y); });
    RMHdr[kDem] = acc;
    RMHdr[kDem].ImgNofB = 1;
  }
  // An effect through the engine with D1 = h1, D2 = h2 and the cells.
  static void effect(const char* command, double h1, double h2, std::vector<double> cells, int32_t L1 = 0) {
    cells.resize(4, 0);
    CmdParD1 = cells[0];
    CmdParD2 = cells[1];
    CmdParD3 = cells[2];
    CmdParD4 = cells[3];
    CommandRequest r{command, "UNI", L1, 0, 0, 0, h1, h2, "", ""};
    squeeze(r);
  }
  static void nil(const char* command) {
    CommandRequest r{command, "NIL", 0, 0, 0, 0, 0, 0, "", ""};
    squeeze(r);
  }
  static constexpr int32_t W = 6, H = 4;
};

TEST_F(Aerial, EffectsByHand) {
  // Pixel (x, y, b) holds 10 x + y + 100 b at the height 100 x; h1 = 100, h2 = 300 give
  // r = (x - 1) / 2.
  struct Case {
    const char* command;
    std::vector<double> cells;
    int32_t L1;
    int32_t x, y, b;
    float want;
  };
  const Case cases[] = {
      // f = 2^r: at h1 unchanged, at h2 doubled and moved from pg, at 2 h2 - h1 squared.
      {"AirContrastLog", {2, 40}, 0, 1, 1, 1, 111},
      {"AirContrastLog", {2, 40}, 0, 3, 1, 1, 2 * 131 - 40},
      {"AirContrastLog", {2, 40}, 0, 5, 2, 1, 4 * 152 - 3 * 40},
      // below h1 the contrast falls: f = 2^-0.5 at x = 0 (r = -1/2) is not exact; f2 = 4 gives 1/2.
      {"AirContrastLog", {4, 40}, 0, 0, 1, 1, 0.5f * 101 + 0.5f * 40},
      // f = 1 + (f2 - 1) r.
      {"AirContrastLin", {3, 10}, 0, 3, 1, 1, 3 * 131 - 2 * 10},
      {"AirContrastLin", {3, 10}, 0, 5, 1, 1, 5 * 151 - 4 * 10},
      // f2 = 0 turns the pixel at h2 into pg.
      {"AirContrastLin", {0, 77}, 0, 3, 2, 1, 77},
      // f may become negative: r = 3/2, f = 1 - 1.5 x 2 = -2.
      {"AirContrastLin", {-1, 0}, 0, 4, 1, 1, -2 * 141},
      {"AirLuminance", {32}, 0, 2, 1, 1, 121 + 16},
      {"AirLuminance", {-32}, 0, 5, 3, 1, 153 - 64},
  };
  const FIXMatrix source = RM00;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " x " + std::to_string(c.x));
    RM00 = source;
    effect(c.command, 100, 300, c.cells, c.L1);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RM00(c.x, c.y, c.b), c.want);
  }
  EXPECT_EQ(platform().statusText(), "Aerial perspective by brightness: Finished.");
}

TEST_F(Aerial, ColourOffsetsTurnWithTheComplementSign) {
  setImage(W, H, 3, [](int32_t x, int32_t y, int32_t b) { return 10.0 * x + y + 100 * b; });
  setDem([](int32_t x, int32_t) { return 100.0 * x; });
  const FIXMatrix source = RM00;
  const FIXHeader header = RMHdr[0];
  struct Case {
    int32_t complement;
    float factor;  // of the offsets
  };
  for (const Case& c : {Case{1, 1}, Case{7, 1}, Case{-1, -1}, Case{-5, -1}, Case{0, 0}}) {
    SCOPED_TRACE(c.complement);
    RM00 = source;
    RMHdr[0] = header;
    // Four offsets on three bands: the fourth has no band to act on.
    effect("AirColor", 100, 300, {10, 20, 30, 40}, c.complement);
    ASSERT_EQ(FIXErrCode, 0);
    ASSERT_EQ(RM00.ubound(3), 3);
    for (int32_t b = 1; b <= 3; ++b)
      for (int32_t x = -15; x <= W + 16; ++x) {
        const float r = (100.0f * x - 100) / 200;
        ASSERT_EQ(RM00(x, 2, b), source(x, 2, b) + c.factor * (10.0f * b) * r) << x << " " << b;
      }
    if (c.complement == 0) {
      EXPECT_TRUE(RM00 == source);
    }
  }
  EXPECT_TRUE(RMHdr[0] == header);  // the target's header stays
}

TEST_F(Aerial, ContrastFactorLimitsOfTheLogarithmicEffect) {
  const FIXMatrix source = RM00;
  // f2 = 1 leaves the image as it is; f2 = 0.001 works as 0.01, 500 as 100.
  effect("AirContrastLog", 100, 300, {1, 50});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(RM00 == source);
  struct Case {
    double given, used;
  };
  for (const Case& c : {Case{0.001, 0.01}, Case{500, 100}}) {
    SCOPED_TRACE(c.given);
    RM00 = source;
    effect("AirContrastLog", 100, 300, {c.given, 0});
    const FIXMatrix got = RM00;
    RM00 = source;
    effect("AirContrastLog", 100, 300, {c.used, 0});
    EXPECT_TRUE(got == RM00);
  }
  // The linear effect has no such limits: f2 = 500 at h2 multiplies by 500.
  RM00 = source;
  effect("AirContrastLin", 100, 300, {500, 0});
  EXPECT_EQ(RM00(3, 1, 1), 500.0f * 131);
}

TEST_F(Aerial, EqualHeightsReachTheExponentAndFactorLimits) {
  // h2 becomes the next representable height above h1 (0.0001 above where the 32-bit reals
  // hold it): one metre above h1 is thousands of times the reference change. The exponent
  // stops at 150 and f at 1e6; below h1 f falls towards 0 and the pixel to pg.
  for (double h1 : {100.0, 3000.0, -5000.0}) {
    SCOPED_TRACE(h1);
    setImage(W, H, 1, [](int32_t, int32_t, int32_t) { return 2.0; });
    setDem([&](int32_t x, int32_t) { return x == 1 ? h1 : (x == 2 ? h1 + 1 : h1 - 1); });
    effect("AirContrastLog", h1, h1, {2, 5});
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RM00(1, 1, 1), 2.0f);
    EXPECT_EQ(RM00(2, 1, 1), 1e6f * 2 + (1 - 1e6f) * 5);
    EXPECT_EQ(RM00(3, 1, 1), 5.0f);
    // 1.05^150 is about 1507: the exponent limit alone.
    setImage(W, H, 1, [](int32_t, int32_t, int32_t) { return 2.0; });
    effect("AirContrastLog", h1, h1, {1.05, 0});
    EXPECT_EQ(RM00(2, 1, 1), static_cast<float>(std::pow(static_cast<double>(1.05f), 150.0)) * 2);
  }
}

TEST_F(Aerial, DemMemoryMustMatchTheAccumulator) {
  struct Case {
    const char* what;
    void (*spoil)();
    uint8_t code;
    const char* text;
  };
  const Case cases[] = {
      {"not loaded", [] { DIPRegFree(RMMatrix(kDem), kDem); }, 73, "Elevation model not found"},
      {"columns", [] { image(kDem, W + 1, H, 1, [](int32_t, int32_t, int32_t) { return 0.0; }); }, 67,
       "Different image or band width"},
      {"rows", [] { image(kDem, W, H - 1, 1, [](int32_t, int32_t, int32_t) { return 0.0; }); }, 68,
       "Different image or band height"},
      {"corner in the fourth decimal",
       [] { RMHdr[kDem].GeoNEPY = RMHdr[kDem].GeoNEPY + Fixed4::fromRaw(1); }, 69,
       "Different geo coordinates in bands or images"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setDem([](int32_t x, int32_t) { return 100.0 * x; });
    c.spoil();
    std::string text;
    resetErrorGlobals();
    SUBAirCheckDem(text);
    EXPECT_EQ(FIXErrCode, c.code);
    EXPECT_EQ(text, c.text);
    // The effect stops before anything is written.
    for (const char* command : {"AirContrastLog", "AirColor"}) {
      resetErrorGlobals();
      const FIXMatrix before = RM00;
      ui.boxes.clear();
      ui.boxAnswers.push_back(MsgAnswer::Ok);
      effect(command, 0, 100, {2, 0});
      EXPECT_EQ(FIXErrCode, c.code);
      EXPECT_TRUE(RM00 == before);
      ASSERT_EQ(ui.boxes.size(), 1u);
      const bool log = std::string(command) == "AirContrastLog";
      EXPECT_EQ(ui.boxes[0].title, log ? "Aerial perspective by contrast/logarithmical" : "Aerial perspective by color");
      EXPECT_EQ(ui.boxes[0].text, std::string("Not to accumulator matching DEM memory RM19: \r\n\r\n") + c.text +
                                      "\r\n\r\n" +
                                      (log ? "Please load RM19: with a DEM in the accumulator geometry."
                                           : "Please load RM19: with a DEM in accumulators geometry."));
    }
  }
  // Bands and data types are not compared; a fitting memory leaves the code and says " ...".
  setDem([](int32_t x, int32_t) { return 100.0 * x; });
  RMHdr[kDem].ImgNofB = 3;
  RMHdr[kDem].ImgDTyp = "BYTE";
  resetErrorGlobals();
  std::string text;
  SUBAirCheckDem(text);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(text, " ...");
}

TEST_F(Aerial, DemMemoryFromTheAccumulatorAndItsRelease) {
  DIPRegFree(RMMatrix(kDem), kDem);
  setImage(W, H, 1, [](int32_t x, int32_t y, int32_t) { return 3.0 * x - y; });
  nil("AirPrepareA");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMUsed[kDem], -1);
  EXPECT_TRUE(RMMatrix(kDem) == RM00);
  EXPECT_TRUE(statusSeen("Load DEM memory RM19: from accumulator ..."));
  EXPECT_TRUE(statusSeen("DEM loaden into RM19: Finished."));
  // Used on the image itself: h1 = 0, h2 = 10 and a brightness of 10 add the height.
  effect("AirLuminance", 0, 10, {10});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00(4, 2, 1), 20.0f);
  nil("AirFree");
  EXPECT_EQ(RMUsed[kDem], 0);
  EXPECT_TRUE(statusSeen("DEM memory RM19: unloaden."));
}

TEST_F(Aerial, DemMemoryFromAFileAsksOnlyWhenTheGeometryDiffers) {
  TempDir dir;
  const std::string file = dir.file("dem.fix");
  // The DEM as a file of the accumulator's geometry.
  FIXHeader h = RMHdr[kDem];
  FIXMatWrite(h, RMMatrix(kDem), file);
  ASSERT_EQ(FIXErrCode, 0);
  const FIXMatrix dem = RMMatrix(kDem);
  DIPRegFree(RMMatrix(kDem), kDem);

  // Same size and corners: loaded without a question.
  ui.fileAnswers.push_back(ScriptedPlatform::file(file));
  nil("AirPrepareF");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(RMUsed[kDem], -1);
  EXPECT_EQ(RMMatrix(kDem)(3, 2, 1), dem(3, 2, 1));
  EXPECT_EQ(ui.fileDialogs.back().title, "Load DEM memory RM19: from file");
  EXPECT_TRUE(statusSeen("Load DEM memory from file ..."));
  EXPECT_TRUE(statusSeen("Load DEM memory RM1i9: from file: Finished."));
  EXPECT_EQ(RMUsed[31], 0);

  // Another corner: the question; No and Cancel end without a code and load nothing.
  RMHdr[0].GeoSWPX = RMHdr[0].GeoSWPX + Fixed4::fromInt(1);
  DIPRegFree(RMMatrix(kDem), kDem);
  for (MsgAnswer a : {MsgAnswer::No, MsgAnswer::Cancel}) {
    ui.fileAnswers.push_back(ScriptedPlatform::file(file));
    ui.boxAnswers.push_back(a);
    ui.boxes.clear();
    nil("AirPrepareF");
    EXPECT_EQ(FIXErrCode, 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Warning: image and accumulator have different geo references. Continue?");
    EXPECT_EQ(ui.boxes[0].title, "Höhenmodell aus Datei laden");
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(RMUsed[kDem], 0);
    EXPECT_TRUE(statusSeen("Load DEM memory RM19: from file: Aborted."));
  }
  // Yes loads it all the same.
  ui.fileAnswers.push_back(ScriptedPlatform::file(file));
  ui.boxAnswers.push_back(MsgAnswer::Yes);
  nil("AirPrepareF");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMUsed[kDem], -1);
  // A cancelled file dialog ends with its code.
  ui.fileAnswers.push_back(FileDialogResult{});
  nil("AirPrepareF");
  EXPECT_EQ(FIXErrCode, 91);
}

TEST_F(Aerial, AbortLeavesTheRowsDone) {
  setImage(W, 70, 2, [](int32_t, int32_t, int32_t) { return 1.0; });
  setDem([](int32_t, int32_t) { return 200.0; });
  ui.abortOnPoll = 3;
  effect("AirLuminance", 100, 200, {5});
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(DIPAborted, -1);
  // The rows up to the poll that saw the abort are done (1 + 5), the rest of band 1 and all
  // of band 2 hold 0.
  int32_t last = -16;
  while (last < 86 && RM00(1, last + 1, 1) == 6.0f) ++last;
  EXPECT_EQ(last % 20, 0);
  EXPECT_GE(last, 0);
  EXPECT_LT(last, 86);
  EXPECT_EQ(mismatches(0, 1, -15, W + 16, last + 1, 86, 0), 0);
  EXPECT_EQ(mismatches(0, 2, -15, W + 16, -15, 86, 0), 0);
}

// The logarithmic contrast of pixel (x, y) in band b as the formula gives it, with the
// accumulator's source and the DEM memory as they are, h1 = 100, h2 = 300, f2 and pg.
float logContrast(const FIXMatrix& source, int32_t x, int32_t y, int32_t b, float f2, float pg) {
  const float r = (RMMatrix(kDem)(x, y, 1) - 100.0f) / 200.0f;
  const float a = r < -150 ? -150.0f : (r > 150 ? 150.0f : r);
  double f = std::pow(static_cast<double>(f2), static_cast<double>(a));
  if (f > 1000000) f = 1000000;
  const float ff = static_cast<float>(f);
  const float haze = static_cast<float>((1.0 - ff) * pg);
  return static_cast<float>(static_cast<double>(ff) * source(x, y, b) + haze);
}

// Rows of band b, from the first frame row on, whose every pixel is what `want` gives.
template <class Want>
int32_t leadingRows(int32_t b, Want want) {
  int32_t rows = 0;
  for (int32_t y = RM00.lbound(2); y <= RM00.ubound(2); ++y, ++rows)
    for (int32_t x = RM00.lbound(1); x <= RM00.ubound(1); ++x)
      if (RM00(x, y, b) != want(x, y)) return rows;
  return rows;
}

TEST_F(Aerial, LogarithmicContrastOfEveryBandFollowsItsFormula) {
  // Three bands over an irregular DEM, frame included: each band's pixels take the factor of
  // their own height, as band 1 does.
  setImage(W, 9, 3, [](int32_t x, int32_t y, int32_t b) { return 37.0 * b + 3.25 * x - 1.5 * y; });
  setDem([](int32_t x, int32_t y) { return 150.0 + 97.3 * std::sin(0.7 * x + 0.3 * y); });
  const FIXMatrix source = RM00;
  effect("AirContrastLog", 100, 300, {2.5, 40});
  ASSERT_EQ(FIXErrCode, 0);
  const int32_t rows = RM00.ubound(2) - RM00.lbound(2) + 1;
  for (int32_t b = 1; b <= 3; ++b)
    EXPECT_EQ(leadingRows(b, [&](int32_t x, int32_t y) { return logContrast(source, x, y, b, 2.5f, 40.0f); }), rows)
        << "band " << b;
}

TEST_F(Aerial, LogarithmicContrastStoppedLeavesTheBandsAndRowsDoneAndZeroElsewhere) {
  setImage(W, 70, 3, [](int32_t x, int32_t y, int32_t b) { return 10.0 * b + x + 0.5 * y; });
  setDem([](int32_t x, int32_t) { return 100.0 + 20 * x; });
  const FIXMatrix source = RM00;
  const int32_t rows = RM00.ubound(2) - RM00.lbound(2) + 1;
  auto formula = [&](int32_t b) {
    return [&, b](int32_t x, int32_t y) { return logContrast(source, x, y, b, 4.0f, 40.0f); };
  };
  auto zero = [](int32_t, int32_t) { return 0.0f; };
  // An abort in band I and in band III (five polls a band, at rows 0, 20 .. 80).
  for (const auto& [poll, stoppedBand] : {std::pair{3, 1}, std::pair{13, 3}}) {
    SCOPED_TRACE("poll " + std::to_string(poll));
    RM00 = source;
    ui.pollCount = 0;
    ui.abortOnPoll = poll;
    effect("AirContrastLog", 100, 300, {4, 40});
    EXPECT_EQ(FIXErrCode, 90);
    EXPECT_EQ(DIPAborted, -1);
    for (int32_t b = 1; b <= 3; ++b) {
      if (b < stoppedBand) {
        EXPECT_EQ(leadingRows(b, formula(b)), rows) << "band " << b;
      } else if (b == stoppedBand) {
        const int32_t done = leadingRows(b, formula(b));
        EXPECT_EQ((done - 16) % 20, 0) << done;  // up to a polled row, 0 included
        EXPECT_GT(done, 16);
        EXPECT_LT(done, rows);
        EXPECT_EQ(mismatches(0, b, -15, W + 16, RM00.lbound(2) + done, RM00.ubound(2), 0), 0) << "band " << b;
      } else {
        EXPECT_EQ(leadingRows(b, zero), rows) << "band " << b;
      }
    }
  }
  ui.abortOnPoll = 0;

  // A result beyond the float range in row 2 of band III: the failure, bands I and II done,
  // band III up to that row (which is written), 0 after it.
  setImage(W, 70, 3, [](int32_t x, int32_t y, int32_t b) { return b == 3 && y == 2 ? 3e38 : 10.0 * b + x; });
  const FIXMatrix big = RM00;
  effect("AirContrastLog", 100, 300, {4, 40});
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 6);
  for (int32_t b = 1; b <= 2; ++b)
    EXPECT_EQ(leadingRows(b, [&](int32_t x, int32_t y) { return logContrast(big, x, y, b, 4.0f, 40.0f); }), rows);
  EXPECT_EQ(leadingRows(3, [&](int32_t x, int32_t y) { return logContrast(big, x, y, 3, 4.0f, 40.0f); }), 15 + 2 + 1);  // rows -15 .. 2
  EXPECT_EQ(mismatches(0, 3, -15, W + 16, 3, RM00.ubound(2), 0), 0);
}

// ---- gdal_calc.py as the judge ------------------------------------------------------------------

TEST_F(Aerial, EffectsEqualGdalCalcOnAnRgbImageAndADem) {
  if (!haveTool("gdal_calc.py")) GTEST_SKIP() << "gdal_calc.py not installed";
  constexpr int32_t X = 23, Y = 17;
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> grey(0, 255), height(-200, 1800);
  setImage(X, Y, 3, [&](int32_t, int32_t, int32_t) { return std::nearbyint(grey(rng)); });
  setDem([&](int32_t, int32_t) { return std::nearbyint(height(rng)); });
  const FIXMatrix source = RM00;
  TempDir dir;
  // The image's three bands and the DEM as raw Float32 rasters, north row first.
  auto vrt = [&](const std::string& name, int32_t reg, int32_t bands) {
    std::string raw, body;
    for (int32_t b = 1; b <= bands; ++b)
      for (int32_t y = Y; y >= 1; --y) raw.append(reinterpret_cast<const char*>(RMMatrix(reg).ptr(1, y, b)), 4 * X);
    writeAll(dir.file(name + ".raw"), raw);
    for (int32_t b = 1; b <= bands; ++b)
      body += "<VRTRasterBand dataType=\"Float32\" band=\"" + std::to_string(b) +
              "\" subClass=\"VRTRawRasterBand\"><SourceFilename relativeToVRT=\"1\">" + name +
              ".raw</SourceFilename><ImageOffset>" + std::to_string(4 * X * Y * (b - 1)) +
              "</ImageOffset><PixelOffset>4</PixelOffset><LineOffset>" + std::to_string(4 * X) +
              "</LineOffset><ByteOrder>LSB</ByteOrder></VRTRasterBand>";
    writeAll(dir.file(name + ".vrt"), "<VRTDataset rasterXSize=\"" + std::to_string(X) + "\" rasterYSize=\"" +
                                          std::to_string(Y) + "\"><GeoTransform>0, 1, 0, " + std::to_string(Y) +
                                          ", 0, -1</GeoTransform>" + body + "</VRTDataset>");
  };
  vrt("img", 0, 3);
  vrt("dem", kDem, 1);
  const double h1 = 100, h2 = 1100;
  struct Case {
    const char* command;
    std::vector<double> cells;
    int32_t L1;
    std::string calc;  // A grey value, B height
  };
  const std::string r = "((B-100.0)/1000.0)";
  const Case cases[] = {
      {"AirContrastLog", {0.5, 128}, 0,
       "numpy.minimum(0.5**numpy.clip(" + r + ",-150,150),1e6)*A+(1-numpy.minimum(0.5**numpy.clip(" + r +
           ",-150,150),1e6))*128"},
      {"AirContrastLin", {2.5, 30}, 0, "(1+1.5*" + r + ")*A+(1-(1+1.5*" + r + "))*30"},
      {"AirLuminance", {-40}, 0, "A-40*" + r},
      {"AirColor", {20, 20, 20, 0}, -1, "A-20*" + r},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string out = dir.file(std::string(c.command) + ".tif");
    const std::string cmd = "gdal_calc.py --quiet -A '" + dir.file("img.vrt") + "' -B '" + dir.file("dem.vrt") +
                            "' --allBands=A --type=Float64 --calc=\"" + c.calc + "\" --outfile='" + out +
                            "' 2>&1 && gdal_translate -q -of ENVI -co INTERLEAVE=BSQ -ot Float64 '" + out + "' '" + out + ".raw' 2>&1";
    std::string log;
    ASSERT_EQ(runTool(cmd, &log), 0) << cmd << "\n" << log;
    const std::string bytes = readAll(out + ".raw");
    ASSERT_EQ(bytes.size(), 8u * X * Y * 3);
    std::vector<double> want(static_cast<size_t>(X) * Y * 3);
    std::memcpy(want.data(), bytes.data(), bytes.size());
    RM00 = source;
    effect(c.command, h1, h2, c.cells, c.L1);
    ASSERT_EQ(FIXErrCode, 0);
    int wrong = 0;
    for (int32_t b = 1; b <= 3; ++b)
      for (int32_t y = 1; y <= Y; ++y)
        for (int32_t x = 1; x <= X; ++x) {
          const double w = want[(static_cast<size_t>(b - 1) * Y + (Y - y)) * X + (x - 1)];
          const double got = RM00(x, y, b);
          // Relative to the grey range: the two terms of a contrast change may cancel.
          if (std::fabs(got - w) > 1e-5 * std::max(256.0, std::fabs(w)) && ++wrong <= 3)
            ADD_FAILURE() << "(" << x << ", " << y << ", " << b << "): " << got << " vs " << w;
        }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace qlb::test
