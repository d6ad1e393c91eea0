// The interpolation kernels: the weight tables of the four modes, and sampling in a register
// matrix and in a byte matrix.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/errors.h"
#include "geometry/kernels.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

struct Tables {
  KernelWeights Q, R, S, T;
  int32_t n, mode;
  Tables(int32_t steps, int32_t m) : n(steps), mode(m) { SUBGeoKernelTables(n, mode, Q, R, S, T); }
};

TEST(KernelTables, EveryStepCountFillsFiveNPlusOneEntries) {
  // The count depends on the accumulated position alone, not on the mode. A loop that ran
  // one entry too far would fail on the bounds; one that stopped short would leave the last
  // entry at 0, where mode 1 has S = 1.
  KernelWeights Q, R, S, T;
  for (int32_t n0 = 10000; n0 >= 2; --n0) {  // downwards: the vectors keep their memory
    int32_t n = n0, mode = 1;
    SUBGeoKernelTables(n, mode, Q, R, S, T);
    ASSERT_EQ(n, n0);
    ASSERT_EQ(Q.lbound(), -2 * n0);
    ASSERT_EQ(T.ubound(), 3 * n0);
    ASSERT_EQ(S[3 * n0], 1.0) << "n = " << n0;
  }
}

TEST(KernelTables, InvariantsOfEveryMode) {
  for (int32_t mode = 1; mode <= 4; ++mode) {
    for (int32_t n : {2, 3, 7, 10, 100, 4999, 10000}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", n " + std::to_string(n));
      const Tables t(n, mode);
      ASSERT_EQ(t.R.lbound(), -2 * n);
      ASSERT_EQ(t.R.ubound(), 3 * n);
      // The partition of unity holds to rounding; mode 4 works with weights of 1e8 on the
      // close nodes and loses digits.
      const double tolerance = mode == 4 ? 2e-6 : 1e-12;
      for (int32_t k = -2 * n; k <= 3 * n; ++k) {
        ASSERT_NEAR(t.Q[k] + t.R[k] + t.S[k] + t.T[k], 1.0, tolerance) << "k = " << k;
        if (mode <= 2) {
          ASSERT_EQ(t.Q[k], 0.0) << "k = " << k;
          ASSERT_EQ(t.T[k], 0.0) << "k = " << k;
        }
      }
      // Entry 0 reproduces X(0), entry n reproduces X(1).
      EXPECT_NEAR(t.R[0], 1.0, 1e-8);
      EXPECT_NEAR(t.S[n], 1.0, 1e-8);
      EXPECT_NEAR(t.Q[0] + t.S[0] + t.T[0], 0.0, 1e-8);
    }
  }
}

TEST(KernelTables, ValuesOfTheModes) {
  // Mode 1, n = 10000: the accumulated position of the half lies just below it.
  const Tables nearest(10000, 1);
  EXPECT_EQ(nearest.R[5000], 1.0);
  EXPECT_EQ(nearest.S[5000], 0.0);
  EXPECT_EQ(nearest.R[5001], 0.0);
  EXPECT_EQ(nearest.S[5001], 1.0);

  // Mode 2: the straight line, also outside 0 .. 1.
  const Tables linear(4, 2);
  EXPECT_NEAR(linear.R[1], 0.75, 1e-15);
  EXPECT_NEAR(linear.S[1], 0.25, 1e-15);
  EXPECT_NEAR(linear.R[-4], 2.0, 1e-15);
  EXPECT_NEAR(linear.S[-4], -1.0, 1e-15);

  // Mode 3 at the half: -1/16, 9/16, 9/16, -1/16.
  const Tables cubic(10000, 3);
  EXPECT_NEAR(cubic.Q[5000], -1.0 / 16, 1e-12);
  EXPECT_NEAR(cubic.R[5000], 9.0 / 16, 1e-12);
  EXPECT_NEAR(cubic.S[5000], 9.0 / 16, 1e-12);
  EXPECT_NEAR(cubic.T[5000], -1.0 / 16, 1e-12);
  // At the nodes the Lagrange weights are 0 or 1: X(2) at offset 2, X(-1) at offset -1.
  EXPECT_NEAR(cubic.T[20000], 1.0, 1e-9);
  EXPECT_NEAR(cubic.Q[-10000], 1.0, 1e-9);

  // Mode 4 against the closed form of the Hermite cubic with neighbour slopes.
  const Tables spline(10000, 4);
  double worstInside = 0, worst = 0;
  for (int32_t k = -20000; k <= 30000; ++k) {
    const double t = k / 10000.0, t2 = t * t, t3 = t2 * t;
    const double q = (-t3 + 2 * t2 - t) / 2, r = (3 * t3 - 5 * t2 + 2) / 2;
    const double s = (-3 * t3 + 4 * t2 + t) / 2, w = (t3 - t2) / 2;
    const double e = std::max({std::fabs(spline.Q[k] - q), std::fabs(spline.R[k] - r),
                               std::fabs(spline.S[k] - s), std::fabs(spline.T[k] - w)});
    worst = std::max(worst, e);
    if (k >= 0 && k <= 10000) worstInside = std::max(worstInside, e);
  }
  EXPECT_LT(worstInside, 1e-8);
  EXPECT_LT(worst, 2e-6);
  EXPECT_NEAR(spline.Q[5000], -1.0 / 16, 1e-8);
  EXPECT_NEAR(spline.R[5000], 9.0 / 16, 1e-8);
}

