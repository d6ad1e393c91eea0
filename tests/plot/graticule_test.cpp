// The rectangular graticule: where its lines fall, its width and grey in every band, the
// settings it leaves, abort, spans beyond the progress bar's range, distances of 0 and
// below, and the command through the engine.
#include <gtest/gtest.h>

#include <set>

#include "plot/graticule.h"
#include "plot/parameters.h"
#include "plot_fixture.h"
#include "registers/engine.h"

namespace qlb {
namespace {

using test::PlotTest;

class GraticuleTest : public PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    geoImage(96, 1, 0, 0, 95, 95);
  }
  // Register 0 as an x by x image of the given bands and geo corners.
  void geoImage(int32_t x, uint8_t bands, double swx, double swy, double nex, double ney) {
    makeImage(0, x, x, bands);
    RMHdr[0].GeoSWPX = Fixed4::fromDouble(swx);
    RMHdr[0].GeoSWPY = Fixed4::fromDouble(swy);
    RMHdr[0].GeoNEPX = Fixed4::fromDouble(nex);
    RMHdr[0].GeoNEPY = Fixed4::fromDouble(ney);
    reopenJournal();
  }
  static void draw(int32_t width, double dx, double dy, float grey = 7) {
    const float z[1] = {grey};
    DIPGraticule(RM00, 0, width, dx, dy, z);
  }
  // The columns of row r (the rows of column c) that the graticule changed.
  static std::set<int32_t> columnsOnRow(int32_t r) {
    std::set<int32_t> out;
    for (auto [c, row] : changed(RM00))
      if (row == r) out.insert(c);
    return out;
  }
  static std::set<int32_t> rowsOnColumn(int32_t c) {
    std::set<int32_t> out;
    for (auto [col, r] : changed(RM00))
      if (col == c) out.insert(r);
    return out;
  }
  std::vector<std::string> graticuleStatus() const {
    std::vector<std::string> out;
    for (const std::string& s : ui.statusHistory)
      if (s.starts_with("Draw")) out.push_back(s);
    return out;
  }
  // Pixel column (and row) of the geo coordinate v on the 96-pixel image of corners 0, 95.
  static const std::set<int32_t> kTenth;
};
// -10, 0, ..., 110 in geo units.
const std::set<int32_t> GraticuleTest::kTenth{-9, 1, 11, 21, 31, 41, 51, 61, 71, 81, 91, 101, 111};

TEST_F(GraticuleTest, LinesAtEveryMultipleFromOneSpacingBeforeToOneAfter) {
  COORDMODE = 0;
  draw(1, 10, 10);
  EXPECT_EQ(FIXErrCode, 0);
  // Row 46 and column 46 (geo 45) cross no line of the other direction.
  EXPECT_EQ(columnsOnRow(46), kTenth);
  EXPECT_EQ(rowsOnColumn(46), kTenth);
  EXPECT_EQ(graticuleStatus(),
            (std::vector<std::string>{
                "Draw vertical lines ...", "Draw vertical lines ...: Address 0", "Draw vertical lines ...: Address 20",
                "Draw vertical lines ...: Address 40", "Draw vertical lines ...: Address 60",
                "Draw vertical lines ...: Address 80", "Draw vertical lines ...: Address 100",
                "Draw horizontal lines ...", "Draw horizontal lines: Address 0", "Draw horizontal lines: Address 20",
                "Draw horizontal lines: Address 40", "Draw horizontal lines: Address 60",
                "Draw horizontal lines: Address 80", "Draw horizontal lines: Address 100",
                "Draw rectangular graticule: Finished."}));
  EXPECT_EQ(ui.progress().Max, 6.0f);  // (110 - -10) / 20
  EXPECT_EQ(COORDMODE, 1);
  EXPECT_EQ(PENSIZE, 1);
}

TEST_F(GraticuleTest, NorthEastCornerSouthOfTheSouthWestOne) {
  geoImage(96, 1, 0, 95, 95, 0);
  draw(1, 10, 10);
  // Geo y runs down the rows: row = 96 - y for y = -10 .. 110.
  EXPECT_EQ(rowsOnColumn(46), (std::set<int32_t>{-14, -4, 6, 16, 26, 36, 46, 56, 66, 76, 86, 96, 106}));
  EXPECT_EQ(columnsOnRow(45), kTenth);
}

