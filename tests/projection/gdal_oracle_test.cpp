// GDAL, an outside judge: the transformator with inverse Mercator, equirectangular and
// Mollweide programs maps a half-degree grid whose values name their column and row; the
// nearest neighbour must equal gdalwarp -r near -et 0 except at exact ties, the linear and
// the spline mode must agree with -r bilinear and -r cubic within 1e-3 of the local range
// of the source values. The radio engine with a gamma program must equal gdal_calc.py to
// the last bit of a 32-bit float.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace qlb::test {
namespace {

constexpr int32_t kCols = 720, kRows = 360;  // the half-degree grid, row 1 the southern
constexpr double kPi = 3.14159265358979323846;
const std::string kSphere = "+R=6371004.202957195";

// The value that names a source pixel.
float cell(int32_t x, int32_t y) { return static_cast<float>(1000 * x + y); }

std::string dataFile(const std::string& name) { return std::string(QUELBA_TEST_DATA_DIR) + "/projection/" + name; }

// Band 1 of register 4 (columns and rows 1 ..) as a raw Float32 file with a VRT that places
// it on the globe, north row first.
void writeGrid(const TempDir& dir) {
  std::string raw;
  for (int32_t y = kRows; y >= 1; --y) raw.append(reinterpret_cast<const char*>(RMMatrix(0).ptr(1, y, 1)), 4 * kCols);
  writeAll(dir.file("grid.raw"), raw);
  writeAll(dir.file("grid.vrt"),
           "<VRTDataset rasterXSize=\"720\" rasterYSize=\"360\"><GeoTransform>-180, 0.5, 0, 90, 0, -0.5"
           "</GeoTransform><VRTRasterBand dataType=\"Float32\" band=\"1\" subClass=\"VRTRawRasterBand\">"
           "<SourceFilename relativeToVRT=\"1\">grid.raw</SourceFilename><ImageOffset>0</ImageOffset>"
           "<PixelOffset>4</PixelOffset><LineOffset>2880</LineOffset><ByteOrder>LSB</ByteOrder>"
           "</VRTRasterBand></VRTDataset>");
}

std::vector<float> readFloats(const std::string& path, size_t count) {
  const std::string bytes = readAll(path);
  std::vector<float> v(count);
  if (bytes.size() == 4 * count) std::memcpy(v.data(), bytes.data(), bytes.size());
  return v;
}

struct Projection {
  const char* program;
  const char* proj;
  double halfWidth, halfHeight;  // target extent in metres, inside the projection's domain
  // The source position (degrees) of a target point, as the program computes it.
  void (*inverse)(double x, double y, double& lon, double& lat);
};

constexpr double R = 6371004.202957195;
constexpr double kDeg = 180 / kPi;

const Projection kProjections[] = {
    {"mercator_inverse.rta", "merc", 1.9e7, 1.5e7,
     [](double x, double y, double& lon, double& lat) {
       lon = x / R * kDeg;
       lat = std::atan(std::sinh(y / R)) * kDeg;
     }},
    {"equirectangular_inverse.rta", "eqc", 1.9e7, 9.5e6,
     [](double x, double y, double& lon, double& lat) {
       lon = x / R * kDeg;
       lat = y / R * kDeg;
     }},
    {"mollweide_inverse.rta", "moll", 1.2e7, 6e6,
     [](double x, double y, double& lon, double& lat) {
       const double t = std::asin(y / R / std::sqrt(2.0));
       lat = std::asin((2 * t + std::sin(2 * t)) / kPi) * kDeg;
       lon = kPi * x / (2 * std::sqrt(2.0) * R * std::cos(t)) * kDeg;
     }},
};

struct Mode {
  int32_t mode;
  const char* kernel;
  double share;  // of the local range; 0: exact
  int reach;     // pixels the kernel needs inside the source on each side
};
const Mode kModes[] = {{1, "near", 0, 0}, {2, "bilinear", 1e-3, 1}, {4, "cubic", 1e-3, 2}};

constexpr int32_t TX = 300, TY = 200;  // the target

class GdalOracle : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (!haveTool("gdalwarp")) GTEST_SKIP() << "GDAL (Debian package gdal-bin) is not installed";
  }

  // The grid in the accumulator with an empty margin (as the transformator's operand kind
  // makes it, so that the translator sees the same source), and the target of p in RM08 as
  // the frame.
  static void setUpGrid(const Projection& p) {
    image(0, kCols, kRows, 1, [](int32_t x, int32_t y, int32_t) {
      return x < 1 || x > kCols || y < 1 || y > kRows ? -9999.0f : cell(x, y);
    });
    RMHdr[0].GeoNUni = "DEG";
    RMHdr[0].GeoSWPX = Fixed4::fromDouble(-179.75);
    RMHdr[0].GeoSWPY = Fixed4::fromDouble(-89.75);
    RMHdr[0].GeoNEPX = Fixed4::fromDouble(179.75);
    RMHdr[0].GeoNEPY = Fixed4::fromDouble(89.75);
    // The target: TX x TY pixel centres from -halfWidth to halfWidth in metres.
    int32_t x = TX, y = TY;
    uint8_t b = 1;
    FIXHdrInit(RMHdr[8], x, y, b, 0, "SINGLE");
    RMHdr[8].GeoNUni = "m";
    RMHdr[8].GeoSWPX = Fixed4::fromDouble(-p.halfWidth);
    RMHdr[8].GeoSWPY = Fixed4::fromDouble(-p.halfHeight);
    RMHdr[8].GeoNEPX = Fixed4::fromDouble(p.halfWidth);
    RMHdr[8].GeoNEPY = Fixed4::fromDouble(p.halfHeight);
    RMUsed[8] = -1;
    OptGeoTarMod = 2;
  }

  // gdalwarp's result for p in mode m, north row first.
  std::vector<float> warp(const Projection& p, const Mode& m) {
    const double px = 2 * p.halfWidth / (TX - 1), py = 2 * p.halfHeight / (TY - 1);
    std::ostringstream warp;
    warp.precision(17);
    warp << "gdalwarp -q -overwrite -of ENVI -ot Float32 -et 0 -r " << m.kernel
         << (m.mode == 1 ? "" : " -wo XSCALE=1 -wo YSCALE=1") << " -s_srs \"+proj=longlat " << kSphere
         << "\" -t_srs \"+proj=" << p.proj << " " << kSphere << "\" -te " << -p.halfWidth - px / 2 << " "
         << -p.halfHeight - py / 2 << " " << p.halfWidth + px / 2 << " " << p.halfHeight + py / 2 << " -ts "
         << TX << " " << TY << " " << dir.file("grid.vrt") << " " << dir.file("out.bin");
    std::string log;
    EXPECT_EQ(runTool(warp.str() + " 2>&1", &log), 0) << warp.str() << "\n" << log;
    return readFloats(dir.file("out.bin"), size_t{TX} * TY);
  }

  // The accumulator against gdalwarp's result: exact in mode 1 but for exact ties, within the
  // mode's share of the local range of the source values in the others.
  static void expectAgreement(const Projection& p, const Mode& m, const std::vector<float>& gdal) {
    const double px = 2 * p.halfWidth / (TX - 1), py = 2 * p.halfHeight / (TY - 1);
    int compared = 0, wrong = 0;
    for (int32_t j = 1; j <= TY; ++j)
      for (int32_t i = 1; i <= TX; ++i) {
        double lon, lat;
        p.inverse(-p.halfWidth + px * (i - 1), -p.halfHeight + py * (j - 1), lon, lat);
        const double s = (lon + 179.75) / 0.5 + 1, t = (lat + 89.75) / 0.5 + 1;
        if (s < 1 + m.reach || s > kCols - m.reach || t < 1 + m.reach || t > kRows - m.reach) continue;
        if (m.mode == 1 && (std::fabs(s - std::floor(s) - 0.5) < 1e-6 || std::fabs(t - std::floor(t) - 0.5) < 1e-6))
          continue;
        const float ours = RM00(i, j, 1), theirs = gdal[static_cast<size_t>(TY - j) * TX + (i - 1)];
        // The local range of the source values around the position.
        const double range = 1000.0 * (2 * m.reach + 1) + (2 * m.reach + 1);
        const bool ok = m.share == 0 ? ours == theirs : std::fabs(ours - theirs) <= m.share * range;
        if (!ok && ++wrong <= 3) ADD_FAILURE() << i << "," << j << ": " << ours << " != " << theirs;
        ++compared;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(compared, TX * TY / 2);
  }
};

