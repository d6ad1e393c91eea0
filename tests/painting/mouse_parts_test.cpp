// The pieces of the mouse tools that stand on their own: the Bezier tangent points, the
// position readout, and the catching of pass points under the mouse.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/control_points.h"
#include "geometry/pass_window.h"
#include "mainwindow/menu_table.h"
#include "painting/bezier.h"
#include "painting/mouse_readout.h"
#include "painting/pass_pick.h"
#include "plot/globals.h"
#include "plot/journal.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

// ---- Bezier tangent points -------------------------------------------------------------------

struct InnerCase {
  const char* name;
  // Percentage of the chord from cursor to next: 50 on a chord of 100 puts each inner point 50
  // pixels from its end point.
  int32_t strain;
  PLTPt cursor, control, next, nextControl;
  // Expected values for the two control points only, since the call leaves both end points alone.
  PLTPt wantControl, wantNextControl;
};

TEST(BezierInnerPoints, TangentsKeepTheirDirectionsAtStrainPercentOfTheChord) {
  const double h = 50 / std::sqrt(2.0);  // 50 pixels at 45 degrees
  const InnerCase cases[] = {
      // Chord 100, STRAIN 50: both inner points 50 pixels from their end points.
      {"upward and diagonal", 50, {0, 0}, {0, 7}, {100, 0}, {103, 3}, {0, 50}, {100 + h, h}},
      {"lengthened tangents", 50, {10, 10}, {10, 500}, {10, 110}, {-300, 110}, {10, 60}, {-40, 110}},
      // A tangent of zero length points at 225 degrees: column and row both decreasing.
      {"zero tangents", 50, {0, 0}, {0, 0}, {100, 0}, {100, 0}, {-h, -h}, {100 - h, -h}},
      // STRAIN 20 on a chord of 50 (3-4-5 triangle scaled): 10 pixels.
      {"strain 20", 20, {0, 0}, {-5, 0}, {30, 40}, {30, 41}, {-10, 0}, {30, 50}},
  };
  // The function takes no arguments: it reads these globals and overwrites both control points in
  // place. Each case therefore sets all of them again, or the previous result would become its
  // input.
  for (const InnerCase& c : cases) {
    STRAIN = c.strain;
    PLTCursor = c.cursor;
    PLTLastControl = c.control;
    PLTNextPoint = c.next;
    PLTNextCtrlPoint = c.nextControl;
    SUBHfmBezierInnerPoints();
    // The diagonal cases divide by a square root, so control points are compared with a tolerance,
    // while the untouched end points must match exactly.
    EXPECT_NEAR(PLTLastControl[0], c.wantControl[0], 1e-6) << c.name;
    EXPECT_NEAR(PLTLastControl[1], c.wantControl[1], 1e-6) << c.name;
    EXPECT_NEAR(PLTNextCtrlPoint[0], c.wantNextControl[0], 1e-6) << c.name;
    EXPECT_NEAR(PLTNextCtrlPoint[1], c.wantNextControl[1], 1e-6) << c.name;
    // The end points stay where they are.
    EXPECT_EQ(PLTCursor, c.cursor) << c.name;
    EXPECT_EQ(PLTNextPoint, c.next) << c.name;
  }
  // Globals outlive the test, so the changed state is put back for whatever runs next.
  STRAIN = 0;
  PLTCursor = PLTLastControl = {0, 0};
  resetBezierPoints();
}

TEST(BezierMirrorPoint, MirrorsAtTheFirstPointAlsoIntoItsOwnArgument) {
  PLTPt r{0, 0};
  // Twice the first point minus the second: 2 * 10 - 13 = 7 and 2 * 20 - 16 = 24.
  SUBHfmMirrorPoint({10, 20}, {13, 16}, r);
  EXPECT_EQ(r, (PLTPt{7, 24}));
  // Here q is both source and result, so the mirrored point must come from its old coordinates.
  PLTPt q{-2.5, 4};
  SUBHfmMirrorPoint({0, 0}, q, q);
  EXPECT_EQ(q, (PLTPt{2.5, -4}));
}

// ---- position readout ----------------------------------------------------------------------

TEST(MouseReadout, FormatsPositionsAndGreyValuesWithPoints) {
  // The integer part is padded with zeros to three digits, so 5 gives 005.00, while longer numbers
  // keep their width. The 1.005 below must read 1.01 although its nearest binary value lies
  // slightly under the half.
  const std::vector<float> values = {127.5f, 5.0f, -9999.0f, 1234.567f};
  EXPECT_EQ(SUBHfmPositionText("m", {3.5, -0.25}, {1.005, 20}, {12, -3}, values),
            "3.5000,-0.2500 m (1.01,20.00 mm) 12,-3:  Grey value 127.50  005.00  -9999.00  1234.57 ");
  // Without values the text ends right after the label, with no trailing blank.
  EXPECT_EQ(SUBHfmPositionText("Grad", {0, 0}, {0, 0}, {1, 1}, {}), "0.0000,0.0000 Grad (0.00,0.00 mm) 1,1:  Grey value");
}

