// The six filter shadings run through the command engine: planes whose results are worked
// out by hand, contrast gains, flat and multi-band DEMs, result headers and names, the
// sequences of status texts, auxiliary lines and shown registers, the scratch and channel
// registers, the secondary operand left alone, refused sources, aborts and overflow.

#include "relief/filter_shading.h"
#include "relief/oblique_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "relief_fixture.h"

namespace qlb::test {
namespace {

class FilterShading : public ReliefTest {
 protected:
  static constexpr int32_t X = 12, Y = 10;

  // True when the texts appear in this order among the recorded ones (others in between).
  static bool inOrder(const std::vector<std::string>& seen, const std::vector<std::string>& want) {
    size_t k = 0;
    for (const std::string& s : seen)
      if (k < want.size() && s == want[k]) ++k;
    return k == want.size();
  }
  // Sends a command with the Shading menu's first values (exposition 315, divergence 45,
  // contrasts 0, shadow and border contrast 2), or with exposition e in their place.
  static void shadeDefaults(const std::string& command, double e = 315) {
    if (command == "Böschungsschummerung") return shade(command, 0);
    if (command == "Schräglichtschummerung" || command == "Bergplatte") return shade(command, e, 0);
    if (command == "Kombinations-Sch") return shade(command, e, 0, 2, 2);
    if (command == "Farb-Schräglicht") return shade(command, e, 45, 0);
    shade(command, e, 45, 0, 2, 2);
  }
  // Pixels of band b of RM00 in the ring of width w at the matrix edge that are not 0.
  static int edgeNonZero(int32_t b, int32_t w) {
    const FIXMatrix& m = RM00;
    int n = 0;
    for (int32_t y = m.lbound(2); y <= m.ubound(2); ++y)
      for (int32_t x = m.lbound(1); x <= m.ubound(1); ++x) {
        const bool edge = x < m.lbound(1) + w || x > m.ubound(1) - w || y < m.lbound(2) + w || y > m.ubound(2) - w;
        if (edge && m(x, y, b) != 0) ++n;
      }
    return n;
  }
};

TEST_F(FilterShading, PlaneFallingNorthByOnePerPixel) {
  struct Case {
    const char* command;
    double D1, D2;
    int32_t gradientMode;
    float want;
    int32_t ring;  // outermost rows and columns left 0
  };
  const Case cases[] = {
      {"Böschungsschummerung", 0, 0, 1, 2, 1},   {"Böschungsschummerung", 0, 0, 2, 2, 1},
      {"Böschungsschummerung", 0, 0, 3, 2, 1},   {"Böschungsschummerung", 0, 0, 0, 2, 1},
      {"Böschungsschummerung", 0, 0, 4, 2, 1},   {"Böschungsschummerung", 1, 0, 3, 4, 1},
      {"Böschungsschummerung", -10, 0, 1, 2.0f / 1024, 1},
      {"Schräglichtschummerung", 0, 0, 1, 2, 2}, {"Schräglichtschummerung", 180, 0, 1, -2, 2},
      {"Schräglichtschummerung", 360, 0, 1, 2, 2}, {"Schräglichtschummerung", 90, 0, 1, 0, 2},
      {"Schräglichtschummerung", 0, 1, 1, 4, 2}, {"Schräglichtschummerung", 180, -10, 1, -2.0f / 1024, 2},
      {"Bergplatte", 0, 0, 1, 0, 2},             {"Bergplatte", 180, 0, 1, 2, 2},
      {"Bergplatte", 180, 1, 1, 4, 2},           {"Bergplatte", 180, -10, 1, 2.0f / 1024, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.D1) + " " + std::to_string(c.D2) + " mode " +
                 std::to_string(c.gradientMode));
    OptRelGraMod = c.gradientMode;
    plane(X, Y, 1, 1, 0);
    shade(c.command, c.D1, c.D2);
    ASSERT_EQ(FIXErrCode, 0);
    const int32_t lo = -15 + c.ring, hi = 16 - c.ring;
    EXPECT_EQ(mismatches(0, 1, lo, X + hi, lo, Y + hi, c.want), 0);
    EXPECT_EQ(edgeNonZero(1, c.ring), 0);
  }
}

TEST_F(FilterShading, CombinedShadingTakesTheContrastTheLightDecides) {
  // A plane falling by 20 per pixel to the north: V = 40, F_e = 40 cos e. With the border
  // contrast 2 the control 4 F_e saturates for |F_e| >= 31.875.
  struct Case {
    double e, cL, cS, cB;
    float want;
  };
  const Case cases[] = {
      {0, 0, 2, 2, 40},     // facing the light: V
      {180, 0, 2, 2, 160},  // turned away: 4 V
      {90, 0, 2, 2, 100},   // along the light: 2.5 V
      {270, 0, 2, 2, 100},
      {0, 1, 1, 2, 80},  // cL = cS: 2^cL V whatever the light
      {180, 1, 1, 2, 80},
      {90, -3, -3, 5, 5},
      {0, 0, 2, -10, 100 - 120 * (40.0f / 1024 / 255)},  // faint border: t = (F / 1024 + 127.5) / 255
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.e) + " " + std::to_string(c.cL) + " " + std::to_string(c.cS) + " " +
                 std::to_string(c.cB));
    plane(X, Y, 1, 20, 0);
    shade("Kombinations-Sch", c.e, c.cL, c.cS, c.cB);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(mismatches(0, 1, 1, X, 1, Y, c.want, 1e-4f), 0);
  }
}

