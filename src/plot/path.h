#pragma once
// Path data in the syntax of an SVG "d" attribute, drawn with the plot library's pen: the
// text becomes command letters and numbers, every command calls the line or curve
// primitives, and syntax errors are listed instead of stopping the drawing.
//
// The plot cursor (PLTCursor and PLTLastControl, kept with the stroke journal, and the two
// points below) lives for the whole run: a path that starts with a drawing command goes on
// from where the previous path or painting tool left the cursor.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fix/matrix.h"
#include "plot/primitives.h"

namespace qlb {

// The start of the current figure, where Z closes to.
extern PLTPt PLTFigureStart;
// The point of the last M; the painting tools close a poly-Bezier figure with it.
extern PLTPt PLTStartControl;

// The error list of the last path drawn with the pen on: one line per error, each ended by
// CR LF, for example "  [POS003-E.UNK]: Unknown command »20L«".
extern std::string PLTPathErrors;

// Draws the path into register reg (matrix M) in grey z (bands beyond z get 0). With the pen
// off (PENSIZE 0) it does nothing at all. When at least one error was listed FIXErrCode
// becomes 88; otherwise only the primitives may set it.
void PLTPath(FIXMatrix& M, int32_t reg, std::string_view path, std::span<const float> z);

// Reads the numbers behind the command token at `position` of tokens (entry 0 is empty).
// numbers[0] is the end marker: -1 when the command is the last token (or position lies
// before the list), numbers is then just {-1} and position stays; else 0, followed by the
// numbers read. Reading stops at the first token that is not a plain decimal number (an
// optional sign, digits and at most one point); position ends on the last number read.
void PLTPathNumbers(const std::vector<std::string>& tokens, int32_t& position, std::vector<double>& numbers);

// The cursor points at (0, 0) and no error list, as at program start.
void resetPlotPath();

}  // namespace qlb
