// Contour lines with shadow: the light table (directions reduced and written back, a
// negative one trapped), planes rising to and falling from the light, the widening of
// thick-and-thin, level contour pixels, the grounds and the outermost ring, the filter's
// height classes (the band around 0) written in place, a target too small for the source,
// an aborted generator; gdaldem aspect as judge of the shadow side of a cone.

#include "contours/shadow_contours.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "contour_fixture.h"

namespace qlb::test {
namespace {

constexpr double kPi = 3.14159265358979;

class ShadowContours : public ContourTest {
 protected:
  void TearDown() override {
    OptRelLigExp = 28;
    ContourTest::TearDown();
  }
  static void shadow(const char* command, int32_t direction, double q) {
    OptRelLigExp = direction;
    send(command, 0, 0, q);
  }
};

// Every direction interpolates toward its own azimuth k x 11.25 degrees from an edge and a
// corner neighbour whose weights add up to 1; the direction is reduced modulo 32.
TEST(ExpositionNeighbours, EachDirectionPointsToItsAzimuth) {
  for (int32_t k = 1; k <= 32; ++k) {
    SCOPED_TRACE(k);
    int32_t d = k, x1 = 9, y1 = 9, x2 = 9, y2 = 9;
    float w1 = -1, w2 = -1;
    SUBRelExpositionNeighbours(d, w1, x1, y1, w2, x2, y2);
    EXPECT_EQ(d, k);
    EXPECT_NEAR(w1 + w2, 1.0f, 1e-6f);
    if (w1 != 0) {
      EXPECT_EQ(std::abs(x1) + std::abs(y1), 1);
    }
    if (w2 != 0) {
      EXPECT_EQ(std::abs(x2) * std::abs(y2), 1);
    }
    const double east = w1 * x1 + w2 * x2, north = w1 * y1 + w2 * y2;
    double azimuth = std::atan2(east, north) * 180 / kPi;
    if (azimuth <= 0) azimuth += 360;
    EXPECT_NEAR(azimuth, k * 11.25, 4.0);
    if (k % 4 == 0) {
      EXPECT_NEAR(azimuth, k * 11.25, 1e-9);  // straight at an edge or a corner
    }
  }
  struct Case {
    int32_t in, out;
  };
  for (const Case c : {Case{33, 1}, {0, 32}, {64, 32}, {70, 6}}) {
    int32_t d = c.in, x1, y1, x2, y2, e = c.out, ex1, ey1, ex2, ey2;
    float w1, w2, ew1, ew2;
    SUBRelExpositionNeighbours(d, w1, x1, y1, w2, x2, y2);
    SUBRelExpositionNeighbours(e, ew1, ex1, ey1, ew2, ex2, ey2);
    EXPECT_EQ(d, c.out) << c.in;
    EXPECT_EQ(std::vector<double>({w1, double(x1), double(y1), w2, double(x2), double(y2)}),
              std::vector<double>({ew1, double(ex1), double(ey1), ew2, double(ex2), double(ey2)}));
  }
  int32_t d = 2, x1, y1, x2, y2;
  float w1, w2;
  SUBRelExpositionNeighbours(d, w1, x1, y1, w2, x2, y2);
  EXPECT_EQ(std::vector<double>({w1, double(x1), double(y1), w2, double(x2), double(y2)}),
            std::vector<double>({0.51f, 0, 1, 0.49f, 1, 1}));
}

TEST_F(ShadowContours, ANegativeDirectionIsATrappedFailureAndIsKept) {
  image(4, 6, 6, 1, [](int32_t x, int32_t, int32_t) { return x; });
  for (auto op : {&SUBRelShadowContoursThickThin, &SUBRelShadowContoursBlackGrey, &SUBRelShadowContoursBlackWhite,
                  &SUBRelShadowContoursFiltered}) {
    resetErrorGlobals();
    OptRelLigExp = -1;
    op(RM04, 4, RM00, 0, 2);
    EXPECT_EQ(FIXErrCode, 86);
    EXPECT_EQ(FIXSysErrNumber, 9);
    EXPECT_EQ(OptRelLigExp, -1);
  }
  // A direction of 33 is used as 1 and stored back.
  resetErrorGlobals();
  shadow("SHL-Schwarzgrau", 33, 2);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(OptRelLigExp, 1);
}

// A plane rising to the north: every contour pixel is on the shadow side for light from the
// north and on the lit side for light from the south.
TEST_F(ShadowContours, APlaneRisingToTheLightIsAllShadow) {
  image(0, 12, 12, 1, [](int32_t, int32_t y, int32_t) { return 0.75 * y; });
  const FIXMatrix dem = RM00;
  for (const auto& [direction, want] : {std::pair{32, 255.0f}, {28, 255.0f}, {4, 255.0f}, {16, 127.5f}, {12, 127.5f}}) {
    SCOPED_TRACE(direction);
    RM00 = dem;
    shadow("SHL-Schwarzgrau", direction, 1);
    ASSERT_EQ(FIXErrCode, 0);
    int contour = 0;
    for (int32_t y = 1; y <= 12; ++y)
      for (int32_t x = 1; x <= 12; ++x)
        if (RM00(x, y, 1) != 0) {
          ++contour;
          EXPECT_EQ(RM00(x, y, 1), want) << x << ", " << y;
        }
    EXPECT_EQ(contour, 12 * 9);  // every row but 4, 8 and 12 lies below a level
    EXPECT_EQ(RMHdr[0].RadBLev.toDouble(), 255);
    EXPECT_TRUE(statusSeen("Contour lines with shadow (black-grey): Finished."));
  }
}

// A contour line of line mode 3 on a slope rising to the light widens away from it: by a
// full pixel to the west for light from the east, by 0.51 x 255 to the south and
// 0.49 x 255 to the south-west for direction 2. Lit lines stay thin.
TEST_F(ShadowContours, ThickAndThinWidensTheShadowSideAwayFromTheLight) {
  OptRelLinMod = 3;
  image(0, 12, 6, 1, [](int32_t x, int32_t, int32_t) { return x; });
  shadow("SHL-Dickdünn", 8, 5);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(picture(0, 1, 12, 1, 6), std::vector<std::string>(6, "..##...##..."));
  EXPECT_EQ(RMHdr[0].ImgNofB, 1);
  EXPECT_EQ(RMHdr[0].RadMode.str(), "MONO    ");
  EXPECT_EQ(RMHdr[0].RadBLev.toDouble(), 255);
  EXPECT_EQ(RMUsed[24], 0);
  EXPECT_TRUE(statusSeen("Contour lines with shadow (thick and thin): Finished."));

  image(0, 12, 6, 1, [](int32_t x, int32_t, int32_t) { return x; });
  shadow("SHL-Dickdünn", 24, 5);  // light from the west: the lines are lit
  EXPECT_EQ(picture(0, 1, 12, 1, 6), std::vector<std::string>(6, "...#....#..."));

  image(0, 12, 12, 2, [](int32_t x, int32_t y, int32_t) { return x + y; });
  shadow("SHL-Dickdünn", 2, 10);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00.ubound(3), 1);
  const float south = 0.51f * 255.0f, southWest = 0.49f * 255.0f;
  int wrong = 0;
  for (int32_t y = 1; y <= 12; ++y)
    for (int32_t x = 1; x <= 12; ++x) {
      const int s = (x + y) % 10;  // lines where x + y is 9 or 19
      const float want = s == 9 ? 255.0f : s == 8 ? south : s == 7 ? southWest : 0.0f;
      if (RM00(x, y, 1) != want && ++wrong <= 3) ADD_FAILURE() << x << ", " << y << ": " << RM00(x, y, 1);
    }
  EXPECT_EQ(wrong, 0);

