// Elevation models from norm contours, on small hand fixtures: the value between two
// contours, too few hits, the ray directions seen in the test protocol, the weights, the
// modes and the checks of the parameters, hits on the frame, the linear pairs and the cubic
// through four hits with and without the coefficient table.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/workfolder.h"
#include "numerics/cct.h"
#include "relief/norm_contours.h"
#include "relief_fixture.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

constexpr float kEmpty = -9999.0f;

class NormContours : public ReliefTest {
 protected:
  void SetUp() override {
    ReliefTest::SetUp();
    resetCctGlobals();
    empty(W, H);
  }
  void TearDown() override {
    TestFlag = 0;
    resetCctGlobals();
    ReliefTest::TearDown();
  }
  // RM00: every pixel, frame included, empty.
  static void empty(int32_t X, int32_t Y) { constant(0, X, Y, 1, kEmpty); }
  // Sends one of the three commands as the Model menu does.
  static void run(const char* command, int32_t R, int32_t N, int32_t mode) {
    CommandRequest r{command, "UN0", R, N, mode, 0, 0, 0, "", ""};
    squeeze(r);
  }
  static constexpr int32_t W = 21, H = 11;
};

TEST_F(NormContours, MidwayBetweenTwoContours) {
  // Contours 100 and 110 along columns 5 and 15 (frame rows included); the pixel (10, 6)
  // lies midway. Four rays find only the two contours (along the rows nothing): it stays
  // empty. Eight rays find three hits on either side at equal distances: 105.
  image(0, W, H, 1, [](int32_t x, int32_t, int32_t) { return x == 5 ? 100.0 : (x == 15 ? 110.0 : kEmpty); });
  const FIXMatrix contours = RM00;
  struct Case {
    const char* command;
    int32_t N;
    float want;
  };
  for (const Case& c : {Case{"Norm2DHMKon", 4, kEmpty}, Case{"Norm2DHMKon", 8, 105},
                        Case{"Norm2DHMLin", 2, kEmpty}, Case{"Norm2DHMLin", 4, 105}}) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.N));
    RM00 = contours;
    run(c.command, 50, c.N, 1);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_FLOAT_EQ(RM00(10, 6, 1), c.want);
    // Contour pixels are copied with P = 0; the outermost ring stays 0.
    EXPECT_EQ(RM00(5, 6, 1), 100.0f);
    EXPECT_EQ(RM00(-15, 6, 1), 0.0f);
    EXPECT_EQ(RM00(10, H + 16, 1), 0.0f);
  }
  EXPECT_EQ(platform().statusText(), "Norme contour interpolation, linear, Weight 1: Finished.");
}

TEST_F(NormContours, ProtocolShowsTheRaysThatHitInTestMode) {
  // Contours fill every column from 13 on; from (10, 5) only rays pointing east meet them:
  // of four rays (90, 180, 270, 360 degrees) one, of seven (51.4, 102.9, 154.3, ...) three.
  image(0, W, H, 1, [](int32_t x, int32_t, int32_t) { return x >= 13 ? 50.0 : kEmpty; });
  const FIXMatrix contours = RM00;
  TestFlag = -1;
  for (int32_t N : {4, 7}) {
    SCOPED_TRACE(N);
    RM00 = contours;
    run("Norm2DHMKon", 50, N, 1);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RMMatrix(18)(10, 5, 1), N == 4 ? 1.0f : 3.0f);
    EXPECT_EQ(RMMatrix(18)(10, 5, 2), N == 4 ? 1.0f : 3.0f);  // weight 1 each
    EXPECT_EQ(RMMatrix(18)(14, 5, 1), 0.0f);                  // a contour pixel
    EXPECT_EQ(RMHdr[18].ImgNofB, 2);
  }
  // Outside test mode the protocol image is made but stays clear.
  TestFlag = 0;
  RM00 = contours;
  run("Norm2DHMKon", 50, 7, 1);
  EXPECT_EQ(RMUsed[18], -1);
  EXPECT_EQ(RMMatrix(18)(10, 5, 1), 0.0f);
}

TEST_F(NormContours, WeightsByDistance) {
  // From (10, 5): 10 at distance 1 to the east, 0 at distance 10 to the west and to the
  // north; nothing to the south. Weight 1: the mean 10 / 3; weight 1/d: (10 x 1) / 1.2.
  empty(W, H);
  RM00(11, 5, 1) = 10;
  RM00(0, 5, 1) = 0;
  RM00(10, 15, 1) = 0;
  const FIXMatrix contours = RM00;
  struct Case {
    int32_t mode;
    float want;
  };
  for (const Case& c : {Case{1, 10.0f / 3}, Case{3, static_cast<float>(10 / 1.2)}}) {
    SCOPED_TRACE(c.mode);
    RM00 = contours;
    run("Norm2DHMKon", 50, 4, c.mode);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_FLOAT_EQ(RM00(10, 5, 1), c.want);
  }
}

