// The control-point transformation of the accumulator through the command engine: the
// image the pairs describe, the working files, the pairs each model takes, and the boxes
// and codes of too few pairs, identical pairs and a failed solve.

#include "geometry/pass_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/errors.h"
#include "geometry/models.h"
#include "registers/engine.h"
#include "solver_cases.h"
#include "support/scripted_platform.h"
#include "transform_fixture.h"

namespace qlb {
namespace {

// Drives the control-point transformation as a user command: a test fills the accumulator, sets
// the target geometry and the pairs, then calls runCommand with the model name and "GEO". The
// outcome is read from FIXErrCode, the pixels of register 0, the working files and the boxes and
// status texts of the scripted interface. Pairs run from pass point to ground point, whereas
// expectMapped is given the way back, from a target position to its source. A run that fails must
// leave the accumulator as it was.
class PassTransform : public test::TransformTest {
 protected:
  // Ten pass points in general position, scaled by f, and their ground points shifted by
  // (2, 1).
  static void shiftedPairs(double f) {
    // Ten pairs are exactly what the cubic takes. The factor f spreads the points but leaves the
    // shift at (2, 1).
    for (int32_t r = 1; r <= 10; ++r) {
      const GEOPoint& p = test::kSolvePoints[r - 1];
      setPairs(r, f * p.x, f * p.y, f * p.x + 2, f * p.y + 1);
    }
  }
};

TEST_F(PassTransform, ModelNamesGiveTheirPairCountAndWorkingFilePrefix) {
  struct Case {
    const char* name;
    int32_t pairs;
    const char* prefix;
  };
  // The prefix is "tmp_" and the first two letters of the name in lower case, so Quadratisch and
  // Quartisch share one. An unknown name gets Helmert's 2 pairs but keeps a prefix of its own.
  const Case cases[] = {{"Helmert", 2, "tmp_he"},   {"Rectangle", 2, "tmp_re"},   {"Affin", 3, "tmp_af"},
                        {"Perspektive", 4, "tmp_pe"}, {"Quadratisch", 6, "tmp_qu"}, {"Kubisch", 10, "tmp_ku"},
                        {"Quartisch", 15, "tmp_qu"},  {"Cubic", 10, "tmp_cu"},      {"Something", 2, "tmp_so"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SUBGeoModelPairCount(c.name), c.pairs) << c.name;
    EXPECT_EQ(SUBGeoWorkPrefix(c.name), c.prefix) << c.name;
  }
}

// x' = x + y + 7, y' = y - 4; back: x = x' - y' - 11, y = y' + 4. A fourth pair that no
// affine mapping shares is ignored: the model takes the first three.
TEST_F(PassTransform, AffineMapsTheAccumulatorThroughItsPairs) {
  accumulator(21, 11);
  targetGeometry(61, 31, -10, -10);
  // By the formula (0, 10) goes to (0 + 10 + 7, 10 - 4) = (17, 6). The fourth point would go to
  // (17, 1), so using its (99, 99) would spoil the coefficients checked below.
  setPairs({{0, 0, 7, -4}, {20, 0, 27, -4}, {0, 10, 17, 6}, {5, 5, 99, 99}});
  runCommand("Affin", "GEO", 1);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(RMHdr[0].ImgXXXX, 61);
  ASSERT_EQ(RMHdr[0].ImgYYYY, 31);
  const int32_t inside = expectMapped(
      [](double x, double y, double& sx, double& sy) {
        sx = x - y - 11;
        sy = y + 4;
      },
      21, 11);
  // The image lands on x' 7 to 37 and y' -4 to 6, inside the larger target, so none of the 231
  // source pixels may be lost.
  EXPECT_EQ(inside, 21 * 11);

  const MATMatrix pairs = workMatrix("tmp_af60.pas", "QUELBA Control point file (before transformation)");
  // The file holds the three pairs the model used, not the four entered, in four columns: pass x,
  // pass y, ground x, ground y.
  ASSERT_EQ(pairs.rows(), 3);
  ASSERT_EQ(pairs.cols(), 4);
  EXPECT_EQ(pairs(2, 1), 20);
  EXPECT_EQ(pairs(3, 4), 6);
  expectColumn(workMatrix("tmp_af61.coe", "QUELBA coefficient file - last original transformation"),
               {1, 1, 7, 0, 1, -4}, 1e-5);
  expectColumn(workMatrix("tmp_af62.coe", "QUELBA coefficient file - last inverse transformation"),
               {1, -1, -11, 0, 1, 4}, 1e-5);
  EXPECT_TRUE(ui.boxes.empty());
}

// Ten pass points in general position, shifted by (2, 1).
TEST_F(PassTransform, CubicWritesItsOwnWorkingFiles) {
  accumulator(31, 31);
  // The target starts at (2, 1), the same as the shift, so the moved image fills it exactly and 31
  // * 31 pixels must match.
  targetGeometry(31, 31, 2, 1);
  shiftedPairs(2);
  runCommand("Cub-Polynom", "GEO", 1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(expectMapped(
                [](double x, double y, double& sx, double& sy) {
                  sx = x - 2;
                  sy = y - 1;
                },
                31, 31),
            31 * 31);
  EXPECT_EQ(workMatrix("tmp_ku60.pas", "QUELBA Control point file (before transformation)").rows(), 10);
  // A shift uses four of the 20 cubic coefficients: row 8 is x and row 10 the constant of x', rows
  // 19 and 20 are y and the constant of y'. The others must come out as 0 within the tolerance.
  expectColumn(workMatrix("tmp_ku61.coe", "QUELBA coefficient file - last original transformation"),
               {0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, 1e-5);
  expectColumn(workMatrix("tmp_ku62.coe", "QUELBA coefficient file - last inverse transformation"),
               {0, 0, 0, 0, 0, 0, 0, 1, 0, -2, 0, 0, 0, 0, 0, 0, 0, 0, 1, -1}, 1e-5);
  // The name given starts with "Cub", yet the working files carry the prefix tmp_ku.
  EXPECT_FALSE(std::filesystem::exists(dir.file("tmp_cu60.pas")));
}

TEST_F(PassTransform, TooFewOrIdenticalPairsEndWithABox) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> pairs;
    uint8_t code;
    const char* status;
  };
  // In the last case the fourth pair does differ, but the affine model takes the first three, and
  // those are identical on both sides; hence code 76 and not a transformation.
  const Case cases[] = {
      {"no pair", {}, 75, "No control point pairs found. Please user pass point dialog to enter ..."},
      {"two pairs", {{0, 0, 1, 1}, {5, 0, 6, 1}}, 75,
       "Only 2 valid pass point pairs but the transformation model needs 3. Abort."},
      {"identical", {{0, 0, 0, 0}, {5, 0, 5, 0}, {0, 5, 0, 5}, {1, 1, 9, 9}}, 76,
       "Pass points and ground points are identical. No transformation necessary. Abort."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    accumulator(11, 11);
    // Rows and counts of the case before would otherwise still be in the table.
    resetControlPointTable();
    for (size_t r = 0; r < c.pairs.size(); ++r)
      for (int32_t k = 0; k < 4; ++k) GEOPassPointTable(static_cast<int32_t>(r) + 1, k + 2) = c.pairs[r][k];
    GEOPassCount = GEOGroundCount = static_cast<int32_t>(c.pairs.size());
    ui.boxes.clear();
    ui.statusHistory.clear();
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    runCommand("Affin", "GEO", 1);
    EXPECT_EQ(FIXErrCode, c.code);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "Geometrical transformation");
    EXPECT_EQ(ui.boxes[0].text,
              "No or too less control point pairs.\r\n\r\nPlease use pass point dialog to enter or read from a .pas "
              "file.");
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
    EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(), c.status), ui.statusHistory.end());
    // The pair file is written after these checks, so a refused run leaves none.
    EXPECT_FALSE(std::filesystem::exists(dir.file("tmp_af60.pas")));
    EXPECT_EQ(RM00(3, 4, 1), value(3, 4));
  }
}

