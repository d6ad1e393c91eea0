#pragma once
// Shared set-up of the tests of the drivers that solve control-point pairs and resample:
// the resampling start-up state, the solver's globals, an empty control-point table, a
// temporary work folder for the working files, and an accumulator whose geo coordinates
// are its pixel indexes minus 1.

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/workfolder.h"
#include "fix/image_io.h"
#include "fix/globals.h"
#include "geometry/control_points.h"
#include "core/jitter.h"
#include "core/globals.h"
#include "numerics/matfile.h"
#include "numerics/matlib.h"
#include "resample_fixture.h"
#include "registers/registers.h"

namespace qlb::test {

class TransformTest : public ResampleTest {
 protected:
  void SetUp() override {
    ResampleTest::SetUp();
    resetMatlibGlobals();
    resetGeoJitter();
    resetControlPointTable();
    setWorkFolder(dir.path());
  }
  void TearDown() override {
    setWorkFolder("");
    resetControlPointTable();
    resetMatlibGlobals();
    ResampleTest::TearDown();
  }

  // The accumulator: X x Y pixels of putImage's values, corners (0, 0) and (X - 1, Y - 1),
  // so that pixel (i, j) lies at geo (i - 1, j - 1).
  static void accumulator(int32_t X, int32_t Y) {
    putImage(0, X, Y, 1, 0, "acc.fix");
    setCorners(RMHdr[0], 0, 0, X - 1, Y - 1);
  }
  // RM08 as the target geometry: X x Y pixels of size 1 from (x0, y0); OptGeoTarMod 2.
  static void targetGeometry(int32_t X, int32_t Y, double x0, double y0) {
    putImage(8, X, Y, 1);
    setCorners(RMHdr[8], x0, y0, x0 + X - 1, y0 + Y - 1);
    OptGeoTarMod = 2;
  }
  static void setCorners(FIXHeader& h, double x0, double y0, double x1, double y1) {
    h.GeoSWPX = Fixed4::fromDouble(x0);
    h.GeoSWPY = Fixed4::fromDouble(y0);
    h.GeoNEPX = Fixed4::fromDouble(x1);
    h.GeoNEPY = Fixed4::fromDouble(y1);
  }
  static float value(int32_t i, int32_t j) { return 1000.0f + 100.0f * j + i; }

  // Rows of pass X, pass Y, ground X, ground Y into the control-point table.
  static void setPairs(std::initializer_list<std::vector<double>> rows) {
    int32_t r = 0;
    for (const std::vector<double>& row : rows) setPairs(++r, row[0], row[1], row[2], row[3]);
  }
  // Pair r, and the counts r.
  static void setPairs(int32_t r, double px, double py, double gx, double gy) {
    GEOPassPointTable(r, 2) = px;
    GEOPassPointTable(r, 3) = py;
    GEOPassPointTable(r, 4) = gx;
    GEOPassPointTable(r, 5) = gy;
    GEOPassCount = GEOGroundCount = r;
  }

  // Every target pixel of RM00 (pixel size 1 from its south-west corner) mapped back by
  // the hand-made inverse: where it lands on a pixel of the source image it holds that
  // pixel's value, where it leaves the source's matrix it is empty. Returns the number of
  // pixels that landed inside.
  static int32_t expectMapped(const std::function<void(double, double, double&, double&)>& inverse,
                              int32_t sourceX, int32_t sourceY) {
    const FIXHeader& h = RMHdr[0];
    int32_t inside = 0;
    for (int32_t j = 1; j <= h.ImgYYYY; ++j)
      for (int32_t i = 1; i <= h.ImgXXXX; ++i) {
        double sx = 0, sy = 0;
        inverse(h.GeoSWPX.toDouble() + i - 1, h.GeoSWPY.toDouble() + j - 1, sx, sy);
        const int32_t si = static_cast<int32_t>(std::lround(sx)) + 1, sj = static_cast<int32_t>(std::lround(sy)) + 1;
        if (si >= 1 && si <= sourceX && sj >= 1 && sj <= sourceY) {
          ++inside;
          EXPECT_EQ(RM00(i, j, 1), value(si, sj)) << i << "," << j;
        } else if (si < -15 || si > sourceX + 16 || sj < -15 || sj > sourceY + 16) {
          EXPECT_EQ(RM00(i, j, 1), kEmptyPixel) << i << "," << j;
        }
      }
    return inside;
  }

  // A BYTE Fix file of X x Y x B pixels of v(i, j, b) in the test folder; pixel (i, j) lies
  // at geo (x0 + i - 1, y0 + j - 1).
  std::string byteFile(int32_t X, int32_t Y, int32_t B, const std::function<float(int32_t, int32_t, int32_t)>& v,
                       const std::string& name, double x0 = 0, double y0 = 0) {
    FIXHeader h;
    FIXMatrix m;
    int32_t x = X, y = Y;
    uint8_t nob = static_cast<uint8_t>(B);
    FIXHdrInit(h, x, y, nob, 0, "BYTE");
    setCorners(h, x0, y0, x0 + X - 1, y0 + Y - 1);
    m.redimImage(X, Y, B);
    for (int32_t b = 1; b <= B; ++b)
      for (int32_t j = 1; j <= Y; ++j)
        for (int32_t i = 1; i <= X; ++i) m(i, j, b) = v(i, j, b);
    const std::string path = dir.file(name);
    FIXMatWrite(h, m, path);
    EXPECT_EQ(FIXErrCode, 0);
    return path;
  }

  // A working file read back: its title, the user numbers 1 and 1, its matrix.
  MATMatrix workMatrix(const std::string& name, const std::string& expectedTitle) {
    std::string title;
    double u1 = 0, u2 = 0;
    MATMatrix m;
    MATErrCode = 0;
    MATRead(dir.file(name), title, u1, u2, m);
    EXPECT_EQ(MATErrCode, 0) << name;
    EXPECT_EQ(title, expectedTitle) << name;
    EXPECT_EQ(u1, 1);
    EXPECT_EQ(u2, 1);
    return m;
  }
  static void expectColumn(const MATMatrix& m, std::initializer_list<double> values, double tolerance) {
    ASSERT_EQ(m.rows(), static_cast<int32_t>(values.size()));
    ASSERT_EQ(m.cols(), 1);
    int32_t r = 1;
    for (double v : values) {
      EXPECT_NEAR(m(r, 1), v, tolerance) << "row " << r;
      ++r;
    }
  }

  TempDir dir;
};

}  // namespace qlb::test
