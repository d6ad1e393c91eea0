// GDAL, an outside judge, warps the same Fix file by the same affine model: three ground
// control points (gdal_translate -gcp) and gdalwarp -order 1 -et 0 onto the target grid
// the resampler detected. Next neighbour must agree exactly away from ties, the linear and
// the spline mode with bilinear and cubic (Catmull-Rom) within the quantisation of the
// kernel offsets, wherever the whole neighbourhood lies inside the source image.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "fix/image_io.h"
#include "geometry/kernels.h"
#include "geometry/resample.h"
#include "core/globals.h"
#include "resample_fixture.h"
#include "support/fix_vrt.h"

namespace qlb {
namespace {

constexpr int32_t X = 60, Y = 50;

// Source geo (image coordinates) to target geo, and back.
constexpr double a1 = 1.2, a2 = 0.4, a3 = 100, a4 = -0.3, a5 = 1.1, a6 = 200;

float surface(int x, int y) {
  return static_cast<float>(50 + 20 * std::sin(0.3 * x) * std::cos(0.2 * y) + 0.5 * ((x * 7 + y * 13) % 11));
}

using GdalResample = test::ResampleTest;

TEST_F(GdalResample, AffineModelMatchesGdalwarp) {
  if (!test::haveTool("gdalwarp") || !test::haveTool("gdal_translate")) GTEST_SKIP() << "GDAL not installed";
  test::TempDir dir;
  putImage(4, X, Y, 1);
  for (int j = 1; j <= Y; ++j)
    for (int i = 1; i <= X; ++i) RM04(i, j, 1) = surface(i, j);
  const std::string fix = dir.file("source.fix");
  FIXMatWrite(RMHdr[4], RM04, fix);
  ASSERT_EQ(FIXErrCode, 0);
  test::writeAll(dir.file("source.vrt"), test::fixVrt(fix, X, Y, 1, "Float32", 4));

  // Three control points: image (i, j) is GDAL's pixel i - 0.5, line Y - j + 0.5.
  std::ostringstream gcp;
  gcp.precision(17);
  gcp << "gdal_translate -q -of VRT";
  for (auto [i, j] : {std::pair{1, 1}, std::pair{X, 1}, std::pair{1, Y}})
    gcp << " -gcp " << i - 0.5 << " " << Y - j + 0.5 << " " << a1 * i + a2 * j + a3 << " " << a4 * i + a5 * j + a6;
  gcp << " " << dir.file("source.vrt") << " " << dir.file("gcp.vrt");
  ASSERT_EQ(test::runTool(gcp.str()), 0) << gcp.str();

  const double det = a1 * a5 - a2 * a4;
  const MATMatrix orig = test::coefficients({a1, a2, a3, a4, a5, a6});
  const MATMatrix inv = test::coefficients({a5 / det, -a2 / det, (a2 * a6 - a5 * a3) / det, -a4 / det, a1 / det,
                                (a4 * a3 - a1 * a6) / det});

  struct Case {
    int32_t mode;
    const char* kernel;
    double tolerance;  // 0: exact
    int reach;         // pixels the kernel needs inside the image on each side
  };
  for (const Case& c : {Case{1, "near", 0, 0}, Case{2, "bilinear", 0.02, 1}, Case{4, "cubic", 0.02, 2}}) {
    SCOPED_TRACE(c.kernel);
    int32_t mode = c.mode;
    SUBGeoImageResample(RM04, 4, RM00, 0, orig, inv, mode, "Affin");
    ASSERT_EQ(FIXErrCode, 0);
    const FIXHeader& h = RMHdr[0];
    const int32_t TX = h.ImgXXXX, TY = h.ImgYYYY;
    const double sx = h.GeoSWPX.toDouble(), sy = h.GeoSWPY.toDouble();
    const double nx = h.GeoNEPX.toDouble(), ny = h.GeoNEPY.toDouble();
    const double px = (nx - sx) / (TX - 1), py = (ny - sy) / (TY - 1);

    const std::string out = dir.file(std::string(c.kernel) + ".bin");
    std::ostringstream warp;
    warp.precision(17);
    warp << "gdalwarp -q -overwrite -of ENVI -ot Float32 -order 1 -et 0 -r " << c.kernel << " -te " << sx - px / 2
         << " " << sy - py / 2 << " " << nx + px / 2 << " " << ny + py / 2 << " -ts " << TX << " " << TY << " "
         << dir.file("gcp.vrt") << " " << out;
    std::string log;
    ASSERT_EQ(test::runTool(warp.str() + " 2>&1", &log), 0) << warp.str() << "\n" << log;
    const std::string bytes = test::readAll(out);
    ASSERT_EQ(bytes.size(), size_t{4} * TX * TY);
    std::vector<float> gdal(static_cast<size_t>(TX) * TY);
    std::memcpy(gdal.data(), bytes.data(), bytes.size());

    int compared = 0;
    for (int j = 1; j <= TY; ++j)
      for (int i = 1; i <= TX; ++i) {
        // Where our inverse model puts the pixel in the source.
        const double gx = sx + px * (i - 1), gy = sy + py * (j - 1);
        const double s = inv(1, 1) * gx + inv(2, 1) * gy + inv(3, 1);
        const double t = inv(4, 1) * gx + inv(5, 1) * gy + inv(6, 1);
        if (s < 1 + c.reach || s > X - c.reach || t < 1 + c.reach || t > Y - c.reach) continue;
        if (c.mode == 1 && (std::fabs(s - std::floor(s) - 0.5) < 1e-6 || std::fabs(t - std::floor(t) - 0.5) < 1e-6))
          continue;
        const float ours = RM00(i, j, 1), theirs = gdal[static_cast<size_t>(TY - j) * TX + (i - 1)];
        if (c.tolerance == 0)
          ASSERT_EQ(ours, theirs) << i << "," << j;
        else
          ASSERT_NEAR(ours, theirs, c.tolerance) << i << "," << j;
        ++compared;
      }
    EXPECT_GT(compared, X * Y / 2);
  }
}

}  // namespace
}  // namespace qlb
