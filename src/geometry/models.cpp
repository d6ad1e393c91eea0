/*
 * Maps a model name to one of seven formulas and applies that formula to a point. Names become a
 * GeoModel first, and the model then selects the pair count or the point routine, so loops can do
 * the name lookup once. Each point routine checks the length of its coefficient set through Coefs,
 * computes both coordinates and hands them to store, which alone writes the result. The three
 * polynomial models share one template and the term order of SUBGeoPolyTerms.
 */
#include "geometry/models.h"

#include <cmath>

#include "core/errors.h"
#include "core/text.h"

namespace qlb {

namespace {

// Column 1 of a coefficient set after one check of its length, so that the per-pixel
// loops read the coefficients without a check each.
class Coefs {
 public:
  // Keeps only a pointer into the matrix, so the matrix must outlive this object and must not be
  // resized meanwhile.
  Coefs(const MATMatrix& m, int32_t rows) : p_(m.data()), stride_(m.cols()) {
    if (m.rows() < rows) raiseSubscriptOutOfRange();
  }
  // Takes 1-based row numbers and steps by the column count: in a one-column set k = 3 reads
  // element 2, in a two-column set element 4.
  double operator[](int32_t k) const { return p_[static_cast<size_t>(k - 1) * static_cast<size_t>(stride_)]; }

 private:
  const double* p_;
  int32_t stride_;
};

// Both values are checked before either is written, so a failure leaves result as it was. As they
// are computed beforehand, point and result may be the same object.
void store(double x, double y, GEOPoint& result) {
  if (!std::isfinite(x) || !std::isfinite(y)) raiseFailure(rt::Overflow, "Overflow");
  result.x = x;
  result.y = y;
}

// Counts the terms of a full polynomial in x and y: degree 3 gives 4 * 5 / 2 = 10.
constexpr int32_t termCount(int32_t degree) { return (degree + 1) * (degree + 2) / 2; }

template <int32_t Degree>
void pointPolynomial(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef) {
  constexpr int32_t m = termCount(Degree);
  const Coefs c(coef, 2 * m);
  double t[m];
  SUBGeoPolyTerms(Degree, point.x, point.y, t);
  double u = 0, v = 0;
  for (int32_t i = 0; i < m; ++i) {
    u += c[i + 1] * t[i];
    // The y' coefficients follow the m of x': for degree 2, m is 6, so the first term is weighted
    // by rows 1 and 7.
    v += c[m + i + 1] * t[i];
  }
  store(u, v, result);
}

}  // namespace

GeoModel SUBGeoModelOf(std::string_view name) {
  // Five letters are enough to tell the models apart and let longer names match, so
  // "Affintransformation" becomes "AFFIN".
  const std::string key = textLeft(toUpperText(name), 5);
  if (key == "HELME" || key == "EUCLI") return GeoModel::Helmert;
  if (key == "RECTA" || key == "RECHT") return GeoModel::Rectangular;
  if (key == "AFFIN") return GeoModel::Affine;
  if (key == "PERSP") return GeoModel::Perspective;
  if (key == "QUADR") return GeoModel::Quadratic;
  if (key == "KUBIS" || key == "CUBIC") return GeoModel::Cubic;
  if (key == "QUART") return GeoModel::Quartic;
  return GeoModel::Helmert;
}

int32_t SUBGeoModelPairs(GeoModel model) {
  switch (model) {
    case GeoModel::Helmert:
    case GeoModel::Rectangular: return 2;
    case GeoModel::Affine: return 3;
    case GeoModel::Perspective: return 4;
    // Each pair gives one equation for x' and one for y', so the pairs needed equal the terms of
    // one polynomial: 6, 10 and 15.
    case GeoModel::Quadratic: return termCount(2);
    case GeoModel::Cubic: return termCount(3);
    case GeoModel::Quartic: return termCount(4);
  }
  return 2;
}

void SUBGeoPolyTerms(int32_t degree, double x, double y, double* terms) {
  int32_t i = 0;
  // For degree 2 the pass d = 2 writes x^2, xy, y^2 and d = 1 writes x, y; i is then 5, the place
  // of the constant. Solver and point routines both depend on this order.
  for (int32_t d = degree; d >= 1; --d) {
    for (int32_t px = d; px >= 0; --px) {
      const int32_t py = d - px;
      // Pure powers by the power function; mixed terms as products of such powers.
      const double fx = px == 0 ? 1 : px == 1 ? x : std::pow(x, static_cast<double>(px));
      const double fy = py == 0 ? 1 : py == 1 ? y : std::pow(y, static_cast<double>(py));
      terms[i++] = px == 0 ? fy : py == 0 ? fx : fx * fy;
    }
  }
  terms[i] = 1;
}

void SUBGeoPointHelmert(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef) {
  const Coefs c(coef, 4);
  const double x = point.x, y = point.y;
  store(c[1] * x + c[2] * y + c[3], -c[2] * x + c[1] * y + c[4], result);
}

void SUBGeoPointRectangular(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef) {
  const Coefs c(coef, 4);
  store(c[1] * point.x + c[2], c[3] * point.y + c[4], result);
}

void SUBGeoPointAffine(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef) {
  const Coefs c(coef, 6);
  const double x = point.x, y = point.y;
  store(c[1] * x + c[2] * y + c[3], c[4] * x + c[5] * y + c[6], result);
}

void SUBGeoPointPerspective(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef) {
  const Coefs c(coef, 8);
  const double x = point.x, y = point.y;
  const double w = c[7] * x + c[8] * y + 1;
  // Only an exact zero is caught here; a tiny denominator goes on to store, which raises if the
  // quotient is no longer finite.
  if (w == 0) raiseFailure(rt::DivisionByZero, "Division by zero");
  store((c[1] * x + c[2] * y + c[3]) / w, (c[4] * x + c[5] * y + c[6]) / w, result);
}

void SUBGeoPointQuadratic(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef) {
  pointPolynomial<2>(point, result, coef);
}

void SUBGeoPointCubic(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef) {
  pointPolynomial<3>(point, result, coef);
}

void SUBGeoPointQuartic(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef) {
  pointPolynomial<4>(point, result, coef);
}

GeoPointFn SUBGeoPointFunction(GeoModel model) {
  switch (model) {
    case GeoModel::Helmert: return &SUBGeoPointHelmert;
    case GeoModel::Rectangular: return &SUBGeoPointRectangular;
    case GeoModel::Affine: return &SUBGeoPointAffine;
    case GeoModel::Perspective: return &SUBGeoPointPerspective;
    case GeoModel::Quadratic: return &SUBGeoPointQuadratic;
    case GeoModel::Cubic: return &SUBGeoPointCubic;
    case GeoModel::Quartic: return &SUBGeoPointQuartic;
  }
  return &SUBGeoPointHelmert;
}

void SUBGeoTransformPoint(const GEOPoint& point, GEOPoint& result, const MATMatrix& coef,
                          std::string_view modelName) {
  SUBGeoPointFunction(SUBGeoModelOf(modelName))(point, result, coef);
}

}  // namespace qlb
