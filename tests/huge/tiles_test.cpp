/*
 * Splits Fix images into a grid of tile files and rebuilds an image from the name of one tile.
 * Zones count from the north and columns from the west, while pixel rows count from the south, so
 * the checks turn zone z of ny into ny - z + 1 before they look up source rows. Tiles have one
 * common size; where the grid reaches past the source they hold -9999, and the rebuilt image keeps
 * that padding. The tests also follow the global default value, which has to be back at 0 after
 * success, refusal or abort.
 */
#include "huge/tiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/fileio.h"
#include "huge/frame.h"
#include "huge_fixture.h"
#include "support/fix_vrt.h"

namespace qlb {
namespace {

using huge::hugeTileName;
using huge::hugeZoneLetters;
using huge::hugeZoneNumber;
using huge::SUBTilRebuild;
using huge::SUBTilSplit;

class TilesTest : public test::HugeTest {};

// The two characters are digits to base 27 with % as 0 and a to z as 1 to 26. Zone 250 is 9 * 27 +
// 7, hence ig, and 54 is 2 * 27 + 0, hence b%.
TEST_F(TilesTest, ZoneLettersBothWays) {
  const std::pair<int32_t, const char*> table[] = {
      {1, "%a"}, {26, "%z"}, {27, "a%"}, {28, "aa"}, {30, "ac"},
      {53, "az"}, {54, "b%"}, {250, "ig"}};
  for (const auto& [z, letters] : table) {
    EXPECT_EQ(hugeZoneLetters(z), letters) << z;
    EXPECT_EQ(hugeZoneNumber(letters), z) << letters;
  }
  // Read in either case, the grave accent as well as "%"; anything else is no zone.
  EXPECT_EQ(hugeZoneNumber("%A"), 1);
  EXPECT_EQ(hugeZoneNumber("IG"), 250);
  EXPECT_EQ(hugeZoneNumber("`a"), 1);
  // Zones start at 1, which leaves 0 free to mean that the letters name no zone.
  for (const char* bad : {"1a", "a", "abc", "a_"}) EXPECT_EQ(hugeZoneNumber(bad), 0) << bad;
}

TEST_F(TilesTest, NamesSplitAtTheLastDotOfTheFileNameOnly) {
  // The zone comes before the column, and the column is padded to three digits: zone 27, column 12
  // gives a%012. A name without an extension gets the suffix at its end, even if a folder in the
  // path has a dot.
  EXPECT_EQ(hugeTileName("/d/dem.fix", 1, 1), "/d/dem_%a001.fix");
  EXPECT_EQ(hugeTileName("/d/a.b.fix", 250, 250), "/d/a.b_ig250.fix");
  EXPECT_EQ(hugeTileName("/d.x/dem", 27, 12), "/d.x/dem_a%012");
}

// 9 x 9 in 4 x 4 tiles of 3 x 3: column 004 and zone %a (rows 10 to 12) lie outside.
TEST_F(TilesTest, SplitNineByNineAndRebuild) {
  std::string src = source("dem.fix", 9, 9);
  const std::string before = test::readAll(src);
  int32_t nx = 4, ny = 4;
  SUBTilSplit(src, nx, ny);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), "Split huge-image: Finished.");
  EXPECT_EQ(ui.auxText(), "");
  // The zone text is looked up in the history because the auxiliary line is empty again once the
  // split has finished.
  EXPECT_NE(std::find(ui.auxHistory.begin(), ui.auxHistory.end(), "ZONE %A"), ui.auxHistory.end());
  EXPECT_EQ(FIXDefaultValue, 0.0f);  // the margin value found is restored
  EXPECT_EQ(test::readAll(src), before);
  for (int32_t z = 1; z <= 4; ++z)
    for (int32_t k = 1; k <= 4; ++k) {
      SCOPED_TRACE(hugeTileName(src, z, k));
      const auto t = load(hugeTileName(src, z, k));
      ASSERT_EQ(t.hdr.ImgXXXX, 3);
      ASSERT_EQ(t.hdr.ImgYYYY, 3);
      // Zone 4 gives i = 1 and source rows 1 to 3; zone 1 gives i = 4 and rows 10 to 12, all of
      // them past the source.
      const int32_t i = 4 - z + 1;  // from the south
      // Grid corners of the tile's pixel centres, 10 units a pixel.
      EXPECT_EQ(t.hdr.GeoSWPX, Fixed4::fromInt(1000 + (k - 1) * 30));
      EXPECT_EQ(t.hdr.GeoSWPY, Fixed4::fromInt(2000 + (i - 1) * 30));
      // Corners are pixel centres, so a tile of 3 pixels spans only 20 units: column 2 runs from
      // 1030 to 1050, and column 3 starts at 1060.
      EXPECT_EQ(t.hdr.GeoNEPX, Fixed4::fromInt(1000 + (k * 3 - 1) * 10));
      EXPECT_EQ(t.hdr.GeoNEPY, Fixed4::fromInt(2000 + (i * 3 - 1) * 10));
      for (int32_t r = 1; r <= 3; ++r)
        for (int32_t c = 1; c <= 3; ++c) {
          // Tile pixels are mapped back to the source. In column 3 of the grid, c = 3 gives source
          // column 9, the last real one; column 4 starts at 10 and is padding throughout.
          const int32_t sc = (k - 1) * 3 + c, sr = (i - 1) * 3 + r;
          const float want = sc <= 9 && sr <= 9 ? test::pixelValue(sc, sr, 1) : -9999.0f;
          EXPECT_EQ(t.at(c, r), want) << c << "," << r;
        }
    }
  // A tile without a single source pixel is still written, so the grid has no gaps for the
  // rebuild.
  EXPECT_EQ(load(hugeTileName(src, 1, 1)).at(2, 2), -9999.0f);

