// Half-pixel resampling of the accumulator, sent from the "Resample pixel grid ..." menu
// through the real command engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/progress.h"
#include "fix/header.h"
#include "geometry/half_pixel.h"
#include "geometry/kernels.h"
#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "core/globals.h"
#include "mainwindow/menu_image.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "registers/register_fixture.h"

namespace qlb {
namespace {

constexpr int kPlus = 41, kMinus = 42;  // menu items +1/2 and -1/2
constexpr const char* kPlusText = " Halfpixel resmpling, +1/2 pixel";
constexpr const char* kMinusText = "Halfpixel resampling, -1/2 pixel";

class HalfPixel : public test::RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    resetEngine();
    resetDisplayGlobals();
    resetDisplayControls();
    resetMainWindowGlobals();
    resetGeometryKernels();
  }
  void TearDown() override {
    RegisterTest::TearDown();
    resetMainWindowGlobals();
    resetGeometryKernels();
  }

  // Distinct values per pixel and band.
  static float value(int x, int y, int b) { return static_cast<float>(100 * b + 7 * y + x * x); }

  // The accumulator gets an X x Y x B image of value() with the corners sw and ne.
  static void putAccumulator(int32_t X, int32_t Y, int32_t B, double swx = 100, double swy = 200,
                       double nex = 0, double ney = 0) {
    int32_t x = X, y = Y;
    uint8_t nob = static_cast<uint8_t>(B);
    FIXHdrInit(RMHdr[0], x, y, nob, 0, "SINGLE");
    FIXHeader& h = RMHdr[0];
    h.GeoSWPX = Fixed4::fromDouble(swx);
    h.GeoSWPY = Fixed4::fromDouble(swy);
    h.GeoNEPX = Fixed4::fromDouble(nex != 0 ? nex : swx + 2.5 * (X - 1));
    h.GeoNEPY = Fixed4::fromDouble(ney != 0 ? ney : swy + 1.25 * (Y - 1));
    RM00.redimImage(X, Y, B);
    for (int b = 1; b <= B; ++b)
      for (int j = 1; j <= Y; ++j)
        for (int i = 1; i <= X; ++i) RM00(i, j, b) = value(i, j, b);
    RMUsed[0] = -1;
    RMFile[0] = "/tmp/source.fix";
  }

  // An X x Y x B image in the accumulator, resampled by a menu item in a mode.
  static void resample(int item, int32_t mode, int32_t X, int32_t Y, int32_t B) {
    OptGeoIntMod = mode;
    putAccumulator(X, Y, B);
    mnuPixelverortung_Click(item);
    EXPECT_EQ(FIXErrCode, 0);
  }

  static void expectSize(int32_t X, int32_t Y, int32_t B) {
    EXPECT_EQ(RMHdr[0].ImgXXXX, X);
    EXPECT_EQ(RMHdr[0].ImgYYYY, Y);
    EXPECT_EQ(RM00.lbound(1), -15);
    EXPECT_EQ(RM00.ubound(1), X + 16);
    EXPECT_EQ(RM00.lbound(2), -15);
    EXPECT_EQ(RM00.ubound(2), Y + 16);
    EXPECT_EQ(RM00.ubound(3), B);
  }
  static std::vector<double> corners() {
    const FIXHeader& h = RMHdr[0];
    return {h.GeoSWPX.toDouble(), h.GeoSWPY.toDouble(), h.GeoNEPX.toDouble(), h.GeoNEPY.toDouble()};
  }
  bool statusSeen(const std::string& text) const {
    return std::find(ui.statusHistory.begin(), ui.statusHistory.end(), text) != ui.statusHistory.end();
  }
};

