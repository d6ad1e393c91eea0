#pragma once
// Shapes of the plot library: circle, axis-parallel ellipse and rectangle with a stroke grey
// zs and a fill grey zf (a first value of -9999 meaning none), polyline and polygon through
// a flat list x1, y1, x2, y2, ... with a stroke grey.

#include <span>

#include "plot/primitives.h"

namespace qlb {

inline constexpr float kPLTNoGrey = -9999;

void PLTCircle(FIXMatrix& M, int32_t reg, const PLTPt& m, double r, std::span<const float> zs,
               std::span<const float> zf);
void PLTEllipse(FIXMatrix& M, int32_t reg, const PLTPt& m, double h1, double h2,
                std::span<const float> zs, std::span<const float> zf);
void PLTRect(FIXMatrix& M, int32_t reg, const PLTPt& p, const PLTPt& q, std::span<const float> zs,
             std::span<const float> zf);
void PLTPolyline(FIXMatrix& M, int32_t reg, std::span<const double> points, std::span<const float> z);
void PLTPolygon(FIXMatrix& M, int32_t reg, std::span<const double> points, std::span<const float> z);

}  // namespace qlb
