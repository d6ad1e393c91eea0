// gdaldem as the outside judge of the shadings on a random DEM: the oblique response along
// the four axes against Horn's slope and aspect, the vertical shading against the percent
// slope of Zevenbergen-Thorne (point-wise) and Horn (Sobel); slope and exposition against
// Zevenbergen-Thorne's slope and aspect, and the Brewer colour shading against its formula
// worked out by numpy on those two.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "relief_fixture.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

// Each test exports the random DEM made in SetUp as in.vrt, lets gdaldem compute slope and aspect
// from it, then runs the engine's command and compares pixel by pixel. The engine works in place:
// RM00 holds the DEM before a command and the result after it, so the raster is written first and
// restoreDem comes before every further run. Only columns 2 to W - 1 and rows 2 to H - 1 are
// compared, because gdaldem needs all eight neighbours of a pixel. Tests skip themselves when the
// tools they need are absent.
class GdaldemOracle : public ReliefTest {
 protected:
  static constexpr int32_t W = 43, H = 31;

  void SetUp() override {
    ReliefTest::SetUp();
    // Whole heights: every difference and quarter of one is exact in both programs.
    std::mt19937 rng(1234);
    // The fixed seed repeats the heights from run to run, but the standard leaves the
    // distribution's algorithm open, so another library may draw other heights; no test may depend
    // on a particular one.
    std::uniform_int_distribution<int> h(0, 200);
    image(0, W, H, 1, [&](int32_t, int32_t, int32_t) { return h(rng); });
    dem = RM00;
    demHeader = RMHdr[0];
  }
  void restoreDem() {
    RM00 = dem;
    RMHdr[0] = demHeader;
  }
  // Runs gdaldem with the arguments on in.vrt; the Float32 result, north row first.
  std::vector<float> gdaldem(const TempDir& dir, const std::string& args) {
    const std::string out = dir.file("out.raw");
    const std::string cmd = "gdaldem " + args + " -q -of ENVI '" + dir.file("in.vrt") + "' '" + out + "' 2>&1";
    std::string log;
    // A failed run does not end the test here, since ASSERT macros cannot be used in a function
    // that returns a value.
    EXPECT_EQ(runTool(cmd, &log), 0) << cmd << "\n" << log;
    const std::string bytes = readAll(out);
    std::vector<float> v(static_cast<size_t>(W) * H);
    EXPECT_EQ(bytes.size(), 4 * v.size());
    // Output of any size but 4 * 43 * 31 = 5332 bytes is not copied; the caller then gets a
    // full-sized vector of zeros, so at() stays within bounds.
    if (bytes.size() == 4 * v.size()) std::memcpy(v.data(), bytes.data(), bytes.size());
    return v;
  }
  static float at(const std::vector<float>& v, int32_t x, int32_t y) {
    // Engine coordinates start at 1 with y growing northwards, while the file begins with the
    // north row: (1, 31) is element 0 and (1, 1) is element 30 * 43 = 1290.
    return v[static_cast<size_t>(H - y) * W + static_cast<size_t>(x - 1)];
  }

  FIXMatrix dem;
  FIXHeader demHeader;
};

