// Projection engine L: the longitude shift (clamped, written back, added, turned at most
// twice), the target it makes (the generator's geometry, the source's bands and type), its
// modes and texts, the generators it refuses, an abort and a target that cannot be made.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine_fixture.h"
#include "projection/translator.h"

namespace qlb::test {
namespace {

// The source value that names its pixel: 100 per column, 1 per row.
float code(int32_t x, int32_t y) { return static_cast<float>(100 * x + y); }

class Translator : public EngineTest {
 protected:
  static CommandRequest translate(int32_t mode = 1) {
    CommandRequest r{"RTA-Translator", "BIN", mode, 0, 0, 0, 0, 0, "", ""};
    squeeze(r);
    return r;
  }
  // L called directly (as the animator calls it) from RM04 through RM08 into RM00.
  static void direct(int32_t& mode, double& shift) { SUBRttTranslator(RM04, 4, RM08, 8, RM00, 0, mode, shift); }
  // A generator in RM08 of X x Y pixels (frame included) whose x' and y' are fx, fy.
  template <class FX, class FY>
  static void generator(int32_t X, int32_t Y, FX fx, FY fy) {
    image(8, X, Y, 2, [&](int32_t x, int32_t y, int32_t b) { return b == 1 ? fx(x, y) : fy(x, y); });
  }
};

// A source of 361 columns from longitude -180 to 180; a generator of one pixel (and its
// frame) pointing at (gx, row 2).
TEST_F(Translator, LongitudeShift) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double shift;
    float gx;
    double kept;      // the shift written back
    double longitude; // the source longitude taken; NaN: the pixel stays empty
  };
  const Case cases[] = {
      {90, 170, 90, -100},  {90, -9999, 90, nan},   {0, 170, 0, 170},      {400, 170, 360, 170},
      {-5, 170, 0, 170},    {nan, 170, 0, 170},     {360, 190, 360, -170}, {10, -300, 10, nan},
      {0, -9999, 0, nan},   {360, -180, 360, 180},  {200, 170, 200, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "shift " << c.shift << " x' " << c.gx);
    image(4, 361, 3, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
    RMHdr[4].GeoSWPX = Fixed4::fromInt(-180);
    RMHdr[4].GeoNEPX = Fixed4::fromInt(180);
    RMHdr[4].GeoSWPY = Fixed4::fromInt(1);
    RMHdr[4].GeoNEPY = Fixed4::fromInt(3);
    generator(1, 1, [&](int32_t, int32_t) { return c.gx; }, [](int32_t, int32_t) { return 2; });
    int32_t mode = 1;
    double shift = c.shift;
    direct(mode, shift);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(shift, c.kept);
    const float want = std::isnan(c.longitude) ? -9999.0f : code(static_cast<int32_t>(c.longitude) + 181, 2);
    EXPECT_EQ(RM00(1, 1, 1), want);
  }
}

// Through the command: the target has the generator's size and geometry and the source's
// bands, type and radiometry, is named "<Translatorbild>"; the mode is clamped and written
// back, and names the progress text; modes 2 to 4 reset the bar.
TEST_F(Translator, TargetAndModes) {
  struct Case {
    int32_t sent, kept;
    const char* progress;
  };
  const Case cases[] = {{0, 1, "Projection engine L, next neighbour"},
                        {2, 2, "Projection engine L, bilinear"},
                        {3, 3, "Projection engine L, bicubic"},
                        {7, 4, "Projection engine L, bicubic splines"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    geoImage(0, 6, 5, 3, [](int32_t x, int32_t y, int32_t b) { return 10 * x + y + 100 * b; });
    RMHdr[0].ImgDTyp = "BYTE";
    RMHdr[0].RadMode = "RGB";
    // The generator: 4 x 3 pixels whose geo corners differ from the source's; every pixel
    // points one column east of its own position.
    generator(4, 3, [](int32_t x, int32_t) { return x + 1; }, [](int32_t, int32_t y) { return y; });
    RMHdr[8].GeoNUni = "m";
    RMHdr[8].GeoSWPX = Fixed4::fromInt(500);
    RMHdr[8].GeoNEPX = Fixed4::fromInt(530);
    ui.statusHistory.clear();
    const CommandRequest r = translate(c.sent);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(r.L1, c.kept);
    const FIXHeader& h = RMHdr[0];
    EXPECT_EQ(h.ImgXXXX, 4);
    EXPECT_EQ(h.ImgYYYY, 3);
    EXPECT_EQ(h.ImgNofB, 3);
    EXPECT_EQ(h.ImgDTyp.trimmed(), "BYTE");
    EXPECT_EQ(h.RadMode.trimmed(), "RGB");
    EXPECT_EQ(h.GeoNUni.trimmed(), "m");
    EXPECT_EQ(h.GeoNEPX, Fixed4::fromInt(530));
    EXPECT_EQ(RMFile[0], "<Translatorbild>");
    EXPECT_EQ(RM00.ubound(3), 3);
    for (int32_t b = 1; b <= 3; ++b)
      for (int32_t j = 1; j <= 3; ++j)
        for (int32_t i = 1; i <= 4; ++i) EXPECT_NEAR(RM00(i, j, b), 10 * (i + 1) + j + 100 * b, 0.05) << i << "," << j;
    EXPECT_TRUE(statusSeen(std::string(c.progress) + ": Address 0"));
    EXPECT_TRUE(statusSeen("Projection engine/translator: Finished."));
    if (c.kept != 1) {
      EXPECT_EQ(ui.progressValues.back(), 0);
    }
  }
}

// A generator of one band is refused before the accumulator changes.
TEST_F(Translator, OneBandGeneratorIsRefused) {
  geoImage(0, 6, 5, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
  image(8, 4, 3, 1, [](int32_t x, int32_t, int32_t) { return x; });
  const FIXMatrix before = RM00;
  const FIXHeader hdr = RMHdr[0];
  ui.allowUnexpectedBoxes = true;
  translate();
  EXPECT_EQ(FIXErrCode, 54);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes[0].text, "Projection engine/translator: Generator image has less than 2 bands. Abort.");
  EXPECT_TRUE(RM00 == before);
  EXPECT_TRUE(RMHdr[0] == hdr);
}

// A target that cannot be made leaves the accumulator's header, matrix and name as they were.
TEST_F(Translator, FailedClearKeepsTheOldTarget) {
  geoImage(0, 6, 5, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
  RMFile[0] = "old.fix";
  generator(4, 3, [](int32_t x, int32_t) { return x; }, [](int32_t, int32_t y) { return y; });
  RMHdr[8].ImgXXXX = 3000000;
  RMHdr[8].ImgYYYY = 3000000;
  const FIXMatrix before = RM00;
  const FIXHeader hdr = RMHdr[0];
  ui.allowUnexpectedBoxes = true;
  translate();
  EXPECT_NE(FIXErrCode, 0);
  EXPECT_TRUE(RM00 == before);
  EXPECT_TRUE(RMHdr[0] == hdr);
  EXPECT_EQ(RMFile[0], "old.fix");
  bool said = false;
  for (const std::string& s : ui.statusHistory) said |= s.rfind("target image initialization error, error code ", 0) == 0;
  EXPECT_TRUE(said);
}

// An abort at the poll of row 40 keeps the rows done and -9999 after them.
TEST_F(Translator, AbortAtRow40) {
  geoImage(0, 20, 100, 1, [](int32_t x, int32_t y, int32_t) { return code(x, y); });
  generator(20, 100, [](int32_t x, int32_t) { return x; }, [](int32_t, int32_t y) { return y; });
  ui.onPoll = [&](int) {
    if (ui.statusHistory.back().find(": Address 40") != std::string::npos) FIXAbortFlag = -1;
  };
  ui.allowUnexpectedBoxes = true;
  translate();
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(RM00(7, 40, 1), code(7, 40));
  EXPECT_EQ(mismatches(0, 1, 1, 20, 41, 100, -9999), 0);
}

}  // namespace
}  // namespace qlb::test
