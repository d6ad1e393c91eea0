// Figures that reach far beyond the image: each ends at once with what it has in the frame,
// and those pixels are the ones the walk over every angle, ring or dab gives wherever that
// walk can still be run. Coordinates that are no number are refused, and an abort stops a
// long drawing.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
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
    auto prepare = [&] {
      image(200, 200);
      COORDMODE = c.coordMode;
      if (c.coordMode == 1) {
        // 0.5 units per pixel, origin at -20, -30.
        RMHdr[0].GeoSWPX = Fixed4::fromDouble(-20);
        RMHdr[0].GeoSWPY = Fixed4::fromDouble(-30);
        RMHdr[0].GeoNEPX = Fixed4::fromDouble(80);
        RMHdr[0].GeoNEPY = Fixed4::fromDouble(70);
      }
    };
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

TEST_F(FarFigureTest, FillsHaveThePixelsOfTheWalkOverEveryRingAndAngle) {
  // More than 100000 rings of more than 100000 angles each; the whole walk is run for the
  // rings that reach the image (the others lie farther than its diagonal), with the sines
  // and cosines taken once.
  const float z[1] = {3};
  struct Case {
    double mx, my, r;
  };
  const Case cases[] = {{20, 15 - 52000 + 9, 52000}, {-51980, 33.3, 52000.7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mx << "," << c.my << " " << c.r);
    image(40, 30);
    PLTCircle(RM00, 0, {c.mx, c.my}, c.r, kNone, z);
    const auto drawn = changedSet();
    EXPECT_FALSE(drawn.empty());

    image(40, 30);
    const double dt = kPi / (c.r * kPi);
    std::vector<double> sines, cosines;
    for (double j = 0; j <= std::floor(kTwoPi / dt); ++j) {
      sines.push_back(std::sin(j * dt));
      cosines.push_back(std::cos(j * dt));
    }
    const double dmin = std::hypot(c.mx - 20, c.my - 15) - 60, dmax = dmin + 120;
    PLTPixelWriter fill(RM00, z);
    const PLTFrame frame(0);
    for (double i = 0; i <= std::floor(c.r / 0.5); ++i) {
      const double rho = c.r - i * 0.5;
      if (rho < dmin || rho > dmax) continue;
      for (size_t j = 0; j < sines.size(); ++j) {
        const PLTPt P{std::nearbyint(sines[j] * rho + c.mx), std::nearbyint(rho * cosines[j] + c.my)};
        if (frame.strict(P)) fill.put(P[0], P[1]);
      }
    }
    EXPECT_EQ(drawn, changedSet());
  }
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
