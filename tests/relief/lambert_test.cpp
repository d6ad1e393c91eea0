// Lambert illumination through the engine: plane tones worked out by hand, the unit check
// (before anything is cleared), the effective pixel size written back, the header levels,
// the coloured bands, abort and failure; gdaldem's Zevenbergen-Thorne hillshade as the judge
// of the cosines.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "relief_fixture.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kDeg = kPi / 180;

class Lambert : public ReliefTest {
 protected:
  void SetUp() override {
    ReliefTest::SetUp();
    dem(W, H, [](int32_t, int32_t) { return 100.0; });
  }
  // RM00 := a DEM in metres from z(x, y), frame included.
  template <class F>
  static void dem(int32_t X, int32_t Y, F z) {
    image(0, X, Y, 1, [&](int32_t x, int32_t y, int32_t) { return z(x, y); });
    RMHdr[0].RadUnit = "m";
  }
  // "Lambert-Beleuchtung" as the menu sends it; cell 1 afterwards.
  double plain(double az, double h, double p, double f, double native) {
    CmdParD1 = p;
    CmdParD2 = f;
    CmdParD3 = native;
    CommandRequest r{"Lambert-Beleuchtung", "UNI", 0, 0, 0, 0, az, h, "", ""};
    squeeze(r);
    return CmdParD1;
  }
  double coloured(double az, double h, double p, double f, double d, double native) {
    CmdParD1 = p;
    CmdParD2 = f;
    CmdParD3 = d;
    CmdParD4 = native;
    CommandRequest r{"Lambert-Farbbeleuchtung", "UNI", 0, 0, 0, 0, az, h, "", ""};
    squeeze(r);
    return CmdParD1;
  }
  static constexpr int32_t W = 12, H = 9;
};

