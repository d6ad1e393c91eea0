#include "geometry/solver.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/workfolder.h"
#include "fix/coords.h"
#include "core/jitter.h"
#include "geometry/linear_system.h"
#include "core/globals.h"
#include "numerics/matfile.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr double kMaxResidual = 20;

struct Member {
  const char* prefix;  // of the dump files
  const char* word;    // in the dump titles
};

Member memberOf(GeoModel model) {
  switch (model) {
    case GeoModel::Helmert: return {"tmp_he", "Helmert (Euclidian)"};
    case GeoModel::Rectangular: return {"tmp_re", "rectangular"};
    case GeoModel::Affine: return {"tmp_af", "affine"};
    case GeoModel::Perspective: return {"tmp_pe", "perspectivic"};
    case GeoModel::Quadratic: return {"tmp_qu", "quadratic"};
    case GeoModel::Cubic: return {"tmp_cu", "cubic"};
    case GeoModel::Quartic: return {"tmp_qq", "quartic"};
  }
  return {"tmp_he", "Helmert (Euclidian)"};
}

int32_t degreeOf(GeoModel model) {
  switch (model) {
    case GeoModel::Quadratic: return 2;
    case GeoModel::Cubic: return 3;
    case GeoModel::Quartic: return 4;
    default: return 0;
  }
}

// Rows 2p-1 and 2p of A and B for pair p: (u, v) are the variables, (U, V) the right-hand
// side, that is pass and ground point for the original direction and the other way round
// for the inverse one. Every element of both rows is written, so A serves both directions.
void fillRows(GeoModel model, int32_t p, double u, double v, double U, double V, MATMatrix& a,
              MATMatrix& b) {
  const int32_t n = a.cols();
  double* r1 = a.row(2 * p - 1);
  double* r2 = a.row(2 * p);
  for (int32_t j = 0; j < n; ++j) r1[j] = r2[j] = 0;
  switch (model) {
    case GeoModel::Helmert:
      r1[0] = u, r1[1] = v, r1[2] = 1;
      r2[0] = v, r2[1] = -u, r2[3] = 1;
      break;
    case GeoModel::Rectangular:
      r1[0] = u, r1[1] = 1;
      r2[2] = v, r2[3] = 1;
      break;
    case GeoModel::Affine:
    case GeoModel::Perspective:
      r1[0] = u, r1[1] = v, r1[2] = 1;
      r2[3] = u, r2[4] = v, r2[5] = 1;
      if (model == GeoModel::Perspective) {
        r1[6] = -(U * u), r1[7] = -(U * v);
        r2[6] = -(V * u), r2[7] = -(V * v);
      }
      break;
    default: {
      const int32_t m = n / 2;
      SUBGeoPolyTerms(degreeOf(model), u, v, r1);
      for (int32_t j = 0; j < m; ++j) r2[m + j] = r1[j];
      break;
    }
  }
  b(2 * p - 1, 1) = U;
  b(2 * p, 1) = V;
}

// Largest |B - A x|; r receives B - A x.
double residual(const MATMatrix& a, const MATMatrix& b, const MATMatrix& x, std::vector<double>& r) {
  const int32_t n = a.rows();
  double worst = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const double* ai = a.row(i);
    double s = 0;
    for (int32_t j = 0; j < n; ++j) s += ai[j] * x(j + 1, 1);
    r[static_cast<size_t>(i - 1)] = b(i, 1) - s;
    worst = std::max(worst, std::fabs(r[static_cast<size_t>(i - 1)]));
  }
  return worst;
}

// The inverse from the pivot-epsilon search is only as exact as its replaced pivots allow:
// about 1e-8 of the coefficients for the linear models, worse by orders of magnitude for
// the polynomials, enough to throw a cubic or quartic set pixels off its own control points.
// Iterative refinement with the same inverse (x += C (B - A x)) brings the set to the
// accuracy of the system itself; a step is kept only while it lowers the residual.
void refine(const MATMatrix& a, const MATMatrix& c, const MATMatrix& b, MATMatrix& x) {
  constexpr int kMaxSteps = 20;
  const int32_t n = a.rows();
  std::vector<double> r(static_cast<size_t>(n));
  MATMatrix next(n, 1);
  double current = residual(a, b, x, r);
  for (int step = 0; step < kMaxSteps && current > 0; ++step) {
    for (int32_t i = 1; i <= n; ++i) {
      const double* ci = c.row(i);
      double s = 0;
      for (int32_t j = 0; j < n; ++j) s += ci[j] * r[static_cast<size_t>(j)];
      next(i, 1) = x(i, 1) + s;
    }
    std::vector<double> rNext(static_cast<size_t>(n));
    const double better = residual(a, b, next, rNext);
    if (!(better < current)) break;
    x = next;
    r.swap(rNext);
    current = better;
  }
}

