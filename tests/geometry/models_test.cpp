// The transformation models: hand-worked values, the term order of the polynomials, the
// selection of a model by its name, and the failures the point routines raise.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/errors.h"
#include "geometry/models.h"

namespace qlb {
namespace {

// Runs the point formulas on inputs whose results can be worked out by hand. A test picks a model,
// gets its routine from SUBGeoPointFunction and passes it a point, an output point and a
// one-column coefficient set. coefs builds that set from pairs of 1-based row and value, so a case
// names just the coefficients it needs; the expected results require the rows not named to be 0.
// Results are compared exactly, without a tolerance.
MATMatrix coefs(int32_t rows, std::initializer_list<std::pair<int32_t, double>> set) {
  MATMatrix c(rows, 1);
  for (auto [k, v] : set) c(k, 1) = v;
  return c;
}

struct HandCase {
  const char* what;
  GeoModel model;
  MATMatrix set;
  GEOPoint in;
  GEOPoint out;
};

TEST(GeoModels, HandWorkedValues) {
  // The affine case reads x' = 1 * 10 + 2 * 20 + 3 = 53 and y' = 4 * 10 + 5 * 20 + 6 = 146. In the
  // quarter turn, row 2 enters x' with plus and y' with minus: 20 + 5 = 25 and -10 - 3 = -13. The
  // second perspective case has w = 1 - 2 / 4 = 0.5, so 4 / 0.5 = 8 and 6 / 0.5 = 12.
  const std::vector<HandCase> cases = {
      {"Helmert shift", GeoModel::Helmert, coefs(4, {{1, 1}, {3, 5}, {4, -3}}), {10, 20}, {15, 17}},
      {"Helmert quarter turn", GeoModel::Helmert, coefs(4, {{2, 1}, {3, 5}, {4, -3}}), {10, 20}, {25, -13}},
      {"rectangular", GeoModel::Rectangular, coefs(4, {{1, 2}, {2, 1}, {3, 3}, {4, -1}}), {10, 20}, {21, 59}},
      {"affine", GeoModel::Affine, coefs(6, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}}), {10, 20}, {53, 146}},
      {"perspective w = x + 1", GeoModel::Perspective, coefs(8, {{1, 1}, {5, 1}, {7, 1}}), {3, 2}, {0.75, 0.5}},
      {"perspective w = 1 - y / 4", GeoModel::Perspective, coefs(8, {{3, 4}, {6, 6}, {8, -0.25}}), {3, 2}, {8, 12}},
      {"quadratic identity", GeoModel::Quadratic, coefs(12, {{4, 1}, {11, 1}}), {3, 2}, {3, 2}},
      {"quadratic x^2 only", GeoModel::Quadratic, coefs(12, {{1, 1}}), {3, 2}, {9, 0}},
      {"cubic x^2 y in x'", GeoModel::Cubic, coefs(20, {{2, 1}}), {3, 2}, {18, 0}},
      {"cubic x^2 y in y'", GeoModel::Cubic, coefs(20, {{12, 1}}), {3, 2}, {0, 18}},
      {"quartic x^2 y^2 in x'", GeoModel::Quartic, coefs(30, {{3, 1}}), {3, 2}, {36, 0}},
      {"quartic x^2 y^2 in y'", GeoModel::Quartic, coefs(30, {{18, 1}}), {3, 2}, {0, 36}},
      // Rows beyond the model's own are ignored.
      {"Helmert on a longer set", GeoModel::Helmert, coefs(30, {{1, 1}, {5, 99}}), {10, 20}, {10, 20}},
  };
  for (const HandCase& c : cases) {
    // No case expects -1, so a routine that leaves the output untouched fails here.
    GEOPoint r{-1, -1};
    SUBGeoPointFunction(c.model)(c.in, r, c.set);
    EXPECT_EQ(r.x, c.out.x) << c.what;
    EXPECT_EQ(r.y, c.out.y) << c.what;
  }
}

// At (2, 3) every term of T2, T3, T4 has its own value, so one coefficient of 1 shows the
// position of its term in the x' block and, m rows further, in the y' block.
TEST(GeoModels, PolynomialTermOrder) {
  struct Order {
    GeoModel model;
    std::vector<double> terms;
  };
  // Terms run from the highest degree down and, within a degree, from the highest power of x down.
  // For the cubic, 8, 12, 18, 27 are x^3, x^2 y, x y^2, y^3 at (2, 3), then come the quadratic's
  // six values.
  const std::vector<Order> orders = {
      {GeoModel::Quadratic, {4, 6, 9, 2, 3, 1}},
      {GeoModel::Cubic, {8, 12, 18, 27, 4, 6, 9, 2, 3, 1}},
      {GeoModel::Quartic, {16, 24, 36, 54, 81, 8, 12, 18, 27, 4, 6, 9, 2, 3, 1}},
  };
  for (const Order& o : orders) {
    const int32_t m = static_cast<int32_t>(o.terms.size());
    // A pair gives one x' and one y' equation, so m pairs settle the 2 * m coefficients; the term
    // count and the pair count must agree.
    ASSERT_EQ(SUBGeoModelPairs(o.model), m);
    for (int32_t i = 1; i <= m; ++i) {
      GEOPoint r;
      SUBGeoPointFunction(o.model)({2, 3}, r, coefs(2 * m, {{i, 1}}));
      EXPECT_EQ(r.x, o.terms[i - 1]) << "x' term " << i << " of " << m;
      EXPECT_EQ(r.y, 0) << "x' term " << i << " of " << m;
      // r still holds the term value from the call before, so the zero expected in r.x also shows
      // that the routine writes both coordinates.
      SUBGeoPointFunction(o.model)({2, 3}, r, coefs(2 * m, {{m + i, 1}}));
      EXPECT_EQ(r.x, 0) << "y' term " << i << " of " << m;
      EXPECT_EQ(r.y, o.terms[i - 1]) << "y' term " << i << " of " << m;
    }
  }
}

