#pragma once
// The plotting tips: the plot library's lowest layer, the only code that writes plotted grey
// values into a pixel matrix. A tip takes a matrix, a position in its column and row units
// (not necessarily whole numbers) and a grey vector Z, Z[0] being band 1. It drops what
// lies outside its guard, records each pixel's old values in the stroke journal while the
// journal is open and the matrix is the accumulator, and writes Z unchanged. Bands beyond
// the values of Z keep theirs.
//
// Positions turn into pixels by rounding half to even after any offset is added: a pixel of
// a dab at x with column offset d lies in column nint(x + d), not nint(x) + d.

#include <cstdint>
#include <memory>
#include <memory>
#include <span>
#include <string_view>

#include "fix/matrix.h"

namespace qlb {

// The pixel (nint(x), nint(y)); drawn when -15.5 < x < C and -15.5 < y < R (C, R the upper
// bounds of M), tested before rounding.
void PLTTipPixel(FIXMatrix& M, double x, double y, std::span<const float> Z);
// PLTTipPixel for many positions in one matrix with one grey vector, the set-up of the
// tip done once: for the fills that write thousands of single pixels.
class PLTPixelWriter {
 public:
  PLTPixelWriter(FIXMatrix& M, std::span<const float> Z);
  ~PLTPixelWriter();
  PLTPixelWriter(const PLTPixelWriter&) = delete;
  PLTPixelWriter& operator=(const PLTPixelWriter&) = delete;
  void put(double x, double y);
  // PLTTipFillPixel for the pixels x1 .. x2 of row y.
  void fillRun(int32_t x1, int32_t x2, int32_t y);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};
// The pixel (x, y) of the flood fill, which checks its positions itself; a position outside
// the matrix raises "Subscript out of range" (9).
void PLTTipFillPixel(FIXMatrix& M, int16_t x, int16_t y, std::span<const float> Z);
// The 3 x 3 square around (x, y); drawn when -14.5 < x < C - 1 and -14.5 < y < R - 1,
// tested before rounding. Recorded as nine entries or not at all.
void PLTTipFatPixel(FIXMatrix& M, double x, double y, std::span<const float> Z);
// One pen dab: a pixel per entry of PLTPenRim when continuing a line, else of PLTPenDisc;
// each pixel kept to columns -15 .. C - 1 and rows -15 .. R - 1. Builds the pen first when
// PLTPenRegen asks for it.
void PLTTipPen(FIXMatrix& M, double x, double y, std::span<const float> Z,
               bool continueLine = false);
// A one-pixel line from (px, py) to (qx, qy): nint(n) + 1 pixel dabs, n being five per
// pixel of length (1 for a zero length), each at its rounded position when that lies within
// -15 < column < C and -15 < row < R. Z is taken into a vector of 32 values, 0 where Z
// has none.
void PLTTipThinLine(FIXMatrix& M, double px, double py, double qx, double qy,
                    std::span<const float> Z);
// Writes a text in 11 x 11 pixel glyphs, the first centred on the rounded position, ten
// pixels per character. The escapes of the text are undone first ("~" blank, "\" a new
// line, "<n>" the character of code n); a new line starts ten rows lower, a tab goes on to
// the next multiple of eight cells. Glyph pixels are kept to -15 <= column < C and
// -15 <= row < R.
void PLTTipLabel(FIXMatrix& M, double x, double y, std::string_view text,
                 std::span<const float> Z);

}  // namespace qlb
