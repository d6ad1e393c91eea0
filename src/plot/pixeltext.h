#pragma once
// Pixel signs and pixel text: glyphs of the plot library's 11 x 11 table drawn into an image
// register in the grey vector TEXTVALUE.

#include <cstdint>
#include <string_view>

#include "fix/matrix.h"
#include "plot/primitives.h"

namespace qlb {

// Glyph `code` (clamped into 0 .. 255 in the caller's variable) centred on the point p (in
// COORDMODE units, rounded to a pixel): glyph row r, column c on the pixel
// (x0 + c - 6, y0 + 5 - r), drawn by the pixel tip. TEXTSIZE, TEXTSHIFT and TEXTMODE do not
// apply.
void PLTPixelSign(FIXMatrix& M, int32_t reg, const PLTPt& p, int32_t& code);

// The text (escapes undone first) in glyphs of TEXTSIZE s: cells of 10 s pixels, the first
// centred on the rounded point plus TEXTSHIFT. A blank advances one cell, CR returns to the
// line start one line (10 s rows) further south, LF does nothing, TAB goes on to the next
// multiple of eight cells. Drawn by the pixel tip, or by the 3 x 3 tip when TEXTMODE is not
// 0. A character without a Windows-1252 code (or NUL) raises "Subscript out of range" (9);
// what was drawn before it stays.
void PLTPixelText(FIXMatrix& M, int32_t reg, const PLTPt& p, std::string_view text);

}  // namespace qlb
