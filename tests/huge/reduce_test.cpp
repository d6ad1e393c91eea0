#include "huge/reduce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/fileio.h"
#include "huge_fixture.h"
#include "support/fix_vrt.h"

namespace qlb {
namespace {

using huge::SUBTilReduce;

class ReduceTest : public test::HugeTest {
 protected:
  // Reduces src into "out.fix"; the method parameter as the caller gets it back.
  int32_t reduce(std::string src, int32_t f, int32_t method) {
    std::string target = dir.file("out.fix");
    SUBTilReduce(src, target, f, method);
    return method;
  }
};

// Smooth values with fractions and some texture, different per band.
float surface(int32_t c, int32_t r, int32_t b) {
  return static_cast<float>(300 * b + 40 * std::sin(0.37 * c) * std::cos(0.23 * r) + 0.25 * ((c * 7 + r * 13) % 11));
}

// Every weight table sums to 1 and the edges repeat the border: a constant integer image
// stays exactly constant, last rows and columns included.
TEST_F(ReduceTest, ConstantImageStaysConstantUnderEveryMethod) {
  for (const char* type : {"SINGLE", "SHORT"}) {
    std::string src = sourceOf("c.fix", 13, 11, 2, type, [](int32_t, int32_t, int32_t b) { return 7.0f * b - 20; });
    for (int32_t method = 0; method <= 3; ++method)
      for (int32_t f : {2, 3, 5, 13}) {
        SCOPED_TRACE(std::string(type) + " method " + std::to_string(method) + " f " + std::to_string(f));
        reduce(src, f, method);
        ASSERT_EQ(FIXErrCode, 0);
        const auto out = load(dir.file("out.fix"));
        ASSERT_EQ(out.hdr.ImgXXXX, 12 / f + 1);
        ASSERT_EQ(out.hdr.ImgYYYY, 10 / f + 1);
        for (int32_t r = 1; r <= out.hdr.ImgYYYY; ++r)
          for (int32_t c = 1; c <= out.hdr.ImgXXXX; ++c)
            for (int32_t b = 1; b <= 2; ++b) ASSERT_EQ(out.at(c, r, b), 7.0f * b - 20) << c << "," << r;
      }
  }
}

// Sizes W' = (W - 1) div f + 1 and the source pixels method 0 takes, -9999 included.
TEST_F(ReduceTest, SizesAndCentrePixels) {
  struct Case {
    int32_t w, h, f, wt, ht;
  } cases[] = {
      {6, 6, 2, 3, 3}, {7, 7, 2, 4, 4}, {7, 1, 2, 4, 1}, {1, 9, 4, 1, 3}, {5, 3, 5, 1, 1}, {5, 3, 20, 1, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + " / " + std::to_string(k.f));
    std::string src = sourceOf("s.fix", k.w, k.h, 1, "SINGLE", [](int32_t c, int32_t r, int32_t b) {
      return c == 3 && r == 1 ? -9999.0f : test::pixelValue(c, r, b);
    });
    reduce(src, k.f, 0);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(ui.statusText(), "Reduce huge-image: Finished.");
    const auto out = load(dir.file("out.fix"));
    ASSERT_EQ(out.hdr.ImgXXXX, k.wt);
    ASSERT_EQ(out.hdr.ImgYYYY, k.ht);
    for (int32_t j = 1; j <= k.ht; ++j)
      for (int32_t i = 1; i <= k.wt; ++i) {
        const int32_t c = 1 + (i - 1) * k.f, r = 1 + (j - 1) * k.f;
        EXPECT_EQ(out.at(i, j), c == 3 && r == 1 ? -9999.0f : test::pixelValue(c, r, 1)) << i << "," << j;
      }
  }
}

// The north-east corner moves by (W' - 1) px / q with q = 1 / f in single precision:
// q(3) = 11184811 / 2^25, so 3 pixels of 1000 become 8999.99973..., stored as 8999.9997;
// q(5) = 13421773 / 2^26, 2 pixels of 1000 become 9999.99985..., stored as 9999.9999.
TEST_F(ReduceTest, CornersUseTheSinglePrecisionReciprocal) {
  struct Case {
    int32_t w, h, f;
    int64_t neX, neY;  // in 1/10000
  } cases[] = {
      {10, 11, 3, 10000000 + 89999997, 20000000 + 89999997},
      {11, 6, 5, 10000000 + 99999999, 20000000 + 49999999},
      {1, 6, 5, 10000000, 20000000 + 49999999},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.f);
    std::string src = source("g.fix", k.w, k.h);
    FIXHeader h;
    int16_t no = 0;
    FIXLinOpen(h, no, src);
    h.GeoSWPX = Fixed4::fromInt(1000);
    h.GeoSWPY = Fixed4::fromInt(2000);
    h.GeoNEPX = Fixed4::fromInt(1000 + 1000 * (k.w - 1));
    h.GeoNEPY = Fixed4::fromInt(2000 + 1000 * (k.h - 1));
    FIXLinClose(h, no);
    reduce(src, k.f, 1);
    ASSERT_EQ(FIXErrCode, 0);
    const auto out = load(dir.file("out.fix"));
    EXPECT_EQ(out.hdr.GeoSWPX, Fixed4::fromInt(1000));
    EXPECT_EQ(out.hdr.GeoSWPY, Fixed4::fromInt(2000));
    EXPECT_EQ(out.hdr.GeoNEPX.raw(), k.neX);
    EXPECT_EQ(out.hdr.GeoNEPY.raw(), k.neY);
  }
}

// numpy, reading the source through a VRT, computes method 0 as a[::f, ::f] and methods 1
// to 3 as the 5 x 5 correlation with repeated borders, sampled at every f-th pixel.
TEST_F(ReduceTest, NumpyJudgesEveryMethod) {
  if (test::runTool("/usr/bin/python3 -c 'import numpy; from osgeo import gdal' 2>/dev/null") != 0)
    GTEST_SKIP() << "python3 with numpy and GDAL not installed";
  const int32_t W = 23, H = 17, B = 2;
  std::string src = sourceOf("n.fix", W, H, B, "SINGLE", surface);
  test::writeAll(dir.file("n.vrt"), test::fixVrt(src, W, H, B, "Float32", 4));
  const std::string script =
      "import numpy as np\nfrom osgeo import gdal\n"
      "a = gdal.Open('" + dir.file("n.vrt") + "').ReadAsArray().astype(np.float64)[:, ::-1, :]\n"
      "H, W = a.shape[1:]\n"
      "p = np.pad(a, ((0, 0), (2, 2), (2, 2)), mode='edge')\n"
      "tables = [([0, 0, 1, 0, 0], 1), ([0, 1, 2, 1, 0], 16), ([1, 4, 6, 4, 1], 256), ([-1, 2, 6, 2, -1], 64)]\n"
      "for m, (v, d) in enumerate(tables):\n"
      "    K = np.outer(v, v) / d\n"
      "    s = a if m == 0 else sum(K[i, j] * p[:, i:i + H, j:j + W] for i in range(5) for j in range(5))\n"
      "    for f in (2, 3, 4):\n"
      "        np.asarray(s[:, ::f, ::f], dtype=np.float32).tofile('" + dir.path() + "/want_%d_%d.raw' % (f, m))\n";
  test::writeAll(dir.file("judge.py"), script);
  ASSERT_EQ(test::runTool("/usr/bin/python3 " + dir.file("judge.py")), 0);
  for (int32_t f : {2, 3, 4})
    for (int32_t method = 0; method <= 3; ++method) {
      const std::string tag = std::to_string(f) + "_" + std::to_string(method);
      SCOPED_TRACE(tag);
      reduce(src, f, method);
      ASSERT_EQ(FIXErrCode, 0);
      const auto out = load(dir.file("out.fix"));
      const int32_t Wt = out.hdr.ImgXXXX, Ht = out.hdr.ImgYYYY;
      const std::string bytes = test::readAll(dir.file("want_" + tag + ".raw"));
      ASSERT_EQ(bytes.size(), static_cast<size_t>(4 * B * Wt * Ht));
      std::vector<float> want(bytes.size() / 4);
      std::memcpy(want.data(), bytes.data(), bytes.size());
      for (int32_t b = 1; b <= B; ++b)
        for (int32_t j = 1; j <= Ht; ++j)
          for (int32_t i = 1; i <= Wt; ++i) {
            const float w = want[((b - 1) * Ht + (j - 1)) * Wt + (i - 1)];
            if (method == 0)
              ASSERT_EQ(out.at(i, j, b), w) << i << "," << j << "," << b;
            else
              ASSERT_NEAR(out.at(i, j, b), w, 4e-7 * std::fabs(w)) << i << "," << j << "," << b;
          }
    }
}

// The method is clamped in place: -1 works as 0, 7 as 3.
TEST_F(ReduceTest, MethodClampedAndWrittenBack) {
  std::string src = sourceOf("m.fix", 9, 8, 1, "SINGLE", surface);
  for (auto [given, used] : {std::pair{-1, 0}, std::pair{7, 3}}) {
    EXPECT_EQ(reduce(src, 2, used), used);
    const std::string want = test::readAll(dir.file("out.fix"));
    EXPECT_EQ(reduce(src, 2, given), used);
    EXPECT_EQ(test::readAll(dir.file("out.fix")), want) << given;
  }
}

// Factor refusals and a target equal to the source: the status text, no file touched, the
// code as it was.
TEST_F(ReduceTest, Refusals) {
  std::string src = source("r.fix", 8, 8);
  const std::string before = test::readAll(src);
  const std::pair<int32_t, const char*> factors[] = {
      {1, "Reduce huge-image: Reduction must be >= 2. Aborted."},
      {0, "Reduce huge-image: Reduction must be >= 2. Aborted."},
      {-4, "Reduce huge-image: Reduction must be >= 2. Aborted."},
      {21, "Reduce huge-image: Reduction must be <= 20. Aborted."},
  };
  for (const auto& [f, text] : factors) {
    FIXErrCode = 0;
    reduce(src, f, 1);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(ui.statusText(), text);
    EXPECT_FALSE(fileExists(dir.file("out.fix")));
  }
  std::string same = src, alias = dir.file("./r.fix");
  int32_t f = 2, method = 1;
  for (std::string* target : {&same, &alias}) {
    SUBTilReduce(src, *target, f, method);
    EXPECT_EQ(FIXErrCode, 13);
    EXPECT_EQ(ui.statusText(), "Reduce huge-image: Target image " + *target + " is also a source image - abort.");
    EXPECT_EQ(test::readAll(src), before);
  }
  EXPECT_EQ(fixOpenRowFileCount(), 0);
}

TEST_F(ReduceTest, SourceMissing) {
  for (int16_t flag : {int16_t{0}, int16_t{-1}}) {
    TestFlag = flag;
    std::string src = dir.file("none.fix");
    reduce(src, 2, 0);
    EXPECT_EQ(FIXErrCode, flag == 0 ? 86 : 38);
    if (flag == 0) {
      EXPECT_EQ(FIXSysErrNumber, 8038);
    }
    EXPECT_EQ(ui.statusText(), "Reduce huge-image: Source image mount error" + src);
    EXPECT_FALSE(fileExists(dir.file("out.fix")));
  }
}

// An abort while rows 21 to 40 are processed takes effect after row 40: the target keeps its
// full size and its header, with the rows whose centre rows came up to row 40.
TEST_F(ReduceTest, AbortAfterRowForty) {
  std::string src = source("big.fix", 10, 100);
  ui.onPoll = [&](int) {
    if (ui.statusText().ends_with(": Address 40")) FIXAbortFlag = -1;
  };
  reduce(src, 2, 0);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), std::string("Reduce huge-image: Aborted.") + kAbortKeptRowsNote);
  EXPECT_EQ(fixOpenRowFileCount(), 0);
  EXPECT_EQ(fileLength(dir.file("out.fix")), 512 + 50 * 32);
  const auto out = load(dir.file("out.fix"));
  EXPECT_EQ(out.hdr.ImgYYYY, 50);
  EXPECT_EQ(out.at(5, 20), test::pixelValue(9, 39, 1));
  EXPECT_EQ(out.at(5, 21), 0.0f);
}

}  // namespace
}  // namespace qlb