TEST_F(Lambert, FlatDemIsThePlaneToneInBothModes) {
  // Every cosine is sin 45 degrees, which is also the largest: native zero everywhere
  // computed, normalised white (0) with the plane grey value 0.00.
  plain(315, 45, 25, 10, 1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(mismatches(0, 1, -14, W + 15, -14, H + 15, 0), 0);
  EXPECT_EQ(RMHdr[0].RadMode.trimmed(), "MONO");
  EXPECT_EQ(platform().statusText(),
            "Lambert illumination finished (planes in zero tone but irregular black and white level).");
  EXPECT_EQ(RMHdr[0].RadBLev, Fixed4::fromInt(-255));
  EXPECT_EQ(RMHdr[0].RadWLev, Fixed4::fromInt(0));

  dem(W, H, [](int32_t, int32_t) { return 100.0; });
  plain(315, 45, 25, 10, 0);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(mismatches(0, 1, -15, W + 16, -15, H + 16, 0, 1e-4f), 0);
  EXPECT_EQ(RMHdr[0].ImgDTyp.trimmed(), "BYTE");
  EXPECT_EQ(RMHdr[0].RadBLev, Fixed4::fromInt(255));
  EXPECT_EQ(RMHdr[0].RadWLev, Fixed4::fromInt(0));
  EXPECT_EQ(platform().statusText(), "Lambert illumination finished (planes have grey value 0.00 white=0, black=255).");
}

TEST_F(Lambert, PlanesFacingTowardsAndAwayFromTheLight) {
  // Light from the north at 45 degrees over a plane whose slope a falls northwards (negative:
  // southwards): the angle to the light is 45 - a, cos = cos(45 - a), which is also the
  // largest cosine m. Native, v = 127.5 (cos - sin 45) / m; the levels lie P = 127.5 sin 45 / m
  // below the light-shadow norm's.
  for (double a : {45.0, 20.0, -20.0}) {
    SCOPED_TRACE(a);
    // Pixel size 25 and factor 10 give s = 2.5.
    const double fall = 2.5 * std::tan(a * kDeg);
    dem(W, H, [&](int32_t, int32_t y) { return -fall * y; });
    EXPECT_DOUBLE_EQ(plain(0, 45, 25, 10, 1), 2.5);
    ASSERT_EQ(FIXErrCode, 0);
    const double m = std::cos((45 - a) * kDeg), P = 127.5 * std::sin(45 * kDeg) / m;
    // The cosines of the frame's outermost rows are never computed; the rest is one plane.
    EXPECT_EQ(mismatches(0, 1, -14, W + 15, -14, H + 15, static_cast<float>(127.5 - P), 1e-3f), 0);
    EXPECT_NEAR(RMHdr[0].RadBLev.toDouble(), -127.5 - P, 1e-3);
    EXPECT_NEAR(RMHdr[0].RadWLev.toDouble(), 127.5 - P, 1e-3);
  }
}

TEST_F(Lambert, UnitsOtherThanMetresAreRefusedBeforeTheAccumulatorIsCleared) {
  struct Case {
    const char* unit;
    uint8_t code;
  };
  for (const Case& c : {Case{"m", 0}, Case{"Meter", 0}, Case{"METRES", 0}, Case{"FT", 92}, Case{"", 92}}) {
    for (bool colouredRun : {false, true}) {
      SCOPED_TRACE(std::string(c.unit) + (colouredRun ? " coloured" : " plain"));
      resetErrorGlobals();
      dem(W, H, [](int32_t x, int32_t y) { return x + 2 * y; });
      RMHdr[0].RadUnit = c.unit;
      const FIXMatrix before = RM00;
      ui.boxes.clear();
      ui.allowUnexpectedBoxes = true;  // the engine reports the code after the box
      const double s = colouredRun ? coloured(315, 45, 25, 10, -30, 1) : plain(315, 45, 25, 10, 1);
      EXPECT_EQ(FIXErrCode, c.code);
      if (c.code == 0) {
        EXPECT_EQ(s, 2.5);
        EXPECT_TRUE(ui.boxes.empty());
        continue;
      }
      // Nothing changed: not the image, not the pixel size.
      EXPECT_TRUE(RM00 == before);
      EXPECT_EQ(s, 25);
      ASSERT_EQ(ui.boxes.size(), 1u);
      const std::string name = colouredRun ? "colored Lambert illumination" : "Lambert illumination";
      EXPECT_EQ(ui.boxes[0].text, "The " + name + " needs the RadUnit Meter (»M«) at DEM.");
      EXPECT_EQ(ui.boxes[0].title,
                (colouredRun ? "Colored Lambert illumination" : "Lambert illumination") + std::string(": Error message"));
    }
  }
}

TEST_F(Lambert, NegativeFactorOnA25mDemGivesNativeOutputAndShiftedLevels) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> z(0, 50);
  dem(W, H, [&](int32_t, int32_t) { return z(rng); });
  // The menu sends |f| = 10 and the native flag for -10.
  EXPECT_DOUBLE_EQ(plain(315, 30, 25, 10, 1), 2.5);
  ASSERT_EQ(FIXErrCode, 0);
  // Planes are zero: v + P is 127.5 cos / m, within -127.5 .. 127.5, and both levels are
  // the norm's lowered by P.
  const double B = RMHdr[0].RadBLev.toDouble(), Wl = RMHdr[0].RadWLev.toDouble();
  EXPECT_NEAR(Wl - B, 255, 1e-9);
  const double P = 127.5 - Wl;
  EXPECT_GT(P, 0);
  float lo = 1e9f, hi = -1e9f;
  for (int32_t y = -14; y <= H + 15; ++y)
    for (int32_t x = -14; x <= W + 15; ++x) {
      lo = std::min(lo, RM00(x, y, 1));
      hi = std::max(hi, RM00(x, y, 1));
    }
  // One of the extremes is exactly at the end of the range (the largest |cos|).
  EXPECT_TRUE(std::fabs(hi + P - 127.5) < 1e-3 || std::fabs(lo + P + 127.5) < 1e-3) << lo << " " << hi;
  EXPECT_GE(lo + P, -127.5 - 1e-3);
  EXPECT_LE(hi + P, 127.5 + 1e-3);
}

