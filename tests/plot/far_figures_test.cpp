// Figures that reach far beyond the image: each ends at once with what it has in the frame,
// and those pixels are the ones the walk over every angle, ring or dab gives wherever that
// walk can still be run. Coordinates that are no number are refused, and an abort stops a
// long drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plot/curves.h"
#include "plot/pen.h"
#include "plot/shapes.h"
#include "plot/tips.h"
#include "plot/vpa.h"
#include "plot_fixture.h"

namespace qlb {
namespace {

using test::patternValue;
using test::Pixels;

constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
const float kNone[1] = {kPLTNoGrey};

double secondsOf(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class FarFigureTest : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    resetVpa();
    image(200, 200);
    PENSIZE = 1;
    COORDMODE = 0;
    PLTPenRegen = 0;
    PLTPenDisc = PLTPenRim = {{0, 0}};
  }
  void TearDown() override {
    resetVpa();
    PlotTest::TearDown();
  }
  static void image(int32_t x, int32_t y) {
    makeImage(0, x, y, 1);
    reopenJournal();
  }
  // The same with figures placed in the coordinates of the mode; mode 1: geo coordinates
  // from -20, -30 to 80, 70 (0.5 units per pixel in a 200 x 200 image).
  static void image(int32_t x, int32_t y, int32_t coordMode) {
    image(x, y);
    COORDMODE = coordMode;
    if (coordMode != 1) return;
    RMHdr[0].GeoSWPX = Fixed4::fromDouble(-20);
    RMHdr[0].GeoSWPY = Fixed4::fromDouble(-30);
    RMHdr[0].GeoNEPX = Fixed4::fromDouble(80);
    RMHdr[0].GeoNEPY = Fixed4::fromDouble(70);
  }
  static std::set<std::pair<int32_t, int32_t>> changedSet() {
    const Pixels p = changed(RM00);
    return {p.begin(), p.end()};
  }
  uint8_t line(const std::string& text) {
    VpaLine = text;
    uint8_t code = 0;
    SUBVpaInterpretLine(RM00, 0, code);
    return code;
  }
  static bool is(int32_t c, int32_t r, float v) { return RM00(c, r, 1) == v; }
  static bool untouched(int32_t c, int32_t r) { return RM00(c, r, 1) == patternValue(c, r, 1); }
};

// One VPA line each on a 200 x 200 image: they used to run for minutes or for ever.
TEST_F(FarFigureTest, FarReachingLinesEndAtOnceWithTheirDrawing) {
  struct Case {
    const char* line;
    std::function<bool()> drawn;  // what the frame shows afterwards
  };
  auto everywhere = [](float v) {
    return [v] {
      for (int32_t r = 1; r <= 200; ++r)
        for (int32_t c = 1; c <= 200; ++c)
          if (!is(c, r, v)) return false;
      return true;
    };
  };
  // Rows from .. to drawn in v but for the gaps, the rest untouched.
  auto rows = [](int32_t from, int32_t to, float v, std::set<std::pair<int32_t, int32_t>> gaps) {
    return [=] {
      for (int32_t r = 1; r <= 200; ++r)
        for (int32_t c = 1; c <= 200; ++c)
          if (r >= from && r <= to && !gaps.count({c, r}) ? !is(c, r, v) : !untouched(c, r)) return false;
      return true;
    };
  };
  const Case cases[] = {
      // Half axes 1 and 1e9: two columns beside the centre, through every row.
      {"ELLIPSE 100,100 1 1e9 255",
       [] {
         for (int32_t r = 1; r <= 200; ++r)
           if (!is(99, r, 255) || !is(101, r, 255) || !untouched(100, r)) return false;
         return true;
       }},
      // Half axes 1e8 and 2: rows 3 and 7 through every column.
      {"ELLIPSE 5,5 100000000 2 1",
       [] {
         for (int32_t c = 1; c <= 200; ++c)
           if (!is(c, 3, 1) || !is(c, 7, 1) || !untouched(c, 5)) return false;
         return true;
       }},
      {"CIRCLE 100,100 1e9 255 255", everywhere(255)},
      {"CIRCLE 100,100 1e300 255 255", everywhere(255)},
      {"CIRCLE 100,100 9.9999E306 255 255", everywhere(255)},
      // A flat ellipse (the ratio of its axes is 0) lies along row 5 from its centre east.
      {"ELLIPSE 5,5 1e300 1e-300 1",
       [] {
         for (int32_t c = 1; c <= 200; ++c)
           if (RM00(c, 5, 1) != (c >= 5 ? 1 : patternValue(c, 5, 1))) return false;
         return true;
       }},
      // An infinite ratio of the axes leaves no angle step: nothing is drawn.
      {"ELLIPSE 5,5 1e-320 2 1", [] { return changed(RM00).empty(); }},
      // Filled, half axes 1e6 and 2: its rings (two million) fill rows 3 to 7 of every column.
      {"ELLIPSE 5,5 1000000 2 -9999 255", rows(3, 7, 255, {})},
      // The same with 2e15 rings. The angles end at 6.28318530717958, 6.5e-15 short of a
      // full turn: the last one lies 6.5 rho / 1e15 pixels west of the centre. Row 7 takes
      // rings from 7.5e14 on, whose last angles reach column 0 at most; row 6 (rings 2.5e14 ..
      // 7.5e14) reaches column 3.
      {"ELLIPSE 5,5 1e15 2 -9999 255", rows(3, 7, 255, {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {4, 6}})},
      // Flat: row 5 only.
      {"ELLIPSE 5,5 1000000 0 0 0", rows(5, 5, 0, {})},
      // Only the start reaches the frame.
      {"QBEZIER 0,0 1,1 2,1e300 9", [] { return is(0, 0, 9) && changed(RM00).size() <= 2; }},
      // Out along the diagonal, back in along the other one.
      {"BEZIER 0,0 1e9,1e9 -1e9,1e9 100,100 255",
       [] { return is(0, 0, 255) && is(50, 50, 255) && is(50, 150, 255) && is(100, 100, 255); }},
      // The long way round a circle of radius 1e8: its first chord starts here.
      {"ARC 0,0 1e8 1e8 0 1 1 100,100 255", [] { return is(0, 0, 255); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    image(200, 200);
    uint8_t code = 255;
    const double s = secondsOf([&] { code = line(c.line); });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(c.drawn());
    // A second in the sanitizer build; the margin is for a loaded machine.
    EXPECT_LT(s, 5.0);
    std::printf("%-45s %.3f s\n", c.line, s);
  }
}

TEST_F(FarFigureTest, LinesWhollyOutsideTheFrameCostNothing) {
  // A thousand lines of four million dabs each (below the length at which lines used to be
  // cut to the frame), and the chords of a huge arc.
  const double s = secondsOf([&] {
    for (int i = 0; i < 1000; ++i) PLTLine(RM00, 0, {-400000, -100.0 - i}, {400000, -100.0 - i}, std::vector<float>{5});
  });
  EXPECT_TRUE(changed(RM00).empty());
  EXPECT_LT(s, 5.0);
}

// ---- the same pixels as the whole walks ------------------------------------------------------

// The ring of a circle (k = 1) or ellipse at every angle t = j dt, j = 0 .. kTwoPi / dt, as the
// walk over all angles draws it.
void referenceRing(double mx, double my, double rho, double k, double dt, std::span<const float> z, bool fill) {
  const PLTFrame frame(0);
  const double last = std::floor(kTwoPi / dt);
  for (double j = 0; j <= last; ++j) {
    const double t = j * dt;
    const PLTPt P = PLTConvertFigure(0, {std::sin(t) * rho + mx, k * rho * std::cos(t) + my}, true);
    if (!frame.strict(P)) continue;
    if (fill)
      PLTTipPixel(RM00, P[0], P[1], z);
    else
      PLTTipPen(RM00, P[0], P[1], z, true);
  }
}

TEST_F(FarFigureTest, OutlinesHaveThePixelsOfTheWalkOverEveryAngle) {
  const float z[1] = {7};
  struct Case {
    double mx, my, h1, h2;
    int32_t coordMode;
  };
  // Each with more than 100000 angles (beyond the plain loop) and few enough to walk them all.
  const Case cases[] = {
      {20, 15 - 20000 + 12, 20000, 20000, 0},   // a circle whose top crosses the image
      {-19990, 60, 20000, 20000, 0},             // its east edge
      {100, 100, 20000.3, 20000.3, 0},           // round the image: nothing
      {50, 120, 5, 50000, 0},                    // a needle through the image
      {40000, 80, 40000, 7, 0},                  // a flat one whose west tip lies inside
      {30.5, -35000, 4000, 35040.25, 0},         // its north tip
      {4000, 100, 4000.2, 4000.2, 1},            // a big one in geo coordinates
      {20, 1000, 3, 3000, 1},                    // a needle in geo coordinates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mx << "," << c.my << " " << c.h1 << " " << c.h2);
    auto prepare = [&] { image(200, 200, c.coordMode); };
    prepare();
    const double k = c.h2 / c.h1;
    double u = PLTUnitStep(0);
    if (k > 1) u = u / k;
    double n = c.h1 * kPi / u;
    n = 5 * n;
    const double dt = kPi / n;
    ASSERT_GT(kTwoPi / dt, 100000);
    PLTEllipse(RM00, 0, {c.mx, c.my}, c.h1, c.h2, z, kNone);
    const auto drawn = changedSet();
    prepare();
    referenceRing(c.mx, c.my, c.h1, k, dt, z, false);
    EXPECT_EQ(drawn, changedSet());
    if (c.mx == 100) EXPECT_TRUE(drawn.empty());
    else EXPECT_FALSE(drawn.empty());
  }
}

// The fill of an ellipse (a circle when h1 = h2) as the walk over every ring and angle draws
// it: rings rho = h1, h1 - h, .. 0 and angles t = 0, dt, .. 6.28318530717958, each added up
// while the walk is short and counted (i h, j dt) beyond 100000 steps. `reaches` may leave
// out rings that cannot reach the frame, to keep long walks affordable.
void referenceFill(double mx, double my, double h1, double h2, std::span<const float> z,
                   const std::function<bool(double rho)>& reaches = {}) {
  const double k = h2 / (h1 == 0 ? 1e-6 : h1);
  double u = PLTUnitStep(0);
  if (k > 1) u = u / k;
  double n = h1 * kPi / u;
  if (n == 0) n = 1e-6;
  const double dt = kPi / n, h = u / 2;
  std::vector<double> sines, cosines;
  auto angle = [&](double t) {
    sines.push_back(std::sin(t));
    cosines.push_back(std::cos(t));
    return true;
  };
  if (kTwoPi / dt > 100000) {
    for (double j = 0; j <= std::floor(kTwoPi / dt); ++j) angle(j * dt);
  } else {
    PLTForReal(0, kTwoPi, dt, angle);
  }
  PLTPixelWriter fill(RM00, z);
  const PLTFrame frame(0);
  auto ring = [&](double rho) {
    if (reaches && !reaches(rho)) return true;
    for (size_t j = 0; j < sines.size(); ++j) {
      const PLTPt P = PLTConvertFigure(0, {sines[j] * rho + mx, k * rho * cosines[j] + my}, true);
      if (frame.strict(P)) fill.put(P[0], P[1]);
    }
    return true;
  };
  if (h1 / h > 100000) {
    for (double i = 0; i <= std::floor(h1 / h); ++i) ring(h1 - i * h);
  } else {
    PLTForReal(h1, 0, -h, ring);
  }
}

// The rings of a fill that were walked, by the status they leave.
size_t walkedRings(const std::vector<std::string>& history) {
  return std::count_if(history.begin(), history.end(), [](const std::string& t) {
    return t.find(" ... radius = ") != std::string::npos;
  });
}

TEST_F(FarFigureTest, FillsHaveThePixelsOfTheWalkOverEveryRingAndAngle) {
  // More than 100000 angles on each ring, the rings reaching the image close to 40 x 30 pixels
  // far from the centre; the whole walk is run for those rings.
  const float z[1] = {3};
  struct Case {
    double mx, my, h1, h2;
    int32_t coordMode = 0;
  };
  const Case cases[] = {
      {20, 15 - 52000 + 9, 52000, 52000},    // the top of a circle crosses the image
      {-51980, 33.3, 52000.7, 52000.7},      // a circle's east edge
      {-40000, 15.3, 40030, 2.7},            // a thin ellipse whose east tip lies inside
      {-40000, 15.3, 40030, -2.7},           // the same upside down
      {-59990, 10, 60000, 5},                // one of more than 100000 rings, each counted
      {60010.5, 20.5, 60000, 0.4},           // its west tip, half a pixel thin
      {20, -50000, 3, 50010},                // a needle whose south tip reaches in
      {-30000, -30000, 42430, 42430},        // a circle's arc across a corner
      {-99980, 10, 100000, 5, 1},            // a thin one in geo coordinates (2.5 and 3.3 per pixel)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mx << "," << c.my << " " << c.h1 << " " << c.h2);
    auto prepare = [&] { image(40, 30, c.coordMode); };
    prepare();
    PLTEllipse(RM00, 0, {c.mx, c.my}, c.h1, c.h2, kNone, z);
    const auto drawn = changedSet();
    EXPECT_FALSE(drawn.empty());

    prepare();
    // A ring whose box misses the frame, or that lies wholly farther than its corners or
    // nearer than its nearest point, draws nothing in it (in pixels: centre p, scale s).
    const PLTPt p = PLTConvertFigure(0, {c.mx, c.my}, false), o = PLTConvertFigure(0, {0, 0}, false),
                one = PLTConvertFigure(0, {1, 1}, false);
    const double sx = std::fabs(one[0] - o[0]), sy = std::fabs((one[1] - o[1]) * c.h2 / c.h1);
    const double left = -16 - p[0], right = 41 - p[0], top = -16 - p[1], bottom = 31 - p[1];
    const double corner = std::max({std::hypot(left, top), std::hypot(left, bottom), std::hypot(right, top), std::hypot(right, bottom)});
    const double nearest = std::hypot(std::max({left, 0.0, -right}), std::max({top, 0.0, -bottom}));
    auto reaches = [&](double rho) {
      const double ax = sx * rho, ay = sy * rho;
      if (ax < left - 1 || -ax > right + 1 || ay < top - 1 || -ay > bottom + 1) return false;
      return std::min(ax, ay) <= corner + 1 && std::max(ax, ay) >= nearest - 1;
    };
    referenceFill(c.mx, c.my, c.h1, c.h2, z, reaches);
    EXPECT_EQ(drawn, changedSet());
  }
}

// Many small fills of more than 64 rings, where rings that add no pixel are left out: thin and
// fat ellipses and needles, centres inside, on the edge, far outside, on half-way values, in
// image and geo coordinates; each against the walk over every ring and angle.
TEST_F(FarFigureTest, FillsLeavingOutRingsHaveThePixelsOfEveryRing) {
  const float z[1] = {4};
  std::mt19937 random(73);
  auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * (random() / 4294967296.0); };
  size_t walked = 0, rings = 0, thinWalked = 0, thinRings = 0;
  for (int n = 0; n < 240; ++n) {
    const int32_t mode = n % 4 == 3 ? 1 : 0;
    // Sizes in pixels; geo units are half a pixel.
    const double unit = mode == 1 ? 0.5 : 1;
    const int shape = n % 3;  // thin, fat, needle
    double h1 = uniform(33, 140);
    double h2 = shape == 0 ? uniform(0.05, 4) : shape == 1 ? uniform(0.3, 1.5) * h1 : uniform(1.5, 4) * h1;
    if (shape == 2) h1 = uniform(33, 40), h2 = uniform(1.5, 4) * h1;
    if (n % 17 == 5) h2 = -h2;
    // Centre: inside, beyond an edge by about the radius, or far beyond a corner.
    const int where = n / 3 % 3;
    double mx = uniform(-10, 50), my = uniform(-10, 40);
    if (where == 1) (n % 2 == 0 ? mx : my) += (n % 4 < 2 ? 1 : -1) * uniform(0.5, 1.2) * (n % 2 == 0 ? h1 : std::fabs(h2));
    if (where == 2) mx += uniform(1.1, 2) * h1, my -= uniform(1.1, 2) * std::fabs(h2);
    if (n % 5 == 0) mx = std::floor(mx) + 0.5, my = std::floor(my) + 0.5;
    SCOPED_TRACE(testing::Message() << n << ": mode " << mode << " " << mx << "," << my << " " << h1 << " " << h2);
    auto prepare = [&] { image(40, 30, mode); };
    prepare();
    const PLTPt centre{mode == 1 ? mx * unit - 20 : mx, mode == 1 ? my * unit - 30 : my};
    const double a = h1 * unit, b = h2 * unit;
    ui.statusHistory.clear();
    PLTEllipse(RM00, 0, centre, a, b, kNone, z);
    const auto drawn = changedSet();
    const size_t walkedHere = walkedRings(ui.statusHistory);
    prepare();
    ui.statusHistory.clear();
    referenceFill(centre[0], centre[1], a, b, z);
    EXPECT_EQ(drawn, changedSet());
    const double k = b / a, u = k > 1 ? 1 / k : 1;
    const auto all = static_cast<size_t>(std::floor(a / (unit * u / 2)) + 1);
    ASSERT_GT(all, 64u);
    walked += walkedHere;
    rings += all;
    if (shape == 0) thinWalked += walkedHere, thinRings += all;
  }
  // The comparison saw rings left out: most rings of the thin ones are.
  std::printf("walked %zu of %zu rings, %zu of %zu in the thin ellipses\n", walked, rings, thinWalked, thinRings);
  EXPECT_LT(thinWalked * 4, thinRings);
}

TEST_F(FarFigureTest, AThinFillWalksRingsByTheFrameNotByItsRadius) {
  // Two million rings, each across the image: those walked are few, and each polls the abort.
  const float z[1] = {255};
  ui.statusHistory.clear();
  FIXErrCode = 0;
  PLTEllipse(RM00, 0, {5, 5}, 1e6, 2, kNone, z);
  const size_t walked = walkedRings(ui.statusHistory);
  std::printf("walked %zu rings\n", walked);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_LT(walked, 2000u);
  EXPECT_GE(ui.pollCount, static_cast<int>(walked));
  EXPECT_EQ(ui.statusHistory.back(), "Vector plot: Ellipse plotted.");

  image(200, 200);
  ui.pollCount = 0;
  ui.abortOnPoll = 3;
  FIXAbortFlag = 0;
  PLTEllipse(RM00, 0, {5, 5}, 1e6, 2, kNone, z);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(ui.pollCount, 3);
  EXPECT_EQ(ui.statusHistory.back(), "Vector plot: Ellipse filling aborted.");
  EXPECT_FALSE(changed(RM00).empty());
  FIXAbortFlag = 0;
}

// The dabs of a line as the walk over every dab places them.
void referenceLine(const PLTPt& p, const PLTPt& q, std::span<const float> z) {
  double n = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1])) * 5;
  if (n == 0) n = 1;
  const double dx = (q[0] - p[0]) / n, dy = (q[1] - p[1]) / n;
  const PLTFrame frame(0);
  PLTPt prev = PLTConvertFigure(0, p, true);
  const auto N = static_cast<int64_t>(std::nearbyint(n));
  double x = p[0], y = p[1];
  for (int64_t i = 0; i <= N; ++i) {
    const PLTPt P = PLTConvertFigure(0, {x, y}, true);
    if (frame.strict(P)) {
      PLTTipPen(RM00, P[0], P[1], z, i > 0);
      if (PLTOtherColumnAndRow(P, prev)) PLTTipPixel(RM00, P[0], prev[1], z);
    }
    prev = P;
    x += dx;
    y += dy;
  }
}

