// The cubic through four points and the cubic coefficient table: the exact solver against
// numpy, the checks and their texts, the table generated once and judged by GDAL, the
// lookup, loading, unloading and the states between them.

#include "numerics/cct.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/progress.h"
#include "core/workfolder.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "numerics/ida.h"
#include "numerics/matlib.h"
#include "registers/registers.h"
#include "support/fix_vrt.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

constexpr int64_t kTableFileSize = 12605312;  // 512 + 3 bands x 10100 rows x 416 bytes

// The table as one generation in double precision made it, shared by the tests.
struct Generated {
  TempDir dir;
  std::string file;
  FIXHeader header;
  FIXMatrix matrix;
  std::vector<std::string> statuses;
  std::vector<float> progress;
  std::vector<int32_t> shown;
};

class Cct : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFolder = workFolder();
    setWorkFolder(dir.path());
    resetAll();
  }
  void TearDown() override {
    resetAll();
    setWorkFolder(savedFolder);
  }
  static void resetAll() {
    resetErrorGlobals();
    resetProgressGlobals();
    resetRegisters();
    resetMatlibGlobals();
    resetIdaGlobals();
    resetCctGlobals();
  }

  // Kept to the end of the program, whose exit removes its folder.
  static const Generated& generated() {
    static const std::unique_ptr<Generated> g = [] {
      auto out = std::make_unique<Generated>();
      const std::string saved = workFolder();
      setWorkFolder(out->dir.path());
      resetAll();
      Platform* outer = &platform();
      auto p = std::make_unique<ScriptedPlatform>();
      SUBCctGenerate(-1);
      EXPECT_EQ(FIXErrCode, 0);
      out->file = out->dir.file(kCctFileName);
      out->header = RMHdr[kCctRegister];
      out->matrix = RMMatrix(kCctRegister);
      out->statuses = p->statusHistory;
      out->progress = p->progressValues;
      out->shown = p->shownRegisters;
      p.reset();
      setPlatform(outer);
      resetAll();
      setWorkFolder(saved);
      return out;
    }();
    return *g;
  }

  // Register 23 holds the generated table, as after a load.
  static void install() {
    RMHdr[kCctRegister] = generated().header;
    RMMatrix(kCctRegister) = generated().matrix;
    RMUsed[kCctRegister] = -1;
    CCTReady = -1;
  }

  static int32_t checkTable() {
    CCTStatus = 0;
    SUBCctCheckTable();
    return CCTStatus;
  }

  // A Fix file of the given size with the given note in its header.
  std::string fixFile(const std::string& name, int32_t x, int32_t y, int32_t bands, const std::string& note) {
    FIXHeader h;
    uint8_t nob = static_cast<uint8_t>(bands);
    FIXHdrInit(h, x, y, nob, 0, "SIN");
    h.ComNote = note;
    FIXMatrix m;
    FIXMatClear(h, m, std::span<const float>(BandZero + 1, kMaxBands));
    const std::string path = dir.file(name);
    FIXMatWrite(h, m, path);
    EXPECT_EQ(FIXErrCode, 0);
    return path;
  }

  // Raises the abort flag at the poll after the given count of solves.
  void abortAtSolution(int32_t count) {
    const std::string at = "Generate CCT table: Solution " + std::to_string(count) + "/1000000 ...";
    ui.onPoll = [this, at](int) {
      if (ui.statusText() == at) FIXAbortFlag = -1;
    };
  }

  ScriptedPlatform ui;
  TempDir dir;
  std::string savedFolder;
};

// ---- exact solver ---------------------------------------------------------------------------

struct Coefficients {
  double A = 0, B = 0, C = 0, D = 0;
};

Coefficients solve(const float h[4], const float x[4]) {
  Coefficients c;
  SUBCctSolveCubic(h[0], h[1], h[2], h[3], x[0], x[1], x[2], x[3], c.A, c.B, c.C, c.D);
  return c;
}

TEST_F(Cct, SolverGivesTheCubicThroughFourPoints) {
  const struct {
    float h[4], x[4];
    Coefficients want;
  } cases[] = {
      // The test window's defaults lie on the line h = -40 + 0.4 x.
      {{80, 100, 120, 140}, {300, 350, 400, 450}, {-40, 0.4, 0, 0}},
      {{0, 1, 8, 27}, {0, 1, 2, 3}, {0, 0, 0, 1}},
      // h = 5 - 2x + 3x^2 at x = -1, 0, 1, 2.
      {{10, 5, 6, 13}, {-1, 0, 1, 2}, {5, -2, 3, 0}},
      // h = x^3 - x at points listed out of order.
      {{0, 0, 0, 6}, {-1, 1, 0, 2}, {0, -1, 0, 1}},
  };
  for (const auto& c : cases) {
    const Coefficients got = solve(c.h, c.x);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_NEAR(got.A, c.want.A, 1e-9);
    EXPECT_NEAR(got.B, c.want.B, 1e-11);
    EXPECT_NEAR(got.C, c.want.C, 1e-13);
    EXPECT_NEAR(got.D, c.want.D, 1e-15);
  }
  // Gaps of a ten-millionth make coefficients beyond 1e18: they are clamped.
  const float h[4] = {0, 1, 0, 1}, x[4] = {0, 1e-7f, 2e-7f, 3e-7f};
  const Coefficients big = solve(h, x);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(big.D, 1e18);
}

TEST_F(Cct, SolverFailureIsTrappedAsCode86) {
  // A position that is not a number: the inversion fails and leaves no product to read.
  const float h[4] = {1, 2, 3, 4}, x[4] = {5, std::nanf(""), 7, 8};
  solve(h, x);
  EXPECT_EQ(FIXErrCode, err::Trapped);
  EXPECT_TRUE(ui.boxes.empty());
}

