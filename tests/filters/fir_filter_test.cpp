/*
 * Runs the FIR filter and the image multiplication on small synthetic images and compares the
 * results with values worked out by hand. Most tests fill register 0, set the weights through
 * kernel or FIRMatrix, start the command with send and read the result back from RM00; the direct
 * calls name source and target registers themselves. An image of W x H pixels carries a frame, so
 * its columns run from -15 to W + 16 and its rows from -15 to H + 16. Weights stay set until they
 * are replaced, and the image has to be loaded anew before each run because the result takes its
 * place.
 */
#include "filters/fir_filter.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "filter_fixture.h"
#include "filters/filter_common.h"
#include <cfloat>
#include <cmath>

namespace qlb::test {
namespace {

using FirFilter = FilterTest;

// A 3 x 3 kernel has no full neighbourhood on the outermost ring, so that ring is 0 and the rest
// of the frame is computed like the image. For 6 x 5 pixels the computed part is columns -14 .. 21
// and rows -14 .. 20. The tolerance is needed because 1/9 is not exact in binary.
TEST_F(FirFilter, MeanOfAConstantImageFillsAllButTheOuterRing) {
  constant(0, 6, 5, 2, 10.0f);
  kernel({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  const FIXHeader before = RMHdr[0];
  send("FIR-Filter", 3, 3, 1.0 / 9);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(statusSeen("FIR filter: Finished."));
  EXPECT_EQ(RMHdr[0], before);
  for (int32_t b = 1; b <= 2; ++b) {
    EXPECT_EQ(mismatches(0, b, -14, 6 + 15, -14, 5 + 15, 10.0f, 1e-5f), 0);
    EXPECT_EQ(mismatches(0, b, -15, -15, -15, 5 + 16, 0.0f), 0);
    EXPECT_EQ(mismatches(0, b, 6 + 16, 6 + 16, -15, 5 + 16, 0.0f), 0);
    EXPECT_EQ(mismatches(0, b, -15, 6 + 16, -15, -15, 0.0f), 0);
    EXPECT_EQ(mismatches(0, b, -15, 6 + 16, 5 + 16, 5 + 16, 0.0f), 0);
  }
}

// Fixes how sizes and weights are read: the first size is the width, the second the height, L2 = 0
// means a square, and an even size reaches as far as the next odd one. FIRMatrix(row, column)
// starts in the south-west.
TEST_F(FirFilter, KernelSizesOrientationFactorAndOffset) {
  struct Case {
    const char* name;
    std::vector<std::tuple<int32_t, int32_t, float>> cells;  // (row, column, weight)
    int32_t L1, L2;
    double D1, D2;
    int32_t L2after, c, d;  // the caller's L2 afterwards, the half-heights
    std::function<float(int32_t, int32_t)> want;
  };
  // The source is 100 y + x everywhere, so a weight picks out one neighbour exactly.
  auto S = [](int32_t x, int32_t y) { return static_cast<float>(100 * y + x); };
  // The weights of 1000 lie just outside the one-row and one-column kernels, so reading them by
  // mistake would spoil the result visibly. In the south minus north case the weights of a row add
  // up to 4 and the rows differ by 200, which gives 4 x -200 = -800. In the last case nine
  // products of 0.5 (100 y + x) add up to 450 y + 4.5 x, and the offset adds 1.
  const Case cases[] = {
      {"5 x 5 from L2 = 0, K(1, 1) meets the south-west corner",
       {{1, 1, 1}},
       5,
       0,
       1,
       0,
       5,
       2,
       2,
       [&](int32_t x, int32_t y) { return S(x - 2, y - 2); }},
      {"4 x 4 reads index 5",
       {{5, 5, 1}},
       4,
       4,
       1,
       0,
       4,
       2,
       2,
       [&](int32_t x, int32_t y) { return S(x + 2, y + 2); }},
      {"1 x 9 is vertical over K(1..9, 1)",
       {{9, 1, 1}, {1, 2, 1000}},
       1,
       9,
       1,
       0,
       9,
       4,
       0,
       [&](int32_t x, int32_t y) { return S(x, y + 4); }},
      {"3 x 1 is horizontal over K(1, 1..3)",
       {{1, 3, 1}, {2, 2, 1000}},
       3,
       1,
       1,
       0,
       1,
       0,
       1,
       [&](int32_t x, int32_t y) { return S(x + 1, y); }},
      {"row 1 weighs the south row: south minus north",
       {{1, 1, 1}, {1, 2, 2}, {1, 3, 1}, {3, 1, -1}, {3, 2, -2}, {3, 3, -1}},
       3,
       3,
       1,
       0,
       3,
       1,
       1,
       [](int32_t, int32_t) { return -800.0f; }},
      {"offset only", {}, 3, 3, 1, 127.5, 3, 1, 1, [](int32_t, int32_t) { return 127.5f; }},
      {"factor on every product, then the offset",
       {{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {2, 1, 1}, {2, 2, 1}, {2, 3, 1}, {3, 1, 1}, {3, 2, 1}, {3, 3, 1}},
       3,
       3,
       0.5,
       1,
       3,
       1,
       1,
       [](int32_t x, int32_t y) { return 450.0f * y + 4.5f * x + 1; }},
  };
  const int32_t W = 8, H = 7;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Weights of the previous case would otherwise remain; the offset-only case has no cells and
    // depends on an all-zero kernel.
    resetFIRMatrix();
    for (const auto& [a, b, w] : k.cells) FIRMatrix(a, b) = w;
    image(0, W, H, 1, [](int32_t x, int32_t y, int32_t) { return 100 * y + x; });
    const CommandRequest r = send("FIR-Filter", k.L1, k.L2, k.D1, k.D2);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(r.L2, k.L2after);
    int wrong = 0;
    for (int32_t y = -15; y <= H + 16; ++y)
      for (int32_t x = -15; x <= W + 16; ++x) {
        // The zero margin follows the half-sizes, c in rows and d in columns. The 1 x 9 kernel has
        // c = 4 and d = 0, so rows -15 .. -12 are 0 while the first and last columns are computed.
        const bool computed = y >= -15 + k.c && y <= H + 16 - k.c && x >= -15 + k.d && x <= W + 16 - k.d;
        const float want = computed ? k.want(x, y) : 0.0f;
        // Exact comparison is possible because all expected values are small multiples of one
        // half. Every mismatch is counted, but only the first three are printed.
        if (RM00(x, y, 1) != want && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << RM00(x, y, 1) << " != " << want;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(FirFilter, EveryStepIsRoundedToSinglePrecisionInKernelOrder) {
  // West to east: 1 + 1e8 rounds to 1e8, and - 1e8 leaves 0 (exact arithmetic, or the
  // east neighbour first, would give 1).
  constant(0, 8, 8, 1, 0.0f);
  RM00(3, 5, 1) = 1;
  RM00(4, 5, 1) = 1e8f;
  RM00(5, 5, 1) = -1e8f;
  kernel({{1, 1, 1}});
  send("FIR-Filter", 3, 1, 1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00(4, 5, 1), 0.0f);
  // Here the 1 is the centre and 1e8 its east neighbour. Floats near 1e8 are 8 apart, so the sum
  // rounds to 1e8 on both sides of the comparison.
  EXPECT_EQ(RM00(3, 5, 1), 1e8f + 1);

  // The factor scales each product: 3e38 + 3e38 would overflow, its halves do not.
  constant(0, 8, 8, 1, 0.0f);
  RM00(3, 5, 1) = 3e38f;
  RM00(4, 5, 1) = 3e38f;
  // The three weights of 1 from the first half still apply. The sum is 1.5e38 + 1.5e38 = 3e38,
  // below the float limit of about 3.4e38.
  send("FIR-Filter", 3, 1, 0.5);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00(4, 5, 1), 1.5e38f + 1.5e38f);
}

TEST_F(FirFilter, EmptyValueEntersTheSum) {
  constant(0, 7, 7, 1, 0.0f);
  RM00(4, 4, 1) = -9999.0f;
  kernel({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  send("FIR-Filter", 3, 3, 1);
  ASSERT_EQ(FIXErrCode, 0);
  // Each pixel of this 3 x 3 block has the -9999 in its window exactly once and zeros otherwise.
  // The pixels checked next are two steps away and must not see it.
  EXPECT_EQ(mismatches(0, 1, 3, 5, 3, 5, -9999.0f), 0);
  EXPECT_EQ(RM00(2, 4, 1), 0.0f);
  EXPECT_EQ(RM00(4, 6, 1), 0.0f);
}

TEST_F(FirFilter, SizeBeyond33OrBelow0IsRefusedAndLeavesTheAccumulator) {
  // The pair 34 and 0 is refused although 0 is a valid second size, because it stands for 34 x 34.
  const int32_t sizes[][2] = {{34, 3}, {3, 34}, {34, 0}, {-1, 3}, {3, -2}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s[0]) + " x " + std::to_string(s[1]));
    resetErrorGlobals();
    // A message left over from the previous pair would satisfy statusSeen even if this pair were
    // accepted.
    ui.statusHistory.clear();
    image(0, 5, 4, 2, [](int32_t x, int32_t y, int32_t b) { return x + 10 * y + 100 * b; });
    RMHdr[0].ComTitl = "kept";
    const FIXMatrix before = RM00;
    const FIXHeader header = RMHdr[0];
    send("FIR-Filter", s[0], s[1], 1);
    EXPECT_EQ(FIXErrCode, 20);
    EXPECT_TRUE(statusSeen("FIR filter: Impulse response larger than 33x33 - filter aborted."));
    EXPECT_TRUE(RM00 == before);
    EXPECT_EQ(RMHdr[0], header);
    EXPECT_TRUE(ui.boxes.empty());
  }
}

TEST_F(FirFilter, AbortAfterRow40LeavesTheRowsFinished) {
  constant(0, 10, 60, 2, 10.0f);
  kernel({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  ui.onPoll = [&](int) {
    // The abort is requested while row 40 is being announced. That row is still completed, so nine
    // times 10 gives 90 up to row 40, and the later rows and the whole second band keep the 0 of
    // the fresh target.
    if (ui.statusText() == "FIR filter, band I: Address 40") FIXAbortFlag = -1;
  };
  send("FIR-Filter", 3, 3, 1);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("FIR filter, band I: Aborted."));
  EXPECT_FALSE(statusSeen("FIR filter: Finished."));
  EXPECT_EQ(mismatches(0, 1, -14, 25, -14, 40, 90.0f), 0);
  EXPECT_EQ(mismatches(0, 1, -15, 26, 41, 76, 0.0f), 0);
  EXPECT_EQ(mismatches(0, 2, -15, 26, -15, 76, 0.0f), 0);
}

TEST_F(FirFilter, OverflowIsReportedAlsoInTestMode) {
  for (int16_t flag : {int16_t{0}, int16_t{-1}}) {
    SCOPED_TRACE(flag);
    awaitErrorReport();
    TestFlag = flag;
    // Nine times 3e38 exceeds the float range. The image is set again in each round because the
    // filter works on register 0.
    constant(0, 6, 6, 1, 3e38f);
    kernel({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    send("FIR-Filter", 3, 3, 1);
    expectErrorReport("FIR filter: Error.");
    EXPECT_FALSE(statusSeen("FIR filter: Finished."));
  }
}

TEST_F(FirFilter, DirectCallsGiveTheTargetTheSourceHeaderAndReportFaults) {
  image(8, 5, 4, 3, [](int32_t x, int32_t y, int32_t b) { return x + y + b; });
  RMHdr[8].ComTitl = "source";
  FilterKernel k(3, 3);
  // With only the centre weight set the filter reproduces the source, so pixel (2, 3) of band 3
  // must be 2 + 3 + 3 = 8.
  k(2, 2) = 1;
  DIPFirFilter(RM08, 8, RM21, 21, k, 3, 3, 1.0f, 0.0f);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[21], RMHdr[8]);
  EXPECT_EQ(RMUsed[21], -1);
  EXPECT_EQ(RM21.lbound(1), -15);
  EXPECT_EQ(RM21.ubound(1), 5 + 16);
  EXPECT_EQ(RM21.ubound(2), 4 + 16);
  EXPECT_EQ(RM21.ubound(3), 3);
  EXPECT_EQ(RM21(2, 3, 3), 8.0f);

  // A kernel too small for the size, and register numbers outside 0 .. 31.
  struct Fault {
    const char* name;
    int32_t sn, tn, L1;
  };
  const Fault faults[] = {
      {"kernel 3 x 3 for size 5", 8, 21, 5}, {"source 32", 32, 21, 3}, {"target -1", 8, -1, 3}};
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    awaitErrorReport();
    // The second size is 0, so each call asks for a square: size 5 needs a 5 x 5 kernel and k has
    // only 3 x 3.
    DIPFirFilter(RM08, f.sn, RM21, f.tn, k, f.L1, 0, 1.0f, 0.0f);
    expectErrorReport("FIR filter: Error.");
  }
}

TEST_F(FirFilter, ImageMultiplicationScalesEveryPixelFrameIncluded) {
  // The value -9999 is placed both in the frame and in row 2 of the image: it is scaled like any
  // other value, and no ring is set to 0 here.
  image(5, 4, 3, 2, [](int32_t x, int32_t y, int32_t b) { return x == -15 || y == 2 ? -9999 : x * y + b; });
  RMHdr[5].ComTitl = "brush";
  DIPImageMul(RM05, 5, RM06, 6, 0.5);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), "Image multiplication: Finished.");
  EXPECT_EQ(RMHdr[6], RMHdr[5]);
  EXPECT_EQ(RMUsed[6], -1);
  int wrong = 0;
  for (int32_t b = 1; b <= 2; ++b)
    for (int32_t y = -15; y <= 3 + 16; ++y)
      for (int32_t x = -15; x <= 4 + 16; ++x)
        if (RM06(x, y, b) != RM05(x, y, b) * 0.5f) ++wrong;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(RM06(-15, -15, 1), -4999.5f);

  // The 64-bit factor, rounded once: 3 x 0.1 is 0.3 in double, not the float product.
  constant(5, 2, 2, 1, 3.0f);
  DIPImageMul(RM05, 5, RM06, 6, 0.1);
  EXPECT_EQ(RM06(1, 1, 1), static_cast<float>(3.0 * 0.1));

  awaitErrorReport();
  // 3e300 is finite in double precision but has no float value, so the error arises when the
  // product is stored.
  DIPImageMul(RM05, 5, RM06, 6, 1e300);
  expectErrorReport("Image multiplication error.");
}

// The row check finds one non-finite value wherever it lies in rows of every length around
// the vector widths, and lets the largest finite values and negative zero pass.
TEST(FilterRowCheck, FindsOneNonFiniteValueAnywhere) {
  for (size_t n = 0; n <= 21; ++n) {
    std::vector<float> row(n, -FLT_MAX);
    // Even positions alternate between FLT_MAX and -0, odd ones hold -FLT_MAX. A check that added
    // the values up could overflow on such a row and report it wrongly.
    for (size_t k = 0; k < n; k += 2) row[k] = k % 4 == 0 ? FLT_MAX : -0.0f;
    EXPECT_FALSE(anyNonFinite(row.data(), n)) << n;
    for (size_t k = 0; k < n; ++k)
      for (float bad : {INFINITY, -INFINITY, NAN}) {
        // A fresh copy keeps the row at exactly one bad value, so a hit can only come from
        // position k.
        std::vector<float> r = row;
        r[k] = bad;
        EXPECT_TRUE(anyNonFinite(r.data(), n)) << n << " " << k << " " << bad;
      }
  }
}

}  // namespace
}  // namespace qlb::test
