#pragma once
// The seven exact transformation models and the transformation of one point. A coefficient
// set is a matrix of 2m rows and one column: rows 1..m give x', rows m + 1..2m give y' (the
// four small models use their rows as their formulas below show).
//
//   Helmert       x' = C1 x + C2 y + C3           y' = -C2 x + C1 y + C4
//   rectangular   x' = C1 x + C2                  y' = C3 y + C4
//   affine        x' = C1 x + C2 y + C3           y' = C4 x + C5 y + C6
//   perspective   x' = (C1 x + C2 y + C3) / w     y' = (C4 x + C5 y + C6) / w,  w = C7 x + C8 y + 1
//   polynomials   x' = C1..Cm times T             y' = Cm+1..C2m times T
//
// with the term vectors (degree falling, within a degree the power of x falling, the
// constant last)
//   T2 = x^2, xy, y^2, x, y, 1
//   T3 = x^3, x^2y, xy^2, y^3, x^2, xy, y^2, x, y, 1
//   T4 = x^4, x^3y, x^2y^2, xy^3, y^4, x^3, x^2y, xy^2, y^3, x^2, xy, y^2, x, y, 1
//
// The point routines trap nothing: a set of fewer than 2m rows raises "Subscript out of
// range", a perspective denominator of 0 "Division by zero", a result beyond the range of
// a double "Overflow".

#include <cstdint>
#include <string>
#include <string_view>

#include "numerics/matlib.h"

namespace qlb {

enum class GeoModel { Helmert, Rectangular, Affine, Perspective, Quadratic, Cubic, Quartic };

// The model a name selects: its first five characters in upper case, tested in the order
// HELME, EUCLI, RECTA, RECHT, AFFIN, PERSP, QUADR, KUBIS, CUBIC, QUART; any other name
// (a shorter one too) is Helmert.
GeoModel SUBGeoModelOf(std::string_view name);

// Control-point pairs of an exact solve (the set has twice as many rows).
int32_t SUBGeoModelPairs(GeoModel model);

// A point in plane coordinates (x, y).
struct GEOPoint {
  double x = 0;
  double y = 0;
};

using GeoPointFn = void (*)(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef);

void SUBGeoPointHelmert(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef);
void SUBGeoPointRectangular(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef);
void SUBGeoPointAffine(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef);
void SUBGeoPointPerspective(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef);
void SUBGeoPointQuadratic(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef);
void SUBGeoPointCubic(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef);
void SUBGeoPointQuartic(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef);

// The point routine of a model, for loops that transform many points with one model.
GeoPointFn SUBGeoPointFunction(GeoModel model);

// Transforms point by the model the name selects.
void SUBGeoTransformPoint(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef,
                          std::string_view modelName);

// The polynomial terms of degree 2, 3 or 4 at (x, y), in the order of T2, T3, T4; terms
// must hold (degree + 1)(degree + 2) / 2 values. Shared with the solver, whose system rows
// are these terms.
void SUBGeoPolyTerms(int32_t degree, double x, double y, double* terms);

}  // namespace qlb
