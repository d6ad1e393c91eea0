/*
 * Tests splitting a multi-band image into single-band files and joining such files again. A test
 * usually writes a small source whose pixel values depend on column, row and band, runs the
 * separation, and hands the name of the last band file to the combination, which works out the
 * other names from it. Results are judged by the files, the global error code, the status line and
 * the count of open row files, which has to be back at 0. The separation has to succeed before a
 * combination can be tested on its output.
 */
#include "huge/bands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/fileio.h"
#include "huge_fixture.h"
#include "support/fix_vrt.h"

namespace qlb {
namespace {

using huge::hugeBandName;
using huge::SUBTilBandCombine;
using huge::SUBTilBandSeparate;

class BandsTest : public test::HugeTest {};

// The band number goes in with four digits before the last extension. A dot in the folder name
// does not count as one, so "/d.x/ortho" gets the suffix at its end.
TEST_F(BandsTest, BandNames) {
  EXPECT_EQ(hugeBandName("/d/ortho.fix", 1), "/d/ortho_#0001.fix");
  EXPECT_EQ(hugeBandName("/d/a.b.fix", 32), "/d/a.b_#0032.fix");
  EXPECT_EQ(hugeBandName("/d.x/ortho", 7), "/d.x/ortho_#0007");
}

// Separate then combine gives the source back byte for byte: header (band count, type,
// corners) and every value.
TEST_F(BandsTest, SeparateThenCombineRestoresTheSource) {
  for (const char* type : {"SINGLE", "SHORT", "BYTE"}) {
    SCOPED_TRACE(type);
    std::string src = source("ortho.fix", 5, 4, 3, type);
    const std::string before = test::readAll(src);
    SUBTilBandSeparate(src);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(ui.statusText(), "Separate huge-image: Finished.");
    EXPECT_EQ(ui.auxText(), "");
    EXPECT_EQ(FIXDefaultValue, 0.0f);
    EXPECT_EQ(test::readAll(src), before);
    // Three bands give files 1 to 3 and no fourth.
    EXPECT_FALSE(fileExists(hugeBandName(src, 4)));
    for (int32_t b = 1; b <= 3; ++b) {
      const auto band = load(hugeBandName(src, b));
      EXPECT_EQ(band.hdr.ImgNofB, 1);
      EXPECT_EQ(band.hdr.ImgDTyp.trimmed(), type);
      // The last column of the last row, a value that a wrong row length or row offset would miss.
      EXPECT_EQ(band.at(5, 4), load(src).at(5, 4, b)) << b;
    }
    // The combination is given the last band file: the 3 in "ortho_#0003.fix" tells how many bands
    // to read, and the part before "_#" gives the target "ortho_combi.fix".
    std::string last = hugeBandName(src, 3);
    SUBTilBandCombine(last);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(ui.statusText(), "Combine huge-image from single band: Finished.");
    EXPECT_EQ(test::readAll(dir.file("ortho_combi.fix")), before);
    EXPECT_EQ(fixOpenRowFileCount(), 0);
  }
}

// At most 32 band files; their combination is the first 32 bands.
TEST_F(BandsTest, FortyBandsGiveThirtyTwoFiles) {
  // 40 bands are more than the limit of 32, so bands 33 to 40 get no file.
  std::string src = source("many.fix", 4, 3, 40);
  SUBTilBandSeparate(src);
  ASSERT_EQ(FIXErrCode, 0);
  for (int32_t b = 1; b <= 32; ++b) {
    const auto band = load(hugeBandName(src, b));
    for (int32_t r = 1; r <= 3; ++r)
      for (int32_t c = 1; c <= 4; ++c) ASSERT_EQ(band.at(c, r), test::pixelValue(c, r, b)) << b;
  }
  EXPECT_FALSE(fileExists(hugeBandName(src, 33)));
  std::string last = hugeBandName(src, 32);
  SUBTilBandCombine(last);
  ASSERT_EQ(FIXErrCode, 0);
  const auto out = load(dir.file("many_combi.fix"));
  EXPECT_EQ(out.hdr.ImgNofB, 32);
  for (int32_t b = 1; b <= 32; ++b) EXPECT_EQ(out.at(4, 3, b), test::pixelValue(4, 3, b)) << b;
}

TEST_F(BandsTest, CombineNameRefusals) {
  // The folder name has a "_" but the file name has none, so the search must not reach into the
  // path.
  std::filesystem::create_directory(dir.file("a_b"));
  const char* head = "Combine huge-image from single band: ";
  // The valid numbers are 1 to 32, so 0000 and 0033 are the nearest refused ones. A suffix without
  // digits reads as 0 and is reported as "0000".
  const std::string outOfRange = "band nummer bbbb in filename suffix »_#bbbb« out of range: ";
  const std::string noHash = "No found char »#« in filename suffix (type »..._#bbbb«, bbbb=band).";
  struct Case {
    std::string name, status;
  } cases[] = {
      {dir.file("a_b/ortho.fix"), "No found »_« char in filename."},
      {dir.file("ortho_#0000.fix"), outOfRange + "0000"},
      {dir.file("ortho_#0033.fix"), outOfRange + "0033"},
      {dir.file("ortho_#.fix"), outOfRange + "0000"},
      // The number is tested before the "#".
      {dir.file("ortho_x0003.fix"), noHash},
      {dir.file("ortho_x0040.fix"), outOfRange + "0040"},
  };
  for (auto& c : cases) {
    SUBTilBandCombine(c.name);
    EXPECT_EQ(FIXErrCode, 72) << c.name;
    EXPECT_EQ(ui.statusText(), head + c.status) << c.name;
  }
  // A refused name leaves no file behind, neither in the folder nor next to it.
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("a_b")));
  EXPECT_FALSE(fileExists(dir.file("ortho_combi.fix")));
}

