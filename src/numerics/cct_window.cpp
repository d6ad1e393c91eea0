/*
 * Turns scroll-bar, mouse and button events into new points or a new position x, then rebuilds
 * everything from them in CubicTestCompute. That routine draws into the line list, solves the
 * cubic exactly, tries the coefficient table and ends with CubicTestShowValues and Repaint. The
 * table part hands its outcome on through the globals CCTStatus and CCTText, so the checks must
 * come before the lookup and the display. Lines stay in diagram units with y downwards until
 * pixelLines converts them.
 */
#include "numerics/cct_window.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/numhelp.h"
#include "core/platform.h"
#include "numerics/cct.h"

namespace qlb {

namespace {

constexpr BezColour kGrid20{216, 216, 216};
constexpr BezColour kGrid100{232, 232, 232};
constexpr BezColour kGrid500{255, 255, 255};
constexpr BezColour kPoint{32, 0, 255};
constexpr BezColour kRed{255, 0, 0};
constexpr BezColour kCurve{255, 128, 0};

constexpr float kDefaultX[4] = {300, 350, 400, 450};
constexpr float kDefaultH[4] = {80, 100, 120, 140};
constexpr float kDefaultPosition = 500;
constexpr double kVisibleLimit = 1e6;
constexpr const char* kParagraph = "\r\n\r\n";

// The clamp comes before the cast because converting a double outside the range of int32_t is
// undefined; far-off line ends simply land at 1000000 pixels.
int32_t toPixel(double v) { return static_cast<int32_t>(roundHalfEven(std::clamp(v, -1e6, 1e6))); }

// The cubic at u, evaluated in double precision and kept as a float.
float cubicAt(double A, double B, double C, double D, double u) {
  // A steep cubic can exceed the range of a float (about 3.4e38), so the value is limited to 3e38
  // before the narrowing.
  const double v = D * u * u * u + (C * u * u + (B * u + A));
  return static_cast<float>(std::clamp(v, -3e38, 3e38));
}

std::string whole(double v) { return formatPattern(v, "###0"); }

}  // namespace

CubicTestModel::CubicTestModel() {
  for (BezScrollBar& s : HScroll1) s = {0, 0, 1000, 10, true, true};
  HScroll1[0].min = -5;
  for (BezScrollBar& s : HScroll2) s = {0, 0, 300, 10, true, true};
  HScroll3 = {0, 0, 1000, 10, true, true};
}

void CubicTestModel::setPicture(double twipsPerPixelX, double twipsPerPixelY, int32_t widthPixels,
                                int32_t heightPixels) {
  // Both scales are divisors in pixelLines, so a value that is not positive falls back to 15. The
  // drawing keeps its old height H until the next recompute.
  tppX_ = twipsPerPixelX > 0 ? twipsPerPixelX : 15;
  tppY_ = twipsPerPixelY > 0 ? twipsPerPixelY : 15;
  widthPx_ = std::max<int32_t>(widthPixels, 1);
  heightPx_ = std::max<int32_t>(heightPixels, 1);
}

std::array<double, 2> CubicTestModel::diagramPoint(double mx, double my) const {
  // Flips y, since rows count from the top and heights from the bottom. With 15 twips per pixel
  // and 245 rows, pixel (240, 181) gives u = 240 * 15 / 12 = 300 and v = 64 * 15 / 12 = 80, the
  // first default point.
  return {mx * tppX_ / kTwipsPerUnit, (heightPx_ - my) * tppY_ / kTwipsPerUnit};
}

std::vector<BezPixelStroke> CubicTestModel::pixelLines() const {
  std::vector<BezPixelStroke> out;
  out.reserve(lines.size());
  for (const CctLine& l : lines) {
    BezPixelStroke p;
    p.colour = l.colour;
    // At 15 twips per pixel one unit is 0.8 pixels. The y values were already turned downwards
    // when the line was made, so no flip is needed here.
    p.x1 = toPixel(l.x1 * kTwipsPerUnit / tppX_);
    p.y1 = toPixel(l.y1 * kTwipsPerUnit / tppY_);
    p.x2 = toPixel(l.x2 * kTwipsPerUnit / tppX_);
    p.y2 = toPixel(l.y2 * kTwipsPerUnit / tppY_);
    out.push_back(p);
  }
  return out;
}

// ---- events -------------------------------------------------------------------------------

void CubicTestModel::load() {
  lines.clear();
  // The recompute in here also sets guard for the first time; until then the scroll-bar handlers
  // ignore their events.
  resetClick();
}

void CubicTestModel::resetClick() {
  for (int i = 0; i < 4; ++i) {
    X[i] = kDefaultX[i];
    Hi[i] = kDefaultH[i];
  }
  x = kDefaultPosition;
  CubicTestCompute();
}

void CubicTestModel::berechnenClick() { CubicTestCompute(); }

void CubicTestModel::hScroll1Scroll(int i, int32_t value) {
  if (!guard || i < 0 || i > 3) return;
  X[i] = static_cast<float>(value);
  Text1[i] = formatPattern(value, "#####0");
}

void CubicTestModel::hScroll1Change(int i, int32_t value) {
  if (!guard || i < 0 || i > 3) return;
  hScroll1Scroll(i, value);
  CubicTestCompute();
}

void CubicTestModel::hScroll2Scroll(int i, int32_t value) {
  if (!guard || i < 0 || i > 3) return;
  // The bar runs opposite to the height, so its top position 0 means 300; the default height 80
  // sits at 220.
  Hi[i] = static_cast<float>(300 - value);
  Text2[i] = formatPattern(Hi[i], "#####0");
}

void CubicTestModel::hScroll2Change(int i, int32_t value) {
  if (!guard || i < 0 || i > 3) return;
  hScroll2Scroll(i, value);
  CubicTestCompute();
}

void CubicTestModel::hScroll3Scroll(int32_t value) {
  if (!guard) return;
  x = static_cast<float>(value);
  Text3 = formatPattern(value, "#####0");
}

void CubicTestModel::hScroll3Change(int32_t value) {
  if (!guard) return;
  hScroll3Scroll(value);
  CubicTestCompute();
}

void CubicTestModel::picMouseDown(double mx, double my) {
  const auto [u, v] = diagramPoint(mx, my);
  // The loop does not stop at a hit: where the 40-unit squares of two points overlap, the
  // higher-numbered point is picked.
  for (int i = 0; i < 4; ++i)
    if (X[i] - 20 < u && u < X[i] + 20 && Hi[i] - 20 < v && v < Hi[i] + 20) drag = i + 1;
}

void CubicTestModel::picMouseUp(double mx, double my) {
  const auto [u, v] = diagramPoint(mx, my);
  if (u < 0 || u > 1000 || v < 0 || v > 300) return;
  if (drag >= 1 && drag <= 4) {
    X[drag - 1] = static_cast<float>(u);
    Hi[drag - 1] = static_cast<float>(v);
    drag = 0;
    CubicTestCompute();
  }
  platform().setStatusText(formatGeneralSingle(static_cast<float>(u)) + ", " +
                           formatGeneralSingle(static_cast<float>(v)));
}

void CubicTestModel::gate(const std::string& what, const std::function<void()>& action) {
  // The recompute and status text are part of the action, so they run only when Gate lets the
  // table operation run.
  if (Gate) Gate(what, action);
  else action();
}

void CubicTestModel::cctLadenClick() {
  gate("Load CCT from file", [this] {
    SUBCctLoad();
    CubicTestCompute();
    if (FIXErrCode == 0) platform().setStatusText("Cubic polynomials: CCT load ... finished.");
  });
}

void CubicTestModel::cctEntladenClick() {
  gate("Unload CCT", [this] {
    SUBCctUnload();
    CubicTestCompute();
    if (FIXErrCode == 0) platform().setStatusText("Cubic polynomials: CCT (RM23:) unloaded.");
  });
}

void CubicTestModel::cctBerechnenClick() {
  gate("Generate CCT", [this] {
    if (platform().showMessage(
            std::string("Generate CCT will recompute a new CCT table file QCTab100.fix.") + kParagraph +
                "It will take some minutes an isn't abortable." + kParagraph +
                "(Note: More fast is an copy of the file QCTab100.fix from the Quelba installation CD.)" + kParagraph +
                "Continue werden?" + kParagraph,
            "Generate CCT", MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
      return;
    // A non-zero argument keeps register 23 filled after the file is written, so the recompute
    // below can read the new table.
    SUBCctGenerate(-1);
    // Saved before the recompute, which can trap an error of its own, so that the message reports
    // on the generation.
    const uint8_t code = FIXErrCode;
    CubicTestCompute();
    if (code == 0)
      platform().setStatusText("Cubic polynomials: CCT recomputed: ok.");
    else if (code == err::Abort)
      platform().setStatusText("Cubic polynomials: Generate CCT aborted..");
    else
      platform().setStatusText("Cubic polynomials: Error " + std::to_string(code) + " (" + FIXDescErrorText(code) +
                               ")");
  });
}

void CubicTestModel::hilfeClick() { platform().showHelp("Kubische Polynome (allgemein)"); }

void CubicTestModel::cctHilfeClick() { platform().showHelp("Kubikkoeffiziententabellierung (CCT)"); }

// ---- recompute ------------------------------------------------------------------------------

void CubicTestModel::CubicTestLine(double x1, double y1, double x2, double y2, BezColour colour) {
  lines.push_back({x1, y1, x2, y2, colour});
}

void CubicTestModel::drawGrid() {
  const struct {
    int step;
    BezColour colour;
  } passes[] = {{20, kGrid20}, {100, kGrid100}, {500, kGrid500}};
  // Coarser passes come last and fall on lines already drawn (101 = 1 + 5 * 20), so their brighter
  // colours cover the fine grid.
  for (const auto& pass : passes)
    for (int n = 1; n <= 2000; n += pass.step) {
      CubicTestLine(n, 0, n, 2000, pass.colour);
      CubicTestLine(0, H - n, 2000, H - n, pass.colour);
    }
}

void CubicTestModel::drawPoints() {
  for (int i = 0; i < 4; ++i) {
    const double xi = X[i], hi = Hi[i];
    CubicTestLine(xi, H - (hi - 25), xi, H - (hi + 25), kPoint);
    CubicTestLine(xi - 25, H - hi, xi + 25, H - hi, kPoint);
    const auto stroke = [&](double dx) { CubicTestLine(xi + dx, H - (hi - 5), xi + dx, H - (hi - 11), kPoint); };
    // Small strokes at the lower right of the cross number the point in Roman numerals: one to
    // three strokes for the first three, a stroke and a V for the fourth.
    if (i < 3) {
      for (int s = 0; s <= i; ++s) stroke(5 + 4 * s);
    } else {
      stroke(5);
      CubicTestLine(xi + 9, H - (hi - 5), xi + 11, H - (hi - 11), kPoint);
      CubicTestLine(xi + 11, H - (hi - 11), xi + 13, H - (hi - 5), kPoint);
    }
  }
}

void CubicTestModel::drawSolution(bool crossHair) {
  // Written as a negated comparison so that a NaN is rejected as well as a height that is too
  // large.
  if (!(std::fabs(h) < kVisibleLimit)) return;
  CubicTestLine(x, H - (h - 1000), x, H - (h + 1000), kRed);
  if (crossHair) CubicTestLine(x - 1000, H - h, x + 1000, H - h, kRed);
  else CubicTestLine(x - 15, H - h, x + 15, H - h, kRed);
}

void CubicTestModel::CubicTestCompute() {
  lines.clear();
  H = roundHalfEven(heightPx_ * tppY_ / kTwipsPerUnit);
  drawGrid();
  drawPoints();

  SUBCctSolveCubic(Hi[0], Hi[1], Hi[2], Hi[3], X[0], X[1], X[2], X[3], A, B, C, D);
  h = cubicAt(A, B, C, D, x);
  drawSolution(false);
  // The first pass joins this start to the curve at the same u = -5, a vertical piece left of the
  // picture. Later pieces are dropped if either end reaches the visible limit.
  float prevU = -5, prevV = 0;
  for (int u = -5; u <= 1000; ++u) {
    const float v = cubicAt(A, B, C, D, u);
    if (std::fabs(v) < kVisibleLimit && std::fabs(prevV) < kVisibleLimit)
      CubicTestLine(prevU, H - prevV, u, H - v, kCurve);
    prevU = static_cast<float>(u);
    prevV = v;
  }
  // Drawn again after the curve so that the red lines lie on top, now with the long horizontal
  // line.
  drawSolution(true);

  CCTStatus = 0;
  SUBCctCheckTable();
  // Runs only with a usable table, as it would overwrite the table's failure code. The default
  // points have equal height steps of 20 and gaps of 50, so they pass and read cell (50, 5050).
  if (CCTStatus == 1) SUBCctCheckPoints(Hi[0], Hi[1], Hi[2], Hi[3], X[0], X[1], X[2], X[3]);
  SUBCctCodeText();
  if (CCTStatus == 1) {
    float a = 0, b = 0, c = 0, d = 0;
    SUBCctLookup(Hi[0], Hi[1], Hi[2], Hi[3], X[0], X[1], X[2], X[3], a, b, c, d);
    tA = a;
    tB = b;
    tC = c;
    tD = d;
  } else if (CCTStatus == 2) {
    // With four equal heights the cubic is a constant, so no cell is read.
    tA = Hi[0];
    tB = tC = tD = 0;
  }
  CubicTestShowValues();
  if (Repaint) Repaint();
}

void CubicTestModel::CubicTestShowValues() {
  for (int i = 0; i < 4; ++i) {
    X[i] = std::clamp(X[i], 0.0f, 1000.0f);
    Hi[i] = std::clamp(Hi[i], 0.0f, 300.0f);
  }
  // While this is false the scroll-bar handlers return at once, so setting the bars cannot change
  // the points or start another recompute.
  guard = false;
  for (int i = 0; i < 4; ++i) {
    HScroll1[i].value = static_cast<int32_t>(roundHalfEven(X[i]));
    HScroll2[i].value = static_cast<int32_t>(roundHalfEven(300 - Hi[i]));
  }
  // Only the bar position is limited; x keeps its value and Text3 shows it.
  HScroll3.value = static_cast<int32_t>(roundHalfEven(std::clamp(x, -5.0f, 1000.0f)));
  guard = true;
  for (int i = 0; i < 4; ++i) {
    Text1[i] = whole(X[i]);
    Text2[i] = whole(Hi[i]);
  }
  Text3 = whole(x);
  Text4 = formatPattern(h, "###0.0###");
  const double exact[4] = {A, B, C, D};
  const double fromTable[4] = {tA, tB, tC, tD};
  // Codes 1 and 2 both left valid values in tA to tD; for the negative codes these are left from
  // earlier, so the texts are blanked.
  Text6Visible = CCTStatus >= 1;
  for (int i = 0; i < 4; ++i) {
    const char* pattern = i == 0 ? "###0.000000" : "###0.000000000000";
    Text5[i] = formatPattern(exact[i], pattern);
    Text6[i] = Text6Visible ? formatPattern(fromTable[i], pattern) : std::string();
  }
  Label11 = CCTText;
}

}  // namespace qlb