  // Test mode keeps the contour lines in RM24.
  TestFlag = -1;
  image(0, 12, 6, 1, [](int32_t x, int32_t, int32_t) { return x; });
  shadow("SHL-Dickdünn", 8, 5);
  EXPECT_EQ(RMUsed[24], -1);
  EXPECT_EQ(picture(24, 1, 12, 1, 6), std::vector<std::string>(6, "...#....#..."));
}

// A step of 10 between columns 4 and 5, both sides of it contour pixels (mode 4): level
// where the neighbour toward the light has the pixel's own height.
TEST_F(ShadowContours, LevelContourPixelsAreGreyInBlackGreyAndBlackInBlackWhite) {
  OptRelLinMod = 4;
  struct Case {
    int32_t direction;
    const char* blackGrey;   // columns 3 .. 6
    const char* blackWhite;
  };
  const Case cases[] = {
      {32, ".++.", "+##+"},  // both level
      {8, ".#+.", "+##+"},   // column 4 shadow, column 5 level
      {24, ".++.", "+#.+"},  // column 4 level, column 5 lit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    for (const auto& [command, want] : {std::pair{"SHL-Schwarzgrau", c.blackGrey}, {"SHL-Schwarzweiss", c.blackWhite}}) {
      SCOPED_TRACE(command);
      image(0, 8, 4, 1, [](int32_t x, int32_t, int32_t) { return x <= 4 ? 0 : 10; });
      shadow(command, c.direction, 10);
      ASSERT_EQ(FIXErrCode, 0);
      EXPECT_EQ(picture(0, 3, 6, 1, 4), std::vector<std::string>(4, want));
    }
  }
}