TEST_F(GdaldemOracle, ObliqueResponseAlongTheAxesIsTwiceTheSlopeTowardsTheLight) {
  if (!haveTool("gdaldem")) GTEST_SKIP() << "gdaldem not installed";
  TempDir dir;
  writeFloatRasterForGdal(dir, 0, W, H);
  // Without -alg gdaldem uses Horn's formula for both slope and aspect.
  const std::vector<float> slope = gdaldem(dir, "slope -p");
  const std::vector<float> aspect = gdaldem(dir, "aspect");
  for (double e : {0.0, 90.0, 180.0, 270.0}) {
    SCOPED_TRACE(e);
    restoreDem();
    shade("Schräglichtschummerung", e, 0);
    ASSERT_EQ(FIXErrCode, 0);
    int wrong = 0, compared = 0;
    for (int32_t y = 2; y <= H - 1; ++y)
      for (int32_t x = 2; x <= W - 1; ++x) {
        const double S = at(slope, x, y), A = at(aspect, x, y);
        if (S == 0) continue;  // no aspect on the flat
        // A slope of 50 percent gives scale 1: facing east (aspect 90) it should yield 1 with e =
        // 90, -1 with e = 270 and about 0 with e = 0 or 180.
        const double scale = 2 * S / 100;
        const double want = scale * std::cos((A - e) * 3.14159265358979 / 180);
        ++compared;
        // The tolerance follows scale, not want, because want passes through zero where the slope
        // lies across the light. Every mismatch is counted, but only the first three are printed.
        if (std::fabs(RM00(x, y, 1) - want) > 1e-5 * scale && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << RM00(x, y, 1) << " vs " << want;
      }
    EXPECT_EQ(wrong, 0);
    // Guards against passing on skipped pixels: more than 1070 of the 41 * 29 = 1189 inner ones
    // must have a slope.
    EXPECT_GT(compared, (W - 2) * (H - 2) * 9 / 10);
  }
}

TEST_F(GdaldemOracle, VerticalShadingIsTheScaledPercentSlope) {
  if (!haveTool("gdaldem")) GTEST_SKIP() << "gdaldem not installed";
  TempDir dir;
  writeFloatRasterForGdal(dir, 0, W, H);
  struct Case {
    int32_t mode;
    const char* algorithm;
  };
  for (const Case& c : {Case{1, "ZevenbergenThorne"}, Case{3, "Horn"}}) {
    const std::vector<float> slope = gdaldem(dir, std::string("slope -p -alg ") + c.algorithm);
    for (double contrast : {0.0, 1.5, -2.0}) {
      SCOPED_TRACE(std::string(c.algorithm) + " " + std::to_string(contrast));
      restoreDem();
      // restoreDem leaves this global alone, so it has to be set to match the algorithm gdaldem
      // was given.
      OptRelGraMod = c.mode;
      shade("Böschungsschummerung", contrast);
      ASSERT_EQ(FIXErrCode, 0);
      int wrong = 0;
      for (int32_t y = 2; y <= H - 1; ++y)
        for (int32_t x = 2; x <= W - 1; ++x) {
          // At a slope of 50 percent, contrast 0 gives 1, 1.5 gives about 2.83 and -2 gives 0.25.
          // On the flat both want and the tolerance are 0, so the engine must return exactly 0.
          const double want = std::pow(2.0, contrast) * at(slope, x, y) / 50;
          if (std::fabs(RM00(x, y, 1) - want) > 1e-5 * std::fabs(want) && ++wrong <= 3)
            ADD_FAILURE() << "(" << x << ", " << y << "): " << RM00(x, y, 1) << " vs " << want;
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST_F(GdaldemOracle, SlopeAndExpositionAreZevenbergenThorne) {
  if (!haveTool("gdaldem")) GTEST_SKIP() << "gdaldem not installed";
  TempDir dir;
  writeFloatRasterForGdal(dir, 0, W, H);
  const std::vector<float> slope = gdaldem(dir, "slope -p -alg ZevenbergenThorne");
  const std::vector<float> aspect = gdaldem(dir, "aspect -alg ZevenbergenThorne");
  CommandRequest r{"Hangneigung", "UN0", 0, 0, 0, 0, 0, 0, "", ""};
  squeeze(r);
  ASSERT_EQ(FIXErrCode, 0);
  // The slope result is kept aside because the exposition run reuses RM00.
  const FIXMatrix amount = RM00;
  restoreDem();
  r.Command = "Hangexposition";
  squeeze(r);
  ASSERT_EQ(FIXErrCode, 0);
  int wrong = 0, flat = 0;
  for (int32_t y = 2; y <= H - 1; ++y)
    for (int32_t x = 2; x <= W - 1; ++x) {
      const double p = at(slope, x, y) / 100;
      if (std::fabs(amount(x, y, 1) - p) > 1e-5 * p && ++wrong <= 3)
        ADD_FAILURE() << "slope (" << x << ", " << y << "): " << amount(x, y, 1) << " vs " << p;
      if (p == 0) {  // gdaldem gives no aspect on the flat
        ++flat;
        continue;
      }
      // Compares around the circle: 359.99995 against 0 leaves d = 359.99995, and 360 - d =
      // 0.00005 passes. Adding 720 keeps the argument of fmod positive.
      const double d = std::fmod(RM00(x, y, 1) - at(aspect, x, y) + 720, 360);
      if (std::min(d, 360 - d) > 1e-4 && ++wrong <= 3)
        ADD_FAILURE() << "exposition (" << x << ", " << y << "): " << RM00(x, y, 1) << " vs " << at(aspect, x, y);
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_LT(flat, (W - 2) * (H - 2) / 10);
}

TEST_F(GdaldemOracle, BrewerBandsFollowTheFormulaOnGdaldemSlopeAndAspect) {
  if (!haveTool("gdaldem")) GTEST_SKIP() << "gdaldem not installed";
  if (runTool("/usr/bin/python3 -c 'import numpy'") != 0) GTEST_SKIP() << "numpy is not installed";
  TempDir dir;
  writeFloatRasterForGdal(dir, 0, W, H);
  const std::vector<float> slope = gdaldem(dir, "slope -p -alg ZevenbergenThorne");
  const std::vector<float> aspect = gdaldem(dir, "aspect -alg ZevenbergenThorne");
  writeAll(dir.file("slope.raw"), std::string(reinterpret_cast<const char*>(slope.data()), 4 * slope.size()));
  writeAll(dir.file("aspect.raw"), std::string(reinterpret_cast<const char*>(aspect.data()), 4 * aspect.size()));
  // For p = 100 and aspect 90 the script gets X = 1.414, m = 0.0111 and w = 90, hence about 2.78,
  // 2.41 and 1.78 for the three phases. The constants reach it through std::to_string, which keeps
  // six decimals; a value needing more would differ from the one given to shade.
  const double k = 0.5, phase[3] = {75, 45, 15};
  // X the steepness 2^k p / 100, Y the aspect with 255 for the full circle; levels 255 and 0.
  writeAll(dir.file("judge.py"),
           "import numpy as np\n"
           "p = np.fromfile('" + dir.file("slope.raw") + "', dtype=np.float32).astype(np.float64)\n"
           "a = np.fromfile('" + dir.file("aspect.raw") + "', dtype=np.float32).astype(np.float64)\n"
           "X = 2.0 ** " + std::to_string(k) + " * p / 100\n"
           "Y = a * 255 / 360\n"
           "t = 2 * X / 255 - 1\n"
           "m = 1 - np.abs(t)\n"
           "w = 180 - 360 * Y / 255\n"
           "out = []\n"
           "for phi in (" + std::to_string(phase[0]) + ", " + std::to_string(phase[1]) + ", " +
               std::to_string(phase[2]) + "):\n"
           "    b = (np.cos(np.radians(np.mod(w - phi, 360))) + 1) / 2\n"
           "    out.append(255 * np.where(t >= 0, b * m + (1 - m), b * m))\n"
           "np.asarray(out, dtype=np.float32).tofile('" + dir.file("bands.raw") + "')\n");
  ASSERT_EQ(runTool("/usr/bin/python3 '" + dir.file("judge.py") + "'"), 0);
  const std::string bytes = readAll(dir.file("bands.raw"));
  ASSERT_EQ(bytes.size(), 3 * 4 * slope.size());
  std::vector<float> bands(3 * slope.size());
  std::memcpy(bands.data(), bytes.data(), bytes.size());
  shade("Brewer-Farbschummerung", phase[0], phase[1], phase[2], k);
  ASSERT_EQ(FIXErrCode, 0);
  int wrong = 0, compared = 0;
  for (int32_t b = 1; b <= 3; ++b) {
    // The script writes the bands one after another, 1333 values each, so band 2 starts at element
    // 1333.
    const std::vector<float> band(bands.begin() + (b - 1) * slope.size(), bands.begin() + b * slope.size());
    for (int32_t y = 2; y <= H - 1; ++y)
      for (int32_t x = 2; x <= W - 1; ++x) {
        if (at(slope, x, y) == 0) continue;  // no aspect on the flat
        ++compared;
        // The tolerance is absolute, on a scale whose levels are 0 and 255.
        if (std::fabs(RM00(x, y, b) - at(band, x, y)) > 0.05 && ++wrong <= 3)
          ADD_FAILURE() << "band " << b << " (" << x << ", " << y << "): " << RM00(x, y, b) << " vs "
                        << at(band, x, y);
      }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(compared, 3 * (W - 2) * (H - 2) * 9 / 10);
}

}  // namespace
}  // namespace qlb::test
