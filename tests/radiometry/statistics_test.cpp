// The image statistics and the minimum/maximum search on small images whose every result
// is known by hand: fields, histogram cells, limit scans, the most frequent value, the
// step width, aborts, and images that must not be read beyond their matrix.

#include "radiometry/statistics.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "filters/filter_fixture.h"

namespace qlb::test {
namespace {

class Statistics : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    resetStatisticsGlobals();
  }
  // RM00: X x Y, band 1 from the values row by row (row 1 first), the frame 77777 so
  // that measuring it shows; levels black and white.
  void values(int32_t X, int32_t Y, const std::vector<float>& v, double black = 0, double white = 255) {
    image(0, X, Y, 1, [&](int32_t x, int32_t y, int32_t) {
      return x >= 1 && x <= X && y >= 1 && y <= Y ? v[static_cast<size_t>((y - 1) * X + x - 1)] : 77777.0f;
    });
    RMHdr[0].RadBLev = Fixed4::fromDouble(black);
    RMHdr[0].RadWLev = Fixed4::fromDouble(white);
  }
  void run(int32_t step = 1) {
    FIXErrCode = 0;
    SUBStaStatistics(RM00, 0, step);
  }
  static double histogramTotal() {
    return std::accumulate(STAResults.Histogram.begin(), STAResults.Histogram.end(), 0.0);
  }
  bool saw(const std::string& text) const {
    for (const std::string& s : ui.statusHistory)
      if (s == text) return true;
    return false;
  }
};

TEST_F(Statistics, TwoByTwoBandEveryField) {
  values(2, 2, {0, 0, 10, -9999});
  run();
  ASSERT_EQ(FIXErrCode, 0);
  const StatisticsRecord& r = STAResults;
  EXPECT_EQ(r.Pixels, 4);
  EXPECT_EQ(r.Sum, -9989);
  EXPECT_EQ(r.Mean, -2497.25);
  EXPECT_EQ(r.MinValue, -9999);
  EXPECT_EQ(r.MaxValue, 10);
  EXPECT_EQ(r.MinFilled, 0);
  EXPECT_EQ(r.SumFilled, 10);
  EXPECT_EQ(r.Filled, 3);
  EXPECT_EQ(r.Empty, 1);
  EXPECT_EQ(r.Zeros, 2);
  EXPECT_EQ(r.Below, 1);
  EXPECT_EQ(r.InRange, 3);
  EXPECT_EQ(r.Above, 0);
  EXPECT_EQ(r.ModeValue, 0);
  EXPECT_EQ(r.ModeCount, 2);
  // sqrt((2 * 2497.25^2 + 2507.25^2 + 7501.75^2) / 3)
  EXPECT_NEAR(r.Sigma, 5001.168888369998, 1e-9);
  // Thresholds 0.04 and 0.2: the first filled cell from either end.
  EXPECT_EQ(r.Limit99, 10);
  EXPECT_EQ(r.Limit95, 10);
  EXPECT_EQ(r.Limit5, -9999);
  EXPECT_EQ(r.Limit1, -9999);
  EXPECT_EQ(r.cell(0), 2);
  EXPECT_EQ(r.cell(10), 1);
  EXPECT_EQ(r.cell(-9999), 1);
  EXPECT_EQ(histogramTotal(), 4);
  EXPECT_EQ(ui.statusText(), "Image statistics: Finished");
  EXPECT_TRUE(saw("Image statistics 1/3 - sum and min/max pass"));
  EXPECT_TRUE(saw("Image statistics 2/3 - histogram, step width 1"));
  EXPECT_TRUE(saw("Image statistics 3/3 - histogram analyzing ..."));
  EXPECT_EQ(ui.progressValues.back(), 0);
}

TEST_F(Statistics, LimitsOfOneToHundred) {
  std::vector<float> v(100);
  std::iota(v.begin(), v.end(), 1.0f);
  values(10, 10, v);
  run();
  EXPECT_EQ(STAResults.Limit99, 99);
  EXPECT_EQ(STAResults.Limit95, 95);
  EXPECT_EQ(STAResults.Limit5, 6);
  EXPECT_EQ(STAResults.Limit1, 2);
  EXPECT_EQ(STAResults.Mean, 50.5);
  EXPECT_NEAR(STAResults.Sigma, 29.011491975882016, 1e-12);
  // All counts 1: the lowest wins.
  EXPECT_EQ(STAResults.ModeValue, 1);
  EXPECT_EQ(STAResults.ModeCount, 1);
  // Progress of pass 3: maximum 5, values 1 .. 5, then 0.
  const std::vector<float> tail(ui.progressValues.end() - 6, ui.progressValues.end());
  EXPECT_EQ(tail, (std::vector<float>{1, 2, 3, 4, 5, 0}));
}