TEST(GeoModels, PerspectiveWithoutDenominatorTermsIsAffine) {
  // Rows 7 and 8 stay 0, which makes the denominator exactly 1, and dividing by 1 changes no bit.
  // That is why exact equality can be asked for. The affine formula reads just the first six rows
  // of the same set.
  const MATMatrix set = coefs(8, {{1, 1.5}, {2, -0.25}, {3, 7}, {4, 0.125}, {5, 2}, {6, -3}});
  for (GEOPoint p : {GEOPoint{0, 0}, GEOPoint{10, 20}, GEOPoint{-3.5, 1e3}}) {
    GEOPoint a, b;
    SUBGeoPointPerspective(p, a, set);
    SUBGeoPointAffine(p, b, set);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
  }
}

// A 30-row set whose models all give different results at (2, 3): the result tells which
// formula a name selected.
TEST(GeoModels, ModelByName) {
  struct NameCase {
    const char* name;
    GeoModel model;
  };
  // Five leading characters are enough to select a model and case does not matter: "persp" works,
  // "Affi" does not. A name that matches no key, such as "Hilbert", falls back to Helmert.
  const std::vector<NameCase> cases = {
      {"Helmert", GeoModel::Helmert},         {"helmert", GeoModel::Helmert},
      {"Euclidean", GeoModel::Helmert},       {"Hilbert", GeoModel::Helmert},
      {"", GeoModel::Helmert},                {"Helmert transformation", GeoModel::Helmert},
      {"Rectangle", GeoModel::Rectangular},   {"rectangle", GeoModel::Rectangular},
      {"Rechteck", GeoModel::Rectangular},    {"RECHTECK", GeoModel::Rectangular},
      {"Affin", GeoModel::Affine},            {"Affintransformation", GeoModel::Affine},
      {"Perspektive", GeoModel::Perspective}, {"perspective", GeoModel::Perspective},
      {"Quadratisch", GeoModel::Quadratic},   {"Kubisch", GeoModel::Cubic},
      {"cubic", GeoModel::Cubic},             {"Quartisch", GeoModel::Quartic},
      // Shorter than five characters: a shorter key that matches nothing.
      {"Affi", GeoModel::Helmert},            {"Quar", GeoModel::Helmert},
      {"persp", GeoModel::Perspective},
  };
  MATMatrix set(30, 1);
  // The values grow as 0.01, 0.04, 0.09 up to 9, so no two rows are equal and a formula that reads
  // the wrong row gives another result.
  for (int32_t k = 1; k <= 30; ++k) set(k, 1) = 0.01 * k * k;
  for (const NameCase& c : cases) {
    EXPECT_EQ(SUBGeoModelOf(c.name), c.model) << c.name;
    GEOPoint byName, direct;
    SUBGeoTransformPoint({2, 3}, byName, set, c.name);
    SUBGeoPointFunction(c.model)({2, 3}, direct, set);
    EXPECT_EQ(byName.x, direct.x) << c.name;
    EXPECT_EQ(byName.y, direct.y) << c.name;
  }
}

TEST(GeoModels, Failures) {
  struct FailCase {
    const char* what;
    GeoModel model;
    MATMatrix set;
    GEOPoint in;
    int32_t number;
  };
  // The first three sets are shorter than the 6, 8 and 30 rows their formulas read. The
  // denominator case has 1 - 0.5 * 2 = 0. For the overflows, 1e100 to the fourth and 1e200 squared
  // both exceed the double range; in the last case the infinite square meets a coefficient of 0,
  // which gives a NaN, and that must be reported as an overflow too.
  const std::vector<FailCase> cases = {
      {"4 rows to the affine formula", GeoModel::Affine, coefs(4, {{1, 1}}), {1, 1}, rt::SubscriptOutOfRange},
      {"7 rows to the perspective", GeoModel::Perspective, coefs(7, {{1, 1}}), {1, 1}, rt::SubscriptOutOfRange},
      {"29 rows to the quartic", GeoModel::Quartic, coefs(29, {{1, 1}}), {1, 1}, rt::SubscriptOutOfRange},
      {"denominator 0", GeoModel::Perspective, coefs(8, {{1, 1}, {7, -0.5}}), {2, 5}, rt::DivisionByZero},
      {"beyond the double range", GeoModel::Quartic, coefs(30, {{1, 1}}), {1e100, 1}, rt::Overflow},
      {"infinite times 0", GeoModel::Quadratic, coefs(12, {{4, 1}}), {1e200, 1}, rt::Overflow},
  };
  for (const FailCase& c : cases) {
    // These marks must survive the call: a routine that fails may not leave a half-written point.
    GEOPoint r{7, 8};
    try {
      SUBGeoPointFunction(c.model)(c.in, r, c.set);
      // ADD_FAILURE does not leave the test, so the output point is still checked below.
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const QlbFailure& f) {
      EXPECT_EQ(f.number(), c.number) << c.what;
    }
    EXPECT_EQ(r.x, 7) << c.what;
    EXPECT_EQ(r.y, 8) << c.what;
  }
}

}  // namespace
}  // namespace qlb