TEST_F(Lambert, TheSteepestFacetSetsTheStretchWhereverItLiesInTheRow) {
  // A row of 263 computed pixels: a block of 256, then lanes of 4 and a remainder of 3. One
  // spike, whose facets (tilted 35 degrees, one of them towards the light) give the extreme
  // cosines, goes to each part of it; in native output the extreme's pixel is then exactly at
  // the end of the range and none lies beyond.
  constexpr int32_t X = 233, Y = 5;
  for (const bool colouredRun : {false, true})
    for (const int32_t spike : {-14, -13, 0, 240, 241, 242, 243, 244, 245, X + 12, X + 13, X + 14, X + 15}) {
      SCOPED_TRACE(testing::Message() << (colouredRun ? "coloured" : "plain") << ", spike at column " << spike);
      dem(X, Y, [&](int32_t x, int32_t y) { return x == spike && y == 2 ? 14.0 : 0.0; });
      if (colouredRun)
        coloured(315, 45, 10, 1, 30, 1);
      else
        plain(315, 45, 10, 1, 1);
      ASSERT_EQ(FIXErrCode, 0);
      const double P = 127.5 - RMHdr[0].RadWLev.toDouble();
      double largest = 0;
      for (int32_t b = 1; b <= RM00.ubound(3); ++b)
        for (int32_t y = RM00.lbound(2); y <= RM00.ubound(2); ++y)
          for (int32_t x = RM00.lbound(1); x <= RM00.ubound(1); ++x) largest = std::max(largest, std::fabs(RM00(x, y, b) + P));
      EXPECT_NEAR(largest, 127.5, 1e-3);
    }
}

TEST_F(Lambert, TinyFactorFlattensTheReliefToThePlaneTone) {
  // The menu's factor 0 becomes 1e-6: s = p x 1e6.
  dem(W, H, [](int32_t x, int32_t y) { return 10.0 * x + 5.0 * y; });
  EXPECT_DOUBLE_EQ(plain(315, 45, 25, 0.000001, 1), 25000000);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(mismatches(0, 1, -14, W + 15, -14, H + 15, 0, 1e-3f), 0);
}

TEST_F(Lambert, ColouredBandsAreThreeLightsWithOneStretch) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> z(0, 30);
  dem(W, H, [&](int32_t, int32_t) { return z(rng); });
  const FIXMatrix source = RM00;
  const FIXHeader header = RMHdr[0];
  // d = 0: three equal bands.
  coloured(300, 40, 10, 2, 0, 1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0].RadMode.trimmed(), "RGB");
  EXPECT_EQ(RMHdr[0].ImgNofB, 3);
  ASSERT_EQ(RM00.ubound(3), 3);
  EXPECT_EQ(std::memcmp(RM00.ptr(-15, -15, 1), RM00.ptr(-15, -15, 2), RM00.bandStride() * 4), 0);
  EXPECT_EQ(std::memcmp(RM00.ptr(-15, -15, 1), RM00.ptr(-15, -15, 3), RM00.bandStride() * 4), 0);
  // The plain illumination of the middle light gives band 2 exactly when d = 0.
  const FIXMatrix colouredResult = RM00;
  RM00 = source;
  RMHdr[0] = header;
  plain(300, 40, 10, 2, 1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(std::memcmp(RM00.ptr(-15, -15, 1), colouredResult.ptr(-15, -15, 2), RM00.bandStride() * 4), 0);

  // d = 30: band 1 lit from az + d, band 3 from az - d; normalised, all bands share the levels.
  RM00 = source;
  RMHdr[0] = header;
  coloured(300, 40, 10, 2, 30, 0);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0].RadBLev, Fixed4::fromInt(255));
  EXPECT_EQ(platform().statusText().rfind("Lambert illumination finished (planes have grey value ", 0), 0u);
  EXPECT_NE(std::memcmp(RM00.ptr(-15, -15, 1), RM00.ptr(-15, -15, 3), RM00.bandStride() * 4), 0);
}