TEST(KernelTables, StepsAndModeAreClampedAndWrittenBack) {
  struct Case {
    int32_t n, mode, builtN, builtMode;
  };
  const Case cases[] = {{1, 0, 2, 1}, {20000, 7, 10000, 4}, {-5, -3, 2, 1}, {10, 2, 10, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + "/" + std::to_string(c.mode));
    const Tables t(c.n, c.mode);
    EXPECT_EQ(t.n, c.builtN);
    EXPECT_EQ(t.mode, c.builtMode);
    EXPECT_EQ(t.Q.lbound(), -2 * c.builtN);
    EXPECT_EQ(t.S.ubound(), 3 * c.builtN);
  }
  // Earlier contents are dropped.
  KernelWeights Q, R, S, T;
  Q.redim(0, 3);
  Q[3] = 7;
  int32_t n = 2, mode = 2;
  SUBGeoKernelTables(n, mode, Q, R, S, T);
  EXPECT_EQ(Q[3], 0.0);
  EXPECT_EQ(Q.ubound(), 6);
}

// ---- sampling ------------------------------------------------------------------------------

class Sampling : public ::testing::Test {
 protected:
  static constexpr int32_t X = 6, Y = 5;
  void SetUp() override {
    resetErrorGlobals();
    resetGeometryKernels();
    m.redimImage(X, Y, 3);
    for (int b = 1; b <= 3; ++b)
      for (int y = m.lbound(2); y <= m.ubound(2); ++y)
        for (int x = m.lbound(1); x <= m.ubound(1); ++x) m(x, y, b) = value(x, y, b);
    values.redim(3);
  }
  void TearDown() override { resetGeometryKernels(); }

  // Distinct values per pixel, so that a wrong pixel shows.
  static float value(int x, int y, int b) { return static_cast<float>(1000 * b + 37 * y + x * x); }
  // A plane, which every mode but the next neighbour reproduces.
  static double plane(double x, double y, int b) { return 10 * b + 1.5 * x - 2.25 * y; }
  void fillPlane() {
    for (int b = 1; b <= 3; ++b)
      for (int y = m.lbound(2); y <= m.ubound(2); ++y)
        for (int x = m.lbound(1); x <= m.ubound(1); ++x) m(x, y, b) = static_cast<float>(plane(x, y, b));
  }

  float sample(double x, double y, int32_t mode) {
    SUBGeoLagrangePixel(m, 4, values, 0, x, y, mode);
    return values(1);
  }

  test::ScriptedPlatform ui;
  FIXMatrix m;
  BandValues values;
};

