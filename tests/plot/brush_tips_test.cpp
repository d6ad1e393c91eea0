// The brush tips and the brush dabs on them.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "plot/brush.h"
#include "plot/brush_dabs.h"
#include "plot/brush_tips.h"
#include "plot_fixture.h"

namespace qlb {
namespace {

class BrushTips : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    PLTBrushRegen = 0;
    COORDMODE = 0;
  }
  static void table(std::vector<PLTBrushPoint> entries) { PLTBrushTable = std::move(entries); }
  // Columns and rows of the journal's entries, in order.
  static test::Pixels recorded() {
    test::Pixels out;
    for (int32_t p = 1; p <= PLTJournalPos; ++p)
      out.emplace_back(static_cast<int32_t>(PLTJournal.entry(p)[0]), static_cast<int32_t>(PLTJournal.entry(p)[1]));
    return out;
  }
  // Register n of x by y pixels and the given bands, every pixel v.
  static void flatImage(int32_t n, int32_t x, int32_t y, uint8_t bands, float v) {
    makeImage(n, x, y, bands);
    RMMatrix(n).fill(v);
  }
};

TEST_F(BrushTips, BrushBlendsEachPixelByItsWeight) {
  RM00(4, 2, 1) = -9999;
  table({{0, 0, 10000}, {1, 0, 0}, {2, 0, 5000}, {0, -1, 5000}, {3, 0, 2500}});
  const float z[2] = {100, 1000};
  const float old30 = RM00(3, 3, 1), old32 = RM00(5, 3, 2), old33 = RM00(6, 3, 1);
  PLTTipBrush(RM00, 3, 3, z);
  EXPECT_EQ(RM00(3, 3, 1), 100.0f);  // w 10000 replaces
  EXPECT_EQ(RM00(3, 3, 2), 1000.0f);
  EXPECT_EQ(RM00(4, 3, 1), test::patternValue(4, 3, 1));  // w 0 keeps
  EXPECT_EQ(RM00(5, 3, 1), (100 + test::patternValue(5, 3, 1)) / 2);
  EXPECT_EQ(RM00(5, 3, 2), (1000 + old32) / 2);
  EXPECT_EQ(RM00(3, 2, 1), (100 + test::patternValue(3, 2, 1)) / 2);
  EXPECT_EQ(RM00(6, 3, 1), 0.25f * 100 + 0.75f * old33);
  // Every entry recorded, w 0 included, with the old values of both bands.
  EXPECT_EQ(recorded(), (test::Pixels{{3, 3}, {4, 3}, {5, 3}, {3, 2}, {6, 3}}));
  EXPECT_EQ(PLTJournal.entry(1)[2], old30);
  EXPECT_EQ(PLTJournal.entry(3)[3], old32);
  EXPECT_EQ(RMAccChanged, -1);
  EXPECT_EQ(PLTBrushDabBusy, 0);

  // The empty pixel is blended like any grey value.
  table({{0, 0, 5000}});
  PLTTipBrush(RM00, 4, 2, z);
  EXPECT_EQ(RM00(4, 2, 1), 0.5f * 100 + 0.5f * -9999);
}

TEST_F(BrushTips, ThirdWeightIsRoundedOnceFromDoubleProducts) {
  // c = 0.3333f, c' = 1 - c as floats; the sum of the products in double, rounded once.
  RM00(3, 3, 1) = 16777215;  // 2^24 - 1: a float sum of the products would lose the last unit
  table({{0, 0, 3333}});
  const float z[2] = {1, 1};
  PLTTipBrush(RM00, 3, 3, z);
  const float c = static_cast<float>(0.3333), rest = 1.0f - c;
  EXPECT_EQ(RM00(3, 3, 1), static_cast<float>(static_cast<double>(c) * 1 + static_cast<double>(rest) * 16777215.0));
}