TEST_F(Statistics, CellsOfSingleValues) {
  struct Case {
    float v;
    int32_t cell;
    double zeros, empty;
  };
  const Case cases[] = {
      {2.5f, 2, 0, 0},  {3.5f, 4, 0, 0},          {0.4f, 0, 0, 0},          {-0.0f, 0, 1, 0},
      {-9999.1f, -9999, 0, 0}, {-9999, -9999, 0, 1}, {300000, 220000, 0, 0}, {-300000, -220000, 0, 0},
      {-0.5f, 0, 0, 0}, {219999.5f, 220000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    values(1, 1, {c.v});
    run();
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(STAResults.cell(c.cell), 1);
    EXPECT_EQ(histogramTotal(), 1);
    EXPECT_EQ(STAResults.Zeros, c.zeros);
    EXPECT_EQ(STAResults.Empty, c.empty);
    // One pixel: every limit and the mode are its cell; none is skipped at the ends.
    EXPECT_EQ(STAResults.Limit99, c.cell);
    EXPECT_EQ(STAResults.Limit1, c.cell);
    EXPECT_EQ(STAResults.ModeValue, c.cell);
    EXPECT_EQ(STAResults.MinValue, c.v);
  }
}

TEST_F(Statistics, ModeTiesAndKeptModeValue) {
  values(5, 1, {7, 5, 3, 5, 3});
  run();
  EXPECT_EQ(STAResults.ModeValue, 3);
  EXPECT_EQ(STAResults.ModeCount, 2);

  // A histogram without any count (NaN pixels only) keeps the previous value.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  values(2, 1, {nan, nan});
  run();
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(STAResults.ModeCount, 0);
  EXPECT_EQ(STAResults.ModeValue, 3);
  EXPECT_EQ(STAResults.Limit99, -220001);
  EXPECT_EQ(STAResults.Limit1, 220001);
}

TEST_F(Statistics, NaNPixelsStayOutOfTheHistogram) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  values(4, 1, {nan, 1, nan, 2});
  run();
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(STAResults.Pixels, 4);
  EXPECT_EQ(histogramTotal(), 2);
  EXPECT_EQ(STAResults.cell(1), 1);
  EXPECT_EQ(STAResults.cell(2), 1);
  EXPECT_EQ(STAResults.MinValue, 1);
  EXPECT_EQ(STAResults.MaxValue, 2);
}

TEST_F(Statistics, StepWidthIsLimitedAndWrittenBack) {
  values(4, 4, std::vector<float>(16, 8));
  struct Case {
    int32_t given, used;
  };
  for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{20, 16}, Case{2, 2}}) {
    int32_t s = c.given;
    ui.statusHistory.clear();
    SUBStaStatistics(RM00, 0, s);
    EXPECT_EQ(s, c.used);
    EXPECT_TRUE(saw("Image statistics 2/3 - histogram, step width " + std::to_string(c.used)));
    // Step 2 samples 2 x 2 pixels and scales by 4; 16 takes one pixel and scales by 256.
    EXPECT_EQ(STAResults.cell(8), c.used == 2 ? 16 : c.used == 16 ? 256 : 16);
    EXPECT_EQ(STAResults.Sigma, 0);
  }
  // Without a step width: 1.
  SUBStaStatistics(RM00, 0);
  EXPECT_EQ(STAResults.cell(8), 16);
}

TEST_F(Statistics, SampledRowsAndColumnsAndScaledSigma) {
  // Step 2 on 3 x 3 reads (1,1), (3,1), (1,3), (3,3): 0, 2, 6, 8, each scaled by 4.
  values(3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  run(2);
  EXPECT_EQ(STAResults.Mean, 4);
  EXPECT_EQ(STAResults.cell(0), 4);
  EXPECT_EQ(STAResults.cell(2), 4);
  EXPECT_EQ(STAResults.cell(6), 4);
  EXPECT_EQ(STAResults.cell(8), 4);
  EXPECT_EQ(STAResults.cell(4), 0);
  // Q = 16 + 4 + 4 + 16 = 40; w = 4 * 40 / 8 = 20.
  EXPECT_DOUBLE_EQ(STAResults.Sigma, std::sqrt(20.0));
  EXPECT_EQ(STAResults.Pixels, 9);
}

TEST_F(Statistics, CountsAddUpOnARandomImage) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> value(-300, 600);
  std::vector<float> v(37 * 23);
  for (float& x : v) x = value(rng);
  for (size_t i = 0; i < v.size(); i += 7) v[i] = -9999;
  for (size_t i = 3; i < v.size(); i += 11) v[i] = 0;
  values(37, 23, v, 255, 0);
  run();
  const StatisticsRecord& r = STAResults;
  EXPECT_EQ(r.Pixels, 37 * 23);
  EXPECT_EQ(r.Filled + r.Empty, r.Pixels);
  EXPECT_EQ(r.Below + r.InRange + r.Above, r.Pixels);
  EXPECT_EQ(histogramTotal(), r.Pixels);
  EXPECT_LE(r.Limit1, r.Limit5);
  EXPECT_LE(r.Limit5, r.Limit95);
  EXPECT_LE(r.Limit95, r.Limit99);
  EXPECT_GT(r.Empty, 0);
  EXPECT_GT(r.Zeros, 0);
}

