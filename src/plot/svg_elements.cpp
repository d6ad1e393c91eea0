/*
 * Draws single SVG elements into an image matrix. The entry point picks a handler by element name;
 * the handler reads the attributes, checks that the needed geometry is there, calls the plot
 * library and appends to the execution protocol, or issues a warning instead. Stroke, fill and pen
 * size are shared globals that start from their inherited values for each drawn element. The
 * global error code is shared too, so the order of clearing, saving and testing it matters. The
 * drawing hook must be installed before the engine can reach this code through it.
 */
#include "plot/svg_elements.h"

#include <map>
#include <span>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/text.h"
#include "core/jitter.h"
#include "plot/fill.h"
#include "plot/globals.h"
#include "plot/parameters.h"
#include "plot/path.h"
#include "plot/shapes.h"
#include "plot/svg_execute.h"
#include "plot/svg_tokenizer.h"

namespace qlb {

namespace {

// Lies far above the byte range, so contour pixels can be told apart from ordinary image greys.
constexpr float kBorderValue = 19999.0f;

// Jitter entries of the line and rect coordinates, and the period of those of a list.
constexpr int kJitterX1 = 13, kJitterY1 = 14, kJitterX2 = 15, kJitterY2 = 16;
constexpr int kJitterX = 17, kJitterY = 18, kJitterHeight = 19, kJitterWidth = 20;
// Coordinate k, counted from 0, uses jitter entry (k + 1) % 32: the first takes entry 1, the 32nd
// entry 0, the 33rd entry 1 again.
constexpr int kListJitterPeriod = 32;

void record(const std::string& line) { SVGExecProtocol += line + "\r\n"; }

void warn(int32_t element, const char* code, const std::string& text) { SUBSvgMessage(-element, code, text); }

std::string colorText(const std::vector<float>& c) { return SUBSvgColorText(c); }

// The geo conversions of the plot calls clear the error code; a code left by an earlier
// style, fill or path step must still reach the engine at the end of the command.
template <class Draw>
void keepingCode(Draw&& draw) {
  const uint8_t saved = FIXErrCode;
  draw();
  // A new failure wins over the saved one: with 5 saved, a draw ending in 0 leaves 5, and one
  // ending in 7 leaves 7.
  if (FIXErrCode == 0) FIXErrCode = saved;
}

// Tests for an empty vector before looking at the first value, which alone decides whether there
// is a fill.
bool hasFill() { return !SVGFillCurrent.empty() && SVGFillCurrent[0] != kEmptyPixel; }

// Half the number count of a list: "3.5" for seven numbers.
std::string pointCount(const std::vector<double>& list) { return formatGeneral(list.size() / 2.0); }

// The attributes an element has read, each with a presence flag.
struct Attrs {
  std::map<std::string, double> number;
  std::vector<double> points;
  std::string d;
  // Separate flags let an attribute that is present but empty count as given.
  bool hasPoints = false, hasD = false;
  bool has(const char* key) const { return number.count(key) != 0; }
  // Throws std::out_of_range for a missing key, so handlers must check has() first.
  double operator[](const char* key) const { return number.at(key); }
};

// The common start of a drawing element, then its attributes in file order: the geometry
// names given in `geometry` are read as numbers, "points" and "d" as lists and text, and
// the style attributes into the current level.
Attrs readAttributes(const SVGElement& e, int32_t element, std::initializer_list<const char*> geometry) {
  // Starting again from the inherited values keeps one element's own style from leaking into the
  // next. This must precede the loop, whose style attributes overwrite these values in file order.
  SVGStrokeCurrent = SVGStrokeInherited;
  SVGFillCurrent = SVGFillInherited;
  PLTSet("PENSIZE", static_cast<double>(SVGPenInherited));
  Attrs a;
  const std::string name = e.Name();
  for (size_t i = 0; i < e.AttrCount(); ++i) {
    const std::string key = e.AttrName(i);
    const std::string value = e.AttrValue(i);
    bool isGeometry = false;
    for (const char* g : geometry) isGeometry = isGeometry || key == g;
    if (isGeometry) {
      // A repeated geometry attribute overwrites the earlier value.
      a.number[key] = QLBStrToDbl(value);
    } else if (key == "points" && name != "path") {
      a.points = svgPointsList(value);
      for (size_t k = 0; k < a.points.size(); ++k) a.points[k] += GEOJitter[(k + 1) % kListJitterPeriod];
      a.hasPoints = true;
    } else if (key == "d" && name == "path") {
      a.d = value;
      a.hasD = true;
    } else if (key == "fill") {
      SUBSvgFillAttr(value);
    } else if (key == "stroke") {
      SUBSvgStrokeAttr(value);
    } else if (key == "stroke-width") {
      SUBSvgStrokeWidthAttr(value);
    } else if (key == "style") {
      svgStyleAttrWarned(value, element);
    }
  }
  return a;
}

// Contour pixels that the fill left in the border grey and no stroke covered take the
// fill colour, so that no value outside the byte range stays in the image.
void replaceBorderPixels(FIXMatrix& M, std::span<const float> border, std::span<const float> fill) {
  // Band numbers are used as 1-based indexes into the border and fill vectors, so the matrix may
  // have at most the 32 bands the border covers.
  const int b1 = M.lbound(3), b2 = M.ubound(3);
  const int x1 = M.lbound(1), x2 = M.ubound(1);
  for (int y = M.lbound(2); y <= M.ubound(2); ++y) {
    for (int x = x1; x <= x2; ++x) {
      bool isBorder = true;
      // A pixel counts as contour only if every band equals the border value exactly; the first
      // difference ends the test.
      for (int b = b1; b <= b2 && isBorder; ++b) isBorder = M(x, y, b) == border[b - 1];
      if (!isBorder) continue;
      // Bands beyond the end of the fill vector become 0.
      for (int b = b1; b <= b2; ++b) M(x, y, b) = static_cast<size_t>(b - 1) < fill.size() ? fill[b - 1] : 0.0f;
    }
  }
}

// The fill of a polygon or path: the contour in the border grey at pen size 1, the flood
// fill from (zx, zy) up to it.
template <class DrawContour>
void fillShape(FIXMatrix& M, int32_t reg, const Attrs& a, DrawContour&& contour) {
  // One border vector serves the contour, the flood fill and the replacement, because all three
  // must agree on its values. Callers must have checked that zx and zy are present.
  const std::vector<float> border = svgFillBorderGrey();
  const int32_t saved = PENSIZE;
  PLTSet("PENSIZE", 1.0);
  keepingCode([&] { contour(border); });
  // The element's own pen size has to be back before the caller draws the stroke.
  PLTSet("PENSIZE", static_cast<double>(saved));
  // Cleared so that the code the callers test for W442 comes from the fill and not from the
  // contour step.
  FIXErrCode = 0;
  PLTFill(M, reg, PLTPt{a["zx"], a["zy"]}, border, SVGFillCurrent);
  // Held over the replacement step, so that the callers see the code PLTFill left.
  const uint8_t code = FIXErrCode;
  replaceBorderPixels(M, border, PLTGrey32(SVGFillCurrent).span());
  FIXErrCode = code;
}

void line(FIXMatrix& M, int32_t reg, const SVGElement& e, int32_t n) {
  Attrs a = readAttributes(e, n, {"x1", "y1", "x2", "y2"});
  if (!(a.has("x1") && a.has("y1") && a.has("x2") && a.has("y2"))) {
    warn(n, "W401", "Missing x1, y1, x2 oder y2: <line>-element not plotted. ");
    return;
  }
  // Each of the four coordinates has its own jitter entry, so both end points shift independently.
  keepingCode([&] { PLTLine(M, reg, PLTPt{a["x1"] + GEOJitter[kJitterX1], a["y1"] + GEOJitter[kJitterY1]},
          PLTPt{a["x2"] + GEOJitter[kJitterX2], a["y2"] + GEOJitter[kJitterY2]}, SVGStrokeCurrent, false); });
  record("P001/LINE/Stroke :  " + colorText(SVGStrokeCurrent));
}

void rect(FIXMatrix& M, int32_t reg, const SVGElement& e, int32_t n) {
  Attrs a = readAttributes(e, n, {"x", "y", "width", "height"});
  if (!(a.has("x") && a.has("y") && a.has("width") && a.has("height"))) {
    warn(n, "W402", "Missing , y, width or height: <rect>-element not plotted");
    return;
  }
  // The second corner builds on the shifted first one: with x = 10 and width = 5 the right edge is
  // 15 plus the x jitter plus the width jitter.
  const double x = a["x"] + GEOJitter[kJitterX], y = a["y"] + GEOJitter[kJitterY];
  keepingCode([&] { PLTRect(M, reg, PLTPt{x, y},
          PLTPt{x + a["width"] + GEOJitter[kJitterWidth], y + a["height"] + GEOJitter[kJitterHeight]},
          SVGStrokeCurrent, SVGFillCurrent); });
  record("P002/RECT/Str/F  :  " + colorText(SVGStrokeCurrent) + " / " + colorText(SVGFillCurrent));
}

void circle(FIXMatrix& M, int32_t reg, const SVGElement& e, int32_t n) {
  Attrs a = readAttributes(e, n, {"cx", "cy", "r"});
  if (!(a.has("cx") && a.has("cy") && a.has("r"))) {
    warn(n, "W403", "Missing cx, cy, or r: <circle>-element not plotted");
    return;
  }
  keepingCode([&] { PLTCircle(M, reg, PLTPt{a["cx"], a["cy"]}, a["r"], SVGStrokeCurrent, SVGFillCurrent); });
  record("P003/CIRCLE/Str/F:  " + colorText(SVGStrokeCurrent) + " / " + colorText(SVGFillCurrent));
}

void ellipse(FIXMatrix& M, int32_t reg, const SVGElement& e, int32_t n) {
  Attrs a = readAttributes(e, n, {"cx", "cy", "rx", "ry"});
  if (!(a.has("cx") && a.has("cy") && a.has("rx") && a.has("ry"))) {
    warn(n, "W404", "Missing cx, cy, rx or ry: <ellipse>-element not plotted");
    return;
  }
  keepingCode([&] { PLTEllipse(M, reg, PLTPt{a["cx"], a["cy"]}, a["rx"], a["ry"], SVGStrokeCurrent, SVGFillCurrent); });
  record("P004/ELLIPS/Str/F:  " + colorText(SVGStrokeCurrent) + " / " + colorText(SVGFillCurrent));
}

void polyline(FIXMatrix& M, int32_t reg, const SVGElement& e, int32_t n) {
  // No geometry names are needed, as the points list is read by its own branch and arrives already
  // jittered.
  Attrs a = readAttributes(e, n, {});
  if (!a.hasPoints) {
    warn(n, "W405", "Missing points-attribute: <polyline>-element not plotted");
    return;
  }
  keepingCode([&] { PLTPolyline(M, reg, a.points, SVGStrokeCurrent); });
  record("P005/PLIN/Stroke :  " + pointCount(a.points) + " Points, " + colorText(SVGStrokeCurrent));
}

void polygon(FIXMatrix& M, int32_t reg, const SVGElement& e, int32_t n) {
  Attrs a = readAttributes(e, n, {"zx", "zy"});
  const bool start = a.has("zx") && a.has("zy");
  // The fill needs a fill colour, a points list and a start point. It runs before the stroke, so
  // that the stroke is drawn on top of the filled edge.
  if (hasFill() && a.hasPoints && start) {
    fillShape(M, reg, a, [&](const std::vector<float>& border) {
      PLTPolygon(M, reg, a.points, border);
      record("P006/PGON/Contour:  " + pointCount(a.points) + " Points ");
    });
    record("P007/PGON/Fill   :  " + colorText(SVGFillCurrent));
    if (FIXErrCode != 0)
      warn(n, "W442", "Error in filling <polygon>-elemente. Error code " + std::to_string(FIXErrCode));
  }
  if (a.hasPoints) {
    // Here a code left by the fill survives a stroke that succeeds.
    keepingCode([&] { PLTPolygon(M, reg, a.points, SVGStrokeCurrent); });
    record("P008/PGON/Stroke :  " + pointCount(a.points) + " Points, " + colorText(SVGStrokeCurrent));
  } else {
    warn(n, "W406", "Missing points-attribute: <polygon>-element not plotted");
  }
  // Without a start point the outline is still drawn; this warning reports just the skipped fill.
  if (hasFill() && !start) warn(n, "W447", "Missing zx or zy: <polygon>-element not filled");
}

void path(FIXMatrix& M, int32_t reg, const SVGElement& e, int32_t n) {
  Attrs a = readAttributes(e, n, {"zx", "zy"});
  const bool start = a.has("zx") && a.has("zy");
  if (hasFill() && a.hasD && start) {
    fillShape(M, reg, a, [&](const std::vector<float>& border) {
      PLTPath(M, reg, a.d, border);
      record("P009/PATH/Contour:" + a.d);
    });
    record("P010/PATH/Fill   :  " + colorText(SVGFillCurrent));
    if (FIXErrCode != 0)
      warn(n, "W442", "Erroro infilling <path>-element. Error code " + std::to_string(FIXErrCode));
  }
  if (a.hasD) {
    // Cleared so that the W444 test below sees the code of this call alone; a fill failure has
    // already been reported as W442.
    FIXErrCode = 0;
    PLTPath(M, reg, a.d, SVGStrokeCurrent);
    record("P011/PATH/Data   :" + a.d);
    if (FIXErrCode != 0)
      warn(n, "W444", "Error in plotting <path>-element. Error code " + std::to_string(FIXErrCode));
  } else {
    warn(n, "W406", "Missing d-attribute: <path>-element not plotted");
  }
  if (hasFill() && !start) warn(n, "W447", "Missing zx or zy: <path>-element not filled");
}

}  // namespace

// Accepts blanks and commas as separators by turning the text into one comma list: "1,2 3,4"
// becomes "1,2,3,4".
std::vector<double> svgPointsList(const std::string& text) {
  std::string s = text;
  // Each pass replaces pairs of blanks by one, so a run of 7 shrinks to 4, 2 and 1. Runs must be
  // gone before blanks become commas, or empty list entries would arise.
  for (int pass = 0; pass < 10; ++pass) s = replaceAll(s, "  ", " ");
  // Trimming first avoids a comma at either end.
  s = replaceAll(trimBlanks(s), " ", ",");
  std::vector<double> values;
  QLBListToDbl(s, values);
  return values;
}

std::vector<float> svgFillBorderGrey() {
  std::vector<float> g(32, kBorderValue);
  // Index 1 is the second channel; it holds the empty value while the other 31 keep the border
  // value.
  g[1] = kEmptyPixel;
  return g;
}

void SUBSvgDrawElement(FIXMatrix& M, int32_t reg, int32_t element) {
  // Element numbers start at 1. Number 0 wraps to a huge index, which at() rejects with an
  // exception.
  const SVGElement& e = SVGElements.at(static_cast<size_t>(element - 1));
  const std::string name = e.Name();
  // A name outside this chain draws nothing and gives no warning here.
  if (name == "line") line(M, reg, e, element);
  else if (name == "rect") rect(M, reg, e, element);
  else if (name == "circle") circle(M, reg, e, element);
  else if (name == "ellipse") ellipse(M, reg, e, element);
  else if (name == "polyline") polyline(M, reg, e, element);
  else if (name == "polygon") polygon(M, reg, e, element);
  else if (name == "path") path(M, reg, e, element);
}

void installSvgDrawingElements() { SUBSvgSetDrawHook(&SUBSvgDrawElement); }

}  // namespace qlb
