// Outside judges of the filters on the same data: ImageMagick's correlation for the FIR
// filter, gdaldem's percent slope (Horn for Sobel, Zevenbergen-Thorne for the point-wise
// differences) for the gradient filter, ImageMagick's statistic for the rank-order filter.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "filter_fixture.h"

namespace qlb::test {
namespace {

using FilterOracle = FilterTest;

// RM00 band 1 as a 16-bit PGM, north row first.
std::string pgm16(int32_t W, int32_t H) {
  std::string s = "P5\n" + std::to_string(W) + " " + std::to_string(H) + "\n65535\n";
  for (int32_t y = H; y >= 1; --y)
    for (int32_t x = 1; x <= W; ++x) {
      const auto v = static_cast<uint16_t>(RM00(x, y, 1));
      s += static_cast<char>(v >> 8);
      s += static_cast<char>(v & 0xFF);
    }
  return s;
}

// The values of a 16-bit PGM, north row first; empty when it is not one of W x H.
std::vector<uint16_t> readPgm16(const std::string& bytes, int32_t W, int32_t H) {
  std::istringstream in(bytes);
  std::string magic;
  int32_t w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  in.get();
  if (magic != "P5" || w != W || h != H || maxval != 65535) return {};
  const size_t offset = static_cast<size_t>(in.tellg());
  if (bytes.size() < offset + 2 * static_cast<size_t>(W) * H) return {};
  std::vector<uint16_t> v(static_cast<size_t>(W) * H);
  for (size_t i = 0; i < v.size(); ++i)
    v[i] = static_cast<uint16_t>((static_cast<uint8_t>(bytes[offset + 2 * i]) << 8) |
                                 static_cast<uint8_t>(bytes[offset + 2 * i + 1]));
  return v;
}

TEST_F(FilterOracle, AsymmetricKernelsAgreeWithImageMagickCorrelate) {
  if (!haveTool("convert")) GTEST_SKIP() << "ImageMagick convert not installed";
  TempDir dir;
  const int32_t W = 41, H = 29;
  std::mt19937 rng(2024);
  std::uniform_int_distribution<int> value(0, 4000), weight(1, 9);
  for (int32_t n : {3, 5}) {
    SCOPED_TRACE(n);
    image(0, W, H, 1, [&](int32_t, int32_t, int32_t) { return value(rng); });
    resetFIRMatrix();
    double sum = 0;
    for (int32_t a = 1; a <= n; ++a)
      for (int32_t b = 1; b <= n; ++b) sum += FIRMatrix(a, b) = static_cast<float>(weight(rng));
    // ImageMagick lists the kernel rows north first, each west to east; it takes the
    // weights as given, so they carry the factor.
    std::string spec = std::to_string(n) + "x" + std::to_string(n) + ":";
    for (int32_t a = n; a >= 1; --a)
      for (int32_t b = 1; b <= n; ++b) {
        char w[32];
        std::snprintf(w, sizeof w, "%.17g", FIRMatrix(a, b) / sum);
        spec += std::string(a == n && b == 1 ? "" : ",") + w;
      }
    writeAll(dir.file("in.pgm"), pgm16(W, H));
    const std::string cmd = "convert '" + dir.file("in.pgm") + "' -morphology Correlate '" + spec +
                            "' -depth 16 '" + dir.file("out.pgm") + "' 2>&1";
    std::string log;
    ASSERT_EQ(runTool(cmd, &log), 0) << cmd << "\n" << log;
    const std::vector<uint16_t> im = readPgm16(readAll(dir.file("out.pgm")), W, H);
    ASSERT_FALSE(im.empty());

    send("FIR-Filter", n, n, 1.0 / sum);
    ASSERT_EQ(FIXErrCode, 0);
    // Inside: pixels whose neighbourhood lies in the image, where the edge rules of the two
    // programs do not matter. ImageMagick rounds to whole numbers.
    const int32_t h = n / 2;
    int wrong = 0;
    for (int32_t y = 1 + h; y <= H - h; ++y)
      for (int32_t x = 1 + h; x <= W - h; ++x) {
        const double want = im[static_cast<size_t>(H - y) * W + (x - 1)];
        if (std::fabs(RM00(x, y, 1) - want) > 0.505 && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << RM00(x, y, 1) << " vs " << want;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(FilterOracle, MagnitudesAgreeWithGdaldemPercentSlope) {
  if (!haveTool("gdaldem")) GTEST_SKIP() << "gdaldem not installed";
  TempDir dir;
  const int32_t W = 47, H = 33;
  // Eighths of a unit on a tilted, rippled surface: every difference is exact in both
  // programs, and no gradient is near zero.
  std::mt19937 rng(77);
  std::uniform_int_distribution<int> noise(0, 40);
  image(0, W, H, 1, [&](int32_t x, int32_t y, int32_t) {
    return (8 * (3 * x + 2 * y) + static_cast<int>(40 * std::sin(0.4 * x) * std::cos(0.3 * y)) + noise(rng)) /
           8.0;
  });
  writeFloatRasterForGdal(dir, 0, W, H);
  const FIXMatrix source = RM00;
  const FIXHeader header = RMHdr[0];

  struct Case {
    const char* mode;
    const char* algorithm;
  };
  for (const Case& c : {Case{"SOBEL", "Horn"}, Case{"PUNKT", "ZevenbergenThorne"}}) {
    SCOPED_TRACE(c.mode);
    const std::string out = dir.file(std::string(c.algorithm) + ".raw");
    const std::string cmd = "gdaldem slope -q -p -alg " + std::string(c.algorithm) + " -of ENVI '" +
                            dir.file("in.vrt") + "' '" + out + "' 2>&1";
    std::string log;
    ASSERT_EQ(runTool(cmd, &log), 0) << cmd << "\n" << log;
    const std::string bytes = readAll(out);
    ASSERT_EQ(bytes.size(), 4u * W * H);

    RM00 = source;
    RMHdr[0] = header;
    send("Gradientenfilter", 0, 0, 0, 0, c.mode, "NICHT INVERTIEREN");
    ASSERT_EQ(FIXErrCode, 0);
    int wrong = 0;
    for (int32_t y = 2; y <= H - 1; ++y)
      for (int32_t x = 2; x <= W - 1; ++x) {
        float percent;
        std::memcpy(&percent, bytes.data() + 4 * (static_cast<size_t>(H - y) * W + (x - 1)), 4);
        const double want = percent / 50.0;
        if (std::fabs(RM00(x, y, 1) - want) > 1e-5 * std::fabs(want) && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << RM00(x, y, 1) << " vs " << want;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace qlb::test

namespace qlb::test {
namespace {

TEST_F(FilterOracle, RankOrderAgreesWithImageMagickStatistic) {
  if (!haveTool("convert")) GTEST_SKIP() << "ImageMagick convert not installed";
  TempDir dir;
  const int32_t W = 41, H = 29;
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> value(0, 65535);
  struct Case {
    const char* option;
    const char* statistic;
    int32_t n;
  };
  const Case cases[] = {
      {"Median", "Median", 3}, {"Median", "Median", 5}, {"Minimum", "Minimum", 3}, {"Maximum", "Maximum", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + std::to_string(c.n));
    image(0, W, H, 1, [&](int32_t, int32_t, int32_t) { return value(rng); });
    writeAll(dir.file("in.pgm"), pgm16(W, H));
    const std::string size = std::to_string(c.n) + "x" + std::to_string(c.n);
    const std::string cmd = "convert '" + dir.file("in.pgm") + "' -statistic " + c.statistic + " " + size +
                            " -depth 16 '" + dir.file("out.pgm") + "' 2>&1";
    std::string log;
    ASSERT_EQ(runTool(cmd, &log), 0) << cmd << "\n" << log;
    const std::vector<uint16_t> im = readPgm16(readAll(dir.file("out.pgm")), W, H);
    ASSERT_FALSE(im.empty());

    send("Rangordnungsfilter", c.n, 0, 0, 0, c.option);
    ASSERT_EQ(FIXErrCode, 0);
    const int32_t r = c.n / 2;
    int wrong = 0;
    for (int32_t y = 1 + r; y <= H - r; ++y)
      for (int32_t x = 1 + r; x <= W - r; ++x) {
        const float want = im[static_cast<size_t>(H - y) * W + (x - 1)];
        if (RM00(x, y, 1) != want && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << RM00(x, y, 1) << " vs " << want;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace qlb::test
