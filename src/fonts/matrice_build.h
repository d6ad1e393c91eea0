#pragma once
// The raw font matrice of a text: its glyphs drawn pixel for pixel at design size (digit
// height 40 px) into a one-band register 60 rows high, grey 0..255 in the printing norm.
//
//   matrix row 60 .. top of the line of type (glyph row 1)
//   matrix row 11 .. baseline (glyph row 50)
//   matrix row  4 .. deepest descender (glyph row 57)
//   glyph row j -> matrix row 61 - j; pixel k of a glyph at offset g -> column g + k.
//
// Pen positions: the sum of the advance widths (lengths of row 50) of the characters before,
// a backspace (code 8) taking 4 back (to 0 where 4 or less remain). Offsets and the width are
// these positions times the effective spacing E / 100, each rounded half to even on its own,
// so rounding errors do not add up along the text; the glyphs themselves are not scaled.
// Character codes are Windows-1252, clamped to RAFGlyphLo..RAFGlyphHi; codes 32 and below
// draw nothing, every code outside the font's glyphs is a 15-pixel blank. Overlapping
// glyphs combine by the maximum.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

// Effective spacing in percent of a spacing already limited to 80..250: the weight words
// found anywhere in the upper-cased font name ("FETT" 105, "BOLD" 105, "EXTRA" 110,
// "ULTRA" 115 %, the last found in this order deciding, each from the spacing itself), then
// the size (1..10: 116 %, 11..20: 108 %, 21 and more or 0 and less: unchanged).
int32_t rafEffectiveSpacing(uint8_t spacing, const std::string& fontName, int32_t size);

// Builds the raw matrice of text in register reg (matrix mat): activates the font named
// (which writes its two status texts), limits spacing to 80..250, marks the register in use
// under the name "<RAF font patrice>" with a W x 60 Fixpoint header (black level 255,
// white level 0) and a cleared matrix, and draws. An empty text becomes " " and an empty
// font name "H70-Grotesk" in the caller's variables.
//
// A failure (a character without a Windows-1252 code: Overflow; a glyph row reaching past
// the matrix, as backspaces after a long glyph can make it: Subscript out of range, raised
// at the first pixel outside, the pixels before it drawn) ends the build silently, without
// a message and without an error code; in test mode (TestFlag -1) it reaches the caller.
void SUBRafMatriceBuild(FIXMatrix& mat, int32_t reg, std::string& text, std::string& fontName,
                        int32_t size, uint8_t& spacing);

}  // namespace qlb
