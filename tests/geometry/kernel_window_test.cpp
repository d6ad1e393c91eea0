// The kernel test window's model: start state, the golden protocol of the start settings,
// the rows of the four modes, the scroll bar and its box, the option buttons and Help; the
// interpolation's own tables stay as they were.

#include "geometry/kernel_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/kernels.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

class KernelWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    resetGeometryKernels();
    m.Refresh = [this] { shown.push_back(m.Text1); };
    m.load();
  }
  void TearDown() override { resetGeometryKernels(); }

  // The table rows of the last protocol: the lines between the header's rule and the
  // closing rule.
  std::vector<std::string> rows() const {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < m.Text1.size()) {
      const size_t end = m.Text1.find("\r\n", at);
      lines.push_back(m.Text1.substr(at, end - at));
      at = end + 2;
    }
    std::vector<std::string> out;
    bool inside = false;
    for (const std::string& l : lines) {
      if (l == std::string(64, '-')) {
        inside = true;
      } else if (inside && l.rfind("====", 0) == 0) {
        break;
      } else if (inside) {
        out.push_back(l);
      }
    }
    return out;
  }
  // Field i of a row (k, position, Q, R, S, T, sum) by the column widths.
  static std::string fieldOf(const std::string& row, int i) {
    const size_t widths[] = {5, 8, 11, 11, 11, 11, 5};
    size_t at = 0;
    for (int f = 0; f < i; ++f) at += widths[f];
    return row.substr(at, widths[i]);
  }

  test::ScriptedPlatform ui;
  KernelTestModel m;
  std::vector<std::string> shown;
};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// The start settings (n = 2, cubic through four points) print the Lagrange weights at the
// eleven positions -2 .. 3; at -2 they are 4, -6, 4, -1 (the cubic through the samples at
// -1, 0, 1, 2 evaluated at -2), at 0.5 the familiar -1/16, 9/16, 9/16, -1/16.
TEST_F(KernelWindow, GoldenProtocolOfTheStartSettings) {
  EXPECT_EQ(m.n, 2);
  EXPECT_EQ(m.mode, 3);
  EXPECT_EQ(m.Vergr, "2");
  m.command1Click();
  const std::string blank(65, ' ');
  EXPECT_EQ(m.Text1, joined({
                         "Model: 3",
                         "",
                         "================================================================ ",
                         " In-   Point    Given sampling points at                  Sum   ",
                         " dex   X(i) at  X(-1)      X(0)       X(1)       X(2)     Q...T ",
                         "       position Interpolation coefficients                (Must ",
                         " n     i        Q          R          S          T        be 1) ",
                         "----------------------------------------------------------------",
                         "   -4 -2.0000   4.000000  -6.000000   4.000000  -1.000000 1.00",
                         "   -3 -1.5000   2.187500  -2.187500   1.312500  -0.312500 1.00",
                         "   -2 -1.0000   1.000000   0.000000   0.000000   0.000000 1.00",
                         "   -1 -0.5000   0.312500   0.937500  -0.312500   0.062500 1.00",
                         "    0  0.0000   0.000000   1.000000   0.000000   0.000000 1.00",
                         "    1  0.5000  -0.062500   0.562500   0.562500  -0.062500 1.00",
                         "    2  1.0000   0.000000   0.000000   1.000000   0.000000 1.00",
                         "    3  1.5000   0.062500  -0.312500   0.937500   0.312500 1.00",
                         "    4  2.0000   0.000000   0.000000   0.000000   1.000000 1.00",
                         "    5  2.5000  -0.312500   1.312500  -2.187500   2.187500 1.00",
                         "    6  3.0000  -1.000000   4.000000  -6.000000   4.000000 1.00",
                         "================================================================ ",
                         blank,
                         "Enlarging an image needs new grey values between the existing    ",
                         "pixels. Each one is computed from the four sampling points X(-1),",
                         "X(0), X(1) and X(2) around its position i, weighed by the four   ",
                         "coefficients of the table:                                       ",
                         blank,
                         "   X(i) = Q(i)*X(-1) + R(i)*X(0) + S(i)*X(1) + T(i)*X(2)         ",
                         blank,
                         "Positions i from 0 to 1 interpolate between X(0) and X(1);       ",
                         "positions below 0 or above 1 extrapolate.                        ",
                         blank,
                         "A correct table has R(0) = 1, S(1) = 1 and Q + R + S + T = 1 in  ",
                         "every row.                                                       ",
                         blank,
                         "There are four models:                                           ",
                         "- Next neighbour: no interpolation, the next sampling point.     ",
                         "- Linear interpolation: a straight line between two points.      ",
                         "- Cubic (4 points): a cubic parabola through the four points.    ",
                         "- Cubic (splines): a cubic parabola between two points from their",
                         "  values and their first derivatives.                            ",
                         blank,
                         "The coefficients are computed with Lagrange polynomials.         ",
                     }));
  // While the rows are set the box counts the indexes; then it shows the protocol.
  ASSERT_EQ(shown.size(), 12u);
  EXPECT_EQ(shown.front(), "-000004\r\n");
  EXPECT_EQ(shown[10], "000006\r\n");
  EXPECT_EQ(shown.back(), m.Text1);
  // The window's own tables: the interpolation's are not built.
  EXPECT_EQ(GEOLagrangeMode, 0);
  EXPECT_TRUE(GEOLagrangeTab.R.empty());
}