// A pivot below this, in the system of points scaled into the unit square, marks points
// that leave the model open or nearly so (a third point 1e-6 of the distance of two others
// off their line); points that fix a model give pivots of 1e-3 and more.
constexpr double kOpenPivot = 1e-6;

// Centre and half extent of the bounding box of the points in columns col, col + 1 of rows
// 1..k of the pair table; an extent of 0 counts as 1 (the points then coincide).
struct UnitFrame {
  double cx, cy, s;
};
UnitFrame unitFrame(const MATMatrix& pairs, int32_t k, int32_t col) {
  double x0 = pairs(1, col), x1 = x0, y0 = pairs(1, col + 1), y1 = y0;
  for (int32_t p = 2; p <= k; ++p) {
    x0 = std::min(x0, pairs(p, col)), x1 = std::max(x1, pairs(p, col));
    y0 = std::min(y0, pairs(p, col + 1)), y1 = std::max(y1, pairs(p, col + 1));
  }
  const double s = std::max(x1 - x0, y1 - y0) / 2;
  return {(x0 + x1) / 2, (y0 + y1) / 2, s > 0 ? s : 1};
}

// Whether the points of one direction fix the model. The inversion takes its pivots on the
// diagonal and replaces a zero pivot by a tiny value: on points that leave the model open
// (two equal points, three on a line for the affine model, six on a conic for the
// quadratic one) it hands out a set of enormous coefficients that passes exactly through
// them. Judged before the jitter, which would part equal points, on the same system with
// the points moved and scaled into the unit square (both point sets for the perspective,
// whose rows hold both), a change that keeps every model of the family, eliminated with row
// exchanges: a pivot below kOpenPivot means the model is not fixed.
bool pointsFixModel(GeoModel model, const MATMatrix& pairs, int32_t k, bool original) {
  const int32_t n = 2 * k;
  const UnitFrame from = unitFrame(pairs, k, original ? 1 : 3), to = unitFrame(pairs, k, original ? 3 : 1);
  MATMatrix a(n, n), b(n, 1);
  for (int32_t p = 1; p <= k; ++p) {
    const int32_t c = original ? 1 : 3, d = original ? 3 : 1;
    fillRows(model, p, (pairs(p, c) - from.cx) / from.s, (pairs(p, c + 1) - from.cy) / from.s,
             (pairs(p, d) - to.cx) / to.s, (pairs(p, d + 1) - to.cy) / to.s, a, b);
  }
  for (int32_t j = 1; j <= n; ++j) {
    int32_t best = j;
    for (int32_t i = j + 1; i <= n; ++i)
      if (std::fabs(a(i, j)) > std::fabs(a(best, j))) best = i;
    if (!(std::fabs(a(best, j)) >= kOpenPivot)) return false;
    if (best != j) std::swap_ranges(a.row(j), a.row(j) + n, a.row(best));
    const double* pj = a.row(j);
    for (int32_t i = j + 1; i <= n; ++i) {
      double* pi = a.row(i);
      const double f = pi[j - 1] / pj[j - 1];
      if (f == 0) continue;
      for (int32_t c = j - 1; c < n; ++c) pi[c] -= f * pj[c];
    }
  }
  return true;
}

void dump(const MATMatrix& m, const std::string& what, const Member& member, int number) {
  MATWriteScratch(m, "QUELBA " + what + member.word, 1, 1,
                  workFile(std::string(member.prefix) + std::to_string(number) + ".mat"));
}

