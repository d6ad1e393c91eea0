// The mouse tools on the main picture: what each tool paints for a script of presses, drags
// and releases, where it leaves the figure points and the journal, what the status field
// shows, the colour picks, the control-point input, the view drag of the display tool and
// the way back to the user's coordinate mode.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geometry/control_points.h"
#include "geometry/pass_window.h"
#include "mainwindow/menu_table.h"
#include "mouse_fixture.h"
#include "painting/bezier.h"
#include "plot/curves.h"
#include "plot/brush_dabs.h"
#include "plot/parameters.h"
#include "plot/path.h"
#include "plot/shapes.h"
#include "registerwindows/dump_window.h"

namespace qlb {
namespace {

using test::MouseToolTest;
using test::Pixels;

struct StrokeCase {
  const char* name;
  int32_t tool;
  std::function<void()> prepare;  // may be empty
  const char* script;
  std::function<Pixels()> want;   // the pixels of band 1 that change
  int32_t marks;
  std::optional<PLTPt> cursor;    // PLTCursor afterwards
};

class MouseStrokes : public MouseToolTest {};

TEST_F(MouseStrokes, EachToolPaintsItsFigureAndMarksTheJournal) {
  const std::vector<StrokeCase> cases = {
      {"point pen", 3, {}, "d 5 5, u 5 5", [] { return Pixels{{5, 5}}; }, 1, {}},
      // The release of a double click does only the tool's double-click action.
      {"point pen double click", 3, {}, "d 5 5, u 5 5, 2, u 5 5", [] { return Pixels{{5, 5}}; }, 1, {}},
      {"permanent point pen", 4, {}, "d 5 5, m 6 5, m 7 6, u 7 6", [] { return Pixels{{6, 5}, {7, 6}}; }, 1,
       PLTPt{5, 5}},
      {"line pen", 5, {}, "d 2 3, m 4 3, m 5 3, u 6 3", [] { return rect(2, 3, 6, 3, false); }, 1, PLTPt{2, 3}},
      {"freehand pen", 12, {}, "d 2 3, m 4 3, m 4 5, u 6 5",
       [] {
         Pixels p = rect(2, 3, 4, 3, false);
         p.merge(rect(4, 3, 4, 5, false));
         p.merge(rect(4, 5, 6, 5, false));
         return p;
       },
       1, PLTPt{6, 5}},
      {"polyline ended by a right press", 6, {}, "d 2 2, u 4 2, d 9 9, u 4 5, D 0 0",
       [] {
         Pixels p = rect(2, 2, 4, 2, false);
         p.merge(rect(4, 2, 4, 5, false));
         return p;
       },
       2, PLTPt{4, 5}},
      {"polygon closed by a right press", 7, {}, "d 2 2, u 6 2, d 6 6, u 6 6, d 2 6, u 2 6, D 2 6",
       [] { return rect(2, 2, 6, 6, true); }, 4, PLTPt{2, 2}},
      {"polygon closed by a double click", 7, {}, "d 2 2, u 6 2, d 6 6, u 6 6, d 2 6, u 2 6, 2, u 2 6",
       [] { return rect(2, 2, 6, 6, true); }, 4, PLTPt{2, 2}},
      {"rectangle outline", 14, [] { PaintFillMode = 0; }, "d 2 2, m 9 9, u 6 5",
       [] { return rect(2, 2, 6, 5, true); }, 1, PLTPt{6, 5}},
      {"rectangle filled", 14, [] { PaintFillMode = 1; }, "d 2 2, u 6 5", [] { return rect(2, 2, 6, 5, false); }, 1,
       PLTPt{6, 5}},
      {"circle", 15, [] { PaintFillMode = 0; }, "d 20 15, u 24 18",
       [] { return reference([](FIXMatrix& m) { PLTCircle(m, 1, {20, 15}, 5, grey(), std::span<const float>(BandEmpty + 1, 32)); }); },
       1, PLTPt{24, 18}},
      {"ellipse filled", 16, [] { PaintFillMode = 1; }, "d 20 15, u 26 12",
       [] { return reference([](FIXMatrix& m) { PLTEllipse(m, 1, {20, 15}, 6, 3, grey(), grey()); }); }, 1,
       PLTPt{26, 12}},
      {"fill inside a border", 19,
       [] {
         FillBorderColor.fill(255);
         for (auto [c, r] : rect(2, 2, 6, 6, true)) RM00(c, r, 1) = 255;
       },
       "d 4 4, u 30 20", [] { return rect(3, 3, 5, 5, false); }, 1, PLTPt{4, 4}},
      {"point brush", 37, [] { PLTSet("BRUSHSIZE", 3.0); }, "d 10 10, m 12 10, u 11 11",
       [] { return reference([](FIXMatrix& m) { PLTBrush(m, 1, {11, 11}, grey()); }); }, 1, {}},
      {"permanent brush", 38, [] { PLTSet("BRUSHSIZE", 2.0); }, "d 10 10, m 12 10, u 14 10",
       [] {
         return reference([](FIXMatrix& m) {
           PLTBrush(m, 1, {12, 10}, grey());
           PLTBrush(m, 1, {14, 10}, grey());
         });
       },
       1, PLTPt{10, 10}},
      {"filter brush", 61, [] { RM00(10, 10, 1) = 160; }, "d 9 10, m 10 10, u 10 10",
       [] {
         return reference([](FIXMatrix& m) {
           PLTFilterBrush(m, 1, {10, 10});
           PLTFilterBrush(m, 1, {10, 10});
         });
       },
       1, {}},
      // Tool 59 marks the journal even when RM08 holds nothing to copy from.
      {"image copy brush without RM08", 59, [] { RMUsed[8] = 0; }, "d 5 5, m 6 5, u 7 5", [] { return Pixels{}; },
       1, {}},
      {"zero tool", 99, {}, "D 5 5, d 5 5, m 6 6, u 6 6", [] { return Pixels{}; }, 0, {}},
  };
  for (const StrokeCase& c : cases) {
    SCOPED_TRACE(c.name);
    putImage(0, 40, 30, 1);
    PLTJournalClose();
    PLTJournalOpen(RM00);
    PLTCursor = {0, 0};
    PaintPolyActive = PaintBezierActive = PaintFigureStartSet = 0;
    useTool(c.tool);
    if (c.prepare) c.prepare();
    const FIXMatrix before = RM00;
    const Pixels want = c.want();
    RMAccChanged = 0;
    run(c.script);
    EXPECT_EQ(changed(before), want);
    EXPECT_EQ(marks(), c.marks);
    if (c.cursor) {
      EXPECT_EQ(PLTCursor, *c.cursor);
    }
    // Every stroke that changed pixels leaves the accumulator marked changed.
    EXPECT_EQ(RMAccChanged, want.empty() ? 0 : -1);
    EXPECT_EQ(COORDMODE, 1);
    EXPECT_EQ(PaintPolyActive, 0);
    EXPECT_EQ(FIXErrCode, 0);
  }
}

// ---- Bezier pens ----------------------------------------------------------------------------

class MouseBezier : public MouseToolTest {
 protected:
  void SetUp() override {
    MouseToolTest::SetUp();
    putImage(0, 140, 60, 1);
    PLTJournalClose();
    PLTJournalOpen(RM00);
    PLTSet("STRAIN", 50.0);
  }
};

TEST_F(MouseBezier, TangentPointsLieAtHalfTheChordAndTheCurveIsDrawn) {
  useTool(8);
  const FIXMatrix before = RM00;
  // Start (10, 10) with its tangent dragged upwards, end (110, 10) with the outgoing tangent
  // dragged up as well: the curve arrives from below.
  run("d 10 10, u 10 13");
  EXPECT_EQ(PaintBezierActive, -1);
  EXPECT_EQ(PLTLastControl, (PLTPt{10, 13}));
  EXPECT_TRUE(changed(before).empty());
  run("d 110 10, u 110 30");
  EXPECT_EQ(PaintBezierActive, 0);
  EXPECT_NEAR(PLTLastControl[0], 10, 1e-6);
  EXPECT_NEAR(PLTLastControl[1], 60, 1e-6);
  EXPECT_NEAR(PLTNextCtrlPoint[0], 110, 1e-6);
  EXPECT_NEAR(PLTNextCtrlPoint[1], 60, 1e-6);
  EXPECT_NEAR(PLTMirrorPoint[0], 110, 1e-6);
  EXPECT_NEAR(PLTMirrorPoint[1], -40, 1e-6);
  const Pixels want =
      reference(before, [](FIXMatrix& m) { PLTBezier(m, 1, {10, 10}, {10, 60}, {110, -40}, {110, 10}, grey()); });
  EXPECT_EQ(changed(before), want);
  EXPECT_TRUE(want.count({10, 10}) && want.count({110, 10}));
  EXPECT_EQ(marks(), 1);
}

TEST_F(MouseBezier, ChainingPenGoesOnFromTheLastEndAndEndsByRightPressOrDoubleClick) {
  for (const char* end : {"D 0 0", "2, u 70 30"}) {
    SCOPED_TRACE(end);
    PLTJournalClose();
    PLTJournalOpen(RM00);
    useTool(9);
    PaintBezierActive = PaintFigureStartSet = 0;
    run("d 10 10, u 10 20, d 50 10, u 60 10");
    EXPECT_EQ(PaintBezierActive, -1);
    EXPECT_EQ(PLTCursor, (PLTPt{50, 10}));
    // The next segment leaves along the dragged tangent, at half the chord of 40.
    EXPECT_NEAR(PLTLastControl[0], 70, 1e-6);
    EXPECT_NEAR(PLTLastControl[1], 10, 1e-6);
    run("d 90 10, u 90 0");
    EXPECT_EQ(PLTCursor, (PLTPt{90, 10}));
    EXPECT_EQ(marks(), 2);
    run(end);
    EXPECT_EQ(PaintBezierActive, 0);
    EXPECT_EQ(PaintFigureStartSet, 0);
    EXPECT_EQ(marks(), 2);
  }
}

TEST_F(MouseBezier, ClosingPenClosesOnlyOnARightPress) {
  struct Case {
    const char* end;
    bool closes;
  };
  for (const Case& c : {Case{"D 0 0", true}, Case{"2, u 70 30", false}}) {
    SCOPED_TRACE(c.end);
    putImage(0, 140, 60, 1);
    PLTJournalClose();
    PLTJournalOpen(RM00);
    useTool(10);
    PaintBezierActive = PaintFigureStartSet = 0;
    const FIXMatrix before = RM00;
    run("d 10 10, u 10 20");
    // The closing control point: the start tangent mirrored at the start.
    EXPECT_EQ(PLTStartControl, (PLTPt{10, 0}));
    EXPECT_EQ(PLTFigureStart, (PLTPt{10, 10}));
    run("d 60 10, u 60 20");
    const PLTPt out = PLTLastControl;
    run(c.end);
    Pixels want = reference(before, [](FIXMatrix& m) { PLTBezier(m, 1, {10, 10}, {10, 35}, {60, -15}, {60, 10}, grey()); });
    if (c.closes) {
      want.merge(reference(before, [&](FIXMatrix& m) { PLTBezier(m, 1, {60, 10}, out, {10, 0}, {10, 10}, grey()); }));
      EXPECT_EQ(PLTCursor, (PLTPt{10, 10}));
      EXPECT_EQ(PLTLastControl, (PLTPt{10, 0}));
    }
    EXPECT_EQ(changed(before), want);
    EXPECT_EQ(marks(), c.closes ? 2 : 1);
    EXPECT_EQ(PaintBezierActive, 0);
    EXPECT_EQ(PaintFigureStartSet, 0);
  }
}

// A right press on a closing tool with no figure under way has nothing to close: no stray
// line from points of an earlier figure.
TEST_F(MouseToolTest, ClosingRightPressWithoutAFigureDrawsNothing) {
  for (int32_t tool : {7, 10}) {
    useTool(tool);
    PLTCursor = PLTNextPoint = {3, 3};
    PLTFigureStart = {20, 20};
    const FIXMatrix before = RM00;
    run("D 8 8");
    EXPECT_TRUE(changed(before).empty()) << tool;
    EXPECT_EQ(marks(), 0) << tool;
  }
}

// ---- copy and clone brushes ------------------------------------------------------------------

TEST_F(MouseToolTest, CopyBrushTakesItsDistanceFromTheRightAndLeftPresses) {
  putImage(0, 220, 160, 1, true);
  PLTJournalClose();
  PLTJournalOpen(RM00);
  useTool(49);
  run("D 100 100");
  EXPECT_EQ(ui.statusText(), "Kopierpinsel: Neuer Quellpunkt (100, 100) ausgewählt ...");
  EXPECT_EQ(PLTCopySourceNew, -1);
  run("d 200 150");
  EXPECT_EQ(ui.statusText(), "Copy brush: New copy distance (-100, -50) ..");
  EXPECT_EQ(PLTCopyDistance, (std::array<int32_t, 2>{-100, -50}));
  EXPECT_EQ(PLTCopySourceNew, 0);
  const FIXMatrix before = RM00;
  run("m 201 150, u 202 151");
  EXPECT_EQ(changed(before), (Pixels{{201, 150}, {202, 151}}));
  EXPECT_EQ(RM00(201, 150, 1), patternValue(101, 100, 1));
  EXPECT_EQ(RM00(202, 151, 1), patternValue(102, 101, 1));
  EXPECT_EQ(marks(), 1);
  // A drag that starts while the source is new takes the distance from its first move.
  run("D 10 10, m 30 20");
  EXPECT_EQ(ui.statusText(), "Copy brush: New copy distance (-20, -10) ...");
  EXPECT_EQ(RM00(30, 20, 1), patternValue(10, 10, 1));
}

TEST_F(MouseToolTest, ImageCopyBrushClonesFromTheSamePlaceInRM08) {
  putImage(8, 40, 30, 1, true);
  // RM08's grid starts two columns and one row further east and north.
  RMHdr[8].GeoSWPX = Fixed4::fromInt(2);
  RMHdr[8].GeoSWPY = Fixed4::fromInt(1);
  RMHdr[8].GeoNEPX = Fixed4::fromInt(41);
  RMHdr[8].GeoNEPY = Fixed4::fromInt(30);
  useTool(59);
  const FIXMatrix before = RM00;
  run("d 10 10, m 11 10, u 12 12");
  EXPECT_EQ(changed(before), (Pixels{{11, 10}, {12, 12}}));
  EXPECT_EQ(RM00(11, 10, 1), patternValue(9, 9, 1));
  EXPECT_EQ(RM00(12, 12, 1), patternValue(10, 11, 1));
  EXPECT_EQ(marks(), 1);
}

// ---- text and sign boxes -----------------------------------------------------------------------

TEST_F(MouseToolTest, CancelledTextAndSignBoxesDrawTheEmptyAnswer) {
  useTool(22);
  PaintTextInput.text = "abc";
  ui.inputAnswers.push_back(std::nullopt);
  const FIXMatrix before = RM00;
  run("d 20 15, u 20 15");
  ASSERT_EQ(ui.inputBoxes.size(), 1u);
  EXPECT_EQ(ui.inputBoxes[0], (std::vector<std::string>{"Text ...", "Pixel text tool", "abc"}));
  EXPECT_EQ(PaintTextInput.text, "");
  EXPECT_TRUE(changed(before).empty());
  EXPECT_EQ(marks(), 1);
  // The text's grey is the painting colour.
  EXPECT_EQ(TEXTVALUE[1], 200);

  useTool(23);
  PaintTextInput.code = "65";
  ui.inputAnswers.push_back(std::nullopt);
  run("d 20 15, u 20 15");
  ASSERT_EQ(ui.inputBoxes.size(), 2u);
  EXPECT_EQ(ui.inputBoxes[1],
            (std::vector<std::string>{"Signature code (1...31) or Ascii code (32...255) ...\r\n", "Pixel signatur tool", "65"}));
  EXPECT_EQ(PaintTextInput.code, "");
  EXPECT_EQ(marks(), 2);

  // An answer is drawn and remembered; a code beyond the whole numbers ends the release
  // quietly, the coordinate mode given back.
  ui.inputAnswers.push_back("65");
  run("d 20 15, u 20 15");
  EXPECT_EQ(PaintTextInput.code, "65");
  EXPECT_FALSE(changed(before).empty());
  ui.inputAnswers.push_back("1e30");
  run("d 20 15, u 20 15");
  EXPECT_EQ(FIXErrCode, err::Trapped);
  EXPECT_EQ(COORDMODE, 1);
}

// ---- dump and edit tools -------------------------------------------------------------------------

TEST_F(MouseToolTest, DumpAndEditToolsOpenTheModalWindowAtThePixel) {
  struct Seen {
    int32_t x, y;
    int16_t edit, dialog;
  };
  std::vector<Seen> seen;
  ui.windowActions[kFormDump] = [&] { seen.push_back({DMPCentreX, DMPCentreY, DMPEditMode, PaintDialogOpen}); };
  QFDIAPLT.loaded = true;
  useTool(117);
  run("d 7 9, u 7 9");
  useTool(118);
  run("d 8 4, u 8 4");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].x, 7);
  EXPECT_EQ(seen[0].y, 9);
  EXPECT_EQ(seen[0].edit, 0);
  EXPECT_EQ(seen[1].x, 8);
  EXPECT_EQ(seen[1].y, 4);
  EXPECT_EQ(seen[1].edit, -1);
  EXPECT_EQ(seen[0].dialog, -1);
  EXPECT_EQ(PaintDialogOpen, 0);
  EXPECT_EQ(ui.hiddenWindows, (std::vector<std::string>{kFormPaintTools, kFormPaintTools}));
  // The dump tool leaves the journal alone; the edit tool closes its changes as a stroke.
  EXPECT_EQ(marks(), 1);
  QFDIAPLT.loaded = false;
}

}  // namespace
}  // namespace qlb