TEST_F(ShadowContours, BlackWhiteGroundIsGreyInsideTheOuterRing) {
  constant(0, 7, 5, 1, 42);
  shadow("SHL-Schwarzweiss", 28, 10);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ringNonZero(0), 0);
  EXPECT_EQ(mismatches(0, 1, RM00.lbound(1) + 1, RM00.ubound(1) - 1, RM00.lbound(2) + 1, RM00.ubound(2) - 1, 127.5f), 0);
  EXPECT_TRUE(statusSeen("Contour lines with shadow (black-white): Finished."));
}

// Classes of x for equidistance 3 are 0 from -2 to 2 and then change every third column, so
// the edges (black on the side away from the light, white toward it) lie 5 apart around 0.
TEST_F(ShadowContours, TheFilterClassesHeightsWithABandAroundZeroInPlace) {
  image(0, 10, 4, 2, [](int32_t x, int32_t y, int32_t b) { return b == 1 ? x : 100 * y; });
  RMHdr[0].RadMode = "XYZ";
  const FIXMatrix before = RM00;
  shadow("SHL-Gefiltert", 8, 3);
  ASSERT_EQ(FIXErrCode, 0);
  const std::string east = "++#++#++++#++#++#+";  // x = -8 .. 9: black at -6, -3, 2, 5, 8
  EXPECT_EQ(picture(0, -8, 9, 1, 4), std::vector<std::string>(4, east));
  for (int32_t x = RM00.lbound(1); x <= RM00.ubound(1); ++x) {  // band 2, the ring and the header stay
    EXPECT_EQ(RM00(x, 3, 2), before(x, 3, 2));
    EXPECT_EQ(RM00(x, RM00.lbound(2), 1), before(x, RM00.lbound(2), 1));
  }
  EXPECT_EQ(RMHdr[0].RadMode.str(), "XYZ     ");
  EXPECT_EQ(RMHdr[0].ImgNofB, 2);
  EXPECT_EQ(RMUsed[24], 0);
  EXPECT_TRUE(statusSeen("Contour lines with shadow (black-white, by filter): Finished."));

  RM00 = before;
  shadow("SHL-Gefiltert", 24, 3);
  EXPECT_EQ(picture(0, -8, 9, 1, 4), std::vector<std::string>(4, ".++.++.++++.++.++."));  // white at -8, -5, -2, 3, 6, 9

  // An equidistance of 0 or below works as 0.01.
  image(0, 10, 4, 1, [](int32_t x, int32_t, int32_t) { return x * 0.004; });
  const FIXMatrix small = RM00;
  shadow("SHL-Gefiltert", 8, 0.01);
  const FIXMatrix wanted = RM00;
  for (double q : {0.0, -4.0, 0.005}) {
    RM00 = small;
    shadow("SHL-Gefiltert", 8, q);
    EXPECT_TRUE(RM00 == wanted) << q;
  }
}