TEST_F(Lambert, NormalisedResultsAreTheSameOutsideTestMode) {
  // Outside test mode the normalization goes over the result itself instead of through
  // RM31. Against test mode: the same bits, header, texts, progress and code, through to
  // the end and when the user stops during the normalization (the result then is the
  // stretched one) or before it.
  struct Case {
    bool colouredLight;
    const char* status;  // the user aborts at this status text (empty: never)
  };
  const Case cases[] = {
      {false, ""},
      {true, ""},
      {false, "Grau value normalization, band I: Address 0"},
      {true, "Grau value normalization, band II: Address 20"},
      {true, "Colored Lambert illumination, pass 2/2: Dynamic transformation: Address 20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.colouredLight ? "coloured " : "plain ") + c.status);
    struct Outcome {
      uint8_t code;
      FIXMatrix m;
      FIXHeader h;
      std::vector<std::string> texts;
      std::vector<float> progress;
      bool used31;
    } out[2];
    for (int k = 0; k < 2; ++k) {
      resetRegisters();
      resetErrorGlobals();
      std::mt19937 rng(41);
      std::uniform_real_distribution<double> z(0, 60);
      dem(W, H, [&](int32_t, int32_t) { return z(rng); });
      TestFlag = k == 0 ? 0 : -1;
      ui.statusHistory.clear();
      ui.progressValues.clear();
      bool stop = false;
      ui.onPoll = [&](int) {
        if (!stop && *c.status && ui.statusText() == c.status) stop = true, FIXAbortFlag = -1;
      };
      if (c.colouredLight)
        coloured(300, 40, 10, 2, 30, 0);
      else
        plain(300, 40, 10, 2, 0);
      ui.onPoll = nullptr;
      TestFlag = 0;
      out[k] = {FIXErrCode, RM00, RMHdr[0], ui.statusHistory, ui.progressValues, RMUsed[31] == -1};
      EXPECT_EQ(stop, *c.status != 0);
    }
    EXPECT_EQ(out[0].code, *c.status ? 90 : 0);
    EXPECT_EQ(out[0].code, out[1].code);
    EXPECT_TRUE(out[0].m == out[1].m);
    EXPECT_TRUE(out[0].h == out[1].h);
    EXPECT_EQ(out[0].texts, out[1].texts);
    EXPECT_EQ(out[0].progress, out[1].progress);
  }
}

TEST_F(Lambert, AbortEndsWithCode90AndFailuresWithCode86) {
  dem(W, 60, [](int32_t x, int32_t y) { return x * y; });
  ui.abortOnPoll = 1;
  plain(315, 45, 25, 10, 1);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(DIPAborted, -1);

  // The light on the horizon over a flat DEM: every cosine is 0, the stretch divides by 0.
  resetErrorGlobals();
  ui.abortOnPoll = 0;
  ui.allowUnexpectedBoxes = true;
  dem(W, H, [](int32_t, int32_t) { return 7.0; });
  plain(315, 0, 25, 10, 1);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 11);
}

// ---- gdaldem as the judge ---------------------------------------------------------------------

class LambertOracle : public Lambert {
 protected:
  static constexpr int32_t W = 41, H = 33;
  static constexpr double kPixel = 25, kFactor = 10, kAz = 315, kH = 40;