TEST_F(Sampling, EdgeCasesOfThePosition) {
  struct Case {
    const char* what;
    double x, y;
    int32_t mode;
    int px, py;  // the pixel whose value comes back exactly
  };
  const Case cases[] = {
      {"between four pixels, next neighbour", 2.5, 3.5, 1, 3, 3},
      {"on a centre, next neighbour", 2, 3, 1, 2, 3},
      {"offset 0.5000 along x takes X(0)", 2.4997, 3.0002, 1, 2, 3},
      {"offset 0.5001 along x takes X(1)", 2.4998, 3.0002, 1, 3, 3},
      {"offset rounding to 10000 takes the next pixel", 2.99966, 4.99996 + 0.0002, 1, 3, 5},
      {"the same in linear mode", 2.99966, 4.99996 + 0.0002, 2, 3, 5},
      {"negative position, next neighbour", -0.7503, -0.2498, 1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t mode = c.mode;
    SUBGeoLagrangePixel(m, 4, values, 0, c.x, c.y, mode);
    for (int b = 1; b <= 3; ++b) EXPECT_NEAR(values(b), value(c.px, c.py, b), c.mode == 1 ? 0 : 1e-3);
  }

  // On a centre the other modes stay within a few ten-thousandths of the neighbour
  // differences (here about 40 per pixel).
  for (int32_t mode = 2; mode <= 4; ++mode) EXPECT_NEAR(sample(2, 3, mode), value(2, 3, 1), 40 * 5e-4);

  // x' = -0.25 lies in the cell -1 with the offset 0.75: linear mode weighs 1/4 and 3/4.
  EXPECT_NEAR(sample(-0.2503, 1.0002, 2), 0.25f * value(-1, 1, 1) + 0.75f * value(0, 1, 1), 1e-3);
}

TEST_F(Sampling, PlanesAreReproducedAtTheQuantisedPosition) {
  fillPlane();
  const double positions[][2] = {{1, 1}, {2.37, 3.91}, {-3.1234567, 4.5}, {5.99, -0.01}, {0.5, 0.5}};
  for (int32_t mode = 2; mode <= 4; ++mode) {
    for (const auto& pos : positions) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " at " + std::to_string(pos[0]) + ", " +
                   std::to_string(pos[1]));
      int32_t md = mode;
      SUBGeoLagrangePixel(m, 4, values, 0, pos[0], pos[1], md);
      // The nudged position, quantised to 1/10000 of a pixel.
      const double qx = std::nearbyint((pos[0] + 0.0003) * 10000) / 10000;
      const double qy = std::nearbyint((pos[1] - 0.0002) * 10000) / 10000;
      for (int b = 1; b <= 3; ++b) EXPECT_NEAR(values(b), plane(qx, qy, b), 2e-5 * 30);
    }
  }
}

TEST_F(Sampling, VoidPixels) {
  // The reference pixel void in band 2: every band is void, band 1 included.
  m(3, 2, 2) = kEmptyPixel;
  values(1) = 5;
  for (int32_t mode = 1; mode <= 4; ++mode) {
    int32_t md = mode;
    SUBGeoLagrangePixel(m, 4, values, 0, 3.2, 1.9, md);
    for (int b = 1; b <= 3; ++b) EXPECT_EQ(values(b), kEmptyPixel) << "mode " << mode << " band " << b;
  }
  // A void neighbour elsewhere takes the reference value of its band: linear mode at
  // offsets 0.2503 / 0.4998 weighs (3, 2), (4, 2), (3, 3), (4, 3); (4, 3) void counts as (3, 2).
  m(3, 2, 2) = value(3, 2, 2);
  m(4, 3, 1) = kEmptyPixel;
  const float got = sample(3.25, 2.5, 2);
  const double wx = 0.2503, wy = 0.4998;
  const double p32 = value(3, 2, 1), p42 = value(4, 2, 1), p33 = value(3, 3, 1);
  const double expected = (1 - wy) * ((1 - wx) * p32 + wx * p42) + wy * ((1 - wx) * p33 + wx * p32);
  EXPECT_NEAR(got, expected, 1e-3);
  EXPECT_NE(values(2), kEmptyPixel);
}