TEST_F(FilterShading, ColouredShadingsPutTheThreeDirectionsIntoRgb) {
  // Light from 0 (band 1), 90 (band 2) and 180 (band 3) on a plane falling north by 20.
  plane(X, Y, 1, 20, 0);
  shade("Farb-Schräglicht", 90, 90, 0);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(RM00.ubound(3), 3);
  EXPECT_EQ(mismatches(0, 1, -13, X + 14, -13, Y + 14, 40), 0);
  EXPECT_EQ(mismatches(0, 2, -13, X + 14, -13, Y + 14, 0), 0);
  EXPECT_EQ(mismatches(0, 3, -13, X + 14, -13, Y + 14, -40), 0);

  plane(X, Y, 1, 20, 0);
  shade("Farb-Schräglicht", 90, 90, -1);
  EXPECT_EQ(mismatches(0, 1, -13, X + 14, -13, Y + 14, 20), 0);

  plane(X, Y, 1, 20, 0);
  shade("Farb-Kombination", 90, 90, 0, 2, 2);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(RM00.ubound(3), 3);
  EXPECT_EQ(mismatches(0, 1, 1, X, 1, Y, 40), 0);
  EXPECT_EQ(mismatches(0, 2, 1, X, 1, Y, 100), 0);
  EXPECT_EQ(mismatches(0, 3, 1, X, 1, Y, 160), 0);
}

TEST_F(FilterShading, DivergenceZeroGivesThreeEqualBands) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> h(0, 50);
  for (const char* command : {"Farb-Schräglicht", "Farb-Kombination"}) {
    SCOPED_TRACE(command);
    image(0, X, Y, 1, [&](int32_t, int32_t, int32_t) { return h(rng); });
    shade(command, 123, 0, 0, 2, 2);
    ASSERT_EQ(FIXErrCode, 0);
    const size_t plane = RM00.bandStride() * sizeof(float);
    EXPECT_EQ(std::memcmp(RM00.ptr(-15, -15, 1), RM00.ptr(-15, -15, 2), plane), 0);
    EXPECT_EQ(std::memcmp(RM00.ptr(-15, -15, 1), RM00.ptr(-15, -15, 3), plane), 0);
  }
}

TEST_F(FilterShading, FlatDemGivesZeroEverywhere) {
  const char* commands[] = {"Böschungsschummerung", "Schräglichtschummerung", "Bergplatte",
                            "Kombinations-Sch",     "Farb-Schräglicht",       "Farb-Kombination"};
  // Along the axes the weights are whole numbers and every sum is exactly 0; turned in
  // between, the weights carry rounding, and so does their sum over a constant.
  for (const char* command : commands)
    for (double e : {0.0, 90.0, 315.0}) {
      SCOPED_TRACE(std::string(command) + " " + std::to_string(e));
      constant(0, X, Y, 2, 345.5f);
      shadeDefaults(command, e);
      ASSERT_EQ(FIXErrCode, 0);
      const bool coloured = std::string(command).rfind("Farb", 0) == 0;  // e +- 45 lie in between
      const float tolerance = e == 315 || coloured ? 1e-4f : 0.0f;
      for (int32_t b = 1; b <= RM00.ubound(3); ++b)
        EXPECT_EQ(mismatches(0, b, -15, X + 16, -15, Y + 16, 0, tolerance), 0);
    }
}

TEST_F(FilterShading, ExpositionZeroAndFullTurnAgreeBitForBit) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> h(-100, 900);
  for (const char* command : {"Schräglichtschummerung", "Bergplatte", "Kombinations-Sch"}) {
    SCOPED_TRACE(command);
    image(0, X, Y, 1, [&](int32_t, int32_t, int32_t) { return h(rng); });
    const FIXMatrix dem = RM00;
    const FIXHeader hdr = RMHdr[0];
    shade(command, 0, 0.5, 2, 2);
    const FIXMatrix zero = RM00;
    RM00 = dem;
    RMHdr[0] = hdr;
    shade(command, 360, 0.5, 2, 2);
    EXPECT_TRUE(RM00 == zero);
  }
}

