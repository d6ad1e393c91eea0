// Two-image arithmetic, AGAD blend, weighted addition and the in-place average: values
// worked out by hand in image and geo coordinates, colour models, missing bands, failures
// and the average's round trip of overlapping tiles.

#include "radiometry/arithmetic.h"

#include <cmath>
#include <string>
#include <vector>

#include <tuple>

#include "filters/filter_fixture.h"
#include "mainwindow/menu_test.h"

namespace qlb::test {
namespace {

class Arithmetic : public FilterTest {
 protected:
  // Register n: one row of the given values, 1 band (the frame holds the first value).
  static void values(int32_t n, const std::vector<float>& v) {
    const int32_t w = static_cast<int32_t>(v.size());
    image(n, w, 1, 1, [&](int32_t x, int32_t, int32_t) { return v[x >= 1 && x <= w ? x - 1 : 0]; });
  }
  static std::vector<float> row(int32_t n, int32_t y = 1, int32_t b = 1) {
    std::vector<float> out;
    for (int32_t x = 1; x <= RMHdr[n].ImgXXXX; ++x) out.push_back(RMMatrix(n)(x, y, b));
    return out;
  }
  // Geo corners of register n: south-west (x0, y0), north-east (x1, y1).
  static void corners(int32_t n, double x0, double y0, double x1, double y1) {
    RMHdr[n].GeoSWPX = Fixed4::fromDouble(x0);
    RMHdr[n].GeoSWPY = Fixed4::fromDouble(y0);
    RMHdr[n].GeoNEPX = Fixed4::fromDouble(x1);
    RMHdr[n].GeoNEPY = Fixed4::fromDouble(y1);
  }
  static void operate(const std::string& name) { SUBAriOperate(RM04, 4, RM08, 8, RM00, 0, name); }
  bool saw(const std::string& text) const {
    for (const std::string& s : ui.statusHistory)
      if (s == text) return true;
    return false;
  }
};

struct OpCase {
  const char* name;
  std::vector<float> a, v, r;
};

TEST_F(Arithmetic, OperationTableInImageCoordinates) {
  const float tiny = 1e-7f;
  const OpCase cases[] = {
      {"Add", {-9999, 1.5f}, {10, -2}, {-9989, -0.5f}},
      {"MAdd", {-9999, 10, -9999, 4}, {10, -9999, -9999, 6}, {10, 10, -9999, 5}},
      {"Sub", {5, -9999}, {7, 1}, {-2, -10000}},
      {"Mul", {3, -9999}, {-2.5f, 0}, {-7.5f, 0}},
      {"Div", {5, 7, 0}, {0, 2, 0}, {static_cast<float>(5 / double(tiny)), 3.5f, 0}},
      {"Arctan", {1, -1, 0, 1}, {1, 0, 0, -1}, {0.7853982f, -1.5707963f, 0, -0.7853982f}},
      {"Intdiv", {7.4f, -7, 9, 2.5f, 3.5f}, {2.5f, 2, 0, 1, 1}, {3, -3, 9, 2, 4}},
      {"Mod", {7.4f, -7, 9, 7}, {2.5f, 2, 0, -3}, {1, -1, 0, 1}},
      {"Geoadd", {3, -3}, {4, 0}, {5, 3}},
      {"And", {12.4f, -9999}, {10, 255}, {8, 241}},
      {"Or", {12.4f, -2.5f}, {10, 0}, {14, -2}},
      {"Min", {-9999, 7, 7}, {100, 7, -1}, {-9999, 7, -1}},
      {"Max", {-9999, 7, 7}, {100, 7, -1}, {100, 7, 7}},
      {"max", {1}, {2}, {2}},
      {"mAdD", {4}, {6}, {5}},
      {"nothing", {1, 2}, {3, 4}, {0, 0}},
  };
  for (const OpCase& c : cases) {
    resetErrorGlobals();
    values(4, c.a);
    values(8, c.v);
    operate(c.name);
    EXPECT_EQ(FIXErrCode, 0) << c.name;
    EXPECT_EQ(row(0), c.r) << c.name;
    EXPECT_EQ(RMUsed[0], -1);
    EXPECT_EQ(RMHdr[0].ImgXXXX, static_cast<int32_t>(c.a.size()));
  }
  // The name in the progress text as passed.
  values(4, {1});
  values(8, {2});
  ui.statusHistory.clear();
  operate("mAx");
  EXPECT_TRUE(saw("Arithmetic image operation (mAx), image coordinates, band I: Address 0")) << ui.statusHistory[0];
  // The last text says that the operation is over, not where its last poll was.
  EXPECT_EQ(ui.statusText(), "Arithmetic image operation (mAx), image coordinates: Finished.");
}

TEST_F(Arithmetic, FailuresStopWithCode86) {
  const struct {
    const char* name;
    float a, v;
    int32_t number;
  } cases[] = {
      {"Add", 3e38f, 3e38f, 6},          {"Mul", 1e30f, 1e30f, 6},      {"Div", 1e38f, 0, 6},
      {"Intdiv", 7, 0.4f, 11},           {"Mod", 7, -0.5f, 11},         {"And", 3e9f, 1, 6},
      {"Or", 1, -3e9f, 6},               {"Intdiv", -2147483648.0f, -1, 6},
  };
  for (const auto& c : cases) {
    resetErrorGlobals();
    values(4, {1, c.a});
    values(8, {1, c.v});
    operate(c.name);
    EXPECT_EQ(FIXErrCode, 86) << c.name;
    EXPECT_EQ(FIXSysErrNumber, c.number) << c.name;
    EXPECT_FALSE(ui.statusText().ends_with("Finished.")) << c.name << ": a failed operation reports an end";
  }
  // Infinite operands are no overflow: they pass as they are.
  resetErrorGlobals();
  values(4, {INFINITY});
  values(8, {1});
  operate("Add");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(row(0)[0], INFINITY);
}

TEST_F(Arithmetic, DifferentColourModelsAskAndGiveOneMonoBand) {
  image(4, 2, 2, 3, [](int32_t, int32_t, int32_t b) { return 10 * b; });
  constant(8, 2, 2, 1, 1);
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  operate("Add");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Arithmetic operations");
  EXPECT_EQ(ui.boxes[0].text, "Source images with different chroma. Monochromatic execution.");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::OkCancel);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00.ubound(3), 1);
  EXPECT_EQ(RMHdr[0].RadMode.trimmed(), "MONO");
  EXPECT_EQ(RMHdr[0].ImgNofB, 1);
  EXPECT_EQ(RM00(1, 1, 1), 11);

