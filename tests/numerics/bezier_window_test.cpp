#include "numerics/bezier_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/scripted_platform.h"

namespace qlb {
namespace {

constexpr BezColour kCurve{255, 64, 0};
constexpr BezColour kEllipse{255, 160, 128};
constexpr BezColour kOtherEllipse{128, 144, 144};
constexpr BezColour kCentre{92, 92, 92};

// The window as it opens at 96 dots per inch with its picture of 469 x 245 pixels: one
// pixel is 1.25 diagram units, the picture 306 units high.
class BezierWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    m.setPicture(96, 469, 245);
    m.Repaint = [this] { ++redraws; };
    m.load();
  }
  std::vector<BezStroke> dots(BezColour c) const {
    std::vector<BezStroke> out;
    for (const BezStroke& s : m.strokes)
      if (s.dot && s.colour == c) out.push_back(s);
    return out;
  }
  size_t lineCount() const {
    return static_cast<size_t>(std::count_if(m.strokes.begin(), m.strokes.end(), [](const BezStroke& s) { return !s.dot; }));
  }
  // Mouse position of a diagram point.
  static double mxOf(double x) { return x / 1.25; }
  static double myOf(double y) { return 245 - y / 1.25; }

  test::ScriptedPlatform platform;
  BezierWindowModel m;
  int redraws = 0;
};

TEST_F(BezierWindow, LoadDrawsTheCubicCurveOfTheDefaultsAndLeavesTheWeightTextEmpty) {
  EXPECT_EQ(redraws, 1);  // the weight handler did nothing: the guard was still false
  EXPECT_TRUE(m.guard);
  EXPECT_EQ(m.WText, "");
  EXPECT_EQ(m.w, 1);
  EXPECT_EQ(m.Caption, "Cubic B\xC3\xA9zier curve test");
  EXPECT_EQ(m.H, 306);  // 245 pixels = 306.25 units
  // 248 grid lines, 8 cross strokes, 2 polygon sides, 9 numeral strokes (I, II, III, IV).
  EXPECT_EQ(lineCount(), 248u + 8 + 2 + 9);
  const auto curve = dots(kCurve);
  ASSERT_EQ(curve.size(), 401u);
  EXPECT_EQ(curve.front().x1, 50);
  EXPECT_EQ(curve.front().y1, 50);
  // The last dot lies at t just below 1, a hair short of the end point.
  EXPECT_NEAR(curve.back().x1, 450, 1e-4);
  EXPECT_NEAR(curve.back().y1, 250, 1e-4);
  // t = 0.25: (50, 150, 350, 450) and (50, 250, 50, 250) weighted 27, 27, 9, 1 over 64.
  EXPECT_NEAR(curve[100].x1, 140.625, 1e-3);
  EXPECT_NEAR(curve[100].y1, 137.5, 1e-3);
  EXPECT_EQ(m.Text1, (std::array<std::string, 4>{"50", "150", "350", "450"}));
  EXPECT_EQ(m.Text2, (std::array<std::string, 4>{"50", "250", "50", "250"}));
  EXPECT_EQ(m.HScroll2[1].value, 50);

  // Reset a second time: now the weight handler runs.
  m.resetClick();
  EXPECT_EQ(m.WText, "1.0000");
}

TEST_F(BezierWindow, WeightPullsTheCurveTowardsTheInnerPointsOrTheChord) {
  struct Case {
    int32_t scroll;
    const char* text;
    double w, x, y;  // the dot at t = 0.25, worked out by hand
  };
  const Case cases[] = {
      {32, "16.0000", 16, 1828.125 / 9.4375, 1825 / 9.4375},
      {-32, "0.0625", 0.0625, 35.15625 / 0.47265625, 32.03125 / 0.47265625},
      {8, "2.0000", 2, (28.125 + 2 * 112.5) / (0.4375 + 2 * 0.5625), (25 + 2 * 112.5) / (0.4375 + 2 * 0.5625)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scroll);
    m.wScrollChange(c.scroll);
    EXPECT_EQ(m.WText, c.text);
    EXPECT_DOUBLE_EQ(m.w, c.w);
    const auto curve = dots(kCurve);
    ASSERT_EQ(curve.size(), 401u);
    EXPECT_NEAR(curve[100].x1, c.x, 1e-3);
    EXPECT_NEAR(curve[100].y1, c.y, 1e-3);
    EXPECT_EQ(curve.front().x1, 50);
  }
}