  // Rebuilt from the south-east tile, named in upper case letters.
  std::string last = dir.file("dem_%D004.fix");
  std::filesystem::rename(hugeTileName(src, 4, 4), last);
  // The copy restores the generated lower case name beside the renamed file, so the set of tiles
  // stays complete under its usual names.
  std::filesystem::copy_file(last, hugeTileName(src, 4, 4));
  ui.statusHistory.clear();
  // No tile counts are passed: the name of the last tile, zone 4 and column 4, is all the rebuild
  // is given.
  SUBTilRebuild(last);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), "Rebuild huge-image: Finished.");
  EXPECT_EQ(FIXDefaultValue, 0.0f);
  const auto out = load(dir.file("dem_renew.fix"));
  // The padded size 4 * 3 = 12 stays, since the result is not cut back to 9 x 9. The north-east
  // corner moves accordingly to 1000 + 11 * 10 = 1110.
  ASSERT_EQ(out.hdr.ImgXXXX, 12);
  ASSERT_EQ(out.hdr.ImgYYYY, 12);
  EXPECT_EQ(out.hdr.GeoSWPX, Fixed4::fromInt(1000));
  EXPECT_EQ(out.hdr.GeoSWPY, Fixed4::fromInt(2000));
  EXPECT_EQ(out.hdr.GeoNEPX, Fixed4::fromInt(1110));
  EXPECT_EQ(out.hdr.GeoNEPY, Fixed4::fromInt(2110));
  for (int32_t r = 1; r <= 12; ++r)
    for (int32_t c = 1; c <= 12; ++c)
      EXPECT_EQ(out.at(c, r), c <= 9 && r <= 9 ? test::pixelValue(c, r, 1) : -9999.0f)
          << c << "," << r;
  // The tiles were only read.
  EXPECT_EQ(load(hugeTileName(src, 1, 1)).hdr.ImgTyp2, LIHdr[4].ImgTyp2);
}

// A tile needs at least 2 pixels each way, so a 4 x 5 grid asks for 8 x 10; width 7 fails although
// height 10 would do. Tile counts of 0 and 251 lie outside the permitted range and give code 71.
TEST_F(TilesTest, SplitRefusals) {
  struct Case {
    int32_t x, y, nx, ny;
    uint8_t code;
    const char* box;
  } cases[] = {
      {7, 10, 4, 5, 99, "Images smaller than 8x10 not splitable into tiles"},
      {9, 9, 0, 2, 71, nullptr},
      {9, 9, 2, 251, 71, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.nx) + "x" + std::to_string(c.ny));
    std::string src = source("s.fix", c.x, c.y);
    ui.boxes.clear();
    ui.statusHistory.clear();
    // The answer has to be queued before the split runs, because the message box comes up during
    // the call.
    if (c.box) ui.boxAnswers.push_back(MsgAnswer::Ok);
    int32_t nx = c.nx, ny = c.ny;
    SUBTilSplit(src, nx, ny);
    EXPECT_EQ(FIXErrCode, c.code);
    if (c.box) {
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].text, c.box);
      EXPECT_EQ(ui.boxes[0].title, "Error message");
    } else {
      // A bad tile count is reported by the code alone, with neither a box nor a status line.
      EXPECT_TRUE(ui.boxes.empty());
      EXPECT_TRUE(ui.statusHistory.empty());
    }
    EXPECT_FALSE(fileExists(dir.file("s_%a001.fix")));
    EXPECT_EQ(fixOpenRowFileCount(), 0);
    EXPECT_EQ(FIXDefaultValue, 0.0f);
  }
}

