/*
 * Tests DIPFirCascade, which filters an image with one row of weights along the lines and then
 * along the columns, so that one pass equals a plain filter with the outer product of that row.
 * The weights come from row 1 of FIRMatrix, the line result goes through the scratch register
 * RM31, and the output lands in RM00. Both steps scale by the square root of D1, and the column
 * step adds D2. D1 and the pass count are written back, so the tests pass local variables and set
 * them anew for each call.
 */
#include "filters/fir_cascade.h"

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "filters/fir_filter.h"
#include "filter_fixture.h"

namespace qlb::test {
namespace {

using FirCascade = FilterTest;

// Writes only as many cells as there are weights; the rest of FIRMatrix keeps its contents, so the
// length given to the filter has to match.
void firstRow(std::initializer_list<float> w) {
  int32_t b = 1;
  for (float v : w) FIRMatrix(1, b++) = v;
}

TEST_F(FirCascade, LengthBeyond33TouchesNothing) {
  constant(4, 5, 4, 1, 7.0f);
  constant(0, 3, 3, 1, 2.0f);
  // Full copies, so that the comparison at the end covers bounds and pixels the call might have
  // touched.
  const FIXMatrix before31 = RM31;
  const FIXMatrix before0 = RM00;
  float D1 = 0.25f;
  int32_t passes = 0;
  DIPFirCascade(RM04, 4, RM00, 0, FIRMatrix, 34, D1, 0, passes);
  EXPECT_EQ(ui.statusText(), "Cascaded FIR filter: Impulse response larger than 33x33 - filter aborted.");
  // The refusal shows only as a status text, not as an error code. It comes before any argument is
  // adjusted: D1 stays 0.25 and passes stays 0, where an accepted call would return 0.5 and 1.
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(D1, 0.25f);
  EXPECT_EQ(passes, 0);
  EXPECT_TRUE(RM31 == before31);
  EXPECT_TRUE(RM00 == before0);
  EXPECT_EQ(RMUsed[31], 0);
}

// A single 1 at (0, 0): the result at (x, y) is K(1, e + 1 - x) x K(1, e + 1 - y), so the
// table shows which weight meets which neighbour in each pass, the square root of D1 in
// each pass and D2 once per column pass.
TEST_F(FirCascade, OrientationFactorOffsetAndEvenLength) {
  struct Case {
    const char* name;
    int32_t L;
    std::vector<float> w;
    float D1, D2;
    std::function<float(int32_t, int32_t)> want;  // for the pixels near (0, 0)
  };
  // Weights count from 1; an index outside the list gives 0, which covers the pixels the single 1
  // does not reach.
  auto K = [](const std::vector<float>& w, int32_t i) { return i >= 1 && i <= int32_t(w.size()) ? w[i - 1] : 0.0f; };
  // Unequal weights reveal the orientation: (-1, -1) gets 4 x 3 x 3 + 0.5 = 36.5, while (1, 1)
  // gets 4 x 1 x 1 + 0.5 = 4.5.
  const std::vector<float> w3 = {1, 2, 3};
  // With L 4 the reach is e = 2 to either side, so five weights are read. Only the fifth is set,
  // which moves the 1 from (0, 0) to (-2, -2).
  const std::vector<float> w4 = {0, 0, 0, 0, 1};
  const Case cases[] = {
      {"3 weights, D1 4 gives 2 per pass", 3, w3, 4, 0.5f,
       [&](int32_t x, int32_t y) { return 4 * K(w3, 2 - x) * K(w3, 2 - y) + 0.5f; }},
      {"even length 4 reads K(1, 5)", 4, w4, 1, 0,
       [&](int32_t x, int32_t y) { return K(w4, 3 - x) * K(w4, 3 - y); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetFIRMatrix();
    image(4, 8, 8, 1, [](int32_t x, int32_t y, int32_t) { return x == 0 && y == 0 ? 1 : 0; });
    for (size_t i = 0; i < c.w.size(); ++i) FIRMatrix(1, int32_t(i) + 1) = c.w[i];
    float D1 = c.D1;
    int32_t passes = 1;
    DIPFirCascade(RM04, 4, RM00, 0, FIRMatrix, c.L, D1, c.D2, passes);
    ASSERT_EQ(FIXErrCode, 0);
    for (int32_t y = -4; y <= 4; ++y)
      for (int32_t x = -4; x <= 4; ++x) EXPECT_EQ(RM00(x, y, 1), c.want(x, y)) << x << ", " << y;
  }
}

TEST_F(FirCascade, ConstantImageKeepsItsValueUpToTheComputedEdge) {
  // 9 weights 1 and D1 1/81 on 10 everywhere: 10 in the columns and rows the passes compute,
  // the first and last rows included (the line pass filters every row), 0 outside.
  constant(4, 7, 6, 2, 10.0f);
  firstRow({1, 1, 1, 1, 1, 1, 1, 1, 1});
  float D1 = 1.0f / 81;
  int32_t passes = 1;
  DIPFirCascade(RM04, 4, RM00, 0, FIRMatrix, 9, D1, 0, passes);
  ASSERT_EQ(FIXErrCode, 0);
  // The written-back factor is the root taken in double and rounded to float, so the expected
  // value is formed the same way and compared exactly.
  EXPECT_EQ(D1, static_cast<float>(std::sqrt(static_cast<double>(1.0f / 81))));
  EXPECT_TRUE(statusSeen("Cascaded FIR filter: Finished."));
  for (int32_t b = 1; b <= 2; ++b) {
    // Nine weights reach e = 4 pixels to either side, so the computed area starts at -15 + 4 = -11
    // and ends 4 short of the frame's upper bounds. The four checks after this one cover the zero
    // ring, side by side.
    EXPECT_EQ(mismatches(0, b, -11, 7 + 12, -11, 6 + 12, 10.0f, 1e-5f), 0);
    EXPECT_EQ(mismatches(0, b, -15, -12, -15, 6 + 16, 0.0f), 0);
    EXPECT_EQ(mismatches(0, b, 7 + 13, 7 + 16, -15, 6 + 16, 0.0f), 0);
    EXPECT_EQ(mismatches(0, b, -15, 7 + 16, -15, -12, 0.0f), 0);
    EXPECT_EQ(mismatches(0, b, -15, 7 + 16, 6 + 13, 6 + 16, 0.0f), 0);
  }
}

// Mean values of every length over several passes: a constant image stays constant in every
// image pixel, corners included. Before, from L = 19 on the later passes read the zeros the
// earlier ones left in the frame (100 became 26.5 in the corners with L 33 and two passes).
TEST_F(FirCascade, ConstantImageStaysConstantOverEveryPass) {
  constexpr int32_t W = 40, H = 30;
  for (int32_t L : {9, 17, 19, 25, 33}) {
    for (int32_t passes : {1, 2, 3}) {
      SCOPED_TRACE("L " + std::to_string(L) + ", passes " + std::to_string(passes));
      constant(4, W, H, 2, 100.0f);
      for (int32_t i = 1; i <= L; ++i) FIRMatrix(1, i) = 1;
      // The root of this is 1 / L per direction, so L weights of 1 sum to 1 and the constant is
      // kept.
      float D1 = 1.0f / static_cast<float>(L * L);
      // A copy, because the call writes the pass count back through its reference.
      int32_t p = passes;
      DIPFirCascade(RM04, 4, RM00, 0, FIRMatrix, L, D1, 0, p);
      ASSERT_EQ(FIXErrCode, 0);
      for (int32_t b = 1; b <= 2; ++b) EXPECT_EQ(mismatches(0, b, 1, W, 1, H, 100.0f, 1e-3f), 0) << b;
      // The ring outside the computed area holds 0, as after one pass.
      const int32_t e = L / 2;
      // For L 33, e is 16 and the zero columns run from -15 to 0, so the computed area is then
      // exactly the image.
      EXPECT_EQ(mismatches(0, 1, -15, -16 + e, -15, H + 16, 0.0f), 0);
      EXPECT_EQ(mismatches(0, 1, -15, W + 16, H + 17 - e, H + 16, 0.0f), 0);
    }
  }
}

TEST_F(FirCascade, PassesAndFactorAreWrittenBack) {
  struct Case {
    int32_t passes, want;
    float D1, wantD1;
  };
  // The pass count is limited to 1 .. 8. D1 comes back as its root, taken once whatever the number
  // of passes: 4 gives 2 even with 8 of them.
  const Case cases[] = {{0, 1, 0.25f, 0.5f}, {-5, 1, 1, 1}, {12, 8, 4, 2}, {3, 3, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.passes);
    constant(4, 3, 3, 1, 1.0f);
    firstRow({1});
    int32_t passes = c.passes;
    float D1 = c.D1;
    DIPFirCascade(RM04, 4, RM00, 0, FIRMatrix, 1, D1, 0, passes);
    EXPECT_EQ(passes, c.want);
    EXPECT_EQ(D1, c.wantD1);
  }
}

TEST_F(FirCascade, TwoPassesCountFourStepsAndAddTheOffsetTwice) {
  constant(4, 4, 30, 1, 0.0f);
  firstRow({1});
  float D1 = 1;
  int32_t passes = 2;
  DIPFirCascade(RM04, 4, RM00, 0, FIRMatrix, 1, D1, 3, passes);
  ASSERT_EQ(FIXErrCode, 0);
  // A weight of 1 copies the zeros and each column pass adds 3, so two passes give 6. With length
  // 1 nothing is lost at the edges and the whole frame is computed.
  EXPECT_EQ(mismatches(0, 1, -15, 4 + 16, -15, 30 + 16, 6.0f), 0);
  for (const char* step : {"1/4", "2/4", "3/4", "4/4"})
    EXPECT_TRUE(statusSeen(std::string("Cascaded FIR filter ") + step + ": Address 20")) << step;
  // RM31 shown after each line pass; released at the end.
  EXPECT_EQ(ui.shownRegisters, (std::vector<int32_t>{31, 31}));
  EXPECT_EQ(RMUsed[31], 0);
  // A released scratch register is shrunk to these minimal bounds.
  EXPECT_EQ(RM31.lbound(1), 0);
  EXPECT_EQ(RM31.ubound(1), 1);
  EXPECT_EQ(RM31.ubound(2), 1);
  EXPECT_EQ(RM31.ubound(3), 1);
}

TEST_F(FirCascade, ScratchHeaderDisplayFlagAndTargetHeader) {
  constant(4, 5, 4, 3, 1.0f);
  constant(0, 2, 2, 1, 0.0f);
  RMHdr[4].RadMode = "RGB";
  const FIXHeader target = RMHdr[0];
  firstRow({1, 1, 1});
  TestFlag = -1;  // the scratch register stays for inspection
  float D1 = 1;
  int32_t passes = 1;
  // The final -1 suppresses the display of RM31 after the line pass.
  DIPFirCascade(RM04, 4, RM00, 0, FIRMatrix, 3, D1, 0, passes, -1);
  // Set back before the first ASSERT, which would leave the test early and let the global flag
  // reach later tests.
  TestFlag = 0;
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(ui.shownRegisters.empty());
  // The filter resizes RM00 to three bands but leaves its header alone; bringing the header up to
  // date is up to the caller.
  EXPECT_EQ(RMHdr[0], target);
  FIXHeader scratch = RMHdr[4];
  scratch.RadMode = "MONO";
  // The scratch header is the source's with RadMode set to MONO, since RM31 holds one band at a
  // time even for a source of three.
  EXPECT_EQ(RMHdr[31], scratch);
  EXPECT_EQ(RMUsed[31], -1);
  EXPECT_EQ(RM31.lbound(1), -15);
  EXPECT_EQ(RM31.ubound(1), 5 + 16);
  EXPECT_EQ(RM31.ubound(2), 4 + 16);
  EXPECT_EQ(RM31.ubound(3), 1);
  EXPECT_EQ(RM00.ubound(3), 3);
}

TEST_F(FirCascade, Gauss9EqualsThePlainFilterOfTheOuterProduct) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> val(0, 1000);
  image(4, 40, 30, 1, [&](int32_t, int32_t, int32_t) { return val(rng); });
  // The weights sum to 256, and 256 x 256 = 65536, hence the factor 1 / 65536. As the first weight
  // is 1, row 1 of the outer product is this list itself, so one FIRMatrix serves both filters.
  const float w[] = {1, 8, 28, 56, 70, 56, 28, 8, 1};
  for (int32_t i = 1; i <= 9; ++i)
    for (int32_t j = 1; j <= 9; ++j) FIRMatrix(i, j) = w[i - 1] * w[j - 1];
  DIPFirFilter(RM04, 4, RM08, 8, FIRMatrix, 9, 9, 1.0f / 65536, 0);
  ASSERT_EQ(FIXErrCode, 0);
  float D1 = 1.0f / 65536;
  int32_t passes = 1;
  DIPFirCascade(RM04, 4, RM00, 0, FIRMatrix, 9, D1, 0, passes);
  ASSERT_EQ(FIXErrCode, 0);
  int wrong = 0;
  // Compares only the area that nine weights can compute, frame pixels included. The tolerance
  // allows for the different rounding of one summation and two.
  for (int32_t y = -11; y <= 30 + 12; ++y)
    for (int32_t x = -11; x <= 40 + 12; ++x)
      if (std::fabs(RM00(x, y, 1) - RM08(x, y, 1)) > 1e-3f && ++wrong <= 3)
        ADD_FAILURE() << x << ", " << y << ": " << RM00(x, y, 1) << " != " << RM08(x, y, 1);
  EXPECT_EQ(wrong, 0);
}

TEST_F(FirCascade, AbortStopsWithoutFinishing) {
  constant(4, 4, 60, 1, 1.0f);
  firstRow({1});
  ui.abortOnPoll = 2;
  float D1 = 1;
  int32_t passes = 1;
  DIPFirCascade(RM04, 4, RM00, 0, FIRMatrix, 1, D1, 0, passes);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_FALSE(statusSeen("Cascaded FIR filter: Finished."));
  // After an abort RM31 is still marked as used, unlike after a finished run.
  EXPECT_EQ(RMUsed[31], -1);
}

TEST_F(FirCascade, FailuresPassToTheCallerWithTheStageNamed) {
  // Three neighbours of 3e38 sum to 9e38, beyond the float range of about 3.4e38, so the line step
  // already fails.
  constant(4, 4, 4, 1, 3e38f);
  firstRow({1, 1, 1});
  float D1 = 1;
  int32_t passes = 1;
  // A direct call lets the failure through as an exception, with the stage left in ErrSubtext.
  EXPECT_THROW(DIPFirCascade(RM04, 4, RM00, 0, FIRMatrix, 3, D1, 0, passes), QlbFailure);
  EXPECT_EQ(ErrSubtext, "Cascaded FIR filter: Error in line filtering");
  D1 = -1;
  EXPECT_THROW(DIPFirCascade(RM04, 4, RM00, 0, FIRMatrix, 3, D1, 0, passes), QlbFailure);
}

TEST_F(FirCascade, CommandFiltersTheAccumulator) {
  constant(0, 6, 5, 1, 4.0f);
  firstRow({1, 2, 1});
  const CommandRequest r = send("FIR-Filter, kaskadiert", 3, 0, 1.0 / 16, 1);
  ASSERT_EQ(FIXErrCode, 0);
  // The weights sum to 4 and the root of 1/16 is 1/4, so the 4 is kept and the offset makes it 5.
  // Three weights lose one pixel at each side of the frame.
  EXPECT_EQ(mismatches(0, 1, -14, 6 + 15, -14, 5 + 15, 5.0f, 1e-5f), 0);
}

}  // namespace
}  // namespace qlb::test