  // Cancel: code 91, the header already A's, the matrix untouched.
  constant(0, 5, 5, 1, 42);
  ui.boxes.clear();
  ui.boxAnswers.push_back(MsgAnswer::Cancel);
  ui.statusHistory.clear();
  operate("Add");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_TRUE(ui.statusHistory.empty());
  EXPECT_EQ(RM00.ubound(1), 5 + 16);
  EXPECT_EQ(RM00(1, 1, 1), 42);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 2);
}

TEST_F(Arithmetic, SecondOperandWithFewerBandsStopsAfterItsLastBand) {
  image(4, 3, 2, 3, [](int32_t, int32_t, int32_t b) { return b; });
  constant(8, 3, 2, 1, 100);
  RMHdr[8].RadMode = RMHdr[4].RadMode;
  operate("Add");
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 9);
  EXPECT_EQ(mismatches(0, 1, -15, 19, -15, 18, 101), 0);
  EXPECT_EQ(mismatches(0, 2, -15, 19, -15, 18, 0), 0);
}

TEST_F(Arithmetic, GeoPathTakesNearestPixelAndOutsideValues) {
  // A: 4 x 2 over x 1..4; B: 2 x 2 covering the left half (geo 1..2) of A.
  image(4, 4, 2, 1, [](int32_t x, int32_t, int32_t) { return 10 * x; });
  image(8, 2, 2, 1, [](int32_t x, int32_t, int32_t) { return x; });
  const struct {
    const char* name;
    std::vector<float> r;
  } cases[] = {
      {"Add", {11, 22, 30, 40}},
      {"Mul", {10, 40, 0, 0}},
      {"Min", {1, 2, 30, 40}},
      {"Max", {10, 20, 30, 40}},
      {"MAdd", {5.5f, 11, 30, 40}},
      {"Div", {10, 10, static_cast<float>(30 / double(1e-7f)), static_cast<float>(40 / double(1e-7f))}},
  };
  for (const auto& c : cases) {
    ui.statusHistory.clear();
    operate(c.name);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(row(0, 2), c.r) << c.name;
    EXPECT_TRUE(saw(std::string("Arithmetic image operation (") + c.name + "), geo coordinates, band I: Address 0"));
    EXPECT_EQ(ui.statusText(), std::string("Arithmetic image operation (") + c.name + "), geo coordinates: Finished.");
  }
  // Same size, corners differing: A's frame falls outside B.
  constant(4, 3, 3, 1, 5);
  constant(8, 3, 3, 1, 2);
  corners(8, 1, 1, 3, 3.0001);
  operate("Add");
  EXPECT_EQ(RM00(-15, -15, 1), 5);
  EXPECT_EQ(RM00(0, 2, 1), 5);
  operate("Mul");
  EXPECT_EQ(RM00(0, 2, 1), 0);
  EXPECT_EQ(RM00(4, 2, 1), 0);
  // With equal geometry the frames are combined.
  corners(8, 1, 1, 3, 3);
  operate("Mul");
  EXPECT_EQ(RM00(-15, -15, 1), 10);
}

