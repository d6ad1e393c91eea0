// The exact coefficient solver: the worked Helmert example, known mappings of all seven
// models solved back, the jitter, the dumps, the residual check and the failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/errors.h"
#include "geometry/models.h"
#include "geometry/solver.h"
#include "numerics/matfile.h"
#include "solver_cases.h"
#include "solver_fixture.h"

namespace qlb {
namespace {

using test::KnownMapping;

class GeoSolver : public test::GeoSolveTest {
 protected:
  bool dumped(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }

  // Number of search tries measured; the search is counted, not changed.
  int countTries() {
    tries = 0;
    SUBGeoSetDeviationMeasure([this](const MATMatrix& p, int32_t) { return ++tries, MATUnitDeviation(p); });
    return tries;
  }

  static MATMatrix sentinel() { return test::columnOf({4711}); }

  int tries = 0;
};

TEST_F(GeoSolver, HelmertExample) {
  countTries();
  MATMatrix pairs = test::columnOf({0});
  pairs.redim(2, 4);
  const double in[2][4] = {{10, 20, 110, 70}, {110, 70, 210, 120}};
  for (int32_t p = 1; p <= 2; ++p)
    for (int32_t c = 1; c <= 4; ++c) pairs(p, c) = in[p - 1][c - 1];
  MATMatrix original, inverse;
  SUBGeoSolve(pairs, original, inverse, "Helmert");
  EXPECT_EQ(MATErrCode, 0);
  EXPECT_EQ(tries, 0);
  const double wantOriginal[4] = {1, 0, 100, 50}, wantInverse[4] = {1, 0, -100, -50};
  ASSERT_EQ(original.rows(), 4);
  ASSERT_EQ(inverse.rows(), 4);
  for (int32_t i = 1; i <= 4; ++i) {
    EXPECT_NEAR(original(i, 1), wantOriginal[i - 1], 1e-5) << i;
    EXPECT_NEAR(inverse(i, 1), wantInverse[i - 1], 1e-5) << i;
  }
  EXPECT_EQ(ui.auxHistory, (std::vector<std::string>{"ORIGINAL", "INVERS", "DELTA 0.0000"}));
  for (int32_t p = 1; p <= 2; ++p) {
    for (int32_t c = 1; c <= 4; ++c) {
      EXPECT_GT(pairs(p, c), in[p - 1][c - 1]);
      EXPECT_LT(pairs(p, c) - in[p - 1][c - 1], 1e-6);
    }
  }
}

// Pixel sizes 2 and 3: column 1 and 3 move by 2 x GEOJitter, columns 2 and 4 by 3 x
// GEOJitter, at the indices p, p + k, p + 2k, p + 3k; the row after the k pairs stays.
TEST_F(GeoSolver, KnownMappingsComeBackThroughTheJitter) {
  setPixelSize(2, 3);
  for (const KnownMapping& k : test::knownMappings()) {
    const int32_t n = SUBGeoModelPairs(k.model);
    const MATMatrix given = test::pairsOf(k, n + 1);
    ui.auxHistory.clear();
    const auto [pairs, original, inverse] = test::solveKnown(k, 1);
    EXPECT_EQ(MATErrCode, 0) << k.name;
    EXPECT_EQ(ui.auxHistory, (std::vector<std::string>{"ORIGINAL", "INVERS", "DELTA 0.0000"})) << k.name;

    for (int32_t p = 1; p <= n; ++p) {
      EXPECT_EQ(pairs(p, 1), given(p, 1) + 2 * GEOJitter[p]) << k.name << " pair " << p;
      EXPECT_EQ(pairs(p, 2), given(p, 2) + 3 * GEOJitter[p + n]) << k.name << " pair " << p;
      EXPECT_EQ(pairs(p, 3), given(p, 3) + 2 * GEOJitter[p + 2 * n]) << k.name << " pair " << p;
      EXPECT_EQ(pairs(p, 4), given(p, 4) + 3 * GEOJitter[p + 3 * n]) << k.name << " pair " << p;
    }
    for (int32_t c = 1; c <= 4; ++c) EXPECT_EQ(pairs(n + 1, c), given(n + 1, c)) << k.name;

    // The original set is the mapping, moved only as far as the jitter moves the pairs.
    ASSERT_EQ(original.rows(), 2 * n) << k.name;
    ASSERT_EQ(inverse.rows(), 2 * n) << k.name;
    for (int32_t i = 1; i <= 2 * n; ++i)
      EXPECT_NEAR(original(i, 1), k.set[static_cast<size_t>(i - 1)], 1e-4) << k.name << " C" << i;

    // Both sets pass through the jittered pairs (the solve's own check, redone here); the
    // inverse of the four projective models also undoes the mapping away from the pairs.
    for (int32_t p = 1; p <= n; ++p) {
      GEOPoint g, b;
      SUBGeoPointFunction(k.model)({pairs(p, 1), pairs(p, 2)}, g, original);
      SUBGeoPointFunction(k.model)({pairs(p, 3), pairs(p, 4)}, b, inverse);
      EXPECT_LT(std::hypot(g.x - pairs(p, 3), g.y - pairs(p, 4)), 1e-9) << k.name << " pair " << p;
      EXPECT_LT(std::hypot(b.x - pairs(p, 1), b.y - pairs(p, 2)), 1e-9) << k.name << " pair " << p;
    }
    if (k.model <= GeoModel::Perspective) {
      for (GEOPoint q : {GEOPoint{4, 4}, GEOPoint{0.5, 12}, GEOPoint{7.25, 6.5}}) {
        GEOPoint g, b;
        SUBGeoPointFunction(k.model)(q, g, test::columnOf(k.set));
        SUBGeoPointFunction(k.model)(g, b, inverse);
        EXPECT_NEAR(b.x, q.x, 1e-4) << k.name;
        EXPECT_NEAR(b.y, q.y, 1e-4) << k.name;
      }
    }
  }
}

// Every solve replaces the four dumps of its model in the work folder.
TEST_F(GeoSolver, DumpNamesAndTitles) {
  struct Dump {
    const char* prefix;
    const char* word;
    int32_t n;
  };
  // In the order of knownMappings.
  const std::vector<Dump> dumps = {
      {"tmp_he", "Helmert (Euclidian)", 4}, {"tmp_re", "rectangular", 4}, {"tmp_af", "affine", 6},
      {"tmp_pe", "perspectivic", 8},        {"tmp_qu", "quadratic", 12},  {"tmp_cu", "cubic", 20},
      {"tmp_qq", "quartic", 30},
  };
  const std::vector<KnownMapping> known = test::knownMappings();
  for (size_t m = 0; m < dumps.size(); ++m) {
    const Dump& d = dumps[m];
    test::solveKnown(known[m]);
    ASSERT_EQ(MATErrCode, 0) << known[m].name;
    const std::string titles[4] = {
        std::string("QUELBA control point matrix - original transformation ") + d.word,
        std::string("QUELBA solution matrix - original transformation ") + d.word,
        std::string("QUELBA control point matrix - inverse transformation ") + d.word,
        std::string("QUELBA solution matrix - inverse transformation ") + d.word};
    for (int number = 51; number <= 54; ++number) {
      const std::string name = d.prefix + std::to_string(number) + ".mat";
      std::string title;
      double u1 = 0, u2 = 0;
      MATMatrix m2;
      MATRead(dir.file(name), title, u1, u2, m2);
      EXPECT_EQ(MATErrCode, 0) << name;
      EXPECT_EQ(title, titles[number - 51]) << name;
      EXPECT_EQ(u1, 1) << name;
      EXPECT_EQ(u2, 1) << name;
      EXPECT_EQ(m2.rows(), d.n) << name;
      EXPECT_EQ(m2.cols(), d.n) << name;
    }
  }
  // The Helmert matrix of the original direction: rows (x, y, 1, 0) and (y, -x, 0, 1).
  const MATMatrix pairs = test::solveKnown(known[0]).pairs;
  std::string title;
  double u1, u2;
  MATMatrix a;
  MATRead(dir.file("tmp_he51.mat"), title, u1, u2, a);
  for (int32_t p = 1; p <= 2; ++p) {
    const double x = pairs(p, 1), y = pairs(p, 2);
    const double want[2][4] = {{x, y, 1, 0}, {y, -x, 0, 1}};
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t c = 0; c < 4; ++c) EXPECT_NEAR(a(2 * p - 1 + r, c + 1), want[r][c], 1e-12) << p;
  }
}

// The dumps are never read back: a work folder that cannot take them costs the solve nothing.
TEST_F(GeoSolver, UnwritableDumpsDoNotStopTheSolve) {
  setWorkFolder(dir.file("missing/folder"));
  const test::SolvedMapping s = test::solveKnown(test::knownMappings()[3]);
  EXPECT_EQ(MATErrCode, 0);
  EXPECT_EQ(ui.auxText(), "DELTA 0.0000");
  EXPECT_EQ(s.inverse.rows(), 8);
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST_F(GeoSolver, ResidualCheck) {
  struct Case {
    const char* what;
    std::vector<double> original, inverse;
    uint8_t code;
    const char* text;
  };
  // Pairs (0, 0) -> (0, 0) and (1, 0) -> (1, 0); a third row beyond the two Helmert pairs
  // would give 1000 and is not read.
  MATMatrix pairs(3, 4);
  pairs(2, 1) = pairs(2, 3) = 1;
  pairs(3, 3) = 1000;
  const std::vector<Case> cases = {
      {"exact", {1, 0, 0, 0}, {1, 0, 0, 0}, 0, "DELTA 0.0000"},
      {"20 in ground units", {1, 0, 20, 0}, {1, 0, 0, 0}, 0, "DELTA 20.0000"},
      {"20.00001 in ground units", {1, 0, 20.00001, 0}, {1, 0, 0, 0}, 78, "DELTA 20.0000"},
      {"25 in pass units", {1, 0, 0, 0}, {1, 0, 0, 25}, 78, "DELTA 25.0000"},
      {"3-4-5", {1, 0, 3, 4}, {1, 0, 0, 0}, 0, "DELTA 5.0000"},
      {"rounded to four places", {1, 0, 0, 0}, {1, 0, 123.45678, 0}, 78, "DELTA 123.4568"},
  };
  for (const Case& c : cases) {
    MATErrCode = 0;
    SUBGeoSolveCheck(pairs, GeoModel::Helmert, test::columnOf(c.original), test::columnOf(c.inverse));
    EXPECT_EQ(MATErrCode, c.code) << c.what;
    EXPECT_EQ(ui.auxText(), c.text) << c.what;
  }
}

TEST_F(GeoSolver, OriginalSystemNotSolvable) {
  SUBGeoSetDeviationMeasure([](const MATMatrix&, int32_t) { return 1.0; });
  MATMatrix pairs = test::pairsOf(test::knownMappings()[2], 3);
  MATMatrix original = sentinel(), inverse = sentinel();
  SUBGeoSolve(pairs, original, inverse, "Affin");
  EXPECT_EQ(MATErrCode, 77);
  EXPECT_EQ(original, sentinel());
  EXPECT_EQ(inverse, sentinel());
  EXPECT_EQ(ui.auxText(), "ORIGINAL");
  for (const char* name : {"tmp_af51.mat", "tmp_af52.mat", "tmp_af53.mat", "tmp_af54.mat"})
    EXPECT_FALSE(dumped(name)) << name;
}

// Points that leave the model open are not solvable in the direction whose points they are,
// and nothing is handed out. Before, three pass points on a line gave the affine model code 0
// and a set like x' = -53347 x + 53348 y + 1.07e8, exact on the three points and wild
// everywhere else.
TEST_F(GeoSolver, PointsThatLeaveTheModelOpenAreNotSolvable) {
  using Pair = std::array<double, 4>;  // pass x, y, ground X, Y
  // Ground points far from the pass points, as in a georeferencing: an affine image.
  auto ground = [](double x, double y) {
    return Pair{x, y, 500000 + 2 * x + 0.5 * y, 5000000 - 0.3 * x + 1.8 * y};
  };
  auto circle = [&](int n) {
    std::vector<Pair> v;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * 3.14159265358979 * i / n;
      v.push_back(ground(200 + 100 * std::cos(a), 300 + 100 * std::sin(a)));
    }
    return v;
  };
  auto line = [&](int n) {
    std::vector<Pair> v;
    for (int i = 0; i < n; ++i) v.push_back(ground(10 + 37.0 * i, 20 + 11.0 * i));
    return v;
  };
  struct Case {
    const char* name;
    const char* model;
    std::vector<Pair> pairs;
    const char* aux;  // the direction that fails
  };
  const Case cases[] = {
      {"three pass points on a line", "Affin", {ground(0, 0), ground(50, 50), ground(100, 100)}, "ORIGINAL"},
      {"three pass points nearly on a line", "Affin", {ground(0, 0), ground(1000, 1000), ground(500, 500.0001)},
       "ORIGINAL"},
      {"three ground points on a line", "Affin", {{0, 0, 0, 0}, {100, 0, 50, 50}, {0, 100, 100, 100}}, "INVERS"},
      {"two equal pass points", "Helmert", {ground(10, 20), ground(10, 20)}, "ORIGINAL"},
      {"two pass points on one column", "Rechteck", {ground(10, 20), ground(10, 80)}, "ORIGINAL"},
      {"three of four pass points on a line", "Perspektive",
       {ground(0, 0), ground(50, 50), ground(100, 100), ground(0, 100)}, "ORIGINAL"},
      {"six pass points on a circle", "Quadratisch", circle(6), "ORIGINAL"},
      {"ten pass points on a line", "Kubisch", line(10), "ORIGINAL"},
      {"fifteen pass points on a line", "Quartisch", line(15), "ORIGINAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MATMatrix pairs(static_cast<int32_t>(c.pairs.size()), 4);
    for (size_t p = 0; p < c.pairs.size(); ++p)
      for (int32_t j = 0; j < 4; ++j) pairs(static_cast<int32_t>(p + 1), j + 1) = c.pairs[p][j];
    MATMatrix original = sentinel(), inverse = sentinel();
    MATErrCode = 0;
    SUBGeoSolve(pairs, original, inverse, c.model);
    EXPECT_EQ(MATErrCode, 77);
    if (std::string(c.aux) == "ORIGINAL") {
      EXPECT_EQ(original, sentinel());
    }
    EXPECT_EQ(inverse, sentinel());
    EXPECT_EQ(ui.auxText(), c.aux);
  }
}

TEST_F(GeoSolver, InverseSystemNotSolvable) {
  // The first search rises at its third try; the second never rises.
  int calls = 0;
  SUBGeoSetDeviationMeasure([&](const MATMatrix&, int32_t) {
    ++calls;
    return calls == 1 ? 2.0 : calls == 2 ? 1.0 : calls == 3 ? 3.0 : 1.0;
  });
  MATMatrix pairs = test::pairsOf(test::knownMappings()[2], 3);
  MATMatrix original = sentinel(), inverse = sentinel();
  SUBGeoSolve(pairs, original, inverse, "Affin");
  EXPECT_EQ(MATErrCode, 77);
  EXPECT_EQ(original.rows(), 6);
  EXPECT_EQ(inverse, sentinel());
  EXPECT_EQ(ui.auxText(), "INVERS");
  EXPECT_TRUE(dumped("tmp_af51.mat"));
  EXPECT_TRUE(dumped("tmp_af52.mat"));
  EXPECT_FALSE(dumped("tmp_af53.mat"));
  EXPECT_FALSE(dumped("tmp_af54.mat"));
}

// A cubic over pass points in the thousands: its terms span 1 to 1e12, beyond what the
// inversion on diagonal pivots resolves, and the sets miss the pairs by far more than 20.
TEST_F(GeoSolver, BadDistributionKeepsBothSets) {
  const KnownMapping cubic = test::knownMappings()[5];
  MATMatrix pairs(10, 4);
  for (int32_t p = 1; p <= 10; ++p) {
    const GEOPoint q{1000 * test::kSolvePoints[p - 1].x, 1000 * test::kSolvePoints[p - 1].y};
    GEOPoint g;
    SUBGeoPointCubic(q, g, test::columnOf(cubic.set));
    pairs(p, 1) = q.x, pairs(p, 2) = q.y, pairs(p, 3) = g.x, pairs(p, 4) = g.y;
  }
  MATMatrix original, inverse;
  SUBGeoSolve(pairs, original, inverse, "Kubisch");
  EXPECT_EQ(MATErrCode, 78);
  EXPECT_EQ(original.rows(), 20);
  EXPECT_EQ(inverse.rows(), 20);
  ASSERT_EQ(ui.auxText().rfind("DELTA ", 0), 0u);
  EXPECT_GT(std::stod(ui.auxText().substr(6)), 20);
  for (const char* name : {"tmp_cu51.mat", "tmp_cu52.mat", "tmp_cu53.mat", "tmp_cu54.mat"})
    EXPECT_TRUE(dumped(name)) << name;
}

TEST_F(GeoSolver, TooSmallPairTableFailsBeforeAnyChange) {
  struct Case {
    const char* model;
    int32_t rows, cols;
  };
  for (const Case& c : {Case{"Affin", 2, 4}, Case{"Helmert", 1, 4}, Case{"Quartisch", 14, 4}, Case{"Helmert", 2, 3}}) {
    MATMatrix pairs(c.rows, c.cols);
    pairs(1, 1) = 5;
    const MATMatrix before = pairs;
    MATMatrix original = sentinel(), inverse = sentinel();
    try {
      SUBGeoSolve(pairs, original, inverse, c.model);
      ADD_FAILURE() << c.model << ": no failure";
    } catch (const QlbFailure& f) {
      EXPECT_EQ(f.number(), rt::SubscriptOutOfRange) << c.model;
    }
    EXPECT_EQ(pairs, before) << c.model;
    EXPECT_EQ(original, sentinel()) << c.model;
  }
}

// IDA precision: one inversion per direction, no search, the same sets.
TEST_F(GeoSolver, IdaPrecision) {
  countTries();
  OptMatAriTyp = 2;
  const KnownMapping affine = test::knownMappings()[2];
  MATMatrix pairs = test::pairsOf(affine, 3);
  MATMatrix original, inverse;
  SUBGeoSolve(pairs, original, inverse, "Affin");
  EXPECT_EQ(MATErrCode, 0);
  EXPECT_EQ(tries, 0);
  EXPECT_EQ(ui.auxText(), "DELTA 0.0000");
  for (int32_t i = 1; i <= 6; ++i) EXPECT_NEAR(original(i, 1), affine.set[static_cast<size_t>(i - 1)], 1e-5) << i;
}

}  // namespace
}  // namespace qlb
