// The stroke undo journal: markers, undo down to the older marker, room, and what reaches
// the accumulator.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "plot/tips.h"
#include "plot_fixture.h"

namespace qlb {
namespace {

using test::grey7;
using test::patternValue;
using test::PlotTest;
using test::Pixels;
using Point = std::array<double, 2>;

class JournalTest : public PlotTest {};

TEST_F(JournalTest, UndoTakesBackOneStrokeAtATime) {
  PLTCursor = {1.5, 2.5};
  PLTLastControl = {3.25, 4.75};
  PLTTipPixel(RM00, 1, 1, grey7());
  PLTTipPixel(RM00, 2, 1, grey7());
  PLTJournalMark();  // stroke 1
  PLTCursor = {8, 9};
  PLTLastControl = {10, 11};
  PLTTipFatPixel(RM00, 5, 5, grey7());
  PLTTipPixel(RM00, 9, 2, grey7());
  PLTJournalMark();  // stroke 2
  ASSERT_EQ(PLTJournalPos, 2 + 3 + 10 + 3);
  PLTCursor = {20, 21};
  PLTLastControl = {22, 23};

  PLTJournalUndo();
  EXPECT_EQ(changed(RM00), Pixels({{1, 1}, {2, 1}}));
  EXPECT_TRUE(changed(RM00, 2).size() == 2);
  EXPECT_EQ(PLTJournalPos, 5);  // the marker of stroke 1 stays on top
  EXPECT_EQ(PLTCursor, Point({1.5, 2.5}));
  EXPECT_EQ(PLTLastControl, Point({3.25, 4.75}));

  PLTCursor = {30, 31};
  PLTJournalUndo();
  EXPECT_TRUE(changed(RM00).empty());
  EXPECT_TRUE(changed(RM00, 2).empty());
  EXPECT_EQ(PLTJournalPos, 0);
  EXPECT_EQ(PLTCursor, Point({30, 31}));  // no older marker: the points stay

  PLTJournalUndo();  // empty: nothing
  EXPECT_EQ(PLTJournalPos, 0);
}

TEST_F(JournalTest, UnfinishedFigureGoesBackToTheLastMarker) {
  PLTTipPixel(RM00, 1, 1, grey7());
  PLTJournalMark();
  PLTTipPixel(RM00, 3, 3, grey7());
  const float grey70[1] = {70};
  PLTTipPixel(RM00, 3, 3, grey70);  // painted twice
  EXPECT_EQ(RM00(3, 3, 1), 70.0f);
  PLTJournalUndo();
  EXPECT_EQ(changed(RM00), Pixels({{1, 1}}));
  EXPECT_EQ(RM00(3, 3, 1), patternValue(3, 3, 1));
  EXPECT_EQ(PLTJournalPos, 4);
  EXPECT_EQ(PLTJournal.entry(4)[0], kJournalMarker);
}

TEST_F(JournalTest, MarkerNeedsFiveFreeEntries) {
  PLTCursor = {6, 7};
  PLTJournalPos = PLTJournalSize - 4;
  PLTJournalMark();
  EXPECT_EQ(PLTJournalPos, PLTJournalSize - 4);
  PLTJournalPos = PLTJournalSize - 5;
  PLTJournalMark();
  ASSERT_EQ(PLTJournalPos, PLTJournalSize - 2);
  EXPECT_EQ(PLTJournal.entry(PLTJournalSize - 4)[0], 6.0f);
  EXPECT_EQ(PLTJournal.entry(PLTJournalSize - 4)[1], 7.0f);
  EXPECT_EQ(PLTJournal.entry(PLTJournalSize - 2)[0], kJournalMarker);
  EXPECT_EQ(PLTJournal.entry(PLTJournalSize - 2)[1], 1.0f);
}

TEST_F(JournalTest, OpenKeepsAnOpenJournalAndCloseStopsRecording) {
  PLTTipPixel(RM00, 1, 1, grey7());
  PLTJournalOpen(RM00);
  EXPECT_EQ(PLTJournalPos, 1);
  EXPECT_EQ(PLTJournal.entry(1)[0], 1.0f);

  PLTJournalClose();
  EXPECT_EQ(PLTJournalOn, 0);
  EXPECT_EQ(PLTJournalPos, 0);
  PLTTipPixel(RM00, 2, 2, grey7());
  PLTJournalMark();
  PLTJournalUndo();
  EXPECT_EQ(PLTJournalPos, 0);
  EXPECT_EQ(changed(RM00), Pixels({{1, 1}, {2, 2}}));
}

// The journal keeps the pixel written, not the position received: 1000.50001 is 1000.5 as
// a float and rounds to 1000, while the tip drew in column 1001.
TEST_F(JournalTest, UndoRestoresThePixelsThatWereDrawn) {
  makeImage(0, 1010, 4, 1);
  reopenJournal();
  PLTTipPixel(RM00, 1000.50001, 2, grey7());
  PLTTipFatPixel(RM00, 1004.50001, 2.50001, grey7());
  ASSERT_EQ(changed(RM00).size(), 1u + 9u);
  EXPECT_EQ(RM00(1001, 2, 1), 7.0f);
  EXPECT_EQ(RM00(1006, 4, 1), 7.0f);
  PLTJournalUndo();
  EXPECT_TRUE(changed(RM00).empty());
}

// Undo restores into the accumulator only: what a tip draws into another register is not
// recorded, and undo leaves the accumulator alone.
TEST_F(JournalTest, DabsIntoOtherRegistersAreNotRecorded) {
  makeImage(18, 12, 8, 2);
  PLTPixelGlyphs['A'] = {"", "", "", "", "", "  ###", "", "", "", "", ""};
  PLTTipLabel(RM18, 4, 4, "A", grey7());
  PLTTipPixel(RM18, 2, 2, grey7());
  PLTTipPen(RM18, 6, 6, grey7());
  EXPECT_EQ(changed(RM18).size(), 5u);
  EXPECT_EQ(PLTJournalPos, 0);
  PLTTipPixel(RM00, 1, 1, grey7());
  PLTJournalUndo();
  EXPECT_TRUE(changed(RM00).empty());
  EXPECT_EQ(changed(RM18).size(), 5u);
}

TEST_F(JournalTest, RecordsStayWithinTheTableAllocated) {
  PLTJournalSize = 10;
  reopenJournal();
  PLTJournalSize = 1000;  // a new option value counts from the next opening
  for (int i = 0; i < 20; ++i) PLTTipPixel(RM00, i % 10, i / 10, grey7());
  EXPECT_EQ(PLTJournalPos, 10);
  PLTJournalMark();
  EXPECT_EQ(PLTJournalPos, 10);
  PLTTipFatPixel(RM00, 5, 5, grey7());
  EXPECT_EQ(PLTJournalPos, 10);
  PLTJournalUndo();
  EXPECT_EQ(changed(RM00).size(), 10u + 9u);  // the unrecorded dabs stay
}

TEST_F(JournalTest, UndoPassesOverWhatTheAccumulatorNoLongerHas) {
  PLTTipPixel(RM00, 2, 2, grey7());
  PLTTipPixel(RM00, 10, 7, grey7());
  // A smaller image of three bands replaces the two-band accumulator.
  makeImage(0, 4, 4, 3);
  RM00(2, 2, 1) = RM00(2, 2, 2) = RM00(2, 2, 3) = 5;
  PLTJournalUndo();
  EXPECT_EQ(PLTJournalPos, 0);
  EXPECT_EQ(RM00(2, 2, 1), patternValue(2, 2, 1));
  EXPECT_EQ(RM00(2, 2, 2), patternValue(2, 2, 2));
  EXPECT_EQ(RM00(2, 2, 3), 5.0f);  // no field for a third band
  // Dabs into it record the two bands there are fields for and write all three.
  const float three[3] = {1, 2, 3};
  PLTTipPixel(RM00, 1, 1, three);
  EXPECT_EQ(RM00(1, 1, 3), 3.0f);
  PLTJournalUndo();
  EXPECT_EQ(RM00(1, 1, 1), patternValue(1, 1, 1));
  EXPECT_EQ(RM00(1, 1, 3), 3.0f);
}

TEST_F(JournalTest, UndoMarksTheAccumulatorChanged) {
  PLTTipPixel(RM00, 2, 2, grey7());
  EXPECT_EQ(RMAccChanged, -1);
  RMAccChanged = 0;
  PLTJournalUndo();
  EXPECT_EQ(RMAccChanged, -1);
}

}  // namespace
}  // namespace qlb
