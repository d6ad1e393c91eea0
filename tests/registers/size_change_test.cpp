#include "registers/size_change.h"

#include <climits>

#include "core/memory.h"

#include "image_param_fixture.h"

namespace qlb::test {
namespace {

constexpr int32_t kX = 10, kY = 8;

class SizeChange : public ImageParamTest {
 protected:
  // A 10 x 8 x 2 image with pixel centres 10 geo units apart, (1, 1) at (1000, 500).
  void SetUp() override {
    ImageParamTest::SetUp();
    putImage(0, kX, kY, 2);
    setCorners(0, 1000, 500, 1090, 570);
    source = RM00;
  }

  // Every target pixel, margin included, holds the source pixel it comes from when that
  // lies in the source image, else -9999.
  void expectWindow(int32_t nc, int32_t nr, int32_t c0, int32_t r0) {
    ASSERT_EQ(RM00.lbound(1), -15);
    ASSERT_EQ(RM00.ubound(1), nc + 16);
    ASSERT_EQ(RM00.lbound(2), -15);
    ASSERT_EQ(RM00.ubound(2), nr + 16);
    ASSERT_EQ(RM00.ubound(3), 2);
    int wrong = 0;
    for (int b = 1; b <= 2; ++b)
      for (int y = -15; y <= nr + 16; ++y)
        for (int x = -15; x <= nc + 16; ++x) {
          const int sx = x + c0 - 1, sy = y + r0 - 1;
          const bool inside = sx >= 1 && sx <= kX && sy >= 1 && sy <= kY;
          const float want = inside ? source(sx, sy, b) : -9999.0f;
          if (RM00(x, y, b) != want && ++wrong < 5)
            ADD_FAILURE() << "pixel " << x << "," << y << "," << b << ": " << RM00(x, y, b) << " wanted " << want;
        }
    EXPECT_EQ(wrong, 0);
  }

