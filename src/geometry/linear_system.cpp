/*
 * Inverts a matrix, handing the high-precision options straight to the library and backing double
 * precision with a search over pivot epsilons. The library reports through the globals MATErrCode,
 * MATEpsCount and MATEpsilon, so they are read directly after each inversion. The exits of the
 * double-precision path put the caller's MATEpsilon back.
 */
#include "geometry/linear_system.h"

#include <cmath>
#include <limits>
#include <utility>

#include "core/errors.h"
#include "core/platform.h"
#include "numerics/matcommands.h"
#include "numerics/matinvert.h"

namespace qlb {

namespace {

constexpr double kFirstEpsilon = 0.001;
constexpr int32_t kTries = 144;
constexpr double kStartDeviation = 1e36;

GeoDeviationMeasure& measure() {
  static GeoDeviationMeasure m;
  return m;
}

// Deviation of try i from the identity; a failed inversion scores infinite.
double score(const MATMatrix& a, const MATMatrix& t, int32_t trial) {
  if (MATErrCode != 0) return std::numeric_limits<double>::infinity();
  MATMatrix product;
  MATMul(a, t, product);
  const double g = measure() ? measure()(product, trial) : MATUnitDeviation(product);
  return std::isnan(g) ? std::numeric_limits<double>::infinity() : g;
}

}  // namespace

void SUBGeoSetDeviationMeasure(GeoDeviationMeasure m) { measure() = std::move(m); }

void SUBGeoSolveLinearSystem(const MATMatrix& a, MATMatrix& b, int32_t& option) {
  if (option < 1) option = 1;
  if (option > 5) option = 5;
  MATIdaDigits = MATIdaDigitsOfOption(option);
  if (MATIdaDigits > 4) {
    MATInvert(a, b, &platform());
    return;
  }

  const double savedEpsilon = MATEpsilon;
  MATMatrix t;
  MATInvert(a, t);
  if (MATErrCode == 0 && MATEpsCount == 0) {
    MATCopy(t, b);
    MATErrCode = 0;
    MATEpsilon = savedEpsilon;
    return;
  }

  // The kept inverse S exists once a try has scored at most 1e36.
  double eps = kFirstEpsilon;
  double prev = kStartDeviation;
  MATMatrix s;
  bool haveS = false;
  for (int32_t i = 1; i <= kTries; ++i) {
    // Divides by the fourth root of ten, about 1.778: the first try uses roughly 0.000562, and
    // every four tries lower the epsilon by a factor of ten unless the inversion bounds it.
    eps = eps / std::sqrt(std::sqrt(10.0));
    MATEpsilon = eps;
    MATInvert(a, t);
    eps = MATEpsilon;  // as bounded by the inversion
    const double g = score(a, t, i);
    // The first try is compared with 1e36, so an infinite score there ends the search with the
    // not-solvable code. Later a rise returns the try before it, while an equal score lets the
    // search go on.
    if (g > prev) {
      if (haveS) {
        MATCopy(s, b);
        MATErrCode = 0;
      } else {
        MATErrCode = err::TransformNotSolvable;
      }
      MATEpsilon = savedEpsilon;
      return;
    }
    prev = g;
    s = t;
    haveS = true;
  }
  MATErrCode = err::TransformNotSolvable;
  MATEpsilon = savedEpsilon;
}

}  // namespace qlb
