// Image resampling of a register by a model: the target geometry by each way of making it,
// the limits of the detected target, the sampling rules of next neighbour and the kernels at
// the source's border, and the run's failures.

#include "geometry/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/progress.h"
#include "fix/globals.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "geometry/kernels.h"
#include "core/globals.h"
#include "resample_fixture.h"
#include "registers/registers.h"

namespace qlb {
namespace {

constexpr float kMargin = test::kResampleMargin;

MATMatrix column(std::initializer_list<double> values) { return test::coefficients(values); }

// Helmert x' = s x + C3, y' = s y + C4 and its inverse.
MATMatrix helmert(double s, double cx = 0, double cy = 0) { return column({s, 0, cx, cy}); }
MATMatrix helmertInverse(double s, double cx = 0, double cy = 0) { return column({1 / s, 0, -cx / s, -cy / s}); }

class Resample : public test::ResampleTest {
 protected:
  // Register 4 as the source: X x Y with corners (sw, sw) and (sw + X - 1, sw + Y - 1) in
  // pixels of size 1; putImage's values inside and in the frame.
  static void source(int32_t X, int32_t Y, int32_t B = 1, double sw = 0) {
    putImage(4, X, Y, B);
    RMHdr[4].GeoSWPX = RMHdr[4].GeoSWPY = Fixed4::fromDouble(sw);
    RMHdr[4].GeoNEPX = Fixed4::fromDouble(sw + X - 1);
    RMHdr[4].GeoNEPY = Fixed4::fromDouble(sw + Y - 1);
  }
  static float src(int x, int y, int b = 1) { return 1000.0f * b + 100.0f * y + x; }

  static void run(const MATMatrix& orig, const MATMatrix& inv, int32_t mode, const char* model = "Helmert") {
    int32_t m = mode;
    SUBGeoImageResample(RM04, 4, RM00, 0, orig, inv, m, model);
  }
};

TEST_F(Resample, IdentityDetectsTheGridAroundTheSource) {
  source(100, 100, 2);
  run(helmert(1), helmert(1), 1);
  ASSERT_EQ(FIXErrCode, 0);
  const FIXHeader& h = RMHdr[0];
  EXPECT_EQ(h.ImgXXXX, 121);  // 100 * 120 / 99 = 121.21
  EXPECT_EQ(h.ImgYYYY, 121);
  EXPECT_EQ(h.GeoSWPX.toDouble(), -11);
  EXPECT_EQ(h.GeoSWPY.toDouble(), -11);
  EXPECT_EQ(h.GeoNEPX.toDouble(), 109);
  EXPECT_EQ(h.GeoNEPY.toDouble(), 109);
  EXPECT_EQ(h.GeoType.str(), "WEAK TAR");
  EXPECT_EQ(h.GeoNUni.trimmed(), "E");
  EXPECT_EQ(h.GeoScaX.toDouble(), 1);
  EXPECT_EQ(RMUsed[0], -1);
  EXPECT_EQ(RM00.lbound(1), -15);
  EXPECT_EQ(RM00.ubound(1), 121 + 16);
  EXPECT_EQ(RM00.ubound(3), 2);
  // Target pixel i lies at geo i - 12, source pixel i - 11: the source's frame fills the
  // target's border, and where the position leaves the source's frame the margin stays.
  for (int b = 1; b <= 2; ++b)
    for (int j = -15; j <= 137; ++j)
      for (int i = -15; i <= 137; ++i) {
        const int s = i - 11, t = j - 11;
        const bool inside = s >= -15 && s <= 116 && t >= -15 && t <= 116;
        const bool frame = i < 1 || i > 121 || j < 1 || j > 121;
        const float expected = inside ? src(s, t, b) : frame ? kMargin : kEmptyPixel;
        ASSERT_EQ(RM00(i, j, b), expected) << i << "," << j << "," << b;
      }
  EXPECT_EQ(ui.statusHistory.back(), "Helmert (Euclidian) transformation: Fertig.");
  EXPECT_EQ(GEOBandValues.ubound(), 1);
}

TEST_F(Resample, KernelModesStayThreePixelsInsideTheSourceMatrix) {
  source(100, 100);
  for (int32_t mode : {2, 3, 4}) {
    SCOPED_TRACE(mode);
    run(helmert(1), helmert(1), mode);
    ASSERT_EQ(FIXErrCode, 0);
    // Source position s = i - 11: a value strictly inside -12 .. 113 (the frame's edge
    // minus 3), the cleared value elsewhere.
    for (int i = -15; i <= 137; ++i) {
      const int s = i - 11;
      const bool frame = i < 1 || i > 121;
      const float cleared = frame ? kMargin : kEmptyPixel;
      if (s > -12 && s < 113)
        EXPECT_NEAR(RM00(i, 50, 1), src(s, 39), 0.05) << i;
      else
        EXPECT_EQ(RM00(i, 50, 1), cleared) << i;
    }
  }
}

TEST_F(Resample, NearestNeighbourTakesTheEvenPixelAtAnExactHalf) {
  source(20, 20);
  putImage(8, 20, 20, 1);
  RMHdr[8] = RMHdr[4];
  OptGeoTarMod = 2;
  // The target keeps the source's grid; its pixel i maps to source column i - 0.5.
  run(column({1, 0.5, 1, 0}), column({1, -0.5, 1, 0}), 1, "Rechteck");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00(3, 5, 1), src(2, 5));  // 2.5 gives 2
  EXPECT_EQ(RM00(4, 5, 1), src(4, 5));  // 3.5 gives 4
  EXPECT_EQ(RM00(5, 5, 1), src(4, 5));  // 4.5 gives 4
}

TEST_F(Resample, DetectedExtentIsCutToTheMargin) {
  // Helmert x' = 15 x - 480 on 200 x 200 pixels of about 1/3: the grid reaches about 1600
  // pixels to the west and 1500 to the east of the source, the same in y.
  source(200, 200);
  RMHdr[4].GeoNEPX = RMHdr[4].GeoNEPY = Fixed4::fromDouble(66.3333);
  const double ps = 66.3333 / 199;
  struct Case {
    int32_t margin;
    double sw, ne;
  };
  const Case cases[] = {
      // 1000 pixels of 0.333333165... give 333.3332 after rounding to four decimals.
      {1000, -333.3332, 66.3333 + 333.3332},
      {5000, 15 * (ps * -11) - 480, 15 * (ps * 209) - 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.margin);
    GEOMaxTargetMargin = c.margin;
    run(helmert(15, -480, -480), helmertInverse(15, -480, -480), 1);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RMHdr[0].GeoSWPX, Fixed4::fromDouble(c.sw));
    EXPECT_EQ(RMHdr[0].GeoSWPY, Fixed4::fromDouble(c.sw));
    EXPECT_EQ(RMHdr[0].GeoNEPX, Fixed4::fromDouble(c.ne));
    EXPECT_EQ(RMHdr[0].GeoNEPY, Fixed4::fromDouble(c.ne));
    EXPECT_NEAR(RMHdr[0].ImgXXXX, 200 * (c.ne - c.sw) / 66.3333, 0.5 + 1e-6);
  }
}

