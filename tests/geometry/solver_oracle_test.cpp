// Outside judges of the solver: numpy solves the same jittered systems, built from the
// model table independently; gdaltransform fits polynomials of order 1, 2 and 3 to exactly
// as many control points as our affine, quadratic and cubic models take.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/solver.h"
#include "solver_cases.h"
#include "solver_fixture.h"

namespace qlb {
namespace {

// Reads "<model> <k>" and k lines of pass x, pass y, ground x, ground y; prints the original
// and the inverse set, one number per line.
constexpr const char* kNumpyScript = R"(import sys
import numpy as np

def terms(d, x, y):
    t = []
    for deg in range(d, 0, -1):
        for px in range(deg, -1, -1):
            t.append(x ** px * y ** (deg - px))
    return t + [1.0]

def rows(model, u, v, U, V):
    if model == 'Helmert':
        return [u, v, 1, 0], [v, -u, 0, 1]
    if model == 'Rectangular':
        return [u, 1, 0, 0], [0, 0, v, 1]
    if model == 'Affine':
        return [u, v, 1, 0, 0, 0], [0, 0, 0, u, v, 1]
    if model == 'Perspective':
        return [u, v, 1, 0, 0, 0, -U * u, -U * v], [0, 0, 0, u, v, 1, -V * u, -V * v]
    t = terms({'Quadratic': 2, 'Cubic': 3, 'Quartic': 4}[model], u, v)
    z = [0.0] * len(t)
    return t + z, z + t

lines = open(sys.argv[1]).read().split('\n')
model, k = lines[0].split()
pairs = [[float(f) for f in l.split()] for l in lines[1:1 + int(k)]]
for direction in (0, 1):
    a, b = [], []
    for x, y, X, Y in pairs:
        u, v, U, V = (x, y, X, Y) if direction == 0 else (X, Y, x, y)
        r1, r2 = rows(model, u, v, U, V)
        a += [r1, r2]
        b += [U, V]
    for c in np.linalg.solve(np.array(a), np.array(b)):
        print('%.17g' % c)
)";

const char* pythonModelName(GeoModel m) {
  switch (m) {
    case GeoModel::Helmert: return "Helmert";
    case GeoModel::Rectangular: return "Rectangular";
    case GeoModel::Affine: return "Affine";
    case GeoModel::Perspective: return "Perspective";
    case GeoModel::Quadratic: return "Quadratic";
    case GeoModel::Cubic: return "Cubic";
    case GeoModel::Quartic: return "Quartic";
  }
  return "";
}

using GeoSolverOracle = test::GeoSolveTest;

TEST_F(GeoSolverOracle, NumpySolvesTheSameJitteredSystems) {
  if (test::runTool("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3 with numpy not installed: the numpy comparison is skipped";
  {
    std::ofstream(dir.file("solve.py")) << kNumpyScript;
  }
  for (const test::KnownMapping& k : test::knownMappings()) {
    const int32_t n = SUBGeoModelPairs(k.model);
    const auto [pairs, original, inverse] = test::solveKnown(k);
    ASSERT_EQ(MATErrCode, 0) << k.name;
    {
      std::ofstream f(dir.file("pairs.txt"));
      char buf[128];
      f << pythonModelName(k.model) << " " << n << "\n";
      for (int32_t p = 1; p <= n; ++p) {
        std::snprintf(buf, sizeof buf, "%.17g %.17g %.17g %.17g\n", pairs(p, 1), pairs(p, 2), pairs(p, 3),
                      pairs(p, 4));
        f << buf;
      }
    }
    std::string out;
    ASSERT_EQ(test::runTool("/usr/bin/python3 " + dir.file("solve.py") + " " + dir.file("pairs.txt"), &out), 0)
        << out;
    std::istringstream in(out);
    for (const MATMatrix* set : {&original, &inverse}) {
      std::vector<double> expected(2 * n);
      double scale = 0;
      for (double& e : expected) {
        ASSERT_TRUE(in >> e) << k.name;
        scale = std::max(scale, std::fabs(e));
      }
      for (int32_t i = 1; i <= 2 * n; ++i)
        EXPECT_NEAR((*set)(i, 1), expected[static_cast<size_t>(i - 1)], 1e-8 * scale)
            << k.name << (set == &original ? " original" : " inverse") << " C" << i;
    }
  }
}

// gdaltransform fits a polynomial of order 1, 2 or 3 to the control points given with -gcp,
// and with -i the inverse fit of the same points; with exactly 3, 6 or 10 points both pass
// through them, as our affine, quadratic and cubic sets do.
TEST_F(GeoSolverOracle, GdaltransformMapsLikeOurPolynomials) {
  if (!test::haveTool("gdaltransform")) GTEST_SKIP() << "gdaltransform not found: the GDAL comparison is skipped";
  struct Case {
    size_t mapping;  // index into knownMappings
    int order;
  };
  const std::vector<test::KnownMapping> known = test::knownMappings();
  const GEOPoint probes[] = {{4, 4}, {0.5, 12}, {7.25, 6.5}, {11, 11}, {6, 1}};
  for (const Case& c : {Case{2, 1}, Case{4, 2}, Case{5, 3}}) {
    const test::KnownMapping& k = known[c.mapping];
    const int32_t n = SUBGeoModelPairs(k.model);
    const auto [pairs, original, inverse] = test::solveKnown(k);
    ASSERT_EQ(MATErrCode, 0) << k.name;
    std::string gcps;
    char buf[160];
    for (int32_t p = 1; p <= n; ++p) {
      std::snprintf(buf, sizeof buf, " -gcp %.17g %.17g %.17g %.17g", pairs(p, 1), pairs(p, 2), pairs(p, 3),
                    pairs(p, 4));
      gcps += buf;
    }
    // Forward: pass points to ground points; inverse: the images of the probes back.
    std::ofstream(dir.file("forward.txt")) << [&] {
      std::string t;
      for (GEOPoint q : probes) t += std::to_string(q.x) + " " + std::to_string(q.y) + "\n";
      return t;
    }();
    std::vector<GEOPoint> images;
    {
      std::ofstream f(dir.file("inverse.txt"));
      for (GEOPoint q : probes) {
        GEOPoint g;
        SUBGeoPointFunction(k.model)(q, g, test::columnOf(k.set));
        images.push_back(g);
        std::snprintf(buf, sizeof buf, "%.17g %.17g\n", g.x, g.y);
        f << buf;
      }
    }
    const std::string tool = "gdaltransform -output_xy -order " + std::to_string(c.order) + gcps;
    for (bool inv : {false, true}) {
      std::string out;
      ASSERT_EQ(test::runTool(tool + (inv ? " -i < " + dir.file("inverse.txt") : " < " + dir.file("forward.txt")), &out), 0)
          << out;
      std::istringstream in(out);
      for (size_t i = 0; i < std::size(probes); ++i) {
        GEOPoint theirs, ours;
        ASSERT_TRUE(in >> theirs.x >> theirs.y) << k.name << ": " << out;
        SUBGeoPointFunction(k.model)(inv ? images[i] : probes[i], ours, inv ? inverse : original);
        EXPECT_NEAR(ours.x, theirs.x, 1e-6) << k.name << (inv ? " inverse" : " forward") << " probe " << i;
        EXPECT_NEAR(ours.y, theirs.y, 1e-6) << k.name << (inv ? " inverse" : " forward") << " probe " << i;
      }
    }
  }
}

}  // namespace
}  // namespace qlb
