// Outside judges of the two-image arithmetic and the AGAD blend: gdal_calc.py computes the
// same pixel functions with numpy on the same Fix files read through VRTs; in geo
// coordinates gdalwarp -r near first resamples the second image onto the first one's grid
// (0 outside). The grids are chosen so that no pixel centre falls half-way between two
// pixels of the other image.

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "filters/filter_fixture.h"
#include "fix/image_io.h"
#include "radiometry/arithmetic.h"
#include "support/fix_vrt.h"

namespace qlb::test {
namespace {

class ArithmeticOracle : public FilterTest {
 protected:
  // Register n as a W x H x B image of random values in lo .. hi with the given geo
  // corners, written to a Fix file with a VRT that carries its georeference; returns the
  // VRT's path.
  std::string randomImage(int32_t n, int32_t W, int32_t H, int32_t B, float lo, float hi, double swx, double swy,
                          double px, double py, const std::string& name, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> value(lo, hi);
    image(n, W, H, B, [&](int32_t, int32_t, int32_t) { return value(rng); });
    FIXHeader& h = RMHdr[n];
    h.GeoSWPX = Fixed4::fromDouble(swx);
    h.GeoSWPY = Fixed4::fromDouble(swy);
    h.GeoNEPX = Fixed4::fromDouble(swx + px * (W - 1));
    h.GeoNEPY = Fixed4::fromDouble(swy + py * (H - 1));
    FIXHeader copy = h;
    const std::string fix = dir.file(name + ".fix");
    FIXMatWrite(copy, RMMatrix(n), fix);
    EXPECT_EQ(FIXErrCode, 0);
    std::string vrt = fixVrt(fix, W, H, B, "Float32", 4);
    std::ostringstream gt;
    gt.precision(17);
    gt << "  <GeoTransform>" << swx - px / 2 << ", " << px << ", 0, " << swy + py * (H - 1) + py / 2 << ", 0, "
       << -py << "</GeoTransform>\n";
    vrt.insert(vrt.find('\n') + 1, gt.str());
    const std::string path = dir.file(name + ".vrt");
    writeAll(path, vrt);
    return path;
  }

  // Runs a GDAL command; fails the test on a non-zero exit.
  static void run(const std::string& cmd) {
    std::string log;
    ASSERT_EQ(runTool(cmd + " 2>&1", &log), 0) << cmd << "\n" << log;
  }

  // gdal_calc.py with the inputs given as "-A file -B file ..." (one band each), one output
  // band per expression; the result as raw floats.
  std::string calc(const std::string& inputs, const std::vector<std::string>& exprs) {
    const std::string out = dir.file("calc.bin");
    std::string cmd = "gdal_calc.py --quiet --overwrite --format=ENVI --type=Float32 " + inputs + " --outfile='" + out + "'";
    for (const std::string& e : exprs) cmd += " --calc='" + e + "'";
    run(cmd);
    return readAll(out);
  }