TEST_F(FilterShading, LightObliqueClipsBandOneOnlyAndOtherBandsKeepTheRawResponse) {
  plane(X, Y, 3, 1, 0);  // F_180 = -2 in every band
  shade("Bergplatte", 180, 1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(mismatches(0, 1, -13, X + 14, -13, Y + 14, 4), 0);
  for (int32_t b : {2, 3}) {
    EXPECT_EQ(mismatches(0, b, -13, X + 14, -13, Y + 14, -2), 0) << b;
    EXPECT_EQ(edgeNonZero(b, 2), 0);
  }
}

TEST_F(FilterShading, CombinedBlendsEveryBandUnderTheControlOfBandOne) {
  // Band 1 falls to the north, band 2 to the east, both by 20: with light from the north the
  // control of band 1 says "facing the light", so band 2 shows V = 40, not the 2.5 V that
  // its own response 0 would give.
  image(0, X, Y, 2, [](int32_t x, int32_t y, int32_t b) { return b == 1 ? -20.0 * y : -20.0 * x; });
  shade("Kombinations-Sch", 0, 0, 2, 2);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(RM00.ubound(3), 2);
  EXPECT_EQ(mismatches(0, 1, 1, X, 1, Y, 40), 0);
  EXPECT_EQ(mismatches(0, 2, 1, X, 1, Y, 40), 0);

  // The coloured shadings read band 1 only.
  image(0, X, Y, 2, [](int32_t x, int32_t y, int32_t b) { return b == 1 ? -20.0 * y : 7.0 * x * x; });
  shade("Farb-Kombination", 90, 90, 0, 2, 2);
  ASSERT_EQ(RM00.ubound(3), 3);
  EXPECT_EQ(mismatches(0, 1, 1, X, 1, Y, 40), 0);
  EXPECT_EQ(mismatches(0, 3, 1, X, 1, Y, 160), 0);
}

TEST_F(FilterShading, ResultHeadersCarryTheNormOfTheirProduct) {
  struct Case {
    const char* command;
    double black, white;
    int32_t bands;
    const char* colour;  // the source's colour model when empty
  };
  const Case cases[] = {
      {"Böschungsschummerung", 255, 0, 2, ""}, {"Schräglichtschummerung", -127.5, 127.5, 2, ""},
      {"Bergplatte", 255, 0, 2, ""},           {"Kombinations-Sch", 255, 0, 2, ""},
      {"Farb-Schräglicht", -127.5, 127.5, 3, "RGB"}, {"Farb-Kombination", 255, 0, 3, "RGB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    plane(X, Y, 2, 3, 200);
    const std::string sourceMode = RMHdr[0].RadMode.trimmed();
    shadeDefaults(c.command);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RMHdr[0].RadBLev.toDouble(), c.black);
    EXPECT_EQ(RMHdr[0].RadWLev.toDouble(), c.white);
    EXPECT_EQ(RMHdr[0].ImgNofB, c.bands);
    EXPECT_EQ(RMHdr[0].ImgXXXX, X);
    EXPECT_EQ(RMHdr[0].ImgYYYY, Y);
    EXPECT_EQ(RMHdr[0].RadMode.trimmed(), *c.colour ? c.colour : sourceMode);
  }
}

TEST_F(FilterShading, StatusAuxiliaryLineAndShownRegisters) {
  struct Case {
    const char* command;
    std::vector<std::string> status;
    std::vector<std::string> aux;
    std::vector<int32_t> shown;
  };
  const Case cases[] = {
      {"Böschungsschummerung",
       {"Gradient filter: Finished.", "Grey value transformation: Finished.", "Vertical hill shading (filter)",
        "Vertical hill shading (filter) Printing norm values selected.",
        "Vertical hill shading (filter) Printing norm values selected.: Finished."},
       {},
       {0}},
      {"Schräglichtschummerung",
       {"FIR filter: Finished.", "Grey value transformation: Finished.", "Oblique hill shading (filter): Finished.",
        "Oblique hill shading (filter): Finished. Light-shadow norm values selected."},
       {},
       {0}},
      {"Bergplatte",
       {"FIR filter: Finished.", "Light oblique hill shading (filter): Address 0",
        "Light oblique hill shading (filter): finished.",
        "Light oblique hill shading (filter): finished. Printing norm values selected."},
       {},
       {0}},
      {"Kombinations-Sch",
       {"Gradient filter: Finished.", "FIR filter: Finished.", "AGAD operator in image coordinates: Finished.",
        "Combined hill shading (filter): Finished.",
        "Combined hill shading (filter): Finished. Printing norm values selected."},
       {},
       {26, 24, 0}},
      {"Farb-Schräglicht",
       {"FIR filter: Finished.", "FIR filter: Finished.", "FIR filter: Finished.",
        "Colored oblique hill shading (filter): Finished.",
        "Colored oblique hill shading (filter): Finished. Light-shadow norm values selected."},
       {"BLUE CHANNEL", "GREEN CHANNEL", "RED CHANNEL", "CHROME PROCESS"},
       {0}},
      {"Farb-Kombination",
       {"Gradient filter: Finished.", "FIR filter: Finished.", "Image copy 0 to 12: Finished.",
        "Colored combined hill shading (filter): Finished.",
        "Colored combined hill shading (filter): Finished. Printing norm values selected."},
       {"GRADIENT FILTER", "BLUE CHANNEL", "GREEN CHANNEL", "RED CHANNEL", "CHROME PROCESS"},
       {26, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    plane(X, Y, 1, 3, 200);
    ui.statusHistory.clear();
    ui.auxHistory.clear();
    ui.shownRegisters.clear();
    shadeDefaults(c.command);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_TRUE(inOrder(ui.statusHistory, c.status));
    EXPECT_EQ(ui.statusText(), c.status.back());
    // The engine's load cycle writes "LOAD" and clears the line before the operation.
    std::vector<std::string> aux{"LOAD", ""};
    aux.insert(aux.end(), c.aux.begin(), c.aux.end());
    EXPECT_EQ(ui.auxHistory, aux);
    EXPECT_EQ(ui.shownRegisters, c.shown);
    EXPECT_TRUE(ui.boxes.empty());
  }
}

TEST_F(FilterShading, WorkRegistersAreNamedAndKeptOnlyInTestMode) {
  plane(X, Y, 1, 3, 200);
  shade("Farb-Kombination", 315, 45, 0, 2, 2);
  for (int32_t n : {10, 11, 12, 24, 25, 26, 29, 30, 31}) EXPECT_EQ(RMUsed[n], 0) << n;
  EXPECT_EQ(RMFile[0], "<Synthesized RGB image>");

  TestFlag = -1;
  struct Case {
    const char* command;
    std::vector<std::pair<int32_t, std::string>> names;
  };
  const std::string before12 = RMFile[12];
  const Case cases[] = {
      {"Böschungsschummerung", {{24, "<Vertical hill shading, raw>"}}},
      {"Schräglichtschummerung", {{24, "<Oblique hill shading, raw>"}}},
      {"Kombinations-Sch",
       {{24, "<Control hill shading>"},
        {25, "<Oblique hill shading, light, raw>"},
        {26, "<Oblique hill shading, dark, raw>"}}},
      // The copy of channel 3 into RM12 takes no name.
      {"Farb-Kombination", {{10, "<Channel 1>"}, {11, "<Channel 2>"}, {12, before12}, {0, "<Synthesized RGB image>"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    plane(X, Y, 1, 3, 200);
    shadeDefaults(c.command);
    ASSERT_EQ(FIXErrCode, 0);
    for (const auto& [n, name] : c.names) {
      EXPECT_EQ(RMUsed[n], -1) << n;
      EXPECT_EQ(RMFile[n], name) << n;
    }
    if (std::string(c.command) != "Böschungsschummerung") {
      EXPECT_EQ(RMUsed[20], -1);  // the kernel images of the test mode
      EXPECT_EQ(RMUsed[21], -1);
    }
  }
  // The channels of the coloured oblique shading stay as well.
  plane(X, Y, 1, 3, 200);
  shade("Farb-Schräglicht", 315, 45, 0);
  for (int32_t n : {10, 11, 12}) EXPECT_EQ(RMUsed[n], -1) << n;
  TestFlag = 0;
}

TEST_F(FilterShading, RawResultInTheTargetGivesWhatTheRawRegisterGives) {
  // Outside test mode the vertical and oblique shadings filter into the target and apply the
  // gain there; in test mode through RM24. Both give the same bits and the same texts.
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> h(-300, 2500);
  image(0, X, Y, 2, [&](int32_t, int32_t, int32_t) { return h(rng); });
  const FIXMatrix dem = RM00;
  const FIXHeader hdr = RMHdr[0];
  struct Case {
    const char* command;
    double D1, D2;
    int32_t mode;
  };
  const Case cases[] = {{"Böschungsschummerung", 1.3, 0, 1}, {"Böschungsschummerung", -2, 0, 2},
                        {"Böschungsschummerung", 0, 0, 3},   {"Schräglichtschummerung", 0, 0, 1},
                        {"Schräglichtschummerung", 33, 1.3, 1}, {"Schräglichtschummerung", 250, -2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.D1) + " " + std::to_string(c.mode));
    OptRelGraMod = c.mode;
    FIXMatrix result[2];
    std::vector<std::string> texts[2];
    for (int k = 0; k < 2; ++k) {
      TestFlag = k == 0 ? 0 : -1;
      RM00 = dem;
      RMHdr[0] = hdr;
      ui.statusHistory.clear();
      shade(c.command, c.D1, c.D2);
      ASSERT_EQ(FIXErrCode, 0);
      result[k] = RM00;
      for (const std::string& t : ui.statusHistory)
        if (t.rfind("Grey value", 0) == 0 || t.rfind("Vertical", 0) == 0 || t.rfind("Oblique", 0) == 0)
          texts[k].push_back(t);
    }
    TestFlag = 0;
    EXPECT_TRUE(result[0] == result[1]);
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_GE(texts[0].size(), 3u);
  }
}

TEST_F(FilterShading, ColouredObliqueGivesWithoutTestModeWhatTheChannelRegistersGive) {
  // Outside test mode the channels go straight into the bands of the result; in test mode
  // through RM10 .. RM12 and the synthesis. Both give the same bits and texts, and a run
  // stopped on the way leaves the same accumulator and channel registers.
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> h(-300, 2500);
  image(0, X, Y, 1, [&](int32_t, int32_t, int32_t) { return h(rng); });
  const FIXMatrix dem = RM00;
  const FIXHeader hdr = RMHdr[0];
  struct Case {
    const char* aux;     // the user aborts at the first poll under this auxiliary line
    const char* status;  // and status text ("": never)
    double c;
  };
  const Case cases[] = {
      {"", "", 0},
      {"", "", 1.5},
      {"", "", -3},
      {"BLUE CHANNEL", "FIR filter, band I: Address 0", 0},
      {"GREEN CHANNEL", "FIR filter, band I: Address 20", 0},
      {"GREEN CHANNEL", "Grey value transformation, band I: Address 0", 1},
      {"RED CHANNEL", "Grey value transformation, band I: Address 20", 1},
      {"CHROME PROCESS", "RGB color synthesis: Address 0", 0},
      {"CHROME PROCESS", "RGB color synthesis: Address 20", 0},
      {"", "", 127},  // the gain of the first channel overflows: code 86
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.aux) + " " + c.status + " c " + std::to_string(c.c));
    struct Outcome {
      uint8_t code;
      FIXMatrix regs[4];
      FIXHeader hdrs[4];
      std::string names[4];
      int16_t used[4];
      std::vector<std::string> texts;
    } out[2];
    for (int k = 0; k < 2; ++k) {
      resetRegisters();
      resetErrorGlobals();
      TestFlag = k == 0 ? 0 : -1;
      RM00 = dem;
      RMHdr[0] = hdr;
      ui.statusHistory.clear();
      ui.onPoll = [&](int) {
        if (*c.status && ui.statusText() == c.status && ui.auxHistory.back() == c.aux) FIXAbortFlag = -1;
      };
      shade("Farb-Schräglicht", 33, 40, c.c);
      ui.onPoll = nullptr;
      TestFlag = 0;
      Outcome& o = out[k];
      o.code = FIXErrCode;
      const int32_t regs[4] = {0, 10, 11, 12};
      for (int j = 0; j < 4; ++j) {
        o.used[j] = RMUsed[regs[j]];
        o.regs[j] = RMMatrix(regs[j]);
        o.hdrs[j] = RMHdr[regs[j]];
        o.names[j] = RMFile[regs[j]];
      }
      for (const std::string& t : ui.statusHistory)
        if (t.find("Address") == std::string::npos) o.texts.push_back(t);
    }
    const bool overflows = c.c == 127;
    const bool ranThrough = !*c.status && !overflows;
    EXPECT_EQ(out[0].code, ranThrough ? 0 : overflows ? 86 : 90);
    EXPECT_EQ(out[0].code, out[1].code);
    EXPECT_EQ(out[0].texts, out[1].texts);
    // Once through, test mode keeps the channel registers; a stopped run keeps them in both.
    for (int j = 0; j < (ranThrough ? 1 : 4); ++j) {
      SCOPED_TRACE(j);
      EXPECT_EQ(out[0].used[j], out[1].used[j]);
      EXPECT_TRUE(out[0].regs[j] == out[1].regs[j]);
      EXPECT_TRUE(out[0].hdrs[j] == out[1].hdrs[j]);
      EXPECT_EQ(out[0].names[j], out[1].names[j]);
    }
    if (ranThrough) {
      EXPECT_EQ(out[0].regs[0].ubound(3), 3);
      for (int j = 1; j < 4; ++j) EXPECT_EQ(out[0].used[j], 0);
    }
  }
  // The gain overflows in the first channel's first filtered row: code 86, and the channel
  // register holds that row, the rows after it 0, as the transform into it leaves them.
  resetRegisters();
  resetErrorGlobals();
  plane(X, Y, 1, 1e36, 0);
  shade("Farb-Schräglicht", 0, 40, 10);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_TRUE(FIXSysErrNumber.has_value());
  ASSERT_EQ(RMUsed[10], -1);
  ASSERT_EQ(RMMatrix(10).ubound(3), 1);
  EXPECT_EQ(RMMatrix(10).ubound(1), X + 16);
  int inf = 0, zero = 0;
  for (int32_t y = -15; y <= Y + 16; ++y) {
    inf += std::isinf(RMMatrix(10)(1, y, 1));
    zero += RMMatrix(10)(1, y, 1) == 0;
  }
  EXPECT_EQ(inf, 1);  // the first row the filter reaches
  EXPECT_EQ(zero, Y + 32 - 1);
}

TEST_F(FilterShading, CombinedShadingsGiveWithoutTestModeWhatTheLightRegisterGives) {
  // Outside test mode the blends may read the light image as a multiple of the dark one
  // instead of from RM25. Against test mode, which always fills RM25: the same bits, header,
  // name, code and texts, through to the end and when stopped on the way.
  struct Case {
    const char* command;
    double scale;        // of the random heights
    double cL, cS, cB;
    const char* status;  // the user aborts at this status text's occurrence (0: never)
    int occurrence;
    bool lightMade;      // whether RM25 holds pixels outside test mode at the blend
    int32_t bands = 2;   // of the source; one band makes the control image over the target
  };
  const Case cases[] = {
      {"Kombinations-Sch", 1, 0, 2, 2, "", 0, false},
      {"Kombinations-Sch", 1, 1, -3, 0, "", 0, false},
      {"Kombinations-Sch", 1, 2, 2, -1, "", 0, false},
      {"Kombinations-Sch", 1, 0.5, 2, 2, "", 0, true},   // a gain that is no power of two
      {"Kombinations-Sch", 1, 0, -2.5, 2, "", 0, true},
      {"Kombinations-Sch", 1e-38, 0, -10, 2, "", 0, true},  // the dark image would lose bits
      {"Kombinations-Sch", 1e34, 10, 0, 2, "", 0, false},  // the light one overflows: code 86
      {"Kombinations-Sch", 1e34, 0, 10, 2, "", 0, false},  // the dark one
      {"Kombinations-Sch", 1, 0, 2, 2, "Grey value transformation, band I: Address 20", 1, false},
      {"Kombinations-Sch", 1, 0, 2, 2, "Grey value transformation, band II: Address 0", 1, false},
      {"Kombinations-Sch", 1, 0, 2, 2, "Grey value transformation, band I: Address 0", 2, false},
      {"Kombinations-Sch", 1, 0, 2, 2, "FIR filter, band I: Address 20", 1, false},
      {"Kombinations-Sch", 1, 0, 2, 2, "AGAD operator in image coordinates, band II: Address 20", 1, false},
      {"Farb-Kombination", 1, 0, 2, 2, "", 0, false},
      {"Farb-Kombination", 1, 1.5, 2, 2, "", 0, true},
      {"Farb-Kombination", 1, 0, 2, 2, "AGAD operator in image coordinates, band I: Address 0", 2, false},
      {"Kombinations-Sch", 1, 0, 2, 2, "", 0, false, 1},
      {"Kombinations-Sch", 1, 0.5, 2, 2, "", 0, true, 1},
      {"Kombinations-Sch", 1, 0, 0, 127, "", 0, false, 1},  // the control image overflows: code 86
      {"Kombinations-Sch", 1, 0, 2, 2, "FIR filter, band I: Address 20", 1, false, 1},
      {"Kombinations-Sch", 1, 0, 2, 2, "Grey value transformation, band I: Address 20", 3, false, 1},
      {"Kombinations-Sch", 1, 0.5, 2, 2, "Grey value transformation, band I: Address 0", 3, false, 1},
      {"Kombinations-Sch", 1, 0, 2, 2, "AGAD operator in image coordinates, band I: Address 0", 1, false, 1},
      {"Kombinations-Sch", 1, 0, 2, 2, "AGAD operator in image coordinates, band I: Address 20", 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.cL) + " " + std::to_string(c.cS) + " " +
                 std::to_string(c.cB) + " " + std::to_string(c.scale) + " " + c.status + " " +
                 std::to_string(c.occurrence) + " bands " + std::to_string(c.bands));
    struct Outcome {
      uint8_t code;
      FIXMatrix m;
      FIXHeader h;
      std::string name;
      std::vector<std::string> texts;
      int lightAtBlend = -1;  // RM25 in use with its pixels (1) or without (0) when the blend began
    } out[2];
    for (int k = 0; k < 2; ++k) {
      resetRegisters();
      resetErrorGlobals();
      std::mt19937 rng(29);
      std::uniform_real_distribution<double> h(-300, 2500);
      image(0, X, Y, c.bands, [&](int32_t, int32_t, int32_t) { return c.scale * h(rng); });
      TestFlag = k == 0 ? 0 : -1;
      ui.statusHistory.clear();
      Outcome& o = out[k];
      int seen = 0;
      ui.onPoll = [&](int) {
        const std::string& now = ui.statusText();
        if (o.lightAtBlend < 0 && now.rfind("AGAD", 0) == 0)
          o.lightAtBlend = RMUsed[25] == -1 ? static_cast<int>(RMMatrix(25).ubound(1) == X + 16) : -2;
        if (*c.status && now == c.status && ++seen == c.occurrence) FIXAbortFlag = -1;
      };
      if (std::string(c.command) == "Kombinations-Sch") {
        shade(c.command, 33, c.cL, c.cS, c.cB);
      } else {
        shade(c.command, 33, 40, c.cL, c.cS, c.cB);
      }
      ui.onPoll = nullptr;
      TestFlag = 0;
      o.code = FIXErrCode;
      o.m = RM00;
      o.h = RMHdr[0];
      o.name = RMFile[0];
      o.texts = ui.statusHistory;
    }
    EXPECT_EQ(out[0].code, out[1].code);
    EXPECT_TRUE(out[0].m == out[1].m);
    EXPECT_TRUE(out[0].h == out[1].h);
    EXPECT_EQ(out[0].name, out[1].name);
    EXPECT_EQ(out[0].texts, out[1].texts);
    if (*c.status) {
      EXPECT_EQ(out[0].code, 90);
    }
    const bool overflows = c.scale == 1e34 || c.cB == 127;
    if (overflows) {
      EXPECT_EQ(out[0].code, 86);
    }
    if (!*c.status && !overflows) {
      EXPECT_EQ(out[0].code, 0);
      EXPECT_EQ(out[0].lightAtBlend, c.lightMade ? 1 : 0);
      EXPECT_EQ(out[1].lightAtBlend, 1);
    }
  }
}

TEST_F(FilterShading, SecondaryOperandAndTargetModeAreLeftAlone) {
  for (bool occupied : {false, true}) {
    SCOPED_TRACE(occupied);
    resetRegisters();
    if (occupied) image(8, 7, 3, 2, [](int32_t x, int32_t y, int32_t b) { return x + 10 * y + 100 * b; });
    const FIXMatrix rm08 = RM08;
    const std::string name08 = RMFile[8];
    OptGeoTarMod = 3;
    plane(X, Y, 1, 3, 30);
    shade("Farb-Kombination", 30, 45, 0, 2, 2);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RMUsed[8], occupied ? -1 : 0);
    EXPECT_TRUE(RM08 == rm08);
    EXPECT_EQ(RMFile[8], name08);
    EXPECT_EQ(OptGeoTarMod, 3);
  }
}

TEST_F(FilterShading, SourceRegisterZeroIsRefusedByTheCombinedShadings) {
  plane(X, Y, 1, 3, 30);
  const FIXMatrix before = RM00;
  SUBRelShadeCombined(RM00, 0, RM00, 0, 315, 0, 2, 2);
  EXPECT_EQ(FIXErrCode, 97);
  EXPECT_TRUE(RM00 == before);
  FIXErrCode = 0;
  SUBRelShadeColorCombined(RM00, 0, RM00, 0, 315, 45, 0, 2, 2);
  EXPECT_EQ(FIXErrCode, 97);
  EXPECT_TRUE(RM00 == before);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(ui.statusHistory.empty());
}

TEST_F(FilterShading, AbortKeepsTheRowsDone) {
  // Light oblique: the clip pass stops after row 20; the rows above keep the raw response.
  plane(5, 50, 1, 1, 0);
  ui.onPoll = [&](int) {
    if (ui.statusText() == "Light oblique hill shading (filter): Address 20") FIXAbortFlag = -1;
  };
  shade("Bergplatte", 0, 0);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Light oblique hill shading (filter): Function aborted."));
  EXPECT_EQ(mismatches(0, 1, -13, 5 + 14, -13, 20, 0), 0);
  EXPECT_EQ(mismatches(0, 1, -13, 5 + 14, 21, 50 + 14, 2), 0);

  // Coloured oblique, aborted in the second channel's filter: the channels stay.
  plane(5, 50, 1, 1, 0);
  int filterPasses = 0;
  ui.onPoll = [&](int) {
    if (ui.statusText() == "FIR filter, band I: Address 20" && ++filterPasses == 2) FIXAbortFlag = -1;
  };
  shade("Farb-Schräglicht", 0, 45, 0);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(RMUsed[10], -1);
  EXPECT_EQ(ui.auxHistory.back(), "GREEN CHANNEL");
}

TEST_F(FilterShading, ValuesBeyondTheFloatRangeAreTrappedWithCode86) {
  struct Case {
    const char* command;
    double D1, D2;
    double slope;
  };
  const Case cases[] = {
      {"Schräglichtschummerung", 0, 0, 1e38},  // the filter sum itself overflows
      {"Bergplatte", 180, 10, 1e36},           // 1024 x 2e36
      {"Böschungsschummerung", 10, 0, 1e36},   // the gain
      {"Kombinations-Sch", 0, 10, 1e36},
      {"Schräglichtschummerung", std::numeric_limits<double>::infinity(), 0, 1},  // no direction at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    resetErrorGlobals();
    plane(X, Y, 1, c.slope, 0);
    shade(c.command, c.D1, c.D2, 2, 2);
    EXPECT_EQ(FIXErrCode, 86);
    EXPECT_TRUE(FIXSysErrNumber.has_value());
    EXPECT_TRUE(ui.boxes.empty());
  }
}

TEST_F(FilterShading, LightObliqueIsTheClippedNegatedResponseTimesTheGainBitForBit) {
  // Every value of band 1, frame included: v = -F_e, v < 0 gives 0 (+0 gives -0), then
  // float(g v) with g = 2^c in double.
  std::mt19937 rng(43);
  std::uniform_real_distribution<double> h(-300, 2500);
  image(0, 23, 17, 1, [&](int32_t, int32_t, int32_t) { return h(rng); });
  const FIXMatrix dem = RM00;
  for (double c : {0.0, 1.3, -2.0}) {
    SCOPED_TRACE(c);
    RM00 = dem;
    ASSERT_TRUE(obliqueFilterPass(RM00, 0, RM24, 24, 200));
    DIPAborted = 0;
    SUBRelShadeLightOblique(RM00, 0, RM00, 0, 200, c);
    ASSERT_EQ(FIXErrCode, 0);
    const double g = std::pow(2.0, c);
    int wrong = 0, negativeZeros = 0;
    for (int32_t y = RM24.lbound(2); y <= RM24.ubound(2); ++y)
      for (int32_t x = RM24.lbound(1); x <= RM24.ubound(1); ++x) {
        float v = -RM24(x, y, 1);
        if (v < 0) v = 0;
        const float want = static_cast<float>(g * v);
        if (std::memcmp(&want, &RM00(x, y, 1), sizeof want) != 0) ++wrong;
        if (want == 0 && std::signbit(want)) ++negativeZeros;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(negativeZeros, 0);
  }
}

TEST_F(FilterShading, OneBandShadingsLeaveWhatTheirTwoPassesLeaveWhereverTheyStop) {
  // A one-band image goes through the oblique and light oblique shadings' second step row by
  // row right after the filter; a two-band image takes the two passes one after the other.
  // Band 1 must come out the same bit for bit (the light shading's -0 included), finished or
  // stopped anywhere: an abort in either pass, a filter sum or a result beyond the float range.
  constexpr int32_t W = 40, H = 30;
  // Heights from -300 to 2500 that look random, the same for every call.
  const auto height = [](int32_t x, int32_t y) {
    const uint32_t k = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
    return -300.0 + (k * 2654435761u >> 8) % 2801;
  };
  enum Shape { kRandom, kSumOverflows, kSteepRow };
  const auto dem = [&](int32_t n, int32_t bands, Shape shape) {
    image(n, W, H, bands, [&](int32_t x, int32_t y, int32_t b) -> double {
      if (b == 2) return 0;
      if (shape == kSumOverflows && (y == 15 || y == 13)) return y == 15 ? 3.4e38 : -3.4e38;
      if (shape == kSteepRow && y == 18) return 2e36;
      return height(x, y);
    });
  };
  struct Case {
    const char* command;
    double e, c;
    Shape shape;
    const char* abortAt;  // the poll text at which the user aborts ("": never)
    uint8_t code;
  };
  const Case cases[] = {
      {"Schräglichtschummerung", 315, 0, kRandom, "", 0},
      {"Schräglichtschummerung", 33, 1.3, kRandom, "", 0},
      {"Schräglichtschummerung", 250, -2, kRandom, "", 0},
      {"Schräglichtschummerung", 315, 0, kRandom, "FIR filter, band I: Address 20", 90},
      {"Schräglichtschummerung", 315, 1, kRandom, "Grey value transformation, band I: Address 0", 90},
      {"Schräglichtschummerung", 315, 1, kRandom, "Grey value transformation, band I: Address 20", 90},
      {"Schräglichtschummerung", 315, 1, kRandom, "Grey value transformation, band I: Address 40", 90},
      {"Schräglichtschummerung", 0, 0, kSumOverflows, "", 86},
      {"Schräglichtschummerung", 0, 10, kSteepRow, "", 86},
      {"Schräglichtschummerung", 0, 10, kSteepRow, "FIR filter, band I: Address 20", 90},
      {"Schräglichtschummerung", 0, 10, kSteepRow, "Grey value transformation, band I: Address 0", 90},
      {"Bergplatte", 315, 0, kRandom, "", 0},
      {"Bergplatte", 120, -1.5, kRandom, "", 0},
      {"Bergplatte", 315, 0, kRandom, "FIR filter, band I: Address 0", 90},
      {"Bergplatte", 315, 0, kRandom, "Light oblique hill shading (filter): Address 0", 90},
      {"Bergplatte", 315, 0, kRandom, "Light oblique hill shading (filter): Address 20", 90},
      {"Bergplatte", 315, 0, kRandom, "Light oblique hill shading (filter): Address 40", 90},
      {"Bergplatte", 0, 0, kSumOverflows, "", 86},
      {"Bergplatte", 0, 10, kSteepRow, "", 86},
      {"Bergplatte", 0, 10, kSteepRow, "Light oblique hill shading (filter): Address 0", 90},
      {"Bergplatte", 90, 2000, kRandom, "", 86},
  };
  for (const Case& c : cases) {
    for (bool aliased : {true, false}) {
      SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.e) + " " + std::to_string(c.c) + " shape " +
                   std::to_string(c.shape) + " abort at '" + c.abortAt + "'" + (aliased ? " into RM00" : " into RM01"));
      FIXMatrix band1[2];
      uint8_t code[2];
      for (int32_t bands : {1, 2}) {
        resetErrorGlobals();
        DIPAborted = 0;  // as the engine starts a command
        dem(0, bands, c.shape);
        constant(1, 3, 3, 1, 7);
        bool fired = false;
        ui.onPoll = [&](int) {
          if (!fired && *c.abortAt && ui.statusText() == c.abortAt) {
            FIXAbortFlag = -1;
            fired = true;
          }
        };
        const int32_t tn = aliased ? 0 : 1;
        if (std::string(c.command) == "Bergplatte")
          SUBRelShadeLightOblique(RM00, 0, RMMatrix(tn), tn, c.e, c.c);
        else
          SUBRelShadeOblique(RM00, 0, RMMatrix(tn), tn, c.e, c.c);
        ui.onPoll = nullptr;
        EXPECT_EQ(fired, *c.abortAt != 0);
        code[bands - 1] = FIXErrCode;
        const FIXMatrix& t = RMMatrix(tn);
        FIXMatrix& m = band1[bands - 1];
        m.redim(t.lbound(1), t.ubound(1), t.lbound(2), t.ubound(2), 1, 1);
        for (int32_t y = t.lbound(2); y <= t.ubound(2); ++y)
          std::memcpy(m.row(y, 1), t.row(y, 1), t.rowStride() * sizeof(float));
      }
      EXPECT_EQ(code[0], c.code);
      EXPECT_EQ(code[1], c.code);
      ASSERT_EQ(band1[0].count(), band1[1].count());
      EXPECT_EQ(std::memcmp(band1[0].data(), band1[1].data(), band1[0].count() * sizeof(float)), 0);
    }
  }
}

}  // namespace
}  // namespace qlb::test