TEST_F(Arithmetic, HalfPixelTieTakesTheEvenIndex) {
  // A's pixels at geo 1.5, 2.5, 3.5 land half-way between B's pixels 1|2, 2|3, 3|4.
  image(4, 3, 1, 1, [](int32_t, int32_t, int32_t) { return 0; });
  corners(4, 1.5, 1, 3.5, 1);
  image(8, 4, 1, 1, [](int32_t x, int32_t, int32_t) { return x; });
  operate("Add");
  EXPECT_EQ(row(0), (std::vector<float>{2, 2, 4}));
}

TEST_F(Arithmetic, CommandsRunThroughTheEngine) {
  values(0, {6, 8});
  values(8, {2, 4});
  RMUsed[8] = -1;
  CommandRequest r{"IntDiv", "BIN", 0, 0, 0, 0, 0, 0, "", ""};
  squeeze(r);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(row(0), (std::vector<float>{3, 2}));
  EXPECT_EQ(row(4), (std::vector<float>{6, 8}));
}

// ---- average into a mosaic -------------------------------------------------------------------

TEST_F(Arithmetic, OverlappingTilesAveragedIntoABlankMosaicGiveTheImage) {
  auto f = [](int32_t x, int32_t y, int32_t b) { return 100 * b + 7 * x + 3 * y; };
  image(1, 9, 7, 2, f);  // the original
  constant(0, 9, 7, 2, kEmptyPixel);  // the blank mosaic
  // Four tiles of 6 x 5 pixels overlapping by three columns and three rows.
  for (int32_t tx : {1, 4})
    for (int32_t ty : {1, 3}) {
      image(24, 6, 5, 2, [&](int32_t x, int32_t y, int32_t b) { return f(x + tx - 1, y + ty - 1, b); });
      corners(24, tx, ty, tx + 5, ty + 4);
      resetErrorGlobals();
      SUBAriAverage(RM24, 24, RM00, 0, -500);
      ASSERT_EQ(FIXErrCode, 0);
    }
  for (int32_t b = 1; b <= 2; ++b)
    for (int32_t y = 1; y <= 7; ++y)
      for (int32_t x = 1; x <= 9; ++x) ASSERT_EQ(RM00(x, y, b), f(x, y, b)) << x << "," << y << "," << b;
  EXPECT_EQ(RM00(0, 1, 1), kEmptyPixel);  // the frame untouched
}

