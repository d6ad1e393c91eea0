// The three norm-contour interpolations against the outside tools a cartographer would use
// instead: a smooth synthetic DEM is contoured every 20 m by gdal_contour, the lines are
// rasterised by gdal_rasterize, and the contour raster is filled again by ours (constant,
// linear, cubic), by gdal_fillnodata.py and by GRASS r.surf.contour. Each fill is judged by
// its RMS distance to the true DEM; ours must be in the same class as the outside tools.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "numerics/cct.h"
#include "relief_fixture.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

constexpr float kEmpty = -9999.0f;
constexpr int32_t W = 160, H = 160;

// Two hills on a slope: curved contours at varying spacing, summits above the last contour.
double truth(int32_t x, int32_t y) {
  const double dx1 = x - 60, dy1 = y - 70, dx2 = x - 115, dy2 = y - 100;
  return 500 + 180 * std::exp(-(dx1 * dx1 + dy1 * dy1) / (2 * 35.0 * 35.0)) +
         120 * std::exp(-(dx2 * dx2 + dy2 * dy2) / (2 * 25.0 * 25.0)) + 0.8 * x;
}

class NormContourOracle : public ReliefTest {
 protected:
  void SetUp() override {
    ReliefTest::SetUp();
    resetCctGlobals();
  }
  void TearDown() override {
    resetCctGlobals();
    ReliefTest::TearDown();
  }
  // A W x H Float32 ENVI file (north row first) written by GDAL, as rows 1 .. H of RM00.
  static bool loadEnvi(const std::string& path) {
    const std::string bytes = readAll(path);
    if (bytes.size() != 4u * W * H) return false;
    constant(0, W, H, 1, kEmpty);
    for (int32_t y = 1; y <= H; ++y)
      std::memcpy(RM00.ptr(1, y, 1), bytes.data() + 4u * W * (H - y), 4u * W);
    return true;
  }
  static bool tool(const std::string& command) {
    std::string log;
    const int rc = runTool(command + " 2>&1", &log);
    EXPECT_EQ(rc, 0) << command << "\n" << log;
    return rc == 0;
  }
};

struct Fill {
  std::string name;
  std::vector<float> z;  // row-major, y = 1 first
};

TEST_F(NormContourOracle, FilledContoursComeAsCloseToTheTrueDemAsTheOutsideTools) {
  for (const char* t : {"gdal_contour", "gdal_rasterize", "gdal_fillnodata.py", "gdal_translate"})
    if (!haveTool(t)) GTEST_SKIP() << t << " not installed";
  TempDir dir;
  image(0, W, H, 1, [](int32_t x, int32_t y, int32_t) { return truth(x, y); });
  writeFloatRasterForGdal(dir, 0, W, H);
  const std::string d = "'" + dir.path() + "'";
  auto f = [&](const std::string& name) { return "'" + dir.file(name) + "'"; };
  ASSERT_TRUE(tool("gdal_contour -q -i 20 -a h " + f("in.vrt") + " " + f("c.shp")));
  const std::string size = std::to_string(W) + " " + std::to_string(H);
  ASSERT_TRUE(tool("gdal_rasterize -q -a h -init -9999 -a_nodata -9999 -te 0 0 " + size + " -ts " + size +
                   " -ot Float32 " + f("c.shp") + " " + f("c.tif")));
  ASSERT_TRUE(tool("gdal_translate -q -of ENVI " + f("c.tif") + " " + f("c.raw")));
  ASSERT_TRUE(loadEnvi(dir.file("c.raw")));
  const FIXMatrix contours = RM00;
  const FIXHeader header = RMHdr[0];
  int32_t contourPixels = 0;
  for (int32_t y = 1; y <= H; ++y)
    for (int32_t x = 1; x <= W; ++x) contourPixels += RM00(x, y, 1) != kEmpty;
  ASSERT_GT(contourPixels, 500);

  std::vector<Fill> fills;
  auto keep = [&](const std::string& name) {
    Fill fill{name, {}};
    for (int32_t y = 1; y <= H; ++y)
      for (int32_t x = 1; x <= W; ++x) fill.z.push_back(RM00(x, y, 1));
    fills.push_back(fill);
  };
  // The defaults of the Model menu's dialog: radius 50, 12 rays, restoring with the low
  // pass and weights 1/d.
  for (const char* command : {"Norm2DHMKon", "Norm2DHMLin", "Norm2DHMKub"}) {
    RM00 = contours;
    RMHdr[0] = header;
    CommandRequest r{command, "UN0", 50, 12, 23, 0, 0, 0, "", ""};
    squeeze(r);
    ASSERT_EQ(FIXErrCode, 0) << command;
    keep(command);
  }
  ASSERT_TRUE(tool("gdal_fillnodata.py -q -md 50 -si 0 " + f("c.tif") + " " + f("fill.tif")));
  ASSERT_TRUE(tool("gdal_translate -q -of ENVI " + f("fill.tif") + " " + f("fill.raw")));
  ASSERT_TRUE(loadEnvi(dir.file("fill.raw")));
  keep("gdal_fillnodata.py");
  if (haveTool("grass")) {
    // A throw-away GRASS location of the raster's own grid; r.surf.contour reads the empty
    // value as no data.
    const std::string script = "r.in.gdal -o input=" + f("c.tif") + " output=c --q && g.region raster=c && " +
                               "r.surf.contour input=c output=s --q && r.out.gdal -c input=s output=" + f("s.tif") +
                               " format=GTiff type=Float64 --q";
    ASSERT_TRUE(tool("cd " + d + " && grass --tmp-location XY --exec sh -c \"" + script + "\""));
    ASSERT_TRUE(tool("gdal_translate -q -ot Float32 -of ENVI " + f("s.tif") + " " + f("s.raw")));
    ASSERT_TRUE(loadEnvi(dir.file("s.raw")));
    keep("r.surf.contour");
  }

  // Compared where every fill has a value.
  std::vector<double> rms(fills.size(), 0);
  size_t compared = 0;
  for (size_t i = 0; i < fills[0].z.size(); ++i) {
    bool all = true;
    for (const Fill& fill : fills) all = all && fill.z[i] != kEmpty && std::isfinite(fill.z[i]);
    if (!all) continue;
    ++compared;
    const int32_t x = static_cast<int32_t>(i % W) + 1, y = static_cast<int32_t>(i / W) + 1;
    for (size_t k = 0; k < fills.size(); ++k) {
      const double e = fills[k].z[i] - truth(x, y);
      rms[k] += e * e;
    }
  }
  for (size_t k = 0; k < fills.size(); ++k) {
    size_t filled = 0;
    for (float z : fills[k].z) filled += z != kEmpty && std::isfinite(z);
    rms[k] = std::sqrt(rms[k] / static_cast<double>(compared));
    std::printf("%-20s filled %5zu of %d, RMS to the true DEM %.3f m\n", fills[k].name.c_str(), filled, W * H,
                rms[k]);
  }
  std::printf("compared at %zu pixels\n", compared);
  // Ours leaves the corners and the summits beyond three contour hits empty.
  ASSERT_GT(compared, static_cast<size_t>(W * H * 2 / 3));
  // Between contours 20 m apart every fill is far better than the half interval a nearest
  // contour gives; the linear and cubic fills are no worse than GDAL's inverse distances.
  for (double e : rms) EXPECT_LT(e, 5.0);
  const double gdal = rms[3];
  EXPECT_LE(rms[1], 1.2 * gdal);
  EXPECT_LE(rms[2], 1.2 * gdal);
}

}  // namespace
}  // namespace qlb::test