TEST_F(Resample, OversizedTargetsAreRefusedWithTheHeaderKept) {
  struct Case {
    int32_t X, margin;
    double scale, shift;
    const char* text;
  };
  const Case cases[] = {
      // Cut to 1000 pixels on both sides: 2099 / 99 = 21.2 times the source.
      {100, 1000, 100, -4950, "Target image exceeds twentyfold source image size. Transformation abort."},
      // A margin that lets the scale through: 20 * 20000 pixels.
      {20, 1000000, 20000, 0, "Target image exceeds maximal valid image size (262144/262144)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    putImage(0, 7, 5, 3, 0, "acc.fix");
    const FIXHeader before = RMHdr[0];
    const FIXMatrix pixels = RM00;
    source(c.X, c.X);
    GEOMaxTargetMargin = c.margin;
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    run(helmert(c.scale, c.shift, c.shift), helmertInverse(c.scale, c.shift, c.shift), 1);
    EXPECT_EQ(FIXErrCode, 74);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, c.text);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(RMHdr[0], before);
    EXPECT_TRUE(RM00 == pixels);
    ui.boxes.clear();
  }
}

// Ground coordinates far from the source's own (a georeferencing into another system): the
// margin cut would put the north-east corner south-west of the south-west one. Before, such
// a run made a target of one row with turned-round corners and said "Fertig.".
TEST_F(Resample, TargetBeyondTheMarginIsRefusedNeverTurnedRound) {
  struct Case {
    double cx, cy;
    bool refused;
  };
  const Case cases[] = {
      {500000, 5000000, true}, {-500000, 0, true}, {0, -5000000, true}, {500000, 0, true},
      // Within the margin of 1000 pixels: made as detected.
      {900, -900, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cx) + ", " + std::to_string(c.cy));
    putImage(0, 7, 5, 3, 0, "acc.fix");
    const FIXHeader before = RMHdr[0];
    source(100, 100);
    if (c.refused) ui.boxAnswers.push_back(MsgAnswer::Ok);
    run(column({1, 0, c.cx, c.cy}), column({1, 0, -c.cx, -c.cy}), 1);
    if (c.refused) {
      EXPECT_EQ(FIXErrCode, 74);
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text,
                "Target image lies beyond the maximal margin around the source image (load a target geometry, "
                "option \xC2\xBBOPTGeoTarMod\xC2\xAB 2 or 3). Transformation abort.");
      EXPECT_EQ(RMHdr[0], before);
    } else {
      EXPECT_EQ(FIXErrCode, 0);
      EXPECT_EQ(RMHdr[0].GeoSWPX, Fixed4::fromDouble(c.cx - 11));
      EXPECT_EQ(RMHdr[0].GeoNEPY, Fixed4::fromDouble(c.cy + 109));
      EXPECT_EQ(RMHdr[0].ImgXXXX, 121);
    }
    EXPECT_FALSE(RMHdr[0].GeoNEPX < RMHdr[0].GeoSWPX);
    EXPECT_FALSE(RMHdr[0].GeoNEPY < RMHdr[0].GeoSWPY);
    ui.boxes.clear();
  }
}