TEST_F(BrushTips, BusyBrushDropsTheDabAndEmptyTableDrawsNothing) {
  table({{0, 0, 10000}});
  PLTBrushDabBusy = -1;
  PLTTipBrush(RM00, 3, 3, test::grey7());
  EXPECT_TRUE(changed(RM00).empty());
  EXPECT_EQ(PLTJournalPos, 0);
  EXPECT_EQ(PLTBrushDabBusy, -1);
  PLTFilterBrushBusy = -1;
  PLTTipFilterBrush(RM00, 3, 3);
  EXPECT_TRUE(changed(RM00).empty());
  EXPECT_EQ(PLTFilterBrushBusy, -1);
  PLTBrushDabBusy = PLTFilterBrushBusy = 0;

  table({});
  makeImage(8, 12, 8, 2);
  PLTTipBrush(RM00, 3, 3, test::grey7());
  PLTTipCopyBrush(RM00, 3, 3, 5, 5);
  PLTTipCloneBrush(RM08, RM00, 5, 5, 3, 3);
  PLTTipFilterBrush(RM00, 3, 3);
  EXPECT_TRUE(changed(RM00).empty());
  EXPECT_EQ(PLTJournalPos, 0);
}

TEST_F(BrushTips, BrushKeepsToTheMatrixWithoutItsLastFrameColumnAndRow) {
  // C = 28, R = 24: the last pixel written is (27, 23).
  table({{-1, -1, 10000}, {0, 0, 10000}, {1, 1, 10000}});
  PLTTipBrush(RM00, 27, 23, test::grey7());
  PLTTipBrush(RM00, -15, -15, test::grey7());
  EXPECT_EQ(recorded(), (test::Pixels{{26, 22}, {27, 23}, {-15, -15}, {-14, -14}}));
}

TEST_F(BrushTips, CopyBrushReadsWhatTheSameDabWrote) {
  // Target one column east of the source: the second entry reads the pixel the first wrote.
  table({{0, 0, 10000}, {1, 0, 10000}});
  PLTTipCopyBrush(RM00, 5, 5, 4, 5);
  EXPECT_EQ(RM00(5, 5, 1), test::patternValue(4, 5, 1));
  EXPECT_EQ(RM00(6, 5, 1), test::patternValue(4, 5, 1));
  EXPECT_EQ(RM00(6, 5, 2), test::patternValue(4, 5, 2));
  // An entry whose source lies outside is skipped.
  table({{0, 0, 10000}, {0, 1, 10000}});
  PLTJournalPos = 0;
  PLTTipCopyBrush(RM00, 2, 2, 2, 23);
  EXPECT_EQ(recorded(), (test::Pixels{{2, 2}}));
}

TEST_F(BrushTips, CloneBrushBlendsTheBandsBothRegistersHave) {
  // Three source bands into a one-band target, and one into three: no band beyond either.
  makeImage(8, 12, 8, 3);
  makeImage(0, 12, 8, 1);
  reopenJournal();
  table({{0, 0, 10000}, {1, 0, 5000}});
  PLTTipCloneBrush(RM08, RM00, 2, 2, 6, 4);
  EXPECT_EQ(RM00(6, 4, 1), test::patternValue(2, 2, 1));
  EXPECT_EQ(RM00(7, 4, 1), (test::patternValue(3, 2, 1) + test::patternValue(7, 4, 1)) / 2);
  EXPECT_EQ(changed(RM00), (test::Pixels{{6, 4}, {7, 4}}));
  EXPECT_TRUE(changed(RM08, 1).empty());

  makeImage(8, 12, 8, 1);
  makeImage(0, 12, 8, 3);
  reopenJournal();
  PLTTipCloneBrush(RM08, RM00, 2, 2, 6, 4);
  EXPECT_EQ(RM00(6, 4, 1), test::patternValue(2, 2, 1));
  EXPECT_TRUE(changed(RM00, 2).empty());
  EXPECT_TRUE(changed(RM00, 3).empty());
  // Undo gives back every band of the target.
  PLTJournalUndo();
  for (int32_t b = 1; b <= 3; ++b) EXPECT_TRUE(changed(RM00, b).empty()) << b;
}

