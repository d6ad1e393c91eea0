/*
 * Runs the gradient filter through send on register 0 and checks the magnitude it leaves there.
 * The result is the root of the squared east-west and north-south differences, each taken between
 * the neighbours on either side of a pixel. Ramps settle the scale and the inversion, a single
 * bright pixel the weights of each operator, and the remaining tests large values, overflow and
 * abort. Each run replaces the image, so it is built again every time.
 */
#include "filters/gradient_filter.h"

#include <cmath>
#include <functional>
#include <string>

#include "filter_fixture.h"

namespace qlb::test {
namespace {

using GradientFilter = FilterTest;

TEST_F(GradientFilter, RampsAndConstantInEveryModeWithAndWithoutInversion) {
  struct Image {
    const char* name;
    std::function<float(int32_t, int32_t)> f;
    // On a ramp of 1 per pixel the neighbours on either side differ by 2. The operators weight
    // their three rows or columns to a total of 1, so all modes give the same 2.
    float magnitude;
  };
  const Image images[] = {
      {"rising eastwards", [](int32_t x, int32_t) { return static_cast<float>(x); }, 2},
      {"rising northwards", [](int32_t, int32_t y) { return static_cast<float>(y); }, 2},
      {"constant", [](int32_t, int32_t) { return 7.0f; }, 0},
  };
  struct Inversion {
    const char* text;
    bool on;
  };
  // Inversion needs one of the two upper-case words as the whole text: NICHT INVERTIEREN contains
  // one of them and still does not invert.
  const Inversion inversions[] = {
      {"NICHT INVERTIEREN", false}, {"", false}, {"invers", false}, {"INVERTIEREN", true}, {"INVERS", true}};
  const int32_t W = 9, H = 6;
  for (const Image& im : images)
    for (const char* mode : {"PUNKT", "PREWITT", "SOBEL"})
      for (const Inversion& inv : inversions) {
        SCOPED_TRACE(std::string(im.name) + ", " + mode + ", " + inv.text);
        image(0, W, H, 2, [&](int32_t x, int32_t y, int32_t) { return im.f(x, y); });
        send("Gradientenfilter", 0, 0, 0, 0, mode, inv.text);
        ASSERT_EQ(FIXErrCode, 0);
        EXPECT_EQ(ui.statusText(), "Gradient filter: Finished.");
        const float want = inv.on ? 255 - im.magnitude : im.magnitude;
        for (int32_t b = 1; b <= 2; ++b) {
          EXPECT_EQ(mismatches(0, b, -14, W + 15, -14, H + 15, want), 0);
          EXPECT_EQ(mismatches(0, b, -15, -15, -15, H + 16, 0.0f), 0);
          EXPECT_EQ(mismatches(0, b, W + 16, W + 16, -15, H + 16, 0.0f), 0);
          EXPECT_EQ(mismatches(0, b, -15, W + 16, -15, -15, 0.0f), 0);
          // The outer ring is 0 with inversion too; it is not turned into 255.
          EXPECT_EQ(mismatches(0, b, -15, W + 16, H + 16, H + 16, 0.0f), 0);
        }
      }
}

TEST_F(GradientFilter, SinglePixelShowsEachOperator) {
  struct Case {
    const char* mode;
    float direct, diagonal;  // at the four direct and the four diagonal neighbours of the 9
  };
  // The values follow from the weights: Prewitt takes a third of each neighbour, 9 / 3 = 3, and
  // Sobel half of the middle one and a quarter of the outer ones, 4.5 and 2.25. A diagonal
  // neighbour enters both differences, hence the roots of 2 x 3 x 3 = 18 and 2 x 2.25 x 2.25. The
  // point-wise mode ignores diagonals.
  const Case cases[] = {
      {"PREWITT", 3, static_cast<float>(std::sqrt(18.0))},
      {"SOBEL", 4.5f, static_cast<float>(std::sqrt(2 * 2.25 * 2.25))},
      {"PUNKT", 9, 0},
      // Only the exact upper-case words select Prewitt and Sobel.
      {"prewitt", 9, 0},
      {"Prewitt", 9, 0},
      {"sobel", 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    constant(0, 7, 7, 1, 0.0f);
    RM00(4, 4, 1) = 9;
    send("Gradientenfilter", 0, 0, 0, 0, c.mode, "NICHT INVERTIEREN");
    ASSERT_EQ(FIXErrCode, 0);
    // The centre pixel has no weight in any operator, so the 9 does not show at its own place.
    EXPECT_EQ(RM00(4, 4, 1), 0.0f);
    for (auto [x, y] : {std::pair{3, 4}, {5, 4}, {4, 3}, {4, 5}}) EXPECT_EQ(RM00(x, y, 1), c.direct);
    for (auto [x, y] : {std::pair{3, 3}, {5, 3}, {3, 5}, {5, 5}}) EXPECT_EQ(RM00(x, y, 1), c.diagonal);
    EXPECT_EQ(RM00(6, 4, 1), 0.0f);
    EXPECT_EQ(RM00(4, 2, 1), 0.0f);
  }
}

TEST_F(GradientFilter, EmptyValueAndLargeDifferences) {
  // -9999 is a grey value like any other.
  constant(0, 7, 7, 1, 0.0f);
  RM00(4, 4, 1) = -9999;
  send("Gradientenfilter", 0, 0, 0, 0, "PUNKT", "");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM00(5, 4, 1), 9999.0f);

  // Differences of 2e19 both ways: their squares overflow single precision, their sum in
  // double precision does not.
  image(0, 7, 7, 1, [](int32_t x, int32_t y, int32_t) { return 1e19f * static_cast<float>(x + y); });
  send("Gradientenfilter", 0, 0, 0, 0, "PUNKT", "");
  ASSERT_EQ(FIXErrCode, 0);
  // The root is about 2.83e19 and fits a float again, although the sum 8e38 under it does not.
  EXPECT_FLOAT_EQ(RM00(4, 4, 1), static_cast<float>(std::sqrt(8e38)));
}

TEST_F(GradientFilter, OverflowIsReportedAlsoInTestMode) {
  for (int16_t flag : {int16_t{0}, int16_t{-1}}) {
    SCOPED_TRACE(flag);
    awaitErrorReport();
    TestFlag = flag;
    // Columns x - 1 and x + 1 hold 3e38 and -3e38: their difference is beyond the range.
    image(0, 6, 6, 1, [](int32_t x, int32_t, int32_t) { return (x + 16) % 4 < 2 ? 3e38f : -3e38f; });
    send("Gradientenfilter", 0, 0, 0, 0, "PREWITT", "");
    expectErrorReport("Gradient filter: Error.");
  }
}

TEST_F(GradientFilter, AbortLeavesTheRowsFinished) {
  image(0, 5, 50, 1, [](int32_t x, int32_t, int32_t) { return static_cast<float>(x); });
  ui.onPoll = [&](int) {
    if (ui.statusText() == "Gradient filter, band I: Address 20") FIXAbortFlag = -1;
  };
  send("Gradientenfilter", 0, 0, 0, 0, "SOBEL", "");
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(mismatches(0, 1, -14, 20, -14, 20, 2.0f), 0);
  // The source held x in these rows, so the zeros show that unfinished rows do not keep the old
  // image.
  EXPECT_EQ(mismatches(0, 1, -15, 21, 21, 66, 0.0f), 0);
}

}  // namespace
}  // namespace qlb::test