TEST_F(ShadowContours, TheFilterFailsOnHeightsBeyondTheIntegersAndOnATargetTooSmall) {
  image(4, 6, 6, 1, [](int32_t x, int32_t, int32_t) { return x == 3 ? 300000 : x; });
  image(0, 6, 6, 1, [](int32_t, int32_t, int32_t) { return 7; });
  SUBRelShadowContoursFiltered(RM04, 4, RM00, 0, 1);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 6);
  EXPECT_EQ(ErrSubtext, "Contour lines with shadow (black-white, by filter): Error during pass 1/2");
  EXPECT_EQ(mismatches(0, 1, -15, 22, -15, 22, 7), 0);

  // The engine's undo copy held back from an earlier, larger accumulator.
  resetErrorGlobals();
  image(4, 9, 9, 1, [](int32_t x, int32_t, int32_t) { return x; });
  SUBRelShadowContoursFiltered(RM04, 4, RM00, 0, 1);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 9);
  EXPECT_EQ(ErrSubtext, "Contour lines with shadow (black-white, by filter): Error during pass 2/2");
  EXPECT_EQ(mismatches(0, 1, -15, 22, -15, 22, 7), 0);
}

TEST_F(ShadowContours, AnAbortedGeneratorIsStillShadedAndTheAbortReported) {
  image(0, 8, 8, 1, [](int32_t x, int32_t, int32_t) { return x; });
  ui.abortOnPoll = 1;
  shadow("SHL-Schwarzgrau", 8, 3);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Contour lines, pass 1/2, band I: Aborted."));
  EXPECT_TRUE(statusSeen("Contour lines with shadow (black-grey): Finished."));

  // An abort in the shading loop ends at once, without the norm.
  resetErrorGlobals();
  ui.statusHistory.clear();
  image(4, 8, 30, 1, [](int32_t x, int32_t, int32_t) { return x; });
  RMHdr[4].RadBLev = Fixed4::fromInt(7);
  ui.abortOnPoll = ui.pollCount + 7;  // three polls per pass of the generator, then the loop's
  SUBRelShadowContoursBlackWhite(RM04, 4, RM00, 0, 3);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Contour lines with shadow (black-white): Aborted."));
  EXPECT_FALSE(statusSeen("Contour lines with shadow (black-white): Finished."));
  EXPECT_EQ(RMHdr[0].RadWLev.toDouble(), 255);  // the generator's levels, no norm
}

// On a cone lit from the north-west (direction 28) the shadow-side contour pixels are those
// whose downslope direction, as gdaldem aspect finds it, points away from the light: an
// aspect between 45 and 225 degrees. Pixels within 10 degrees of those ends, near the top
// and at the border are left out.
TEST_F(ShadowContours, OnAConeTheShadowSideIsWhereGdaldemAspectFacesAwayFromTheLight) {
  if (!haveTool("gdaldem")) GTEST_SKIP() << "gdaldem not installed";
  constexpr int32_t N = 81;
  const double c = 41.3;
  image(0, N, N, 1, [&](int32_t x, int32_t y, int32_t) { return 200 - 2.0 * std::hypot(x - c, y - c); });
  TempDir dir;
  writeFloatRasterForGdal(dir, 0, N, N);
  std::string log;
  const std::string out = dir.file("aspect.envi");
  const std::string cmd = "gdaldem aspect -q -of ENVI '" + dir.file("in.vrt") + "' '" + out + "' 2>&1";
  ASSERT_EQ(runTool(cmd, &log), 0) << cmd << "\n" << log;
  const std::string bytes = readAll(out);
  ASSERT_EQ(bytes.size(), 4u * N * N);
  std::vector<float> aspect(static_cast<size_t>(N) * N);
  std::memcpy(aspect.data(), bytes.data(), bytes.size());

  shadow("SHL-Schwarzgrau", 28, 5);
  ASSERT_EQ(FIXErrCode, 0);
  int shadowSide = 0, litSide = 0, wrong = 0;
  for (int32_t y = 2; y < N; ++y)
    for (int32_t x = 2; x < N; ++x) {
      const float a = aspect[static_cast<size_t>(N - y) * N + (x - 1)];
      const float v = RM00(x, y, 1);
      if (v == 0 || std::hypot(x - c, y - c) < 8 || a < 0) continue;
      const bool away = a > 55 && a < 215, toward = a > 235 || a < 35;
      if (!away && !toward) continue;
      (away ? shadowSide : litSide)++;
      if (v != (away ? 255.0f : 127.5f) && ++wrong <= 3)
        ADD_FAILURE() << "(" << x << ", " << y << ") aspect " << a << ": " << v;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(shadowSide, 200);
  EXPECT_GT(litSide, 200);
}

}  // namespace
}  // namespace qlb::test