// numpy.linalg.solve on the same float points (written with all their digits), in two
// families: points on the table's scale (x1 in 0 .. 500, gaps 1 .. 100) and points close
// to 0 (x1 in -3 .. 0, gaps 0.5 .. 2). Points anywhere in 0 .. 1000 can nearly coincide;
// then no double solution, numpy's included, keeps nine digits.
TEST_F(Cct, SolverAgreesWithNumpy) {
  const char* python = "/usr/bin/python3";
  if (runTool(std::string(python) + " -c 'import numpy' 2>/dev/null") != 0)
    GTEST_SKIP() << "numpy (python3-numpy) not found: the comparison is skipped";
  std::mt19937 rng(26);
  std::uniform_real_distribution<float> height(0, 300), start(0, 500), gap(1, 100), nearStart(-3, 0),
      nearGap(0.5f, 2);
  std::vector<std::array<float, 8>> sets;
  std::ostringstream in;
  in.precision(17);  // the float exactly
  for (int n = 0; n < 200; ++n) {
    const bool near = n >= 100;
    std::array<float, 8> s{};
    for (int i = 0; i < 4; ++i) {
      s[i] = height(rng);
      s[4 + i] = i == 0 ? (near ? nearStart(rng) : start(rng)) : s[3 + i] + (near ? nearGap(rng) : gap(rng));
    }
    sets.push_back(s);
    for (float v : s) in << static_cast<double>(v) << ' ';
    in << '\n';
  }
  writeAll(dir.file("points.txt"), in.str());
  writeAll(dir.file("solve.py"),
           "import sys, numpy\n"
           "for line in open(sys.argv[1]):\n"
           "    v = [float(t) for t in line.split()]\n"
           "    h, x = v[:4], v[4:]\n"
           "    m = numpy.array([[1.0, xi, xi * xi, xi * xi * xi] for xi in x])\n"
           "    print(' '.join(repr(float(c)) for c in numpy.linalg.solve(m, numpy.array(h))))\n");
  std::string out;
  ASSERT_EQ(runTool(std::string(python) + " " + dir.file("solve.py") + " " + dir.file("points.txt"), &out), 0);
  std::vector<std::array<double, 4>> want(sets.size());
  std::istringstream lines(out);
  for (auto& w : want)
    for (double& v : w) lines >> v;
  ASSERT_FALSE(lines.fail());
  for (int16_t digits : {0, 80}) {
    MATIdaDigits = digits;
    for (size_t n = 0; n < sets.size(); ++n) {
      const Coefficients c = solve(sets[n].data(), sets[n].data() + 4);
      ASSERT_EQ(FIXErrCode, 0);
      const double got[4] = {c.A, c.B, c.C, c.D};
      for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(got[k], want[n][k], 1e-9 * std::fabs(want[n][k])) << digits << " digits, set " << n << ", " << k;
    }
  }
}

// ---- checks and texts -----------------------------------------------------------------------

