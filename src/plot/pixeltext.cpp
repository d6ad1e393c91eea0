/*
 * Draws signs and text by looking up 11 x 11 glyphs and setting target pixels for their dots in
 * the grey of TEXTVALUE. A plot point is first converted and rounded to whole pixels, and placing
 * after that is integer arithmetic checked against a clip rectangle. A sign keeps the glyph's own
 * size, while text scales it through two lookup tables and moves a cell cursor along the line. The
 * y axis counts upwards, so glyph row 0 lands on the highest y.
 */
#include "plot/pixeltext.h"

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/parsers.h"
#include "core/text.h"
#include "plot/globals.h"
#include "plot/glyphs.h"
#include "plot/init.h"
#include "plot/tips.h"
#include "registers/registers.h"

namespace qlb {

namespace {

std::span<const float> textGrey() { return std::span<const float>(TEXTVALUE + 1, kPlotBands); }

// The point in pixels, rounded half to even. Coordinates far outside any image are held at
// a distance where every glyph is still clipped, so that the whole-number arithmetic of
// cells and lines cannot overflow.
struct Pixel {
  int64_t x = 0, y = 0;
};
int64_t wholePixel(double v) {
  constexpr double kFar = 1e12;
  // The negated test also catches NaN, which would otherwise reach the cast, where the result is
  // undefined.
  if (!(v > -kFar)) return static_cast<int64_t>(-kFar);
  if (!(v < kFar)) return static_cast<int64_t>(kFar);
  return static_cast<int64_t>(std::nearbyint(v));
}
Pixel convertPoint(int32_t reg, const PLTPt& p) {
  if (PLTInitDone == 0) PLTInit();
  // No rounding is asked for here, since wholePixel does it after checking the range.
  const PLTPt P = PLTConvertFigure(reg, p, false);
  return {wholePixel(P[0]), wholePixel(P[1])};
}

// The matrix of the numbered register with its frame.
struct Clip {
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  explicit Clip(int32_t reg)
      : x1(1 - kFrame), y1(1 - kFrame), x2(int64_t{RMHdr[reg].ImgXXXX} + kFrame),
        y2(int64_t{RMHdr[reg].ImgYYYY} + kFrame) {}
  bool inside(int64_t x, int64_t y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

}  // namespace

void PLTPixelSign(FIXMatrix& M, int32_t reg, const PLTPt& p, int32_t& code) {
  const Pixel at = convertPoint(reg, p);
  if (code < 0) code = 0;
  if (code > 255) code = 255;
  const PLTGlyph& glyph = PLTPixelGlyphs[static_cast<size_t>(code)];
  const Clip clip(reg);
  PLTPixelWriter tip(M, textGrey());
  for (int r = 0; r <= 10; ++r)
    for (int c = 1; c <= 11; ++c) {
      if (!PLTGlyphSet(glyph, r, c)) continue;
      const int64_t x = at.x + c - 6, y = at.y + 5 - r;
      if (clip.inside(x, y)) tip.put(static_cast<double>(x), static_cast<double>(y));
    }
}

void PLTPixelText(FIXMatrix& M, int32_t reg, const PLTPt& p, std::string_view text) {
  if (text.empty()) return;
  const std::string plain = QLBTextUnescape(text);
  if (PLTInitDone == 0) PLTInit();
  // The size is a divisor below, so 0 becomes 1; the change stays in the global.
  if (TEXTSIZE == 0) TEXTSIZE = 1;
  const int64_t s = TEXTSIZE;
  const int64_t cell = 10 * s;
  const Pixel at = convertPoint(reg, p);
  const int64_t L = at.x + TEXTSHIFT[1];
  int64_t X = L, Y = at.y + TEXTSHIFT[2];
  const Clip clip(reg);
  const bool fat = TEXTMODE != 0;

  // Glyph rows and columns of the offsets -5 s .. 5 s: nearest neighbours, exact halves
  // going upwards (the small additions decide them).
  std::vector<int> rowOf, columnOf;
  // With s = 2 there are 21 offsets for a cell of 20, so neighbouring glyphs share one pixel
  // column. Offset -9 gives q = -4.5, which becomes row 9 and column 2.
  for (int64_t d = -5 * s; d <= 5 * s; ++d) {
    const double q = static_cast<double>(d) / static_cast<double>(s);
    rowOf.push_back(10 - static_cast<int>(std::nearbyint(q + 5.000001)));
    columnOf.push_back(static_cast<int>(std::nearbyint(q + 6.0000001)));
  }

  for (char32_t ch : toCodePoints(plain)) {
    const int code = ch == 0 ? -1 : codePointToCp1252(ch);
    if (code < 1) raiseSubscriptOutOfRange();
    switch (code) {
      case 32:
        X += cell;
        continue;
      case 13:
        X = L;
        Y -= cell;
        continue;
      case 10:
        continue;
      // Whole cells passed since the line start, taken on to the next stop: n = 3 gives 8, and n =
      // 8 already stands on a stop and gives 16.
      case 9: {
        const int64_t n = (X - L) / cell;
        X = L + cell * 8 * ((n + 8) / 8);
        continue;
      }
      default:
        break;
    }
    const PLTGlyph& glyph = PLTPixelGlyphs[static_cast<size_t>(code)];
    for (size_t i = 0; i < rowOf.size(); ++i) {
      // Index 0 is the southern edge of the cell, where rowOf holds glyph row 10.
      const int64_t y = Y + static_cast<int64_t>(i) - 5 * s;
      for (size_t k = 0; k < columnOf.size(); ++k) {
        if (!PLTGlyphSet(glyph, rowOf[i], columnOf[k])) continue;
        const int64_t x = X + static_cast<int64_t>(k) - 5 * s;
        if (!clip.inside(x, y)) continue;
        if (fat)
          PLTTipFatPixel(M, static_cast<double>(x), static_cast<double>(y), textGrey());
        else
          PLTTipPixel(M, static_cast<double>(x), static_cast<double>(y), textGrey());
      }
    }
    X += cell;
  }
}

}  // namespace qlb