TEST_F(BezierWindow, QuadraticCurveEndsAtTheDotBeforeItsEndPoint) {
  m.quadratischClick();
  const auto curve = dots(kCurve);
  ASSERT_EQ(curve.size(), 200u);
  EXPECT_EQ(curve.front().x1, 50);
  EXPECT_EQ(curve.front().y1, 50);
  // t = 0.995: 50 * 0.005^2 + 2 * 150 * 0.995 * 0.005 + 350 * 0.995^2, likewise for y.
  EXPECT_NEAR(curve.back().x1, 348.0025, 1e-3);
  EXPECT_NEAR(curve.back().y1, 51.99, 1e-3);
  // 248 grid lines, 6 cross strokes, 2 polygon sides, 6 numeral strokes.
  EXPECT_EQ(lineCount(), 248u + 6 + 2 + 6);
}

TEST_F(BezierWindow, ModeSettings) {
  struct Expect {
    void (BezierWindowModel::*click)();
    const char* caption;
    bool kubisch, quadratisch, ellipsenbogen, weight, hscroll1_3, hscroll2_3, arcControls;
    int32_t angleMin, angleMax;
    const char* labelX;
    const char* labelY;
  };
  const Expect table[] = {
      {&BezierWindowModel::quadratischClick, "Quadratic B\xC3\xA9zier curve test", true, false, true, true, false,
       false, false, -5, 305, "x1, x2, x3:", "y1, y2, y3:"},
      {&BezierWindowModel::ellipsenbogenClick, "Elliptic arc test", true, true, false, false, true, false, true, 0,
       360, "x1, x2, 1st semi-axis, 2nd semi-axis:", "y1, y2, angle 1st semi-axis - X-axis:"},
      {&BezierWindowModel::kubischClick, "Cubic B\xC3\xA9zier curve test", false, true, true, true, true, true, false,
       -5, 305, "x1, x2, x3, x4:", "y1, y2, y3, y4:"},
  };
  for (const Expect& e : table) {
    SCOPED_TRACE(e.caption);
    (m.*e.click)();
    EXPECT_EQ(m.Caption, e.caption);
    EXPECT_EQ(m.KubischEnabled, e.kubisch);
    EXPECT_EQ(m.QuadratischEnabled, e.quadratisch);
    EXPECT_EQ(m.EllipsenbogenEnabled, e.ellipsenbogen);
    EXPECT_EQ(m.WScroll.enabled, e.weight);
    EXPECT_EQ(m.WTextEnabled, e.weight);
    EXPECT_EQ(m.WLabelEnabled, e.weight);
    EXPECT_EQ(m.HScroll1[3].enabled, e.hscroll1_3);
    EXPECT_EQ(m.HScroll2[3].enabled, e.hscroll2_3);
    EXPECT_EQ(m.HScroll2[3].visible, e.hscroll2_3);
    EXPECT_EQ(m.ChecksVisible, e.arcControls);
    EXPECT_EQ(m.LTextVisible, e.arcControls);
    EXPECT_EQ(m.HScroll2[2].min, e.angleMin);
    EXPECT_EQ(m.HScroll2[2].max, e.angleMax);
    EXPECT_EQ(m.LabelX, e.labelX);
    EXPECT_EQ(m.LabelY, e.labelY);
  }
}

TEST_F(BezierWindow, EllipticArcOfTheDefaultsIsHalfItsCorrectedEllipse) {
  m.ellipsenbogenClick();
  EXPECT_EQ(m.P[2].x, 100);
  EXPECT_EQ(m.P[3].x, 50);
  EXPECT_EQ(m.P[2].y, 50);                      // the angle
  EXPECT_EQ(m.HScroll2[2].value, 50);           // the angle itself, not 300 - angle
  EXPECT_EQ(m.LText, "Lambda: 1.21\r\n Theta flag: -");
  // Full ellipses: t from theta1 in steps of 0.01 up to theta1 + two pi.
  EXPECT_EQ(dots(kEllipse).size(), 629u);
  EXPECT_EQ(dots(kOtherEllipse).size(), 629u);
  // Both flags clear: the sweep is -pi, from theta1 downwards.
  EXPECT_EQ(dots(kCurve).size(), 315u);
  const auto centres = dots(kCentre);
  ASSERT_EQ(centres.size(), 2u);
  EXPECT_NEAR(centres[0].x1, 100, 1e-3);
  EXPECT_NEAR(centres[0].y1, 150, 1e-3);
  // The arc starts at the start point and ends near the end point.
  const auto arc = dots(kCurve);
  EXPECT_NEAR(arc.front().x1, 50, 0.2);
  EXPECT_NEAR(arc.front().y1, 50, 0.2);
  EXPECT_NEAR(arc.back().x1, 150, 1.5);
  EXPECT_NEAR(arc.back().y1, 250, 1.5);
  // Only P1 and P2 get crosses and numerals: 4 cross strokes, I and II.
  EXPECT_EQ(lineCount(), 248u + 4 + 3);

  // Semi-axes large enough: lambda 1.00, and a sweep of the other sign with the flag.
  m.hScroll1Change(2, 300);
  m.hScroll1Change(3, 200);
  EXPECT_EQ(m.LText.substr(0, 12), "Lambda: 1.00");
  m.check2Click(true);
  EXPECT_TRUE(m.Check2);
  EXPECT_GT(dots(kCurve).size(), 1u);

  // Back to a Bezier mode the semi-axes stay as x of P3 and P4; the arc mode sets them again.
  m.kubischClick();
  EXPECT_EQ(m.P[2].x, 300);
  m.ellipsenbogenClick();
  EXPECT_EQ(m.P[2].x, 100);
  EXPECT_EQ(m.P[3].x, 50);
}