TEST_F(Arithmetic, AverageRespectsBothEmptyValues) {
  const OpCase cases[] = {{"", {10, -500, -500, -9999, 4}, {-500, 10, -9999, -500, 6}, {10, 10, -500, -9999, 5}}};
  values(4, cases[0].a);
  values(0, cases[0].v);
  SUBAriAverage(RM04, 4, RM00, 0, -500);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(row(0), cases[0].r);

  // The same through the Test menu's item, which then shows the accumulator.
  values(4, cases[0].a);
  values(0, cases[0].v);
  RMAccChanged = 0;
  mnuAktuellerTest_Click(0);
  EXPECT_EQ(row(0), cases[0].r);
  EXPECT_EQ(RMAccChanged, -1);
}

TEST_F(Arithmetic, AverageReachesIntoTheFrameAndSkipsBeyond) {
  constant(0, 4, 4, 1, 0);
  constant(4, 30, 1, 1, 8);
  corners(4, 3, 2, 32, 2);  // columns 3 .. 32 of T: 21 .. 32 lie beyond T's frame
  SUBAriAverage(RM04, 4, RM00, 0, -500);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(mismatches(0, 1, 3, 20, 2, 2, 4), 0);
  EXPECT_EQ(mismatches(0, 1, -15, 2, 2, 2, 0), 0);
  EXPECT_EQ(RM00(3, 1, 1), 0);
}

TEST_F(Arithmetic, AverageRefusesWithoutPixelIdentityOrWithOtherBands) {
  const struct {
    double x0, x1;
    int32_t bands;
    uint8_t code;
    const char* status;
  } cases[] = {
      {1.5, 4.5, 1, 69, "Image average (with -9999 consideration): Rejected by reason of different geometry (no pixel identity)."},
      {1, 7, 1, 69, "Image average (with -9999 consideration): Rejected by reason of different geometry (no pixel identity)."},
      {1.5, 4.5, 3, 69, "Image average (with -9999 consideration): Rejected by reason of different geometry (no pixel identity)."},
      {1, 4, 3, 54, "Image average (with -9999 consideration): Rejected by reason of different number of bands."},
      {1.0004, 4.0004, 1, 0, nullptr},  // misses the grid by less than 0.0005: whole
  };
  for (const auto& c : cases) {
    resetErrorGlobals();
    constant(0, 4, 4, 1, 6);
    constant(4, 4, 1, c.bands, 2);
    corners(4, c.x0, 1, c.x1, 1);
    ui.statusHistory.clear();
    SUBAriAverage(RM04, 4, RM00, 0, -500);
    EXPECT_EQ(FIXErrCode, c.code);
    if (c.status) {
      EXPECT_TRUE(saw(c.status));
      EXPECT_EQ(mismatches(0, 1, -15, 20, -15, 20, 6), 0);
    } else {
      EXPECT_EQ(RM00(1, 1, 1), 4);
    }
  }
  // A corner too far from T's grid to be rounded: a failure, T unchanged.
  resetErrorGlobals();
  constant(0, 4, 4, 1, 6);
  constant(4, 4, 1, 1, 2);
  corners(4, 5e6, 1, 5e6 + 3, 1);
  SUBAriAverage(RM04, 4, RM00, 0, -500);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(mismatches(0, 1, -15, 20, -15, 20, 6), 0);
}

// ---- AGAD and weighted addition ----------------------------------------------------------------

