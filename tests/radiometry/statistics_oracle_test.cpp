// Outside judges of the image statistics on one random SINGLE Fix file read through a VRT:
// gdalinfo -stats for the extremes and the mean, numpy for the standard deviation of the
// rounded values and the four limit scans.

#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "filters/filter_fixture.h"
#include "fix/image_io.h"
#include "radiometry/statistics.h"
#include "support/fix_vrt.h"

namespace qlb::test {
namespace {

using StatisticsOracle = FilterTest;

// "KEY=value" lines of a tool's output.
std::map<std::string, double> keyValues(const std::string& text) {
  std::map<std::string, double> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    size_t b = line.find_first_not_of(' ');
    try {
      out[line.substr(b, eq - b)] = std::stod(line.substr(eq + 1));
    } catch (...) {
    }
  }
  return out;
}

const char* kNumpy = R"(
import sys, numpy as np
from osgeo import gdal
ds = gdal.Open(sys.argv[1])
a = ds.GetRasterBand(1).ReadAsArray().astype(np.float64)
k = np.rint(np.clip(a, -220000, 220000)).astype(np.int64)
n = a.size
mean = a.sum() / n
print('SIGMA=%.17g' % np.sqrt(((k - mean) ** 2).sum() / (n - 1)))
h = np.bincount((k + 220000).ravel(), minlength=440001)
up = np.cumsum(h)
down = np.cumsum(h[::-1])
def first(c, t): return int(np.argmax(c > t))
print('LIMIT1=%d' % (first(up, n / 100) - 220000))
print('LIMIT5=%d' % (first(up, n * 5 / 100) - 220000))
print('LIMIT95=%d' % (220000 - first(down, n * 5 / 100)))
print('LIMIT99=%d' % (220000 - first(down, n / 100)))
)";

TEST_F(StatisticsOracle, AgreesWithGdalinfoAndNumpy) {
  if (!haveTool("gdalinfo")) GTEST_SKIP() << "GDAL tools not installed";
  if (runTool("/usr/bin/python3 -c 'import numpy; from osgeo import gdal' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3 with numpy and the GDAL bindings not installed";
  TempDir dir;
  const int32_t W = 173, H = 119;
  std::mt19937 rng(112);
  std::normal_distribution<float> value(800.0f, 350.0f);
  image(0, W, H, 1, [&](int32_t, int32_t, int32_t) { return value(rng); });
  RMHdr[0].RadBLev = Fixed4::fromInt(255);
  RMHdr[0].RadWLev = Fixed4::fromInt(0);
  const std::string fix = dir.file("in.fix");
  FIXHeader h = RMHdr[0];
  FIXMatWrite(h, RM00, fix);
  ASSERT_EQ(FIXErrCode, 0);
  const std::string vrt = dir.file("in.vrt");
  writeAll(vrt, fixVrt(fix, W, H, 1, "Float32", 4));
  writeAll(dir.file("stats.py"), kNumpy);

  SUBStaStatistics(RM00, 0);
  ASSERT_EQ(FIXErrCode, 0);

  std::string out;
  ASSERT_EQ(runTool("gdalinfo -stats '" + vrt + "' 2>&1", &out), 0) << out;
  auto g = keyValues(out);
  ASSERT_TRUE(g.count("STATISTICS_MINIMUM") && g.count("STATISTICS_MEAN")) << out;
  // gdalinfo writes the extremes with a few digits fewer than a double holds.
  EXPECT_NEAR(STAResults.MinValue, g["STATISTICS_MINIMUM"], 1e-9 * std::abs(STAResults.MinValue));
  EXPECT_NEAR(STAResults.MaxValue, g["STATISTICS_MAXIMUM"], 1e-9 * std::abs(STAResults.MaxValue));
  EXPECT_NEAR(STAResults.Mean, g["STATISTICS_MEAN"], 1e-9 * std::abs(STAResults.Mean));

  ASSERT_EQ(runTool("/usr/bin/python3 '" + dir.file("stats.py") + "' '" + vrt + "' 2>&1", &out), 0) << out;
  auto n = keyValues(out);
  ASSERT_TRUE(n.count("SIGMA")) << out;
  EXPECT_NEAR(STAResults.Sigma, n["SIGMA"], 1e-9 * n["SIGMA"]);
  EXPECT_EQ(STAResults.Limit1, n["LIMIT1"]);
  EXPECT_EQ(STAResults.Limit5, n["LIMIT5"]);
  EXPECT_EQ(STAResults.Limit95, n["LIMIT95"]);
  EXPECT_EQ(STAResults.Limit99, n["LIMIT99"]);
  // The limits lie near where a normal distribution puts them (800 -+ 2.33 sigma), not at
  // the ends of the histogram.
  EXPECT_GT(STAResults.Limit1, -100);
  EXPECT_LT(STAResults.Limit99, 1700);
}

}  // namespace
}  // namespace qlb::test