TEST_F(BezierWindow, StartPointEqualToEndPointDrawsNoArc) {
  m.ellipsenbogenClick();
  m.hScroll1Change(1, 50);
  m.hScroll2Change(1, 250);  // y = 300 - 250
  EXPECT_EQ(m.P[1].y, 50);
  EXPECT_EQ(m.LText, "Start point = end point");
  EXPECT_EQ(std::count_if(m.strokes.begin(), m.strokes.end(), [](const BezStroke& s) { return s.dot; }), 0);
  EXPECT_EQ(lineCount(), 248u + 4 + 3);
}

TEST_F(BezierWindow, ScrollBarsMovePointsAndTheRedrawLimitsThem) {
  m.hScroll1Scroll(0, 123);
  EXPECT_EQ(m.P[0].x, 123);
  EXPECT_EQ(m.Text1[0], "123");
  EXPECT_EQ(redraws, 1);  // dragging does not redraw
  m.hScroll1Change(0, 124);
  EXPECT_EQ(redraws, 2);
  EXPECT_EQ(m.Text1[0], "124");
  EXPECT_EQ(m.HScroll1[0].value, 124);

  // The wide range of HScroll2(2) in a Bezier mode, put back into 0..300 by the redraw.
  m.hScroll2Scroll(2, -5);
  EXPECT_EQ(m.Text2[2], "305");
  m.hScroll2Change(2, -5);
  EXPECT_EQ(m.P[2].y, 300);
  EXPECT_EQ(m.Text2[2], "300");
  EXPECT_EQ(m.HScroll2[2].value, 0);
  m.hScroll2Scroll(2, 305);
  EXPECT_EQ(m.Text2[2], "-5");
  m.hScroll2Change(2, 305);
  EXPECT_EQ(m.P[2].y, 0);

  // In the arc mode HScroll2(2) carries the angle directly, limited to 0..360.
  m.hScroll2Scroll(2, -5);  // y of P3 = 305, a valid angle
  m.ellipsenbogenClick();
  EXPECT_EQ(m.P[2].y, 305);
  EXPECT_EQ(m.HScroll2[2].value, 305);
  EXPECT_EQ(m.HScroll2[2].max, 360);
  m.hScroll2Change(2, 360);
  EXPECT_EQ(m.P[2].y, 360);
  EXPECT_EQ(m.Text2[2], "360");

  // While the guard is false the handlers only take the value.
  m.guard = false;
  const int before = redraws;
  m.hScroll1Change(1, 7);
  m.wScrollChange(16);
  EXPECT_EQ(m.P[1].x, 150);
  EXPECT_EQ(m.w, 1);
  EXPECT_EQ(redraws, before);
}

TEST_F(BezierWindow, PickAndDrop) {
  // Press on P1 (50, 50) and release at pixel (100, 100): diagram (125, 181.25).
  m.picMouseDown(mxOf(50), myOf(50));
  EXPECT_EQ(m.grabbed, 1);
  m.picMouseUp(100, 100);
  EXPECT_EQ(m.grabbed, 0);
  EXPECT_EQ(m.P[0].x, 125);
  EXPECT_EQ(m.P[0].y, 181.25);
  EXPECT_EQ(m.Text2[0], "181");
  EXPECT_EQ(m.HScroll2[0].value, 119);  // 300 - 181.25 = 118.75

  // The hit box is open: 20 units off is a miss, just inside a hit.
  struct Hit {
    double dx, dy;
    bool hit;
  };
  for (const Hit& h : {Hit{20, 0, false}, Hit{-20, 0, false}, Hit{0, 20, false}, Hit{19.9, -19.9, true}}) {
    m.grabbed = 0;
    m.picMouseDown(mxOf(150 + h.dx), myOf(250 + h.dy));
    EXPECT_EQ(m.grabbed, h.hit ? 2 : 0) << h.dx << " " << h.dy;
  }

  // A press that hits nothing keeps the grabbed point.
  m.grabbed = 3;
  m.picMouseDown(mxOf(250), myOf(150));
  EXPECT_EQ(m.grabbed, 3);

  // Of several hit points the last one tested wins.
  m.grabbed = 0;
  m.hScroll1Change(1, 130);
  m.hScroll2Change(1, 300 - 190);  // P2 (130, 190) next to P1 (125, 181.25)
  m.picMouseDown(mxOf(128), myOf(185));
  EXPECT_EQ(m.grabbed, 2);
}