TEST_F(Sampling, SamplesOnCentresBesideAVoidFrameAreNotVoid) {
  // The undo copy of a geometric command has a void frame. A sample on a centre of the first
  // row lies, after the nudge, just below it: the pixel beside it in the frame must not make
  // the sample void. A void centre pixel still does.
  for (int b = 1; b <= 3; ++b)
    for (int y = m.lbound(2); y <= m.ubound(2); ++y)
      for (int x = m.lbound(1); x <= m.ubound(1); ++x)
        if (x < 1 || x > X || y < 1 || y > Y) m(x, y, b) = kEmptyPixel;
  for (int32_t mode = 1; mode <= 4; ++mode) {
    for (int x = 1; x <= X; ++x) {
      EXPECT_NEAR(sample(x, 1, mode), value(x, 1, 1), mode == 1 ? 0 : 0.1) << "mode " << mode;
      EXPECT_NEAR(sample(x, Y, mode), value(x, Y, 1), mode == 1 ? 0 : 0.1) << "mode " << mode;
    }
    EXPECT_NEAR(sample(1, 3, mode), value(1, 3, 1), mode == 1 ? 0 : 0.1);
  }
  m(2, 1, 1) = kEmptyPixel;
  EXPECT_EQ(sample(2, 1, 3), kEmptyPixel);
}

