/*
 * Tests how the 16-pixel frame around an image is filled, first for single pixels with
 * SUBResMarginPixel, then for whole images with SUBResOuterMargin. A frame pixel is derived from
 * an edge pixel h and a mirrored pixel C further in, where -9999 means empty and the mode picks
 * the rule. The whole fill is checked against a reference made of Grid, ruleValue and
 * referenceFill. SUBResOuterMargin rewrites its mode and value arguments, so the reference must be
 * given the rewritten ones, and callers must set both again before the next fill.
 */
#include "registers/margin.h"

#include <cfloat>
#include <map>
#include <vector>

#include "registers/margin_pixel.h"
#include "register_fixture.h"

namespace qlb::test {
namespace {

using Margin = RegisterTest;

// ---- the margin-pixel rule ----------------------------------------------------------------

TEST_F(Margin, PixelRuleTable) {
  constexpr float E = -9999.0f;
  // h = 10 at (1,1), C = 6 at (2,1); presence varied by writing -9999.
  struct Case {
    int mode;
    bool h, c;
    float want;
  } cases[] = {
      {0, true, true, 0},   {0, true, false, 0},  {0, false, true, 0},  {0, false, false, 3.5f},
      {1, true, true, 3.5f}, {1, true, false, 3.5f}, {1, false, true, 3.5f}, {1, false, false, 3.5f},
      {2, true, true, 10},  {2, true, false, 10}, {2, false, true, E},  {2, false, false, 3.5f},
      {3, true, true, 6},   {3, true, false, E},  {3, false, true, 6},  {3, false, false, 3.5f},
      {4, true, true, 14},  {4, true, false, 10}, {4, false, true, 6},  {4, false, false, 3.5f},
      {7, true, true, 3.5f}, {7, true, false, 3.5f}, {7, false, true, 3.5f}, {-1, false, false, 3.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " h " << c.h << " C " << c.c);
    FIXMatrix m(0, 3, 1, 1, 1, 1);
    m(1, 1, 1) = c.h ? 10.0f : E;
    m(2, 1, 1) = c.c ? 6.0f : E;
    // The target is (0, 1) and the constant is 3.5, which is expected in every mode when h and C
    // are both empty. In mode 4 with both present the result is 2 * 10 - 6 = 14.
    SUBResMarginPixel(m, 1, 1, 2, 1, 0, 1, 1, c.mode, 3.5);
    EXPECT_EQ(m(0, 1, 1), c.want);
  }
}

TEST_F(Margin, PixelRuleOutsideTheMatrix) {
  FIXMatrix m(0, 2, 0, 2, 1, 1);
  m.fill(5);
  // A mirrored pixel outside the bounds reads as empty: mode 4 takes h.
  SUBResMarginPixel(m, 1, 1, 9, 9, 0, 0, 1, 4, 0);
  EXPECT_EQ(m(0, 0, 1), 5.0f);
  // A target outside the bounds (in any dimension) is skipped without a failure.
  SUBResMarginPixel(m, 1, 1, 2, 2, 3, 0, 1, 1, 42);
  // Here the band is out of bounds, in the call before it is x; a stray write would show up as 42.
  SUBResMarginPixel(m, 1, 1, 2, 2, 0, 0, 2, 1, 42);
  for (size_t i = 0; i < m.count(); ++i) EXPECT_EQ(m.data()[i], 5.0f);
  // 2h - C beyond the float range is a run-time overflow of the caller.
  m(1, 1, 1) = FLT_MAX;
  // 2h - C is now 3 * FLT_MAX.
  m(2, 1, 1) = -FLT_MAX;
  EXPECT_THROW(SUBResMarginPixel(m, 1, 1, 2, 1, 0, 1, 1, 4, 0), QlbFailure);
}

// ---- the outer margin fill ---------------------------------------------------------------

// Independent reference of the fill: a plain grid of doubles, the ring rule and the side
// order south, west, north, east written out directly.
struct Grid {
  int lo1, hi1, lo2, hi2;
  std::vector<double> v;
  bool in(int x, int y) const { return x >= lo1 && x <= hi1 && y >= lo2 && y <= hi2; }
  // Reading outside gives the empty value, just as the pixel rule treats a mirrored pixel out of
  // bounds.
  double get(int x, int y) const { return in(x, y) ? v[(y - lo2) * (hi1 - lo1 + 1) + (x - lo1)] : -9999; }
  void set(int x, int y, double d) {
    // Rounded to float like a matrix element, because later rings can read margin pixels written
    // by earlier ones.
    if (in(x, y)) v[(y - lo2) * (hi1 - lo1 + 1) + (x - lo1)] = static_cast<float>(d);
  }
};

double ruleValue(double h, double c, int mode, double k) {
  const bool hp = h != -9999, cp = c != -9999;
  // Two empty pixels give the constant whatever the mode, so the mode 4 case below can rely on at
  // least one being present.
  if (!hp && !cp) return k;
  switch (mode) {
    case 0: return 0;
    case 2: return hp ? h : -9999;
    case 3: return cp ? c : -9999;
    case 4: return hp && cp ? 2 * h - c : hp ? h : c;
    default: return k;
  }
}

void referenceFill(Grid& g, int X, int Y, int mode, double k) {
  auto px = [&](int hx, int hy, int cx, int cy, int tx, int ty) {
    g.set(tx, ty, ruleValue(g.get(hx, hy), g.get(cx, cy), mode, k));
  };
  for (int i = 1; i <= 16; ++i) {
    for (int x = 1 - i; x <= X + i; ++x) px(x, 1, x, 1 + i, x, 1 - i);
    for (int y = 1 - i; y <= Y + i; ++y) px(1, y, 1 + i, y, 1 - i, y);
    for (int x = X + i; x >= 1 - i; --x) px(x, Y, x, Y - i, x, Y + i);
    for (int y = Y + i; y >= 1 - i; --y) px(X, y, X - i, y, X + i, y);
  }
}

TEST_F(Margin, EveryModeMatchesTheRingRule) {
  struct Size {
    int X, Y;
  } sizes[] = {{5, 3}, {20, 18}, {1, 1}, {17, 2}};
  // Only 20x18 is large enough to keep all mirrored lines, up to 1 + 16 = 17, inside the image;
  // the other sizes also mirror out of the margin.
  for (Size s : sizes) {
    for (int mode = 0; mode <= 8; ++mode) {
      SCOPED_TRACE(testing::Message() << s.X << "x" << s.Y << " mode " << mode);
      putImage(0, s.X, s.Y, 2, 0.5f);
      RMHdr[0].RadBLev = Fixed4::fromDouble(200.25);
      RMHdr[0].RadWLev = Fixed4::fromDouble(-20.5);
      FIXMatrix& m = RM00;
      // Some empty pixels inside and in the frame exercise every branch of the rule.
      m(1, 1, 2) = -9999;
      m(s.X, s.Y, 1) = -9999;
      if (s.X > 2) m(3, 1, 1) = -9999;
      m(-3, 5, 1) = -9999;
      const FIXMatrix before = m;

      int32_t md = mode;
      double value = 33.25;
      SUBResOuterMargin(m, 0, md, value);

      // Mode 0 forces 0, modes 5 and 7 take RadBLev and RadWLev, and mode 6 takes their mean,
      // (200.25 - 20.5) / 2 = 89.875. The other modes hand back the 33.25 passed in.
      double k = mode == 0 ? 0 : mode == 5 ? 200.25 : mode == 6 ? 89.875 : mode == 7 ? -20.5 : 33.25;
      EXPECT_EQ(value, k);
      // Modes 5 to 7 only choose the constant; after that they are handed back as mode 1, the
      // plain constant fill.
      EXPECT_EQ(md, mode >= 5 && mode <= 7 ? 1 : mode);
      for (int b = 1; b <= 2; ++b) {
        Grid g{m.lbound(1), m.ubound(1), m.lbound(2), m.ubound(2), {}};
        for (int y = g.lo2; y <= g.hi2; ++y)
          for (int x = g.lo1; x <= g.hi1; ++x) g.v.push_back(before(x, y, b));
        referenceFill(g, s.X, s.Y, md, k);
        for (int y = g.lo2; y <= g.hi2; ++y) {
          for (int x = g.lo1; x <= g.hi1; ++x) {
            ASSERT_EQ(m(x, y, b), static_cast<float>(g.get(x, y))) << x << "," << y << " band " << b;
            if (x >= 1 && x <= s.X && y >= 1 && y <= s.Y) {
              ASSERT_EQ(m(x, y, b), before(x, y, b));
            }
          }
        }
      }
    }
  }
}

TEST_F(Margin, HandWorkedValues) {
  putImage(0, 100, 100, 1);
  int32_t mode = 3;
  double value = 0;
  SUBResOuterMargin(RM00, 0, mode, value);
  // Row 1 - i mirrors row 1 + i: row 0 takes row 2, which is 1000 + 200 + 50 = 1250, and row -15
  // takes row 17.
  EXPECT_EQ(RM00(50, 0, 1), RM00(50, 2, 1));
  EXPECT_EQ(RM00(50, -15, 1), RM00(50, 17, 1));
  EXPECT_EQ(RM00(50, 0, 1), 1250.0f);

  putImage(0, 100, 100, 1);
  mode = 2;
  SUBResOuterMargin(RM00, 0, mode, value);
  EXPECT_EQ(RM00(50, 0, 1), 1150.0f);
  // Mode 2 repeats edge row 1, 1000 + 100 + 50, out to the last ring.
  EXPECT_EQ(RM00(50, -15, 1), 1150.0f);

  // Edge 10, mirrored 6: extrapolation gives 14.
  putImage(0, 4, 4, 1);
  RM00(2, 1, 1) = 10;
  RM00(2, 2, 1) = 6;
  mode = 4;
  SUBResOuterMargin(RM00, 0, mode, value);
  EXPECT_EQ(RM00(2, 0, 1), 14.0f);
}

TEST_F(Margin, ConstantModesFillTheWholeFrame) {
  struct Case {
    int mode;
    double value;
    float want;
  } cases[] = {{5, 0, 255}, {6, 0, 127.5f}, {7, 3, 0}, {0, 77, 0}, {1, -9999, -9999}};
  // The value passed in counts only in mode 1, where -9999 makes the frame empty; the 77 of mode 0
  // and the 3 of mode 7 are replaced.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    putImage(0, 6, 5, 3);
    RMHdr[0].RadBLev = Fixed4::fromDouble(255);
    RMHdr[0].RadWLev = Fixed4::fromDouble(0);
    int32_t mode = c.mode;
    double value = c.value;
    SUBResOuterMargin(RM00, 0, mode, value);
    EXPECT_EQ(value, c.want);
    EXPECT_EQ(mode, c.mode == 0 ? 0 : 1);
    for (int b = 1; b <= 3; ++b)
      for (int y = -15; y <= 21; ++y)
        for (int x = -15; x <= 22; ++x) {
          const bool inside = x >= 1 && x <= 6 && y >= 1 && y <= 5;
          ASSERT_EQ(RM00(x, y, b), inside ? 1000.0f * b + 100.0f * y + x : c.want) << x << "," << y;
        }
  }
}

TEST_F(Margin, StatusTextPerBand) {
  putImage(0, 3, 3, 3);
  int32_t mode = 2;
  double value = 0;
  SUBResOuterMargin(RM00, 0, mode, value);
  // The bands are filled one after another, with one text at the start of each, so three bands
  // give four texts.
  const std::vector<std::string> want = {"Outer margin extrapolation: band I",
                                         "Outer margin extrapolation: band II",
                                         "Outer margin extrapolation: band III",
                                         "Outer margin extrapolation: Finished."};
  EXPECT_EQ(ui.statusHistory, want);
}

TEST_F(Margin, OverflowEndsTheFillSilently) {
  putImage(0, 3, 3, 2);
  RM00(2, 1, 1) = FLT_MAX;
  RM00(2, 2, 1) = -FLT_MAX;
  int32_t mode = 4;
  double value = 0;
  // The first ring's south side runs upwards from x = 0 and fails at x = 2. The failure does not
  // leave this call and sets no error code; the status simply stays at band I, as neither band II
  // nor the closing text is reached.
  SUBResOuterMargin(RM00, 0, mode, value);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), "Outer margin extrapolation: band I");
  // The ring was begun: the pixels before the failing one are set.
  EXPECT_EQ(RM00(1, 0, 1), 2 * 1101.0f - 1201.0f);
  // This pixel comes after the failing one, so it still holds 1000 + 0 + 3 from putImage.
  EXPECT_EQ(RM00(3, 0, 1), 1003.0f);
}

}  // namespace
}  // namespace qlb::test
