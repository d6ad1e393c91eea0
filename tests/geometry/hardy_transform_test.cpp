// Resampling through Hardy mappings, register to register and Fix file to Fix file: the
// detection grids (every 20th and every 10th pixel) seen through a set whose peak lies
// between them, the limits of the register form's ratios and corners, the clamped mode, and
// the "Hardy" and "Hardy/Groß" commands with their boxes, codes and abort.

#include "geometry/hardy_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/progress.h"
#include "fix/image_io.h"
#include "geometry/hardy.h"
#include "geometry/large_resample.h"
#include "core/globals.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"
#include "transform_fixture.h"

namespace qlb {
namespace {

// A set of one node without smoothing: (x, y) goes to mean + coef * |(x, y) - node|.
HARCoefSet cone(double nx, double ny, double cu, double cv, double mu, double mv) {
  HARCoefSet s;
  s.Count = 1;
  s.NodeX(1, 1) = nx;
  s.NodeY(1, 1) = ny;
  s.CoefU(1, 1) = cu;
  s.CoefV(1, 1) = cv;
  s.MeanU = mu;
  s.MeanV = mv;
  return s;
}
// Every point to (x, y).
HARCoefSet constant(double x, double y) { return cone(0, 0, 0, 0, x, y); }

float byteValue(int32_t i, int32_t j) { return static_cast<float>((i * 7 + j * 13) % 251); }

class HardyTransform : public test::TransformTest {
 protected:
  void SetUp() override {
    TransformTest::SetUp();
    OptHarGggFac = 5;
    OptMatAriTyp = 1;
  }
  // Register 4 as the source: X x Y pixels, pixel (i, j) at geo (x0 + i - 1, y0 + j - 1).
  static void registerSource(int32_t X, int32_t Y, double x0 = 0, double y0 = 0) {
    putImage(4, X, Y, 1);
    setCorners(RMHdr[4], x0, y0, x0 + X - 1, y0 + Y - 1);
  }
  // The same as a BYTE Fix file of byteValue.
  std::string fileSource(int32_t X, int32_t Y, double x0 = 0, double y0 = 0) {
    return byteFile(X, Y, 1, [](int32_t i, int32_t j, int32_t) { return byteValue(i, j); }, "source.fix", x0, y0);
  }
  static FIXMatrix readFile(const std::string& path, FIXHeader& h) {
    FIXMatrix m;
    FIXMatRead(h, m, path);
    EXPECT_EQ(FIXErrCode, 0) << path;
    return m;
  }
  bool saw(const std::string& text) const {
    return std::find(ui.statusHistory.begin(), ui.statusHistory.end(), text) != ui.statusHistory.end();
  }
  bool sawPrefix(const std::string& prefix) const {
    for (const std::string& s : ui.statusHistory)
      if (s.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

// The original set peaks at geo (19, 19), pixel (20, 20) of a 100 x 100 source. The register
// form visits the columns and rows -10, 10, ..., 110 and misses the peak by (10, 10); the
// large-image form visits every tenth and hits it. The inverse set sends every target pixel
// to source pixel (51, 51). Modes 0 and 5 run as 1 and 4.
TEST_F(HardyTransform, DetectionGridsOfBothForms) {
  const HARCoefSet original = cone(19, 19, -1, -1, 1000, 1000), inverse = constant(50, 50);
  const double far = 1000 - std::sqrt(2 * 90.0 * 90.0);
  OptGeoTarMod = 1;
  struct Mode {
    int32_t given, runs;
    const char* text;
  };
  for (const Mode m : {Mode{0, 1, "next neighbour"}, Mode{5, 4, "bilinear/bicubic"}}) {
    SCOPED_TRACE(m.given);
    registerSource(100, 100);
    ui.statusHistory.clear();
    int32_t mode = m.given;
    SUBGeoHardyImageResample(RM04, 4, RM00, 0, original, inverse, mode);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(mode, m.runs);
    const FIXHeader& h = RMHdr[0];
    const double near = 1000 - std::sqrt(200.0);
    EXPECT_EQ(h.GeoNEPX, Fixed4::fromDouble(near));
    EXPECT_EQ(h.GeoNEPY, Fixed4::fromDouble(near));
    EXPECT_EQ(h.GeoSWPX, Fixed4::fromDouble(far));
    EXPECT_EQ(h.GeoSWPY, Fixed4::fromDouble(far));
    EXPECT_EQ(h.ImgXXXX, std::lround((near - far) / 99 * 100));
    EXPECT_EQ(h.GeoType.str(), "WEAK TAR");
    const FIXMatrix& t = RM00;
    // The spline kernel weighs its four points in floats.
    for (int32_t j = t.lbound(2); j <= t.ubound(2); ++j)
      for (int32_t i = t.lbound(1); i <= t.ubound(1); ++i) ASSERT_NEAR(t(i, j, 1), value(51, 51), 0.05) << i << "," << j;
    EXPECT_TRUE(saw("Multiquadratic (Hardy) interpolation: Target geometry detection ..."));
    EXPECT_TRUE(sawPrefix(std::string("Multiquadratic (Hardy) interpolation, ") + m.text + ": "));
    EXPECT_EQ(ui.statusText(), "Multiquadratic (Hardy) interpolation: Finished.");
  }

  const std::string src = fileSource(100, 100), tgt = dir.file("target.fix");
  for (const Mode m : {Mode{0, 1, "next neighbour"}, Mode{5, 4, "bilinear/-cubic"}}) {
    SCOPED_TRACE(m.given);
    ui.statusHistory.clear();
    int32_t mode = m.given;
    SUBGeoHardyLargeImageResample(src, tgt, original, inverse, mode);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(mode, m.runs);
    FIXHeader h;
    const FIXMatrix t = readFile(tgt, h);
    EXPECT_EQ(h.GeoNEPX.toDouble(), 1000);
    EXPECT_EQ(h.GeoNEPY.toDouble(), 1000);
    EXPECT_EQ(h.GeoSWPX, Fixed4::fromDouble(far));
    EXPECT_EQ(h.GeoMUni.trimmed(), "MM");
    EXPECT_EQ(h.ImgDTyp.trimmed(), "BYTE");
    for (int32_t j = 1; j <= h.ImgYYYY; ++j)
      for (int32_t i = 1; i <= h.ImgXXXX; ++i) ASSERT_EQ(t(i, j, 1), byteValue(51, 51)) << i << "," << j;
    EXPECT_TRUE(saw("Multiquadratic (Hardy) interpolation: Target geometry detection ..."));
    EXPECT_TRUE(sawPrefix(std::string("Multiquadratic (Hardy) interpolation, ") + m.text + " (large-image): "));
    EXPECT_EQ(ui.statusText(), "Multiquadratic (Hardy) interpolation (large-image): Finished.");
  }
}

// A box more than a hundred times the width of a 10-pixel source (cut to the margin of
// 1000 pixels per side): the register form limits the ratio to 100, which still exceeds
// twentyfold, as the unlimited ratio does in the large-image form. Code 74; the register
// target keeps its header.
TEST_F(HardyTransform, AWideBoxExceedsTwentyfold) {
  const HARCoefSet original = cone(-11, -11, 200, 0, -2000, 4), inverse = constant(5, 5);
  OptGeoTarMod = 1;
  registerSource(10, 10);
  putImage(0, 7, 9, 1);
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  int32_t mode = 1;
  SUBGeoHardyImageResample(RM04, 4, RM00, 0, original, inverse, mode);
  EXPECT_EQ(FIXErrCode, 74);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Target image exceeds twentyfold source image size. Transformation abort.");
  EXPECT_EQ(RMHdr[0].ImgXXXX, 7);
  EXPECT_EQ(RM00(3, 3, 1), value(3, 3));

  const std::string src = fileSource(10, 10), tgt = dir.file("target.fix");
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  SUBGeoHardyLargeImageResample(src, tgt, original, inverse, mode);
  EXPECT_EQ(FIXErrCode, 74);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, "Target image exceeds twentyfold source image size. Transformation abort.");
  EXPECT_FALSE(std::filesystem::exists(tgt));
}

// X from 3e-15 at the grid's first point up to 3e-15 + 0.1 sqrt 800 at its last, Y always
// 2e14. The register form's corners become 0 and 1e14, the large-image form keeps 2e14.
TEST_F(HardyTransform, RegisterCornersAreSnappedAndLimited) {
  const HARCoefSet original = cone(-11, 2e14 - 20, 0.1, 0, 3e-15, 2e14), inverse = constant(5, 2e14 - 5);
  OptGeoTarMod = 1;
  registerSource(10, 10, 0, 2e14 - 9);
  int32_t mode = 1;
  SUBGeoHardyImageResample(RM04, 4, RM00, 0, original, inverse, mode);
  ASSERT_EQ(FIXErrCode, 0);
  const FIXHeader& h = RMHdr[0];
  EXPECT_EQ(h.ImgXXXX, 3);
  EXPECT_EQ(h.ImgYYYY, 1);
  EXPECT_EQ(h.GeoSWPX.raw(), 0);
  EXPECT_EQ(h.GeoNEPX, Fixed4::fromDouble(0.1 * std::sqrt(800.0)));
  EXPECT_EQ(h.GeoSWPY.toDouble(), 1e14);
  EXPECT_EQ(h.GeoNEPY.toDouble(), 1e14);

  const std::string src = fileSource(10, 10, 0, 2e14 - 9), tgt = dir.file("target.fix");
  SUBGeoHardyLargeImageResample(src, tgt, original, inverse, mode);
  ASSERT_EQ(FIXErrCode, 0);
  FIXHeader lh;
  readFile(tgt, lh);
  EXPECT_EQ(lh.GeoSWPY.toDouble(), 2e14);
  EXPECT_EQ(lh.GeoNEPY.toDouble(), 2e14);
}

// Target geometry from an empty secondary operand: the box, no code, nothing made.
TEST_F(HardyTransform, EmptySecondaryOperandChangesNothing) {
  registerSource(10, 10);
  putImage(0, 7, 9, 1);
  OptGeoTarMod = 2;
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  int32_t mode = 1;
  SUBGeoHardyImageResample(RM04, 4, RM00, 0, constant(0, 0), constant(5, 5), mode);
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            "Empty secondary operator - no target geometry. Load or change option \xC2\xBBOPTGeoTarMod\xC2\xAB ");
  EXPECT_EQ(RMHdr[0].ImgXXXX, 7);
}

class HardyCommand : public HardyTransform {
 protected:
  // Pass points with integral positions; the ground point of (x, y) is (y + 3, 40 - x), a
  // quarter turn that keeps them integral.
  static void turnPairs() {
    int32_t r = 0;
    for (const auto& [x, y] : kPass) setPairs(++r, x, y, y + 3, 40 - x);
  }
  static constexpr std::pair<int32_t, int32_t> kPass[] = {{2, 3},  {30, 5},  {12, 20}, {35, 33},
                                                          {5, 36}, {20, 10}, {25, 25}, {8, 14}};
};

// On the target geometry of RM08 (pixel size 1 from (-10, -10)) every ground point is a
// pixel centre, and next neighbour gives it the value of its pass point.
TEST_F(HardyCommand, GroundPointsTakeTheirPassPointsValues) {
  accumulator(41, 41);
  targetGeometry(61, 61, -10, -10);
  turnPairs();
  runCommand("Hardy", "GEO", 1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(ui.boxes.empty());
  ASSERT_EQ(RMHdr[0].ImgXXXX, 61);
  for (const auto& [x, y] : kPass) EXPECT_EQ(RM00(y + 3 + 11, 40 - x + 11, 1), value(x + 1, y + 1)) << x << "," << y;
  const auto fit = std::find(ui.auxHistory.begin(), ui.auxHistory.end(), "ORIGINAL");
  EXPECT_EQ(std::vector<std::string>(fit, ui.auxHistory.end()), (std::vector<std::string>{"ORIGINAL", "INVERS", ""}));
  EXPECT_TRUE(saw("Multiquadratic (Hardy) interpolation: Finished."));
}

TEST_F(HardyCommand, LargeImageGroundPointsTakeTheirPassPointsValues) {
  accumulator(11, 11);
  const std::string src = fileSource(41, 41), tgt = dir.file("target.fix");
  targetGeometry(61, 61, -10, -10);
  turnPairs();
  runCommand("Hardy/Groß", "GEO", 1, 0, 0, 0, 0, 0, src, tgt);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(ui.boxes.empty());
  FIXHeader h;
  const FIXMatrix t = readFile(tgt, h);
  ASSERT_EQ(h.ImgXXXX, 61);
  for (const auto& [x, y] : kPass) EXPECT_EQ(t(y + 3 + 11, 40 - x + 11, 1), byteValue(x + 1, y + 1)) << x << "," << y;
  EXPECT_TRUE(saw("Multiquadratic (Hardy) interpolation (large-image): Finished."));
}

// The ends of a Hardy command: no pair (75, its own box), target geometry from an empty
// RM08 (79, before any fit), one pair (86 from the fit), the same pass point twice (21,
// refused before the inversion) and an abort during the resampling (90). The register
// command keeps the code, the large-image one clears it after its box.
TEST_F(HardyCommand, FailuresShowTheirBoxes) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> pairs;
    int32_t targetMode;
    bool abort;
    uint8_t code;
  };
  const Case cases[] = {
      {"no pair", {}, 1, false, 75},
      {"empty secondary operand", {{0, 0, 1, 1}, {5, 0, 6, 1}}, 2, false, 79},
      {"one pair", {{3, 3, 4, 4}}, 1, false, 86},
      {"same pass point", {{3, 3, 4, 4}, {7, 1, 8, 2}, {3, 3, 9, 9}}, 1, false, 21},
      {"abort", {{0, 0, 1, 1}, {40, 0, 41, 1}, {0, 40, 1, 41}, {40, 40, 41, 41}}, 1, true, 90},
  };
  for (const bool large : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (large ? " (large)" : ""));
      accumulator(41, 41);
      registerSource(41, 41);
      const std::string src = fileSource(41, 41), tgt = dir.file("target.fix");
      std::filesystem::remove(tgt);
      resetControlPointTable();
      int32_t r = 0;
      for (const std::vector<double>& p : c.pairs) setPairs(++r, p[0], p[1], p[2], p[3]);
      RMUsed[8] = 0;
      OptGeoTarMod = c.targetMode;
      ui.boxes.clear();
      ui.auxHistory.clear();
      // The user aborts once the rows are being resampled.
      ui.onPoll = [&](int) {
        if (c.abort && ui.statusText().rfind("Multiquadratic (Hardy) interpolation, ", 0) == 0) FIXAbortFlag = -1;
      };
      ui.boxAnswers.assign(1, MsgAnswer::Ok);
      std::string source = src, target = tgt;
      int32_t mode = 1;
      if (large) SUBGeoHardyLarge(source, target, mode);
      else SUBGeoHardy(RM04, 4, RM00, 0, mode);
      ui.onPoll = nullptr;
      FIXAbortFlag = 0;
      ASSERT_EQ(ui.boxes.size(), 1u);
      const MessageRequest& box = ui.boxes[0];
      if (c.code == 75) {
        EXPECT_EQ(FIXErrCode, 75);
        EXPECT_EQ(box.title, large ? "Hardy multiquadratic transformation (large-image)"
                                   : "Hardy multiquadratic transformation");
        EXPECT_EQ(box.text,
                  "No or  to less control point pairs\r\n\r\nPlease use pass point dialog to enter or read from a "
                  ".pas file.");
      } else {
        EXPECT_EQ(FIXErrCode, c.code);
        EXPECT_EQ(box.title, "Error message");
        EXPECT_EQ(box.text, std::string(large ? "Hardy large-image transformation, Error code "
                                              : "Hardy multiquadratic transformation, error code ") +
                                std::to_string(c.code) + " (" + FIXDescErrorText(c.code) + ")");
      }
      if (c.code == 79) {
        EXPECT_TRUE(ui.auxHistory.empty());
      }
      if (c.code != 90) {
        EXPECT_EQ(RM00(3, 4, 1), value(3, 4));
        EXPECT_FALSE(std::filesystem::exists(tgt));
      }
    }
  }
}

}  // namespace
}  // namespace qlb