TEST_F(Resample, TargetGeometryFromTheSecondaryOperand) {
  source(30, 20, 2);
  OptGeoTarMod = 2;
  putImage(0, 5, 5, 1);
  const FIXHeader before = RMHdr[0];
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  run(helmert(1), helmert(1), 1);
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            "Empty secondary operator - no target geometry. Load or change option \xC2\xBBOPTGeoTarMod\xC2\xAB ");
  EXPECT_EQ(RMHdr[0], before);
  EXPECT_EQ(RM00.ubound(1), 5 + 16);

  // RM08 carries a window of the source: columns 11..20, rows 6..15, in metres.
  putImage(8, 10, 10, 1);
  FIXHeader& g = RMHdr[8];
  g.GeoSWPX = Fixed4::fromInt(10);
  g.GeoSWPY = Fixed4::fromInt(5);
  g.GeoNEPX = Fixed4::fromInt(19);
  g.GeoNEPY = Fixed4::fromInt(14);
  g.GeoType = "UTM";
  g.GeoNUni = "M";
  g.ImgDTyp = "BYTE";
  RMHdr[4].ComTitl = "source title";
  run(helmert(1), helmert(1), 1);
  ASSERT_EQ(FIXErrCode, 0);
  const FIXHeader& h = RMHdr[0];
  EXPECT_EQ(h.ImgXXXX, 10);
  EXPECT_EQ(h.ImgYYYY, 10);
  EXPECT_EQ(h.GeoType.trimmed(), "UTM");
  EXPECT_EQ(h.GeoNUni.trimmed(), "M");
  EXPECT_EQ(h.GeoSWPX.toDouble(), 10);
  EXPECT_EQ(h.ImgDTyp, RMHdr[4].ImgDTyp);  // type, bands and comments stay the source's
  EXPECT_EQ(h.ComTitl.trimmed(), "source title");
  EXPECT_EQ(RM00.ubound(3), 2);
  for (int j = 1; j <= 10; ++j)
    for (int i = 1; i <= 10; ++i) ASSERT_EQ(RM00(i, j, 2), src(i + 10, j + 5, 2));
}

TEST_F(Resample, TargetGeometryFromAFile) {
  test::TempDir dir;
  source(30, 20);
  OptGeoTarMod = 3;
  putImage(9, 4, 3, 1);
  RMHdr[9].GeoSWPX = Fixed4::fromInt(2);
  RMHdr[9].GeoNEPX = Fixed4::fromInt(5);
  const std::string good = dir.file("geometry.fix");
  FIXMatWrite(RMHdr[9], RM09, good);
  ASSERT_EQ(FIXErrCode, 0);
  const std::string bad = dir.file("missing.fix");

  // An unreadable file: OK asks again, and the good file is taken.
  ui.fileAnswers = {test::ScriptedPlatform::file(bad), test::ScriptedPlatform::file(good)};
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  run(helmert(1), helmert(1), 1);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.fileDialogs.size(), 2u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Target geometry containing file");
  EXPECT_EQ(ui.fileDialogs[0].filter.rfind("Fiximage files|*.fix", 0), 0u);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Error message");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::OkCancel);
  EXPECT_EQ(ui.boxes[0].text.rfind("Target geo coordinates in file " + bad + " not readable. \r\n\r\nError code: ", 0),
            0u);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 4);
  EXPECT_EQ(RMHdr[0].ImgYYYY, 3);
  EXPECT_EQ(RM00(1, 1, 1), src(3, 2));

  // Cancel ends the run with the read's code; the target stays.
  putImage(0, 5, 5, 1);
  const FIXHeader before = RMHdr[0];
  ui.fileAnswers = {test::ScriptedPlatform::file(bad)};
  ui.boxAnswers.push_back(MsgAnswer::Cancel);
  run(helmert(1), helmert(1), 1);
  EXPECT_NE(FIXErrCode, 0);
  EXPECT_NE(FIXErrCode, err::Trapped);
  EXPECT_EQ(RMHdr[0], before);
}

