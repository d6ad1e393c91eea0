#pragma once
// The test window for the general cubic through four points and the cubic coefficient
// table, QFDIACCT, as a model: the points, the position x and its value h, the exact and
// the table coefficients, the scroll-bar guard, the picked point, the texts of every
// control, the handlers of its events, and the drawing of a recompute as a list of lines in
// diagram units (12 twips, y counted downwards from the top). The window widget forwards
// the events, shows the controls and paints the drawing.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "numerics/bezier_window.h"

namespace qlb {

// One line of a drawing: end points in diagram units, y counted from the top (H - h).
struct CctLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  BezColour colour;
};

class CubicTestModel {
 public:
  static constexpr const char* kFormName = "QFDIACCT";
  static constexpr const char* kCaption =
      "General cubic polynomial test  h = A + Bx + Cx\xC2\xB2 + Dx\xC2\xB3 - Cubic Coeff Table (CCT)";
  // The picture in twips.
  static constexpr double kPictureWidthTwips = 12072;
  static constexpr double kPictureHeightTwips = 3672;
  static constexpr double kTwipsPerUnit = 12;

  CubicTestModel();

  // ---- window state ----
  std::array<float, 4> X{};  // x1..x4
  std::array<float, 4> Hi{};  // h1..h4
  float x = 0;               // evaluation position
  float h = 0;               // the exact cubic at x
  double A = 0, B = 0, C = 0, D = 0;      // exact coefficients
  double tA = 0, tB = 0, tC = 0, tD = 0;  // table coefficients
  int32_t drag = 0;          // 1..4: the point picked by the last press, 0 none
  bool guard = false;        // the scroll-bar handlers act only while true

  // ---- controls ----
  std::array<BezScrollBar, 4> HScroll1{};  // x1..x4
  std::array<BezScrollBar, 4> HScroll2{};  // 300 - h1 .. 300 - h4
  BezScrollBar HScroll3;                   // x
  std::array<std::string, 4> Text1{}, Text2{}, Text5{}, Text6{};
  std::string Text3, Text4;
  bool Text6Visible = false;  // with Label12 ("Per CCT")
  std::string Label11;        // the CCT code text

  // ---- picture ----
  // Twips per pixel of the screen and the inner size of the picture in pixels.
  void setPicture(double twipsPerPixelX, double twipsPerPixelY, int32_t widthPixels, int32_t heightPixels);
  int32_t pictureWidth() const { return widthPx_; }
  int32_t pictureHeight() const { return heightPx_; }
  double H = 0;  // inner height in diagram units, rounded (set by every recompute)
  // What the last recompute drew, in order.
  std::vector<CctLine> lines;
  // The drawing in pixels of the picture.
  std::vector<BezPixelStroke> pixelLines() const;
  // Called after every recompute: the window shows the controls and repaints the picture.
  std::function<void()> Repaint;
  // Runs the table operations (generate, load, unload) of the buttons; the widget passes
  // them through the workbench's user-action gate. Unset: they run at once.
  std::function<void(const std::string& what, const std::function<void()>& action)> Gate;

  // ---- events ----
  void load();
  void resetClick();      // "&Reset"
  void berechnenClick();  // "&Compute"
  void hScroll1Change(int i, int32_t value);
  void hScroll1Scroll(int i, int32_t value);
  void hScroll2Change(int i, int32_t value);
  void hScroll2Scroll(int i, int32_t value);
  void hScroll3Change(int32_t value);
  void hScroll3Scroll(int32_t value);
  // Mouse position in pixels of the picture, rows from the top.
  void picMouseDown(double mx, double my);
  void picMouseUp(double mx, double my);
  void cctLadenClick();
  void cctEntladenClick();
  void cctBerechnenClick();
  void hilfeClick();
  void cctHilfeClick();

  // Recompute: drawing, exact and table coefficients, then the display step.
  void CubicTestCompute();
  // Diagram point (u, v) of a mouse position, v upwards.
  std::array<double, 2> diagramPoint(double mx, double my) const;

 private:
  void CubicTestShowValues();
  void CubicTestLine(double x1, double y1, double x2, double y2, BezColour colour);
  void drawGrid();
  void drawPoints();
  void drawSolution(bool withTick);
  void gate(const std::string& what, const std::function<void()>& action);

  double tppX_ = 15, tppY_ = 15;
  int32_t widthPx_ = 805;
  int32_t heightPx_ = 245;
};

}  // namespace qlb