TEST_F(Arithmetic, AgadMixesByTheControlImage) {
  const struct {
    double black, white;
    std::vector<float> c, r;
  } cases[] = {
      // A = 10, B = 30 everywhere.
      {255, 0, {255, 0, 127.5f, 300, -5}, {30, 10, 20, 30, 10}},  // printing norm
      {0, 255, {0, 255, 127.5f, 300, -5}, {30, 10, 20, 10, 30}},  // light intensity
      {0, 0, {1, 0.001f, 0, -1, 5}, {10, 10, 30, 30, 10}},         // equal levels
      {0, 255, {NAN, 0, 0, 0, 0}, {30, 30, 30, 30, 30}},           // NaN counts as 0
  };
  for (const auto& c : cases) {
    const int32_t w = static_cast<int32_t>(c.c.size());
    image(4, w, 1, 3, [](int32_t, int32_t, int32_t b) { return 10 * b; });
    image(8, w, 1, 3, [](int32_t, int32_t, int32_t b) { return 30 * b; });
    values(9, c.c);
    RMHdr[9].RadBLev = Fixed4::fromDouble(c.black);
    RMHdr[9].RadWLev = Fixed4::fromDouble(c.white);
    ui.statusHistory.clear();
    SUBAriAgad(RM04, 4, RM08, 8, RM09, 9, RM00, 0);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(row(0), c.r);
    // Band 1 of C steers every band.
    std::vector<float> third = c.r;
    for (float& v : third) v *= 3;
    EXPECT_EQ(row(0, 1, 3), third);
    EXPECT_TRUE(saw("AGAD operator in image coordinates, band III: Address 0"));
    EXPECT_EQ(ui.statusHistory.back(), "AGAD operator in image coordinates: Finished.");
  }
}

TEST_F(Arithmetic, AgadOverItsOwnControlImageGivesWhatAnotherTargetGets) {
  // The result written over the control image C (R is C) against the result in a register
  // of its own: the same pixels, header and texts, to the end and when the user stops on
  // the way (the rows not reached are 0 in both). One-band images blend in place; with
  // more bands, or in geo coordinates, the result is made aside.
  struct Case {
    int32_t bands;
    bool geo;
    int stopAt;  // the poll (one each 20 rows) at which the user aborts (0: never)
  };
  const Case cases[] = {{1, false, 0}, {1, false, 1}, {1, false, 2}, {3, false, 0}, {3, false, 3}, {1, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bands) + (c.geo ? " geo " : " ") + std::to_string(c.stopAt));
    FIXMatrix result[2];
    FIXHeader header[2];
    std::vector<std::string> texts[2];
    uint8_t code[2];
    for (int k = 0; k < 2; ++k) {
      resetRegisters();
      resetErrorGlobals();
      resetProgressGlobals();
      const int32_t X = 9, Y = 6;
      image(4, X, Y, c.bands, [](int32_t x, int32_t y, int32_t b) { return 10.0 * x - 3 * y + b; });
      image(8, X, Y, c.bands, [](int32_t x, int32_t y, int32_t b) { return 0.5 * x * y - 20 * b; });
      image(9, X, Y, 1, [](int32_t x, int32_t y, int32_t) { return 37.0 * ((x * 7 + y * 3) % 9) - 20; });
      RMHdr[9].RadBLev = Fixed4::fromDouble(0);
      RMHdr[9].RadWLev = Fixed4::fromDouble(255);
      if (c.geo) corners(9, 0.5, 0.5, X + 0.5, Y + 0.5);
      const int32_t rn = k == 0 ? 0 : 9;
      ui.statusHistory.clear();
      int polls = 0;
      ui.onPoll = [&](int) {
        if (++polls == c.stopAt) FIXAbortFlag = -1;
      };
      SUBAriAgad(RM04, 4, RM08, 8, RM09, 9, RMMatrix(rn), rn);
      ui.onPoll = nullptr;
      FIXAbortFlag = 0;
      result[k] = RMMatrix(rn);
      header[k] = RMHdr[rn];
      texts[k] = ui.statusHistory;
      code[k] = FIXErrCode;
    }
    EXPECT_TRUE(result[0] == result[1]);
    EXPECT_TRUE(header[0] == header[1]);
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(code[0], code[1]);
    EXPECT_EQ(result[1].ubound(3), c.bands);
    EXPECT_EQ(code[0], c.stopAt ? 90 : 0);
  }
}