TEST_F(Cct, SolvedSideBySideEachSetGivesAndLeavesWhatItsOwnSolveDoes) {
  // Sets the lanes solve, and between them ones they leave to the general inversion (two
  // equal x, whose zero pivot that inversion replaces and counts). Every take gives the
  // coefficients of SUBCctSolveCubic for its set and leaves the inversion's counters as
  // that call leaves them.
  std::vector<std::array<float, 8>> sets;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> gap(0.5f, 40.0f), height(-200.0f, 3000.0f);
  for (int n = 0; n < 21; ++n) {
    const float x2 = gap(rng), x3 = x2 + gap(rng), x4 = x3 + gap(rng);
    if (n % 5 == 3) sets.push_back({height(rng), height(rng), height(rng), height(rng), 0, x2, x2, x4});
    else sets.push_back({height(rng), height(rng), height(rng), height(rng), 0, x2, x3, x4});
  }
  struct After {
    double A, B, C, D;
    int32_t errCode, epsCount;
  };
  std::vector<After> alone;
  for (const auto& s : sets) {
    After a{};
    SUBCctSolveCubic(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], a.A, a.B, a.C, a.D);
    a.errCode = MATErrCode;
    a.epsCount = MATEpsCount;
    alone.push_back(a);
  }
  CctCubics cubics;
  cubics.clear();
  for (const auto& s : sets) cubics.add(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
  cubics.solve();
  EXPECT_FALSE(cubics.solvedAll());  // the sets with two equal x are left to their takes
  int counted = 0;
  for (size_t i = 0; i < sets.size(); ++i) {
    double A, B, C, D;
    cubics.take(i, A, B, C, D);
    EXPECT_EQ(A, alone[i].A) << i;
    EXPECT_EQ(B, alone[i].B) << i;
    EXPECT_EQ(C, alone[i].C) << i;
    EXPECT_EQ(D, alone[i].D) << i;
    EXPECT_EQ(MATErrCode, alone[i].errCode) << i;
    EXPECT_EQ(MATEpsCount, alone[i].epsCount) << i;
    counted += MATEpsCount > 0;
  }
  EXPECT_EQ(counted, 4);  // the sets with two equal x
  EXPECT_EQ(FIXErrCode, 0);
  // Without them every set is solved by the lanes.
  cubics.clear();
  for (const auto& s : sets)
    if (s[5] != s[6]) cubics.add(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
  cubics.solve();
  EXPECT_TRUE(cubics.solvedAll());
}

TEST_F(Cct, PositionsMetAgainInLaterSolvesGiveWhatTheirOwnSolveGives) {
  // One object through many solves, as a model's blocks use it: positions come back with
  // other heights (in the same solve and in later ones), those the lanes leave to the general
  // inversion come back too, and some 75000 distinct positions pass, each met twice, far
  // apart, with x1 = +0 and x1 = -1.5 mixed in the same solves.
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> gap(0.5f, 40.0f), height(-200.0f, 3000.0f);
  std::vector<std::array<float, 4>> positions;
  for (int n = 0; n < 70000; ++n) {
    float x2 = gap(rng), x3 = x2 + gap(rng), x4 = x3 + gap(rng);
    // Some differ from the one before in a single position only.
    if (n % 7 == 6) x2 = positions.back()[1], x3 = positions.back()[2];
    if (n % 11 == 10) x3 = positions.back()[2], x4 = positions.back()[3];
    if (n % 997 == 5) x3 = x2;
    positions.push_back({n % 13 == 12 ? -1.5f : 0.0f, x2, x3, x4});
    if (n % 13 == 12) positions.push_back({0, x2, x3, x4});
  }
  CctCubics cubics;
  size_t next = 0;
  int64_t compared = 0, general = 0;
  for (int solve = 0; next < 2 * positions.size(); ++solve) {
    cubics.clear();
    std::vector<std::array<float, 8>> sets;
    const size_t count = 1 + static_cast<size_t>(solve * 37 % 700);
    for (size_t i = 0; i < count && next < 2 * positions.size(); ++i, ++next) {
      // Each solve also meets one of its own positions again, with other heights.
      const auto& x = positions[(i % 50 == 49 ? next - 1 : next) % positions.size()];
      sets.push_back({height(rng), height(rng), height(rng), height(rng), x[0], x[1], x[2], x[3]});
    }
    for (const auto& s : sets) cubics.add(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
    cubics.solve();
    for (size_t i = 0; i < sets.size(); ++i) {
      const auto& s = sets[i];
      double A, B, C, D;
      cubics.take(i, A, B, C, D);
      const int32_t eps = MATEpsCount;
      double a, b, c, d;
      SUBCctSolveCubic(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], a, b, c, d);
      ASSERT_EQ(A, a) << solve << " " << i;
      ASSERT_EQ(B, b) << solve << " " << i;
      ASSERT_EQ(C, c) << solve << " " << i;
      ASSERT_EQ(D, d) << solve << " " << i;
      ASSERT_EQ(eps, MATEpsCount) << solve << " " << i;
      general += eps > 0;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 2 * static_cast<int64_t>(positions.size()));
  EXPECT_GT(general, 100);
  EXPECT_EQ(FIXErrCode, 0);
}

TEST_F(Cct, SideBySideSetsFromZeroAtTheEdgesGiveWhatTheirOwnSolveGives) {
  // Sets whose x1 is +0 (the lanes reduce only their last three rows) at the edges of the
  // inversion, side by side with ordinary ones and with x1 = -0: every take equals
  // SUBCctSolveCubic's result to the bit, NaN included, and leaves its counters and codes.
  const float nan = std::nanf(""), inf = INFINITY, tiny = 1.4e-45f, huge = 3e38f;
  const std::vector<std::array<float, 8>> sets = {
      {100, 110, 110, 120, 0, 3, 7, 12},          // ordinary
      {100, 110, 110, 120, 0, 7, 7, 12},          // x2 = x3: the general inversion's epsilon
      {100, 110, 110, 120, 0, 0, 7, 12},          // first pivot 0
      {100, 110, 110, 120, 0, -0.0f, 7, 12},      // first pivot -0
      {100, 110, 110, 120, 0, 3, nan, 12},        // a NaN position
      {100, 110, 110, 120, 0, 3, 7, inf},         // an infinite position
      {100, 110, 110, 120, 0, tiny, 2 * tiny, 1}, // powers that vanish
      {100, 110, 110, 120, 0, 1, 2, huge},        // a cube near the pivot limit
      {100, 110, 110, 120, 0, 1e-20f, 1, 1e30f},  // large factors
      {100, 110, 110, 120, 0, tiny, 2 * tiny, huge},  // a factor beyond the limit
      {-0.0f, 110, -0.0f, 120, 0, -3, -7, -12},   // signed zeros, negative positions
      {-0.0f, -110, -110, -120, 0, 3, 7, 12},     // A from -0 and the zeros times negative heights
      {nan, 110, inf, 120, 0, 3, 7, 12},          // heights not finite
      {3e38f, -3e38f, 3e38f, 1, 0, 0.5f, 1, 1.5f},  // coefficients clamped
      {100, 110, 110, 120, -0.0f, 3, 7, 12},      // x1 = -0: the whole inversion
      {100, 110, 110, 120, 2, 3, 7, 12},          // x1 not 0
      {100, 110, 110, 120, 2, 2, 7, 12},          // x1 = x2
  };
  auto bits = [](double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  struct After {
    double c[4];
    int32_t errCode, epsCount, fixErr;
  };
  auto alone = [&](const std::array<float, 8>& s) {
    After a{{-1, -1, -1, -1}, 0, 0, 0};
    FIXErrCode = 0;
    SUBCctSolveCubic(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], a.c[0], a.c[1], a.c[2], a.c[3]);
    a.errCode = MATErrCode, a.epsCount = MATEpsCount, a.fixErr = FIXErrCode;
    FIXErrCode = 0;
    return a;
  };
  // Each set in every lane position: shifted by one to four sets before it.
  for (size_t shift = 0; shift < 5; ++shift) {
    CctCubics cubics;
    std::vector<std::array<float, 8>> in(shift, sets[0]);
    in.insert(in.end(), sets.begin(), sets.end());
    for (const auto& s : in) cubics.add(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
    cubics.solve();
    EXPECT_FALSE(cubics.solvedAll());
    for (size_t i = 0; i < in.size(); ++i) {
      After got{{-1, -1, -1, -1}, 0, 0, 0};
      FIXErrCode = 0;
      cubics.take(i, got.c[0], got.c[1], got.c[2], got.c[3]);
      got.errCode = MATErrCode, got.epsCount = MATEpsCount, got.fixErr = FIXErrCode;
      const After want = alone(in[i]);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(bits(got.c[k]), bits(want.c[k])) << shift << " " << i << " " << k;
      EXPECT_EQ(got.errCode, want.errCode) << shift << " " << i;
      EXPECT_EQ(got.epsCount, want.epsCount) << shift << " " << i;
      EXPECT_EQ(got.fixErr, want.fixErr) << shift << " " << i;
    }
  }
  // The clamped coefficients really are clamped, and the heights' NaN reaches them.
  const After clamped = alone(sets[13]);
  EXPECT_TRUE(std::fabs(clamped.c[1]) == 1e18 || std::fabs(clamped.c[2]) == 1e18 || std::fabs(clamped.c[3]) == 1e18);
  EXPECT_TRUE(std::isnan(alone(sets[12]).c[0]));
}

TEST_F(Cct, PointCheckGivesTheFirstFailingCondition) {
  const struct {
    float h[4], x[4];
    int32_t code;
  } cases[] = {
      {{10, 30, 50, 70}, {200, 205, 215, 230}, 1},
      {{70, 50, 30, 10}, {200, 205, 215, 230}, 1},
      {{5, 5, 5, 5}, {1, 1, 1, 1}, 2},  // equal heights win even over coinciding positions
      {{0, 1, 2, 4}, {0, 1, 2, 3}, -10},
      {{0, 1, 3, 4}, {0, 1, 2, 3}, -11},
      {{0, 1, 2, 3}, {0, 1, 2, 3}, 1},
      {{0, 1, 2, 3}, {0, 100, 200, 300}, 1},
      {{0, 1, 2, 3}, {0, 100.5f, 101.5f, 102.5f}, -6},
      {{0, 1, 2, 3}, {0, 1, 101.5f, 102.5f}, -5},
      {{0, 1, 2, 3}, {0, 1, 2, 102.5f}, -4},
      {{0, 1, 2, 3}, {0, 0.5f, 1.5f, 2.5f}, -3},
      {{0, 1, 2, 3}, {0, -3, 1, 2}, -3},
      {{0, 1, 2, 3}, {0, 1, 1.5f, 2.5f}, -2},
      {{0, 1, 2, 3}, {0, 1, 2, 2.5f}, -1},
      {{0, 1, 2, 3}, {0, 150, 150, 300}, -8},  // the zero test comes before the size tests
      {{0, 1, 2, 3}, {0, 0, 150, 300}, -9},
      {{0, 1, 2, 3}, {0, 150, 300, 300}, -7},
      {{0, 1, 2, 3}, {0, -3, -3, 50}, -8},
  };
  for (const auto& c : cases) {
    CCTStatus = 0;
    SUBCctCheckPoints(c.h[0], c.h[1], c.h[2], c.h[3], c.x[0], c.x[1], c.x[2], c.x[3]);
    EXPECT_EQ(CCTStatus, c.code) << c.x[1] << " " << c.x[2] << " " << c.x[3];
  }
}

TEST_F(Cct, CodeTexts) {
  const struct {
    int32_t code;
    const char* text;
  } cases[] = {
      {2, "CCT-Code 2: h1 = h2 = h3 = h4. Trivial solution."},
      {1, "CCT-Code 1: CCT ready."},
      {0, "CCT-Code 0: Empty."},
      {-1, "CCT-Code -1: (x4-x3) < 0. CCT not ready"},
      {-2, "CCT-Code -2: (x3-x2) < 0. CCT not ready"},
      {-3, "CCT-Code -3: (x2-x1) < 0. CCT not ready"},
      {-4, "CCT-Code -4: (x4-x3) > 100. CCT not ready"},
      {-5, "CCT-Code -5: (x3-x2) > 100. CCT not ready"},
      {-6, "CCT-Code -6: (x2-x1) > 100. CCT not ready"},
      {-7, "CCT-Code -7: (x4-x3) = 0. No solution. CCT not ready"},
      {-8, "CCT-Code -8: (x3-x2) = 0. No solution. CCT not ready"},
      {-9, "CCT-Code -9: (x2-x1) = 0. No solution. CCT not ready"},
      {-10, "CCT-Code -10: (h4-h3) <> (h3-h2). CCT not ready"},
      {-11, "CCT-Code -11: (h3-h2) <> (h2-h1). CCT not ready"},
      {-13, "CCT-Code -13: Unknown CCT code. CCT not ready"},
      {-16, "CCT-Code -16: Illegal file comment. CCT not ready"},
      {-17, "CCT-Code -17: Invalid image dimensions. CCT not ready"},
      {-18, "CCT-Code -18: Table unloaded. CCT not ready"},
      {-19, "CCT-Code -19: Table not loaded. CCT not ready"},
      {3, "CCT-Code 3: Unknown CCT code."},
  };
  for (const auto& c : cases) {
    CCTStatus = c.code;
    SUBCctCodeText();
    EXPECT_EQ(CCTText, c.text);
  }
}

TEST_F(Cct, TableCheckOrder) {
  EXPECT_EQ(checkTable(), -19);  // at start
  install();
  EXPECT_EQ(checkTable(), 1);
  // Wrong identification alone.
  RMHdr[kCctRegister].ComNote = "0100$QLB$CCT$TAX";
  EXPECT_EQ(checkTable(), -16);
  RMHdr[kCctRegister].ComNote = "0100$qlb$CCT$TAB and more";
  EXPECT_EQ(checkTable(), -16);
  RMHdr[kCctRegister].ComNote = "0100$QLB$CCT$TAB and more";
  EXPECT_EQ(checkTable(), 1);
  // Other dimensions come before the identification.
  RMHdr[kCctRegister].ComNote = "";
  RMMatrix(kCctRegister).redimImage(100, 10100, 2);
  EXPECT_EQ(checkTable(), -17);
  RMMatrix(kCctRegister).redimImage(100, 10099, 3);
  EXPECT_EQ(checkTable(), -17);
  // Not in use comes before the dimensions, not ready before everything.
  RMUsed[kCctRegister] = 0;
  EXPECT_EQ(checkTable(), -18);
  CCTReady = 0;
  EXPECT_EQ(checkTable(), -19);
}

// ---- generation -----------------------------------------------------------------------------

TEST_F(Cct, GenerationFillsTheTableAndWritesItsFile) {
  const Generated& g = generated();
  EXPECT_EQ(std::filesystem::file_size(g.file), static_cast<uintmax_t>(kTableFileSize));
  EXPECT_EQ(g.header.ImgXXXX, 100);
  EXPECT_EQ(g.header.ImgYYYY, 10100);
  EXPECT_EQ(g.header.ImgNofB, 3);
  EXPECT_EQ(g.header.ImgDTyp.trimmed(), "SINGLE");
  EXPECT_EQ(g.header.RadMode.trimmed(), "RGB");
  EXPECT_EQ(g.header.RadBLev, Fixed4::fromDouble(0.01));
  EXPECT_EQ(g.header.RadWLev, Fixed4::fromDouble(-0.01));
  EXPECT_EQ(g.header.ComTitl.trimmed(), "Quelba Cube Coefficent Table");
  EXPECT_EQ(g.header.ComNote.trimmed(), "0100$QLB$CCT$TAB");
  EXPECT_EQ(g.header.ComDesc.trimmed(), "Cube Coefficent Table for DEM-Generation by Quelba");
  const FIXMatrix& t = g.matrix;
  EXPECT_EQ(t.ubound(1), 116);
  EXPECT_EQ(t.ubound(2), 10116);
  EXPECT_EQ(t.ubound(3), 3);
  // Rows 1..100 are never written.
  for (int32_t b = 1; b <= 3; ++b)
    for (int32_t r = 1; r <= 100; ++r)
      for (int32_t c = 1; c <= 100; ++c) ASSERT_EQ(t(c, r, b), 0) << c << "," << r << "," << b;
  // Gaps 1, 1, 1: the line through (0,0) .. (3,3); gaps 1, 2, 3 and others by hand.
  EXPECT_EQ(t(1, 101, 1), 1.0f);
  EXPECT_EQ(t(1, 101, 2), 0.0f);
  EXPECT_EQ(t(1, 101, 3), 0.0f);
  // Gaps 1, 2, 3, points (0,0), (1,1), (3,2), (6,3): B + C + D = 1, 3B + 9C + 27D = 2,
  // 6B + 36C + 216D = 3 give B = 37/30, C = -23/90, D = 1/45.
  EXPECT_FLOAT_EQ(t(1, 302, 1), 37.0f / 30);
  EXPECT_FLOAT_EQ(t(1, 302, 2), -23.0f / 90);
  EXPECT_FLOAT_EQ(t(1, 302, 3), 1.0f / 45);
  // Row g3 * 100 + g2 with g2 = 100 lands on (g3 + 1) * 100: every cell has its own pair.
  double A, B, C, D;
  SUBCctSolveCubic(0, 1, 2, 3, 0, 7, 107, 110, A, B, C, D);
  EXPECT_EQ(t(7, 400, 1), static_cast<float>(B));
  EXPECT_EQ(t(7, 400, 2), static_cast<float>(C));
  EXPECT_EQ(t(7, 400, 3), static_cast<float>(D));
  SUBCctSolveCubic(0, 1, 2, 3, 0, 100, 200, 300, A, B, C, D);
  EXPECT_EQ(t(100, 10100, 1), static_cast<float>(B));
  EXPECT_EQ(t(100, 10100, 3), static_cast<float>(D));

  // Progress: a line every 100 solves, the table shown every ten columns and at the end.
  // The bar (maximum 10000) steps through 1 .. 10000, one step a line.
  float next = 1;
  for (float v : g.progress)
    if (v == next) ++next;
  EXPECT_EQ(next, 10001);
  int lines = 0;
  for (const std::string& s : g.statuses)
    if (s.rfind("Generate CCT table: Solution ", 0) == 0) ++lines;
  EXPECT_EQ(lines, 10000);
  EXPECT_NE(std::find(g.statuses.begin(), g.statuses.end(), "Generate CCT table: Solution 100/1000000 ..."),
            g.statuses.end());
  EXPECT_NE(std::find(g.statuses.begin(), g.statuses.end(), "Generate CCT table: Solution 1000000/1000000 ..."),
            g.statuses.end());
  EXPECT_EQ(g.statuses.back(), "CCT table computed, in RM23: and file QCTab100.fix written.");
  EXPECT_EQ(g.shown, std::vector<int32_t>(11, kCctRegister));
}

TEST_F(Cct, GeneratedFileReadByGdal) {
  if (!haveTool("gdalinfo") || !haveTool("gdallocationinfo")) GTEST_SKIP() << "GDAL (gdal-bin) not found";
  const Generated& g = generated();
  const std::string vrt = dir.file("cct.vrt");
  writeAll(vrt, fixVrt(g.file, 100, 10100, 3, "Float32", 4));
  std::string info;
  ASSERT_EQ(runTool("gdalinfo " + vrt + " 2>&1", &info), 0) << info;
  EXPECT_NE(info.find("Size is 100, 10100"), std::string::npos) << info;
  for (const char* band : {"Band 1 Block=100x1 Type=Float32", "Band 2 Block=100x1 Type=Float32",
                           "Band 3 Block=100x1 Type=Float32"})
    EXPECT_NE(info.find(band), std::string::npos) << info;
  // Cells the lookup reads (column, row): GDAL counts pixels from 0 and lines from the north.
  const struct {
    int32_t column, row;
  } cells[] = {{5, 1510}, {50, 5050}, {2, 302}, {1, 101}, {100, 10100}, {37, 50}};
  for (const auto& c : cells) {
    std::string out;
    const std::string cmd = "gdallocationinfo -valonly " + vrt + " " + std::to_string(c.column - 1) + " " +
                            std::to_string(10100 - c.row);
    ASSERT_EQ(runTool(cmd + " 2>&1", &out), 0) << out;
    std::istringstream values(out);
    for (int32_t b = 1; b <= 3; ++b) {
      double v = 0;
      values >> v;
      EXPECT_EQ(static_cast<float>(v), g.matrix(c.column, c.row, b)) << c.column << "," << c.row << "," << b;
    }
  }
}

TEST_F(Cct, GenerationWithoutKeepReleasesTheTable) {
  SUBCctGenerate(0);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(CCTReady, -1);
  EXPECT_EQ(RMUsed[kCctRegister], 0);
  EXPECT_EQ(RMMatrix(kCctRegister).count(), 1u);
  EXPECT_EQ(ui.statusText(), "CCT table computed, in RM23: and file QCTab100.fix written.");
  EXPECT_EQ(checkTable(), -18);
  EXPECT_EQ(std::filesystem::file_size(dir.file(kCctFileName)), static_cast<uintmax_t>(kTableFileSize));
}

TEST_F(Cct, AbortedGenerationLeavesNoTableReadyAndTheOldFile) {
  install();
  writeAll(dir.file(kCctFileName), "old table");
  std::vector<int32_t> codes;
  ui.onPoll = [&](int) {
    if (ui.statusText() == "Generate CCT table: Solution 100/1000000 ...") codes.push_back(checkTable());
    if (ui.statusText() == "Generate CCT table: Solution 25000/1000000 ...") FIXAbortFlag = -1;
  };
  SUBCctGenerate(-1);
  // Nor while the generation runs.
  EXPECT_EQ(codes, std::vector<int32_t>{-19});
  EXPECT_EQ(FIXErrCode, err::Abort);
  EXPECT_EQ(DIPAborted, -1);
  EXPECT_EQ(FIXAbortFlag, 0);
  EXPECT_EQ(ui.statusText(), "Generate CCT table: aborted.");
  // A partly filled table must not pass for a ready one.
  EXPECT_EQ(CCTReady, 0);
  EXPECT_EQ(checkTable(), -19);
  EXPECT_EQ(readAll(dir.file(kCctFileName)), "old table");
}

TEST_F(Cct, WriteFailureReportsTheCode) {
  install();
  setWorkFolder(dir.file("no such folder"));
  SUBCctGenerate(-1);
  EXPECT_NE(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), "Write CCT table into file QCTab100.fix. Error code " + std::to_string(FIXErrCode));
  EXPECT_EQ(CCTReady, 0);
  EXPECT_EQ(checkTable(), -19);
}

// ---- lookup ---------------------------------------------------------------------------------

struct Cubic {
  float A = 0, B = 0, C = 0, D = 0;
  double at(double x) const { return A + x * (B + x * (C + x * D)); }
};

Cubic lookup(const float h[4], const float x[4]) {
  Cubic c;
  SUBCctLookup(h[0], h[1], h[2], h[3], x[0], x[1], x[2], x[3], c.A, c.B, c.C, c.D);
  return c;
}

TEST_F(Cct, LookupGivesTheCubicThroughThePoints) {
  install();
  const struct {
    float h[4], x[4];
  } cases[] = {
      {{10, 30, 50, 70}, {200, 205, 215, 230}},  // column 5, row 1510
      {{70, 50, 30, 10}, {200, 205, 215, 230}},  // falling: scaled by -20
      {{80, 100, 120, 140}, {300, 350, 400, 450}},
      {{0, 1, 2, 3}, {0, 100, 200, 300}},
      {{-3, 4, 11, 18}, {-50, -49, 51, 151}},
  };
  for (const auto& c : cases) {
    CCTStatus = 0;
    SUBCctCheckPoints(c.h[0], c.h[1], c.h[2], c.h[3], c.x[0], c.x[1], c.x[2], c.x[3]);
    ASSERT_EQ(CCTStatus, 1);
    const Cubic got = lookup(c.h, c.x);
    ASSERT_EQ(FIXErrCode, 0);
    double A, B, C, D;
    SUBCctSolveCubic(c.h[0], c.h[1], c.h[2], c.h[3], c.x[0], c.x[1], c.x[2], c.x[3], A, B, C, D);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got.at(c.x[i]), c.h[i], 2e-3 * (1 + std::fabs(c.h[i]))) << c.x[0];
    // The same cubic as the exact one, up to float rounding of the shift.
    for (double u : {double(c.x[0]), double(c.x[3]), 0.5 * (c.x[0] + c.x[3])}) {
      const double exact = A + u * (B + u * (C + u * D));
      EXPECT_NEAR(got.at(u), exact, 2e-3 * (1 + std::fabs(exact))) << u;
    }
  }
  // Column 5, row 1510 scaled by 20, then moved to x1 = 200 (worked by the rule, not solved).
  const FIXMatrix& t = RMMatrix(kCctRegister);
  const float h[4] = {10, 30, 50, 70}, x[4] = {200, 205, 215, 230};
  const Cubic got = lookup(h, x);
  const float d = static_cast<float>(20.0 * t(5, 1510, 3));
  const float c0 = static_cast<float>(20.0 * t(5, 1510, 2));
  const float b0 = static_cast<float>(20.0 * t(5, 1510, 1));
  const float c = static_cast<float>(c0 - 3.0 * d * 200);
  const float b = static_cast<float>(b0 - 3.0 * d * 200 * 200 - 2.0 * c * 200);
  const float a = static_cast<float>(static_cast<double>(static_cast<float>(
                                         -static_cast<double>(d) * 8e6 - static_cast<double>(c) * 4e4 -
                                         static_cast<double>(b) * 200)) +
                                     10);
  EXPECT_EQ(got.D, d);
  EXPECT_EQ(got.C, c);
  EXPECT_EQ(got.B, b);
  EXPECT_EQ(got.A, a);
}

// Gaps 1.5, 2, 3.4 pass the check; each is rounded on its own to 2, 2, 3: column 2, row 302.
// Rounding 3.4 * 100 + 2 as one value would read row 342, the cell of gaps 2, 42, 3.
TEST_F(Cct, LookupRoundsEachGapOnItsOwn) {
  install();
  const float h[4] = {0, 10, 20, 30}, x[4] = {100, 101.5f, 103.5f, 106.9f};
  CCTStatus = 0;
  SUBCctCheckPoints(h[0], h[1], h[2], h[3], x[0], x[1], x[2], x[3]);
  ASSERT_EQ(CCTStatus, 1);
  const Cubic got = lookup(h, x);
  ASSERT_EQ(FIXErrCode, 0);
  const float rounded[4] = {100, 102, 104, 107};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got.at(rounded[i]), h[i], 1e-3) << i;
  const float shifted[4] = {0, 2, 4, 7};
  const Cubic atZero = lookup(h, shifted);
  const FIXMatrix& t = RMMatrix(kCctRegister);
  EXPECT_EQ(atZero.B, static_cast<float>(10.0 * t(2, 302, 1)));
  EXPECT_EQ(atZero.D, static_cast<float>(10.0 * t(2, 302, 3)));
  EXPECT_NE(atZero.D, static_cast<float>(10.0 * t(2, 342, 3)));
}

