// gdaldem as the outside judge of the shadings on a random DEM: the oblique response along
// the four axes against Horn's slope and aspect, the vertical shading against the percent
// slope of Zevenbergen-Thorne (point-wise) and Horn (Sobel).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "relief_fixture.h"

namespace qlb::test {
namespace {

class GdaldemOracle : public ReliefTest {
 protected:
  static constexpr int32_t W = 43, H = 31;

  void SetUp() override {
    ReliefTest::SetUp();
    // Whole heights: every difference and quarter of one is exact in both programs.
    std::mt19937 rng(1234);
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
    EXPECT_EQ(runTool(cmd, &log), 0) << cmd << "\n" << log;
    const std::string bytes = readAll(out);
    std::vector<float> v(static_cast<size_t>(W) * H);
    EXPECT_EQ(bytes.size(), 4 * v.size());
    if (bytes.size() == 4 * v.size()) std::memcpy(v.data(), bytes.data(), bytes.size());
    return v;
  }
  static float at(const std::vector<float>& v, int32_t x, int32_t y) {
    return v[static_cast<size_t>(H - y) * W + static_cast<size_t>(x - 1)];
  }

  FIXMatrix dem;
  FIXHeader demHeader;
};

TEST_F(GdaldemOracle, ObliqueResponseAlongTheAxesIsTwiceTheSlopeTowardsTheLight) {
  if (!haveTool("gdaldem")) GTEST_SKIP() << "gdaldem not installed";
  TempDir dir;
  writeFloatRasterForGdal(dir, 0, W, H);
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
        const double scale = 2 * S / 100;
        const double want = scale * std::cos((A - e) * 3.14159265358979 / 180);
        ++compared;
        if (std::fabs(RM00(x, y, 1) - want) > 1e-5 * scale && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << RM00(x, y, 1) << " vs " << want;
      }
    EXPECT_EQ(wrong, 0);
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
      OptRelGraMod = c.mode;
      shade("Böschungsschummerung", contrast);
      ASSERT_EQ(FIXErrCode, 0);
      int wrong = 0;
      for (int32_t y = 2; y <= H - 1; ++y)
        for (int32_t x = 2; x <= W - 1; ++x) {
          const double want = std::pow(2.0, contrast) * at(slope, x, y) / 50;
          if (std::fabs(RM00(x, y, 1) - want) > 1e-5 * std::fabs(want) && ++wrong <= 3)
            ADD_FAILURE() << "(" << x << ", " << y << "): " << RM00(x, y, 1) << " vs " << want;
        }
      EXPECT_EQ(wrong, 0);
    }
  }
}

}  // namespace
}  // namespace qlb::test