TEST_F(Resample, ModeIsClampedAndWrittenBack) {
  source(20, 20);
  const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {7, 4}, {-3, 1}};
  for (auto [given, used] : cases) {
    int32_t mode = given;
    SUBGeoImageResample(RM04, 4, RM00, 0, helmert(1), helmert(1), mode, "Helmert");
    EXPECT_EQ(mode, used);
    EXPECT_EQ(FIXErrCode, 0);
  }
  EXPECT_EQ(ui.statusHistory.back(), "Helmert (Euclidian) transformation: Fertig.");
}

TEST_F(Resample, CoefficientSetsOfTheWrongShapeChangeNothing) {
  source(20, 20);
  putImage(0, 5, 5, 1);
  const FIXHeader before = RMHdr[0];
  const MATMatrix affine = column({1, 0, 0, 0, 1, 0});
  const std::pair<MATMatrix, MATMatrix> sets[] = {
      {affine, column({1, 0, 0, 0, 1})}, {column({1, 0, 0, 0, 1, 0, 0}), affine}, {affine, MATMatrix(6, 2)}};
  for (const auto& [orig, inv] : sets) {
    run(orig, inv, 1, "Affin");
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(ui.statusHistory.back(), "Affine transformation:Invalid coefficient matrix dimensions");
    EXPECT_EQ(RMHdr[0], before);
  }
}

TEST_F(Resample, RunTimeFailuresBecomeCode86) {
  // A source whose corners coincide on an axis.
  source(20, 20);
  RMHdr[4].GeoNEPY = RMHdr[4].GeoSWPY;
  run(helmert(1), helmert(1), 1);
  EXPECT_EQ(FIXErrCode, err::Trapped);
  EXPECT_EQ(FIXSysErrText.value_or(""), "Division by zero");

  // A target header left by the option with fewer bands than the source.
  source(20, 20, 3);
  putImage(0, 10, 10, 1);
  OptGeoTarMod = 0;
  run(helmert(1), helmert(1), 1);
  EXPECT_EQ(FIXErrCode, err::Trapped);
}

TEST_F(Resample, AbortAtRow40KeepsTheRowsDone) {
  source(100, 100);
  ui.onPoll = [](int) {
    if (platform().statusText() == "Helmert (Euclidian) transformation, bilinear: Address 40") FIXAbortFlag = -1;
  };
  run(helmert(1), helmert(1), 2);
  EXPECT_EQ(FIXErrCode, err::Abort);
  EXPECT_EQ(ui.statusHistory.back(), "Helmert (Euclidian) transformation, bilinear: Aborted.");
  EXPECT_NEAR(RM00(50, 40, 1), src(39, 29), 0.05);  // row 40 is done
  EXPECT_EQ(RM00(50, 41, 1), kEmptyPixel);           // row 41 is not
}

TEST_F(Resample, ProgressTextsNameModelAndMode) {
  source(40, 40);
  const std::pair<int32_t, const char*> cases[] = {
      {1, "Affine transformation, n\xC3\xA4" "chster Nachbar: Address 20"},
      {3, "Affine transformation, bicubic: Address 20"},
      {4, "Affine transformation, bicubic (splines): Address 20"},
  };
  const MATMatrix identity = column({1, 0, 0, 0, 1, 0});
  for (auto [mode, text] : cases) {
    ui.statusHistory.clear();
    run(identity, identity, mode, "Affintransformation");
    EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(), text), ui.statusHistory.end()) << text;
    EXPECT_EQ(ui.statusHistory.front(), "Affine transformation: Target geometry detection ...");
  }
}

}  // namespace
}  // namespace qlb
