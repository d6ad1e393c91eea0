// Gap interpolation beside GDAL's gdal_fillnodata (inverse distance along search rays, no
// smoothing) on a synthetic elevation model with holes: another method, so the two agree
// only roughly; the test shows by how much.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "filter_fixture.h"
#include "filters/restoration.h"

namespace qlb::test {
namespace {

using RestorationOracle = FilterTest;

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kFillNodata = "/usr/bin/gdal_fillnodata.py";

bool haveFillNodata() {
  return runTool(std::string(kPython) + " -c 'from osgeo import gdal' 2>/dev/null") == 0 &&
         runTool(std::string("test -r ") + kFillNodata) == 0;
}

// Elevations in metres: a smooth valley and ridges over 160 x 120 pixels.
double terrain(int32_t x, int32_t y) {
  return 800 + 120 * std::sin(x / 23.0) * std::cos(y / 31.0) + 1.5 * x - 0.8 * y + 15 * std::sin((x + 2 * y) / 9.0);
}

// Discs of radius 1 to 7 pixels, all farther than their radius from the image edge.
bool inHole(int32_t x, int32_t y) {
  const int32_t centres[][3] = {{20, 20, 1}, {40, 30, 3}, {75, 60, 7}, {110, 25, 5},
                                {130, 90, 4}, {30, 95, 6}, {90, 100, 2}, {60, 15, 4}};
  for (const auto& c : centres)
    if ((x - c[0]) * (x - c[0]) + (y - c[1]) * (y - c[1]) <= c[2] * c[2]) return true;
  return false;
}

TEST_F(RestorationOracle, InterpolationBesideGdalFillNodata) {
  if (!haveFillNodata()) GTEST_SKIP() << "gdal_fillnodata.py with the GDAL Python bindings not installed";
  TempDir dir;
  const int32_t W = 160, H = 120;
  image(4, W, H, 1, [](int32_t x, int32_t y, int32_t) {
    return inHole(x, y) ? kEmptyPixel : static_cast<float>(terrain(x, y));
  });
  writeFloatRasterForGdal(dir, 4, W, H, "-9999");
  const std::string cmd = std::string(kPython) + " " + kFillNodata + " -q -md 16 -si 0 -of ENVI '" +
                          dir.file("in.vrt") + "' '" + dir.file("out.bin") + "' 2>&1";
  std::string log;
  ASSERT_EQ(runTool(cmd, &log), 0) << cmd << "\n" << log;
  const std::string out = readAll(dir.file("out.bin"));
  ASSERT_EQ(out.size(), 4u * W * H);

  int32_t R = 16;
  SUBResGapInterpolate(RM04, 4, RM00, 0, R);
  ASSERT_EQ(FIXErrCode, 0);

  int holes = 0, both = 0;
  double ours2 = 0, gdal2 = 0, diff2 = 0;
  for (int32_t y = 1; y <= H; ++y)
    for (int32_t x = 1; x <= W; ++x) {
      float g;
      std::memcpy(&g, out.data() + 4 * (static_cast<size_t>(H - y) * W + (x - 1)), 4);
      if (!inHole(x, y)) {
        // Pixels with data are copied by both.
        if (RM00(x, y, 1) != RM04(x, y, 1) || g != RM04(x, y, 1)) ADD_FAILURE() << x << ", " << y;
        continue;
      }
      ++holes;
      const float ours = RM00(x, y, 1);
      ASSERT_NE(ours, kEmptyPixel) << "every hole has data on opposite sides within 16 pixels";
      ASSERT_NE(g, kEmptyPixel);
      ++both;
      const double truth = terrain(x, y);
      ours2 += (ours - truth) * (ours - truth);
      gdal2 += (g - truth) * (g - truth);
      diff2 += (ours - g) * (ours - static_cast<double>(g));
    }
  const double oursRms = std::sqrt(ours2 / both), gdalRms = std::sqrt(gdal2 / both),
               diffRms = std::sqrt(diff2 / both);
  std::cout << "gap interpolation R = 16 beside gdal_fillnodata -md 16 -si 0 on " << holes
            << " hole pixels: RMS difference " << diffRms << " m; RMS error against the surface: ours " << oursRms
            << " m, GDAL " << gdalRms << " m\n";
  // Both fill from the same rim values on a surface that bends by up to 0.4 m per pixel
  // squared: the inverse-distance mean over the whole window leans on data up to 16 pixels
  // away, GDAL on the nearest pixel along each ray, so ours strays further on the bends.
  EXPECT_LT(diffRms, 25.0);
  EXPECT_LT(oursRms, 25.0);
  EXPECT_LT(gdalRms, 25.0);
}

}  // namespace
}  // namespace qlb::test
