#pragma once
// The drawing elements of the SVG reader (line, rect, circle, ellipse, polyline, polygon,
// path): each becomes a call of the plot library with the current stroke, fill and pen,
// leaves a record line in the execution protocol, or a warning when it cannot be drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "fix/matrix.h"

namespace qlb {

// Element `element` (1 = SVGElements[0]) into register reg (matrix M). Installed as the
// drawing hook of SUBSvgExecute.
void SUBSvgDrawElement(FIXMatrix& M, int32_t reg, int32_t element);

// A points attribute as numbers: runs of blanks become one, blanks separate the numbers.
std::vector<double> svgPointsList(const std::string& text);

// The grey that bounds the flood fill of a polygon or path: 19999 in every channel but
// the second, which holds -9999; no colour of a byte image has these values.
std::vector<float> svgFillBorderGrey();

// Installs SUBSvgDrawElement as the drawing hook.
void installSvgDrawingElements();

}  // namespace qlb
