// Circles and rectangles against ImageMagick's drawing of the same figures.
#include <gtest/gtest.h>

#include <sstream>

#include "draw_fixture.h"
#include "plot/shapes.h"

namespace qlb {
namespace {

constexpr int32_t kSize = 120;

class ShapeOracleTest : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    if (!test::haveTool("convert")) GTEST_SKIP() << "ImageMagick convert not installed";
    makeImage(0, kSize, kSize, 1);
    FIXMatrix& m = RM00;
    for (int32_t r = m.lbound(2); r <= m.ubound(2); ++r)
      for (int32_t c = m.lbound(1); c <= m.ubound(1); ++c) m(c, r, 1) = 0;
    PENSIZE = 1;
    COORDMODE = 0;
  }

  // ImageMagick's drawing on a black square as set pixels, x = column - 1 and y from the top.
  static std::vector<bool> drawn(const std::string& primitive) {
    const std::string cmd = "convert -size " + std::to_string(kSize) + "x" + std::to_string(kSize) +
                            " xc:black -fill white -stroke white -strokewidth 1 -draw '" + primitive +
                            "' -depth 8 -compress none pgm:- 2>/dev/null";
    std::string out;
    EXPECT_EQ(test::runTool(cmd, &out), 0) << cmd;
    std::istringstream in(out);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    EXPECT_EQ(magic, "P2");
    std::vector<bool> set(static_cast<size_t>(kSize * kSize));
    for (size_t i = 0; i < set.size() && in; ++i) {
      int v = 0;
      in >> v;
      set[i] = v >= 128;
    }
    return set;
  }
  // Intersection over union of our drawing and ImageMagick's.
  static double overlap(const std::vector<bool>& theirs) {
    int64_t both = 0, either = 0;
    for (int32_t y = 0; y < kSize; ++y)
      for (int32_t x = 0; x < kSize; ++x) {
        const bool ours = RM00(x + 1, kSize - y, 1) != 0;
        const bool them = theirs[static_cast<size_t>(y * kSize + x)];
        both += ours && them;
        either += ours || them;
      }
    return static_cast<double>(both) / static_cast<double>(either);
  }
};

const float kWhite[1] = {255};

TEST_F(ShapeOracleTest, FilledCircleOverlapsImageMagicks) {
  // Centre (61, 60) is pixel x 60, y 60 from the top.
  PLTCircle(RM00, 0, {61, 60}, 40, kWhite, kWhite);
  EXPECT_GE(overlap(drawn("circle 60,60 60,20")), 0.95);
}

TEST_F(ShapeOracleTest, FilledRectangleOverlapsImageMagicks) {
  PLTRect(RM00, 0, {21, 31}, {101, 91}, kWhite, kWhite);
  // Columns 21 .. 101 are x 20 .. 100, rows 31 .. 91 are y 89 .. 29.
  EXPECT_GE(overlap(drawn("rectangle 20,29 100,89")), 0.95);
}

}  // namespace
}  // namespace qlb
