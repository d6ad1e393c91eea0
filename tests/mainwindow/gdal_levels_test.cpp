// The grey mapping judged by GDAL: gdal_translate -scale <black> <white> 0 255 -ot Byte on
// the same values must give the grey the display draws for every pixel.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "display_fixture.h"

namespace qlb::test {
namespace {

using GdalLevels = DisplayFixture;

TEST_F(GdalLevels, GreyMappingAgreesWithGdalTranslate) {
  if (!haveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate not installed";
  ScriptedPlatform platform;
  TempDir dir;
  const int32_t w = 61, h = 37;

  // Black and white levels: the four norms (two of them reversed, the direction GDAL takes
  // from the order of the source range) and two arbitrary ranges.
  const double levels[][2] = {{255, 0}, {0, 255}, {127.5, -127.5}, {-127.5, 127.5}, {-20.25, 310.5}, {1000, 0.5}};
  for (const auto& lv : levels) {
    const double black = lv[0], white = lv[1];
    SCOPED_TRACE(std::to_string(black) + " .. " + std::to_string(white));
    // Values over and beyond the range; none so close to a rounding tie that single and
    // double precision of the scale could round them apart.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> dist(-400.0f, 1200.0f);
    FIXMatrix m;
    m.redimImage(w, h, 1);
    for (int32_t r = 1; r <= h; ++r)
      for (int32_t c = 1; c <= w; ++c) {
        float v;
        do {
          v = dist(rng);
        } while (std::fabs(std::fmod(std::fabs((v - black) * 255.0 / (white - black)), 1.0) - 0.5) < 0.01);
        m(c, r, 1) = v;
      }

    // Raw 32-bit floats, north row first, described by a VRT.
    std::string raw;
    for (int32_t r = h; r >= 1; --r)
      raw.append(reinterpret_cast<const char*>(m.ptr(1, r, 1)), static_cast<size_t>(w) * 4);
    writeAll(dir.file("in.raw"), raw);
    writeAll(dir.file("in.vrt"), "<VRTDataset rasterXSize=\"" + std::to_string(w) + "\" rasterYSize=\"" +
                                     std::to_string(h) +
                                     "\"><VRTRasterBand dataType=\"Float32\" band=\"1\" subClass=\"VRTRawRasterBand\">"
                                     "<SourceFilename relativeToVRT=\"1\">in.raw</SourceFilename>"
                                     "<ImageOffset>0</ImageOffset><PixelOffset>4</PixelOffset><LineOffset>" +
                                     std::to_string(w * 4) +
                                     "</LineOffset><ByteOrder>LSB</ByteOrder></VRTRasterBand></VRTDataset>");
    char scale[128];
    std::snprintf(scale, sizeof scale, "%.4f %.4f", black, white);
    const std::string cmd = "gdal_translate -q -of ENVI -ot Byte -scale " + std::string(scale) + " 0 255 '" +
                            dir.file("in.vrt") + "' '" + dir.file("out.raw") + "'";
    ASSERT_EQ(runTool(cmd), 0) << cmd;
    const std::string out = readAll(dir.file("out.raw"));
    ASSERT_EQ(out.size(), static_cast<size_t>(w) * h);

    resetDisplayState();
    showInAccumulator(m, imageHeader(w, h, 1, "MONO", black, white));
    // At 100 % image pixel (c, r) is drawn at picture x = c + 2 and line height - r - 3.
    int differ = 0;
    for (int32_t r = 1; r <= h; ++r)
      for (int32_t c = 1; c <= w; ++c) {
        const uint8_t gdal = static_cast<uint8_t>(out[static_cast<size_t>(h - r) * w + (c - 1)]);
        const Bgr shown = shownPixel(c + 2, DSPViewHeight - r - 3);
        if (shown != Bgr{gdal, gdal, gdal} && ++differ <= 5)
          ADD_FAILURE() << "pixel " << c << "," << r << " value " << m(c, r, 1) << ": display " << int(shown[0])
                        << ", gdal " << int(gdal);
      }
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
}  // namespace qlb::test
