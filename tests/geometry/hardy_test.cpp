// Fitting and evaluating a Hardy multiquadric mapping: the worked two-node example, the
// smoothing factors, the nodes reproduced in double and in IDA precision, the jitter, the
// failures (with the inversion's precision selector restored), and numpy's solution of the
// same system as the judge.

#include "geometry/hardy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/jitter.h"
#include "core/globals.h"
#include "numpy_judge.h"
#include "support/scripted_platform.h"
#include "transform_fixture.h"

namespace qlb {
namespace {

MATMatrix column(const std::vector<double>& v) {
  MATMatrix m(static_cast<int32_t>(v.size()), 1);
  for (size_t i = 0; i < v.size(); ++i) m(static_cast<int32_t>(i) + 1, 1) = v[i];
  return m;
}

class Hardy : public test::TransformTest {
 protected:
  void SetUp() override {
    TransformTest::SetUp();
    accumulator(11, 11);
    OptHarGggFac = 5;
    OptMatAriTyp = 1;
  }

  // Fits u, v at the nodes (x, y) without jitter; the set is fresh unless given.
  HARCoefSet fit(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& u,
                 const std::vector<double>& v, HARCoefSet set = {}) {
    MATMatrix mu = column(u), mv = column(v), mx = column(x), my = column(y);
    FIXErrCode = 0;
    SUBHarInit(mu, mv, mx, my, set, 0);
    return set;
  }

  // n nodes spread over a 1000 x 700 area with values of a rough mapping.
  struct Nodes {
    std::vector<double> x, y, u, v;
  };
  static Nodes scattered(int n, unsigned seed) {
    Nodes s;
    unsigned r = seed;
    auto next = [&r] {
      r = r * 1103515245u + 12345u;
      return static_cast<double>((r >> 8) % 100000) / 100000.0;
    };
    for (int i = 0; i < n; ++i) {
      s.x.push_back(1000 * next());
      s.y.push_back(700 * next());
      s.u.push_back(0.9 * s.x.back() + 0.1 * s.y.back() + 30 * next());
      s.v.push_back(-0.1 * s.x.back() + 1.1 * s.y.back() + 30 * next());
    }
    return s;
  }
};

// Nodes (0, 0) and (1, 0) with the values 0 and 10: d = 1, c = 0.6, mean 5, coefficients
// +-5 (sqrt 0.6 + sqrt 1.6).
TEST_F(Hardy, WorkedTwoNodeExample) {
  const HARCoefSet set = fit({0, 1}, {0, 0}, {0, 10}, {3, 3});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(set.Count, 2);
  EXPECT_DOUBLE_EQ(set.Smooth, 0.6);
  EXPECT_EQ(set.MeanU, 5);
  EXPECT_EQ(set.MeanV, 3);
  const double c = 5 * (std::sqrt(0.6) + std::sqrt(1.6));
  EXPECT_NEAR(set.CoefU(1, 1), c, 1e-12);
  EXPECT_NEAR(set.CoefU(2, 1), -c, 1e-12);
  EXPECT_NEAR(c, 10.19754, 1e-5);
  EXPECT_EQ(set.CoefV(1, 1), 0);

  struct Point {
    double x, u;
  };
  for (const Point p : {Point{0, 0}, Point{1, 10}, Point{0.5, 5}, Point{2, 13.9723}, Point{-1, -3.9723}}) {
    double u = 0, v = 0;
    SUBHarEval(p.x, 0, set, u, v);
    EXPECT_NEAR(u, p.u, 1e-4) << p.x;
    EXPECT_NEAR(v, 3, 1e-12);
  }
  EXPECT_EQ(FIXErrCode, 0);
}

// k d^2 for the nine levels (d = 2), and the nodes reproduced. 0 and 10 leave the constant
// as the set holds it, 0 for a fresh set: the kernels are the plain distances, the diagonal
// is 0 and the inversion starts on replaced zero pivots.
TEST_F(Hardy, SmoothingFactorsOfTheOption) {
  const double k[] = {0.006, 0.02, 0.06, 0.2, 0.6, 2, 6, 20, 60};
  for (int32_t option = 0; option <= 10; ++option) {
    SCOPED_TRACE(option);
    OptHarGggFac = option;
    const HARCoefSet set = fit({0, 2}, {1, 1}, {4, 8}, {-1, 1});
    ASSERT_EQ(FIXErrCode, 0);
    if (option < 1 || option > 9) {
      EXPECT_EQ(set.Smooth, 0);
      EXPECT_GT(MATEpsCount, 0);
      continue;
    }
    EXPECT_EQ(set.Smooth, k[option - 1] * 4);
    EXPECT_EQ(MATEpsCount, 0);
    double u = 0, v = 0;
    SUBHarEval(2, 1, set, u, v);
    EXPECT_NEAR(u, 8, 1e-9);
    EXPECT_NEAR(v, 1, 1e-9);
  }
  // A set that comes with a constant keeps it and fits with it.
  OptHarGggFac = 10;
  HARCoefSet given;
  given.Smooth = 0.5;
  const HARCoefSet set = fit({0, 2}, {1, 1}, {4, 8}, {-1, 1}, given);
  EXPECT_EQ(set.Smooth, 0.5);
  EXPECT_NEAR(set.CoefU(1, 1), -2 / (std::sqrt(0.5) - std::sqrt(4.5)), 1e-12);
}

// Every node maps onto its values, in double and in IDA precision; the precision selector
// is as it was afterwards.
TEST_F(Hardy, NodesAreReproducedInDoubleAndIdaPrecision) {
  const Nodes s = scattered(12, 7);
  for (int32_t arithmetic : {1, 2}) {
    SCOPED_TRACE(arithmetic);
    OptMatAriTyp = arithmetic;
    MATIdaDigits = 160;
    const HARCoefSet set = fit(s.x, s.y, s.u, s.v);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(MATIdaDigits, 160);
    EXPECT_EQ(set.Count, 12);
    for (size_t i = 0; i < s.x.size(); ++i) {
      double u = 0, v = 0;
      SUBHarEval(s.x[i], s.y[i], set, u, v);
      EXPECT_NEAR(u, s.u[i], 1e-7) << i;
      EXPECT_NEAR(v, s.v[i], 1e-7) << i;
    }
  }
  // The IDA inversion reported itself.
  EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(),
                      "Matrix inversion in 80 digits IDA precision ..."),
            ui.statusHistory.end());
}