TEST_F(KernelWindow, NextNeighbourTakesTheNearerSample) {
  m.optionClick(0);
  EXPECT_EQ(m.mode, 1);
  m.command1Click();
  const std::vector<std::string> r = rows();
  ASSERT_EQ(r.size(), 11u);
  for (const std::string& row : r) {
    SCOPED_TRACE(row);
    const double position = std::stod(fieldOf(row, 1));
    EXPECT_EQ(fieldOf(row, 2), "   0.000000");
    EXPECT_EQ(fieldOf(row, 5), "   0.000000");
    // Position 0.5 is reached exactly with n = 2 and goes to the second sample.
    const bool first = position <= 0;
    EXPECT_EQ(fieldOf(row, 3), first ? "   1.000000" : "   0.000000");
    EXPECT_EQ(fieldOf(row, 4), first ? "   0.000000" : "   1.000000");
  }
}

// Cubic through four points and cubic splines meet at 0, 0.5 and 1 and part elsewhere: at
// 0.25 the first weighs X(0) with 105/128, the second with 111/128. The splines' weights come
// from Lagrange cubics on nearly coincident nodes and lie within 1e-8 of the closed form, so
// their printed last digit may fall either way where the exact value ends in a half.
TEST_F(KernelWindow, CubicAndSplineRowsForFourSteps) {
  m.hScroll1Change(4);
  struct Row {
    int mode, k;
    double q, r, s, t;
  };
  const Row expected[] = {
      {3, 0, 0, 1, 0, 0},
      {4, 0, 0, 1, 0, 0},
      {3, 1, -7 / 128.0, 105 / 128.0, 35 / 128.0, -5 / 128.0},
      {4, 1, -9 / 128.0, 111 / 128.0, 29 / 128.0, -3 / 128.0},
      {3, 2, -1 / 16.0, 9 / 16.0, 9 / 16.0, -1 / 16.0},
      {4, 2, -1 / 16.0, 9 / 16.0, 9 / 16.0, -1 / 16.0},
      {3, 4, 0, 0, 1, 0},
      {4, 4, 0, 0, 1, 0},
  };
  for (const Row& e : expected) {
    SCOPED_TRACE(testing::Message() << "mode " << e.mode << ", k " << e.k);
    m.optionClick(e.mode - 1);
    m.command1Click();
    const std::vector<std::string> r = rows();
    ASSERT_EQ(r.size(), 21u);
    const std::string& row = r[e.k + 8];
    EXPECT_EQ(std::stoi(fieldOf(row, 0)), e.k);
    EXPECT_EQ(std::stod(fieldOf(row, 1)), e.k / 4.0);
    const double weights[4] = {e.q, e.r, e.s, e.t};
    for (int w = 0; w < 4; ++w) EXPECT_NEAR(std::stod(fieldOf(row, 2 + w)), weights[w], 5.1e-7) << row;
    EXPECT_EQ(fieldOf(row, 6), " 1.00");
  }
  // The exact halves of the cubic round away from zero.
  m.optionClick(2);
  m.command1Click();
  EXPECT_EQ(rows()[9], "    1  0.2500  -0.054688   0.820313   0.273438  -0.039063 1.00");
}

// Whatever the mode and the enlargement, every row's weights sum to 1 and the table runs
// from -2n to 3n.
TEST_F(KernelWindow, EveryRowSumsToOne) {
  for (int mode = 0; mode < 4; ++mode)
    for (int32_t n : {2, 3, 7, 10, 100}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode + 1 << ", n " << n);
      m.optionClick(mode);
      m.hScroll1Change(n);
      m.command1Click();
      const std::vector<std::string> r = rows();
      ASSERT_EQ(r.size(), static_cast<size_t>(5 * n + 1));
      EXPECT_EQ(std::stoi(fieldOf(r.front(), 0)), -2 * n);
      EXPECT_EQ(std::stoi(fieldOf(r.back(), 0)), 3 * n);
      for (const std::string& row : r) ASSERT_EQ(fieldOf(row, 6), " 1.00") << row;
    }
}

// The box beside the scroll bar shows its value and cannot set n; the scroll bar stays
// within 2 .. 100.
TEST_F(KernelWindow, ScrollBarSetsTheEnlargement) {
  struct Case {
    int32_t value, n;
  };
  for (const Case& c : {Case{37, 37}, Case{100, 100}, Case{250, 100}, Case{1, 2}}) {
    m.hScroll1Change(c.value);
    EXPECT_EQ(m.n, c.n);
    EXPECT_EQ(m.HScroll1, c.n);
    EXPECT_EQ(m.Vergr, std::to_string(c.n));
  }
  m.hScroll1Change(12);
  m.Vergr = "500";
  m.vergrChange();
  EXPECT_EQ(m.n, 12);
  EXPECT_EQ(m.Vergr, "12");
}

TEST_F(KernelWindow, OptionsSelectTheModeAndHelpShowsItsPage) {
  for (int32_t i : {3, 1, 0, 2}) {
    m.optionClick(i);
    EXPECT_EQ(m.mode, i + 1);
    for (int32_t j = 0; j < 4; ++j) EXPECT_EQ(m.Option[j], j == i);
  }
  m.hilfeClick();
  EXPECT_EQ(ui.helpPages, std::vector<std::string>{"Kubisch-gleichabständige Interpolation mit Lagrange-Polynomen"});
}

}  // namespace
}  // namespace qlb
