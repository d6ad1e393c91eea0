// The point signature on a dot signature placed over a flat target of the same geo frame:
// caching of the auxiliary images by name, the knock-out worked out by hand, the ink core
// and the bands the signature does not have.

#include "plot/point_sign.h"

#include <algorithm>
#include <string>
#include <vector>

#include "plot_fixture.h"

namespace qlb::test {
namespace {

class PointSign : public PlotTest {
 protected:
  // Target RM00: 9 x 9 x bands, bg everywhere. Signature RM08 with the same header: 0 but
  // the square of half-side r around (5, 5), which holds ink in band 1.
  void scene(float bg, float ink, int32_t r = 0, uint8_t bands = 1) {
    makeImage(0, 9, 9, bands);
    fill(RM00, [&](int32_t, int32_t) { return bg; });
    RMFile[0] = "target.fix";
    makeImage(8, 9, 9, 1);
    RMHdr[8] = RMHdr[0];
    RMHdr[8].ImgNofB = 1;
    RMHdr[8].RadMode = "MONO";
    fill(RM08, [&](int32_t c, int32_t y) { return std::abs(c - 5) <= r && std::abs(y - 5) <= r ? ink : 0.f; });
    RMFile[8] = "sign.fix";
    reopenJournal();
  }
  template <class F>
  static void fill(FIXMatrix& m, F f) {
    for (int32_t b = 1; b <= m.ubound(3); ++b)
      for (int32_t y = m.lbound(2); y <= m.ubound(2); ++y)
        for (int32_t c = m.lbound(1); c <= m.ubound(1); ++c) m(c, y, b) = b == 1 ? f(c, y) : 0.f;
  }
  static void set(int32_t width, int32_t opacity, int32_t durability) {
    PLTPointSignWidth = width;
    PLTPointSignOpacity = opacity;
    PLTPointSignDurability = durability;
  }
  std::vector<std::string> stages() {
    std::vector<std::string> out;
    for (const std::string& s : ui.auxHistory)
      if (s.find("PASS") != std::string::npos || s.find("BLOCK") != std::string::npos) out.push_back(s);
    ui.auxHistory.clear();
    return out;
  }
  static void place() { PLTPointSign(RM00, 0, RM08, 8, 0, 0); }
};

// Opacity 50: T 127.5. Beside the dot (alpha 0, mask 1, dil 255, bg 200):
// f = (127.5 - 55) / 200 = 0.3625, so 200 x 0.6375; opacity 0 leaves it; on white paper
// (bg 0) only the ink is drawn.
TEST_F(PointSign, KnockOutBesideTheDot) {
  struct Case {
    float bg;
    int32_t opacity;
    float beside;
  };
  for (const Case& c : {Case{200, 50, 127.5f}, Case{200, 0, 200}, Case{200, 100, 0}, Case{0, 50, 0}}) {
    SCOPED_TRACE(testing::Message() << c.bg << " " << c.opacity);
    resetPointSign();
    scene(c.bg, 255);
    set(1, c.opacity, 100);
    place();
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_NEAR(RM00(5, 5, 1), 255, 1e-3);
    EXPECT_NEAR(RM00(6, 5, 1), c.beside, 1e-3);
    EXPECT_NEAR(RM00(4, 4, 1), c.beside, 1e-3);
    EXPECT_EQ(RM00(7, 5, 1), c.bg);
    // Only changed pixels go through the tip into the journal.
    const int32_t expected = 1 + (c.beside != c.bg ? 8 : 0);
    EXPECT_EQ(PLTJournalPos, expected);
  }
}

// A 3 x 3 block of part ink 100: alpha 100 / 255, colour 255. Its eroded core (5, 5) takes
// alpha x c = 100 whatever lies below; its edge blends over the background.
TEST_F(PointSign, TheInkCoreIgnoresTheBackground) {
  scene(200, 100, 1);
  set(1, 0, 100);
  place();
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_NEAR(RM00(5, 5, 1), 100, 1e-3);
  // Edge: dil 100, bg 200, T 0: e = 100, f 0.5, mask 1: (155 / 255) x 0.5 x 200 + 100.
  EXPECT_NEAR(RM00(6, 5, 1), 155.0 / 255 * 100 + 100, 1e-3);
}

TEST_F(PointSign, StagesRunOnlyOnACacheMiss) {
  scene(200, 255);
  set(2, 50, 50);
  TestFlag = -1;
  place();
  TestFlag = 0;
  const std::vector<std::string> all = {"BGR PASS",         "ALPHA PASS",       "MONO PASS",
                                        "1ST FILTER BLOCK", "2ND FILTER BLOCK", "MASK PASS",
                                        "3RD FILTER BLOCK", "4TH FILTER BLOCK", "OP PASS"};
  EXPECT_EQ(stages(), all);
  EXPECT_EQ(PLTPointSignBgName, "target.fix");
  EXPECT_EQ(PLTPointSignSrcName, "sign.fix");
  for (int32_t n : {20, 26, 27, 28, 29}) EXPECT_EQ(RMFile[n], "sign.fix") << n;
  EXPECT_EQ(RMFile[30], "target.fix");
  // Width 2, durability 50: C 2, a 3-pixel box smooths the 5 x 5 mask.
  EXPECT_NEAR(RM27(6, 5, 1), 1, 1e-6);
  EXPECT_NEAR(RM27(7, 5, 1), 2.f / 3, 1e-6);
  EXPECT_NEAR(RM27(8, 5, 1), 1.f / 3, 1e-6);
  EXPECT_NEAR(RM27(9, 5, 1), 0, 1e-6);

  place();
  EXPECT_EQ(stages(), std::vector<std::string>{"OP PASS"});
  PLTPointSignSrcName = "<Neu>";
  place();
  EXPECT_EQ(stages(), std::vector<std::string>(all.begin() + 1, all.end()));
  PLTPointSignBgName = "!INI" + PLTPointSignBgName;
  PLTPointSignSrcName = "!INI" + PLTPointSignSrcName;
  place();
  EXPECT_EQ(stages(), all);
  RMFile[8] = "other.fix";
  place();
  EXPECT_EQ(stages(), std::vector<std::string>(all.begin() + 1, all.end()));
  DIPRegFree(RM30, 30);  // no longer covers the target
  place();
  EXPECT_EQ(stages(), (std::vector<std::string>{"BGR PASS", "OP PASS"}));
}

// The first placement changes the target; the second still knocks out against the
// background as it was: bg 200 gives f 0.3625 beside the dot, whatever the target holds.
TEST_F(PointSign, TheCachedBackgroundOutlivesChangesOfTheTarget) {
  scene(200, 255);
  set(1, 50, 100);
  place();
  fill(RM00, [](int32_t, int32_t) { return 50.f; });
  place();
  EXPECT_NEAR(RM00(6, 5, 1), 50 * 0.6375, 1e-3);
}

TEST_F(PointSign, TargetBandsBeyondTheSignatureKeepTheirValues) {
  scene(200, 255, 0, 2);
  for (int32_t y = RM00.lbound(2); y <= RM00.ubound(2); ++y)
    for (int32_t c = RM00.lbound(1); c <= RM00.ubound(1); ++c) RM00(c, y, 2) = 77;
  set(1, 50, 100);
  place();
  EXPECT_NEAR(RM00(5, 5, 1), 255, 1e-3);
  EXPECT_NEAR(RM00(6, 5, 1), 127.5, 1e-3);
  EXPECT_EQ(RM00(5, 5, 2), 77);
  EXPECT_EQ(RM00(6, 5, 2), 77);
}

TEST_F(PointSign, WidthZeroKeepsTheMaskBinary) {
  scene(200, 255);
  set(0, 50, 0);
  TestFlag = -1;
  place();
  TestFlag = 0;
  EXPECT_EQ(RM28(5, 5, 1), 255);
  EXPECT_EQ(RM28(6, 5, 1), 0);
  EXPECT_EQ(RM27(5, 5, 1), 1);
  EXPECT_EQ(RM27(6, 5, 1), 0);
  EXPECT_EQ(RM00(6, 5, 1), 200);
}

// A 41 x 41 signature, ink 255 on its image area, over the 9 x 9 target. Only signature
// pixels whose column and row lie within the target's index ranges (-15 .. 25) are placed,
// wherever they would land: with the offset (-30, -30) its columns 15 .. 25 reach the
// target's frame and columns 26 .. 41, which would cover the image area, are lost; with
// (0, -20) its rows 26 .. 41 would cover the target's rows 6 .. 21 and are lost. The pixel
// tip never writes the target's last column and row (25).
TEST_F(PointSign, ASignatureLargerThanTheTargetLosesItsOuterRowsAndColumns) {
  struct Case {
    double dx, dy;
    int32_t firstColumn, lastColumn, firstRow, lastRow;  // target pixels that take the ink
  };
  for (const Case& c : {Case{-30, -30, -15, -5, -15, -5}, Case{0, -20, 1, 24, -15, 5}, Case{0, 0, 1, 24, 1, 24}}) {
    SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
    resetPointSign();
    scene(200, 0);
    makeImage(8, 41, 41, 1);
    RMHdr[8].RadMode = "MONO";
    fill(RM08, [](int32_t x, int32_t y) { return x >= 1 && x <= 41 && y >= 1 && y <= 41 ? 255.f : 0.f; });
    RMFile[8] = "large.fix";
    set(0, 50, 100);
    PLTPointSign(RM00, 0, RM08, 8, c.dx, c.dy);
    ASSERT_EQ(FIXErrCode, 0);
    int32_t inked = 0;
    for (int32_t y = RM00.lbound(2); y <= RM00.ubound(2); ++y)
      for (int32_t x = RM00.lbound(1); x <= RM00.ubound(1); ++x) {
        const bool ink = x >= c.firstColumn && x <= c.lastColumn && y >= c.firstRow && y <= c.lastRow;
        const bool image = x >= 1 && x <= 9 && y >= 1 && y <= 9;
        inked += ink;
        // The background pass has set the target's frame to 0.
        ASSERT_EQ(RM00(x, y, 1), ink ? 255.f : image ? 200.f : 0.f) << x << " " << y;
      }
    EXPECT_EQ(PLTJournalPos, inked);
  }
}

}  // namespace
}  // namespace qlb::test
