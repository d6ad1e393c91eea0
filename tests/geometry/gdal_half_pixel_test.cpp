// GDAL, an outside judge, resamples the same Fix file half a pixel over with gdalwarp:
// its bilinear and cubic (Catmull-Rom) kernels must give what the linear and spline modes
// give, wherever the whole 4 x 4 neighbourhood lies inside the image.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "fix/image_io.h"
#include "geometry/kernels.h"
#include "core/globals.h"
#include "registers/engine.h"
#include "registers/register_fixture.h"

namespace qlb {
namespace {

constexpr int32_t X = 40, Y = 30;

// A smooth surface with a little noise, so that the neighbourhoods differ.
float surface(int x, int y) {
  return static_cast<float>(50 + 20 * std::sin(0.3 * x) * std::cos(0.2 * y) + 0.5 * ((x * 7 + y * 13) % 11));
}

// The Fix file as GDAL sees it: raw Float32 rows, south first after the 512-byte header,
// pixel (i, j) centred at (i - 0.5, j - 0.5).
std::string vrtOf(const std::string& fix) {
  const int64_t slot = (int64_t{X} * 4 + 31) / 32 * 32;
  std::ostringstream s;
  s << "<VRTDataset rasterXSize=\"" << X << "\" rasterYSize=\"" << Y << "\">\n"
    << "  <GeoTransform>0, 1, 0, " << Y << ", 0, -1</GeoTransform>\n"
    << "  <VRTRasterBand dataType=\"Float32\" band=\"1\" subClass=\"VRTRawRasterBand\">\n"
    << "    <SourceFilename relativeToVRT=\"0\">" << fix << "</SourceFilename>\n"
    << "    <ImageOffset>" << 512 + (Y - 1) * slot << "</ImageOffset>\n"
    << "    <PixelOffset>4</PixelOffset>\n"
    << "    <LineOffset>" << -slot << "</LineOffset>\n"
    << "    <ByteOrder>LSB</ByteOrder>\n"
    << "  </VRTRasterBand>\n"
    << "</VRTDataset>\n";
  return s.str();
}

class GdalHalfPixel : public test::RegisterTest {
 protected:
  void TearDown() override {
    RegisterTest::TearDown();
    resetMainWindowGlobals();
    resetGeometryKernels();
  }
};

TEST_F(GdalHalfPixel, LinearAndSplineModesMatchGdalwarp) {
  if (!test::haveTool("gdalwarp")) GTEST_SKIP() << "gdalwarp not installed";
  test::TempDir dir;
  putImage(0, X, Y, 1);
  for (int j = 1; j <= Y; ++j)
    for (int i = 1; i <= X; ++i) RM00(i, j, 1) = surface(i, j);
  const FIXMatrix source = RM00;
  const std::string fix = dir.file("source.fix");
  FIXMatWrite(RMHdr[0], RM00, fix);
  ASSERT_EQ(FIXErrCode, 0);
  test::writeAll(dir.file("source.vrt"), vrtOf(fix));
  const FIXHeader header = RMHdr[0];

  struct Case {
    int32_t mode;
    const char* kernel;
  };
  for (const Case& c : {Case{2, "bilinear"}, Case{4, "cubic"}}) {
    SCOPED_TRACE(c.kernel);
    // The new pixels lie on the old vertices: centres at 0 .. X, one more each way.
    const std::string out = dir.file(std::string(c.kernel) + ".bin");
    std::ostringstream cmd;
    cmd << "gdalwarp -q -overwrite -of ENVI -ot Float32 -et 0 -r " << c.kernel << " -te -0.5 -0.5 "
        << X + 0.5 << " " << Y + 0.5 << " -ts " << X + 1 << " " << Y + 1 << " " << dir.file("source.vrt")
        << " " << out << " 2>&1";
    std::string log;
    ASSERT_EQ(test::runTool(cmd.str(), &log), 0) << log;
    const std::string bytes = test::readAll(out);
    ASSERT_EQ(bytes.size(), size_t{4} * (X + 1) * (Y + 1));

    RM00 = source;
    RMHdr[0] = header;
    RMUsed[0] = -1;
    OptGeoIntMod = c.mode;
    runCommand("Pixel hälftig umsampeln", "GEO", 1);
    ASSERT_EQ(FIXErrCode, 0);
    ASSERT_EQ(RMHdr[0].ImgXXXX, X + 1);

    int compared = 0;
    for (int j = 3; j <= Y - 1; ++j)
      for (int i = 3; i <= X - 1; ++i) {
        // GDAL's rows run north first.
        float g;
        std::memcpy(&g, bytes.data() + 4 * ((size_t{Y} + 1 - j) * (X + 1) + (i - 1)), 4);
        float lo = source(i - 2, j - 2, 1), hi = lo;
        for (int y = j - 2; y <= j + 1; ++y)
          for (int x = i - 2; x <= i + 1; ++x) {
            lo = std::min(lo, source(x, y, 1));
            hi = std::max(hi, source(x, y, 1));
          }
        ASSERT_NEAR(RM00(i, j, 1), g, 1e-3 * (hi - lo) + 1e-5) << i << "," << j;
        ++compared;
      }
    EXPECT_EQ(compared, (X - 3) * (Y - 3));
  }
}

}  // namespace
}  // namespace qlb