// None of the named files exists, so code 71 shows that the name is judged before a tile is
// opened. The underscore in folder a_b does not count, missing digits read as column 0, and iz is
// 9 * 27 + 26 = 269.
TEST_F(TilesTest, RebuildNameRefusals) {
  std::filesystem::create_directory(dir.file("a_b"));
  struct Case {
    std::string name;
    const char* status;
  } cases[] = {
      {dir.file("a_b/dem.fix"), "Rebuild huge-image from tile: No found »_« char in filename."},
      {dir.file("dem_%a000.fix"), "Rebuild huge-image from tile: Illegal tile index X (0)"},
      {dir.file("dem_%a251.fix"), "Rebuild huge-image from tile: Illegal tile index X (251)"},
      {dir.file("dem_%a.fix"), "Rebuild huge-image from tile: Illegal tile index X (0)"},
      {dir.file("dem_iz001.fix"), "Rebuild huge-image from tile: Illegal tile index Y (269)"},
      {dir.file("dem_1a001.fix"), "Rebuild huge-image from tile: Illegal tile index Y (0)"},
  };
  for (auto& c : cases) {
    SUBTilRebuild(c.name);
    EXPECT_EQ(FIXErrCode, 71) << c.name;
    EXPECT_EQ(ui.statusText(), c.status) << c.name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("a_b")));
}

// TestFlag decides how the same failure is reported: 0 gives code 86 with 8038 as the detail, -1
// gives 38 directly.
TEST_F(TilesTest, SourceMissing) {
  for (int16_t flag : {int16_t{0}, int16_t{-1}}) {
    TestFlag = flag;
    std::string src = dir.file("none.fix");
    int32_t nx = 2, ny = 2;
    SUBTilSplit(src, nx, ny);
    if (flag == 0) {
      EXPECT_EQ(FIXErrCode, 86);
      EXPECT_EQ(FIXSysErrNumber, 8038);
    } else {
      EXPECT_EQ(FIXErrCode, 38);
    }
    EXPECT_EQ(ui.statusText(), "Split huge-image: Source image mount error " + src);
    // The failed attempt to open the source must not leave a new file under its name.
    EXPECT_FALSE(fileExists(src));
    EXPECT_EQ(fixOpenRowFileCount(), 0);
  }
}