TEST_F(Sampling, NeighbourhoodOutsideTheMatrixFails) {
  // Frame -15 .. X + 16: the 4 x 4 block fits for -14 <= x' < X + 15.
  for (double x : {-14.0, X + 14.9}) {
    EXPECT_NO_THROW(sample(x, 1, 2)) << x;
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double bad[][2] = {{-14.01, 1}, {X + 15.0, 1}, {1, -14.2}, {1, Y + 15.1}, {1e300, 1}, {nan, 1}, {1, -1e19}};
  for (const auto& pos : bad) {
    try {
      sample(pos[0], pos[1], 2);
      ADD_FAILURE() << "no failure at " << pos[0] << ", " << pos[1];
    } catch (const QlbFailure& f) {
      EXPECT_EQ(f.number(), rt::SubscriptOutOfRange);
    }
  }
}

TEST_F(Sampling, BandsWrittenAndTablesCached) {
  // values with two elements for three bands: two are written.
  BandValues two;
  two.redim(2);
  int32_t mode = 1;
  SUBGeoLagrangePixel(m, 4, two, 0, 2, 3, mode);
  EXPECT_EQ(two(1), value(2, 3, 1));
  EXPECT_EQ(two(2), value(2, 3, 2));
  // values not dimensioned: nothing is written.
  BandValues none;
  EXPECT_NO_THROW(SUBGeoLagrangePixel(m, 4, none, 0, 2, 3, mode));
  EXPECT_EQ(none.ubound(), 0);
  // values with more elements: the others stay.
  BandValues five;
  five.redim(5);
  five(4) = 44;
  five(5) = 55;
  SUBGeoLagrangePixel(m, 4, five, 0, 2, 3, mode);
  EXPECT_EQ(five(3), value(2, 3, 3));
  EXPECT_EQ(five(4), 44);
  EXPECT_EQ(five(5), 55);

  // A mode out of range is clamped at the build and written back; the tables are built
  // once per mode, each build announced.
  ui.statusHistory.clear();
  mode = 7;
  SUBGeoLagrangePixel(m, 4, values, 0, 2, 3, mode);
  EXPECT_EQ(mode, 4);
  EXPECT_EQ(GEOLagrangeMode, 4);
  SUBGeoLagrangePixel(m, 4, values, 0, 2.5, 3, mode);
  EXPECT_EQ(ui.statusHistory,
            (std::vector<std::string>{"Lagrange coefficients ...", "Lagrange coefficients ... finished."}));
  EXPECT_EQ(GEOLagrangeTab.Q.lbound(), -20000);
  EXPECT_EQ(GEOLagrangeTab.Q.ubound(), 30000);
  mode = 0;
  SUBGeoLagrangePixel(m, 4, values, 0, 2, 3, mode);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(ui.statusHistory.size(), 4u);
}

TEST_F(Sampling, SumsInDoubleRowByRowLeftToRight) {
  // The value is exactly the float of sum_j wy_j (sum_i wx_i p_ij), each sum in double from
  // left to right, with the table weights of the nudged, quantised offsets; the sampler of
  // the engines gives the same bits. Irregular values make any other order show in the
  // last bits; one void neighbour takes the reference value.
  for (int b = 1; b <= 3; ++b)
    for (int y = m.lbound(2); y <= m.ubound(2); ++y)
      for (int x = m.lbound(1); x <= m.ubound(1); ++x)
        m(x, y, b) = static_cast<float>(std::sin(0.7 * x + 1.3 * y + b) * 1234.567 + 0.1 * x * y);
  m(4, 3, 2) = kEmptyPixel;
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  for (int32_t mode = 1; mode <= 4; ++mode) {
    for (int k = 0; k < 300; ++k) {
      const double x = -2 + 10 * next(), y = -2 + 9 * next();
      int32_t md = mode;
      SUBGeoLagrangePixel(m, 4, values, 0, x, y, md);
      float viaSampler[3];
      GeoLagrangeSampler sampler(m, 3, md);
      sampler.sample(x, y, viaSampler, 1);

      const KernelTables& w = GEOLagrangeTab;
      const double cx = std::trunc(x + 0.0003 + 16) - 16, cy = std::trunc(y - 0.0002 + 16) - 16;
      const int ox = static_cast<int>(std::nearbyint((x + 0.0003 - cx) * 10000));
      const int oy = static_cast<int>(std::nearbyint((y - 0.0002 - cy) * 10000));
      const double wx[4] = {w.Q[ox], w.R[ox], w.S[ox], w.T[ox]}, wy[4] = {w.Q[oy], w.R[oy], w.S[oy], w.T[oy]};
      const int rx = static_cast<int>(cx) + (ox > 5000 ? 1 : 0), ry = static_cast<int>(cy) + (oy > 5000 ? 1 : 0);
      bool voidRef = false;
      for (int b = 1; b <= 3; ++b) voidRef |= m(rx, ry, b) == kEmptyPixel;
      for (int b = 1; b <= 3; ++b) {
        SCOPED_TRACE("mode " + std::to_string(mode) + " at " + std::to_string(x) + ", " + std::to_string(y) +
                     " band " + std::to_string(b));
        float expected = kEmptyPixel;
        if (!voidRef) {
          const float ref = m(rx, ry, b);
          double sum = 0;
          for (int j = 0; j < 4; ++j) {
            double g = 0;
            for (int i = 0; i < 4; ++i) {
              float v = m(static_cast<int>(cx) - 1 + i, static_cast<int>(cy) - 1 + j, b);
              if (v == kEmptyPixel) v = ref;
              g = i == 0 ? wx[i] * v : g + wx[i] * v;
            }
            sum = j == 0 ? wy[j] * g : sum + wy[j] * g;
          }
          expected = static_cast<float>(sum);
        }
        EXPECT_EQ(values(b), expected);
        EXPECT_EQ(viaSampler[b - 1], expected);
      }
    }
  }
}

TEST_F(Sampling, RowsOfPositionsEqualSinglePositions) {
  // Irregular values with void pixels in different bands; positions in groups that are clear,
  // that touch a void (as reference or as neighbour), on the edges of the range, and a count
  // that is no multiple of four. Every band of every position has the bits of the single call.
  for (int b = 1; b <= 3; ++b)
    for (int y = m.lbound(2); y <= m.ubound(2); ++y)
      for (int x = m.lbound(1); x <= m.ubound(1); ++x)
        m(x, y, b) = static_cast<float>(std::cos(0.9 * x - 0.4 * y * b) * 345.678 + x - y);
  m(2, 2, 1) = kEmptyPixel;
  m(5, 4, 3) = kEmptyPixel;
  uint32_t seed = 99;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / 16777216.0;
  };
  std::vector<double> xs, ys;
  for (int k = 0; k < 61; ++k) {
    xs.push_back(-1 + 9 * next());
    ys.push_back(-1 + 8 * next());
  }
  xs.insert(xs.end(), {-14.0003, X + 14.9996, 2.0, 4.9997, 5.0, 1.5});
  ys.insert(ys.end(), {Y + 14.9998, -13.9998, 2.0002, 4.0002, 4.0, 1.5});
  const int n = static_cast<int>(xs.size());
  for (int32_t mode = 2; mode <= 4; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    int32_t md = mode;
    GeoLagrangeSampler sampler(m, 3, md);
    std::vector<float> row(3 * static_cast<size_t>(n), 7.0f), single(3);
    sampler.sampleRow(xs.data(), ys.data(), n, row.data(), static_cast<size_t>(n));
    int voids = 0;
    for (int k = 0; k < n; ++k) {
      sampler.sample(xs[k], ys[k], single.data(), 1);
      voids += single[0] == kEmptyPixel;
      for (int b = 0; b < 3; ++b) EXPECT_EQ(row[k + b * n], single[b]) << "position " << k << " band " << b + 1;
    }
    EXPECT_GT(voids, 0);  // the void path was taken
  }

  // A position outside the matrix fails where the single call fails: the positions before it
  // are written, the ones after it are not.
  int32_t md = 4;
  GeoLagrangeSampler sampler(m, 3, md);
  // (The group of four with the bad position touches no void pixel.)
  const double bx[] = {1, 2, 3, 4, 5.5, 6, -14.5, 7, 3, 3};
  const double by[] = {1, 1, 2, 2, 0.75, 0.5, 2, 1, 2, 2};
  std::vector<float> row(30, 7.0f), single(3);
  EXPECT_THROW(sampler.sampleRow(bx, by, 10, row.data(), 10), QlbFailure);
  for (int k = 0; k < 10; ++k) {
    if (k < 6) sampler.sample(bx[k], by[k], single.data(), 1);
    for (int b = 0; b < 3; ++b) EXPECT_EQ(row[k + b * 10], k < 6 ? single[b] : 7.0f) << k;
  }
}

