// Georeset and the empty target images through the command engine; GDAL reads the empty
// target file as an outside judge.

#include "geometry/empty_targets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/errors.h"
#include "fix/header.h"
#include "registers/engine.h"
#include "registers/register_fixture.h"
#include "registers/registers.h"
#include "support/fix_vrt.h"

namespace qlb {
namespace {

// Fixture for commands sent through the real engine; the tests then look at the results in the
// global registers, headers and error code.
class EmptyTargets : public test::RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    resetEngine();
  }
};

TEST_F(EmptyTargets, GeoresetGivesImageCoordinates) {
  putImage(0, 300, 200, 2, 0, "acc.fix");
  // A reference, so the checks below see what the command does to the live header. The values set
  // here differ from the expected ones, so each must really be reset.
  FIXHeader& h = RMHdr[0];
  h.GeoSWPX = Fixed4::fromDouble(-12.5);
  h.GeoNEPY = Fixed4::fromInt(7);
  h.GeoNUni = "KM";
  h.GeoScaX = Fixed4::fromInt(25000);
  h.ComTitl = "kept";
  const FIXMatrix pixels = RM00;
  runCommand("Georeset", "HD0");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(h.GeoSWPX.toDouble(), 1);
  EXPECT_EQ(h.GeoSWPY.toDouble(), 1);
  // Corners are pixel centres: columns 1 to 300 span 299 steps, which makes a pixel (300 - 1) /
  // 299 = 1 unit wide.
  EXPECT_EQ(h.GeoNEPX.toDouble(), 300);
  EXPECT_EQ(h.GeoNEPY.toDouble(), 200);
  EXPECT_EQ(h.GeoNUni.trimmed(), "E");
  EXPECT_EQ(h.GeoScaX.toDouble(), 1);
  EXPECT_EQ(h.GeoScaY.toDouble(), 1);
  EXPECT_EQ(h.ComTitl.trimmed(), "kept");
  EXPECT_TRUE(RM00 == pixels);
  EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(),
                      "Coordinate reset: Geocoordinates settet to image coordinates, default pixel E=0.1 mm and "
                      "scale 1:1 selected."),
            ui.statusHistory.end());
}

TEST_F(EmptyTargets, SecondaryOperandGetsAnEmptyImage) {
  struct Case {
    int32_t columns, lines, bands;
    int32_t X, Y, B;
    const char* model;
  };
  // Requested size and bands, then what the header must hold. Sizes are clamped to 1 .. 262144 (0
  // and -4 become 1, 262145 loses one column) and 0 bands become 1. The colour model follows the
  // band count: 2, 3 and 4 have their own, 1 and 5 give MONO.
  const Case cases[] = {
      {1000, 500, 3, 1000, 500, 3, "RGB"}, {20, 10, 0, 20, 10, 1, "MONO"},  {20, 10, 2, 20, 10, 2, "XY"},
      {20, 10, 4, 20, 10, 4, "CMYK"},      {20, 10, 5, 20, 10, 5, "MONO"},  {0, -4, 1, 1, 1, 1, "MONO"},
      {262145, 1, 1, 262144, 1, 1, "MONO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " " + std::to_string(c.bands));
    runCommand("GeoDeleteSOP", "NIL", c.columns, c.lines, c.bands, 1);
    ASSERT_EQ(FIXErrCode, 0);
    const FIXHeader& h = RMHdr[8];
    EXPECT_EQ(h.ImgXXXX, c.X);
    EXPECT_EQ(h.ImgYYYY, c.Y);
    EXPECT_EQ(h.ImgNofB, c.B);
    EXPECT_EQ(h.ImgDTyp.trimmed(), "BYTE");
    EXPECT_EQ(h.RadMode.trimmed(), c.model);
    EXPECT_EQ(RMUsed[8], -1);
    EXPECT_EQ(RMFile[8], "<Empty image>");
    // The frame adds 16 pixels past the last column. These two checks stop the test on a mismatch,
    // because the pixel reads below index by the expected size.
    ASSERT_EQ(RM08.ubound(1), c.X + 16);
    ASSERT_EQ(RM08.ubound(3), c.B);
    for (int b = 1; b <= c.B; ++b) {
      EXPECT_EQ(RM08(1, 1, b), kEmptyPixel);
      EXPECT_EQ(RM08(c.X, c.Y, b), kEmptyPixel);
    }
    EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(), "RM08: new initialisated: Finished."),
              ui.statusHistory.end());
  }
}

