// The mouse tools' readout in the status field, the colour picks, the control-point input
// through the picture's events, the undo state after a release, the view drag of the
// display tool, and events in or beyond the accumulator's frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fix/coords.h"
#include "geometry/control_points.h"
#include "geometry/pass_window.h"
#include "mainwindow/menu_table.h"
#include "mouse_fixture.h"

namespace qlb {
namespace {

using test::MouseToolTest;
using test::Pixels;

class MouseEvents : public MouseToolTest {
 protected:
  void SetUp() override {
    MouseToolTest::SetUp();
    putImage(0, 40, 30, 2);
    RM00(12, 3, 1) = 127.5f;
    RM00(12, 3, 2) = 5;
    PLTJournalClose();
    PLTJournalOpen(RM00);
  }
  // The status texts written by a script.
  std::vector<std::string> statusOf(const std::string& script) {
    ui.statusHistory.clear();
    run(script);
    return ui.statusHistory;
  }
};

TEST_F(MouseEvents, ReadoutShowsWhereTheToolAndWindowAllowIt) {
  FIXCoordParamsOut params;
  FIXCoordParams(RMHdr[0], params);
  double mx = 0, my = 0;
  FIXCoordPixToMm(RMHdr[0], 12, 3, mx, my);
  const std::string readout = "11.0000,2.0000 " + params.unitLabel + " (" + formatPattern(mx, "0.00") + "," +
                              formatPattern(my, "0.00") + " mm) 12,3:  Grey value 127.50  005.00 ";
  struct Case {
    const char* name;
    int32_t tool;
    int16_t windowOpen, passInput;
    const char* script;
    bool shown;
  };
  const Case cases[] = {
      {"pointer tool without a button", 1, 0, 0, "h 12 3", true},
      {"pointer tool with the window open", 1, -1, 0, "h 12 3", true},
      {"pointer tool during control-point input", 1, 0, -1, "h 12 3", false},
      {"pipette without a button", 2, -1, 0, "h 12 3", false},
      {"pipette with the left button", 2, -1, 0, "m 12 3", true},
      {"line pen with the window open", 5, -1, 0, "m 12 3", false},
      {"line pen with the window closed", 5, 0, 0, "m 12 3", true},
      {"display tool without a button", 0, 0, 0, "h 12 3", false},
      {"right button", 1, 0, 0, "M 12 3", false},
  };
  for (const Case& c : cases) {
    useTool(c.tool);
    PaintWindowOpen = c.windowOpen;
    GEOPassInputActive = c.passInput;
    const std::vector<std::string> seen = statusOf(c.script);
    EXPECT_EQ(seen, c.shown ? std::vector<std::string>{readout} : std::vector<std::string>{}) << c.name;
  }
  GEOPassInputActive = 0;
}

TEST_F(MouseEvents, OutermostFrameAndBeyondShowNothingAndPaintNothing) {
  useTool(4);
  // Columns -15 .. 56 and rows -15 .. 46 are in the matrix; its outermost ones are left alone.
  const FIXMatrix before = RM00;
  for (const char* script : {"m -15 10", "m 56 10", "m 10 -15", "m 10 46", "m -40 -40", "m 300 10"})
    EXPECT_TRUE(statusOf(script).empty()) << script;
  EXPECT_TRUE(changed(before).empty());
  EXPECT_EQ(statusOf("m -14 10").size(), 1u);
  EXPECT_EQ(statusOf("m 55 45").size(), 1u);
  EXPECT_EQ(changed(before), (Pixels{{-14, 10}, {55, 45}}));
}

TEST_F(MouseEvents, PressesAndReleasesInOrBeyondTheFrameAreHarmless) {
  for (int32_t tool : {0, 1, 2, 3, 5, 6, 7, 8, 14, 15, 16, 19, 37, 49, 59, 61, 117}) {
    useTool(tool);
    PaintPolyActive = PaintBezierActive = PaintFigureStartSet = 0;
    const PaintBands colour = PaintColor, border = FillBorderColor;
    for (const char* script : {"d -15 -15, u -15 -15, D -15 -15, U -15 -15", "d -300 20, m -290 20, u -280 20",
                               "D 900 900, U 900 900, d 41 900, u 900 -900", "D 56 46, d 56 46, u 56 46"}) {
      run(script);
    }
    // Picks beyond the matrix take nothing; the outermost frame pixel holds 0 like the
    // painting colour's own 200 would not.
    if (tool != 2 && tool != 19) {
      EXPECT_EQ(PaintColor[3], colour[3]) << tool;
    }
    EXPECT_EQ(FillBorderColor[3], border[3]) << tool;
    EXPECT_EQ(COORDMODE, 1) << tool;
  }
}

TEST_F(MouseEvents, ColourPicksTakeEveryBandOfThePressedPixel) {
  PaintColor.fill(9);
  FillBorderColor.fill(8);
  useTool(5);
  run("D 12 3");  // a right press in a drawing tool picks the painting colour
  EXPECT_EQ(PaintColor[1], 127.5f);
  EXPECT_EQ(PaintColor[2], 5);
  EXPECT_EQ(PaintColor[3], 9);  // bands the image does not have stay
  // The palette shows the picked colour and keeps it in the paintbox.
  EXPECT_EQ(QFDIAPLT.ZeichenfarbeText, "127.5|5.0");
  EXPECT_EQ(PaintBox[1], PaintColor);

  useTool(19);
  run("D 12 3");  // the filling tool's right press picks the border colour
  EXPECT_EQ(FillBorderColor[1], 127.5f);
  EXPECT_EQ(FillBorderColor[2], 5);
  EXPECT_EQ(PaintBox[2][1], kPaintBoxEmpty);  // a border colour goes into no paintbox slot

  PaintColor.fill(9);
  useTool(2);
  run("d 12 3");  // pipette: left press picks, ...
  EXPECT_EQ(PaintColor[1], 127.5f);
  PaintColor.fill(9);
  RM00(13, 3, 1) = 77;
  run("u 13 3");  // ... and the release picks again where it ends
  EXPECT_EQ(PaintColor[1], 77);

  // Beyond the matrix there is no pixel to pick.
  PaintColor.fill(9);
  run("d 57 3, u 57 3, D -16 -16");
  EXPECT_EQ(PaintColor[1], 9);
  EXPECT_EQ(FillBorderColor[1], 127.5f);
}

TEST_F(MouseEvents, ControlPointsAreCaughtBoundMovedAndAdded) {
  std::vector<std::string> popups;
  HFShowPopupMenu = [&](const std::string& name) { popups.push_back(name); };
  resetControlPointTable();
  resetPassPointWindow();
  GEOPassInputActive = -1;
  // Pass points at pixels (11, 11) and (13, 12): geo (10, 10) and (12, 11).
  GEOPassCount = 2;
  GEOPassPointTable(1, 2) = 10;
  GEOPassPointTable(1, 3) = 10;
  GEOPassPointTable(2, 2) = 12;
  GEOPassPointTable(2, 3) = 11;
  useTool(1);

  // Without a button the status stays; both points lie within five pixels: the higher wins.
  EXPECT_TRUE(statusOf("h 12 11").empty());
  EXPECT_EQ(GEOCaughtPoint, 2);
  EXPECT_EQ(passWindow().touched, "Point 2 catched");
  EXPECT_FALSE(GeoPassItemEnabled(40));
  EXPECT_FALSE(GeoPassItemEnabled(60));
  EXPECT_EQ(ui.picturePointers.back(), PicturePointer::SizeAll);
  // The right button opens the control-point popup.
  run("M 12 11");
  EXPECT_EQ(popups, std::vector<std::string>{"mnuPasspunktPopup"});

  // Press on the caught point, release elsewhere: the point moves there.
  run("d 12 11");
  EXPECT_EQ(GEOMovingPoint, 2);
  run("h 30 20");
  EXPECT_EQ(passWindow().touched, "Point 2 bounded");
  EXPECT_TRUE(GeoPassItemEnabled(40));
  EXPECT_EQ(ui.picturePointers.back(), PicturePointer::Crosshair);
  run("u 30 20");
  EXPECT_EQ(GEOPassCount, 2);
  EXPECT_EQ(GEOPassPointTable(2, 2), 29);
  EXPECT_EQ(GEOPassPointTable(2, 3), 19);
  EXPECT_EQ(GEOMovingPoint, -1);
  EXPECT_EQ(ui.picturePointers.back(), PicturePointer::Default);

  // A click where nothing is caught adds a new point there.
  run("h 35 5, d 35 5, u 35 5");
  EXPECT_EQ(GEOPassCount, 3);
  EXPECT_EQ(GEOPassPointTable(3, 2), 34);
  EXPECT_EQ(GEOPassPointTable(3, 3), 4);
  EXPECT_EQ(GEOCursorPixelX, 35);
  EXPECT_EQ(GEOCursorPixelY, 5);

  HFShowPopupMenu = nullptr;
  GEOPassInputActive = 0;
  resetPassPointWindow();
  resetControlPointTable();
}

TEST_F(MouseEvents, ReleaseShowsTheToolAndTheUndoStateUpToTwentyBeforeTheEnd) {
  PLTJournalSize = 28;  // a point stroke takes 4 entries: the limit 8 is met by the second
  PLTJournalClose();
  PLTJournalOpen(RM00);
  useTool(3);
  PaintWindowOpen = -1;
  int observed = 0;
  PaintPaletteObserver = [&] { ++observed; };
  run("d 5 5");
  EXPECT_EQ(statusOf("u 5 5"), std::vector<std::string>{PaintToolCaption + " ... "});
  EXPECT_TRUE(QFDIAPLT.undoEnabled);
  EXPECT_EQ(QFDIAPLT.UndoPointer, "4");
  run("d 6 5, u 6 5");
  EXPECT_EQ(PLTJournalPos, 8);
  EXPECT_FALSE(QFDIAPLT.undoEnabled);
  EXPECT_EQ(QFDIAPLT.UndoPointer, "Undo overflow");
  EXPECT_GE(observed, 2);
  EXPECT_EQ(PaintDisplayPending, -1);
}

TEST_F(MouseEvents, TrappedFailuresEndTheEventQuietlyAndGiveTheCoordinateModeBack) {
  // A character the pixel glyphs do not have fails inside the drawing.
  useTool(22);
  ui.inputAnswers.push_back("\xe4\xb8\xad");
  const size_t boxes = ui.boxes.size();
  run("d 5 5");
  EXPECT_TRUE(statusOf("u 5 5").empty());
  EXPECT_EQ(FIXErrCode, err::Trapped);
  EXPECT_EQ(*FIXSysErrNumber, 9);
  EXPECT_EQ(COORDMODE, 1);
  EXPECT_EQ(ui.boxes.size(), boxes);
  // A move or a press that fails (no zoom to divide by) is dropped quietly too.
  FIXErrCode = 0;
  const float x = xOf(5), y = yOf(5);
  DSPZoom = 0;
  EXPECT_NO_THROW(Picture1_MouseMove(1, 0, x, y));
  EXPECT_EQ(FIXErrCode, err::Trapped);
  FIXErrCode = 0;
  EXPECT_NO_THROW(Picture1_MouseDown(1, 0, x, y));
  EXPECT_EQ(FIXErrCode, err::Trapped);
  EXPECT_EQ(HFMouseBusy, 0);
  DSPZoom = 1;
}

// ---- the display tool --------------------------------------------------------------------------

TEST_F(MouseToolTest, DisplayToolDragsTheViewAndAClickKeepsIt) {
  putImage(0, 300, 200, 1);
  RMShown = 0;
  DSPMaxWidth = 100;
  DSPMaxHeight = 80;
  QLBImageShow(0, true);
  HF.HScroll1.userChange(50);
  HF.VScroll1.userChange(40);
  const int32_t x0 = DSPOffsetX, y0 = DSPOffsetY;
  useTool(0);
  run("d 100 100, u 100 100");
  EXPECT_EQ(DSPOffsetX, x0);
  EXPECT_EQ(DSPOffsetY, y0);
  // The picture follows the mouse: 10 pixels east and 5 south move the view west and north.
  run("d 100 100, u 110 95");
  EXPECT_EQ(DSPOffsetX, x0 - 10);
  EXPECT_EQ(DSPOffsetY, y0 + 5);
  run("d 100 100, u 100 100");
  EXPECT_EQ(DSPOffsetX, x0 - 10);
  EXPECT_EQ(DSPOffsetY, y0 + 5);
}

}  // namespace
}  // namespace qlb