TEST_F(Cct, LookupWithoutTableIsTrapped) {
  const float h[4] = {0, 1, 2, 3}, x[4] = {0, 1, 2, 3};
  lookup(h, x);
  EXPECT_EQ(FIXErrCode, err::Trapped);
  FIXErrCode = 0;
  install();
  const float far[4] = {0, 300, 301, 302};  // column 300 lies outside the table
  lookup(h, far);
  EXPECT_EQ(FIXErrCode, err::Trapped);
}

// ---- load and unload ------------------------------------------------------------------------

TEST_F(Cct, LoadReadsTheChosenFileAndTheSecondLoadAsksNothing) {
  const Generated& g = generated();
  std::filesystem::copy_file(g.file, dir.file("table copy.fix"));
  ui.fileAnswers.push_back(ScriptedPlatform::file(dir.file("table copy.fix")));
  SUBCctLoad();
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Position des CCT-Bildes QCTab100.fix");
  EXPECT_EQ(ui.fileDialogs[0].initialDir, dir.path());
  EXPECT_EQ(ui.fileDialogs[0].filter, "*.fix|*.*|Alle Dateien|*.*|");
  EXPECT_EQ(ui.statusText(), "CCT table loaded from file QCTab100.fix into RM23.");
  EXPECT_EQ(CCTReady, -1);
  EXPECT_EQ(RMUsed[kCctRegister], -1);
  EXPECT_EQ(RMHdr[kCctRegister].ComNote, g.header.ComNote);
  EXPECT_EQ(ui.shownRegisters, std::vector<int32_t>{kCctRegister});
  const FIXMatrix& t = RMMatrix(kCctRegister);
  for (int32_t b = 1; b <= 3; ++b)
    for (int32_t r = 1; r <= 10100; ++r)
      ASSERT_EQ(0, std::memcmp(t.ptr(1, r, b), g.matrix.ptr(1, r, b), 100 * sizeof(float))) << r << "," << b;
  EXPECT_EQ(checkTable(), 1);

  SUBCctLoad();
  EXPECT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.statusText(), "Load CCT table: CCT table already loaded in RM23:");
}