// The count is the smallest of the four columns.
TEST_F(Hardy, TheShortestColumnCountsTheNodes) {
  const HARCoefSet set = fit({0, 3, 9}, {0, 4, 1}, {1, 2, 3}, {5, 6});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(set.Count, 2);
  EXPECT_EQ(set.MeanU, 1.5);
  EXPECT_EQ(set.Smooth, 0.6 * 25);
}

// Jitter -1 moves the caller's nodes by the table entries i mod 64 (x) and (i + 7) mod 64
// (y) times a thousand pixel sizes of the accumulator; any other flag leaves them.
TEST_F(Hardy, JitterShiftsTheCallersNodes) {
  accumulator(11, 21);
  setCorners(RMHdr[0], 0, 0, 20, 80);  // pixel sizes 2 and 4
  const Nodes s = scattered(70, 3);
  for (int16_t flag : {int16_t{-1}, int16_t{0}, int16_t{1}}) {
    SCOPED_TRACE(flag);
    MATMatrix mu = column(s.u), mv = column(s.v), mx = column(s.x), my = column(s.y);
    HARCoefSet set;
    FIXErrCode = 0;
    SUBHarInit(mu, mv, mx, my, set, flag);
    ASSERT_EQ(FIXErrCode, 0);
    for (int32_t i = 1; i <= 70; ++i) {
      const double dx = flag == -1 ? 2000 * GEOJitter[i % 64] : 0;
      const double dy = flag == -1 ? 4000 * GEOJitter[(i + 7) % 64] : 0;
      ASSERT_EQ(mx(i, 1), s.x[i - 1] + dx) << i;
      ASSERT_EQ(my(i, 1), s.y[i - 1] + dy) << i;
      ASSERT_EQ(set.NodeX(i, 1), mx(i, 1));
      ASSERT_LT(std::fabs(mx(i, 1) - s.x[i - 1]), 2e-3);
    }
  }
}

// Failures leave their code and the precision selector as it was: one node overflows the
// smoothing constant (86), two nodes at one position are refused before the inversion
// (21), an abort during the IDA inversion gives 90.
TEST_F(Hardy, FailuresRestoreThePrecisionSelector) {
  struct Case {
    const char* what;
    std::vector<double> x, y;
    bool abort;
    uint8_t code;
  };
  const Case cases[] = {
      {"one node", {5}, {5}, false, 86},
      {"same position", {0, 4, 0}, {1, 2, 1}, false, 21},
      {"abort", {0, 4, 9}, {1, 2, 7}, true, 90},
  };
  OptMatAriTyp = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MATIdaDigits = 320;
    MATErrCode = 0;
    ui.onPoll = [&c](int) {
      if (c.abort) MATAbortFlag = -1;
    };
    std::vector<double> values(c.x.size(), 1);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i);
    fit(c.x, c.y, values, values);
    EXPECT_EQ(FIXErrCode, c.code);
    EXPECT_EQ(MATErrCode, 0);
    EXPECT_EQ(MATIdaDigits, 320);
  }
  ui.onPoll = nullptr;
  // In test mode the failure is raised, and the selector still comes back.
  TestFlag = -1;
  MATIdaDigits = 80;
  EXPECT_THROW(fit({5}, {5}, {1}, {1}), QlbFailure);
  EXPECT_EQ(MATIdaDigits, 80);
  TestFlag = 0;
}

TEST_F(Hardy, OneNodeKeepsTheOverflowAsTrappedFailure) {
  fit({5}, {5}, {1}, {1});
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber.value_or(0), 6);
}