TEST_F(Arithmetic, AgadInGeoCoordinates) {
  // A 4 x 1 at geo 1..4; B the same geometry; C covers only geo 1..2 with full black.
  for (const auto& [black, white, right] : {std::tuple{255.0, 0.0, 10.0f}, std::tuple{0.0, 255.0, 30.0f}}) {
    constant(4, 4, 1, 1, 10);
    constant(8, 4, 1, 1, 30);
    constant(9, 2, 1, 1, static_cast<float>(black));
    RMHdr[9].RadBLev = Fixed4::fromDouble(black);
    RMHdr[9].RadWLev = Fixed4::fromDouble(white);
    SUBAriAgad(RM04, 4, RM08, 8, RM09, 9, RM00, 0);
    EXPECT_EQ(row(0), (std::vector<float>{30, 30, right, right}));
    EXPECT_EQ(ui.statusHistory.back(), "AGAD operator in geo coordinates: Finished.");
  }
  // A reaching beyond B as well as C under the light-intensity norm: 0 there.
  constant(8, 2, 1, 1, 30);
  SUBAriAgad(RM04, 4, RM08, 8, RM09, 9, RM00, 0);
  EXPECT_EQ(row(0), (std::vector<float>{30, 30, 0, 0}));
}

TEST_F(Arithmetic, AgadDifferentColourModelsOnlyWarn) {
  image(4, 2, 1, 3, [](int32_t, int32_t, int32_t b) { return 10 * b; });
  constant(8, 2, 1, 1, 30);
  constant(9, 2, 1, 1, 0);
  RMHdr[9].RadBLev = Fixed4::fromDouble(255);
  RMHdr[9].RadWLev = Fixed4::fromDouble(0);
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  SUBAriAgad(RM04, 4, RM08, 8, RM09, 9, RM00, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "AGAD operator");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(RM00.ubound(3), 1);
  EXPECT_EQ(RMHdr[0].RadMode.trimmed(), "MONO");
  EXPECT_EQ(row(0), (std::vector<float>{10, 10}));
}

TEST_F(Arithmetic, WeightedAdditionAlwaysReadsThroughGeoCoordinates) {
  constant(4, 3, 2, 1, 100);
  constant(8, 3, 2, 1, 200);
  double w1 = 0.75, w2 = 0.25;
  SUBAriWeightedAdd(RM04, 4, RM08, 8, RM00, 0, w1, w2);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(mismatches(0, 1, 1, 3, 1, 2, 125), 0);
  EXPECT_EQ(RM00(0, 1, 1), 75);  // B's frame counts as outside
  EXPECT_EQ(RM00(1, -15, 1), 75);
  EXPECT_EQ(ui.statusHistory.back(), "Weighted addition: Finished.");
  // 0 % and 100 %: B resampled onto A's grid, 0 outside.
  image(8, 5, 4, 1, [](int32_t x, int32_t y, int32_t) { return 10 * x + y; });
  corners(8, 0.5, 1, 2.5, 2.5);  // pixels 0.5 apart; A's column 3 lies beyond
  w1 = 0;
  w2 = 1;
  SUBAriWeightedAdd(RM04, 4, RM08, 8, RM00, 0, w1, w2);
  EXPECT_EQ(row(0, 1), (std::vector<float>{21, 41, 0}));
  EXPECT_EQ(row(0, 2), (std::vector<float>{23, 43, 0}));
  // A missing band of B.
  image(4, 3, 2, 2, [](int32_t, int32_t, int32_t) { return 1; });
  RMHdr[8].RadMode = RMHdr[4].RadMode;
  SUBAriWeightedAdd(RM04, 4, RM08, 8, RM00, 0, w1, w2);
  EXPECT_EQ(FIXErrCode, 86);
}

TEST_F(Arithmetic, AbortKeepsTheRowsDone) {
  constant(4, 3, 40, 1, 1);
  constant(8, 3, 40, 1, 2);
  ui.abortOnPoll = 2;
  operate("Add");
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(RM00(1, 5, 1), 3);
  EXPECT_EQ(RM00(1, 30, 1), 0);
  // The abort's text stays: no final text follows it.
  EXPECT_EQ(ui.statusText(), "Arithmetic image operation (Add), image coordinates, band I: Aborted.");
}

}  // namespace
}  // namespace qlb::test