TEST_F(Cct, CancelledOrForeignLoadAsksToRecalculate) {
  const std::string question = "File QCTab100.fix not found.\r\n\r\n(Note: See Quelba installation CD.)\r\n\r\n"
                               "Recalculate it?\r\n\r\n";
  install();
  CCTReady = 0;  // a table in the register that is not ready
  const FIXHeader before = RMHdr[kCctRegister];
  const std::string foreign = fixFile("foreign.fix", 100, 10100, 3, "something else");
  const std::string wrongSize = fixFile("small.fix", 10, 20, 3, "0100$QLB$CCT$TAB");
  const std::string notFix = dir.file("text.fix");
  writeAll(notFix, std::string(600, 'x'));
  const struct {
    std::optional<std::string> file;  // empty: the dialog is cancelled
    int code;
    const char* status;  // empty: not checked
  } cases[] = {
      {std::nullopt, err::Cancelled, "Position des CCT-Bildes QCTab100.fix: Abort during file dialog."},
      {foreign, 0, ""},
      {wrongSize, 0, "Load CCT table: "},
      {notFix, -1, ""},
  };
  for (const auto& c : cases) {
    ui.fileAnswers.push_back(c.file ? ScriptedPlatform::file(*c.file) : FileDialogResult{});
    ui.boxAnswers.push_back(MsgAnswer::No);
    ui.boxes.clear();
    SUBCctLoad();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "Recalculate CCT table?");
    EXPECT_EQ(ui.boxes[0].text, question);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNoCancel);
    if (c.code >= 0) {
      EXPECT_EQ(FIXErrCode, c.code);
    }
    else EXPECT_NE(FIXErrCode, 0);
    if (c.file == wrongSize) {
      EXPECT_EQ(ui.statusText(), "Load CCT table: " + wrongSize + ": Invalid image dimensions.");
    } else if (*c.status) {
      EXPECT_EQ(ui.statusText(), c.status);
    }
    // Register 23 is untouched, its header included.
    EXPECT_EQ(RMHdr[kCctRegister], before);
    EXPECT_EQ(RMMatrix(kCctRegister).ubound(2), 10116);
    EXPECT_EQ(CCTReady, 0);
  }
}

