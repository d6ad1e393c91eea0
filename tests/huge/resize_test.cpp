/*
 * Resizes small Fix images by signed margins, where a positive number adds pixels on a side and a
 * negative one cuts them, and compares the result with GDAL windows and hand-worked corners. Rows
 * count from the south, so a south margin shifts the row numbers of the kept pixels and a north
 * margin does not. The geo corners move with the edges, which leaves each kept pixel at its old
 * coordinates. Progress messages, refusals and the engine's passing of parameters are tested on
 * the same small sources.
 */
#include "huge/resize.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/fileio.h"
#include "registers/engine.h"
#include "value_files.h"

namespace qlb {
namespace {

using huge::SUBTilResize;

// The helper writes the same t.fix on each call, so a test has to load or compare the result
// before it resizes again.
class ResizeTest : public test::HugeValuesTest {
 protected:
  // Margins west, south, east, north into t.fix.
  void resize(const std::string& src, int32_t west, int32_t south, int32_t east, int32_t north) {
    std::string s = src, t = dir.file("t.fix");
    SUBTilResize(s, t, west, south, east, north);
  }
};

// Margins and cuts, compared with the window gdal_translate -srcwin cuts from the source,
// also where the window reaches outside it (GDAL fills 0 there, as the margins are).
TEST_F(ResizeTest, EqualsGdalSourceWindow) {
  if (!test::haveTool("gdal_translate")) GTEST_SKIP() << "GDAL not installed";
  const int32_t W = 12, H = 30, B = 2;
  const std::string src = source("s.fix", W, H, B);
  const std::string vrt = dir.file("s.vrt");
  test::writeAll(vrt, test::fixVrt(src, W, H, B, "Float32", 4));
  // The last case keeps a single source pixel row and column: 12 - 11 + 5 = 6 columns by 30 - 29 =
  // 1 row, with source column 12 of row 1 at the left and five margin columns after it.
  const int32_t cases[][4] = {{0, 0, 0, 0}, {10, 0, 0, 0}, {0, -5, 0, 0}, {3, 2, -1, 4},
                              {-2, -1, -2, -3}, {0, 25, 0, 0}, {-11, 0, 5, -29}};
  for (const auto& m : cases) {
    const int32_t west = m[0], south = m[1], east = m[2], north = m[3];
    SCOPED_TRACE(std::to_string(west) + " " + std::to_string(south) + " " + std::to_string(east) + " " +
                 std::to_string(north));
    resize(src, west, south, east, north);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(ui.statusText(), "Change huge-image size: Finished.");
    const auto t = load(dir.file("t.fix"));
    ASSERT_EQ(t.hdr.ImgXXXX, west + W + east);
    ASSERT_EQ(t.hdr.ImgYYYY, south + H + north);
    std::ostringstream cmd;
    // GDAL counts its window from the top left, so the offsets are the west and north margins with
    // the sign turned. Margins 3, 2, -1, 4 give offset -3, -4 and size 14 x 36.
    cmd << "gdal_translate -q -of ENVI -srcwin " << -west << " " << -north << " " << t.hdr.ImgXXXX << " "
        << t.hdr.ImgYYYY << " '" << vrt << "' '" << dir.file("want.bin") << "' 2>&1";
    std::string log;
    ASSERT_EQ(test::runTool(cmd.str(), &log), 0) << log;
    EXPECT_EQ(floats(gdalBytes(dir.file("t.fix"), "Float32", 4)), floats(test::readAll(dir.file("want.bin"))));
  }
}

// Corners by hand: the source's pixel centres lie 10 units apart from (1000, 2000).
TEST_F(ResizeTest, CornersKeepEveryPixelInPlace) {
  // An added margin moves its corner outwards by margin times pixel size. In the fourth case the
  // south-west corner goes from (1000, 2000) to (1000 + 30, 2000 - 20) and the north-east one from
  // (1070, 2050) to (1070 + 40, 2050 - 10).
  struct Case {
    int32_t x, y, west, south, east, north;
    double swx, swy, nex, ney;
  } cases[] = {
      {8, 6, 0, 0, 0, 0, 1000, 2000, 1070, 2050},
      {8, 6, 10, 0, 0, 0, 900, 2000, 1070, 2050},
      {8, 6, 0, -5, 0, 0, 1000, 2050, 1070, 2050},
      {8, 6, -3, 2, 4, -1, 1030, 1980, 1110, 2040},
      // One column: the pixel size across is 1.
      {1, 6, 3, 0, 0, 0, 997, 2000, 1000, 2050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.west) + " " + std::to_string(c.south));
    resize(source("s.fix", c.x, c.y), c.west, c.south, c.east, c.north);
    ASSERT_EQ(FIXErrCode, 0);
    const auto t = load(dir.file("t.fix"));
    EXPECT_EQ(t.hdr.GeoSWPX, Fixed4::fromDouble(c.swx));
    EXPECT_EQ(t.hdr.GeoSWPY, Fixed4::fromDouble(c.swy));
    EXPECT_EQ(t.hdr.GeoNEPX, Fixed4::fromDouble(c.nex));
    EXPECT_EQ(t.hdr.GeoNEPY, Fixed4::fromDouble(c.ney));
  }
}

// Rows of a bottom margin reach the poll with their source numbers, 0 and below.
TEST_F(ResizeTest, PollSeesTheMarginRows) {
  // A south margin of 25 stands for source rows -24 to 0, so both addresses looked up below fall
  // inside it.
  resize(source("s.fix", 4, 10), 0, 25, 0, 0);
  ASSERT_EQ(FIXErrCode, 0);
  const auto& h = ui.statusHistory;
  for (const char* text : {"Change huge-image size: Address -20", "Change huge-image size: Address 0"})
    EXPECT_NE(std::find(h.begin(), h.end(), text), h.end()) << text;
  const auto t = load(dir.file("t.fix"));
  // Target row 25 is source row 0, the last of the margin; row 26 is source row 1.
  EXPECT_EQ(t.at(4, 25), 0.0f);
  EXPECT_EQ(t.at(4, 26), test::pixelValue(4, 1, 1));
}

// The margins bring the width to 6 - 3 - 3 = 0, the height to 5 - 2 - 3 = 0 and the width to
// 262150, each with its own code.
TEST_F(ResizeTest, Failures) {
  const std::string src = source("s.fix", 6, 5);
  const std::string before = test::readAll(src);
  struct Case {
    int32_t west, south, east, north;
    uint8_t code;
  } cases[] = {{-3, 0, -3, 0, 41}, {0, -2, 0, -3, 43}, {0, 0, 262144, 0, 42}};
  // With TestFlag 0 the caller gets the general code 86 and the detail in FIXSysErrNumber; with -1
  // it gets the detail code itself. Successive calls expect different codes, so one left over from
  // the call before cannot pass.
  for (const Case& c : cases) {
    for (int16_t flag : {int16_t{0}, int16_t{-1}}) {
      TestFlag = flag;
      resize(src, c.west, c.south, c.east, c.north);
      EXPECT_EQ(FIXErrCode, flag ? c.code : 86);
      if (!flag) {
        EXPECT_EQ(FIXSysErrNumber, 8000 + c.code);
      }
      EXPECT_EQ(ui.statusText(), "Change huge-image size: Target image initialsation error " + dir.file("t.fix"));
    }
  }
  TestFlag = 0;
  // Source and target are one file here, and the refusal has to come before anything is written to
  // it.
  std::string s = src, t = src;
  int32_t w = 1, so = 1, e = 1, n = 1;
  SUBTilResize(s, t, w, so, e, n);
  EXPECT_EQ(FIXErrCode, 13);
  EXPECT_EQ(test::readAll(src), before);
  EXPECT_EQ(fixOpenRowFileCount(), 0);
}

// Through the engine: the margins arrive as west, south, east, north; the conversion's
// cells are written back.
TEST_F(ResizeTest, EngineCommands) {
  const std::string src = source("s.fix", 6, 5);
  // Four different margins expose a swap: west and south set the place of source pixel (1, 1) at
  // (2, 3), while the sums give 1 + 6 + 3 = 10 columns and 2 + 5 + 4 = 11 rows.
  runCommand("Riesenbildgröße ändern", "NIL", 1, 2, 3, 4, 0, 0, src, dir.file("t.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  auto t = load(dir.file("t.fix"));
  EXPECT_EQ(t.hdr.ImgXXXX, 10);
  EXPECT_EQ(t.hdr.ImgYYYY, 11);
  EXPECT_EQ(t.at(2, 3), test::pixelValue(1, 1, 1));
  // Both cells start with values other than the expected ones, so the checks after the run show
  // that they were replaced.
  CmdParD1 = 7;
  CmdParT1 = "bytes";
  runCommand("Riesenbild konve", "NIL", 4, 0, 0, 0, 3, 0, src, dir.file("t.fix"));
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(CmdParD1, 255);
  EXPECT_EQ(CmdParT1, "BYTE");
  t = load(dir.file("t.fix"));
  EXPECT_EQ(t.hdr.ImgDTyp.trimmed(), "BYTE");
  EXPECT_EQ(t.at(1, 1), 255.0f);  // 10101 unchanged by the identity, limited to BYTE
}

}  // namespace
}  // namespace qlb
