// Flood fill judged by ImageMagick: on random bordered grids the filled set equals that of
// `convert -draw "color x,y filltoborder"`, which fills 4-connected.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "plot/fill.h"
#include "plot_fixture.h"

namespace qlb {
namespace {

using test::haveTool;
using test::readAll;
using test::runTool;
using test::TempDir;
using test::writeAll;

// Random walls are painted into RM00 and written out as the same grey map for ImageMagick. Both
// programs then fill from one start point with the same border and fill value, and the results are
// compared pixel by pixel. RM00 counts rows from 1 in the south, the grey map from 0 in the north,
// so the row is flipped wherever the two meet. Without the convert tool the test is skipped.
class FillOracleTest : public test::PlotTest {};

// The values of a plain (P2) grey map, north row first.
std::vector<int> readPlainGreyMap(const std::string& text, int& width, int& height) {
  std::istringstream in(text);
  std::string magic;
  int maxval = 0;
  in >> magic >> width >> height >> maxval;
  std::vector<int> v(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int& x : v) in >> x;
  // A missing or unreadable number leaves the stream failed, and the result is then empty.
  return in ? v : std::vector<int>{};
}

TEST_F(FillOracleTest, RandomGridsFillLikeImageMagick) {
  if (!haveTool("convert")) GTEST_SKIP() << "ImageMagick convert not installed";
  TempDir dir;
  COORDMODE = 0;
  std::mt19937 rng(38);
  struct Case {
    int32_t w, h;
    double density;
  };
  const Case cases[] = {{37, 23, 0.30}, {37, 23, 0.40}, {41, 29, 0.45}, {64, 48, 0.35},
                        {16, 61, 0.40}, {50, 50, 0.42}, {80, 12, 0.38}, {33, 33, 0.50}};
  for (const Case& c : cases) {
    makeImage(0, c.w, c.h, 1);
    RM00.fill(0);
    std::bernoulli_distribution wall(c.density);
    std::string pgm = "P5 " + std::to_string(c.w) + " " + std::to_string(c.h) + " 255\n";
    // Rows run from north to south, the order of the file, so one random draw serves both images.
    for (int32_t r = c.h; r >= 1; --r)
      for (int32_t col = 1; col <= c.w; ++col) {
        const bool b = wall(rng);
        RM00(col, r, 1) = b ? 255.0f : 0.0f;
        pgm += static_cast<char>(b ? 255 : 0);
      }
    // A free start near the middle.
    int32_t sx = c.w / 2, sy = c.h / 2;
    while (RM00(sx, sy, 1) != 0.0f) sx = sx % c.w + 1;
    writeAll(dir.file("in.pgm"), pgm);
    // The start becomes zero-based from the top left: in the 37 x 23 grid (18, 11) is handed over
    // as 17,12. Without compression the output is plain text, which readPlainGreyMap needs.
    const std::string cmd = "convert '" + dir.file("in.pgm") +
                            "' -fill 'rgb(128,128,128)' -bordercolor 'rgb(255,255,255)' -draw 'color " +
                            std::to_string(sx - 1) + "," + std::to_string(c.h - sy) +
                            " filltoborder' -depth 8 -compress none '" + dir.file("out.pgm") + "'";
    ASSERT_EQ(runTool(cmd), 0) << cmd;
    int w = 0, h = 0;
    const std::vector<int> want = readPlainGreyMap(readAll(dir.file("out.pgm")), w, h);
    ASSERT_EQ(w, c.w);
    ASSERT_EQ(h, c.h);

    const float border[1] = {255}, ink[1] = {128};
    FIXErrCode = 0;
    PLTFill(RM00, 0, {static_cast<double>(sx), static_cast<double>(sy)}, border, ink);
    ASSERT_EQ(FIXErrCode, 0);
    int filled = 0, differ = 0;
    for (int32_t r = c.h; r >= 1; --r)
      for (int32_t col = 1; col <= c.w; ++col) {
        const bool ours = RM00(col, r, 1) == 128.0f;
        // In that grid the index for (18, 11) is (23 - 11) * 37 + 18 - 1 = 461.
        const bool theirs = want[static_cast<size_t>((c.h - r) * c.w + col - 1)] == 128;
        filled += ours;
        differ += ours != theirs;
      }
    EXPECT_EQ(differ, 0) << c.w << " x " << c.h << " density " << c.density << ", " << filled << " filled";
    // Two untouched images would agree as well, so an empty fill has to fail here.
    EXPECT_GT(filled, 0);
  }
}

}  // namespace
}  // namespace qlb