  FIXMatrix source;
};

TEST_F(SizeChange, AllModesOnAKnownGeoReference) {
  struct Case {
    const char* mode;
    int32_t L[4];
    double D[4];  // D1, D2 and the command cells CmdParD1, CmdParD2
    int32_t nc, nr, c0, r0;
    double sw[2], ne[2];
  };
  const Case cases[] = {
      {"(B1)", {4, 3, 2, 3}, {}, 4, 3, 2, 3, {1010, 520}, {1040, 540}},
      {"(B2)", {2, 3, 5, 5}, {}, 4, 3, 2, 3, {1010, 520}, {1040, 540}},
      {"(B3)", {12, 10, -1, -1}, {}, 12, 10, 0, 0, {990, 490}, {1100, 580}},
      {"(B4)", {1, 2, -3, -1}, {}, 6, 5, 2, 3, {1010, 520}, {1060, 560}},
      {"(G1)", {}, {30, 20, 1010, 520}, 4, 3, 2, 3, {1010, 520}, {1040, 540}},
      {"(G2)", {}, {1010, 520, 1040, 540}, 4, 3, 2, 3, {1010, 520}, {1040, 540}},
      {"(G3)", {}, {30, 20, 10, 20}, 4, 3, 2, 3, {1010, 520}, {1040, 540}},
      {"(G4)", {}, {10, 20, -50, -30}, 4, 3, 2, 3, {1010, 520}, {1040, 540}},
      // Extension beyond every side, by geo corners.
      {"(G2)", {}, {970, 480, 1110, 600}, 15, 13, -2, -1, {970, 480}, {1110, 600}},
      // Half-way between pixel centres: 2.5 -> 2, 3.5 -> 4, 4.5 -> 4, 5.5 -> 6, 6.5 -> 6.
      {"(G2)", {}, {1015, 525, 1045, 545}, 5, 3, 2, 4, {1010, 530}, {1050, 550}},
      {"(G1)", {}, {30, 20, 1025, 515}, 3, 3, 4, 2, {1030, 510}, {1050, 530}},
      // The smallest result is 2 x 2, also for a north-east corner west of the south-west one.
      {"(B2)", {5, 5, 5, 5}, {}, 2, 2, 5, 5, {1040, 540}, {1050, 550}},
      {"(B2)", {6, 6, 2, 3}, {}, 2, 2, 6, 6, {1050, 550}, {1060, 560}},
      // Same size and origin: the image stays, the margin becomes empty.
      {"(B1)", {kX, kY, 1, 1}, {}, kX, kY, 1, 1, {1000, 500}, {1090, 570}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.L[0] << " " << c.D[0] << " " << c.D[2]);
    SetUp();
    CmdParD1 = c.D[2];
    CmdParD2 = c.D[3];
    send("Bildmatrixgröße ändern", "GEO", c.L[0], c.L[1], c.L[2], c.L[3], c.D[0], c.D[1], c.mode);
    ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
    EXPECT_EQ(ui.statusText(), "Change image matrix size: Finished.");
    EXPECT_EQ(RMHdr[0].ImgXXXX, c.nc);
    EXPECT_EQ(RMHdr[0].ImgYYYY, c.nr);
    EXPECT_EQ(RMHdr[0].GeoSWPX, Fixed4::fromDouble(c.sw[0]));
    EXPECT_EQ(RMHdr[0].GeoSWPY, Fixed4::fromDouble(c.sw[1]));
    EXPECT_EQ(RMHdr[0].GeoNEPX, Fixed4::fromDouble(c.ne[0]));
    EXPECT_EQ(RMHdr[0].GeoNEPY, Fixed4::fromDouble(c.ne[1]));
    expectWindow(c.nc, c.nr, c.c0, c.r0);
    EXPECT_EQ(RMAccChanged, -1);
    EXPECT_EQ(RMAccHdrChanged, -1);
    EXPECT_EQ(RMUndoValid, -1);
  }
}

TEST_F(SizeChange, SidesAboveTheFixLimitAreRefusedBeforeAllocating) {
  struct Case {
    const char* mode;
    int32_t L[4];
    double D[4];
    int code;
  };
  const Case cases[] = {
      {"(B1)", {262145, 2, 1, 1}, {}, 42},
      {"(B1)", {2, 262145, 1, 1}, {}, 44},
      {"(B1)", {300000, 300000, 1, 1}, {}, 42},
      // Sums that wrap around in 32 bits would look small.
      {"(B1)", {INT_MAX, 5, 10, 1}, {}, 42},
      {"(B2)", {INT_MIN, 1, INT_MAX, 5}, {}, 42},
      {"(B4)", {1, INT_MIN, 1, INT_MAX}, {}, 44},
      {"(G2)", {}, {1000, 500, 1000 + 10.0 * 262144, 600}, 42},
      {"(G1)", {}, {10, 10 * 262144.0, 1000, 500}, 44},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.L[0] << " " << c.L[1] << " " << c.D[2]);
    SetUp();
    const FIXHeader hdr = RMHdr[0];
    CmdParD1 = c.D[2];
    CmdParD2 = c.D[3];
    send("Bildmatrixgröße ändern", "GEO", c.L[0], c.L[1], c.L[2], c.L[3], c.D[0], c.D[1], c.mode);
    EXPECT_EQ(FIXErrCode, c.code);
    EXPECT_EQ(ui.statusText(), failureText("Bildmatrixgröße ändern", c.code));
    EXPECT_TRUE(RM00 == source);
    EXPECT_EQ(RMHdr[0], hdr);
  }
  // The largest side allowed is still accepted.
  SetUp();
  send("Bildmatrixgröße ändern", "GEO", 262144, 2, 1, 1, 0, 0, "(B1)");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 262144);
  // A direct caller is held to the same limit.
  putImage(1, 3, 3, 1);
  DIPMatrixSize(RM01, 1, RM02, 2, 3, 262145, 1, 1, -1);
  EXPECT_EQ(FIXErrCode, 44);
  EXPECT_EQ(RMUsed[2], 0);
}

TEST_F(SizeChange, BoundsBeyondTheIntegerRangeReachTheEnginesReport) {
  const FIXHeader hdr = RMHdr[0];
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  CmdParD1 = 1E13;  // geo x of the new south-west pixel: column 1E12
  CmdParD2 = 500;
  send("Bildmatrixgröße ändern", "GEO", 0, 0, 0, 0, 30, 20, "(G1)");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("Error during Bildmatrixgröße ändern"), std::string::npos);
  EXPECT_NE(FIXErrCode, 0);
  EXPECT_TRUE(RM00 == source);
  EXPECT_EQ(RMHdr[0], hdr);
}