// A cubic over pass points in the thousands misses its pairs by far more than 20 (its
// terms span 1 to 1e12): the solve fails after a good run.
TEST_F(PassTransform, AFailedSolveKeepsTheOldCoefficientFiles) {
  accumulator(31, 31);
  targetGeometry(31, 31, 2, 1);
  shiftedPairs(2);
  runCommand("Cub-Polynom", "GEO", 1);
  ASSERT_EQ(FIXErrCode, 0);
  const std::string original = test::readAll(dir.file("tmp_ku61.coe"));
  const std::string inverse = test::readAll(dir.file("tmp_ku62.coe"));

  accumulator(31, 31);
  const MATMatrix cubic = test::columnOf(test::knownMappings()[5].set);
  for (int32_t r = 1; r <= 10; ++r) {
    const GEOPoint q{1000 * test::kSolvePoints[r - 1].x, 1000 * test::kSolvePoints[r - 1].y};
    GEOPoint g;
    // The ground points come from the cubic formula itself, so the pairs do fit the model; what
    // fails is the numerical solution with such large coordinates.
    SUBGeoPointCubic(q, g, cubic);
    setPairs(r, q.x, q.y, g.x, g.y);
  }
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  runCommand("Cub-Polynom", "GEO", 1);
  EXPECT_EQ(FIXErrCode, 78);
  // The failure is reported as code 78 in FIXErrCode alone; no matrix error may stay behind.
  EXPECT_EQ(MATErrCode, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "Geometrical transformation");
  EXPECT_EQ(ui.boxes[0].text, "Error code 78: Bad pass point distribution.");
  EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(),
                      "Geometrical transformation: Equation system not solutable. Abort."),
            ui.statusHistory.end());
  EXPECT_EQ(test::readAll(dir.file("tmp_ku61.coe")), original);
  EXPECT_EQ(test::readAll(dir.file("tmp_ku62.coe")), inverse);
  // The pair file is already the new one although both coefficient files are the old ones: the
  // pairs are written before the solve, the coefficients after it has succeeded.
  const MATMatrix pairs = workMatrix("tmp_ku60.pas", "QUELBA Control point file (before transformation)");
  EXPECT_EQ(pairs(1, 1), 1000 * test::kSolvePoints[0].x);
  // The accumulator is not written.
  EXPECT_EQ(RM00(3, 4, 1), value(3, 4));
}

}  // namespace
}  // namespace qlb