TEST_F(BrushTips, FilterBrushWorksInPlaceAndLeavesAFlatAreaAlone) {
  flatImage(0, 12, 8, 2, 0);
  reopenJournal();
  RM00(0, 0, 1) = 256;
  table({{0, 0, 10000}, {1, 0, 10000}});
  PLTTipFilterBrush(RM00, 0, 0);
  EXPECT_EQ(RM00(0, 0, 1), 36.0f);            // 36/256 of the centre
  EXPECT_EQ(RM00(1, 0, 1), 36.0f * 24 / 256);  // the neighbour sees the new centre
  EXPECT_EQ(PLTFilterBrushBusy, 0);

  flatImage(0, 12, 8, 2, 123.456f);
  reopenJournal();
  table({{0, 0, 10000}, {0, 1, 7000}, {3, 0, 3000}});
  PLTTipFilterBrush(RM00, 4, 4);
  for (int32_t b = 1; b <= 2; ++b)
    for (auto [c, r] : test::Pixels{{4, 4}, {4, 5}, {7, 4}}) EXPECT_NEAR(RM00(c, r, b), 123.456f, 1e-4) << c << r;
}

TEST_F(BrushTips, FilterBrushWritesOnlyWhereItsNeighbourhoodFits) {
  // C = 28, R = 24: targets -13 .. 25 and -13 .. 21.
  std::vector<PLTBrushPoint> square;
  for (int16_t dx = -3; dx <= 3; ++dx)
    for (int16_t dy = -3; dy <= 3; ++dy) square.push_back({dx, dy, 10000});
  table(square);
  PLTJournalSize = 1000;
  for (auto [x, y] : test::Pixels{{-14, -14}, {26, 22}}) PLTTipFilterBrush(RM00, x, y);
  int32_t minC = 99, maxC = -99, minR = 99, maxR = -99;
  for (auto [c, r] : recorded()) {
    minC = std::min(minC, c), maxC = std::max(maxC, c), minR = std::min(minR, r), maxR = std::max(maxR, r);
  }
  EXPECT_EQ(minC, -13);
  EXPECT_EQ(minR, -13);
  EXPECT_EQ(maxC, 25);
  EXPECT_EQ(maxR, 21);
  for (auto [c, r] : changed(RM00)) {
    EXPECT_TRUE(c >= -13 && c <= 25 && r >= -13 && r <= 21) << c << "," << r;
  }
}

// The 5 x 5 binomial filter of a patch computed by numpy in double precision.
constexpr const char* kNumpyScript = R"(import sys
import numpy as np
p = np.loadtxt(sys.argv[1])
k = np.outer([1, 4, 6, 4, 1], [1, 4, 6, 4, 1]) / 256.0
out = []
for r in range(2, p.shape[0] - 2):
    for c in range(2, p.shape[1] - 2):
        out.append(repr(float((p[r - 2:r + 3, c - 2:c + 3] * k).sum())))
print(' '.join(out))
)";

