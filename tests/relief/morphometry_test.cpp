// Slope and exposition, their rotating variants and the full slope on planes, a flat DEM,
// an angle image and a three-band image; the skeleton lines of a flat DEM, of an east-west
// ridge and after an abort.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "radiometry/statistics.h"
#include "core/progress.h"
#include "relief_fixture.h"

namespace qlb::test {
namespace {

class Morphometry : public ReliefTest {
 protected:
  static constexpr int32_t X = 24, Y = 20;

  // Sends a command of kind "UN0", as the Model menu does.
  static CommandRequest morph(const std::string& command, double D1 = 0, double D2 = 0) {
    CommandRequest r{command, "UN0", 0, 0, 0, 0, D1, D2, "", ""};
    squeeze(r);
    return r;
  }
  // Number of pixels of RM00 band b, rows and columns -14 .. size + 15, that are not want.
  static int inner(int32_t b, float want, float tolerance) {
    return mismatches(0, b, -14, RM00.ubound(1) - 1, -14, RM00.ubound(2) - 1, want, tolerance);
  }
  // Number of non-zero pixels of the outermost row and column of RM00, every band.
  static int outerRing() {
    int n = 0;
    const FIXMatrix& m = RM00;
    for (int32_t b = 1; b <= m.ubound(3); ++b) {
      for (int32_t x = m.lbound(1); x <= m.ubound(1); ++x)
        n += (m(x, m.lbound(2), b) != 0) + (m(x, m.ubound(2), b) != 0);
      for (int32_t y = m.lbound(2); y <= m.ubound(2); ++y)
        n += (m(m.lbound(1), y, b) != 0) + (m(m.ubound(1), y, b) != 0);
    }
    return n;
  }
};

TEST_F(Morphometry, PlanesAndTheFlat) {
  struct Case {
    const char* what;
    double a, theta;  // falls by a per pixel towards theta (a = 0: flat)
    float slope, exposition, tolerance;
  };
  const Case cases[] = {
      {"rising east", 1, 270, 1, 270, 0},
      {"rising north", 1, 180, 1, 180, 0},
      {"falling north", 1, 0, 1, 0, 1e-8f},
      {"falling south", 1, 180, 1, 180, 0},
      {"falling south-east", 0.5, 135, 0.5f, 135, 1e-3f},
      {"falling east by 3", 3, 90, 3, 90, 0},
      {"flat", 0, 0, 0, 45, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float slopeTolerance = c.tolerance == 0 ? 0 : 1e-5f;
    plane(X, Y, 1, c.a, c.theta);
    morph("Hangneigung");
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(inner(1, c.slope, slopeTolerance), 0);
    EXPECT_EQ(ui.statusText(), "Slope gradient (amount): Finished.");

    plane(X, Y, 1, c.a, c.theta);
    morph("Hangexposition");
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(inner(1, c.exposition, c.tolerance), 0);
    EXPECT_EQ(ui.statusText(), "Slope exposition: Finished.");

    // The rotating variants see differences of at most 6 here, which they leave as they are.
    plane(X, Y, 1, c.a, c.theta);
    morph("HangneigungUmlaufend");
    EXPECT_EQ(inner(1, 2 * c.slope, 2 * slopeTolerance), 0);
    plane(X, Y, 1, c.a, c.theta);
    morph("HangexpositionUmlaufend");
    EXPECT_EQ(inner(1, c.exposition, c.tolerance), 0);

    for (double F : {360.0, 255.0, 256.0}) {
      plane(X, Y, 1, c.a, c.theta);
      morph("HangneigungUndExposition", 1, F);
      ASSERT_EQ(FIXErrCode, 0);
      ASSERT_EQ(RM00.ubound(3), 2);
      EXPECT_EQ(RMHdr[0].ImgNofB, 2);
      EXPECT_EQ(RMHdr[0].RadMode, "XY");
      // A flat pixel: both differences 1e-10, so the amount is 2^0.5 1e-10 and the angle F / 8.
      const float amount = c.a == 0 ? static_cast<float>(std::sqrt(2.0) * static_cast<double>(1e-10f)) : 2 * c.slope;
      EXPECT_EQ(inner(1, amount, c.a == 0 ? 1e-16f : 2 * slopeTolerance), 0);
      EXPECT_EQ(inner(2, static_cast<float>(c.exposition * F / 360), std::max(c.tolerance, 1e-4f)), 0);
    }
  }
}

TEST_F(Morphometry, FullSlopeOfAFlatDemIsAnEighthOfTheFullAngle) {
  constant(0, X, Y, 1, 7);
  morph("HangneigungUndExposition", 0, 256);
  EXPECT_EQ(inner(2, 32, 0), 0);
  EXPECT_EQ(ui.statusText(), "Full slope gradient (amount and exposition): Finished.");
  EXPECT_TRUE(statusSeen("Full slope gradient (amount and exposition/256=round angle): Address 20"));
}

// 359 in the west neighbour, 1 in the east one, equal north and south neighbours.
TEST_F(Morphometry, AnglesAcrossNorthAreTwoDegreesApartForTheRotatingVariants) {
  const auto angles = [] {
    image(0, X, Y, 1, [](int32_t x, int32_t, int32_t) { return x < 5 ? 359 : (x == 5 ? 180 : 1); });
  };
  struct Case {
    const char* command;
    float want;
  };
  for (const Case& c : {Case{"Hangneigung", 179}, Case{"HangneigungUmlaufend", 2}, Case{"Hangexposition", 90},
                        Case{"HangexpositionUmlaufend", 270}}) {
    SCOPED_TRACE(c.command);
    angles();
    morph(c.command);
    for (int32_t y : {-14, 1, Y, Y + 15}) EXPECT_EQ(RM00(5, y, 1), c.want) << y;
  }
  // Wrapped in float: 359 - 1 = 358 becomes 360 - 358, and -358 gains 360.
  image(0, X, Y, 1, [](int32_t x, int32_t, int32_t) { return x < 5 ? 1 : (x == 5 ? 0 : 359); });
  morph("HangneigungUmlaufend");
  EXPECT_EQ(RM00(5, 1, 1), 2);
  morph("HangexpositionUmlaufend");  // of the slope image: only the wrapping matters here
  EXPECT_EQ(FIXErrCode, 0);
}

TEST_F(Morphometry, ThreeBandSources) {
  // Band b falls by b towards the east.
  const auto source = [] { image(0, X, Y, 3, [](int32_t x, int32_t, int32_t b) { return -b * x; }); };
  struct Case {
    const char* command;
    int32_t bands;
    float band[3];
  };
  for (const Case& c : {Case{"Hangneigung", 3, {1, 2, 3}}, Case{"Hangexposition", 3, {90, 90, 90}},
                        Case{"HangexpositionUmlaufend", 3, {90, 90, 90}}, Case{"HangneigungUmlaufend", 3, {2, 0, 0}},
                        Case{"HangneigungUndExposition", 2, {1, 90, 0}}}) {
    SCOPED_TRACE(c.command);
    source();
    morph(c.command, 0, 360);
    ASSERT_EQ(FIXErrCode, 0);
    ASSERT_EQ(RM00.ubound(3), c.bands);
    for (int32_t b = 1; b <= c.bands; ++b) EXPECT_EQ(inner(b, c.band[b - 1], 0), 0) << b;
    EXPECT_EQ(outerRing(), 0);
  }
}

TEST_F(Morphometry, OutermostRowAndColumnStayZero) {
  for (const char* command : {"Hangneigung", "HangneigungUmlaufend", "Hangexposition", "HangexpositionUmlaufend",
                              "HangneigungUndExposition"}) {
    SCOPED_TRACE(command);
    plane(X, Y, 1, 1, 30);
    morph(command, 0, 360);
    EXPECT_EQ(outerRing(), 0);
    EXPECT_NE(RM00(-14, -14, 1), 0);
    EXPECT_NE(RM00(X + 15, Y + 15, 1), 0);
  }
}

TEST_F(Morphometry, ProgressNamesTheBandAndAnAbortKeepsTheRowsDone) {
  image(0, X, Y, 2, [](int32_t x, int32_t, int32_t) { return -x; });
  ui.onPoll = [this](int) {
    if (ui.statusText() == "Slope exposition, band I: Address 20") FIXAbortFlag = -1;
  };
  morph("Hangexposition");
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Slope exposition, band I: Address 0"));
  EXPECT_TRUE(statusSeen("Slope exposition, band I: Aborted."));
  EXPECT_EQ(RM00(1, 20, 1), 90);
  EXPECT_EQ(RM00(1, 21, 1), 0);
  EXPECT_EQ(RM00(1, 1, 2), 0);
}

TEST_F(Morphometry, ADifferenceBeyondTheFloatRangeIsATrappedFailure) {
  image(0, X, Y, 1, [](int32_t x, int32_t, int32_t) { return x == 3 ? 3e38 : (x == 5 ? -3e38 : 0); });
  morph("Hangneigung");
  EXPECT_EQ(FIXErrCode, 86);
}

// ---- skeleton lines ------------------------------------------------------------------------

TEST_F(Morphometry, SkeletonLinesOfAFlatDemAreDarkEverywhere) {
  struct Case {
    const char* command;
    const char* text;
  };
  for (const Case& c : {Case{"Geripplinien", "Skeleton lines: Finished. Normalized to 0/0. "},
                        Case{"Wendelinien", "Skeleton lines 2nd order (concave-convex): Finished. Normalized to 0/0. "},
                        Case{"Wechsellinien",
                             "Skeleton lines 2nd order (convergent-divergent): Finished. Normalized to 0/0. "}}) {
    SCOPED_TRACE(c.command);
    constant(0, 40, 40, 1, 100);
    morph(c.command);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(mismatches(0, 1, 1, 40, 1, 40, 255), 0);
    EXPECT_EQ(ui.statusText(), c.text);
    EXPECT_EQ(RMUsed[28], 0);
    EXPECT_EQ(RMUsed[29], 0);
    EXPECT_EQ(RM28.count(), 1u);
  }
}

TEST_F(Morphometry, SkeletonLineOfAnEastWestRidgeIsAtTheHighEnd) {
  // Heights fall by 1 per row to the north and to the south of row 21 (a sampled row).
  image(0, 40, 40, 1, [](int32_t, int32_t y, int32_t) { return -std::abs(y - 21); });
  morph("Geripplinien");
  ASSERT_EQ(FIXErrCode, 0);
  // Exposition: 180 south of the ridge, 45 on it, 0 north of it; its rotating slope: 180 on
  // the ridge, 135 south of it, 45 north of it, 0 on the flanks. The ridge row holds 10 % of
  // the samples: the upper limit is 180, the lower 0.
  EXPECT_EQ(ui.statusText(), "Skeleton lines: Finished. Normalized to 0/180. ");
  EXPECT_EQ(mismatches(0, 1, 1, 40, 21, 21, 255, 1e-4f), 0);
  EXPECT_EQ(mismatches(0, 1, 1, 40, 20, 20, 135 * 255.0f / 180, 1e-4f), 0);
  EXPECT_EQ(mismatches(0, 1, 1, 40, 22, 22, 45 * 255.0f / 180, 1e-4f), 0);
  EXPECT_EQ(mismatches(0, 1, 1, 40, 1, 18, 0), 0);
  EXPECT_EQ(mismatches(0, 1, 1, 40, 24, 40, 0), 0);
}

TEST_F(Morphometry, SkeletonLinesOfAThreeBandSourceAnalyseBandOne) {
  image(0, 40, 40, 3, [](int32_t, int32_t y, int32_t b) { return b == 1 ? -std::abs(y - 21) : 0; });
  morph("Geripplinien");
  ASSERT_EQ(RM00.ubound(3), 3);
  // Bands 2 and 3 of the line image are 0; the stretch maps 0 to 0 here.
  EXPECT_EQ(mismatches(0, 2, 1, 40, 1, 40, 0), 0);
  EXPECT_EQ(RM00(5, 21, 1), 255);
}

TEST_F(Morphometry, SkeletonChainRunsOnAfterAnAbort) {
  constant(0, 40, 40, 1, 100);
  ui.onPoll = [this](int) {
    if (ui.statusText() == "Slope exposition, band I: Address 0") FIXAbortFlag = -1;
  };
  morph("Geripplinien");
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Slope exposition, band I: Aborted."));
  EXPECT_TRUE(statusSeen("Slope gradient (amount, rotating): Finished."));
  EXPECT_TRUE(statusSeen("Image statistics: Finished"));
  // The exposition wrote rows -14 .. 0 (45), the rest stayed 0: the rotating slope sees 45
  // at the edge of that block, the statistics a histogram of 0 and 45.
  bool normalized = false;
  for (const std::string& s : ui.statusHistory)
    normalized |= s.rfind("Skeleton lines: Finished. Normalized to ", 0) == 0;
  EXPECT_TRUE(normalized);
}

}  // namespace
}  // namespace qlb::test
