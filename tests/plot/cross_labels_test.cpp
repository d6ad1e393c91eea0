// Cross labels: what a label draws and where, that clearing restores every pixel of every
// band (at the edges and in the frame too), the order rules of re-set and overlapping labels,
// the refused calls, abort, the geo position and the drawing parameters left as they were.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "plot/cross_labels.h"
#include "plot/globals.h"
#include "plot/parameters.h"
#include "plot_fixture.h"

namespace qlb {
namespace {

class CrossLabelTest : public test::PlotTest {
 protected:
  void SetUp() override {
    PlotTest::SetUp();
    PLTInit();
    COORDMODE = 0;
  }
  // A 1-band image of grey 100 in the printing norm (black 255, white 0).
  static void plainImage(int32_t x, int32_t y) {
    makeImage(0, x, y, 1);
    FIXMatrix& m = RM00;
    for (int32_t r = m.lbound(2); r <= m.ubound(2); ++r)
      for (int32_t c = m.lbound(1); c <= m.ubound(1); ++c) m(c, r, 1) = 100;
    RMHdr[0].RadBLev = Fixed4::fromInt(255);
    RMHdr[0].RadWLev = Fixed4::fromInt(0);
  }
  static std::vector<float> snapshot() {
    const FIXMatrix& m = RM00;
    std::vector<float> v;
    for (int32_t b = m.lbound(3); b <= m.ubound(3); ++b)
      for (int32_t r = m.lbound(2); r <= m.ubound(2); ++r)
        for (int32_t c = m.lbound(1); c <= m.ubound(1); ++c) v.push_back(m(c, r, b));
    return v;
  }
  // Columns that hold black (255) anywhere in rows y - 5 .. y + 5.
  static std::vector<int32_t> blackColumns(int32_t y) {
    std::vector<int32_t> out;
    for (int32_t c = RM00.lbound(1); c <= RM00.ubound(1); ++c)
      for (int32_t r = y - 5; r <= y + 5; ++r)
        if (RM00(c, r, 1) == 255) {
          out.push_back(c);
          break;
        }
    return out;
  }
};

TEST_F(CrossLabelTest, CrossInBlackOnAWhiteHaloWithTheDigitsInTheBlock) {
  struct Case {
    int32_t n;
    int32_t lastDigitCell;  // x + 10, + 20 or + 30
  };
  for (const Case& k : {Case{7, 10}, Case{42, 20}, Case{800, 30}}) {
    plainImage(120, 60);
    PLTCrossOpen(RM00, 0, PLTCrossStore1);
    const int32_t x = 40, y = 30;
    PLTCrossSet(RM00, 0, {x, y}, k.n, PLTCrossStore1);
    // The cross: two bars of nine pixels, each end followed by halo.
    for (int32_t d = -4; d <= 4; ++d) {
      EXPECT_EQ(RM00(x + d, y, 1), 255) << k.n << " " << d;
      EXPECT_EQ(RM00(x, y + d, 1), 255) << k.n << " " << d;
    }
    EXPECT_EQ(RM00(x - 5, y, 1), 0);
    EXPECT_EQ(RM00(x, y + 5, 1), 0);
    EXPECT_EQ(RM00(x, y - 5, 1), 0);
    EXPECT_EQ(RM00(x + 1, y + 1, 1), 0);
    EXPECT_EQ(RM00(x + 2, y + 2, 1), 100);  // off both bars by two: no halo
    // Every changed pixel lies in the block x - 5 .. x + 35, y - 5 .. y + 5; the last digit
    // sits in its cell.
    for (int32_t r = RM00.lbound(2); r <= RM00.ubound(2); ++r)
      for (int32_t c = RM00.lbound(1); c <= RM00.ubound(1); ++c)
        if (RM00(c, r, 1) != 100) {
          EXPECT_TRUE(c >= x - 5 && c <= x + 35 && r >= y - 5 && r <= y + 5) << k.n << " " << c << "," << r;
        }
    const std::vector<int32_t> black = blackColumns(y);
    ASSERT_FALSE(black.empty());
    EXPECT_GE(black.back(), x + k.lastDigitCell - 4) << k.n;
    EXPECT_LE(black.back(), x + k.lastDigitCell + 4) << k.n;
    EXPECT_EQ(PLTCrossStore1.header(k.n, 1), 0);
    EXPECT_EQ(PLTCrossStore1.header(k.n, 2), x);
    EXPECT_EQ(PLTCrossStore1.header(k.n, 3), y);
  }
}

// Set then clear brings back every pixel of every band, also where the block reaches past
// the image into the frame or beyond the matrix.
TEST_F(CrossLabelTest, SetThenClearRestoresEveryPixelOfEveryBand) {
  makeImage(0, 70, 40, 3);
  RMHdr[0].RadBLev = Fixed4::fromInt(0);
  RMHdr[0].RadWLev = Fixed4::fromInt(255);
  const std::vector<float> before = snapshot();
  std::vector<PLTPt> at = {{-15, -15}, {-20, 3}, {86, 56}, {85, 55}, {70, 40}, {1, 1}, {60, -18}, {-3.5, 20.5}};
  std::mt19937 gen(4711);
  std::uniform_real_distribution<double> xs(-25, 95), ys(-25, 65);
  for (int i = 0; i < 30; ++i) at.push_back({xs(gen), ys(gen)});
  PLTCrossOpen(RM00, 0, PLTCrossStore1);
  int32_t n = 1;
  for (const PLTPt& p : at) {
    PLTCrossSet(RM00, 0, p, n, PLTCrossStore1);
    PLTCrossClear(RM00, 0, n, PLTCrossStore1);
    ASSERT_EQ(snapshot(), before) << p[0] << "," << p[1];
    EXPECT_EQ(PLTCrossStore1.header(n, 1), kCrossFree);
    ++n;
  }
  // All at once, overlapping, set in ascending order: closing takes them out from the
  // highest number down.
  n = 1;
  for (const PLTPt& p : at) PLTCrossSet(RM00, 0, p, n++, PLTCrossStore1);
  EXPECT_NE(snapshot(), before);
  PLTCrossClose(RM00, 0, PLTCrossStore1);
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(PLTCrossStore1.isOpen());
}

// A label set again saves the first drawing: clearing it leaves that drawing.
TEST_F(CrossLabelTest, SettingASetLabelAgainKeepsTheFirstDrawing) {
  plainImage(100, 50);
  const std::vector<float> before = snapshot();
  PLTCrossOpen(RM00, 0, PLTCrossStore2);
  PLTCrossSet(RM00, 0, {30, 20}, 5, PLTCrossStore2);
  const std::vector<float> drawn = snapshot();
  PLTCrossSet(RM00, 0, {30, 20}, 5, PLTCrossStore2);
  PLTCrossClear(RM00, 0, 5, PLTCrossStore2);
  EXPECT_EQ(snapshot(), drawn);
  EXPECT_NE(snapshot(), before);
  PLTCrossClear(RM00, 0, 5, PLTCrossStore2);  // free now: nothing
  EXPECT_EQ(snapshot(), drawn);
}

TEST_F(CrossLabelTest, RefusedCallsChangeNothing) {
  plainImage(100, 50);
  const std::vector<float> before = snapshot();
  PLTCrossSet(RM00, 0, {30, 20}, 1, PLTCrossStore1);  // closed store
  PLTCrossOpen(RM00, 0, PLTCrossStore1);
  PLTCrossSet(RM00, 0, {30, 20}, 0, PLTCrossStore1);
  PLTCrossSet(RM00, 0, {30, 20}, 801, PLTCrossStore1);
  EXPECT_EQ(snapshot(), before);
  // A store opened for other bands than the image has.
  makeImage(5, 100, 50, 2);
  PLTCrossOpen(RM05, 5, PLTCrossStore2);
  PLTCrossSet(RM00, 0, {30, 20}, 1, PLTCrossStore2);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(PLTCrossStore2.header(1, 1), kCrossFree);
  EXPECT_EQ(PLTCrossChannel(1), &PLTCrossStore1);
  EXPECT_EQ(PLTCrossChannel(2), &PLTCrossStore2);
  EXPECT_EQ(PLTCrossChannel(3), nullptr);
}

TEST_F(CrossLabelTest, AbortLeavesTheLabelsAndAClosedStore) {
  plainImage(100, 50);
  PLTCrossOpen(RM00, 0, PLTCrossStore1);
  PLTCrossSet(RM00, 0, {30, 20}, 3, PLTCrossStore1);
  const std::vector<float> drawn = snapshot();
  PLTCrossAbort(RM00, 0, PLTCrossStore1);
  EXPECT_FALSE(PLTCrossStore1.isOpen());
  PLTCrossClose(RM00, 0, PLTCrossStore1);
  EXPECT_EQ(snapshot(), drawn);
  // Opening anew also drops the labels without touching the image.
  PLTCrossOpen(RM00, 0, PLTCrossStore1);
  PLTCrossSet(RM00, 0, {60, 20}, 3, PLTCrossStore1);
  PLTCrossOpen(RM00, 0, PLTCrossStore1);
  const std::vector<float> twice = snapshot();
  PLTCrossClose(RM00, 0, PLTCrossStore1);
  EXPECT_EQ(snapshot(), twice);
}

// In geo coordinates the label lands on the pixel the position converts to, rounded.
TEST_F(CrossLabelTest, GeoPositionRoundsToItsPixel) {
  plainImage(100, 50);
  RMHdr[0].GeoSWPX = Fixed4::fromInt(1000);
  RMHdr[0].GeoSWPY = Fixed4::fromInt(2000);
  RMHdr[0].GeoNEPX = Fixed4::fromInt(1000 + 2 * 99);
  RMHdr[0].GeoNEPY = Fixed4::fromInt(2000 + 2 * 49);
  COORDMODE = 1;
  PLTCrossOpen(RM00, 0, PLTCrossStore1);
  // (1000 + 2 * 20.6, 2000 + 2 * 9.4): pixel 21.6 -> 22, 10.4 -> 10.
  PLTCrossSet(RM00, 0, {1041.2, 2018.8}, 9, PLTCrossStore1);
  EXPECT_EQ(PLTCrossStore1.header(9, 2), 22);
  EXPECT_EQ(PLTCrossStore1.header(9, 3), 10);
  EXPECT_EQ(RM00(22, 10, 1), 255);
  EXPECT_EQ(RM00(22, 14, 1), 255);
  EXPECT_EQ(RM00(22, 15, 1), 0);
}

TEST_F(CrossLabelTest, DrawingParametersComeBack) {
  plainImage(100, 50);
  PLTSet("TEXTSIZE", 3);
  PLTSet("TEXTMODE", 1);
  const double shift[2] = {7, -2}, values[3] = {11, 12, 13};
  PLTSet("TEXTSHIFT", shift);
  PLTSet("TEXTVALUE", values);
  PLTCrossOpen(RM00, 0, PLTCrossStore1);
  PLTCrossSet(RM00, 0, {30, 20}, 12, PLTCrossStore1);
  EXPECT_EQ(TEXTSIZE, 3);
  EXPECT_EQ(TEXTMODE, 1);
  EXPECT_EQ(TEXTSHIFT[1], 7);
  EXPECT_EQ(TEXTSHIFT[2], -2);
  EXPECT_EQ(TEXTVALUE[1], 11);
  EXPECT_EQ(TEXTVALUE[3], 13);
  EXPECT_EQ(TEXTVALUE[4], 255);
  // The label itself ignored them: drawn at size 1 without shift.
  EXPECT_EQ(RM00(30, 24, 1), 255);
  EXPECT_EQ(RM00(30, 25, 1), 0);
}

}  // namespace
}  // namespace qlb
