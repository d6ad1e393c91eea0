/*
 * Turns four points, a weight and a mode, changed by event handlers, into a list of strokes.
 * Handlers that change the picture end in BezRedraw, which forces the points into range, sets the
 * controls to match, rebuilds strokes from the grid up to the curve and calls Repaint;
 * pixelStrokes then converts the list for painting. The scroll-bar handlers depend on guard, which
 * starts false and becomes true in the first redraw, so load has to run before they can move a
 * point.
 */
#include "numerics/bezier_window.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "core/numhelp.h"
#include "core/platform.h"
#include "numerics/elliptic_arc.h"

namespace qlb {

namespace {

constexpr double kTwoPi = 6.28318530717958;
constexpr double kUnitsPerInch = 120;

constexpr BezColour kGrid20{216, 216, 216};
constexpr BezColour kGrid100{232, 232, 232};
constexpr BezColour kGrid500{255, 255, 255};
constexpr BezColour kBlue{32, 0, 255};
constexpr BezColour kBrown{128, 100, 0};
constexpr BezColour kPolygon{128, 120, 64};
constexpr BezColour kCurve{255, 64, 0};
constexpr BezColour kEllipse{255, 160, 128};
constexpr BezColour kOtherEllipse{128, 144, 144};
constexpr BezColour kCentre{92, 92, 92};
constexpr BezColour kArcStart{255, 255, 255};

// A pixel coordinate as an integer; far-off values (a huge corrected ellipse) are kept
// well inside the integer range, where the toolkit's clipping still removes them.
int32_t toPixel(double v) {
  return static_cast<int32_t>(roundHalfEven(std::clamp(v, -1e6, 1e6)));
}

}  // namespace

BezierWindowModel::BezierWindowModel() {
  for (BezScrollBar& s : HScroll1) s = {0, 0, 580, 10, true, true};
  for (BezScrollBar& s : HScroll2) s = {0, 0, 300, 10, true, true};
  WScroll = {0, -32, 32, 8, true, true};
}

void BezierWindowModel::setPicture(double dpi, int32_t widthPixels, int32_t heightPixels) {
  // A dpi of zero, below zero or NaN falls back to 96, which keeps the divisions by dpi_ valid.
  dpi_ = dpi > 0 ? dpi : 96;
  widthPx_ = std::max<int32_t>(widthPixels, 1);
  heightPx_ = std::max<int32_t>(heightPixels, 1);
}

BezierWindowModel::Point BezierWindowModel::diagramPoint(double mx, double my) const {
  // Mouse rows count from the top, diagram y from the bottom. At 96 dpi and 245 rows, the mouse at
  // (80, 165) gives 80 * 120 / 96 = 100 for both x and y.
  return {mx * kUnitsPerInch / dpi_, (heightPx_ - my) * kUnitsPerInch / dpi_};
}

std::vector<BezPixelStroke> BezierWindowModel::pixelStrokes() const {
  const auto px = [&](double units) { return units * dpi_ / kUnitsPerInch; };
  std::vector<BezPixelStroke> out;
  out.reserve(strokes.size());
  for (const BezStroke& s : strokes) {
    BezPixelStroke p;
    p.dot = s.dot;
    p.colour = s.colour;
    if (s.dot) {
      // Dots are still y upwards and are flipped here; lines were already flipped with H when they
      // were stored, so they are just scaled.
      const double x = px(s.x1), y = heightPx_ - px(s.y1);
      // The negated test also drops NaN coordinates. -1 is let through because a dot is two pixels
      // wide and high, so one at -1 still covers column or row 0.
      if (!(x >= -1 && x <= widthPx_ && y >= -1 && y <= heightPx_)) continue;
      p.x1 = p.x2 = toPixel(x);
      p.y1 = p.y2 = toPixel(y);
    } else {
      p.x1 = toPixel(px(s.x1));
      p.y1 = toPixel(px(s.y1));
      p.x2 = toPixel(px(s.x2));
      p.y2 = toPixel(px(s.y2));
    }
    out.push_back(p);
  }
  return out;
}

// ---- events -------------------------------------------------------------------------------

void BezierWindowModel::load() {
  strokes.clear();
  resetClick();
}

void BezierWindowModel::resetClick() {
  WScroll.value = 0;
  // Set directly because on the first load guard is still false and wScrollChange returns before
  // it computes w. On a later reset that call does a redraw of its own, still with the old points.
  w = 1;
  wScrollChange(WScroll.value);
  P = {Point{50, 50}, Point{150, 250}, Point{350, 50}, Point{450, 250}};
  mode = BezMode::Cubic;
  KubischEnabled = false;
  QuadratischEnabled = true;
  EllipsenbogenEnabled = true;
  BezRedraw();
}

void BezierWindowModel::kubischClick() {
  mode = BezMode::Cubic;
  BezRedraw();
}

void BezierWindowModel::quadratischClick() {
  mode = BezMode::Quadratic;
  BezRedraw();
}

void BezierWindowModel::ellipsenbogenClick() {
  mode = BezMode::Arc;
  // In arc mode these two x values are the semi-axes, not positions. The angle is the third
  // point's y and is kept: after a reset it starts at 50. Going back to a curve mode does not
  // restore the former x values.
  P[2].x = 100;
  P[3].x = 50;
  BezRedraw();
}

void BezierWindowModel::berechnenClick() { BezRedraw(); }

void BezierWindowModel::check1Click(bool ticked) {
  Check1 = ticked;
  BezRedraw();
}

void BezierWindowModel::check2Click(bool ticked) {
  Check2 = ticked;
  BezRedraw();
}

void BezierWindowModel::wScrollChange(int32_t value) {
  WScroll.value = value;
  if (!guard) return;
  // Eight steps double the weight: 8 gives 2, -8 gives 0.5, and the bar's range of -32 to 32 gives
  // 1/16 to 16. The weight therefore stays above 0, which the curve divisions rely on.
  w = std::pow(2.0, value / 8.0);
  WText = formatPattern(w, "0.0000");
  BezRedraw();
}

// Moves the point and its text without a redraw; hScroll1Change calls this first and then redraws.
void BezierWindowModel::hScroll1Scroll(int i, int32_t value) {
  if (i < 0 || i > 3) return;
  HScroll1[i].value = value;
  if (!guard) return;
  P[i].x = value;
  Text1[i] = formatPattern(value, "#####0");
}

void BezierWindowModel::hScroll1Change(int i, int32_t value) {
  if (i < 0 || i > 3) return;
  hScroll1Scroll(i, value);
  if (guard) BezRedraw();
}

void BezierWindowModel::hScroll2Scroll(int i, int32_t value) {
  if (i < 0 || i > 3) return;
  HScroll2[i].value = value;
  if (!guard) return;
  // The vertical bars count from the top, so bar value 50 means y = 250. The third one holds the
  // angle in arc mode and is taken as it is. scrollControls does the reverse and has to be changed
  // together with this.
  if (mode == BezMode::Arc && i == 2) {
    P[i].y = value;
    Text2[i] = formatPattern(value, "#####0");
  } else {
    P[i].y = 300 - value;
    Text2[i] = formatPattern(300 - value, "#####0");
  }
}

void BezierWindowModel::hScroll2Change(int i, int32_t value) {
  if (i < 0 || i > 3) return;
  hScroll2Scroll(i, value);
  if (guard) BezRedraw();
}

void BezierWindowModel::picMouseDown(double mx, double my) {
  // A miss leaves grabbed as it was, so a point kept after a release outside the area can still be
  // moved by the next release inside it.
  const Point m = diagramPoint(mx, my);
  // Every stored point is tested, drawn or not; of several hits the last one wins.
  for (int k = 0; k < 4; ++k) {
    const double x = P[k].x, y = P[k].y;
    if (static_cast<float>(x - 20) < m.x && m.x < static_cast<float>(x + 20) &&
        static_cast<float>(y - 20) < m.y && m.y < static_cast<float>(y + 20))
      grabbed = k + 1;
  }
}

void BezierWindowModel::picMouseUp(double mx, double my) {
  // A release outside this area keeps the point for a later release.
  if (!(mx >= 0 && mx <= 600 && my >= 0 && my <= 300)) return;
  if (grabbed == 0) return;
  // The point jumps here on release, with no drawing during the drag. The position may lie outside
  // the allowed range: at 96 dpi, mx = 600 gives x = 750, which BezRedraw brings back to 580.
  P[grabbed - 1] = diagramPoint(mx, my);
  grabbed = 0;
  BezRedraw();
}

void BezierWindowModel::hilfeClick() {
  platform().showHelp(mode == BezMode::Arc ? "SVG-Ellipsenb\xC3\xB6gen" : "B\xC3\xA9zierkurven");
}

void BezierWindowModel::algorithmusClick() { platform().showHelp("B\xC3\xA9zierkurven (Formel)"); }

// ---- redraw -------------------------------------------------------------------------------

void BezierWindowModel::BezRedraw() {
  // Clamping comes first, since the scroll bars, texts and drawing below all read the points.
  for (Point& p : P) QLBClamp(p.x, 0, 580);
  for (int k = 0; k < 4; ++k) {
    // Here y is the angle of the first semi-axis, hence the range up to 360.
    if (mode == BezMode::Arc && k == 2)
      QLBClamp(P[k].y, 0, 360);
    else
      QLBClamp(P[k].y, 0, 300);
  }
  strokes.clear();
  // Needed before grid and crossesAndLabels, which subtract their y values from H to count from
  // the top. 245 rows at 96 dpi are 306.25 units, so H = 306.
  H = roundHalfEven(heightPx_ * kUnitsPerInch / dpi_);
  // Has to precede scrollControls: it sets the range of the angle bar, and the bar's value is
  // written from the point afterwards.
  modeSettings();
  grid();
  crossesAndLabels();
  scrollControls();
  for (int k = 0; k < 4; ++k) {
    Text1[k] = formatPattern(P[k].x, "###0");
    Text2[k] = formatPattern(P[k].y, "###0");
  }
  switch (mode) {
    case BezMode::Cubic: BezCubicDraw(); break;
    case BezMode::Quadratic: BezQuadraticDraw(); break;
    case BezMode::Arc: BezArcDraw(); break;
  }
  if (Repaint) Repaint();
}

void BezierWindowModel::modeSettings() {
  const bool cubic = mode == BezMode::Cubic;
  const bool quadratic = mode == BezMode::Quadratic;
  const bool arc = mode == BezMode::Arc;
  switch (mode) {
    case BezMode::Cubic:
      Caption = "Cubic B\xC3\xA9zier curve test";
      LabelX = "x1, x2, x3, x4:";
      LabelY = "y1, y2, y3, y4:";
      break;
    case BezMode::Quadratic:
      Caption = "Quadratic B\xC3\xA9zier curve test";
      LabelX = "x1, x2, x3:";
      LabelY = "y1, y2, y3:";
      break;
    case BezMode::Arc:
      Caption = "Elliptic arc test";
      LabelX = "x1, x2, 1st semi-axis, 2nd semi-axis:";
      LabelY = "y1, y2, angle 1st semi-axis - X-axis:";
      break;
  }
  KubischEnabled = !cubic;
  QuadratischEnabled = !quadratic;
  EllipsenbogenEnabled = !arc;
  WScroll.enabled = WTextEnabled = WLabelEnabled = !arc;
  // The fourth x bar stays enabled in arc mode as the second semi-axis, while the fourth y has no
  // use outside cubic mode.
  HScroll1[3].enabled = !quadratic;
  HScroll2[3].enabled = HScroll2[3].visible = cubic;
  ChecksVisible = LTextVisible = arc;
  BezScrollBar& angle = HScroll2[2];
  if (arc) {
    if (angle.value < 0) angle.value = 0;
    angle.min = 0;
    angle.max = 360;
  } else {
    angle.min = -5;
    angle.max = 305;
  }
  // A scroll bar keeps its value within its range.
  angle.value = std::clamp(angle.value, angle.min, angle.max);
}

void BezierWindowModel::scrollControls() {
  // The window's own writes must not come back through the Change handlers.
  guard = false;
  for (int k = 0; k < 4; ++k) {
    HScroll1[k].value = static_cast<int32_t>(roundHalfEven(P[k].x));
    // Inverse of hScroll2Scroll: y = 250 puts the bar at 50, an angle of 250 puts it at 250.
    const double v = mode == BezMode::Arc && k == 2 ? P[k].y : 300 - P[k].y;
    HScroll2[k].value = static_cast<int32_t>(roundHalfEven(v));
  }
  // Sets true rather than restoring the former value; the first redraw thereby switches the
  // scroll-bar handlers on.
  guard = true;
}

void BezierWindowModel::grid() {
  // Coarser levels come later so that they paint over the finer ones: the lines start at 1, so 101
  // belongs to both the 20 and the 100 step, and 501 to all three.
  const std::pair<int, BezColour> levels[] = {{20, kGrid20}, {100, kGrid100}, {500, kGrid500}};
  for (const auto& [step, colour] : levels) {
    for (int i = 1; i <= 2000; i += step) {
      BezLine(i, 0, i, 2000, colour);
      BezLine(0, H - i, 2000, H - i, colour);
    }
  }
}

int BezierWindowModel::pointsWithCross() const {
  switch (mode) {
    case BezMode::Cubic: return 4;
    case BezMode::Quadratic: return 3;
    // The other two points hold the semi-axes and the angle, which have no place in the picture.
    case BezMode::Arc: return 2;
  }
  return 0;
}

void BezierWindowModel::crossesAndLabels() {
  const int n = pointsWithCross();
  const auto colour = [&](int k) {
    // Brown marks the second point in every mode and the third in cubic mode; in quadratic mode
    // the third is the end point and stays blue.
    if (k == 1 || (k == 2 && mode == BezMode::Cubic)) return kBrown;
    return kBlue;
  };
  for (int k = 0; k < n; ++k)
    BezLine(P[k].x, H - (P[k].y + 25), P[k].x, H - (P[k].y - 25), colour(k));
  for (int k = 0; k < n; ++k)
    BezLine(P[k].x - 25, H - P[k].y, P[k].x + 25, H - P[k].y, colour(k));

  if (mode == BezMode::Cubic) {
    // Just the two end tangents are drawn; the second and third points are not joined.
    BezLine(P[0].x, H - P[0].y, P[1].x, H - P[1].y, kPolygon);
    BezLine(P[2].x, H - P[2].y, P[3].x, H - P[3].y, kPolygon);
  } else if (mode == BezMode::Quadratic) {
    BezLine(P[0].x, H - P[0].y, P[1].x, H - P[1].y, kPolygon);
    BezLine(P[1].x, H - P[1].y, P[2].x, H - P[2].y, kPolygon);
  }

  // Roman numerals of line strokes from 5 to 11 units below the point.
  for (int k = 0; k < n; ++k) {
    const double x = P[k].x;
    const double top = H - (P[k].y - 5), bottom = H - (P[k].y - 11);
    const auto stroke = [&](double xt, double xb) { BezLine(xt, top, xb, bottom, colour(k)); };
    stroke(x + 5, x + 5);
    if (k == 1 || k == 2) stroke(x + 9, x + 9);
    if (k == 2) stroke(x + 13, x + 13);
    // Together with the first stroke, the two slanting ones form a V and make IV.
    if (k == 3) {
      stroke(x + 9, x + 11);
      stroke(x + 13, x + 11);
    }
  }
}

void BezierWindowModel::BezLine(double x1, double y1, double x2, double y2, BezColour colour) {
  strokes.push_back({false, x1, y1, x2, y2, colour});
}

void BezierWindowModel::BezDot(float x, float y, BezColour colour) {
  strokes.push_back({true, x, y, x, y, colour});
}

void BezierWindowModel::BezCubicDraw() {
  const double x1 = P[0].x, x2 = P[1].x, x3 = P[2].x, x4 = P[3].x;
  const double y1 = P[0].y, y2 = P[1].y, y3 = P[2].y, y4 = P[3].y;
  // t by repeated addition: the 401st dot lies just below t = 1.
  for (double t = 0; t <= 1; t = t + 0.0025) {
    const double u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * t * u * u, b2 = 3 * t * t * u, b3 = t * t * t;
    // The inner points carry weight w, the end points 1, and the sums are divided by the total
    // weight d. With w = 1, d is 1 up to rounding, and the reset points give at t = 0.5 x = (50 +
    // 3 * 150 + 3 * 350 + 450) / 8 = 250 and y = 150.
    const double d = b0 + w * b1 + w * b2 + b3;
    // Each partial sum is rounded to single precision, so merging or reordering the terms can
    // shift the dots slightly.
    float sx = static_cast<float>(x1 * b0);
    sx = static_cast<float>(sx + w * x2 * b1);
    sx = static_cast<float>(sx + w * x3 * b2);
    sx = static_cast<float>(sx + x4 * b3);
    float sy = static_cast<float>(y1 * b0);
    sy = static_cast<float>(sy + w * y2 * b1);
    sy = static_cast<float>(sy + w * y3 * b2);
    sy = static_cast<float>(sy + y4 * b3);
    BezDot(static_cast<float>(sx / d), static_cast<float>(sy / d), kCurve);
  }
}

void BezierWindowModel::BezQuadraticDraw() {
  const double x1 = P[0].x, x2 = P[1].x, x3 = P[2].x;
  const double y1 = P[0].y, y2 = P[1].y, y3 = P[2].y;
  // The accumulated t passes 1 after the 200th dot: no dot at the end point.
  for (double t = 0; t <= 1; t = t + 0.005) {
    const double u = 1 - t;
    const double b0 = u * u, b1 = 2 * t * u, b2 = t * t;
    // Unlike in the cubic case, the total weight and the final division are in single precision
    // too.
    float d = static_cast<float>(b0);
    d = static_cast<float>(d + w * b1);
    d = static_cast<float>(d + b2);
    float sx = static_cast<float>(x1 * b0);
    sx = static_cast<float>(sx + w * x2 * b1);
    sx = static_cast<float>(sx + x3 * b2);
    float sy = static_cast<float>(y1 * b0);
    sy = static_cast<float>(sy + w * y2 * b1);
    sy = static_cast<float>(sy + y3 * b2);
    BezDot(sx / d, sy / d, kCurve);
  }
}

void BezierWindowModel::BezArcDraw() {
  BezArcInput in;
  in.x1 = P[0].x;
  in.y1 = P[0].y;
  in.x2 = P[1].x;
  in.y2 = P[1].y;
  in.rx = std::fabs(P[2].x);
  in.ry = std::fabs(P[3].x);
  in.phi = P[2].y;
  in.largeArc = Check1;
  in.sweep = Check2;
  const BezArcResult r = BezArcToCentre(in);
  // Without two distinct points no ellipse is drawn; the grid and crosses are already in strokes
  // and remain.
  if (r.coincident) {
    LText = "Start point = end point";
    return;
  }
  const auto dot = [&](double mx, double my, double t, BezColour colour) {
    const std::array<double, 2> e = BezArcPoint(r, mx, my, t);
    BezDot(static_cast<float>(e[0]), static_cast<float>(e[1]), colour);
  };
  const double fullEnd = r.theta1 + kTwoPi;
  // A full turn in steps of 0.01 radian, about 629 dots. Later dots cover earlier ones, so the
  // order is other ellipse, own ellipse, arc, centres, arc start.
  for (double t = r.theta1; t <= fullEnd; t = t + 0.01) dot(r.cx2, r.cy2, t, kOtherEllipse);
  for (double t = r.theta1; t <= fullEnd; t = t + 0.01) dot(r.cx, r.cy, t, kEllipse);
  // The step follows the sign of dtheta, and the loop's end test turns with it: theta1 = 1 and
  // dtheta = -0.5 run from 1 down to about 0.5. With dtheta = 0 a single dot is drawn.
  const double step = r.dtheta > 0 ? 0.01 : -0.01;
  const double arcEnd = r.theta1 + r.dtheta;
  for (double t = r.theta1; step > 0 ? t <= arcEnd : t >= arcEnd; t = t + step) dot(r.cx, r.cy, t, kCurve);
  BezDot(static_cast<float>(r.cx), static_cast<float>(r.cy), kCentre);
  BezDot(static_cast<float>(r.cx2), static_cast<float>(r.cy2), kCentre);
  dot(r.cx, r.cy, r.theta1, kArcStart);
  LText = "Lambda: " + formatPattern(r.lambda, "#0.00") + "\r\n" +
          (r.thetaFlag > 0 ? " Theta flag: +" : " Theta flag: -");
}

}  // namespace qlb
