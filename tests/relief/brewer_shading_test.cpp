// Brewer colour shading: the clamped contrast factor, a flat DEM, a steepness of 127.5 (the
// pure hues), equal phases, the header and name of the result, an abort in the MORPH PASS.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/progress.h"
#include "relief_fixture.h"

namespace qlb::test {
namespace {

constexpr double kPi = 3.14159265358979;

class BrewerShading : public ReliefTest {
 protected:
  static constexpr int32_t X = 24, Y = 20;

  // As the Shading menu sends it: phases 1 and 2 in D1 and D2, phase 3 and k in the cells.
  static void brewer(double k, double p1 = 75, double p2 = 45, double p3 = 15) {
    shade("Brewer-Farbschummerung", p1, p2, p3, k);
  }
  // 255 (cos(w - phi) + 1) / 2 for the pure hue of an exposition e (w = 180 - e).
  static float pureHue(double e, double phi) {
    return static_cast<float>(255 * (std::cos((180 - e - phi) * kPi / 180) + 1) / 2);
  }
};

TEST_F(BrewerShading, ContrastFactorIsClampedAndWrittenBack) {
  // A plane whose steepness becomes 127.5 with the factor 2^20 (or 2^-20): pure hues; the
  // unclamped factors would give other colours.
  struct Case {
    double k, kept, a;
  };
  for (const Case& c : {Case{25, 20, 127.5 / (1 << 20)}, Case{-30, -20, 127.5 * (1 << 20)}}) {
    SCOPED_TRACE(c.k);
    plane(X, Y, 1, c.a, 90);  // falls towards the east
    brewer(c.k);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(CmdParD2, c.kept);
    EXPECT_EQ(mismatches(0, 1, 1, X, 1, Y, pureHue(90, 75), 2e-3f), 0);
    EXPECT_EQ(mismatches(0, 2, 1, X, 1, Y, pureHue(90, 45), 2e-3f), 0);
    EXPECT_EQ(mismatches(0, 3, 1, X, 1, Y, pureHue(90, 15), 2e-3f), 0);
  }
}

TEST_F(BrewerShading, FlatDemIsWhite) {
  constant(0, X, Y, 1, 50);
  brewer(1);
  ASSERT_EQ(FIXErrCode, 0);
  for (int32_t b = 1; b <= 3; ++b) EXPECT_EQ(mismatches(0, b, 1, X, 1, Y, 0, 1e-6f), 0) << b;
}

TEST_F(BrewerShading, SteepnessOf127p5GivesThePureHues) {
  for (double theta : {0.0, 45.0, 200.0, 315.0}) {
    SCOPED_TRACE(theta);
    plane(X, Y, 1, 127.5 / 2, theta);
    brewer(1, 10, 100, 300);
    ASSERT_EQ(FIXErrCode, 0);
    const double phases[3] = {10, 100, 300};
    for (int32_t b = 1; b <= 3; ++b)
      EXPECT_EQ(mismatches(0, b, 1, X, 1, Y, pureHue(theta, phases[b - 1]), 2e-2f), 0) << b;
  }
}

TEST_F(BrewerShading, EqualPhasesGiveGreyTones) {
  image(0, X, Y, 1, [](int32_t x, int32_t y, int32_t) { return 3 * x * x - 7 * y * x + y * y * y; });
  brewer(-6, 120, 120, 120);
  ASSERT_EQ(FIXErrCode, 0);
  for (int32_t y = 1; y <= Y; ++y)
    for (int32_t x = 1; x <= X; ++x) {
      ASSERT_EQ(RM00(x, y, 1), RM00(x, y, 2));
      ASSERT_EQ(RM00(x, y, 1), RM00(x, y, 3));
    }
}

TEST_F(BrewerShading, ResultIsAnRgbImageInThePrintingNorm) {
  plane(X, Y, 1, 10, 60);
  brewer(1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00.ubound(3), 3);
  EXPECT_EQ(RMHdr[0].ImgNofB, 3);
  EXPECT_EQ(RMHdr[0].RadMode, "RGB");
  EXPECT_EQ(RMHdr[0].RadBLev, Fixed4::fromInt(255));
  EXPECT_EQ(RMHdr[0].RadWLev, Fixed4::fromInt(0));
  EXPECT_EQ(RMHdr[0].ImgXXXX, X);
  EXPECT_EQ(RMFile[0], "<Brewer color shading scratch image>");
  ASSERT_GE(ui.auxHistory.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(ui.auxHistory.end() - 2, ui.auxHistory.end()),
            (std::vector<std::string>{"MORPH PASS", "CHROME PASS"}));
  EXPECT_EQ(ui.statusText(), "Brewer color shading: Finished.");
}

TEST_F(BrewerShading, AnAbortInTheMorphPassStillColoursTheScratchImage) {
  plane(X, Y, 1, 10, 60);
  ui.onPoll = [this](int) {
    if (ui.statusText() == "Full slope gradient (amount and exposition/255=round angle): Address 0") FIXAbortFlag = -1;
  };
  brewer(1);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Brewer color shading: Finished."));
  EXPECT_EQ(RM00.ubound(3), 3);
  // Row 0 of the MORPH PASS was done, row 1 not: a scratch pixel of 0 becomes white.
  EXPECT_NE(RM00(1, 0, 1), 0);
  EXPECT_EQ(RM00(1, 1, 1), 0);
}

}  // namespace
}  // namespace qlb::test