TEST_F(BrushTips, FilterBrushEqualsNumpysBinomialFilter) {
  if (test::runTool("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3 with numpy not installed: the numpy comparison is skipped";
  test::TempDir dir;
  std::ofstream(dir.file("filter.py")) << kNumpyScript;
  // A 9 x 9 patch of values -500 .. 500 around the pixels 3 .. 11 of a one-band image.
  makeImage(0, 14, 14, 1);
  reopenJournal();
  std::mt19937 gen(48);
  std::uniform_real_distribution<float> value(-500, 500);
  {
    std::ofstream f(dir.file("patch.txt"));
    f.precision(9);
    for (int32_t r = 1; r <= 9; ++r) {
      for (int32_t c = 1; c <= 9; ++c) f << (RM00(c + 2, r + 2, 1) = value(gen)) << ' ';
      f << '\n';
    }
  }
  std::string out;
  ASSERT_EQ(test::runTool("/usr/bin/python3 " + dir.file("filter.py") + " " + dir.file("patch.txt"), &out), 0) << out;
  std::istringstream want(out);
  // A one-entry table at full weight, one dab per pixel on a fresh copy of the patch: the
  // dab's value is the filtered value of the unchanged neighbourhood.
  table({{0, 0, 10000}});
  const FIXMatrix original = RM00;
  for (int32_t r = 5; r <= 9; ++r)
    for (int32_t c = 5; c <= 9; ++c) {
      double expected = 0;
      ASSERT_TRUE(want >> expected);
      RM00 = original;
      PLTTipFilterBrush(RM00, c, r);
      EXPECT_NEAR(RM00(c, r, 1), expected, 1e-4 + std::fabs(expected) * 1e-6) << c << "," << r;
    }
}

class BrushDabs : public BrushTips {};

TEST_F(BrushDabs, ModeZeroRoundsHalvesToEven) {
  table({{0, 0, 10000}});
  PLTBrush(RM00, 0, {10.5, 10.5}, test::grey7());
  PLTBrush(RM00, 0, {11.5, 11.5}, test::grey7());
  EXPECT_EQ(recorded(), (test::Pixels{{10, 10}, {12, 12}}));
  PLTJournalPos = 0;
  PLTFilterBrush(RM00, 0, {10.5, 10.5});
  PLTCopyBrush(RM00, 0, {11.5, 11.5}, {2.5, 2.5});
  EXPECT_EQ(recorded(), (test::Pixels{{10, 10}, {12, 12}}));
  EXPECT_EQ(RM00(12, 12, 1), test::patternValue(2, 2, 1));
}

TEST_F(BrushDabs, MillimetresGoThroughGeoForPaintingAndStraightToPixelsForCopying) {
  // 40 x 30 pixels of 0.0002 units, 0.00002 mm per pixel. 0.000027 mm: through geo
  // coordinates rounded to 0.0001 units it is column 1.5 -> 2; as a distance 1.35 -> 1.
  makeImage(0, 40, 30, 2);
  RMHdr[0].GeoSWPX = RMHdr[0].GeoSWPY = Fixed4::fromInt(0);
  RMHdr[0].GeoNEPX = Fixed4::fromDouble(0.0078);
  RMHdr[0].GeoNEPY = Fixed4::fromDouble(0.0058);
  reopenJournal();
  COORDMODE = 2;
  table({{0, 0, 10000}});
  const PLTPt p{0.000027, 0.000027}, source{0.0001, 0.0001};
  PLTBrush(RM00, 0, p, test::grey7());
  PLTFilterBrush(RM00, 0, p);
  PLTCopyBrush(RM00, 0, p, source);
  makeImage(8, 40, 30, 2);
  RMHdr[8] = RMHdr[0];
  PLTCloneBrush(RM08, 8, RM00, 0, source, p);
  EXPECT_EQ(recorded(), (test::Pixels{{2, 2}, {2, 2}, {1, 1}, {1, 1}}));
  EXPECT_EQ(RM00(1, 1, 1), test::patternValue(5, 5, 1));
}

TEST_F(BrushDabs, BrushSizeZeroDrawsNothingWhateverThePen) {
  makeImage(8, 12, 8, 2);
  table({{0, 0, 10000}});
  for (int32_t pen : {0, 1, 5}) {
    PENSIZE = pen;
    BRUSHSIZE = 0;
    PLTBrush(RM00, 0, {3, 3}, test::grey7());
    PLTCopyBrush(RM00, 0, {3, 3}, {5, 5});
    PLTCloneBrush(RM08, 8, RM00, 0, {5, 5}, {3, 3});
    PLTFilterBrush(RM00, 0, {3, 3});
    EXPECT_TRUE(changed(RM00).empty()) << pen;
  }
}

TEST_F(BrushDabs, FilterBrushBeyondTheFrameDrawsNothingWhereTheBrushStillPaints) {
  // ImgXXXX + 16 = 28 = C: the entries two and one columns west lie inside the matrix.
  table({{-2, 0, 10000}, {-1, 0, 10000}, {0, 0, 10000}});
  PLTFilterBrush(RM00, 0, {28, 3});
  EXPECT_EQ(PLTJournalPos, 0);
  PLTBrush(RM00, 0, {28, 3}, test::grey7());
  EXPECT_EQ(recorded(), (test::Pixels{{26, 3}, {27, 3}}));
  // One column further in the filter brush runs, on the pixels whose neighbourhood fits.
  PLTJournalPos = 0;
  PLTFilterBrush(RM00, 0, {27, 3});
  EXPECT_EQ(recorded(), (test::Pixels{{25, 3}}));
}

}  // namespace
}  // namespace qlb