TEST_F(Hardy, AnEmptySetGives75AndLeavesTheOutputs) {
  const HARCoefSet empty;
  double u = 7, v = 8;
  FIXErrCode = 0;
  SUBHarEval(1, 2, empty, u, v);
  EXPECT_EQ(FIXErrCode, 75);
  EXPECT_EQ(u, 7);
  EXPECT_EQ(v, 8);
}

// The row form (four points at a time) gives the single-point values bit for bit, for
// every remainder of a row length.
TEST_F(Hardy, RowMappingEqualsThePointEvaluation) {
  const Nodes s = scattered(37, 11);
  const HARCoefSet set = fit(s.x, s.y, s.u, s.v);
  ASSERT_EQ(FIXErrCode, 0);
  const GeoRowMapping rows = SUBHarRowMapping(set);
  for (int32_t n : {1, 2, 3, 4, 5, 7, 64, 203}) {
    std::vector<double> x(static_cast<size_t>(n)), y(x.size());
    for (int32_t i = 0; i < n; ++i) {
      x[static_cast<size_t>(i)] = -50 + 1100.0 * i / n;
      y[static_cast<size_t>(i)] = 350 + 300 * std::sin(i * 0.37);
    }
    std::vector<double> u = x, v = y;
    rows(u.data(), v.data(), n);
    for (int32_t i = 0; i < n; ++i) {
      double pu = 0, pv = 0;
      SUBHarEval(x[static_cast<size_t>(i)], y[static_cast<size_t>(i)], set, pu, pv);
      ASSERT_EQ(u[static_cast<size_t>(i)], pu) << n << ":" << i;
      ASSERT_EQ(v[static_cast<size_t>(i)], pv) << n << ":" << i;
    }
  }
}

// numpy solves the same system (kernels with c = 0.6 d^2, centred values) with
// numpy.linalg.solve; coefficients and values at other points agree to 1e-8.
TEST_F(Hardy, NumpySolvesTheSameSystem) {
  if (!test::haveNumpy()) GTEST_SKIP() << "numpy is not installed";
  const Nodes s = scattered(10, 5);
  const HARCoefSet set = fit(s.x, s.y, s.u, s.v);
  ASSERT_EQ(FIXErrCode, 0);

  const std::vector<std::pair<double, double>> probes = {{0, 0}, {500, 350}, {1000, 700}, {-200, 900}, {123.4, 567.8}};
  std::ostringstream py;
  py.precision(17);
  py << "import numpy as np\n";
  auto list = [&py](const char* name, const std::vector<double>& v) {
    py << name << " = np.array([";
    for (double x : v) py << x << ",";
    py << "])\n";
  };
  list("x", s.x);
  list("y", s.y);
  list("u", s.u);
  list("v", s.v);
  py << "dx = x[:, None] - x[None, :]\n"
        "dy = y[:, None] - y[None, :]\n"
        "r = np.sqrt(dx * dx + dy * dy)\n"
        "d = r[~np.eye(len(x), dtype=bool)].min()\n"
        "c = 0.6 * d * d\n"
        "A = np.sqrt(r * r + c)\n"
        "cu = np.linalg.solve(A, u - u.mean())\n"
        "cv = np.linalg.solve(A, v - v.mean())\n"
        "for q in [";
  for (const auto& [px, pyy] : probes) py << "(" << px << "," << pyy << "),";
  py << "]:\n"
        "  k = np.sqrt((x - q[0]) ** 2 + (y - q[1]) ** 2 + c)\n"
        "  print(repr(u.mean() + k @ cu), repr(v.mean() + k @ cv))\n"
        "for a, b in zip(cu, cv): print(repr(a), repr(b))\n";
  const std::string script = dir.file("hardy.py");
  test::writeAll(script, py.str());
  std::string out;
  ASSERT_EQ(test::runTool("/usr/bin/python3 " + script, &out), 0);
  std::istringstream in(out);
  auto close = [](double ours, double theirs, double scale) { return std::fabs(ours - theirs) <= 1e-8 * scale; };
  for (const auto& [px, pyy] : probes) {
    double eu = 0, ev = 0, u = 0, v = 0;
    in >> eu >> ev;
    SUBHarEval(px, pyy, set, u, v);
    EXPECT_PRED3(close, u, eu, std::fabs(eu) + 1) << px << "," << pyy;
    EXPECT_PRED3(close, v, ev, std::fabs(ev) + 1) << px << "," << pyy;
  }
  double largest = 0;
  for (int32_t i = 1; i <= 10; ++i) largest = std::max({largest, std::fabs(set.CoefU(i, 1)), std::fabs(set.CoefV(i, 1))});
  for (int32_t i = 1; i <= 10; ++i) {
    double cu = 0, cv = 0;
    in >> cu >> cv;
    EXPECT_PRED3(close, set.CoefU(i, 1), cu, largest) << i;
    EXPECT_PRED3(close, set.CoefV(i, 1), cv, largest) << i;
  }
  EXPECT_TRUE(in.good());
}

}  // namespace
}  // namespace qlb