TEST_F(GdalOracle, TransformatorAgreesWithGdalwarp) {
  image(0, kCols, kRows, 1, [](int32_t x, int32_t y, int32_t) { return cell(x, y); });
  writeGrid(dir);
  for (const Projection& p : kProjections) {
    for (const Mode& m : kModes) {
      SCOPED_TRACE(::testing::Message() << p.program << " " << m.kernel);
      setUpGrid(p);
      transform(dataFile(p.program), m.mode);
      ASSERT_EQ(FIXErrCode, 0);
      expectAgreement(p, m, warp(p, m));
    }
  }
}

// The generator, then the translator through its coordinate image: in mode 1 the same as
// the transformator with the same program and frame, but where the rounding of a position to
// a 32-bit value moves it across a pixel boundary (a handful of pixels at most); in the other
// modes within the share of the local range of gdalwarp's result.
TEST_F(GdalOracle, GeneratorThenTranslatorAgreesWithTransformatorAndGdalwarp) {
  image(0, kCols, kRows, 1, [](int32_t x, int32_t y, int32_t) { return cell(x, y); });
  writeGrid(dir);
  for (const Projection& p : kProjections) {
    SCOPED_TRACE(p.program);
    setUpGrid(p);
    transform(dataFile(p.program), 1);
    ASSERT_EQ(FIXErrCode, 0);
    const FIXMatrix byProgram = RM00;
    setUpGrid(p);
    CommandRequest g{"RTA-Generator", "UNI", 0, 0, 0, 0, 0, 0, dataFile(p.program), ""};
    squeeze(g);
    ASSERT_EQ(FIXErrCode, 0);
    RMMatrix(8) = RM00;
    RMHdr[8] = RMHdr[0];
    for (const Mode& m : kModes) {
      SCOPED_TRACE(m.kernel);
      const FIXMatrix generator = RMMatrix(8);
      const FIXHeader generatorHdr = RMHdr[8];
      setUpGrid(p);
      RMMatrix(8) = generator;
      RMHdr[8] = generatorHdr;
      CommandRequest l{"RTA-Translator", "BIN", m.mode, 0, 0, 0, 0, 0, "", ""};
      squeeze(l);
      ASSERT_EQ(FIXErrCode, 0);
      if (m.mode == 1) {
        int moved = 0;
        for (int32_t j = RM00.lbound(2); j <= RM00.ubound(2); ++j)
          for (int32_t i = RM00.lbound(1); i <= RM00.ubound(1); ++i) moved += RM00(i, j, 1) != byProgram(i, j, 1);
        EXPECT_LE(moved, 5);
        std::printf("[          ] %s: %d of %d pixels moved by the 32-bit generator\n", p.program, moved,
                    (TX + 32) * (TY + 32));
      } else {
        expectAgreement(p, m, warp(p, m));
      }
    }
  }
}