  // Compares RM00's inner band 1 with band k of GDAL's n raw float bands (northern row
  // first), skipping the pixels skip(x, y) names; relative tolerance tol.
  template <class Skip>
  void expectAgrees(const std::string& bytes, int32_t W, int32_t H, int32_t n, int32_t k, float tol, Skip skip) {
    ASSERT_EQ(bytes.size(), static_cast<size_t>(W) * H * n * 4);
    int wrong = 0;
    for (int32_t row = 0; row < H; ++row)
      for (int32_t x = 1; x <= W; ++x) {
        if (skip(x, H - row)) continue;
        float want;
        std::memcpy(&want, bytes.data() + ((static_cast<size_t>(k - 1) * H + row) * W + (x - 1)) * 4, 4);
        const float got = RM00(x, H - row, 1);
        if (!(std::fabs(got - want) <= tol * std::max(1.0f, std::fabs(want))) && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << H - row << "): " << got << " != " << want;
      }
    EXPECT_EQ(wrong, 0);
  }

  TempDir dir;
};

TEST_F(ArithmeticOracle, ImageCoordinatesAgreeWithNumpy) {
  if (!haveTool("gdal_calc.py")) GTEST_SKIP() << "GDAL tools not installed";
  const int32_t W = 19, H = 13;
  const std::string a = randomImage(4, W, H, 1, -300, 300, 1, 1, 1, 1, "a", 5);
  const std::string b = randomImage(8, W, H, 1, 0.5f, 200, 1, 1, 1, 1, "b", 6);
  const std::vector<std::pair<std::string, std::string>> ops = {
      {"Add", "A+B"},           {"Sub", "A-B"},           {"Mul", "A*B"},
      {"Div", "A/B"},           {"Geoadd", "hypot(A,B)"}, {"Arctan", "arctan(A/B)"},
      {"Min", "minimum(A,B)"},  {"Max", "maximum(A,B)"},  {"MAdd", "(A+B)/2"},
  };
  std::vector<std::string> exprs;
  for (const auto& op : ops) exprs.push_back(op.second);
  const std::string bytes = calc("-A '" + a + "' -B '" + b + "'", exprs);
  for (size_t k = 0; k < ops.size(); ++k) {
    SCOPED_TRACE(ops[k].first);
    resetErrorGlobals();
    SUBAriOperate(RM04, 4, RM08, 8, RM00, 0, ops[k].first);
    ASSERT_EQ(FIXErrCode, 0);
    expectAgrees(bytes, W, H, static_cast<int32_t>(ops.size()), static_cast<int32_t>(k + 1), 1e-6f,
                 [](int32_t, int32_t) { return false; });
  }
}

TEST_F(ArithmeticOracle, GeoCoordinatesAgreeWithNearestWarpAndNumpy) {
  if (!haveTool("gdal_calc.py") || !haveTool("gdalwarp")) GTEST_SKIP() << "GDAL tools not installed";
  const int32_t W = 20, H = 12, BW = 9, BH = 8;
  const double bx = 2.3, by = 1.6, bpx = 1.7, bpy = 0.9;
  const std::string a = randomImage(4, W, H, 1, -300, 300, 1, 1, 1, 1, "a", 7);
  const std::string b = randomImage(8, BW, BH, 1, 0.5f, 200, bx, by, bpx, bpy, "b", 8);
  randomImage(9, BW, BH, 1, -50, 300, bx, by, bpx, bpy, "c", 9);
  RMHdr[9].RadBLev = Fixed4::fromInt(0);
  RMHdr[9].RadWLev = Fixed4::fromInt(255);
  // B on A's grid, 0 where A lies beyond B.
  const std::string warped = dir.file("bw.tif");
  run("gdalwarp -q -overwrite -r near -ot Float32 -wo INIT_DEST=0 -te 0.5 0.5 20.5 12.5 -ts 20 12 '" + b + "' '" +
      warped + "'");
  const std::string control = dir.file("cw.tif");
  run("gdalwarp -q -overwrite -r near -ot Float32 -wo INIT_DEST=0 -te 0.5 0.5 20.5 12.5 -ts 20 12 '" +
      dir.file("c.vrt") + "' '" + control + "'");
  // GDAL counts the outer half pixel of B as inside, the arithmetic only B's pixel centres.
  auto margin = [&](double p, double sw, double size, int32_t n) {
    const double u = (p - sw) / size + 1;
    return (u >= 0.5 && u < 1) || (u > n && u <= n + 0.5);
  };
  auto skip = [&](int32_t x, int32_t y) { return margin(x, bx, bpx, BW) || margin(y, by, bpy, BH); };
  const std::string bytes = calc("-A '" + a + "' -B '" + warped + "' -C '" + control + "'",
                                  {"A+B", "A*B", "(1-clip(C/255.0,0,1))*B+clip(C/255.0,0,1)*A"});
  const char* const names[] = {"Add", "Mul"};
  for (int32_t k = 1; k <= 2; ++k) {
    SCOPED_TRACE(names[k - 1]);
    resetErrorGlobals();
    SUBAriOperate(RM04, 4, RM08, 8, RM00, 0, names[k - 1]);
    ASSERT_EQ(FIXErrCode, 0);
    expectAgrees(bytes, W, H, 3, k, 1e-6f, skip);
  }
  // AGAD with three inputs: t from the control image between 0 and 255, clamped.
  resetErrorGlobals();
  SUBAriAgad(RM04, 4, RM08, 8, RM09, 9, RM00, 0);
  ASSERT_EQ(FIXErrCode, 0);
  expectAgrees(bytes, W, H, 3, 3, 1e-5f, skip);
}

}  // namespace
}  // namespace qlb::test
