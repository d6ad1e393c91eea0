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

void dump(const MATMatrix& m, const std::string& what, const Member& member, int number) {
  MATWrite(m, "QUELBA " + what + member.word, 1, 1,
           workFile(std::string(member.prefix) + std::to_string(number) + ".mat"));
}

// One direction: fills A and B, inverts A into C, dumps both and sets = C x B. False when
// the inversion failed (MATErrCode set).
bool solveDirection(GeoModel model, const MATMatrix& pairs, int32_t k, bool original, MATMatrix& a,
                    MATMatrix& b, MATMatrix& set) {
  const Member member = memberOf(model);
  for (int32_t p = 1; p <= k; ++p) {
    const double x = pairs(p, 1), y = pairs(p, 2), X = pairs(p, 3), Y = pairs(p, 4);
    if (original) fillRows(model, p, x, y, X, Y, a, b);
    else fillRows(model, p, X, Y, x, y, a, b);
  }
  platform().setAuxText(original ? "ORIGINAL" : "INVERS");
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
  if (pairs.rows() < k || pairs.cols() < 4) raiseFailure(rt::SubscriptOutOfRange, "Subscript out of range");
  MATMatrix a, b;
  MATZeroSet(n, n, a);
  MATZeroSet(n, 1, b);

  double px = 1, py = 1;
  FIXCoordPixelSize(RMHdr[0], px, py);
  for (int32_t p = 1; p <= k; ++p) {
    pairs(p, 1) = pairs(p, 1) + px * GEOJitter[p];
    pairs(p, 2) = pairs(p, 2) + py * GEOJitter[p + k];
    pairs(p, 3) = pairs(p, 3) + px * GEOJitter[p + 2 * k];
    pairs(p, 4) = pairs(p, 4) + py * GEOJitter[p + 3 * k];
  }

  if (!solveDirection(model, pairs, k, true, a, b, original)) return;
  if (!solveDirection(model, pairs, k, false, a, b, inverse)) return;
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
  if (dMax > kMaxResidual) MATErrCode = geoerr::BadDistribution;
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
