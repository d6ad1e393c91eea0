#pragma once
// The test window for rational Bézier curves and elliptic arcs, QFDIABEZ, as a model: the
// four points, the weight, the mode, the grabbed point and the scroll-bar guard, the state
// of every control, the handlers of its events, and the drawing of a redraw as a list of
// lines and dots in diagram units (1/120 inch, y upwards). The window widget forwards the
// events, shows the control state and paints the drawing at the screen's dots per inch.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qlb {

enum class BezMode { Cubic, Quadratic, Arc };

struct BezColour {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const BezColour&, const BezColour&) = default;
};

// One element of a drawing, in the order drawn. A line has its end points in diagram units
// with y counted downwards from the top (x1, y1, x2, y2); a dot has its point in diagram
// units, y upwards, rounded to single precision (x1, y1).
struct BezStroke {
  bool dot = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  BezColour colour;
};

// The same element in pixels of the picture (rows from the top): a line joins (x1, y1) and
// (x2, y2); a dot sets the four pixels (x1, y1), (x1, y1 + 1), (x1 + 1, y1), (x1 + 1, y1 + 1).
struct BezPixelStroke {
  bool dot = false;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  BezColour colour;
};

struct BezScrollBar {
  int32_t value = 0;
  int32_t min = 0;
  int32_t max = 0;
  int32_t largeChange = 1;
  bool enabled = true;
  bool visible = true;
};

class BezierWindowModel {
 public:
  static constexpr const char* kFormName = "QFDIABEZ";
  static constexpr const char* kCaption = "B\xC3\xA9zier curve and elliptic arc test";
  // Size of the picture in diagram units.
  static constexpr double kPictureWidthUnits = 586;
  static constexpr double kPictureHeightUnits = 306;

  struct Point {
    double x = 0, y = 0;
  };

  BezierWindowModel();

  // ---- window state ----
  std::array<Point, 4> P{};  // P1..P4
  double w = 1;              // weight of the inner control points
  BezMode mode = BezMode::Cubic;
  int32_t grabbed = 0;       // 1..4, 0: none
  bool guard = false;        // the scroll-bar handlers act only while true

  // ---- controls ----
  std::string Caption = kCaption;
  std::string LabelX = "xi = X position or radius of the ellipse";
  std::string LabelY = "yi = Y position or angle";
  std::array<BezScrollBar, 4> HScroll1{};
  std::array<BezScrollBar, 4> HScroll2{};
  std::array<std::string, 4> Text1{};
  std::array<std::string, 4> Text2{};
  BezScrollBar WScroll;
  bool WLabelEnabled = true;
  bool WTextEnabled = true;
  std::string WText;
  bool Check1 = false, Check2 = false;  // large-arc and sweep flags
  bool ChecksVisible = false;
  std::string LText = "Lambda=10";      // lines separated by CR LF
  bool LTextVisible = false;
  bool KubischEnabled = true, QuadratischEnabled = true, EllipsenbogenEnabled = true;

  // ---- picture ----
  // The screen's dots per inch and the inner size of the picture in pixels; set before Load.
  void setPicture(double dpi, int32_t widthPixels, int32_t heightPixels);
  double dpi() const { return dpi_; }
  int32_t pictureWidth() const { return widthPx_; }
  int32_t pictureHeight() const { return heightPx_; }
  // Inner height of the picture in diagram units, rounded (set by every redraw).
  double H = 0;
  // What the last redraw drew, in order; cleared by Load and by every redraw.
  std::vector<BezStroke> strokes;
  // The drawing in pixels of the picture; dots outside the picture are left out.
  std::vector<BezPixelStroke> pixelStrokes() const;
  // Called after every redraw: the window shows the controls and repaints the picture.
  std::function<void()> Repaint;

  // ---- events ----
  void load();
  void resetClick();             // "&Reset"
  void kubischClick();
  void quadratischClick();
  void ellipsenbogenClick();
  void berechnenClick();         // "&Compute"
  void check1Click(bool ticked);
  void check2Click(bool ticked);
  void wScrollChange(int32_t value);
  void hScroll1Change(int i, int32_t value);
  void hScroll1Scroll(int i, int32_t value);
  void hScroll2Change(int i, int32_t value);
  void hScroll2Scroll(int i, int32_t value);
  // Mouse position in pixels of the picture, rows from the top.
  void picMouseDown(double mx, double my);
  void picMouseUp(double mx, double my);
  void hilfeClick();             // "&Help"
  void algorithmusClick();       // "B&ézier formula"

  // Redraw of the curve with its construction.
  void BezRedraw();

  // Diagram point of a mouse position.
  Point diagramPoint(double mx, double my) const;

 private:
  void modeSettings();
  void scrollControls();
  void grid();
  void crossesAndLabels();
  void BezLine(double x1, double y1, double x2, double y2, BezColour colour);
  void BezDot(float x, float y, BezColour colour);
  void BezCubicDraw();
  void BezQuadraticDraw();
  void BezArcDraw();
  int pointsWithCross() const;

  double dpi_ = 96;
  int32_t widthPx_ = 469;
  int32_t heightPx_ = 245;
};

}  // namespace qlb
