// The buttons of the painting-tools window: tool selection, options, colours, dialogs, the
// point-signature operands, undo and commit, and the settings text.

#include <functional>

#include "core/textwindow.h"
#include "painting_fixture.h"
#include "plot/parameters.h"
#include "plot/point_sign.h"
#include "plot/primitives.h"

namespace qlb::test {
namespace {

using ToolButtons = PaintingTest;

// Builds the answer of a confirmed value dialog. Pushing an empty {} into valueAnswers instead
// plays a cancelled one, so the tests below choose between the two paths only by what they queue
// before the click.
ValueDialogResult accepted(double a, double b = 0, double c = 0, double d = 0) {
  return ScriptedPlatform::values(a, b, c, d);
}

// Walks the window's own button table, so a button added there is tested here without a new case.
// Register 8 is filled first because tool 59 refuses to be selected when its source is empty or
// differs in pixel size.
TEST_F(ToolButtons, EveryToolButtonSelectsItsTool) {
  putImage(8, 6, 5, 3, 1, "source.fix");
  open();
  int32_t previous = PaintToolMode;
  for (const PaintToolButton& b : paintToolButtons()) {
    // Indices from 200 up are options, colours and actions. They leave PaintToolMode as it is, so
    // the checks below would not hold for them.
    if (b.index >= 200) continue;
    SCOPED_TRACE(b.index);
    // Marks a polygon, a Bézier curve and a figure as half drawn. The zeros expected after the
    // click then prove that selecting a tool drops unfinished figures.
    PaintPolyActive = PaintBezierActive = PaintFigureStartSet = -1;
    ui.pollCount = 0;
    PlotTool_Click(b.index);
    EXPECT_EQ(ui.pollCount, 1);  // events run first
    EXPECT_EQ(PaintToolMode, b.index);
    EXPECT_EQ(PaintToolCaption, PaintToolNames[b.index]);
    EXPECT_FALSE(PaintToolCaption.empty());
    EXPECT_EQ(QFDIAPLT.caption, PaintToolCaption);
    EXPECT_EQ(QFDIAPLT.TxtToolNote, PaintToolNotes[b.index]);
    EXPECT_EQ(ui.statusText(), " " + toUpperText(PaintToolCaption) + " selected. " + PaintToolNote);
    EXPECT_EQ(PaintPolyActive, 0);
    EXPECT_EQ(PaintBezierActive, 0);
    EXPECT_EQ(PaintFigureStartSet, 0);
    EXPECT_EQ(QFDIAPLT.looks[b.index], PaintButtonLook::Down);
    // The first button may be the tool that is already current. Its look has just been checked as
    // Down, so expecting Disabled for the same index would contradict that.
    if (previous != b.index) {
      EXPECT_EQ(QFDIAPLT.looks[previous], PaintButtonLook::Disabled);
    }
    previous = b.index;
  }
  EXPECT_EQ(PaintBaseTool, 1);
  // Statuses worked out by hand.
  PlotTool_Click(5);
  EXPECT_EQ(ui.statusText(), " LINE PEN selected. Down: start point, up: end point. Right click: pipette");
  PlotTool_Click(2);
  EXPECT_EQ(ui.statusText(),
            " PIPETTE selected. Click: painting color selection. Right click: Fill border color selection");
  PlotTool_Click(9);
  // The caption is upper-cased as UTF-8 text: the small é (C3 A9) must become É (C3 89), which a
  // conversion working on ASCII letters alone would leave unchanged.
  EXPECT_EQ(ui.statusText(), " POLY B\xC3\x89ZIER PEN selected. Down: tangent begin, up: tangent end. Any right click: exit");
  // Tools without a button (the toolbar's zero tool) are selected all the same.
  PlotTool_Click(99);
  EXPECT_EQ(ui.statusText(), " ZERO TOOL selected. Tools off.");
  EXPECT_EQ(QFDIAPLT.looks[9], PaintButtonLook::Disabled);
  // Asks with count, because reading looks[99] from a standard map would create the very entry
  // whose absence is checked.
  EXPECT_EQ(QFDIAPLT.looks.count(99), 0u);
  EXPECT_EQ(PaintBaseTool, 1);
}

// Runs the buttons that must not change the tool. The cases run in order on shared state, so each
// one starts from what the cases before it left behind.
TEST_F(ToolButtons, OptionAndColourButtons) {
  putImage(0, 4, 4, 1, 0, "mono.fix");  // black 255, white 0
  PLTPointSignSrcName = "sig.fix";
  PLTPointSignBgName = "map.fix";
  open();
  // The levels change after the window is loaded, away from 255 and 0. The buttons can give 250
  // and 3 only by reading the accumulator's header at the moment of the click.
  RMHdr[0].RadBLev = Fixed4::fromInt(250);
  RMHdr[0].RadWLev = Fixed4::fromInt(3);
  // Bands count from 1, so element 0 of the array is not looked at.
  auto all = [](const PaintBands& c, float v) {
    for (int b = 1; b <= kPaintBands; ++b)
      if (c[b] != v) return false;
    return true;
  };
  struct Case {
    int16_t index;
    const char* status;
    std::function<bool()> holds;
  };
  // The order matters. The window opens with the round brush and the empty fill mode, so 219 and
  // 222 come first and their partners then switch back visibly. Button 333 stands twice because
  // each click appends another !INI to both names: sig.fix becomes sig.fix!INI, then
  // sig.fix!INI!INI.
  const Case cases[] = {
      {219, "Painting tools: Squarish brush selected ...",
       [] { return BRUSHMODE == 0 && QFDIAPLT.looks[219] == PaintButtonLook::Down &&
                   QFDIAPLT.looks[220] == PaintButtonLook::Disabled && PLTBrushRegen == -1; }},
      {220, "Painting tools: Round brush selected ...",
       [] { return BRUSHMODE == 1 && QFDIAPLT.looks[220] == PaintButtonLook::Down &&
                   QFDIAPLT.looks[219] == PaintButtonLook::Disabled; }},
      {222, "Painting tools: Fill mode \xC2\xBB" "filled\xC2\xAB selected ...",
       [] { return PaintFillMode == 1 && QFDIAPLT.looks[222] == PaintButtonLook::Down &&
                   QFDIAPLT.looks[221] == PaintButtonLook::Disabled; }},
      {221, "Painting tools: Fill mode \xC2\xBB" "empty\xC2\xAB selected ...",
       [] { return PaintFillMode == 0 && QFDIAPLT.looks[221] == PaintButtonLook::Down &&
                   QFDIAPLT.looks[222] == PaintButtonLook::Disabled; }},
      {304, "Painting tools: Black color (= black level) selected.", [&] { return all(PaintColor, 250); }},
      {306, "Painting tools: White color (= white level) selected.", [&] { return all(PaintColor, 3); }},
      {308, "Painting tools: Empty color (= -9999) selected.", [&] { return all(PaintColor, -9999); }},
      {334, "Painting tools: Fill border color black (black level) selected.",
       [&] { return all(FillBorderColor, 250); }},
      {336, "Painting tools: Fill border color white (=white level) selected.",
       [&] { return all(FillBorderColor, 3); }},
      {333, "Point signature tool: New background process call requested",
       [] { return PLTPointSignSrcName == "sig.fix!INI" && PLTPointSignBgName == "map.fix!INI"; }},
      {333, "Point signature tool: New background process call requested",
       [] { return PLTPointSignSrcName == "sig.fix!INI!INI" && PLTPointSignBgName == "map.fix!INI!INI"; }},
      {880, "Painting tools: Abort requested.", [] { return FIXAbortFlag == -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Taken before each click, so the comparison below holds whichever tool is current.
    const int32_t tool = PaintToolMode;
    PlotTool_Click(c.index);
    EXPECT_EQ(ui.statusText(), c.status);
    EXPECT_TRUE(c.holds());
    EXPECT_EQ(PaintToolMode, tool);
  }
  // Button 880 has just set the abort flag; it is cleared so that the clicks below do not run with
  // an abort pending.
  FIXAbortFlag = 0;
  // Fixed colours never enter the paintbox; the colour box shows them.
  for (int n = 1; n <= kPaintBoxSlots; ++n) EXPECT_FALSE(QFDIAPLT.boxVisible[n]) << n;
  // Button 308 was the last case to set the painting colour; the cases after it touch only the
  // border colour, the signature names and the abort flag. One value is shown because the image
  // has one band.
  EXPECT_EQ(QFDIAPLT.ZeichenfarbeText, "-9999.0");
  // The black and white buttons set all 32 bands also in a one-band image, so the settings
  // list black-level values for bands 1 .. 8.
  PlotTool_Click(304);
  EXPECT_NE(paintSettingsText().find("Painting color: \t\t\t250|250|250|250 - 250|250|250|250 ... \r\n"),
            std::string::npos);
}

// The operand is checked before anything is changed: a refusal leaves the tool, the caption and
// the buttons as they were and only writes a status.
TEST_F(ToolButtons, ImageCopyBrushRefusesAnUnusableSecondaryOperand) {
  open();
  PlotTool_Click(5);
  // A made-up caption shows whether the window was refreshed, since a refresh writes the current
  // tool's caption over it.
  QFDIAPLT.caption = "kept";
  RMUsed[8] = 0;
  PlotTool_Click(59);
  EXPECT_EQ(ui.statusText(), "Image copy brush call with empty secondary operand: No brush source ...");
  EXPECT_EQ(PaintToolMode, 5);
  EXPECT_EQ(QFDIAPLT.caption, "kept");  // no refresh

  putImage(8, 6, 5, 3, 1, "source.fix");
  RMHdr[8].GeoNEPY = Fixed4::fromInt(1000);  // another pixel height
  PlotTool_Click(59);
  EXPECT_EQ(ui.statusText(), "Image copy brush call with illegal secondary operand: Differing geo coordinates ...");
  EXPECT_EQ(PaintToolMode, 5);
  EXPECT_EQ(QFDIAPLT.caption, "kept");

  // The operand may differ from the 6 x 5 accumulator with three bands in both size and band
  // count; this one is 9 x 9 with one band and is accepted.
  putImage(8, 9, 9, 1, 1, "other.fix");  // another size, the same pixel size
  PlotTool_Click(59);
  EXPECT_EQ(PaintToolMode, 59);
  EXPECT_EQ(QFDIAPLT.caption, "Image copy brush");
}

// Each button is clicked twice, first cancelled and then confirmed. Buttons 323 and 343 edit bands
// 1 to 4, 324 and 344 bands 5 to 8 of the same colour, so "first" shifts every comparison.
TEST_F(ToolButtons, ColourDialogsConfirmedAndCancelled) {
  open();
  PaintColor = bands({1, 2, 3, 4, 5, 6, 7, 8});
  FillBorderColor = bands({11, 12, 13, 14, 15, 16, 17, 18});
  struct Case {
    int16_t index;
    const char* title;
    const char* text;
    const char* firstLabel;
    PaintBands* colour;
    int first;
    bool toBox;
    const char* opening;
    const char* done;
  };
  const Case cases[] = {
      {323, "Painting color", "Grey values of channels 1 ... 4", "Channel 1", &PaintColor, 1, true,
       "Painting tools: Color selection by numeric dialog ...", "Painting tools: Color by numeric dialog selected."},
      {324, "Painting value/higher channels", "Grey values of channels 5 ... 8", "Channel5", &PaintColor, 5, true,
       "Painting tools: Higher channels by numeric dialog ...",
       "Painting tools: Colors/higher channels by numeric dialog selected."},
      {343, "Fill border color", "Grey values of channels 1 ... 4", " Channel 1", &FillBorderColor, 1, false,
       "Painting tools: Fill border color selection ...", "Painting tools: Fill border color selected."},
      {344, "Fill border color/higher channels", "grey values of channels 5 ... 8", " Channel 5",
       &FillBorderColor, 5, false, "Painting tools: Fill border color/higher channels ...",
       "Painting tools: Fill border color/higher channels selected."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Copied anew for each case, because the confirmed run of 323 has already changed the colour
    // that 324 starts from.
    const PaintBands before = *c.colour;
    // Cancelled: nothing changes, the opening status stays, no refresh.
    ui.valueAnswers.push_back({});
    ui.hiddenWindows.clear();
    ui.shownWindows.clear();
    PaintColorChanged = 0;
    PlotTool_Click(c.index);
    ASSERT_FALSE(ui.valueDialogs.empty());
    // Refers into the list of recorded requests. It must be read before the next click, which adds
    // a request and may move the list's elements.
    const ValueDialogRequest& q = ui.valueDialogs.back();
    EXPECT_FALSE(q.integer);
    EXPECT_EQ(q.title, c.title);
    EXPECT_EQ(q.text, c.text);
    EXPECT_EQ(q.caption[0], c.firstLabel);
    EXPECT_EQ(q.minimum[3], -256);
    EXPECT_EQ(q.maximum[3], 256);
    // The dialog's rows count from 0 and the bands from 1: for button 324 row 0 is band 5 and row
    // 3 is band 8.
    EXPECT_EQ(q.value[0], before[c.first]);
    EXPECT_EQ(q.value[3], before[c.first + 3]);
    EXPECT_EQ(*c.colour, before);
    EXPECT_EQ(ui.statusText(), c.opening);
    EXPECT_EQ(PaintColorChanged, 0);
    // The palette is hidden while the dialog stands and shown again exactly once, on the cancel
    // path too. PaintDialogOpen must be back at 0, or the palette would no longer come to the
    // front when it is deactivated.
    EXPECT_EQ(ui.hiddenWindows, std::vector<std::string>{"QFDIAPLT"});
    EXPECT_EQ(ui.shownWindows.size(), 1u);
    EXPECT_EQ(PaintDialogOpen, 0);

    // Confirmed: the four bands take the values, narrowed to 32-bit reals.
    ui.valueAnswers.push_back(accepted(-256, 0.1, 99.5, 256));
    PlotTool_Click(c.index);
    PaintBands expected = before;
    expected[c.first] = -256;
    expected[c.first + 1] = 0.1f;
    expected[c.first + 2] = 99.5f;
    expected[c.first + 3] = 256;
    EXPECT_EQ(*c.colour, expected);
    EXPECT_EQ(ui.statusText(), c.done);
    EXPECT_EQ(PaintColorChanged, 0);  // the refresh showed it
    // A confirmed painting colour lands in slot 1 and moves the next slot to 2, while a fill
    // border colour never enters the paintbox.
    EXPECT_EQ(PaintBoxNext, c.toBox ? 2 : 1);
    // Empties the used slot again so that the next case also starts at slot 1.
    PaintBoxNext = 1;
    PaintBox[1].fill(kPaintBoxEmpty);
  }
}

// The colour dialog returns only a colour, so a cancel looks like confirming the preset. The tool
// therefore takes over whatever comes back.
TEST_F(ToolButtons, RgbDialogHasNoCancelPath) {
  putImage(0, 4, 4, 3, 0, "rgb.fix");
  RMHdr[0].RadBLev = Fixed4::fromInt(0);  // light intensity: grey value = colour intensity
  RMHdr[0].RadWLev = Fixed4::fromInt(255);
  open();
  PaintColor = bands({10, 20, 30, 40, 50});
  const int32_t preset = paintDisplayColour(PaintColor);
  // Red is the lowest byte, then green, then blue: 10 + 5120 + 1966080 = 1971210.
  EXPECT_EQ(preset, 10 + 256 * 20 + 65536 * 30);
  ui.colorAnswers.push_back(preset);  // what a cancelled dialog gives back
  PlotTool_Click(310);
  EXPECT_EQ(ui.colorDialogs, std::vector<int32_t>{preset});
  EXPECT_EQ(ui.statusText(), "Painting tools: Color by RGB dialog selected.");
  // Taking the colour back writes bands 1 to 4, with 0 in the fourth, so even an unchanged preset
  // loses the 40 that stood there. Band 5 and above are left alone.
  EXPECT_EQ(PaintColor[4], 0.0f);  // RGB has no band 4
  EXPECT_EQ(PaintColor[5], 50.0f);
  EXPECT_EQ(PaintBox[1][1], 10.0f);  // stored as a chosen colour
  ui.colorAnswers.push_back(200 + 256 * 100 + 65536 * 7);
  PlotTool_Click(310);
  EXPECT_EQ(PaintColor, bands({200, 100, 7, 0, 50}));
  // Both colours were new to the paintbox, so slots 1 and 2 are filled.
  EXPECT_EQ(PaintBoxNext, 3);
  EXPECT_EQ(ui.statusText(), "Painting tools: Color by RGB dialog selected.");
}

TEST_F(ToolButtons, TextAndPointSignatureDialogsRestoreTheirValuesOnCancel) {
  open();
  // Values outside the dialog's ranges, which the dialog hands back limited.
  TEXTSIZE = 12;
  // A cancel must give back the stored -7 itself, not the limited value the dialog returned.
  TEXTSHIFT[1] = -7;
  TEXTSHIFT[2] = 3;
  TEXTMODE = 1;
  ui.valueAnswers.push_back({});
  ui.statusHistory.clear();
  PlotTool_Click(325);
  EXPECT_TRUE(ui.valueDialogs.back().integer);
  EXPECT_EQ(ui.valueDialogs.back().title, "Text settings");
  EXPECT_EQ(ui.valueDialogs.back().caption[3], "Text mode; 1=bold");
  EXPECT_EQ(TEXTSIZE, 12);
  EXPECT_EQ(TEXTSHIFT[1], -7);
  EXPECT_EQ(TEXTSHIFT[2], 3);
  EXPECT_EQ(TEXTMODE, 1);
  // A cancel leaves only the opening status; the closing one appears just after a confirmation.
  EXPECT_EQ(ui.statusHistory, std::vector<std::string>{"Painting tools: Text parameters ..."});
  // The rows are text size, the two shifts and the mode, in that order.
  ui.valueAnswers.push_back(accepted(4, -5, 5, 0));
  PlotTool_Click(325);
  EXPECT_EQ(TEXTSIZE, 4);
  EXPECT_EQ(TEXTSHIFT[1], -5);
  EXPECT_EQ(TEXTSHIFT[2], 5);
  EXPECT_EQ(TEXTMODE, 0);
  EXPECT_EQ(ui.statusText(), "Painting tools: Text parameters selected.");

  // Zero lies below the durability row's minimum of 25, so keeping the dialog's limited values
  // after a cancel would show up as a changed setting.
  PLTPointSignWidth = PLTPointSignOpacity = PLTPointSignDurability = 0;
  PLTPointSignSrcName = "sig.fix";
  ui.valueAnswers.push_back({});
  PlotTool_Click(330);
  EXPECT_EQ(ui.valueDialogs.back().title, "Point signature settings");
  EXPECT_EQ(ui.valueDialogs.back().minimum[2], 25);
  EXPECT_EQ(PLTPointSignWidth, 0);
  EXPECT_EQ(PLTPointSignOpacity, 0);
  EXPECT_EQ(PLTPointSignDurability, 0);
  EXPECT_EQ(PLTPointSignSrcName, "sig.fix");
  EXPECT_EQ(ui.statusText(), "Painting tools: Point signature parameters ...");
  ui.valueAnswers.push_back(accepted(5, 60, 80));
  PlotTool_Click(330);
  EXPECT_EQ(PLTPointSignWidth, 5);
  EXPECT_EQ(PLTPointSignOpacity, 60);
  EXPECT_EQ(PLTPointSignDurability, 80);
  // Confirming also replaces the name of the signature source, which the cancel above left at
  // "sig.fix".
  EXPECT_EQ(PLTPointSignSrcName, "<Neu>");
  EXPECT_EQ(ui.statusText(), "Painting tools: Point signature tool parameters selected.");
}

// Unlike the text dialog, these two write their "selected" status after a cancel as well, so only
// the parameter itself tells the two paths apart.
TEST_F(ToolButtons, PenAndBezierDialogs) {
  open();
  ui.valueAnswers.push_back({});
  PlotTool_Click(326);
  EXPECT_EQ(ui.valueDialogs.back().title, "Pen settings");
  EXPECT_EQ(ui.valueDialogs.back().caption[0], "Stiftgr\xC3\xB6sse");
  // The dialog has four rows but the pen needs one; the unused rows have a maximum of 0.
  EXPECT_EQ(ui.valueDialogs.back().maximum[1], 0);  // blank rows
  EXPECT_EQ(PENSIZE, 1);
  EXPECT_EQ(ui.statusText(), "Painting tools: Pen parameters selected.");
  ui.valueAnswers.push_back(accepted(9));
  PlotTool_Click(326);
  EXPECT_EQ(PENSIZE, 9);
  EXPECT_EQ(QFDIAPLT.ValPenSize, "9");

  ui.valueAnswers.push_back({});
  PlotTool_Click(328);
  EXPECT_EQ(STRAIN, 50);
  EXPECT_EQ(ui.statusText(), "Painting tools: B\xC3\xA9zier parameters selected.");
  ui.valueAnswers.push_back(accepted(80));
  PlotTool_Click(328);
  EXPECT_EQ(STRAIN, 80);
  EXPECT_EQ(ui.valueDialogs.back().caption[0], "B\xC3\xA9zier tension in %");
}

TEST_F(ToolButtons, BrushDialog) {
  open();
  // Confirmed unchanged: nothing set, the brush not rebuilt, the status all the same.
  PLTBrushRegen = 0;
  // The rows are mode, size, strength and opacity. Handing back the current parameters is a
  // confirmation without a change.
  ui.valueAnswers.push_back(accepted(BRUSHMODE, BRUSHSIZE, BRUSHSTRENGTH, BRUSHOPACITY));
  ui.statusHistory.clear();
  PlotTool_Click(327);
  EXPECT_EQ(ui.statusHistory,
            (std::vector<std::string>{"Painting tools: Brush parameters ..", "Painting tools: Brush parameters selected"}));
  EXPECT_EQ(PLTBrushRegen, 0);

  // Changed with mode 1: the round-brush button runs first, its status replaced.
  ui.valueAnswers.push_back(accepted(1, 7, 30, 40));
  ui.statusHistory.clear();
  PlotTool_Click(327);
  // Entry 0 is the opening status and entry 1 comes from the round-brush button, which the dialog
  // runs to set the mode. The dialog's own closing status must come last.
  EXPECT_EQ(ui.statusHistory[1], "Painting tools: Round brush selected ...");
  EXPECT_EQ(ui.statusText(), "Painting tools: Brush parameters selected");
  EXPECT_EQ(BRUSHMODE, 1);
  EXPECT_EQ(BRUSHSIZE, 7);
  EXPECT_EQ(BRUSHSTRENGTH, 30);
  EXPECT_EQ(BRUSHOPACITY, 40);
  // The brush buttons set this flag to -1 to ask for a new brush. A 0 together with a filled table
  // shows that the rebuilding has already been done by the time the click returns.
  EXPECT_EQ(PLTBrushRegen, 0);  // rebuilt
  EXPECT_FALSE(PLTBrushTable.empty());
  EXPECT_EQ(QFDIAPLT.looks[220], PaintButtonLook::Down);

  // Mode 0 through the squarish button; opacity 0 kept at 1 by the library.
  ui.valueAnswers.push_back(accepted(0, 7, 30, 0));
  PlotTool_Click(327);
  EXPECT_EQ(BRUSHMODE, 0);
  EXPECT_EQ(BRUSHOPACITY, 1);
  EXPECT_EQ(QFDIAPLT.looks[219], PaintButtonLook::Down);

  // Cancelled: nothing set.
  ui.valueAnswers.push_back({});
  // The previous step left mode 0 and size 7, neither of them the start value, so a reset to the
  // defaults would be noticed too.
  PlotTool_Click(327);
  EXPECT_EQ(BRUSHMODE, 0);
  EXPECT_EQ(BRUSHSIZE, 7);
}

// Both file dialogs are cancelled, so no image is read. The titles and statuses alone show that
// 331 serves the secondary and 332 the tertiary operand.
TEST_F(ToolButtons, PointSignatureOperandsAreRead) {
  open();
  // A cancelled file dialog still ends with the closing status.
  ui.fileAnswers.push_back({});
  PlotTool_Click(331);
  EXPECT_EQ(ui.fileDialogs.back().title, "Open new left-click-signature and read into secondary operand");
  EXPECT_EQ(ui.statusText(), "Point signature tool: New secondary operand/left-click-signature.");
  ui.fileAnswers.push_back({});
  PlotTool_Click(332);
  EXPECT_EQ(ui.fileDialogs.back().title, "Open new right-click-signature and read into tertiary operand");
  EXPECT_EQ(ui.statusText(), "Point signature tool: New tertiary operand/right-click-signature.");
}

// A stroke of one pixel into the accumulator, journaled.
void stroke(float value) {
  const float z[3] = {value, value, value};
  // The window's first opening leaves geo coordinates set, while the point (2, 3) is meant as
  // column and row of the image.
  COORDMODE = 0;
  PLTPixel(RM00, 0, PLTPt{2, 3}, std::span<const float>(z, 3));
  // The mark closes the stroke in the journal, so one undo takes back exactly one call of this
  // function.
  PLTJournalMark();
}

// Two strokes on the same pixel give it the history 100, 7, 9. Each undo must restore the value
// before the last stroke, first 7 and then the fixture's 100.
TEST_F(ToolButtons, UndoTakesBackAStrokeAndMarksTheAccumulatorChanged) {
  open();
  // Cleared before the strokes, so the test can see that the accumulator counts as changed after
  // an undo as well.
  RMAccChanged = 0;
  stroke(7);
  stroke(9);
  ASSERT_EQ(RM00(2, 3, 1), 9.0f);
  PlotTool_Click(998);
  EXPECT_EQ(RM00(2, 3, 1), 7.0f);
  EXPECT_EQ(RMAccChanged, -1);  // a closing program offers to save
  EXPECT_EQ(QFDIAPLT.UndoPointer, std::to_string(PLTJournalPos));
  EXPECT_EQ(ui.shownRegisters, std::vector<int32_t>{0});
  PlotTool_Click(998);
  EXPECT_EQ(RM00(2, 3, 1), 100.0f);

  // Commit, then undo changes nothing.
  stroke(5);
  // The commit empties the journal but keeps the pixel, so 5 becomes final and the undo below has
  // nothing left to restore.
  PlotTool_Click(999);
  EXPECT_EQ(PLTJournalPos, 0);
  EXPECT_EQ(QFDIAPLT.UndoPointer, "0");
  RMAccChanged = 0;
  PlotTool_Click(998);
  EXPECT_EQ(RM00(2, 3, 1), 5.0f);
  // An undo with an empty journal writes nothing and must not mark the accumulator as changed.
  EXPECT_EQ(RMAccChanged, 0);
}

// Tools 7 and 10 close their figure. Taking back such a stroke goes over to the matching open
// tool, 6 or 9, and sets its active flag to -1, so drawing goes on from the reopened figure.
TEST_F(ToolButtons, UndoFallsBackFromClosingFigures) {
  open();
  struct Case {
    int16_t tool, fallback;
    int16_t* flag;
    const char* status;
  };
  const Case cases[] = {
      {7, 6, &PaintPolyActive, "Back: Polygon pen to polyline pen changed ..."},
      {10, 9, &PaintBezierActive, "Back: Poly B\xC3\xA9zier pen to colsed poly B\xC3\xA9zier pen changed ..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    PlotTool_Click(c.tool);
    // Gives the undo a journaled stroke to take back.
    stroke(3);
    PlotTool_Click(998);
    EXPECT_EQ(PaintToolMode, c.fallback);
    EXPECT_EQ(*c.flag, -1);
    EXPECT_EQ(ui.statusText(), c.status);
    EXPECT_EQ(QFDIAPLT.caption, PaintToolNames[c.fallback]);
  }
  // Any other tool stays.
  PlotTool_Click(5);
  PlotTool_Click(998);
  EXPECT_EQ(PaintToolMode, 5);
}

// Compares the whole settings text character by character, so every value it prints is either set
// here or is a start value, such as Bézier tension 50 and brush opacity 100.
TEST_F(ToolButtons, SettingsText) {
  open();
  PlotTool_Click(8);
  // Whole numbers are printed without decimals and 1.5 with one; the -9999 shows that the empty
  // value is written as a plain number.
  PaintColor = bands({1.5f, 2, 3, 4, 5, 6, 7, -9999});
  FillBorderColor = bands({255, 255, 255, 255, 255, 255, 255, 255});
  PLTSet("BRUSHSIZE", 3.0);
  PLTSet("BRUSHSTRENGTH", 80.0);
  PLTSet("PENSIZE", 2.0);
  TEXTSHIFT[1] = -1;
  TEXTSHIFT[2] = 4;
  PLTPointSignWidth = 3;
  PLTPointSignOpacity = 50;
  PLTPointSignDurability = 75;
  // Set by hand to fix the undo buffer line of the text; no stroke is drawn afterwards.
  PLTJournalSize = 100000;
  // Cleared after the tool was selected, so that only the two statuses of button 881 remain to be
  // compared.
  ui.statusHistory.clear();
  PlotTool_Click(881);
  const std::string expected =
      "\r\n"
      "\r\n"
      "Actual settings \r\n"
      "\r\n"
      "(Main settings)\r\n"
      "\r\n"
      "Selected tool: \t\t\tB\xC3\x89ZIER PEN\r\n"
      "Tool comment:\t\t\tDown: tangent begin, up: tangent end, 1st: start point, 2nd: end point. Right click: pipette\r\n"
      "Painting color: \t\t\t1.5|2|3|4 - 5|6|7|-9999 ... \r\n"
      "Fill border color: \t\t\t255|255|255|255 - 255|255|255|255 ... \r\n"
      "\r\n"
      "\r\n"
      "The Set\r\n"
      "\r\n"
      "(Background default values)\r\n"
      "\r\n"
      "Brush size (0..50): \t\t\t3\r\n"
      "Brush mode (0=squarish, 1=round): \t1\r\n"
      "Brush strength (0..100): \t\t80 %\r\n"
      "Bruch opacity (1..100): \t\t100 %\r\n"
      "Coord mode (0=Image, 1=Geo, 2=Output): \t1\t(Die Zeichenwerkzeuge arbeiten immer in Bildkoordinaten)\r\n"
      "Pen size (0..50): \t\t\t2\r\n"
      "B\xC3\xA9zier tension (20..80): \t\t50\r\n"
      "Text size (10..200): \t\t\t1\r\n"
      "Text mode (0=regular, 1=bold): \t\t0\r\n"
      "Text shift (-5,-5..5,5): \t\t\t-1|4\r\n"
      "Text color: \t\t\t255|255|255|255 - 255|255|255|255 ... \r\n"
      "\r\n"
      "Broadening pixel: \t\t\t3\r\n"
      "Broadening opacity: \t\t\t50\r\n"
      "Broadening durability: \t\t75\r\n"
      "\r\n"
      "Generieration parameter \r\n"
      "\r\n"
      "(Not changeable)\r\n"
      "\r\n"
      "Pen size maximum:      \t\t50\r\n"
      "Brush size maximum:      \t\t50\r\n"
      "Undo buffer size:   \t\t\t100000\r\n"
      "Fill stack deepth:   \t\t\t1000000\r\n"
      "Fill timeout:      \t\t\t100000000\r\n"
      "Fill change-direction-limit:\t\t32\r\n"
      "\r\n";
  // Stops the test if no window was opened, because the lines below read element 0.
  ASSERT_EQ(ui.textWindows.size(), 1u);
  EXPECT_EQ(ui.textWindows[0].text, expected);
  EXPECT_EQ(ui.textWindows[0].title, "Painting tools: Actual settings");
  EXPECT_FALSE(ui.textWindows[0].modal);
  EXPECT_EQ(ui.statusHistory,
            (std::vector<std::string>{"Painting tools: Actual help ...", "Painting tools: Actual settings ... finished."}));
}

}  // namespace
}  // namespace qlb::test
