// The octagonal growth judged by ImageMagick: for every width its four line maxima equal
// ImageMagick's dilation with the same four line kernels, away from the matrix edges (where
// the rank-order filter leaves zeros and ImageMagick extends the image).

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "colour_fixture.h"
#include "radiometry/knockout.h"

namespace qlb::test {
namespace {

using KnockoutOracle = ColourTest;

// The whole matrix of register n, band 1, as an 8-bit PGM, north row first.
std::string pgm8(const FIXMatrix& m) {
  const int32_t W = m.ubound(1) - m.lbound(1) + 1, H = m.ubound(2) - m.lbound(2) + 1;
  std::string s = "P5\n" + std::to_string(W) + " " + std::to_string(H) + "\n255\n";
  for (int32_t y = m.ubound(2); y >= m.lbound(2); --y)
    for (int32_t x = m.lbound(1); x <= m.ubound(1); ++x) s += static_cast<char>(static_cast<uint8_t>(m(x, y, 1)));
  return s;
}

// The pixels of an 8-bit PGM of W x H, north row first; empty when it is not one.
std::vector<uint8_t> readPgm8(const std::string& bytes, int32_t W, int32_t H) {
  std::istringstream in(bytes);
  std::string magic;
  int32_t w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  in.get();
  if (magic != "P5" || w != W || h != H || maxval != 255) return {};
  const size_t offset = static_cast<size_t>(in.tellg());
  if (bytes.size() < offset + static_cast<size_t>(W) * H) return {};
  return {bytes.begin() + static_cast<std::ptrdiff_t>(offset),
          bytes.begin() + static_cast<std::ptrdiff_t>(offset + static_cast<size_t>(W) * H)};
}

// An n x n ImageMagick kernel, rows north first, with 1 where cell(row from north, column).
template <class Cell>
std::string magickKernel(int32_t n, Cell cell) {
  std::string s = std::to_string(n) + "x" + std::to_string(n) + ":";
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = 0; c < n; ++c) s += std::string(r + c == 0 ? "" : ",") + (cell(r, c) ? "1" : "0");
  return s;
}

TEST_F(KnockoutOracle, GrowthEqualsImageMagickDilation) {
  if (!haveTool("convert")) GTEST_SKIP() << "ImageMagick convert not installed";
  TempDir dir;
  std::mt19937 rng(35);
  std::bernoulli_distribution ink(0.0004);
  image(30, 160, 150, 1, [&](int32_t, int32_t, int32_t) { return ink(rng) ? 255 : 0; });
  writeAll(dir.file("in.pgm"), pgm8(RM30));
  const int32_t W = RM30.ubound(1) - RM30.lbound(1) + 1, H = RM30.ubound(2) - RM30.lbound(2) + 1;
  for (int32_t w = 1; w <= 20; ++w) {
    SCOPED_TRACE(w);
    const int32_t h = SUBAriGrowthLineSize(w), d = SUBAriGrowthDiagonalSize(w);
    std::string ops = " -morphology Dilate '" + magickKernel(h, [h](int32_t r, int32_t) { return r == h / 2; }) + "'" +
                      " -morphology Dilate '" + magickKernel(h, [h](int32_t, int32_t c) { return c == h / 2; }) + "'";
    if (d > 1) {
      // Offsets (k, k) go east and north: north of the centre lies east of it, "/" on screen.
      ops += " -morphology Dilate '" + magickKernel(d, [d](int32_t r, int32_t c) { return c == d - 1 - r; }) + "'";
      ops += " -morphology Dilate '" + magickKernel(d, [](int32_t r, int32_t c) { return c == r; }) + "'";
    }
    const std::string cmd =
        "convert '" + dir.file("in.pgm") + "'" + ops + " -depth 8 '" + dir.file("out.pgm") + "' 2>&1";
    std::string log;
    ASSERT_EQ(runTool(cmd, &log), 0) << cmd << "\n" << log;
    const std::vector<uint8_t> im = readPgm8(readAll(dir.file("out.pgm")), W, H);
    ASSERT_FALSE(im.empty());

    SUBAriOctagonalGrowth(RM30, 30, RM29, 29, RM28, 28, w, false);
    ASSERT_EQ(FIXErrCode, 0);
    // Each pass leaves its own radius at the matrix edge 0, which the later passes read.
    const int32_t reach = 2 * (h / 2) + 2 * (d / 2);
    int wrong = 0, inked = 0, clear = 0;
    for (int32_t r = reach; r < H - reach; ++r)
      for (int32_t c = reach; c < W - reach; ++c) {
        const float ours = RM28(RM28.lbound(1) + c, RM28.ubound(2) - r, 1);
        const uint8_t theirs = im[static_cast<size_t>(r) * W + c];
        inked += theirs == 255;
        clear += theirs == 0;
        if (ours != theirs && ++wrong <= 3) ADD_FAILURE() << "(" << c << ", " << r << "): " << ours << " != " << +theirs;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(inked, 0);
    EXPECT_GT(clear, 0);
  }
}

}  // namespace
}  // namespace qlb::test