TEST_F(BezierWindow, HiddenPointsCanBePickedAndReleasesOutsideKeepTheGrab) {
  m.quadratischClick();
  m.picMouseDown(mxOf(450), myOf(250));  // P4, not drawn in the quadratic mode
  EXPECT_EQ(m.grabbed, 4);

  const int before = redraws;
  for (const auto& [mx, my] : {std::pair{601.0, 10.0}, {-1.0, 10.0}, {10.0, 301.0}, {10.0, -0.5}}) {
    m.picMouseUp(mx, my);
    EXPECT_EQ(m.grabbed, 4);
  }
  EXPECT_EQ(redraws, before);
  EXPECT_EQ(m.P[3].x, 450);

  // A release at the corner of the area moves the point; beyond 580 and 300 units it is
  // brought back by the redraw.
  m.picMouseUp(600, 0);
  EXPECT_EQ(m.grabbed, 0);
  EXPECT_EQ(m.P[3].x, 580);
  EXPECT_EQ(m.P[3].y, 300);
  EXPECT_EQ(m.Text1[3], "580");

  // Without a grabbed point a release does nothing.
  m.picMouseUp(10, 10);
  EXPECT_EQ(redraws, before + 1);
}

TEST_F(BezierWindow, PixelsOfLinesRoundHalvesToEvenAndDotsFollowTheScreen) {
  // Drop P1 at pixel column 2.5: x = 3.125 units, its cross's vertical stroke at 2.5
  // pixels, rounded to 2 (not 3).
  m.picMouseDown(mxOf(50), myOf(50));
  m.picMouseUp(2.5, myOf(50));
  EXPECT_EQ(m.P[0].x, 3.125);
  const auto pixels = m.pixelStrokes();
  const auto cross = std::find_if(pixels.begin(), pixels.end(), [](const BezPixelStroke& s) {
    return !s.dot && s.colour == BezColour{32, 0, 255};
  });
  ASSERT_NE(cross, pixels.end());
  EXPECT_EQ(cross->x1, 2);
  EXPECT_EQ(cross->x2, 2);
  // Vertical stroke from y + 25 to y - 25 units, y counted from the top: (306 - 75) and
  // (306 - 25) units, 184.8 and 224.8 pixels.
  EXPECT_EQ(cross->y1, 185);
  EXPECT_EQ(cross->y2, 225);

  // The first curve dot at (3.125, 50) units: pixel (2.5, 245 - 40) rounded to (2, 205).
  const auto dot = std::find_if(pixels.begin(), pixels.end(), [](const BezPixelStroke& s) { return s.dot; });
  ASSERT_NE(dot, pixels.end());
  EXPECT_EQ(dot->x1, 2);
  EXPECT_EQ(dot->y1, 205);

  // At 144 dots per inch the same units are 1.2 pixels.
  m.setPicture(144, 704, 368);
  m.berechnenClick();
  EXPECT_EQ(m.H, 307);  // 368 pixels = 306.67 units
  const auto big = m.pixelStrokes();
  const auto dot2 = std::find_if(big.begin(), big.end(), [](const BezPixelStroke& s) { return s.dot; });
  EXPECT_EQ(dot2->x1, 4);    // 3.75 pixels
  EXPECT_EQ(dot2->y1, 308);  // 368 - 60
  EXPECT_EQ(m.diagramPoint(120, 368).x, 100);
}

TEST_F(BezierWindow, HelpButtonsShowThePagesOfTheMode) {
  m.hilfeClick();
  m.algorithmusClick();
  m.ellipsenbogenClick();
  m.hilfeClick();
  EXPECT_EQ(platform.helpPages, (std::vector<std::string>{"B\xC3\xA9zierkurven", "B\xC3\xA9zierkurven (Formel)",
                                                           "SVG-Ellipsenb\xC3\xB6gen"}));
}

}  // namespace
}  // namespace qlb