// A missing band file, and band files unlike the last one, are refused with the mount
// error before the target is made; the code stays 0 and the status line says why.
TEST_F(BandsTest, CombineRefusesMissingAndUnlikeBandFiles) {
  std::string src = source("ortho.fix", 4, 4, 3);
  SUBTilBandSeparate(src);
  ASSERT_EQ(FIXErrCode, 0);
  const std::string band2 = hugeBandName(src, 2);
  // Band 2 is put back from this copy at the end of a round, so that each case meets one spoiled
  // file among intact ones.
  const std::string saved = test::readAll(band2);
  struct Case {
    const char* what;
    std::function<void()> spoil;
  } cases[] = {
      {"missing", [&] { std::filesystem::remove(band2); }},
      {"narrower", [&] { source("ortho_#0002.fix", 3, 4); }},
      {"lower", [&] { source("ortho_#0002.fix", 4, 5); }},
      {"two bands", [&] { source("ortho_#0002.fix", 4, 4, 2); }},
      {"other type", [&] { source("ortho_#0002.fix", 4, 4, 1, "SHORT"); }},
  };
  // Band 3 is the file named to the command, so the spoiled band 2 is the one found to differ from
  // it.
  std::string last = hugeBandName(src, 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    SUBTilBandCombine(last);
    // A band file that cannot be opened ends with the open's code.
    EXPECT_EQ(FIXErrCode, std::string(c.what) == "missing" ? 38 : 0);
    EXPECT_EQ(ui.statusText(), "Combine huge-image from single band: Source file mount error.");
    EXPECT_FALSE(fileExists(dir.file("ortho_combi.fix")));
    EXPECT_EQ(fixOpenRowFileCount(), 0);
    test::writeAll(band2, saved);
  }
}

// A band file or combined file that cannot be created: the separation takes the error exit,
// the combination says so in the status line and leaves code 0; the files are closed.
TEST_F(BandsTest, TargetsThatCannotBeCreated) {
  std::string src = source("ortho.fix", 4, 4, 2);
  // A directory under the name of the second band file makes its creation fail, whatever rights
  // the test runs with.
  std::filesystem::create_directory(dir.file("ortho_#0002.fix"));
  SUBTilBandSeparate(src);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(ui.statusText(), "Separate huge-image: Single band file initialisation error." + dir.file("ortho_#0002.fix"));
  EXPECT_EQ(fixOpenRowFileCount(), 0);
  // The name has to be free again, because the combination below needs a complete set of band
  // files.
  std::filesystem::remove(dir.file("ortho_#0002.fix"));

  SUBTilBandSeparate(src);
  ASSERT_EQ(FIXErrCode, 0);
  std::filesystem::create_directory(dir.file("ortho_combi.fix"));
  std::string last = hugeBandName(src, 2);
  SUBTilBandCombine(last);
  // Checks that a code is set, not which one.
  EXPECT_NE(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), "Combine huge-image from single band: Target image initialisation error.");
  EXPECT_EQ(fixOpenRowFileCount(), 0);
}