// ---- catching pass points --------------------------------------------------------------------

class PassPick : public ::testing::Test {
 protected:
  // The resets come first because addPoint appends behind GEOPassCount; only from an empty table
  // do the points get numbers 1 to 3.
  void SetUp() override {
    resetControlPointTable();
    resetPassPointWindow();
    HFShowPopupMenu = [this](const std::string& name) { popups.push_back(name); };
    addPoint(10, 10);   // 1
    addPoint(12, 11);   // 2
    addPoint(100, 100); // 3
  }
  void TearDown() override {
    // The hook captures this fixture, which is destroyed after each test, so it must not stay
    // installed.
    HFShowPopupMenu = nullptr;
    resetPassPointWindow();
    resetControlPointTable();
  }
  static void addPoint(double x, double y) {
    // Counting up first makes the rows start at 1; columns 2 and 3 hold x and y.
    ++GEOPassCount;
    GEOPassPointTable(GEOPassCount, 2) = x;
    GEOPassPointTable(GEOPassCount, 3) = y;
  }
  test::ScriptedPlatform ui;
  std::vector<std::string> popups;
};

TEST_F(PassPick, CatchesTheHighestNumberedPointStrictlyWithinTheExtent) {
  struct Case {
    const char* name;
    PLTPt G;
    int32_t moving;
    int32_t caught;
    const char* touched;
  };
  // At (7, 16) point 2 is exactly 5 off on both axes and point 1 is 6 off in y, so neither is
  // caught. At (6, 8) point 1 is 4 and 2 off, but point 2 is 6 off in x.
  const Case cases[] = {
      {"two near points: the higher one", {11, 10}, -1, 2, "Point 2 catched"},
      {"only the first near", {6, 8}, -1, 1, "Point 1 catched"},
      // 5 pixels off on one axis is outside: the comparison is strict.
      {"exactly five off", {7, 16}, -1, -1, ""},
      {"nothing near, no bound point", {50, 50}, -1, -1, ""},
      {"nothing near, a bound point", {50, 50}, 3, -1, "Point 3 bounded"},
  };
  for (const Case& c : cases) {
    GEOMovingPoint = c.moving;
    // Emptied per case so that the size check below proves one pointer change per move.
    ui.picturePointers.clear();
    // The pixel position is one more than the geo position on both axes, so the checks below can
    // tell which of the two was stored where.
    SUBHfmPassPointMove(0, {c.G[0] + 1, c.G[1] + 1}, c.G, 5, 5);
    EXPECT_EQ(GEOCaughtPoint, c.caught) << c.name;
    EXPECT_EQ(passWindow().touched, c.touched) << c.name;
    const bool caught = c.caught >= 1;
    EXPECT_EQ(GeoPassItemEnabled(40), !caught) << c.name;
    EXPECT_EQ(GeoPassItemEnabled(60), !caught) << c.name;
    // Fatal on failure, because the next check reads element 0.
    ASSERT_EQ(ui.picturePointers.size(), 1u) << c.name;
    EXPECT_EQ(ui.picturePointers[0], caught ? PicturePointer::SizeAll : PicturePointer::Crosshair) << c.name;
    // The position is kept for the control-point commands.
    EXPECT_EQ(GEOCursorGeoX, c.G[0]) << c.name;
    EXPECT_EQ(GEOCursorPixelX, static_cast<int32_t>(c.G[0] + 1)) << c.name;
  }
  EXPECT_TRUE(popups.empty());
}

TEST_F(PassPick, RightButtonOpensThePopupAndLeftPressBindsOnlyACaughtPoint) {
  SUBHfmPassPointMove(2, {1, 1}, {11, 10}, 5, 5);
  EXPECT_EQ(popups, std::vector<std::string>{"mnuPasspunktPopup"});
  // A press carries no position: it acts on the point caught by the last move, here point 2. The
  // right button leaves the binding as it is.
  SUBHfmPassPointPress(2);
  EXPECT_EQ(GEOMovingPoint, -1);
  SUBHfmPassPointPress(1);
  EXPECT_EQ(GEOMovingPoint, 2);
  // At (60, 60) no point is within reach, so the catch is lost while the binding to point 2
  // remains.
  SUBHfmPassPointMove(0, {1, 1}, {60, 60}, 5, 5);
  EXPECT_EQ(passWindow().touched, "Point 2 bounded");
  // With nothing caught, a left press drops the existing binding.
  SUBHfmPassPointPress(1);
  EXPECT_EQ(GEOMovingPoint, -1);
}

}  // namespace
}  // namespace qlb