TEST_F(FarFigureTest, LinesHaveTheDabsOfTheWalkOverEveryDab) {
  const float z[1] = {5};
  const std::pair<PLTPt, PLTPt> lines[] = {
      {{-300000.3, -7.1}, {150.2, 90.7}},   // from far west into the image
      {{20.5, 30.25}, {9000.7, 800000.1}},  // from the image far north
      {{-5000, 250000}, {250000, -5000}},   // across a corner
      {{-18.4, 3.3}, {218.6, 197.2}},       // through the grown frame's edges
      {{-1e5, -60}, {1e5, -60}},            // below the frame
  };
  for (const auto& [p, q] : lines) {
    SCOPED_TRACE(testing::Message() << p[0] << "," << p[1] << " " << q[0] << "," << q[1]);
    image(200, 200);
    PLTLine(RM00, 0, p, q, z, false);
    const auto drawn = changedSet();
    image(200, 200);
    referenceLine(p, q, z);
    EXPECT_EQ(drawn, changedSet());
  }
}

// The one-pixel lines of the skeleton pass (legs to far control points).
TEST_F(FarFigureTest, ThinLinesHaveThePixelsOfTheWalkOverEveryDab) {
  const float z[1] = {6};
  const std::pair<PLTPt, PLTPt> lines[] = {
      {{-300000.3, -7.1}, {150.2, 90.7}}, {{20.5, 30.25}, {9000.7, 400000.1}}, {{-50, 5}, {250, 195}}, {{-1e5, -60}, {1e5, -60}}};
  for (const auto& [p, q] : lines) {
    SCOPED_TRACE(testing::Message() << p[0] << "," << p[1] << " " << q[0] << "," << q[1]);
    image(200, 200);
    PLTTipThinLine(RM00, p[0], p[1], q[0], q[1], z);
    const auto drawn = changedSet();
    image(200, 200);
    const double dx = p[0] - q[0], dy = p[1] - q[1];
    const double n = 5 * std::sqrt(dx * dx + dy * dy);
    const double sx = (q[0] - p[0]) / n, sy = (q[1] - p[1]) / n;
    double x = p[0], y = p[1];
    for (int32_t k = 0; k <= static_cast<int32_t>(std::nearbyint(n)); ++k, x += sx, y += sy) {
      const double u = std::nearbyint(x), v = std::nearbyint(y);
      if (u > -15 && u < RM00.ubound(1) && v > -15 && v < RM00.ubound(2)) PLTTipPixel(RM00, u, v, z);
    }
    EXPECT_EQ(drawn, changedSet());
  }
  // A leg to a control point 1e8 pixels away ends at once.
  const double s = secondsOf([&] { PLTTipThinLine(RM00, 10, 10, 1e8, 3e8, z); });
  EXPECT_LT(s, 1.0);
}