TEST_F(HalfPixel, SizesAndCorners) {
  struct Case {
    int item;
    int32_t X, Y;
    double nex;  // 0: pixels of 2.5 x 1.25 from (100, 200)
    int32_t newX, newY;
    std::vector<double> corners;
    const char* finished;
  };
  const Case cases[] = {
      {kPlus, 100, 80, 0, 101, 81, {98.75, 199.375, 348.75, 299.375}, kPlusText},
      {kMinus, 100, 80, 0, 99, 79, {101.25, 200.625, 346.25, 298.125}, kMinusText},
      // A pixel of 1/3: its half is rounded to 0.1667 before it moves the corners.
      {kPlus, 7, 5, 102, 8, 6, {99.8333, 199.375, 102.1667, 205.625}, kPlusText},
      {kMinus, 7, 5, 102, 6, 4, {100.1667, 200.625, 101.8333, 204.375}, kMinusText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + " item " + std::to_string(c.item));
    for (int32_t mode = 1; mode <= 4; ++mode) {
      OptGeoIntMod = mode;
      putAccumulator(c.X, c.Y, 2, 100, 200, c.nex);
      const FIXMatrix before = RM00;
      ui.statusHistory.clear();
      mnuPixelverortung_Click(c.item);
      ASSERT_EQ(FIXErrCode, 0);
      expectSize(c.newX, c.newY, 2);
      EXPECT_EQ(corners(), c.corners);
      EXPECT_EQ(RMHdr[0].ImgNofB, 2);
      EXPECT_EQ(RMFile[0], "/tmp/source.fix");
      EXPECT_TRUE(statusSeen(std::string(c.finished) + ": Finished."));
      EXPECT_EQ(ui.progress().Value, 0);
      // The undo copy holds the image as it was; the work register is gone.
      EXPECT_EQ(RMHdr[4].ImgXXXX, c.X);
      EXPECT_EQ(RM04(3, 2, 1), before(3, 2, 1));
      EXPECT_EQ(RMUsed[31], 0);
      EXPECT_EQ(RMAccChanged, -1);
    }
  }
}

// A mode below 1 (from the settings file) runs as next neighbour with next neighbour's
// shift; before, it took the kernels' shift and moved the image by a whole pixel more.
TEST_F(HalfPixel, NextNeighbourMovesTheImageByOnePixel) {
  const int32_t X = 7, Y = 5;
  for (int32_t mode : {1, 0, -5}) {
    SCOPED_TRACE(mode);
    resample(kPlus, mode, X, Y, 2);
    EXPECT_EQ(OptGeoIntMod, 1);
    // Pixel (i, j) takes (i - 1, j - 1); the first column and row repeat the source's.
    for (int b = 1; b <= 2; ++b)
      for (int j = 1; j <= Y + 1; ++j)
        for (int i = 1; i <= X + 1; ++i)
          ASSERT_EQ(RM00(i, j, b), value(std::clamp(i - 1, 1, X), std::clamp(j - 1, 1, Y), b))
              << i << "," << j << "," << b;
  }

  // Back by -1/2: size, corners and every image pixel as they were.
  mnuPixelverortung_Click(kMinus);
  ASSERT_EQ(FIXErrCode, 0);
  expectSize(X, Y, 2);
  EXPECT_EQ(corners(), (std::vector<double>{100, 200, 115, 205}));
  for (int b = 1; b <= 2; ++b)
    for (int j = 1; j <= Y; ++j)
      for (int i = 1; i <= X; ++i) ASSERT_EQ(RM00(i, j, b), value(i, j, b)) << i << "," << j;

  // -1/2 on the original: pixel (i, j) takes (i + 1, j + 1); the first column and row go.
  resample(kMinus, 1, X, Y, 2);
  for (int b = 1; b <= 2; ++b)
    for (int j = 1; j <= Y - 1; ++j)
      for (int i = 1; i <= X - 1; ++i) ASSERT_EQ(RM00(i, j, b), value(i + 1, j + 1, b)) << i << "," << j;
}

TEST_F(HalfPixel, LinearModeWeighsTheFourPixelsAround) {
  const int32_t X = 7, Y = 5;
  resample(kPlus, 2, X, Y, 1);
  // The sample lies 0.5003 of a pixel right of column i - 1 and 0.4998 above row j - 1.
  for (int j = 2; j <= Y; ++j)
    for (int i = 2; i <= X; ++i) {
      const double lower = 0.4997 * value(i - 1, j - 1, 1) + 0.5003 * value(i, j - 1, 1);
      const double upper = 0.4997 * value(i - 1, j, 1) + 0.5003 * value(i, j, 1);
      ASSERT_NEAR(RM00(i, j, 1), 0.5002 * lower + 0.4998 * upper, 1e-4) << i << "," << j;
    }
  // +1/2 then -1/2 keeps size and corners but smooths: a curved row does not come back.
  mnuPixelverortung_Click(kMinus);
  ASSERT_EQ(FIXErrCode, 0);
  expectSize(X, Y, 1);
  EXPECT_EQ(corners(), (std::vector<double>{100, 200, 115, 205}));
  EXPECT_GT(RM00(4, 3, 1), value(4, 3, 1) + 0.1);
}