TEST_F(SizeChange, DirectCallKeepsTheSourceMarginWithoutTheFlag) {
  putImage(1, 4, 4, 1);
  const FIXMatrix rm01 = RM01;
  DIPMatrixSize(RM01, 1, RM02, 2, 6, 6, 0, 0, 0);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(RM01 == rm01);
  EXPECT_EQ(RM02(1, 1, 1), rm01(0, 0, 1));  // from the source's margin
  EXPECT_EQ(RM02(2, 2, 1), rm01(1, 1, 1));
  EXPECT_EQ(RM02(-15, -15, 1), -9999.0f);   // beyond the source matrix
  EXPECT_EQ(RMUsed[2], -1);

  // With the flag the source margin is emptied first.
  DIPMatrixSize(RM01, 1, RM02, 2, 6, 6, 0, 0, -1);
  EXPECT_EQ(RM02(1, 1, 1), -9999.0f);
  EXPECT_EQ(RM01(0, 0, 1), -9999.0f);
  EXPECT_EQ(RM02(2, 2, 1), rm01(1, 1, 1));

  // Source and target one register.
  DIPMatrixSize(RM01, 1, RM01, 1, 2, 2, 2, 3, -1);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RM01.ubound(1), 18);
  EXPECT_EQ(RM01(1, 1, 1), rm01(2, 3, 1));
  EXPECT_EQ(RM01(2, 2, 1), rm01(3, 4, 1));
}

// An abort or a lack of memory leaves the accumulator as it was: never a header of the
// new size over the old matrix, nor a half-written image that no change flag marks.
TEST_F(SizeChange, AbortOrLackOfMemoryLeavesTheAccumulatorAsItWas) {
  const FIXHeader hdr = RMHdr[0];
  ui.abortOnPoll = 1;  // the poll acts first on row 0
  send("Bildmatrixgröße ändern", "GEO", 6, 5, 2, 2, 0, 0, "(B1)");
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(RM00 == source);
  EXPECT_EQ(RMHdr[0], hdr);

  // 100000 x 100000 x 2 bands: 80 GB, more than the machine has.
  SetUp();
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  send("Bildmatrixgröße ändern", "GEO", 100000, 100000, 1, 1, 0, 0, "(B1)");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("Change image matrix size: Error."), std::string::npos);
  EXPECT_EQ(FIXErrCode, 50);
  EXPECT_EQ(ui.statusText(), failureText("Bildmatrixgröße ändern", 50));
  EXPECT_TRUE(RM00 == source);
  EXPECT_EQ(RMHdr[0], hdr);

  // A size the system would grant on paper but that is beyond the memory there is.
  SetUp();
  setAvailableMemoryOverride(uint64_t{64} << 20);
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  send("Bildmatrixgröße ändern", "GEO", 5000, 5000, 1, 1, 0, 0, "(B1)");
  setAvailableMemoryOverride(0);
  EXPECT_EQ(FIXErrCode, 50);
  EXPECT_TRUE(RM00 == source);
  EXPECT_EQ(RMHdr[0], hdr);
}

TEST_F(SizeChange, ModeTextsOtherThanTheEightAreRefused) {
  for (const char* mode : {"", "(b1)", "(g2)", "(B5)", "B1", "(B1) ", "(G0)"}) {
    SCOPED_TRACE(std::string("mode '") + mode + "'");
    SetUp();
    const FIXHeader hdr = RMHdr[0];
    send("Bildmatrixgröße ändern", "GEO", 4, 3, 2, 3, 30, 20, mode);
    EXPECT_EQ(FIXErrCode, 13);
    EXPECT_EQ(ui.statusText(), failureText("Bildmatrixgröße ändern", 13));
    EXPECT_TRUE(RM00 == source);
    EXPECT_EQ(RMHdr[0], hdr);
  }
}

}  // namespace
}  // namespace qlb::test