// A header with the identification and a size far beyond the file is refused on its
// header: nothing is allocated, the register stays as it was.
TEST_F(Cct, LoadRefusesOtherSizesBeforeAllocating) {
  const std::string path = fixFile("huge.fix", 10, 10, 3, "0100$QLB$CCT$TAB");
  FIXHeader h;
  FIXHdrRead(h, path);
  h.ImgXXXX = 30000;
  h.ImgYYYY = 30000;
  FIXHdrWrite(h, path);
  ASSERT_EQ(FIXErrCode, 0);
  const FIXMatrix before = RMMatrix(kCctRegister);
  ui.fileAnswers.push_back(ScriptedPlatform::file(path));
  ui.boxAnswers.push_back(MsgAnswer::No);
  SUBCctLoad();
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.statusHistory.at(ui.statusHistory.size() - 1),
            "Load CCT table: " + path + ": Invalid image dimensions.");
  EXPECT_TRUE(RMMatrix(kCctRegister) == before);
  EXPECT_EQ(RMUsed[kCctRegister], 0);
  EXPECT_EQ(CCTReady, 0);
}

TEST_F(Cct, TruncatedTableFileIsAReadError) {
  const Generated& g = generated();
  const std::string path = dir.file("cut.fix");
  writeAll(path, readAll(g.file).substr(0, 100000));
  ui.fileAnswers.push_back(ScriptedPlatform::file(path));
  SUBCctLoad();
  EXPECT_EQ(FIXErrCode, err::PastEndOfFile);
  EXPECT_EQ(ui.statusText(), "CCT table load from file QCTab100.fix into RM23: Error code 52");
  EXPECT_EQ(CCTReady, 0);
  EXPECT_EQ(RMUsed[kCctRegister], 0);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Cct, RecalculateAfterCancelledLoadGenerates) {
  ui.fileAnswers.push_back(FileDialogResult{});
  ui.boxAnswers.push_back(MsgAnswer::Yes);
  abortAtSolution(300);
  SUBCctLoad();
  // The generation ran (and was stopped here after 300 solves).
  EXPECT_EQ(FIXErrCode, err::Abort);
  EXPECT_EQ(RMHdr[kCctRegister].ComNote.trimmed(), "0100$QLB$CCT$TAB");
  EXPECT_EQ(RMFile[kCctRegister], "CCT work image");
  EXPECT_EQ(ui.statusText(), "Generate CCT table: aborted.");
}