// ---- refusals and the abort ------------------------------------------------------------------

TEST_F(FarFigureTest, CoordinatesThatAreNoNumberAreRefused) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const float z[1] = {5};
  const std::function<void()> figures[] = {
      [&] { PLTCircle(RM00, 0, {10, nan}, 5, z, z); },
      [&] { PLTCircle(RM00, 0, {10, 10}, inf, z, z); },
      [&] { PLTEllipse(RM00, 0, {10, 10}, 4, -inf, z, kNone); },
      [&] { PLTLine(RM00, 0, {inf, 10}, {10, 10}, z); },
      [&] { PLTBezier(RM00, 0, {0, 0}, {nan, 1}, {2, 2}, {3, 3}, z); },
      [&] { PLTQBezier(RM00, 0, {0, 0}, {1, 1}, {2, inf}, z); },
      [&] { PLTArc(RM00, 0, {0, 0}, 10, nan, 0, 1, 1, {5, 5}, z); },
  };
  for (size_t i = 0; i < std::size(figures); ++i) {
    SCOPED_TRACE(i);
    try {
      figures[i]();
      ADD_FAILURE() << "not refused";
    } catch (const QlbFailure& f) {
      EXPECT_EQ(f.number(), rt::Overflow);
    }
    EXPECT_TRUE(changed(RM00).empty());
  }
}

TEST_F(FarFigureTest, AnAbortStopsALongDrawing) {
  const float z[1] = {5};
  // A curve some 60000 pixels long, walked whole (its control polygon is short enough),
  // most of it outside; it ends at (100, 150) coming from the west.
  auto curve = [&] { PLTBezier(RM00, 0, {0, 100}, {5e4, 100}, {-5e4, 150}, {100, 150}, z); };
  FIXErrCode = 0;
  curve();
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(is(100, 150, 5));
  EXPECT_GT(ui.pollCount, 1);
  image(200, 200);
  ui.pollCount = 0;
  ui.abortOnPoll = 1;
  FIXAbortFlag = 0;
  curve();
  EXPECT_EQ(FIXErrCode, err::Abort);
  EXPECT_TRUE(is(0, 100, 5));
  EXPECT_TRUE(untouched(100, 150));
  EXPECT_EQ(ui.pollCount, 1);
  FIXAbortFlag = 0;
}

}  // namespace
}  // namespace qlb
