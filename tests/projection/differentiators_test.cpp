// Projection engines J and H sent through the command engine: the type and scale number
// they take, the measures worked out by hand, which pixels they write and where H's pairs
// land, the dummy program, refused generators and an abort.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine_fixture.h"
#include "projection/differentiators.h"

namespace qlb::test {
namespace {

constexpr double kPi = 3.14159265358979;
const double kEpsConstant = std::log(1e-6) * std::log(1e-6);  // (ln² 1e-6 + ln² 1e-6) / 2

class Differentiators : public EngineTest {
 protected:
  static CommandRequest jacobi(double type, double scale) {
    CommandRequest r{"RTA-Differentiator", "UNI", 0, 0, 0, 0, type, scale, "", ""};
    squeeze(r);
    return r;
  }
  static CommandRequest direct(double type, double scale) {
    CommandRequest r{"RTA-Directdifferentiator", "UNI", 0, 0, 0, 0, type, scale, "", ""};
    squeeze(r);
    return r;
  }
  // A generator in RM08 of X x Y pixels (unit "m"): longitude 0.01 per column, latitude 0.02
  // per row.
  static void linearGenerator(int32_t X, int32_t Y) {
    image(8, X, Y, 2, [](int32_t x, int32_t y, int32_t b) { return b == 1 ? 0.01 * x : 0.02 * y; });
    RMHdr[8].GeoNUni = "m";
  }
  // A direct generator in RM09 on a pixel-coordinate grid (unit "E") from two functions.
  template <class FX, class FY>
  static void directGenerator(int32_t X, int32_t Y, FX fx, FY fy) {
    geoImage(9, X, Y, 2, [&](int32_t x, int32_t y, int32_t b) { return b == 1 ? fx(x, y) : fy(x, y); });
  }
};

struct Pair {
  float v1, v2;
};
Pair pair(int32_t t, double xl, double xp, double yl, double yp, double cphi) {
  Pair p{0, 0};
  EXPECT_TRUE(RttDistortionPair(t, xl, xp, yl, yp, cphi, p.v1, p.v2));
  return p;
}

// Values worked out by hand: all derivatives 0; a conformal pixel (x_l / c = y_p, y_l / c =
// -x_p) with c = 0.5; a stretch of 2 along the parallel (the equal-area cylinder at 60°
// where proj -S gives 2 omega 38.9424); an axis beyond 1e6 that only epsilon² limits.
TEST_F(Differentiators, MeasuresByHand) {
  const struct {
    const char* name;
    double xl, xp, yl, yp, c;
    int32_t t;
    double v1, v2;
  } cases[] = {
      {"zero h/k", 0, 0, 0, 0, 1, 3, 0, 0},
      {"zero a/b", 0, 0, 0, 0, 1, 4, 0, 0},
      {"zero omega/S", 0, 0, 0, 0, 1, 5, 0, 0},
      {"zero epsilon", 0, 0, 0, 0, 1, 6, kEpsConstant, 0},
      {"conformal h/k", 1, 0, 0, 2, 0.5, 3, 2, 2},
      {"conformal a/b", 1, 0, 0, 2, 0.5, 4, 2, 2},
      {"conformal omega/S", 1, 0, 0, 2, 0.5, 5, 0, 4},
      {"conformal epsilon", 1, 0, 0, 2, 0.5, 6, std::log(2) * std::log(2), 0},
      {"stretch a/b", 2, 0, 0, 1, 1, 4, 2, 1},
      {"stretch omega/S", 2, 0, 0, 1, 1, 5, 2 * std::atan(1 / (2 * std::sqrt(2.0))) * 180 / kPi, 2},
      {"stretch epsilon", 2, 0, 0, 1, 1, 6, std::log(2) * std::log(2) / 2, 0},
      {"types 1 and 2 pass the derivatives", 3, -4, 5, -6, 1, 1, 3, -4},
      {"type 2", 3, -4, 5, -6, 1, 2, 5, -6},
      {"a beyond 1e6", 1e7, 0, 0, 1, 1, 4, 1e7, 1},
      {"only epsilon limits a", 1e7, 0, 0, 1, 1, 6, std::log(1e6) * std::log(1e6) / 2, 0},
      {"results limited to 1e36", 1e37, 0, 0, 1, 1, 1, 1e36, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Pair p = pair(c.t, c.xl, c.xp, c.yl, c.yp, c.c);
    EXPECT_FLOAT_EQ(p.v1, static_cast<float>(c.v1));
    EXPECT_FLOAT_EQ(p.v2, static_cast<float>(c.v2));
  }
  float a, b;
  EXPECT_FALSE(RttDistortionPair(1, 1e200, 0, 0, 1, 1, a, b));  // the squares overflow
}

TEST_F(Differentiators, TypeIsTruncatedAndWrittenBack) {
  const struct {
    double d1, type;
    const char* label;
  } cases[] = {
      {0.5, 6, "Airy-Kawraiski-Kriterium (epsilon\u00b2)"}, {7, 6, "Airy-Kawraiski-Kriterium (epsilon\u00b2)"},
      {-2, 6, "Airy-Kawraiski-Kriterium (epsilon\u00b2)"},  {1.9, 1, "xdLambda/xdPhi"},
      {2, 2, "ydLambda/ydPhi"},                              {3.99, 3, "Meridian-/Parallelverzerrung (h/k)"},
      {4, 4, "Indikatrix (a/b)"},                            {5.5, 5, "Winkel-/Fl\u00e4chenverzerrung (2\u00b7omega/S)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.d1);
    linearGenerator(5, 5);
    EXPECT_EQ(jacobi(c.d1, 1).D1, c.type);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_TRUE(statusSeen(std::string("Projection engine/differentiator (Jacobi engine), Dummy, ") + c.label +
                           ": Finished."));
    directGenerator(3, 3, [](int32_t x, int32_t) { return x; }, [](int32_t, int32_t y) { return y; });
    EXPECT_EQ(direct(c.d1, 1).D1, c.type);
    EXPECT_TRUE(statusSeen(std::string("Projection engine/direct differentiator, Dummy, ") + c.label + ": Finished."));
  }
  EXPECT_EQ(RTAProgName, "Dummy");
  EXPECT_TRUE(ui.boxes.empty());  // both dummy programs assemble without a fault
}

// J: the inverse of the Jacobian of (longitude, latitude) over the pixel grid, scaled by
// Rx / D2 in radians; the differences are previous minus next, so an eastward growing
// longitude gives a negative x_lambda. The outermost rows and columns stay empty.
TEST_F(Differentiators, JacobiOnALinearGenerator) {
  linearGenerator(6, 5);
  const double f = 6371004.202957195 / 1000 / 180 * kPi;  // unit m: Rx is the radius
  for (int32_t type : {1, 2}) {
    SCOPED_TRACE(type);
    jacobi(type, 1000);
    ASSERT_EQ(FIXErrCode, 0);
    const double along = -1 / (0.01 * f), up = -1 / (0.02 * f);
    for (int32_t r = 1; r <= 5; ++r)
      for (int32_t c = 1; c <= 6; ++c) {
        const bool inner = r >= 2 && r <= 4 && c >= 2 && c <= 5;
        EXPECT_FLOAT_EQ(RM00(c, r, 1), inner ? static_cast<float>(type == 1 ? along : 0) : -9999.0f) << c << "," << r;
        EXPECT_FLOAT_EQ(RM00(c, r, 2), inner ? static_cast<float>(type == 1 ? 0 : up) : -9999.0f) << c << "," << r;
      }
  }
  EXPECT_EQ(RMFile[0], "<Differentiator image>");
  EXPECT_EQ(RMUsed[0], -1);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 6);
  EXPECT_EQ(RMHdr[0].ImgNofB, 2);
  EXPECT_EQ(RMHdr[0].RadMode.trimmed(), "XY");
  EXPECT_EQ(RMHdr[0].GeoNUni.trimmed(), "m");

  // A constant generator: det 0 is replaced, every measure 0, epsilon² from 1e-6, band 2 0.
  constant(8, 4, 4, 2, 12.5f);
  jacobi(6, 1000);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_NEAR(RM00(2, 3, 1), 190.868, 0.001);
  EXPECT_EQ(RM00(2, 3, 2), 0.0f);
  jacobi(5, 1000);
  EXPECT_EQ(RM00(3, 2, 1), 0.0f);
}

TEST_F(Differentiators, SmallAndRefusedGenerators) {
  for (auto [X, Y] : {std::pair{2, 5}, std::pair{5, 2}, std::pair{1, 1}}) {
    SCOPED_TRACE(::testing::Message() << X << "x" << Y);
    linearGenerator(X, Y);
    jacobi(3, 1);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(mismatches(0, 1, 1, X, 1, Y, -9999), 0);
    EXPECT_EQ(mismatches(0, 2, 1, X, 1, Y, -9999), 0);
    EXPECT_TRUE(statusSeen("Projection engine/differentiator (Jacobi engine), Dummy, "
                           "Meridian-/Parallelverzerrung (h/k): Finished."));
  }

  geoImage(0, 3, 3, 1, [](int32_t x, int32_t y, int32_t) { return x + y; });
  const FIXMatrix before = RM00;
  const FIXHeader hdr = RMHdr[0];
  const struct {
    bool direct;
    bool released;
    const char* text;
  } cases[] = {
      {false, false, "Projection engine/differentiator: Generator image has less than 2 bands. Abort."},
      {false, true, "Projection engine/differentiator: Generator image has less than 2 bands. Abort."},
      {true, false, "Projection engine/direct differentiator: Generator image has less than 2 bands: Abort."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const int32_t reg = c.direct ? 9 : 8;
    constant(reg, 4, 4, 1, 1);
    if (c.released) RMMatrix(reg).redim(1, 1, 1, 1, 1, 1);
    ui.boxes.clear();
    ui.boxAnswers = {MsgAnswer::Ok};
    if (c.direct) direct(5, 1); else jacobi(5, 1);
    EXPECT_EQ(FIXErrCode, 54);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, c.text);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
    EXPECT_TRUE(RM00 == before);
    EXPECT_TRUE(RMHdr[0] == hdr);
  }

  // A scale number 0 would divide by zero: a trapped failure before RM00 changes.
  linearGenerator(5, 5);
  ui.allowUnexpectedBoxes = true;
  jacobi(3, 0);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_TRUE(RM00 == before);
  EXPECT_TRUE(RMHdr[0] == hdr);
}

// H's scale number: |D2| limited to 1 .. 1e12. With source and target in one unit and one
// pixel per unit, x_lambda is s times the halved difference.
TEST_F(Differentiators, DirectScaleNumber) {
  const struct {
    double d2, s;
  } cases[] = {{0.2, 1}, {-5e7, 5e7}, {5e12, 1e12}, {3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.d2);
    directGenerator(3, 3, [](int32_t x, int32_t) { return x; }, [](int32_t, int32_t y) { return y; });
    const CommandRequest r = direct(1, c.d2);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(r.D2, c.d2);
    EXPECT_FLOAT_EQ(RM00(2, 2, 1), static_cast<float>(-c.s));
    EXPECT_FLOAT_EQ(RM00(2, 2, 2), 0.0f);
  }
  EXPECT_EQ(RMHdr[0].ImgXXXX, 1000);  // the automatic frame
  EXPECT_EQ(RM00(1, 1, 1), -9999.0f);
  EXPECT_EQ(RM00(3, 3, 1), -9999.0f);
}

// H scatters each pair to the target pixel of its own x', y': dropped below 1 on the
// unrounded position, halves to even, the later pixel wins.
TEST_F(Differentiators, DirectLanding) {
  const struct {
    float x;
    int32_t column;  // 0: dropped
  } cases[] = {{0.7f, 0}, {2.5f, 2}, {3.5f, 4}, {1.0f, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    const float x = c.x;
    directGenerator(3, 3, [x](int32_t i, int32_t j) { return i == 2 && j == 2 ? x : 9; },
                    [](int32_t, int32_t) { return 2; });
    direct(6, 1);
    ASSERT_EQ(FIXErrCode, 0);
    for (int32_t col = 1; col <= 5; ++col)
      EXPECT_EQ(RM00(col, 2, 1), col == c.column ? static_cast<float>(kEpsConstant) : -9999.0f) << col;
    if (c.column) {
      EXPECT_EQ(RM00(c.column, 2, 2), 0.0f);
    }
  }
  // Pixels (2, 2) and (3, 2) both land on (5, 5): the one later in the row wins.
  directGenerator(4, 3, [](int32_t i, int32_t) { return i == 1 ? 1 : i == 4 ? 20 : 5; },
                  [](int32_t, int32_t) { return 5; });
  direct(1, 1);
  EXPECT_EQ(RM00(5, 5, 1), -7.5f);
}

TEST_F(Differentiators, DirectFrameCases) {
  const std::string name = RMFile[0];
  directGenerator(3, 3, [](int32_t x, int32_t) { return x; }, [](int32_t, int32_t y) { return y; });
  geoImage(0, 2, 2, 1, [](int32_t, int32_t, int32_t) { return 1; });
  RMFile[0] = "kept.fix";
  const FIXMatrix before = RM00;
  OptGeoTarMod = 2;
  RMUsed[8] = 0;
  ui.boxAnswers = {MsgAnswer::No};
  direct(5, 1);
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "RTA direct differentiator");
  EXPECT_TRUE(RM00 == before);

  OptGeoTarMod = 3;
  ui.fileAnswers = {FileDialogResult{}};
  ui.boxAnswers = {MsgAnswer::Ok};
  direct(5, 1);
  EXPECT_NE(FIXErrCode, 0);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Target geocoordinates in file");
  EXPECT_EQ(ui.boxes.back().text, "Target geocoordinates in file  not readable. Error code: " +
                                      std::to_string(FIXErrCode));
  EXPECT_TRUE(RM00 == before);

  OptGeoTarMod = 1;
  direct(5, 1);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMFile[0], "kept.fix");  // H leaves the name
  EXPECT_EQ(RMHdr[0].ImgXXXX, 1000);
}

TEST_F(Differentiators, AnOverflowStopsAtItsPixel) {
  // At pixel (5, 3) the longitudes around it are equal (det 0, replaced by 1e-100) and the
  // latitudes above and below it lie 6e38 apart, on the pole (cos 6e-17): its measures
  // overflow. The pixels before it are written, it and those after it are not.
  linearGenerator(8, 5);
  FIXMatrix& g = RMMatrix(8);
  g(4, 3, 1) = g(6, 3, 1) = g(5, 2, 1) = g(5, 4, 1) = 0.05f;
  g(5, 2, 2) = 3e38f;
  g(5, 4, 2) = -3e38f;
  g(5, 3, 2) = 90;
  ui.allowUnexpectedBoxes = true;
  for (double type : {1.0, 5.0}) {
    SCOPED_TRACE(type);
    jacobi(type, 1);
    EXPECT_EQ(FIXErrCode, 86);
    for (int32_t b = 1; b <= 2; ++b) {
      for (int32_t x = 2; x <= 7; ++x) {
        SCOPED_TRACE(x);
        EXPECT_NE(RM00(x, 2, b), -9999.0f);
        EXPECT_EQ(RM00(x, 3, b) == -9999.0f, x >= 5);
      }
      EXPECT_EQ(RM00(2, 4, b), -9999.0f);
    }
  }
}

TEST_F(Differentiators, AbortKeepsTheRowsDone) {
  linearGenerator(5, 50);
  abortAtRow(20);
  ui.allowUnexpectedBoxes = true;
  jacobi(1, 1);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Projection engine J (Jacobi engine), Dummy, xdLambda/xdPhi: Address 20"));
  EXPECT_NE(RM00(3, 20, 1), -9999.0f);
  EXPECT_EQ(RM00(3, 21, 1), -9999.0f);
}

}  // namespace
}  // namespace qlb::test