TEST_F(Cct, UnloadAndTheStatesBetween) {
  install();
  RMFile[kCctRegister] = "CCT work image";
  EXPECT_EQ(checkTable(), 1);
  SUBCctUnload();
  EXPECT_EQ(ui.statusText(), "Unload CCT table: RM23: unloaded.");
  EXPECT_EQ(CCTReady, 0);
  EXPECT_EQ(RMUsed[kCctRegister], 0);
  EXPECT_EQ(RMMatrix(kCctRegister).count(), 1u);
  EXPECT_EQ(RMMatrix(kCctRegister).ubound(1), 1);
  EXPECT_EQ(RMHdr[kCctRegister].ComNote.trimmed(), "");
  EXPECT_EQ(RMHdr[kCctRegister].ComTitl.trimmed(), "Quelba Cube Coefficent Table");
  EXPECT_EQ(RMFile[kCctRegister], "CCT work image");
  EXPECT_EQ(checkTable(), -19);
  // Loaded again from the file the generation wrote into the work folder.
  std::filesystem::copy_file(generated().file, dir.file(kCctFileName));
  ui.fileAnswers.push_back(ScriptedPlatform::file(dir.file(kCctFileName)));
  SUBCctLoad();
  EXPECT_EQ(checkTable(), 1);
  // Operations that do not touch the table leave the last code in place.
  CCTStatus = -5;
  SUBCctCodeText();
  EXPECT_EQ(CCTStatus, -5);
}

}  // namespace
}  // namespace qlb::test
