#pragma once
// Control-point pairs of known mappings for the solver tests.

#include <cstdint>
#include <vector>

#include "geometry/models.h"
#include "geometry/solver.h"
#include "numerics/matlib.h"

namespace qlb::test {

// Distinct points in general position (no three on a line, no six on a conic), away from
// the axes: the solver's elimination takes the diagonal pivots as they come, and a term x^2
// of nearly 0 in the first row is such a pivot.
inline const GEOPoint kSolvePoints[16] = {
    {1, 1},    {11, 2},  {2, 10}, {10.5, 11}, {6, 5.5},    {3, 8},     {9, 4},   {4.5, 2.5},
    {7.5, 10}, {2, 5.5}, {10, 7}, {5.5, 3.5}, {3.5, 10.5}, {8.5, 1.5}, {6.5, 9}, {12, 6}};

struct KnownMapping {
  const char* name;  // a model name the command engine sends
  GeoModel model;
  std::vector<double> set;
};

// Mappings that stay one to one over the points.
inline std::vector<KnownMapping> knownMappings() {
  std::vector<double> quad = {0.01, -0.02, 0.015, 1.1, 0.2, 3, -0.01, 0.005, 0.02, -0.1, 0.9, -2};
  std::vector<double> cubic(20, 0), quartic(30, 0);
  cubic[3] = 0.001, cubic[4] = 0.01, cubic[7] = 1.05, cubic[8] = -0.1, cubic[9] = 4;
  cubic[10] = -0.002, cubic[13] = 0.001, cubic[16] = -0.01, cubic[17] = 0.15, cubic[18] = 0.95;
  cubic[19] = -1;
  quartic[0] = 1e-4, quartic[2] = -2e-4, quartic[12] = 1.02, quartic[13] = 0.1, quartic[14] = 5;
  quartic[19] = 1e-4, quartic[24] = -5e-4, quartic[27] = -0.08, quartic[28] = 0.97, quartic[29] = -3;
  return {
      {"Helmert", GeoModel::Helmert, {0.8, 0.6, 100, -50}},
      {"Rechteck", GeoModel::Rectangular, {2, 10, 0.5, -4}},
      {"Affin", GeoModel::Affine, {2, 1, 3, -1, 1, 5}},
      {"Perspektive", GeoModel::Perspective, {1, 0.2, 3, 0.1, 1, -2, 0.001, 0.002}},
      {"Quadratisch", GeoModel::Quadratic, quad},
      {"Kubisch", GeoModel::Cubic, cubic},
      {"Quartisch", GeoModel::Quartic, quartic},
  };
}

inline MATMatrix columnOf(const std::vector<double>& v) {
  MATMatrix m(static_cast<int32_t>(v.size()), 1);
  for (size_t i = 0; i < v.size(); ++i) m(static_cast<int32_t>(i + 1), 1) = v[i];
  return m;
}

// The first `rows` points of kSolvePoints as pass points, their images as ground points.
inline MATMatrix pairsOf(const KnownMapping& k, int32_t rows) {
  const MATMatrix set = columnOf(k.set);
  MATMatrix pairs(rows, 4);
  for (int32_t p = 1; p <= rows; ++p) {
    const GEOPoint q = kSolvePoints[p - 1];
    GEOPoint g;
    SUBGeoPointFunction(k.model)(q, g, set);
    pairs(p, 1) = q.x, pairs(p, 2) = q.y, pairs(p, 3) = g.x, pairs(p, 4) = g.y;
  }
  return pairs;
}

// The pairs of a mapping (n + extra rows) after a solve by the mapping's name, with both sets;
// MATErrCode holds the outcome.
struct SolvedMapping {
  MATMatrix pairs, original, inverse;
};
inline SolvedMapping solveKnown(const KnownMapping& k, int32_t extraRows = 0) {
  SolvedMapping s;
  s.pairs = pairsOf(k, SUBGeoModelPairs(k.model) + extraRows);
  MATErrCode = 0;
  SUBGeoSolve(s.pairs, s.original, s.inverse, k.name);
  return s;
}

}  // namespace qlb::test