TEST_F(GdalOracle, RadioEngineGammaAgreesWithGdalCalc) {
  if (!haveTool("gdal_calc.py")) GTEST_SKIP() << "gdal_calc.py (Debian package gdal-bin) is not installed";
  constexpr int32_t W = 64, H = 32;
  image(0, W, H, 1, [](int32_t x, int32_t y, int32_t) { return (x * 7 + y * 13 + 256 * 4) % 256; });
  writeFloatRasterForGdal(dir, 0, W, H);
  radio(dataFile("gamma.rta"));
  ASSERT_EQ(FIXErrCode, 0);
  const std::string calc = "gdal_calc.py --quiet --overwrite -A " + dir.file("in.vrt") + " --outfile=" +
                           dir.file("out.tif") + " --type=Float32 --calc=\"255*power(A.astype(numpy.float64)/255,"
                           " 1/2.2)\"";
  std::string log;
  ASSERT_EQ(runTool(calc + " 2>&1", &log), 0) << calc << "\n" << log;
  ASSERT_EQ(runTool("gdal_translate -q -of ENVI " + dir.file("out.tif") + " " + dir.file("out.bin") + " 2>&1", &log), 0)
      << log;
  const std::vector<float> gdal = readFloats(dir.file("out.bin"), size_t{W} * H);
  int wrong = 0;
  for (int32_t j = 1; j <= H; ++j)
    for (int32_t i = 1; i <= W; ++i) {
      const float ours = RM00(i, j, 1), theirs = gdal[static_cast<size_t>(H - j) * W + (i - 1)];
      if (ours != theirs && ++wrong <= 3) ADD_FAILURE() << i << "," << j << ": " << ours << " != " << theirs;
    }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace qlb::test