// One direction: fills A and B, inverts A into C, dumps both and sets = C x B. False when
// the points do not fix the model (fixed false) or the inversion failed (MATErrCode set).
bool solveDirection(GeoModel model, const MATMatrix& pairs, int32_t k, bool original, bool fixed, MATMatrix& a,
                    MATMatrix& b, MATMatrix& set) {
  const Member member = memberOf(model);
  for (int32_t p = 1; p <= k; ++p) {
    const double x = pairs(p, 1), y = pairs(p, 2), X = pairs(p, 3), Y = pairs(p, 4);
    if (original) fillRows(model, p, x, y, X, Y, a, b);
    else fillRows(model, p, X, Y, x, y, a, b);
  }
  platform().setAuxText(original ? "ORIGINAL" : "INVERS");
  if (!fixed) {
    MATErrCode = err::TransformNotSolvable;
    return false;
  }
  MATMatrix c;
  SUBGeoSolveLinearSystem(a, c, OptMatAriTyp);
  if (MATErrCode != 0) return false;
  const char* direction = original ? "original" : "inverse";
  dump(a, std::string("control point matrix - ") + direction + " transformation ", member, original ? 51 : 53);
  dump(c, std::string("solution matrix - ") + direction + " transformation ", member, original ? 52 : 54);
  // The product clears a write failure of the dumps: they are never read back.
  MATMul(c, b, set);
  refine(a, c, b, set);
  return true;
}

void solve(GeoModel model, MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse) {
  const int32_t k = SUBGeoModelPairs(model);
  const int32_t n = 2 * k;
  if (pairs.rows() < k || pairs.cols() < 4) raiseSubscriptOutOfRange();
  MATMatrix a, b;
  MATZeroSet(n, n, a);
  MATZeroSet(n, 1, b);

  const bool passFix = pointsFixModel(model, pairs, k, true), groundFix = pointsFixModel(model, pairs, k, false);
  double px = 1, py = 1;
  FIXCoordPixelSize(RMHdr[0], px, py);
  for (int32_t p = 1; p <= k; ++p) {
    pairs(p, 1) = pairs(p, 1) + px * GEOJitter[p];
    pairs(p, 2) = pairs(p, 2) + py * GEOJitter[p + k];
    pairs(p, 3) = pairs(p, 3) + px * GEOJitter[p + 2 * k];
    pairs(p, 4) = pairs(p, 4) + py * GEOJitter[p + 3 * k];
  }

  if (!solveDirection(model, pairs, k, true, passFix, a, b, original)) return;
  if (!solveDirection(model, pairs, k, false, groundFix, a, b, inverse)) return;
  SUBGeoSolveCheck(pairs, model, original, inverse);
}

}  // namespace

double SUBGeoSolveCheck(const MATMatrix& pairs, GeoModel model, const MATMatrix& original,
                        const MATMatrix& inverse) {
  const GeoPointFn transform = SUBGeoPointFunction(model);
  const int32_t k = SUBGeoModelPairs(model);
  double dMax = 0;
  for (int32_t p = 1; p <= k; ++p) {
    const GEOPoint pass{pairs(p, 1), pairs(p, 2)}, ground{pairs(p, 3), pairs(p, 4)};
    GEOPoint r;
    transform(pass, r, original);
    double d = std::sqrt((r.x - ground.x) * (r.x - ground.x) + (r.y - ground.y) * (r.y - ground.y));
    if (d > dMax) dMax = d;
    transform(ground, r, inverse);
    d = std::sqrt((r.x - pass.x) * (r.x - pass.x) + (r.y - pass.y) * (r.y - pass.y));
    if (d > dMax) dMax = d;
  }
  if (dMax > kMaxResidual) MATErrCode = err::BadPointDistribution;
  platform().setAuxText("DELTA " + formatPattern(dMax, "#0.0000"));
  return dMax;
}

void SUBGeoSolveHelmert(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse) {
  solve(GeoModel::Helmert, pairs, original, inverse);
}
void SUBGeoSolveRectangular(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse) {
  solve(GeoModel::Rectangular, pairs, original, inverse);
}
void SUBGeoSolveAffine(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse) {
  solve(GeoModel::Affine, pairs, original, inverse);
}
void SUBGeoSolvePerspective(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse) {
  solve(GeoModel::Perspective, pairs, original, inverse);
}
void SUBGeoSolveQuadratic(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse) {
  solve(GeoModel::Quadratic, pairs, original, inverse);
}
void SUBGeoSolveCubic(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse) {
  solve(GeoModel::Cubic, pairs, original, inverse);
}
void SUBGeoSolveQuartic(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse) {
  solve(GeoModel::Quartic, pairs, original, inverse);
}

void SUBGeoSolve(MATMatrix& pairs, MATMatrix& original, MATMatrix& inverse, std::string_view modelName) {
  solve(SUBGeoModelOf(modelName), pairs, original, inverse);
}

}  // namespace qlb
