// Brewer colour shading: the clamped contrast factor, a flat DEM, a steepness of 127.5 (the
// pure hues), equal phases, the header and name of the result, an abort in the MORPH PASS;
// outside test mode the same result, texts and polls as the two passes one after the other,
// with aborts and failures in either pass.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/fault_hook.h"
#include "core/progress.h"
#include "radiometry/colour.h"
#include "relief/brewer_shading.h"
#include "relief/morphometry.h"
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

// What a run leaves that a user or a later command can see (the scratch image's pixels are
// not: the command engine releases it unseen outside test mode).
struct Outcome {
  uint8_t code;
  std::vector<std::string> status, aux;
  std::vector<float> progress;
  int polls;
  std::vector<float> pixels;
  int32_t bounds[6];
  FIXHeader target, scratch;
  std::string name;
  int16_t used;
};

Outcome outcomeOf(const ScriptedPlatform& ui, int32_t tn) {
  const FIXMatrix& T = RMMatrix(tn);
  Outcome o{FIXErrCode, ui.statusHistory, ui.auxHistory, ui.progressValues, ui.pollCount, {}, {},
            RMHdr[tn],  RMHdr[31],        RMFile[tn],  RMUsed[tn]};
  if (T.hasDims()) {
    for (int32_t d = 1; d <= 3; ++d) {
      o.bounds[2 * d - 2] = T.lbound(d);
      o.bounds[2 * d - 1] = T.ubound(d);
    }
    for (int32_t b = T.lbound(3); b <= T.ubound(3); ++b)
      for (int32_t y = T.lbound(2); y <= T.ubound(2); ++y)
        for (int32_t x = T.lbound(1); x <= T.ubound(1); ++x) o.pixels.push_back(T(x, y, b));
  }
  return o;
}

TEST_F(BrewerShading, OutsideTestModeTheResultIsThatOfThePassesOneAfterTheOther) {
  // The two passes one after the other, as the procedure runs them in test mode (but
  // trapping failures): from register 5 through RM31 into register 7.
  const auto onePassThenTheOther = [](double p1, double p2, double p3, double k) {
    Platform& p = platform();
    RMUsed[31] = -1;
    RMFile[31] = "<Brewer color shading scratch image>";
    RMHdr[31].RadWLev = Fixed4::fromInt(0);
    RMHdr[31].RadBLev = Fixed4::fromInt(255);
    p.setAuxText("MORPH PASS");
    double full = 255;
    SUBMorSlopeFull(RMMatrix(5), 5, RMMatrix(31), 31, k, full);
    if (FIXErrCode != 0 && FIXErrCode != 90) return;
    RMHdr[31].RadWLev = Fixed4::fromInt(0);
    RMHdr[31].RadBLev = Fixed4::fromInt(255);
    p.setAuxText("CHROME PASS");
    SUBChrXy2RgbBrewer(RMMatrix(31), 31, RMMatrix(7), 7, p1, p2, p3);
    if (FIXErrCode != 0 && FIXErrCode != 90) return;
    RMHdr[7].RadWLev = Fixed4::fromInt(0);
    RMHdr[7].RadBLev = Fixed4::fromInt(255);
    p.setStatusText("Brewer color shading: Finished.");
  };
  const auto wavy = [](int32_t x, int32_t y, int32_t) {
    return 400 + 90 * std::sin(x / 6.0) * std::cos(y / 9.0) + 0.37 * x * y - ((x * 7 + y * 13) % 5);
  };
  struct Case {
    const char* what;
    double (*dem)(int32_t, int32_t, int32_t);
    double k, p1;
    int abortOnPoll;
    uint8_t code;
    int refusedMemoryCheck = 0;  // in the run outside test mode
  };
  const Case cases[] = {
      {"wavy", +wavy, 1, 75, 0, 0},
      {"wavy, steep contrast", +wavy, 9, 75, 0, 0},
      {"abort in the MORPH PASS", +wavy, 1, 75, 2, 90},
      {"abort in the CHROME PASS", +wavy, 1, 75, 7, 90},
      // The second memory check is the result's, after the scratch image's.
      {"the result's memory refused", +wavy, 1, 75, 0, 0, 2},
      // A phase far out of the angle's range: every pixel fails in the CHROME PASS.
      {"colouring fails everywhere", +wavy, 1, 3e9, 0, 86},
      // Slopes too steep for the fixed point in some columns only.
      {"colouring fails on the steep columns", [](int32_t x, int32_t y, int32_t) { return x > 40 ? 1e13 * y : 5.0 * y; },
       20, 75, 0, 86},
      // Differences beyond a float: the MORPH PASS fails.
      {"slope fails", [](int32_t x, int32_t y, int32_t) { return x == 30 && y == 20 ? 3e38 : (x == 31 ? -3e38 : 1.0); },
       1, 75, 0, 86},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome runs[2];
    for (int pass = 0; pass < 2; ++pass) {
      resetErrorGlobals();
      resetProgressGlobals();
      resetRegisters();
      ui.statusHistory.clear();
      ui.auxHistory.clear();
      platform().setProgressValue(0);
      ui.progressValues.clear();
      ui.pollCount = 0;
      ui.abortOnPoll = c.abortOnPoll;
      image(5, 70, 60, 2, c.dem);
      double p1 = c.p1, p2 = 45, p3 = 15, k = c.k;
      if (pass == 0) {
        static int checks, refused;
        checks = 0;
        refused = c.refusedMemoryCheck;
        faultHook = [](FaultPoint point, const std::string&) {
          return point == FaultPoint::Memory && ++checks == refused ? 1 : 0;
        };
        SUBRelBrewerShade(RMMatrix(5), 5, RMMatrix(7), 7, p1, p2, p3, k);
        faultHook = nullptr;
        EXPECT_EQ(RMMatrix(31).ubound(3), 2);
      } else {
        onePassThenTheOther(p1, p2, p3, k);
      }
      runs[pass] = outcomeOf(ui, 7);
    }
    const Outcome &a = runs[0], &b = runs[1];
    EXPECT_EQ(a.code, c.code);
    EXPECT_EQ(b.code, c.code);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.aux, b.aux);
    EXPECT_EQ(a.progress, b.progress);
    EXPECT_EQ(a.polls, b.polls);
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    EXPECT_EQ(std::memcmp(a.pixels.data(), b.pixels.data(), a.pixels.size() * sizeof(float)), 0);
    if (!a.pixels.empty()) {
      EXPECT_EQ(std::memcmp(a.bounds, b.bounds, sizeof a.bounds), 0);
    }
    EXPECT_TRUE(a.target == b.target);
    EXPECT_TRUE(a.scratch == b.scratch);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.used, b.used);
  }
}

}  // namespace
}  // namespace qlb::test