TEST_F(HalfPixel, ResultKeepsTheWholeFrame) {
  for (int item : {kPlus, kMinus}) {
    resample(item, 3, 9, 6, 2);
    const int32_t X1 = RMHdr[0].ImgXXXX, Y1 = RMHdr[0].ImgYYYY;
    expectSize(X1, Y1, 2);
    // The interpolated range reaches 8 pixels out; the rest of the frame repeats its edge.
    for (int b = 1; b <= 2; ++b)
      for (int j = -15; j <= Y1 + 16; ++j) {
        const int jj = std::clamp(j, -7, Y1 + 8);
        for (int i = -15; i <= X1 + 16; ++i) {
          const int ii = std::clamp(i, -7, X1 + 8);
          ASSERT_EQ(RM00(i, j, b), RM00(ii, jj, b)) << item << ": " << i << "," << j << "," << b;
        }
      }
  }
}

TEST_F(HalfPixel, VoidSourcePixel) {
  // A void source pixel voids exactly the target pixels whose reference pixel it is: the
  // one nearest to the sample, (i - 1, j - 1) for next neighbour and (i, j - 1) for the
  // others; the other samples near it take their own reference values in its place.
  struct Case {
    int32_t mode;
    int tx, ty;
  };
  for (const Case& c : {Case{1, 4, 3}, Case{2, 3, 3}, Case{3, 3, 3}, Case{4, 3, 3}}) {
    SCOPED_TRACE(c.mode);
    OptGeoIntMod = c.mode;
    putAccumulator(7, 5, 2);
    RM00(3, 2, 1) = kEmptyPixel;
    mnuPixelverortung_Click(kPlus);
    ASSERT_EQ(FIXErrCode, 0);
    for (int b = 1; b <= 2; ++b)
      for (int j = -15; j <= 6 + 16; ++j)
        for (int i = -15; i <= 8 + 16; ++i)
          ASSERT_EQ(RM00(i, j, b) == kEmptyPixel, i == c.tx && j == c.ty) << i << "," << j << "," << b;
  }
}

TEST_F(HalfPixel, EmptySourceAndSizesBelowOneAreRefused) {
  // The undo preference holds RM04 back and it is empty: the message names register 4.
  putAccumulator(7, 5, 1);
  RMSkipCount = 1;
  DIPRegFree(RM04, 4);
  mnuPixelverortung_Click(kPlus);
  EXPECT_EQ(FIXErrCode, 57);
  EXPECT_TRUE(statusSeen("Halfpixel resampling failed: Source image (4) is empty."));
  EXPECT_EQ(ui.statusText(),
            "Function »Pixel hälftig umsampeln«: : Error with code 57 (Bild nicht vorhanden) during execution");
  EXPECT_EQ(RM00.ubound(1), 7 + 16);

  // A single column or row has nothing between its centres: refused before the accumulator
  // changes.
  struct Case {
    int32_t X, Y;
    uint8_t code;
  };
  for (const Case& c : {Case{1, 5, 41}, Case{6, 1, 43}}) {
    putAccumulator(c.X, c.Y, 1);
    const FIXMatrix before = RM00;
    const FIXHeader header = RMHdr[0];
    mnuPixelverortung_Click(kMinus);
    EXPECT_EQ(FIXErrCode, c.code);
    EXPECT_TRUE(RM00 == before);
    EXPECT_EQ(RMHdr[0].ImgXXXX, header.ImgXXXX);
    EXPECT_EQ(RMHdr[0].ImgYYYY, header.ImgYYYY);
    EXPECT_EQ(RMHdr[0].GeoNEPX, header.GeoNEPX);
    // A single pixel the other way round is fine: it grows to 2 x 2.
    mnuPixelverortung_Click(kPlus);
    EXPECT_EQ(FIXErrCode, 0);
  }
}

TEST_F(HalfPixel, AbortDuringTheRows) {
  OptGeoIntMod = 2;
  putAccumulator(30, 50, 1);
  // The abort keys are pressed once the resampling itself polls.
  ui.onPoll = [this](int) {
    if (ui.statusText().rfind(kMinusText, 0) == 0) FIXAbortFlag = -1;
  };
  mnuPixelverortung_Click(kMinus);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen(std::string(kMinusText) + ": Aborted."));
  EXPECT_FALSE(statusSeen(std::string(kMinusText) + ": Finished."));
  // The accumulator has its new size; the undo copy holds the image.
  EXPECT_EQ(RMHdr[0].ImgXXXX, 29);
  EXPECT_EQ(RMHdr[4].ImgXXXX, 30);
}