TEST_F(GraticuleTest, WidthAndGreyInEveryBandThroughTheCommandsOperation) {
  geoImage(96, 3, 0, 0, 95, 95);
  COORDMODE = 0;
  PENSIZE = 1;
  int32_t width = 3;
  double dx = 10, dy = 10, grey = 128;
  DIPGraticuleOp(RM00, 0, width, dx, dy, grey);
  for (int32_t b = 1; b <= 3; ++b) {
    for (int32_t c = 10; c <= 12; ++c) EXPECT_EQ(RM00(c, 46, b), 128.0f) << c << " band " << b;
    for (int32_t r = 50; r <= 52; ++r) EXPECT_EQ(RM00(46, r, b), 128.0f) << r << " band " << b;
    for (int32_t c : {9, 13}) EXPECT_EQ(RM00(c, 46, b), test::patternValue(c, 46, b)) << c << " band " << b;
  }
  EXPECT_EQ(COORDMODE, 1);
  EXPECT_EQ(PENSIZE, 3);
}

TEST_F(GraticuleTest, AbortKeepsWhatWasDrawnAndTheSettings) {
  COORDMODE = 2;
  ui.onPoll = [&](int) {
    if (ui.statusText() == "Draw vertical lines ...: Address 40") FIXAbortFlag = -1;
  };
  draw(2, 10, 10);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(ui.statusText(), "Draw rectangular graticule: Aborted.");
  // Six vertical lines of two pixels, the last at x = 40; no horizontal line.
  EXPECT_EQ(columnsOnRow(46).size(), 12u);
  EXPECT_EQ(*columnsOnRow(46).rbegin(), 42);
  EXPECT_TRUE(rowsOnColumn(46).empty());
  EXPECT_EQ(COORDMODE, 1);
  EXPECT_EQ(PENSIZE, 2);
}

TEST_F(GraticuleTest, SpanBeyondTheProgressBarsRange) {
  // 1000 km in metres: (1,200,000 - -100,000) / 20 = 65,000 steps, more than the bar holds.
  geoImage(101, 1, 0, 0, 1000000, 1000000);
  draw(1, 100000, 100000);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.progress().Max, 32767.0f);
  EXPECT_EQ(ui.statusText(), "Draw rectangular graticule: Finished.");
  // Every tenth column carries a line: geo 0, 100 km, ... are columns 1, 11, ..., 101.
  EXPECT_EQ(columnsOnRow(6), (std::set<int32_t>{-9, 1, 11, 21, 31, 41, 51, 61, 71, 81, 91, 101, 111}));

  // The same through the command engine: no failure report.
  geoImage(101, 1, 0, 0, 1000000, 1000000);
  CmdParD1 = 99;
  runCommand("Netzlinien zeichnen", "UNI", 1, 0, 0, 0, 100000, 100000);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(RM00(11, 6, 1), 99.0f);
  EXPECT_EQ(RMMatrix(4)(11, 6, 1), test::patternValue(11, 6, 1));  // the undo copy
}

TEST_F(GraticuleTest, DistancesCountByTheirSizeAndZeroBecomesTheSmallest) {
  // Negative distances draw what positive ones draw.
  draw(1, 3, 3);
  const test::Pixels positive = changed(RM00);
  geoImage(96, 1, 0, 0, 95, 95);
  draw(1, -3, -3);
  EXPECT_EQ(changed(RM00), positive);

  // Distance 0 in either direction: lines 1e-6 apart cover every pixel of a 10 x 10 image
  // of 0.0001 units per pixel, and nothing beyond one spacing outside it.
  geoImage(10, 1, 0, 0, 0.0009, 0.0009);
  draw(1, 0, 0);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(changed(RM00).size(), 100u);
  EXPECT_EQ(rowsOnColumn(5), (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(columnsOnRow(5), (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(GraticuleTest, SpacingBelowTheResolutionOfTheCoordinatesEnds) {
  // At 1e11 a step of 1e-6 no longer changes the coordinate: every further line would lie
  // on the first, and beyond 2e9 there is no progress poll to abort it.
  geoImage(96, 1, 1e11, 0, 1e11 + 95, 95);
  draw(1, 0, 10);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), "Draw rectangular graticule: Finished.");
  EXPECT_EQ(columnsOnRow(46), (std::set<int32_t>{1}));
}

}  // namespace
}  // namespace qlb