TEST_F(EmptyTargets, MoreBandsThanARegisterHoldsAreRefused) {
  // The register is filled first, so that a refusal that still touched it would show: the refused
  // 10 x 10 differs from this 4 x 3 image.
  putImage(8, 4, 3, 2, 0, "secondary.fix");
  const FIXHeader header = RMHdr[8];
  const FIXMatrix pixels = RM08;
  // 255 is the largest count a byte can hold; 1000 does not fit in one.
  for (int32_t bands : {33, 255, 1000}) {
    runCommand("GeoDeleteSOP", "NIL", 10, 10, bands, 1);
    EXPECT_EQ(FIXErrCode, 66) << bands;
    EXPECT_EQ(RMHdr[8], header);
    EXPECT_TRUE(RM08 == pixels);
    EXPECT_EQ(RMFile[8], "secondary.fix");
  }
}

TEST_F(EmptyTargets, EmptyTargetFileIsAZeroBinaryImage) {
  test::TempDir dir;
  const std::string file = dir.file("target.fix");
  runCommand("GeoDeleteFile", "NIL", 1000, 500, 3, 1, 0, 0, file);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusHistory.back(), "Large-image file " + file + " new initialized.");
  const FIXHeader& h = LIHdr[1];
  EXPECT_EQ(h.ImgDTyp.trimmed(), "BINARY");
  EXPECT_EQ(h.RadMode.trimmed(), "RGB");
  // Read back into a separate header, so these checks judge the file on disk and not the header
  // kept in memory.
  FIXHeader read;
  FIXHdrRead(read, file);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(read.ImgXXXX, 1000);
  EXPECT_EQ(read.ImgYYYY, 500);
  EXPECT_EQ(read.ImgNofB, 3);
  EXPECT_EQ(read.ImgDTyp.trimmed(), "BINARY");
  EXPECT_EQ(read.RadMode.trimmed(), "RGB");
  // A row of 1000 bits takes 125 bytes in a slot of 128.
  const std::string bytes = test::readAll(file);
  // The 512-byte header plus three bands of 500 rows: 192512 bytes in all.
  ASSERT_EQ(bytes.size(), 512u + 3u * 500u * 128u);

  // Skipping only here keeps the checks above in force on machines without GDAL.
  if (!test::haveTool("gdalinfo")) GTEST_SKIP() << "gdalinfo not installed";
  // GDAL reads each row's 128 bytes as bytes: every one must be 0.
  const std::string vrt = dir.file("target.vrt");
  // The width is 128 bytes, not 1000 pixels, so the 3 padding bytes of each row are judged too.
  test::writeAll(vrt, test::fixVrt(file, 128, 500, 3, "Byte", 1));
  std::string out;
  ASSERT_EQ(test::runTool("gdalinfo -stats " + vrt, &out), 0) << out;
  for (int b = 0; b < 3; ++b) {
    const size_t band = out.find("Band " + std::to_string(b + 1));
    ASSERT_NE(band, std::string::npos) << out;
    // The search starts at this band's heading, so an earlier band's statistics cannot satisfy it.
    EXPECT_NE(out.find("Minimum=0.000, Maximum=0.000, Mean=0.000", band), std::string::npos) << out;
  }
}

TEST_F(EmptyTargets, UncreatableFileIsReported) {
  test::TempDir dir;
  // The parent folders do not exist in the new temporary directory, so the file cannot be created.
  const std::string file = dir.file("missing/folder/target.fix");
  // Queued before the command runs, since the error box asks for its answer during the call.
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  runCommand("GeoDeleteFile", "NIL", 100, 50, 1, 1, 0, 0, file);
  EXPECT_NE(FIXErrCode, 0);
  ASSERT_GE(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, kErrorBoxTitle);
  // Built from the code actually set, as the test requires only that it is not zero.
  const std::string expected = "Image clear error. Error code: " + std::to_string(FIXErrCode);
  EXPECT_NE(std::find(ui.statusHistory.begin(), ui.statusHistory.end(), expected), ui.statusHistory.end());
}

}  // namespace
}  // namespace qlb