  // A random DEM with a patch that faces the light (az, h) straight on, so the largest
  // cosine of the image is 1.
  void SetUp() override {
    Lambert::SetUp();
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> z(0, 40);
    const double s = kPixel / kFactor, cot = 1 / std::tan(kH * kDeg);
    const double ex = std::sin(kAz * kDeg), ey = std::cos(kAz * kDeg);
    dem(W, H, [&](int32_t x, int32_t y) {
      if (x >= 18 && x <= 24 && y >= 14 && y <= 20) return 200 - s * cot * (x * ex + y * ey);
      return z(rng);
    });
  }
  // gdaldem hillshade of the DEM at azimuth az as the bytes it wrote, north row first.
  std::vector<uint8_t> hillshade(const TempDir& dir, double az) {
    std::string raw;
    for (int32_t y = H; y >= 1; --y) raw.append(reinterpret_cast<const char*>(RMMatrix(0).ptr(1, y, 1)), 4 * W);
    writeAll(dir.file("dem.raw"), raw);
    writeAll(dir.file("dem.vrt"),
             "<VRTDataset rasterXSize=\"" + std::to_string(W) + "\" rasterYSize=\"" + std::to_string(H) +
                 "\"><GeoTransform>0, 25, 0, 1000, 0, -25</GeoTransform><VRTRasterBand dataType=\"Float32\" "
                 "band=\"1\" subClass=\"VRTRawRasterBand\"><SourceFilename relativeToVRT=\"1\">dem.raw"
                 "</SourceFilename><ImageOffset>0</ImageOffset><PixelOffset>4</PixelOffset><LineOffset>" +
                 std::to_string(4 * W) + "</LineOffset><ByteOrder>LSB</ByteOrder></VRTRasterBand></VRTDataset>");
    const std::string out = dir.file("shade.raw");
    const std::string cmd = "gdaldem hillshade -alg ZevenbergenThorne -z " + formatGeneral(kFactor) + " -az " +
                            formatGeneral(az) + " -alt " + formatGeneral(kH) + " -q -of ENVI '" +
                            dir.file("dem.vrt") + "' '" + out + "' 2>&1";
    std::string log;
    EXPECT_EQ(runTool(cmd, &log), 0) << cmd << "\n" << log;
    const std::string bytes = readAll(out);
    std::vector<uint8_t> v(bytes.begin(), bytes.end());
    EXPECT_EQ(v.size(), static_cast<size_t>(W) * H);
    return v;
  }
  // Compares cos(theta) of the inner pixels with gdaldem's round(1 + 254 cos) where positive;
  // a value within 1e-3 of a rounding half may go either way.
  void expectMatches(const std::vector<uint8_t>& shade, const std::vector<double>& cosines) {
    int wrong = 0, lit = 0;
    for (int32_t y = 2; y <= H - 1; ++y)
      for (int32_t x = 2; x <= W - 1; ++x) {
        const double c = cosines[static_cast<size_t>(y) * (W + 2) + x];
        if (c <= 0) continue;
        ++lit;
        const double g = 1 + 254 * c;
        const int got = shade[static_cast<size_t>(H - y) * W + static_cast<size_t>(x - 1)];
        const bool nearHalf = std::fabs(g - std::floor(g) - 0.5) < 1e-3;
        if (got != static_cast<int>(std::nearbyint(g)) && !(nearHalf && std::fabs(got - g) < 0.51) && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << "): gdaldem " << got << ", ours " << g;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(lit, (W - 2) * (H - 2) / 2);
  }
  std::vector<double> cosinesOf(int32_t band, bool native) const {
    std::vector<double> c(static_cast<size_t>(W + 2) * (H + 2));
    for (int32_t y = 1; y <= H; ++y)
      for (int32_t x = 1; x <= W; ++x) {
        const double v = RM00(x, y, band);
        // m = 1: native v = 127.5 (cos - sin h), normalised 127.5 - 127.5 cos.
        c[static_cast<size_t>(y) * (W + 2) + x] = native ? v / 127.5 + std::sin(kH * kDeg) : (127.5 - v) / 127.5;
      }
    return c;
  }
};

TEST_F(LambertOracle, CosinesAreGdaldemZevenbergenThorneHillshade) {
  if (!haveTool("gdaldem")) GTEST_SKIP() << "gdaldem not installed";
  TempDir dir;
  const FIXMatrix source = RM00;
  const FIXHeader header = RMHdr[0];
  const std::vector<uint8_t> shade = hillshade(dir, kAz);
  for (bool native : {true, false}) {
    SCOPED_TRACE(native);
    RM00 = source;
    RMHdr[0] = header;
    plain(kAz, kH, kPixel, kFactor, native ? 1 : 0);
    ASSERT_EQ(FIXErrCode, 0);
    expectMatches(shade, cosinesOf(1, native));
  }
}

TEST_F(LambertOracle, ColouredBandsAreThreeGdaldemRuns) {
  if (!haveTool("gdaldem")) GTEST_SKIP() << "gdaldem not installed";
  TempDir dir;
  const double d = 25;
  const std::vector<uint8_t> shades[3] = {hillshade(dir, kAz + d), hillshade(dir, kAz), hillshade(dir, kAz - d)};
  coloured(kAz, kH, kPixel, kFactor, d, 1);
  ASSERT_EQ(FIXErrCode, 0);
  for (int32_t b = 1; b <= 3; ++b) {
    SCOPED_TRACE(b);
    expectMatches(shades[b - 1], cosinesOf(b, true));
  }
}

}  // namespace
}  // namespace qlb::test
