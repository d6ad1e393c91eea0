// The kappa curvature, judged on two linear ramps (column and row numbers), which the cubic
// interpolation keeps: the value a target pixel takes is the source point it was mapped
// from. Also which texts and curvatures copy, and the limits written back.

#include "fonts/kappa.h"

#include <cmath>
#include <string>

#include "fix/header.h"
#include "fix/image_io.h"
#include "raf_fixture.h"

namespace qlb::test {
namespace {

class Kappa : public RafTest {
 protected:
  // RM30: X x Y, band 1 the column number, band 2 the row number, frame included.
  static void ramps(int32_t X, int32_t Y) {
    uint8_t bands = 2;
    FIXHdrInit(RMHdr[30], X, Y, bands, 0, "FIXP");
    RM30.redimImage(X, Y, 2);
    for (int32_t y = RM30.lbound(2); y <= RM30.ubound(2); ++y)
      for (int32_t x = RM30.lbound(1); x <= RM30.ubound(1); ++x) {
        RM30(x, y, 1) = static_cast<float>(x);
        RM30(x, y, 2) = static_cast<float>(y);
      }
    RMUsed[30] = -1;
    RMFile[30] = "<ramps>";
  }
  static double bend(double kappa, const std::string& text = "0") {
    SUBRafKappa(RM30, 30, RM31, 31, kappa, text);
    return kappa;
  }
  // The source point target pixel (x, y) took.
  static void expectFrom(int32_t x, int32_t y, double xs, double ys) {
    SCOPED_TRACE(testing::Message() << "target (" << x << ", " << y << ")");
    // The interpolation's tables step by 1/10000 and nudge the position by (0.0003, -0.0002).
    EXPECT_NEAR(RM31(x, y, 1), xs + 0.0003, 2e-3);
    EXPECT_NEAR(RM31(x, y, 2), ys - 0.0002, 2e-3);
  }
  static void expectZero(int32_t x, int32_t y) {
    EXPECT_EQ(RM31(x, y, 1), 0.0f) << x << ", " << y;
    EXPECT_EQ(RM31(x, y, 2), 0.0f) << x << ", " << y;
  }
  static bool copied() { return RM31 == RM30 && RMHdr[31] == RMHdr[30] && RMUsed[31] == -1; }
};

// X 30, Y 60: centre (15, 30); kappa 30 puts the pivot 25.98076 below it (R = -25.98076,
// S = 15 / (pi / 6) = 28.64789), so the ends of the centre line drop by 30 - 25.98 = 4.019.
TEST_F(Kappa, ArchAndSagAboutThePivot) {
  ramps(30, 60);
  EXPECT_EQ(bend(30), 30);
  EXPECT_EQ(RMUsed[31], -1);
  EXPECT_EQ(RMHdr[31].ImgXXXX, 30);
  EXPECT_EQ(RM31.lbound(1), -15);
  EXPECT_EQ(RM31.ubound(2), 76);
  EXPECT_EQ(RM31.ubound(3), 2);
  expectFrom(30, 30, 30, 34.019238);
  expectFrom(0, 30, 0, 34.019238);
  expectFrom(15, 30, 15, 30);  // the axis maps onto itself
  // Along the centre row: 10 columns right of the axis lie at atan(10 / 25.98) * S from it.
  expectFrom(25, 30, 15 + std::atan(10 / 25.980762) * 28.647890, 30 - 25.980762 + std::hypot(10, 25.980762));
  expectZero(15, 0);   // below the pivot row (4.019)
  expectZero(15, 4);
  // Source points within 2 pixels of the matrix's edge, or beyond, are not interpolated.
  expectZero(15, 76);
  expectZero(-15, 10);

  ramps(30, 60);
  EXPECT_EQ(bend(-30), -30);
  expectFrom(30, 30, 30, 25.980762);
  expectFrom(15, 30, 15, 30);
  expectZero(15, 60);  // above the pivot row (55.98)
}

TEST_F(Kappa, WhichTextsAndCurvaturesCopy) {
  for (const char* text : {".", "1", ",", ":", ";"}) {
    SCOPED_TRACE(text);
    ramps(30, 60);
    EXPECT_EQ(bend(45, text), 45);  // not limited either
    EXPECT_TRUE(copied());
  }
  ramps(30, 60);
  EXPECT_EQ(bend(20, "11"), 20);
  EXPECT_FALSE(copied());

  ramps(30, 60);
  EXPECT_EQ(bend(0.00005), 0.00005);
  EXPECT_TRUE(copied());
  ramps(30, 60);
  EXPECT_EQ(bend(-0.00005), -0.00005);
  EXPECT_TRUE(copied());
  ramps(30, 60);
  EXPECT_EQ(bend(0.0001), 0.0001);
  EXPECT_FALSE(copied());
}

TEST_F(Kappa, LimitsAreWrittenBack) {
  struct Case {
    const char* text;
    double kappa, limited;
  };
  const Case cases[] = {{"7", 25, 10}, {"7", -25, -10}, {"7", 8, 8}, {"77", 25, 25}, {"0", 45, 30}, {"0", -45, -30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " " << c.kappa);
    ramps(30, 60);
    EXPECT_EQ(bend(c.kappa, c.text), c.limited);
    // The bend is the limited one: the end of the centre line drops by Xc (1 / sin a - 1 / tan a).
    const double a = std::fabs(c.limited) * 3.14159265358979 / 180;
    const double drop = 15 / std::sin(a) - 15 / std::tan(a);
    expectFrom(30, 30, 30, c.limited > 0 ? 30 + drop : 30 - drop);
  }
  // A "7" below the least curvature is copied like any other text.
  ramps(30, 60);
  EXPECT_EQ(bend(0.00001, "7"), 0.00001);
  EXPECT_TRUE(copied());
}

}  // namespace
}  // namespace qlb::test