TEST_F(BandsTest, SeparationSourceMissing) {
  // With TestFlag 0 the failed open ends as code 86 and the cause is in FIXSysErrNumber; with -1
  // the open's own code 38 remains. The status line is the same in both cases.
  for (int16_t flag : {int16_t{0}, int16_t{-1}}) {
    TestFlag = flag;
    std::string src = dir.file("none.fix");
    SUBTilBandSeparate(src);
    EXPECT_EQ(FIXErrCode, flag == 0 ? 86 : 38);
    if (flag == 0) {
      EXPECT_EQ(FIXSysErrNumber, 8038);
    }
    EXPECT_EQ(ui.statusText(), "Separate huge-image: Source image mount error" + src);
    EXPECT_FALSE(fileExists(hugeBandName(src, 1)));
  }
}

// An abort at row 40 leaves code 0, full-size files and the rows before written.
TEST_F(BandsTest, AbortAtRowForty) {
  std::string src = source("big.fix", 6, 100, 2);
  // The hook runs when the command polls and raises the abort flag once the status line shows row
  // 40, so the stop comes at a known row.
  ui.onPoll = [&](int) {
    if (ui.statusText().ends_with(": Address 40")) FIXAbortFlag = -1;
  };
  SUBTilBandSeparate(src);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), std::string("Separate huge-image into single bands: Aborted.") + kAbortKeptRowsNote);
  EXPECT_EQ(fixOpenRowFileCount(), 0);
  for (int32_t b = 1; b <= 2; ++b) {
    const std::string name = hugeBandName(src, b);
    // The file has its full size although the run stopped: 512 bytes of header and 100 rows of 32
    // bytes, 3712 in all. Six 4-byte values need 24 bytes, so a row is padded to 32.
    EXPECT_EQ(fileLength(name), 512 + 100 * 32);
    const auto band = load(name);
    // Row 40 itself is still written; from row 41 on the values read as 0.
    EXPECT_EQ(band.at(6, 40), test::pixelValue(6, 40, b));
    EXPECT_EQ(band.at(6, 41), 0.0f);
  }

  // Flag and hook are cleared for a full separation, since the combination needs complete band
  // files before it is aborted in turn.
  FIXAbortFlag = 0;
  ui.onPoll = nullptr;
  SUBTilBandSeparate(src);
  ASSERT_EQ(FIXErrCode, 0);
  ui.onPoll = [&](int) {
    if (ui.statusText().ends_with(": Address 40")) FIXAbortFlag = -1;
  };
  std::string last = hugeBandName(src, 2);
  SUBTilBandCombine(last);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), std::string("Combine huge-image from single band: aborted.") + kAbortKeptRowsNote);
  EXPECT_EQ(fixOpenRowFileCount(), 0);
  const auto out = load(dir.file("big_combi.fix"));
  EXPECT_EQ(out.at(6, 40, 2), test::pixelValue(6, 40, 2));
  EXPECT_EQ(out.at(6, 41, 2), 0.0f);
}

// Each band file, read by GDAL, equals what gdal_translate -b takes from the source.
TEST_F(BandsTest, BandFilesMatchGdalBands) {
  if (!test::haveTool("gdal_translate")) GTEST_SKIP() << "GDAL not installed";
  const int32_t W = 7, H = 5, B = 3;
  std::string src = source("g.fix", W, H, B);
  SUBTilBandSeparate(src);
  ASSERT_EQ(FIXErrCode, 0);
  // The VRT describes the layout of the .fix file to GDAL, so the pixels are read without the
  // program's own reader.
  test::writeAll(dir.file("g.vrt"), test::fixVrt(src, W, H, B, "Float32", 4));
  for (int32_t b = 1; b <= B; ++b) {
    SCOPED_TRACE(b);
    // The band file is described as an image with one band, and so its content must equal band b
    // of the source.
    test::writeAll(dir.file("b.vrt"), test::fixVrt(hugeBandName(src, b), W, H, 1, "Float32", 4));
    ASSERT_EQ(test::runTool("gdal_translate -q -of ENVI -b " + std::to_string(b) + " " + dir.file("g.vrt") + " " +
                            dir.file("want.bin")),
              0);
    ASSERT_EQ(test::runTool("gdal_translate -q -of ENVI " + dir.file("b.vrt") + " " + dir.file("got.bin")), 0);
    // Both files are plain ENVI pixel data written by the same tool, so a byte comparison is
    // enough.
    EXPECT_EQ(test::readAll(dir.file("got.bin")), test::readAll(dir.file("want.bin")));
  }
}

}  // namespace
}  // namespace qlb
