// Rotation and rotation-stretch: the pairs they build from the centre and the angles, the
// rotated accumulator judged by numpy, the equality of both drivers for a plain rotation,
// and the working files.

#include "geometry/rotate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "numpy_judge.h"
#include "registers/engine.h"
#include "transform_fixture.h"

namespace qlb {
namespace {

class Rotate : public test::TransformTest {};

void expectPairs(const MATMatrix& m, const std::vector<std::vector<double>>& rows) {
  ASSERT_EQ(m.rows(), static_cast<int32_t>(rows.size()));
  ASSERT_EQ(m.cols(), 4);
  for (size_t r = 0; r < rows.size(); ++r)
    for (int32_t c = 0; c < 4; ++c)
      EXPECT_NEAR(m(static_cast<int32_t>(r) + 1, c + 1), rows[r][c], 1e-9) << "row " << r + 1 << " column " << c + 1;
}

TEST_F(Rotate, PairsFromCentreAndAngles) {
  const double cx = 10, cy = 20;
  struct Turn {
    double angle;
    double gx, gy;  // ground point of the north point
  };
  const Turn turns[] = {{0, 10, 1020}, {90, 1010, 20}, {-90, -990, 20}, {180, 10, -980}, {30, 510, 20 + 866.0254037844386}};
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.angle);
    MATMatrix m;
    SUBGeoRotationPairs(cx, cy, t.angle, m);
    expectPairs(m, {{cx, cy, cx, cy}, {cx, cy + 1000, t.gx, t.gy}});
  }

  struct Stretch {
    const char* what;
    double percent, rotation, shear;
    double ex, ey, nx, ny;  // ground points of the east and the north point
  };
  const double s30 = 866.0254037844386;
  const Stretch stretches[] = {
      {"plain", 100, 0, 0, 1010, 20, 10, 1020},
      {"200 per cent", 200, 0, 0, 2010, 20, 10, 2020},
      {"shear 30", 100, 0, 30, 1010, 20, 510, 20 + s30},
      {"rotation 90", 100, 90, 0, 10, -980, 1010, 20},
      {"50 per cent, rotation 30, shear -30", 50, 30, -30, 10 + s30 / 2, 20 - 250, 10, 520},
  };
  for (const Stretch& s : stretches) {
    SCOPED_TRACE(s.what);
    MATMatrix m;
    SUBGeoRotStretchPairs(cx, cy, s.percent, s.rotation, s.shear, m);
    expectPairs(m, {{cx, cy, cx, cy}, {cx + 1000, cy, s.ex, s.ey}, {cx, cy + 1000, s.nx, s.ny}});
  }
}

TEST_F(Rotate, CentreIsTheMidpointOfTheCornerPixelCentres) {
  FIXHeader h;
  setCorners(h, 3.5, -2, 10.5, 8);
  double cx = 0, cy = 0;
  SUBGeoRotationCentre(h, cx, cy);
  EXPECT_EQ(cx, 7);
  EXPECT_EQ(cy, 3);
}

// A clockwise quarter turn, north up: numpy turns the rows north first and back.
TEST_F(Rotate, QuarterTurnEqualsNumpyRot90) {
  if (!test::haveNumpy()) GTEST_SKIP() << "python3 with numpy not installed";
  constexpr int32_t N = 21;
  accumulator(N, N);
  targetGeometry(N, N, 0, 0);
  const std::vector<float> turned =
      test::numpyAnswer(dir.path(), RM00, N, N, "r = np.flipud(np.rot90(np.flipud(a), k=-1))");
  ASSERT_EQ(turned.size(), static_cast<size_t>(N * N));
  runCommand("Drehung", "GEO", 1, 0, 0, 0, 90);
  ASSERT_EQ(FIXErrCode, 0);
  for (int32_t j = 1; j <= N; ++j)
    for (int32_t i = 1; i <= N; ++i) ASSERT_EQ(RM00(i, j, 1), turned[(j - 1) * N + (i - 1)]) << i << "," << j;

  EXPECT_EQ(workMatrix("tmp_ro00.pas", "QUELBA pass point file (rotation)").rows(), 2);
  // Helmert x' = C1 x + C2 y + C3, y' = -C2 x + C1 y + C4 about (10, 10): x' = y, y' = 20 - x.
  expectColumn(workMatrix("tmp_ro01.coe", "QUELBA coefficient file - last original transformation"), {0, 1, 0, 20},
               1e-5);
  expectColumn(workMatrix("tmp_ro02.coe", "QUELBA coefficient file - last inverse transformation"), {0, -1, 20, 0},
               1e-5);
}

// A quarter turn of an image wider than high, by both drivers: every target pixel holds
// the source pixel the inverse turn takes it to, and the rotation-stretch at 100 per cent
// without shear gives the same image, solved in double precision whatever the option says.
TEST_F(Rotate, RotationStretchAtFullSizeEqualsTheRotation) {
  accumulator(31, 21);
  targetGeometry(41, 41, -5, -10);
  runCommand("Drehung", "GEO", 1, 0, 0, 0, 90);
  ASSERT_EQ(FIXErrCode, 0);
  const FIXMatrix rotated = RM00;
  EXPECT_EQ(expectMapped(
                [](double x, double y, double& sx, double& sy) {  // centre (15, 10)
                  sx = 15 - (y - 10);
                  sy = 10 + (x - 15);
                },
                31, 21),
            31 * 21);

  accumulator(31, 21);
  CmdParD1 = 0;
  OptMatAriTyp = 2;
  runCommand("Drehstreckung", "GEO", 1, 0, 0, 0, 100, 90);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(OptMatAriTyp, 2);
  EXPECT_TRUE(RM00 == rotated);
  EXPECT_EQ(workMatrix("tmp_rx20.pas", "QUELBA pass point file (rotation/shearing)").rows(), 3);
  expectColumn(workMatrix("tmp_rx21.coe", "QUELBA coefficient file - last original transformation"),
               {0, 1, 5, -1, 0, 25}, 1e-5);
}

TEST_F(Rotate, ReductionAndShearThroughTheEngine) {
  accumulator(21, 21);
  targetGeometry(21, 21, 0, 0);
  // 50 per cent about (10, 10), no turn: back by x = 2x' - 10, y = 2y' - 10.
  CmdParD1 = 0;
  runCommand("Drehstreckung", "GEO", 1, 0, 0, 0, 50, 0);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(expectMapped(
                [](double x, double y, double& sx, double& sy) {
                  sx = 2 * x - 10;
                  sy = 2 * y - 10;
                },
                21, 21),
            11 * 11);

  // Shear 60 at full size: the north point goes to (sin 60, cos 60) of its distance, so
  // x' = x + sin 60 (y - 10), y' = 10 + (y - 10) / 2.
  accumulator(21, 21);
  targetGeometry(41, 21, -10, 0);
  CmdParD1 = 60;
  runCommand("Drehstreckung", "GEO", 1, 0, 0, 0, 100, 0);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_GT(expectMapped(
                [](double x, double y, double& sx, double& sy) {
                  sy = 10 + 2 * (y - 10);
                  sx = x - std::sin(60 * 3.14159265358979 / 180) * (sy - 10);
                },
                21, 21),
            200);
}

}  // namespace
}  // namespace qlb