TEST_F(HalfPixel, WorkRegisterKeptInTestMode) {
  TestFlag = -1;
  OptGeoIntMod = 1;
  putAccumulator(7, 5, 1);
  RM04 = RM00;
  RMHdr[4] = RMHdr[0];
  RMFile[4] = RMFile[0];
  RMUsed[4] = -1;
  SUBResHalfPixel(RM04, 4, RM00, 0, 1);
  EXPECT_EQ(FIXErrCode, 0);
  // The work copy: the source at the new size, its frame the repeated edge, its corners
  // half a pixel out.
  EXPECT_EQ(RMUsed[31], -1);
  EXPECT_EQ(RM31.ubound(1), 8 + 16);
  EXPECT_EQ(RM31(8, 6, 1), value(7, 5, 1));
  EXPECT_EQ(RMHdr[31].GeoSWPX, RMHdr[0].GeoSWPX);
  EXPECT_EQ(RMFile[31], "/tmp/source.fix");
}

TEST_F(HalfPixel, EveryModeGivesTheKernelsValuesBitForBit) {
  // Signed zeros, voids in one band only and a non-finite pixel: each target pixel as the
  // 4 x 4 kernel gives it at its position in the work copy, bit for bit, and the band values
  // the kernel leaves.
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    int32_t mode, direction;
    bool withInfinity;
  };
  for (const Case& c : {Case{"1, +1/2", 1, 1, false}, Case{"1, -1/2", 1, -1, false},
                        Case{"1, +1/2, infinity", 1, 1, true}, Case{"2, +1/2", 2, 1, false},
                        Case{"3, -1/2", 3, -1, false}, Case{"4, +1/2", 4, 1, false}, Case{"4, -1/2", 4, -1, false},
                        Case{"4, -1/2, infinity", 4, -1, true}}) {
    SCOPED_TRACE(c.name);
    TestFlag = -1;
    OptGeoIntMod = c.mode;
    const int32_t X = 23, Y = 17;
    putAccumulator(X, Y, 2);
    for (int j = 1; j <= Y; ++j)
      for (int i = 1; i <= X; ++i) {
        if ((i * 3 + j) % 7 == 0) RM00(i, j, 1) = (i + j) % 2 ? 0.0f : -0.0f;
        if ((i + 2 * j) % 9 == 0) RM00(i, j, 2) = kEmptyPixel;
        if ((i * j) % 11 == 5) RM00(i, j, 1) = -RM00(i, j, 1);
      }
    if (c.withInfinity) RM00(12, 9, 2) = inf;
    RM04 = RM00;
    RMHdr[4] = RMHdr[0];
    RMFile[4] = RMFile[0];
    RMUsed[4] = -1;
    SUBResHalfPixel(RM04, 4, RM00, 0, c.direction);
    ASSERT_EQ(FIXErrCode, 0);
    const int32_t X1 = X + c.direction, Y1 = Y + c.direction;
    const double K = (c.mode == 1 ? 0.55 : 0.50000001) * -c.direction;
    const std::vector<float> left(GEOBandValues.first(), GEOBandValues.first() + 2);
    BandValues values;
    values.redim(2);
    int32_t mode = c.mode;
    int wrong = 0;
    for (int j = 1 - 8; j <= Y1 + 8; ++j)
      for (int i = 1 - 8; i <= X1 + 8; ++i) {
        SUBGeoLagrangePixel(RM31, 31, values, 0, i + K, j + K, mode);
        for (int b = 1; b <= 2; ++b) {
          const float want = values.first()[b - 1], got = RM00(i, j, b);
          if (std::memcmp(&want, &got, sizeof want) != 0 && ++wrong <= 3)
            ADD_FAILURE() << i << "," << j << "," << b << ": " << got << " != " << want;
        }
      }
    EXPECT_EQ(wrong, 0);
    // The last position's, as the kernel leaves them.
    EXPECT_EQ(std::memcmp(left.data(), values.first(), sizeof(float) * 2), 0);
  }
}

}  // namespace
}  // namespace qlb