TEST_F(Sampling, ByteMatrixOfTheLargeImages) {
  FIXByteMatrix bytes;
  bytes.redim(-15, X + 16, -15, Y + 16, 1, 2);
  FIXMatrix floats;
  floats.redimImage(X, Y, 2);
  for (int b = 1; b <= 2; ++b)
    for (int y = -15; y <= Y + 16; ++y)
      for (int x = -15; x <= X + 16; ++x) {
        // A hard edge between 0 and 255, which the cubic modes overshoot.
        const uint8_t v = (x >= 3) == (b == 1) ? 255 : 0;
        bytes(x, y, b) = v;
        floats(x, y, b) = v;
      }
  BandValues large, reg;
  large.redim(2);
  reg.redim(2);
  for (int32_t mode = 1; mode <= 4; ++mode) {
    for (double x : {2.25, 2.5, 2.8125, 3.0}) {
      int32_t m1 = mode, m2 = mode;
      // The same weights as the register variant at the position before its nudge.
      SUBGeoLagrangePixelLarge(bytes, 1, large, 0, x, 2.5, m1);
      SUBGeoLagrangePixel(floats, 1, reg, 0, x - 0.0003, 2.5 + 0.0002, m2);
      EXPECT_EQ(large(1), reg(1)) << mode << " " << x;
      EXPECT_EQ(large(2), reg(2)) << mode << " " << x;
    }
  }
  // Cubic through four points at the offset 0.25 next to the edge: Q = -0.0546875. Values
  // come back unclamped, above 255 and below 0.
  int32_t mode = 3;
  SUBGeoLagrangePixelLarge(bytes, 1, large, 0, 3.25, 2.5, mode);
  EXPECT_NEAR(large(1), 255 * 1.0546875, 1e-3);
  EXPECT_NEAR(large(2), 255 * -0.0546875, 1e-3);
  // values shorter than the bands: the failure of the subscript.
  BandValues one;
  one.redim(1);
  EXPECT_THROW(SUBGeoLagrangePixelLarge(bytes, 1, one, 0, 2.5, 2.5, mode), QlbFailure);
}

}  // namespace
}  // namespace qlb
