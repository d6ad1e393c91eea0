// Outside judges of the colour commands: gdal_translate -b k picks band k out of the same
// Fix file as the separation does, and gdal_calc.py computes the mean of the three bands
// with numpy as RGB into MONO does.

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "colour_fixture.h"
#include "fix/image_io.h"
#include "support/fix_vrt.h"

namespace qlb::test {
namespace {

class ColourOracle : public ColourTest {
 protected:
  static constexpr int32_t W = 37, H = 23;

  // A random RGB image with empty pixels in RM00, written as a SINGLE Fix file with a VRT.
  void SetUp() override {
    ColourTest::SetUp();
    if (!haveTool("gdal_translate") || !haveTool("gdal_calc.py")) GTEST_SKIP() << "GDAL tools not installed";
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> value(-500.0f, 500.0f);
    int k = 0;
    image(0, W, H, 3, [&](int32_t, int32_t, int32_t) { return ++k % 11 == 0 ? kEmptyPixel : value(rng); });
    const std::string fix = dir.file("rgb.fix");
    FIXHeader h = RMHdr[0];
    FIXMatWrite(h, RM00, fix);
    ASSERT_EQ(FIXErrCode, 0);
    vrt = dir.file("rgb.vrt");
    writeAll(vrt, fixVrt(fix, W, H, 3, "Float32", 4));
  }

  // The Float32 raster GDAL wrote (first row the northern one) against band b of register n.
  int compare(const std::string& envi, int32_t n, int32_t b, float tolerance) {
    const std::string bytes = readAll(envi);
    EXPECT_EQ(bytes.size(), static_cast<size_t>(W) * H * 4);
    if (bytes.size() != static_cast<size_t>(W) * H * 4) return -1;
    int wrong = 0;
    for (int32_t row = 0; row < H; ++row)
      for (int32_t x = 1; x <= W; ++x) {
        float want;
        std::memcpy(&want, bytes.data() + (static_cast<size_t>(row) * W + (x - 1)) * 4, 4);
        const float got = RMMatrix(n)(x, H - row, b);
        if (!(std::fabs(got - want) <= tolerance) && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << H - row << "): " << got << " != " << want;
      }
    return wrong;
  }

  TempDir dir;
  std::string vrt;
};

TEST_F(ColourOracle, SeparationPicksTheBandsAsGdalTranslateDoes) {
  run("Farbe trennen", "NIL");
  ASSERT_EQ(FIXErrCode, 0);
  for (int32_t k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const std::string out = dir.file("band" + std::to_string(k) + ".bin");
    std::string log;
    const std::string cmd = "gdal_translate -q -of ENVI -b " + std::to_string(k) + " '" + vrt + "' '" + out + "' 2>&1";
    ASSERT_EQ(runTool(cmd, &log), 0) << log;
    EXPECT_EQ(compare(out, 9 + k, 1, 0), 0);
  }
}

TEST_F(ColourOracle, RgbIntoMonoIsTheMeanGdalCalcComputes) {
  run("RGB in MONO transfor", "UNI");
  ASSERT_EQ(FIXErrCode, 0);
  const std::string out = dir.file("mono.bin");
  std::string log;
  const std::string cmd = "gdal_calc.py --quiet --overwrite --format=ENVI --type=Float32 -A '" + vrt +
                          "' --A_band=1 -B '" + vrt + "' --B_band=2 -C '" + vrt + "' --C_band=3 --outfile='" + out +
                          "' --calc='(A+B+C)/3' 2>&1";
  ASSERT_EQ(runTool(cmd, &log), 0) << log;
  EXPECT_EQ(compare(out, 0, 1, 1e-4f), 0);
}

}  // namespace
}  // namespace qlb::test