// A missing tile, and tiles unlike the first, end the rebuild with 8071; the tiles stay.
TEST_F(TilesTest, RebuildRefusesMissingAndUnlikeTiles) {
  std::string src = source("dem.fix", 8, 8);
  int32_t n = 2;
  SUBTilSplit(src, n, n);
  ASSERT_EQ(FIXErrCode, 0);
  // Zone 2, column 1 is dem_%b001.fix, the file that the cases below remove or overwrite. The
  // intact tiles measure 4 x 4 with one band of type SINGLE.
  const std::string tile = hugeTileName(src, 2, 1);
  const std::string saved = test::readAll(tile);
  std::string last = hugeTileName(src, 2, 2);
  struct Case {
    const char* what;
    std::function<void()> spoil;
  } cases[] = {
      {"missing", [&] { std::filesystem::remove(tile); }},
      {"narrower", [&] { source("dem_%b001.fix", 3, 4); }},
      {"more bands", [&] { source("dem_%b001.fix", 4, 4, 2); }},
      {"other type", [&] { source("dem_%b001.fix", 4, 4, 1, "SHORT"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    // Taken after the damage, so the comparison below shows that the refused rebuild left even the
    // unlike tile as it was.
    const std::string spoilt = fileExists(tile) ? test::readAll(tile) : "";
    SUBTilRebuild(last);
    EXPECT_EQ(FIXErrCode, 86);
    EXPECT_EQ(FIXSysErrNumber, 8071);
    EXPECT_EQ(fixOpenRowFileCount(), 0);
    EXPECT_EQ(FIXDefaultValue, 0.0f);
    if (fileExists(tile)) {
      EXPECT_EQ(test::readAll(tile), spoilt);
    }
    // Each case starts from a complete set again; without this the damage of one would hide the
    // effect of the next.
    test::writeAll(tile, saved);
  }
  // The loop leaves FIXErrCode at 86, yet with the saved tile back the same call has to end with
  // 0.
  SUBTilRebuild(last);
  EXPECT_EQ(FIXErrCode, 0);
}

// An abort at row 40 leaves full-size files, the rows before written, code 0.
TEST_F(TilesTest, AbortAtRowForty) {
  std::string src = source("big.fix", 10, 100);
  const std::string before = test::readAll(src);
  // The poll hook raises the abort flag while the split is running, as soon as the status line
  // shows row 40.
  ui.onPoll = [&](int) {
    if (ui.statusText().ends_with(": Address 40")) FIXAbortFlag = -1;
  };
  int32_t nx = 2, ny = 2;
  SUBTilSplit(src, nx, ny);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(DIPAborted, -1);
  EXPECT_EQ(ui.statusText(), std::string("Split huge-image into tiles: Aborted.") + kAbortKeptRowsNote);
  EXPECT_EQ(FIXDefaultValue, 0.0f);
  EXPECT_EQ(fixOpenRowFileCount(), 0);
  EXPECT_EQ(test::readAll(src), before);
  // Work starts in the south: source rows 1 to 50 belong to zone 2, so both of its tiles hold data
  // up to row 40. For k = 2 the first column is source column 6, with the value 6 + 4000 + 10000 =
  // 14006.
  for (int32_t k = 1; k <= 2; ++k) {
    const std::string t = hugeTileName(src, 2, k);
    EXPECT_EQ(fileLength(t), 512 + 50 * 32);  // 5 floats in a 32-byte slot, 50 rows
    const auto img = load(t);
    EXPECT_EQ(img.at(1, 40), test::pixelValue((k - 1) * 5 + 1, 40, 1));
    EXPECT_EQ(img.at(1, 41), 0.0f);  // as created
  }
  // Zone 1 starts at source row 51, which the aborted split did not reach, so its tiles have not
  // been created.
  EXPECT_FALSE(fileExists(hugeTileName(src, 1, 1)));

  // The rebuild of finished tiles, aborted likewise.
  FIXAbortFlag = 0;
  DIPAborted = 0;
  // The hook would raise the flag again at row 40, and this split has to finish to give the
  // rebuild a full set of tiles.
  ui.onPoll = nullptr;
  SUBTilSplit(src, nx, ny);
  ASSERT_EQ(FIXErrCode, 0);
  std::string last = hugeTileName(src, 2, 2);
  const std::string tileBytes = test::readAll(last);
  ui.onPoll = [&](int) {
    if (ui.statusText().ends_with(": Address 40")) FIXAbortFlag = -1;
  };
  SUBTilRebuild(last);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), std::string("Rebuild huge-image from tile: aborted.") + kAbortKeptRowsNote);
  EXPECT_EQ(test::readAll(last), tileBytes);
  const auto out = load(dir.file("big_renew.fix"));
  // The aborted result has its full height too; rows after 40 hold 0 and not the padding value
  // -9999.
  EXPECT_EQ(out.hdr.ImgYYYY, 100);
  EXPECT_EQ(out.at(10, 40), test::pixelValue(10, 40, 1));
  EXPECT_EQ(out.at(10, 41), 0.0f);
}

// Each tile, read by GDAL, equals the window gdal_translate cuts from the source.
TEST_F(TilesTest, TilesMatchGdalWindows) {
  if (!test::haveTool("gdal_translate")) GTEST_SKIP() << "GDAL not installed";
  // 12 x 8 divides evenly into 3 x 2 tiles of 4 x 4, so no padding enters the comparison.
  const int32_t W = 12, H = 8, B = 2;
  std::string src = source("g.fix", W, H, B);
  int32_t nx = 3, ny = 2;
  SUBTilSplit(src, nx, ny);
  ASSERT_EQ(FIXErrCode, 0);
  test::writeAll(dir.file("g.vrt"), test::fixVrt(src, W, H, B, "Float32", 4));
  for (int32_t z = 1; z <= ny; ++z)
    for (int32_t k = 1; k <= nx; ++k) {
      SCOPED_TRACE(std::to_string(z) + "/" + std::to_string(k));
      const std::string tile = hugeTileName(src, z, k);
      test::writeAll(dir.file("t.vrt"), test::fixVrt(tile, 4, 4, B, "Float32", 4));
      std::ostringstream want, got;
      // GDAL counts lines from the top just as zones count from the north, so z needs no reversal
      // here: zone 2 starts at line offset 4.
      want << "gdal_translate -q -of ENVI -srcwin " << (k - 1) * 4 << " " << (z - 1) * 4
           << " 4 4 " << dir.file("g.vrt") << " " << dir.file("want.bin");
      got << "gdal_translate -q -of ENVI " << dir.file("t.vrt") << " " << dir.file("got.bin");
      ASSERT_EQ(test::runTool(want.str()), 0);
      ASSERT_EQ(test::runTool(got.str()), 0);
      // Both files come from the same GDAL output format, which allows a comparison byte by byte.
      EXPECT_EQ(test::readAll(dir.file("got.bin")), test::readAll(dir.file("want.bin")));
    }
}

}  // namespace
}  // namespace qlb
