// The painting-tools window: loading, the refresh, the paintbox, the scroll bars, the keys
// and the closing.

#include <set>

#include "numerics/matlib.h"
#include "painting_fixture.h"
#include "plot/cross_labels.h"
#include "plot/init.h"
#include "plot/parameters.h"

namespace qlb::test {
namespace {

using Palette = PaintingTest;

TEST_F(Palette, LoadPresetsThePaintingColourByTheColourModel) {
  struct Case {
    const char* model;
    PaintBands expected;
  };
  const PaintBands untouched = bands({7, 7, 7, 7, 7}, 7);
  const Case cases[] = {
      {"MONO", bands({255, 0, 0, 0, 7}, 7)},
      {"RGB", bands({255, 255, 255, 0, 7}, 7)},
      {"CMYK", bands({0, 0, 0, 255, 7}, 7)},
      {"XY", bands({255, 255, 0, 0, 7}, 7)},
      {"UNKNOWN", untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    QFDIAPLT_Unload();
    PaintColor = bands({7, 7, 7, 7, 7}, 7);
    RMHdr[0].RadMode = c.model;
    ZeichenwerkzeugDialogInit();
    for (int b = 1; b <= kPaintBands; ++b) EXPECT_EQ(PaintColor[b], c.expected[b]) << "band " << b;
  }
}

TEST_F(Palette, InitLoadsOnceAndShowsTheWindowModeless) {
  PLTSet("PENSIZE", 0.0);
  ZeichenwerkzeugDialogInit();
  EXPECT_TRUE(QFDIAPLT.loaded);
  EXPECT_EQ(PaintWindowOpen, -1);
  EXPECT_EQ(PaintDialogOpen, 0);
  ASSERT_EQ(ui.shownWindows.size(), 1u);
  EXPECT_EQ(ui.shownWindows[0], (std::pair<std::string, bool>{"QFDIAPLT", false}));
  EXPECT_EQ(COORDMODE, 1);  // the library's first initialisation comes after the window's 0
  EXPECT_EQ(PENSIZE, 1);    // the initialisation's default
  EXPECT_EQ(QFDIAPLT.ScrPenSizeMax, 50);
  EXPECT_EQ(QFDIAPLT.ScrBrushSizeMax, 50);
  EXPECT_EQ(PLTJournalOn, -1);
  EXPECT_EQ(QFDIAPLT.UndoPointer, "0");
  EXPECT_EQ(QFDIAPLT.UndoPointerTip, "Undo-Pointer/Maximum " + std::to_string(PLTJournalSize));
  EXPECT_EQ(QFDIAPLT.caption, "Display tool");
  EXPECT_EQ(QFDIAPLT.TxtToolNote, "Image shift by mouse down.");
  EXPECT_EQ(QFDIAPLT.ZeichenfarbeText, "255.0|255.0|255.0");
  // Fill mode 0 and the round brush shown on their pairs.
  EXPECT_EQ(QFDIAPLT.looks[221], PaintButtonLook::Down);
  EXPECT_EQ(QFDIAPLT.looks[222], PaintButtonLook::Disabled);
  EXPECT_EQ(QFDIAPLT.looks[220], PaintButtonLook::Down);
  EXPECT_EQ(QFDIAPLT.looks[219], PaintButtonLook::Disabled);

  // The second loading of the run does not initialise the plot library again; the window
  // sets image coordinates and raises a pen size 0.
  QFDIAPLT_Unload();
  PLTSet("COORDMODE", 2.0);
  PLTSet("STRAIN", 70.0);
  PLTSet("PENSIZE", 0.0);
  ZeichenwerkzeugDialogInit();
  EXPECT_EQ(COORDMODE, 0);
  EXPECT_EQ(STRAIN, 70);
  EXPECT_EQ(PENSIZE, 1);

  // Opening the loaded window again only sets the flags and shows it: no refresh.
  PaintColor[1] = 12;
  PaintColorChanged = -1;
  PaintToolMode = 5;
  ZeichenwerkzeugDialogInit();
  EXPECT_EQ(PaintColorChanged, -1);
  EXPECT_EQ(PaintRebuildControls, -1);
  EXPECT_EQ(QFDIAPLT.caption, "Display tool");
  EXPECT_EQ(ui.shownWindows.size(), 3u);
}

// The paintbox takes a painting colour unless a slot holds it or it is the accumulator's
// black or white level in each of the accumulator's bands; slots fill in turn.
TEST_F(Palette, PaintboxRule) {
  putImage(0, 4, 4, 2, 0, "two.fix");  // black 255, white 0, two bands
  open();
  for (int n = 1; n <= 10; ++n) EXPECT_FALSE(QFDIAPLT.boxVisible[n]);
  auto offer = [](const PaintBands& c) {
    PaintColor = c;
    PaintColorChanged = PaintColorToBox = -1;
    PLTBuildNewDisplay(0);
    EXPECT_EQ(PaintColorChanged, 0);
    EXPECT_EQ(PaintColorToBox, 0);
  };
  struct Case {
    const char* what;
    PaintBands colour;
    int slot;  // slot it lands in, 0 none
  };
  const Case cases[] = {
      {"black level in bands 1..2, other bands differ", bands({255, 255, 3}), 0},
      {"white level in bands 1..2", bands({0, 0}, 9), 0},
      {"black in one band only", bands({255, 0}), 1},
      {"new colour", bands({10, 20}), 2},
      {"equal to slot 1", bands({255, 0}), 0},
      {"equal to slot 2 but band 32", [] { PaintBands b{}; b[1] = 10; b[2] = 20; b[32] = 1; return b; }(), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint8_t next = PaintBoxNext;
    offer(c.colour);
    if (c.slot == 0) {
      EXPECT_EQ(PaintBoxNext, next);
    } else {
      EXPECT_EQ(next, c.slot);
      EXPECT_EQ(PaintBox[c.slot], c.colour);
      EXPECT_TRUE(QFDIAPLT.boxVisible[c.slot]);
      EXPECT_EQ(QFDIAPLT.boxColour[c.slot], PaintColorRGB);
      EXPECT_EQ(PaintBoxRGB[c.slot], PaintColorRGB);
    }
  }
  for (int n = 4; n <= 10; ++n) EXPECT_FALSE(QFDIAPLT.boxVisible[n]);
  // Eight more new colours: slots 4 .. 10, then the eleventh new colour overwrites slot 1.
  for (int k = 0; k < 8; ++k) offer(bands({static_cast<float>(100 + k), 1}));
  EXPECT_EQ(PaintBox[10][1], 106.0f);
  EXPECT_EQ(PaintBox[1][1], 107.0f);
  EXPECT_EQ(PaintBoxNext, 2);
  for (int n = 1; n <= 10; ++n) EXPECT_TRUE(QFDIAPLT.boxVisible[n]);

  // A paintbox button makes its colour the painting colour without storing it again.
  PräZeichenfarbe_Click(2);
  EXPECT_EQ(PaintColor, bands({10, 20}));
  EXPECT_EQ(PaintColorRGB, PaintBoxRGB[2]);
  EXPECT_EQ(PaintBoxNext, 2);
  EXPECT_EQ(QFDIAPLT.ZeichenfarbeText, "10.0|20.0");
  EXPECT_EQ(ui.statusText(), "Painting tools: Painting box color No. 2 selected.");
}

// The option controls a tool shows when the controls are rearranged.
TEST_F(Palette, OptionControlsPerTool) {
  const std::set<std::string> pen = {"ScrPenSize", "TxtPenSize", "ValPenSize"};
  auto with = [](std::set<std::string> a, std::initializer_list<const char*> more) {
    for (const char* m : more) a.insert(m);
    return a;
  };
  const std::set<std::string> brush = {"PlotTool(219)", "PlotTool(220)", "ScrBrushSize", "ScrBrushOpacity",
                                       "ScrBrushStrength", "TxtBrushSize", "TxtBrushOpacity", "TxtBrushStrength",
                                       "ValBrushSize", "ValBrushOpacity", "ValBrushStrength"};
  const std::set<std::string> fill = {"PlotTool(334)", "PlotTool(336)", "PlotTool(343)", "PlotTool(344)",
                                      "Füllgrenzfarbe", "TxtFillBorderColor"};
  struct Case {
    int16_t tool;
    std::set<std::string> shown;
  };
  putImage(8, 6, 5, 3, 1, "source.fix");
  const Case cases[] = {
      {0, {}},
      {1, {}},
      {2, fill},
      {3, pen},
      {5, pen},
      {7, pen},
      {8, with(pen, {"PlotTool(328)"})},
      {10, with(pen, {"PlotTool(328)"})},
      {12, pen},
      {14, with(pen, {"PlotTool(221)", "PlotTool(222)"})},
      {16, with(pen, {"PlotTool(221)", "PlotTool(222)"})},
      {19, fill},
      {22, with(pen, {"PlotTool(325)"})},
      {23, pen},
      {25, {"PlotTool(330)", "PlotTool(331)", "PlotTool(332)", "PlotTool(333)"}},
      {37, brush},
      {49, brush},
      {59, brush},
      {61, brush},
      {117, {}},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    PlotTool_Click(c.tool);
    EXPECT_EQ(QFDIAPLT.optionsShown, c.shown);
    for (const std::string& s : c.shown) EXPECT_TRUE(paintOptionControls().count(s)) << s;
  }
  // A button from 200 up leaves the controls as they are, until the window is opened
  // again: then the next refresh with an index hides them all.
  PlotTool_Click(37);
  PlotTool_Click(304);
  EXPECT_EQ(QFDIAPLT.optionsShown, brush);
  ZeichenwerkzeugDialogInit();
  PlotTool_Click(306);
  EXPECT_TRUE(QFDIAPLT.optionsShown.empty());
}

TEST_F(Palette, UndoButtonNearTheJournalEnd) {
  open();
  const int32_t saved = PLTJournalPos;
  PLTJournalPos = PLTJournalSize - 21;
  PLTBuildNewDisplay(0);
  EXPECT_TRUE(QFDIAPLT.undoEnabled);
  EXPECT_EQ(QFDIAPLT.UndoPointer, std::to_string(PLTJournalSize - 21));
  PLTJournalPos = PLTJournalSize - 20;
  PLTBuildNewDisplay(0);
  EXPECT_FALSE(QFDIAPLT.undoEnabled);
  EXPECT_EQ(QFDIAPLT.UndoPointer, "Undo overflow");
  PLTJournalPos = saved;
}

// Pen and brush size 0 are raised at every refresh; tool -1 refreshes only the four values.
TEST_F(Palette, RefreshRaisesSizesAndScrollBarsSetParameters) {
  open();
  PLTSet("PENSIZE", 0.0);
  PLTSet("BRUSHSIZE", 0.0);
  PLTSet("BRUSHSTRENGTH", 40.0);
  const std::string caption = QFDIAPLT.caption;
  PaintToolCaption = "changed";
  PaintColorChanged = -1;
  PLTBuildNewDisplay(-1);
  EXPECT_EQ(PENSIZE, 1);
  EXPECT_EQ(BRUSHSIZE, 1);
  EXPECT_EQ(QFDIAPLT.ScrBrushStrength, 40);
  EXPECT_EQ(QFDIAPLT.ValBrushStrength, "40");
  EXPECT_EQ(QFDIAPLT.caption, caption);
  EXPECT_EQ(PaintColorChanged, -1);

  ScrPenSize_Change(17);
  ScrBrushSize_Change(60);  // kept in range by the library
  ScrBrushStrength_Change(0);
  ScrBrushOpacity_Change(0);
  EXPECT_EQ(PENSIZE, 17);
  EXPECT_EQ(BRUSHSIZE, 50);
  EXPECT_EQ(BRUSHSTRENGTH, 0);
  EXPECT_EQ(BRUSHOPACITY, 1);
  EXPECT_EQ(QFDIAPLT.ValPenSize, "17");
  EXPECT_EQ(QFDIAPLT.ScrBrushSize, 50);
  EXPECT_EQ(QFDIAPLT.ValBrushOpacity, "1");
  EXPECT_EQ(PLTPenRegen, -1);
}

TEST_F(Palette, AbortKeysAreCtrlWithSixKeysOnly) {
  open();
  struct Case {
    int16_t key, shift;
    bool aborts;
  };
  const Case cases[] = {
      {88, 2, true},  {67, 2, true},  {90, 2, true},   {99, 2, true},  {120, 2, true}, {122, 2, true},
      {90, 3, false}, {120, 6, false}, {90, 0, false}, {51, 2, false}, {121, 2, false}, {27, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " shift " << c.shift);
    FIXAbortFlag = MATAbortFlag = 0;
    int16_t key = c.key;
    QFDIAPLT_KeyDown(key, c.shift);
    EXPECT_EQ(FIXAbortFlag, c.aborts ? -1 : 0);
    EXPECT_EQ(MATAbortFlag, c.aborts ? -1 : 0);
    EXPECT_EQ(key, c.aborts ? 0 : c.key);
  }
  FIXAbortFlag = MATAbortFlag = 0;
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Palette, DeactivationShowsThePaletteUnlessADialogStandsIn) {
  open();
  QFDIAPLT_Deactivate();
  EXPECT_EQ(ui.shownWindows.size(), 1u);
  PaintDialogOpen = -1;
  QFDIAPLT_Deactivate();
  EXPECT_EQ(ui.shownWindows.size(), 1u);
  PaintDialogOpen = 0;
}

// The close box runs Unload alone: the current tool selected again, the base tool current,
// the journal discarded, no redisplay and no closing status.
TEST_F(Palette, UnloadFallsBackToTheBaseTool) {
  open();
  PlotTool_Click(1);
  PlotTool_Click(7);
  PaintPolyActive = -1;
  ui.statusHistory.clear();
  QFDIAPLT_Unload();
  EXPECT_EQ(ui.statusText(), " POLGON PEN selected. Click: new point. Any right click: close and exit");
  EXPECT_EQ(PaintPolyActive, 0);
  EXPECT_EQ(PaintToolMode, 1);
  EXPECT_EQ(PaintWindowOpen, 0);
  EXPECT_EQ(PLTJournalOn, 0);
  EXPECT_EQ(QFDIAPLT.UndoPointer, "0");
  EXPECT_FALSE(QFDIAPLT.loaded);
  EXPECT_TRUE(ui.shownRegisters.empty());
  // A second Unload (the window closing after the orderly close) does nothing.
  ui.statusHistory.clear();
  QFDIAPLT_Unload();
  EXPECT_TRUE(ui.statusHistory.empty());
}

TEST_F(Palette, OrderlyCloseShowsTheAccumulatorAndUnloads) {
  open();
  // A cross label of channel 1 still in the image is taken out again.
  COORDMODE = 0;
  PLTCrossOpen(RM00, 0, PLTCrossStore1);
  PLTCrossSet(RM00, 0, PLTPt{3, 3}, 1, PLTCrossStore1);
  bool marked = false;
  for (int y = 1; y <= 5; ++y)
    for (int x = 1; x <= 6; ++x) marked = marked || RM00(x, y, 1) != 100.0f;
  ASSERT_TRUE(marked);
  ZeichenwerkzeugDialogClose();
  for (int y = 1; y <= 5; ++y)
    for (int x = 1; x <= 6; ++x) EXPECT_EQ(RM00(x, y, 1), 100.0f) << x << "," << y;
  EXPECT_EQ(PaintWindowOpen, 0);
  EXPECT_EQ(ui.shownRegisters, std::vector<int32_t>{0});
  EXPECT_EQ(ui.closedWindows, std::vector<std::string>{"QFDIAPLT"});
  EXPECT_FALSE(QFDIAPLT.loaded);
  EXPECT_EQ(PLTJournalOn, 0);
  EXPECT_EQ(ui.statusHistory.front(), "Painting tools: Finished.");
}

}  // namespace
}  // namespace qlb::test