TEST_F(NormContours, ModesNameTheirWeightAndRestoringOrFail) {
  image(0, W, H, 1, [](int32_t x, int32_t, int32_t) { return x == 5 ? 100.0 : (x == 15 ? 110.0 : kEmpty); });
  const FIXMatrix contours = RM00;
  struct Case {
    int32_t mode;
    const char* name;
  };
  const Case cases[] = {
      {0, ", Weight 1 : Finished."},
      {7, ", Weight 1/d³ : Finished."},
      {16, ", Weight 1/d³, restoring : Finished."},
      {23, ", Weight 1/d, restoring and smoothing : Finished."},
      {30, ", Weight 1, restoring and smoothing : Finished."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    RM00 = contours;
    run("Norm2DHMKon", 50, 8, c.mode);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(platform().statusText(), std::string("Norme contour interpolation, constant") + c.name);
    // Restoring empties the contour pixels first and then fills them from around.
    if (c.mode >= 10) {
      EXPECT_NE(RM00(5, 6, 1), kEmpty);
    }
    EXPECT_EQ(RMUsed[28], 0);
  }
  // A digit that is no byte fails before the target is touched.
  for (int32_t mode : {-1, 2560}) {
    SCOPED_TRACE(mode);
    RM00 = contours;
    resetErrorGlobals();
    run("Norm2DHMKon", 50, 8, mode);
    EXPECT_EQ(FIXErrCode, 86);
    EXPECT_TRUE(RM00 == contours);
  }
}

TEST_F(NormContours, ParametersOutOfRangeChangeNothing) {
  image(0, W, H, 1, [](int32_t x, int32_t, int32_t) { return x == 5 ? 100.0 : kEmpty; });
  const FIXMatrix contours = RM00;
  struct Case {
    const char* command;
    int32_t R, N;
    const char* text;
  };
  const Case cases[] = {
      {"Norm2DHMKon", 2, 3, "SUBDhmNormGen: MaxRadius < 3. Abort."},
      {"Norm2DHMLin", 501, 1, "SUBDhmNormGen: MaxRadius > 500. Abort."},
      {"Norm2DHMKon", 3, 3, "SUBDhmNormGen: Number of search rays < 4. Abort."},
      {"Norm2DHMKub", 500, 1, "SUBDhmNormGen: Number of search rays < 2. Abort."},
      {"Norm2DHMLin", 50, 361, "SUBDhmNormGen: Number of search rays > 360. Abort."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    resetErrorGlobals();
    ui.boxes.clear();
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    RMUsed[18] = 0;
    run(c.command, c.R, c.N, 1);
    EXPECT_EQ(FIXErrCode, 97);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, c.text);
    EXPECT_EQ(ui.boxes[0].title, "Error message");
    EXPECT_TRUE(RM00 == contours);
    EXPECT_EQ(RMUsed[18], 0);
  }
  // N 3 is enough for the pairs.
  resetErrorGlobals();
  run("Norm2DHMLin", 3, 3, 1);
  EXPECT_EQ(FIXErrCode, 0);
}

TEST_F(NormContours, FrameHeightsAreHitsLikeContours) {
  // Empty inside, 7 in the frame: every ray of every pixel ends on the frame.
  image(0, W, H, 1, [](int32_t x, int32_t y, int32_t) { return x >= 1 && x <= W && y >= 1 && y <= H ? kEmpty : 7.0; });
  run("Norm2DHMKon", 50, 12, 3);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(mismatches(0, 1, 1, W, 1, H, 7.0f, 1e-5f), 0);
}

TEST_F(NormContours, SmoothingKeepsTheGapsTheRestoringLeft) {
  // Contours 100 and 110 along columns 5 and 9 of a long strip: pixels far east meet one of
  // them at most once and stay empty after the restoring. The low pass must neither turn
  // those gaps into heights nor pull their neighbours towards -9999.
  empty(61, 11);
  image(0, 61, 11, 1, [](int32_t x, int32_t, int32_t) { return x == 5 ? 100.0 : (x == 9 ? 110.0 : kEmpty); });
  run("Norm2DHMKon", 50, 8, 21);
  ASSERT_EQ(FIXErrCode, 0);
  int32_t gaps = 0, heights = 0, wrong = 0;
  for (int32_t y = 1; y <= 11; ++y)
    for (int32_t x = 1; x <= 61; ++x) {
      const float z = RM00(x, y, 1);
      if (z == kEmpty)
        ++gaps;
      else if (z >= 100 - 1e-3f && z <= 110 + 1e-3f)
        ++heights;
      else if (++wrong <= 3)
        ADD_FAILURE() << "(" << x << ", " << y << "): " << z;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(gaps, 0);
  EXPECT_GT(heights, 0);
}

TEST_F(NormContours, RunIntoAnotherRegisterKeepsTheSourceAndGivesTheSameModel) {
  // The restoring modes (P 1 and 2): a run from register 0 into register 1 leaves register 0
  // as it was, and gives what the run into register 0 itself gives, bit for bit.
  image(0, W, H, 1, [](int32_t x, int32_t y, int32_t) {
    const int32_t s = x + 2 * y;
    return s % 9 == 0 ? 10.0 * (s / 9) : kEmpty;
  });
  const FIXMatrix contours = RM00;
  for (int32_t mode : {13, 23}) {
    using Procedure = void (*)(FIXMatrix&, int32_t, FIXMatrix&, int32_t, int32_t&, int32_t&, int32_t&);
    for (Procedure procedure : {&SUBDhmNormGenConst, &SUBDhmNormGenLin, &SUBDhmNormGenCub}) {
      SCOPED_TRACE("mode " + std::to_string(mode));
      RM00 = contours;
      int32_t R = 20, N = 8, m = mode;
      procedure(RM00, 0, RMMatrix(1), 1, R, N, m);
      ASSERT_EQ(FIXErrCode, 0);
      ASSERT_EQ(RM00.count(), contours.count());
      EXPECT_EQ(std::memcmp(RM00.data(), contours.data(), contours.count() * sizeof(float)), 0);
      R = 20, N = 8, m = mode;
      procedure(RM00, 0, RM00, 0, R, N, m);
      ASSERT_EQ(FIXErrCode, 0);
      const FIXMatrix& other = RMMatrix(1);
      ASSERT_EQ(RM00.count(), other.count());
      EXPECT_EQ(std::memcmp(RM00.data(), other.data(), other.count() * sizeof(float)), 0);
    }
  }
}

TEST_F(NormContours, AbortKeepsTheRowsUpToItsRowAndNoMore) {
  // Rows far enough from the top and bottom for every ray are searched several at a time;
  // an abort on one of them (row 20, the third poll after the command's first) must leave that row and those before
  // it done and the rows after it as they were (0), and show no position past it.
  constexpr int32_t X = 40, Y = 60;
  empty(X, Y);
  image(0, X, Y, 1, [](int32_t x, int32_t y, int32_t) {
    return (x + 2 * y) % 9 == 0 ? 10.0 * ((x + 2 * y) / 9) : double(kEmpty);
  });
  const FIXMatrix contours = RM00;
  run("Norm2DHMLin", 6, 8, 1);
  ASSERT_EQ(FIXErrCode, 0);
  const FIXMatrix done = RM00;
  RM00 = contours;
  ui.auxHistory.clear();
  ui.pollCount = 0;
  ui.abortOnPoll = 3;
  run("Norm2DHMLin", 6, 8, 1);
  ui.abortOnPoll = 0;
  ASSERT_EQ(FIXErrCode, err::Abort);
  ASSERT_GE(ui.statusHistory.size(), 3u);
  ASSERT_EQ(ui.statusHistory[ui.statusHistory.size() - 3], "Norme contour interpolation, linear, Weight 1: Address 20");
  ASSERT_FALSE(ui.auxHistory.empty());
  EXPECT_EQ(ui.auxHistory.back(), "POS 00040, 00020");
  int32_t differing = 0, nonzero = 0, doneAfter = 0;
  for (int32_t y = -14; y <= Y + 15; ++y)
    for (int32_t x = -14; x <= X + 15; ++x) {
      if (y <= 20)
        differing += RM00(x, y, 1) != done(x, y, 1);
      else {
        nonzero += RM00(x, y, 1) != 0.0f;
        doneAfter += done(x, y, 1) != 0.0f;
      }
    }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(nonzero, 0);
  EXPECT_GT(doneAfter, 0);
}

// ---- cubic --------------------------------------------------------------------------------

class CubicNormContours : public NormContours {
 protected:
  // The pixel (20, 10) with, along its row, 120 at column 21, 130 at 23, 110 at 18 and 100
  // at 14: the axis of its east-west pair runs 0, 2, 5, 9 from the far east hit, the pixel at
  // 3. Its two diagonal pairs meet 50 four times (all equal); the column pair meets nothing.
  void SetUp() override {
    NormContours::SetUp();
    empty(40, 20);
    RM00(21, 10, 1) = 120;
    RM00(23, 10, 1) = 130;
    RM00(18, 10, 1) = 110;
    RM00(14, 10, 1) = 100;
    for (int32_t k : {1, 5}) {
      RM00(20 + k, 10 + k, 1) = 50;
      RM00(20 - k, 10 - k, 1) = 50;
      RM00(20 + k, 10 - k, 1) = 50;
      RM00(20 - k, 10 + k, 1) = 50;
    }
    contours = RM00;
  }
  // The cubic through (0, 130), (2, 120), (5, 110), (9, 100) at 3, by Lagrange's weights
  // -2/15, 6/7, 3/10, -1/42; the two diagonal pairs give 50 each (weight 1).
  static constexpr double kCubicAt3 = 130 * (-2.0 / 15) + 120 * (6.0 / 7) + 110 * 0.3 + 100 * (-1.0 / 42);
  static constexpr double kWant = (50 + kCubicAt3 + 50) / 3;
  // The number the protocol gives behind a label.
  static int64_t count(const std::string& protocol, const std::string& label) {
    const size_t at = protocol.find(label);
    if (at == std::string::npos) return -1;
    return std::stoll(protocol.substr(at + label.size()));
  }
  FIXMatrix contours;
};

TEST_F(CubicNormContours, WithoutTableTheSolverWorksAndTheTableCountsAsNotLoaded) {
  CCTReady = -1;  // claimed, but register 23 holds no table
  ui.allowUnexpectedBoxes = true;
  run("Norm2DHMKub", 50, 4, 1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_NEAR(RM00(20, 10, 1), kWant, 1e-4);
  EXPECT_EQ(CCTReady, 0);
  EXPECT_EQ(platform().statusText(), "Norme contour interpolation, cubic (algebraic), Weight 1: Finished.");
  // The run protocol: every pair of the run solved algebraically or trivially.
  ASSERT_EQ(ui.textWindows.size(), 1u);
  EXPECT_TRUE(ui.textWindows[0].monospaced);
  const std::string& t = ui.textWindows[0].text;
  EXPECT_EQ(count(t, "Complete ray pairs evaluated"), count(t, "Trivial solutions (equal heights)") +
                                                           count(t, "Algebraic solutions"))
      << t;
  EXPECT_EQ(count(t, "Solutions from the coefficient table"), 0) << t;
  EXPECT_GE(count(t, "Algebraic solutions"), 1) << t;
}

TEST_F(CubicNormContours, TableAndSolverAgreeOnWholeGaps) {
  TempDir dir;
  const std::string saved = workFolder();
  setWorkFolder(dir.path());
  SUBCctGenerate(-1);
  setWorkFolder(saved);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(CCTReady, -1);
  RM00 = contours;
  ui.allowUnexpectedBoxes = true;
  run("Norm2DHMKub", 50, 4, 1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_NEAR(RM00(20, 10, 1), kWant, 1e-4);
  EXPECT_EQ(CCTReady, -1);
  EXPECT_EQ(platform().statusText(), "Norme contour interpolation, cubic (by means of CCT), Weight 1: Finished.");
  EXPECT_GE(count(ui.textWindows.back().text, "Solutions from the coefficient table"), 1);
}

TEST_F(CubicNormContours, EqualHeightsGiveThatHeight) {
  // The far east hit moves to column 26: on the same height a far hit must lie more than 3
  // (rounded city-block distance) from the near one.
  RM00(23, 10, 1) = kEmpty;
  RM00(26, 10, 1) = 100;
  for (int32_t y = -15; y <= 36; ++y)
    for (int32_t x = -15; x <= 56; ++x)
      if (RM00(x, y, 1) != kEmpty) RM00(x, y, 1) = 100;
  ui.allowUnexpectedBoxes = true;
  run("Norm2DHMKub", 50, 4, 1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00(20, 10, 1), 100.0f);
}

TEST_F(CubicNormContours, FarHitsBeyondTheRadiusDoNotCount) {
  // With a radius of 5 the far west hit at distance 6 is out of reach: the east-west pair
  // is incomplete and two pairs are too few.
  ui.allowUnexpectedBoxes = true;
  run("Norm2DHMKub", 5, 4, 1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00(20, 10, 1), kEmpty);
}

}  // namespace
}  // namespace qlb::test
