#pragma once
// Curves of the plot library: cubic and quadratic Bezier curves walked with an adaptive
// parameter step, and the elliptic arc of SVG path data drawn as chords.

#include <span>

#include "plot/primitives.h"

namespace qlb {

void PLTBezier(FIXMatrix& M, int32_t reg, const PLTPt& p0, const PLTPt& p1, const PLTPt& p2,
               const PLTPt& p3, std::span<const float> z);
void PLTQBezier(FIXMatrix& M, int32_t reg, const PLTPt& p0, const PLTPt& p1, const PLTPt& p2,
                std::span<const float> z);
// From p1 to p2 on the ellipse of radii rx, ry turned by `rotation` degrees; a flag is set
// when it rounds (half to even) to a value other than 0.
void PLTArc(FIXMatrix& M, int32_t reg, const PLTPt& p1, double rx, double ry, double rotation,
            double largeArcFlag, double sweepFlag, const PLTPt& p2, std::span<const float> z);

}  // namespace qlb