TEST_F(Statistics, AbortInThePassesKeepsWhatWasDone) {
  // 45 rows: the poll acts on rows 20 and 40 of each pass.
  values(3, 45, std::vector<float>(135, 1));
  run();
  const double sigma = STAResults.Sigma;
  values(3, 45, std::vector<float>(135, 9));
  ui.pollCount = 0;
  ui.abortOnPoll = 1;
  run();
  EXPECT_EQ(FIXErrCode, err::Abort);
  EXPECT_EQ(STAResults.Pixels, 60);
  EXPECT_EQ(ui.statusText(), "Image statistics 1/3 - sum and min/max pass: Aborted.");

  // Third poll: row 20 of pass 2; limits and mode keep the previous call's values.
  ui.pollCount = 0;
  ui.abortOnPoll = 3;
  run();
  EXPECT_EQ(FIXErrCode, err::Abort);
  EXPECT_EQ(STAResults.Pixels, 135);
  EXPECT_EQ(STAResults.ModeValue, 1);
  EXPECT_EQ(STAResults.Limit99, 1);
  EXPECT_EQ(STAResults.Sigma, sigma);
  EXPECT_EQ(ui.statusText(), "Image statistics 2/3 -- histogram, step width 1: Aborted.");
}

TEST_F(Statistics, HeaderBeyondTheMatrixIsAFailure) {
  values(3, 3, std::vector<float>(9, 1));
  RMHdr[0].ImgXXXX = 40;  // more columns than the matrix holds
  run();
  EXPECT_EQ(FIXErrCode, err::Trapped);
  float mn = 0, mx = 0;
  EXPECT_THROW(SUBStaMinMax(RM00, 0, mn, mx, 0), QlbFailure);

  // An image without pixels: 0 / 0 for the mean.
  RMHdr[0].ImgXXXX = 0;
  run();
  EXPECT_EQ(FIXErrCode, err::Trapped);
  TestFlag = -1;
  int32_t s = 1;
  EXPECT_THROW(SUBStaStatistics(RM00, 0, s), QlbFailure);
  TestFlag = 0;
}

TEST_F(Statistics, MinMaxOfTheLastBand) {
  image(0, 3, 2, 2, [](int32_t x, int32_t y, int32_t b) {
    if (x < 1 || x > 3 || y < 1 || y > 2) return 5000.0f;  // frame
    if (b == 1) return 1000.0f;
    return x == 2 && y == 2 ? -9999.0f : static_cast<float>(x * 10 + y);
  });
  float mn = 0, mx = 0;
  SUBStaMinMax(RM00, 0, mn, mx, 0);
  EXPECT_EQ(mn, -9999);
  EXPECT_EQ(mx, 32);
  EXPECT_TRUE(saw("Image statistics - minimum/maximum"));
  SUBStaMinMax(RM00, 0, mn, mx, -1);
  EXPECT_EQ(mn, 11);
  EXPECT_EQ(mx, 32);

  constant(0, 2, 2, 1, -9999);
  SUBStaMinMax(RM00, 0, mn, mx, 1);
  EXPECT_EQ(mn, 1e38f);
  EXPECT_EQ(mx, -1e38f);
}

TEST_F(Statistics, MinMaxPollTexts) {
  constant(0, 2, 40, 1, 3);
  ui.abortOnPoll = 2;
  float mn = 0, mx = 0;
  SUBStaMinMax(RM00, 0, mn, mx, 0);
  EXPECT_TRUE(saw("Image statistics  - minimum/maximum: Address 20"));
  EXPECT_EQ(ui.statusText(), "Image statistics  - minimum/maximum: Aborted.");
  EXPECT_EQ(FIXErrCode, err::Abort);
  ui.pollCount = 0;
  ui.abortOnPoll = 0;
  ui.statusHistory.clear();
  SUBStaMinMax(RM00, 0, mn, mx, 1);
  EXPECT_TRUE(saw("Image statistics - minimum/maximum (without -9999): Address 40"));
}

}  // namespace
}  // namespace qlb::test
