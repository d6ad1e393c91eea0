// The plotting tips: guards, rounding, journal records, pen tables and the label writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "plot/parameters.h"
#include "plot/pen.h"
#include "plot/tips.h"
#include "plot_fixture.h"

namespace qlb {
namespace {

using test::grey7;
using test::patternValue;
using test::PlotTest;
using test::Pixels;

// RM00 is 12 x 8: the matrix runs over columns -15 .. C = 28 and rows -15 .. R = 24.
constexpr int32_t C = 28;
constexpr int32_t R = 24;

class TipTest : public PlotTest {};

TEST_F(TipTest, PixelGuardIsTestedBeforeRounding) {
  struct Case {
    double x, y;
    std::optional<std::pair<int32_t, int32_t>> written;
  };
  const Case cases[] = {
      {-15.4, 3, std::pair(-15, 3)}, {-15.5, 3, std::nullopt},
      {C - 0.3, 3, std::pair(C, 3)}, {C, 3, std::nullopt},
      {3, -15.4, std::pair(3, -15)}, {3, R - 0.3, std::pair(3, R)},
      {3, R, std::nullopt},          {2.5, 3.5, std::pair(2, 4)},
  };
  for (const Case& c : cases) {
    makeImage(0, 12, 8, 2);
    PLTTipPixel(RM00, c.x, c.y, grey7());
    const Pixels got = changed(RM00);
    if (c.written) {
      ASSERT_EQ(got, Pixels({*c.written})) << c.x << ", " << c.y;
      EXPECT_EQ(RM00(c.written->first, c.written->second, 2), 70.0f);
    } else {
      EXPECT_TRUE(got.empty()) << c.x << ", " << c.y;
    }
  }
}

TEST_F(TipTest, FatPixelGuardAndHalfPositions) {
  struct Case {
    double x, y;
    std::vector<int32_t> columns;  // columns written (rows y - 1 .. y + 1)
  };
  const Case cases[] = {
      {-15, 3, {}},
      {-14, 3, {-15, -14, -13}},
      {C - 1, 3, {}},
      {C - 1.6, 3, {C - 3, C - 2, C - 1}},
      {0.5, 3, {0, 2}},  // -0.5 and 0.5 both round to column 0
      {5, -15, {}},
  };
  for (const Case& c : cases) {
    makeImage(0, 12, 8, 2);
    PLTTipFatPixel(RM00, c.x, c.y, grey7());
    Pixels want;
    for (int32_t col : c.columns)
      for (int32_t row = 2; row <= 4; ++row) want.emplace_back(col, row);
    EXPECT_EQ(changed(RM00), want) << c.x;
  }
}

TEST_F(TipTest, FatPixelRecordsNineEntriesOrNone) {
  PLTTipFatPixel(RM00, 4, 3, grey7());
  ASSERT_EQ(PLTJournalPos, 9);
  EXPECT_EQ(journalColumns(1, 9), std::vector<float>({3, 3, 3, 4, 4, 4, 5, 5, 5}));
  EXPECT_EQ(PLTJournal.entry(2)[1], 3.0f);
  EXPECT_EQ(PLTJournal.entry(2)[2], patternValue(3, 3, 1));
  EXPECT_EQ(PLTJournal.entry(2)[3], patternValue(3, 3, 2));

  // Eight entries free: the fat pixel is drawn unrecorded; a pixel still finds room.
  PLTJournalPos = PLTJournalSize - 8;
  PLTTipFatPixel(RM00, 8, 3, grey7());
  EXPECT_EQ(PLTJournalPos, PLTJournalSize - 8);
  EXPECT_EQ(RM00(9, 4, 1), 7.0f);
  PLTTipPixel(RM00, 1, 1, grey7());
  EXPECT_EQ(PLTJournalPos, PLTJournalSize - 7);
  PLTJournalPos = PLTJournalSize - 9;
  PLTTipFatPixel(RM00, 8, 3, grey7());
  EXPECT_EQ(PLTJournalPos, PLTJournalSize);
}

TEST_F(TipTest, PenRoundsEachPixelAfterItsOffset) {
  PLTPenRegen = 0;
  PLTPenDisc = {{-1, 0}, {0, 0}, {1, 0}};
  PLTTipPen(RM00, 10.5, 3, grey7());
  EXPECT_EQ(changed(RM00), Pixels({{10, 3}, {12, 3}}));
  EXPECT_EQ(journalColumns(1, PLTJournalPos), std::vector<float>({10, 10, 12}));

  // Never the last frame column or row; a dab half outside writes what lies inside.
  makeImage(0, 12, 8, 2);
  PLTPenDisc = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
  PLTTipPen(RM00, C - 1, R - 1, grey7());
  EXPECT_EQ(changed(RM00), Pixels({{C - 1, R - 1}}));
  makeImage(0, 12, 8, 2);
  PLTTipPen(RM00, -16, -16, grey7());
  EXPECT_EQ(changed(RM00), Pixels({{-15, -15}}));

  // Continuing a line walks the rim table.
  makeImage(0, 12, 8, 2);
  PLTPenRim = {{0, 1}};
  PLTTipPen(RM00, 4, 4, grey7(), true);
  EXPECT_EQ(changed(RM00), Pixels({{4, 5}}));
}

TEST_F(TipTest, PenTablesForSmallSizes) {
  struct Case {
    int32_t size;
    std::vector<PLTPenOffset> table;
    const char* status;
  };
  const Case cases[] = {
      {0, {}, "Plot driver: Pen size 0 = pen off"},
      {1, {{0, 0}}, "Plot driver: New pen generated - 1 (1) points ..."},
      {2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, "Plot driver: New pen generated - 4 (4) points ..."},
  };
  for (const Case& c : cases) {
    PENSIZE = c.size;
    PLTPenRegen = -1;
    PLTPenGen();
    EXPECT_EQ(PLTPenDisc, c.table) << c.size;
    EXPECT_EQ(PLTPenRim, c.table) << c.size;
    EXPECT_EQ(ui.statusText(), c.status);
    EXPECT_EQ(RMUsed[26], 0);
    EXPECT_EQ(RMUsed[27], 0);
  }
  // A pen dab that finds the flag raised builds the pen first.
  PENSIZE = 1;
  PLTSet("PENSIZE", 2);
  ASSERT_EQ(PLTPenRegen, -1);
  PLTTipPen(RM00, 4, 4, grey7());
  EXPECT_EQ(PLTPenRegen, 0);
  EXPECT_EQ(changed(RM00), Pixels({{4, 4}, {4, 5}, {5, 4}, {5, 5}}));
  // Size 0: the pen is off.
  makeImage(0, 12, 8, 2);
  PLTSet("PENSIZE", 0);
  PLTTipPen(RM00, 4, 4, grey7());
  EXPECT_TRUE(changed(RM00).empty());
}

TEST_F(TipTest, PenWorkImagesStayInTestMode) {
  TestFlag = -1;
  PENSIZE = 2;
  PLTPenGen();
  for (int32_t n : {26, 27}) {
    EXPECT_EQ(RMUsed[n], -1);
    EXPECT_EQ(RMHdr[n].ImgXXXX, 4);
    EXPECT_EQ(RMHdr[n].ImgNofB, 1);
    EXPECT_EQ(RMHdr[n].RadBLev, Fixed4::fromInt(100));
    EXPECT_EQ(RMHdr[n].RadWLev, Fixed4::fromInt(0));
    EXPECT_EQ(RMMatrix(n)(2, 2, 1), 100.0f);
    EXPECT_EQ(RMMatrix(n)(1, 2, 1), 0.0f);
  }
  EXPECT_EQ(RMFile[26], "<Arbeitsbildspeicher Zeichenspitze>");
  EXPECT_EQ(RMFile[27], "<Pen generation work image>");
}

TEST_F(TipTest, ThinLineMakesFiveDabsPerPixel) {
  PLTTipThinLine(RM00, 0, 0, 1, 0, grey7());
  EXPECT_EQ(journalColumns(1, PLTJournalPos), std::vector<float>({0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(changed(RM00), Pixels({{0, 0}, {1, 0}}));

  // A zero length still gives two dabs; column and row -15 are never drawn.
  reopenJournal();
  PLTTipThinLine(RM00, 3, 3, 3, 3, grey7());
  EXPECT_EQ(PLTJournalPos, 2);
  makeImage(0, 12, 8, 2);
  PLTTipThinLine(RM00, -15, 2, -14, 2, grey7());
  EXPECT_EQ(changed(RM00), Pixels({{-14, 2}}));

  // The grey vector is taken into 32 values: the band Z lacks gets 0.
  makeImage(0, 12, 8, 2);
  const float one[1] = {9};
  PLTTipThinLine(RM00, 5, 5, 5, 6, one);
  EXPECT_EQ(RM00(5, 6, 1), 9.0f);
  EXPECT_EQ(RM00(5, 6, 2), 0.0f);
}

TEST_F(TipTest, MissingGreyValuesLeaveTheirBand) {
  const float one[1] = {9};
  PLTTipPixel(RM00, 2, 2, one);
  PLTTipFatPixel(RM00, 6, 6, one);
  PLTTipFillPixel(RM00, 9, 1, one);
  EXPECT_EQ(RM00(2, 2, 1), 9.0f);
  EXPECT_EQ(RM00(6, 6, 1), 9.0f);
  EXPECT_EQ(RM00(9, 1, 1), 9.0f);
  EXPECT_TRUE(changed(RM00, 2).empty());
}

TEST_F(TipTest, DirectTipsReplaceEmptyPixels) {
  RM00(4, 4, 1) = RM00(4, 4, 2) = kEmptyPixel;
  PLTTipPixel(RM00, 4, 4, grey7());
  EXPECT_EQ(RM00(4, 4, 1), 7.0f);
  EXPECT_EQ(PLTJournal.entry(1)[2], kEmptyPixel);
  EXPECT_EQ(PLTJournal.entry(1)[3], kEmptyPixel);
}

TEST_F(TipTest, FillPixelOutsideTheMatrixFails) {
  PLTTipFillPixel(RM00, -15, R, grey7());
  EXPECT_EQ(RM00(-15, R, 1), 7.0f);
  EXPECT_THROW(PLTTipFillPixel(RM00, -16, 0, grey7()), QlbFailure);
  EXPECT_THROW(PLTTipFillPixel(RM00, 0, R + 1, grey7()), QlbFailure);
  // A released register has no pixels to write: the tips draw nothing.
  DIPRegFree(RM21, 21);
  PLTTipPixel(RM21, -5, -5, grey7());
  PLTTipFatPixel(RM21, -5, -5, grey7());
  PLTTipPen(RM21, -5, -5, grey7());
  EXPECT_EQ(RM21.count(), 1u);
}

// Label glyphs of the tests: "A" a mark in its top left corner, "B" a mark in its centre.
class LabelTest : public TipTest {
 protected:
  void SetUp() override {
    TipTest::SetUp();
    makeImage(0, 200, 40, 1);
    reopenJournal();
    PLTPixelGlyphs['A'][0] = "#";
    PLTPixelGlyphs['B'][5] = "     #";
    PLTPixelGlyphs[static_cast<unsigned char>('\xE9')][10] = "          ##";  // é, cut to 11
  }
};

TEST_F(LabelTest, PlacesGlyphsByCellsLinesAndTabs) {
  struct Case {
    const char* text;
    Pixels want;
  };
  // Pen at (20, 20): "A" marks (x - 5, y + 5), "B" marks (x, y).
  const Case cases[] = {
      {"A", {{15, 25}}},
      {"AB", {{15, 25}, {30, 20}}},
      {"A\tB", {{15, 25}, {100, 20}}},
      {"AAAAAAAAA\tB", {{15, 25}, {25, 25}, {35, 25}, {45, 25}, {55, 25}, {65, 25},
                        {75, 25}, {85, 25}, {95, 25}, {180, 20}}},
      {"A\\B", {{15, 25}, {20, 10}}},
      {"A<13>B", {{15, 25}, {20, 10}}},
      {"A<10>B", {{15, 25}, {30, 20}}},
      {"~B", {{30, 20}}},
      {"A B", {{15, 25}, {40, 20}}},
      {"\xC3\xA9", {{25, 15}}},  // é (Windows-1252 233): column 11 of the bottom row
      {"\xE2\x86\x92" "B", {{30, 20}}},  // no code of its own: a blank cell
      {"", {}},
  };
  for (const Case& c : cases) {
    makeImage(0, 200, 40, 1);
    PLTTipLabel(RM00, 20.4, 19.6, c.text, grey7());
    Pixels got = changed(RM00);
    Pixels want = c.want;
    std::ranges::sort(want);
    EXPECT_EQ(got, want) << c.text;
  }
}

TEST_F(LabelTest, GlyphPixelsStayInsideTheMatrix) {
  PLTPixelGlyphs['X'] = {"###########", "", "", "", "", "##", "", "", "", "", "##"};
  makeImage(0, 4, 4, 1);  // columns and rows -15 .. 20
  PLTTipLabel(RM00, -11, 15, "X", grey7());
  // The top row would land on the last frame row 20, which labels leave alone; column -16
  // lies outside.
  EXPECT_EQ(changed(RM00), Pixels({{-15, 10}, {-15, 15}}));
  // The journal keeps whole positions.
  EXPECT_EQ(journalColumns(1, PLTJournalPos), std::vector<float>({-15, -15}));
}

TEST_F(LabelTest, InitialisesTheLibraryFirst) {
  PLTInitDone = 0;
  PLTTipLabel(RM00, 20, 20, "", grey7());
  EXPECT_EQ(PLTInitDone, -1);
  EXPECT_EQ(PLTJournalOn, -1);
}

}  // namespace
}  // namespace qlb
