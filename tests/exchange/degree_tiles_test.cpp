// Degree-tile mosaics: the tile-name pattern (positions, faults, tile paths, the SW tile),
// the dialogs and their four attempts, mosaics of small hand-made tiles whose shared edges
// and corners are worked out by hand, missing and refused tiles, the size limits, and a
// mosaic of tiles cut by GDAL against GDAL's own mosaic of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "core/text.h"
#include "exchange/degree_tiles.h"
#include "exchange/elevation_tiles.h"
#include "exchange/tile_settings.h"
#include "exchange_fixture.h"

namespace qlb::test {
namespace {

constexpr float E = -9999.0f;
const std::string kExample = "D:\\SRTM\\DN51E092.HGT";
const std::string kExamplePattern = "D:\\SRTM\\D$<>#[-].HGT";

// ---- the pattern ------------------------------------------------------------------------------

TEST(DegreeTileSyntaxTest, ExamplePositionsPathsAndSwTile) {
  const DegreeTileSyntax d = EXCDtsAnalyse(kExamplePattern);
  EXPECT_EQ(EXCDtsCheck(d), DtsFault::None);
  EXPECT_EQ(d.FileKeyName, kExamplePattern);
  EXPECT_EQ(d.LatSign, 10);
  EXPECT_EQ(d.LatStart, 11);
  EXPECT_EQ(d.LatEnd, 12);
  EXPECT_EQ(d.LatLen, 2);
  EXPECT_EQ(d.LatReplaceStr, "<>");
  EXPECT_EQ(d.LonSign, 13);
  EXPECT_EQ(d.LonStart, 14);
  EXPECT_EQ(d.LonEnd, 16);
  EXPECT_EQ(d.LonLen, 3);
  EXPECT_EQ(d.LonReplaceStr, "[-]");
  EXPECT_EQ(EXCDtsTilePath(d, 93, 52), "D:\\SRTM\\DN52E093.HGT");
  EXPECT_EQ(EXCDtsTilePath(d, -1, -2), "D:\\SRTM\\DS02W001.HGT");
  EXPECT_EQ(EXCDtsTilePath(d, 92, 51), kExample);
  int32_t lon = 0, lat = 0;
  EXCDtsSwTile(d, kExample, lon, lat);
  EXPECT_EQ(lon, 92);
  EXPECT_EQ(lat, 51);
  // "W" and "S" in either case make the degrees negative.
  EXCDtsSwTile(d, "d:\\srtm\\ds02w001.hgt", lon, lat);
  EXPECT_EQ(lon, -1);
  EXPECT_EQ(lat, -2);
  EXCDtsSwTile(d, "D:\\SRTM\\DS02E001.HGT", lon, lat);
  EXPECT_EQ(lon, 1);
  EXPECT_EQ(lat, -2);
}

TEST(DegreeTileSyntaxTest, FaultsInTheOrderOfTheChecks) {
  struct Case {
    std::string pattern;
    DtsFault fault;
  } const cases[] = {
      {"", DtsFault::NoLatStart},
      {"D$>#[-]", DtsFault::NoLatStart},
      {"D$<#[-]", DtsFault::NoLatEnd},
      {"D:\\SRTM\\D$><#[-].HGT", DtsFault::LatOrder},
      {"D$<>#", DtsFault::NoLonStart},
      {"D$<>#[-", DtsFault::NoLonEnd},
      {"D$<>#][", DtsFault::LonOrder},
      {"<>[]", DtsFault::None},
      // Only the first "<" counts: the second one is a filling character.
      {"<<>[]", DtsFault::None},
      // The first ">" comes before the first "<".
      {"><>[]", DtsFault::LatOrder},
  };
  for (const Case& c : cases) {
    const DegreeTileSyntax d = EXCDtsAnalyse(c.pattern);
    EXPECT_EQ(EXCDtsCheck(d), c.fault) << c.pattern;
    if (c.fault != DtsFault::None) {
      EXPECT_EQ(d.LatReplaceStr + d.LonReplaceStr, "") << c.pattern;
    }
  }
  EXPECT_EQ(EXCDtsAnalyse("<<>[]").LatReplaceStr, "<<>");
}

TEST(DegreeTileSyntaxTest, TilePathsOfPatterns) {
  struct Case {
    std::string pattern;
    int32_t lon, lat;
    std::string path;
  } const cases[] = {
      // Without "$" and "#" a tile at -5 is named like the one at 5.
      {"X<>[-].hgt", 5, 5, "X05005.hgt"},
      {"X<>[-].hgt", -5, -5, "X05005.hgt"},
      // "$" without "#" is still replaced.
      {"$<>_[-]", -5, -3, "S03_005"},
      {"$<>_[-]", 5, 0, "N00_005"},
      // Every occurrence, left to right.
      {"T$<>#[-]/$<>#[-].hgt", 93, 52, "TN52E093/N52E093.hgt"},
      // Case-sensitive: "[A]" is not the replace string "[a]".
      {"<>#[a]x[A]", 7, 1, "01E007x[A]"},
      // The last digits of the number written with 15 digits; more than 15 keep all 15.
      {"<-->[]", 180, 5, "000580"},
      {"<>[1234567890123456]", 7, 5, "05000000000000007"},
      {"<>[]", 123, 5, "0523"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EXCDtsTilePath(EXCDtsAnalyse(c.pattern), c.lon, c.lat), c.path) << c.pattern;
}

TEST(DegreeTileSyntaxTest, PositionsCountCharactersNotBytes) {
  const DegreeTileSyntax d = EXCDtsAnalyse("/Höhen/$<>#[-].hgt");
  EXPECT_EQ(d.LatSign, 8);
  EXPECT_EQ(d.LonStart, 12);
  int32_t lon = 0, lat = 0;
  EXCDtsSwTile(d, "/Höhen/S47W011.hgt", lon, lat);
  EXPECT_EQ(lon, -11);
  EXPECT_EQ(lat, -47);
  EXPECT_EQ(EXCDtsTilePath(d, 12, 48), "/Höhen/N48E012.hgt");
}

TEST(DegreeTileSyntaxTest, ConfirmationAndHelpTexts) {
  const std::string t = EXCDtsConfirmationText(EXCDtsAnalyse(kExamplePattern), kExample);
  const std::vector<std::string> lines = splitLines(t);
  ASSERT_EQ(lines.size(), 18u) << t;
  EXPECT_EQ(t.substr(0, 2), "\r\n");
  EXPECT_EQ(lines[1], "File name:                \t" + kExample);
  EXPECT_EQ(lines[3], "Degree tile syntax (DTS): \t" + kExamplePattern);
  EXPECT_EQ(lines[6], "Longitudes 1st (highest place) digit position:\t14");
  EXPECT_EQ(lines[7], "Longitudes last (one's place) digit position: \t16");
  EXPECT_EQ(lines[8], "Longitude number length:                      \t3");
  EXPECT_EQ(lines[9], "Longitudes replace control string:            \t[-]");
  EXPECT_EQ(lines[15], "Latitudes replace control string:             \t<>");
  EXPECT_EQ(lines[17], "That's so correct? ");
  EXPECT_TRUE(t.ends_with("That's so correct? \r\n"));
  for (int i : {5, 11}) EXPECT_TRUE(lines[i].ends_with(i == 5 ? "\t13" : "\t10")) << lines[i];

  const std::string h = EXCDtsHelpText();
  EXPECT_EQ(splitLines(h).size(), 19u);
  EXPECT_NE(h.find("\r\n   <\tat latitudes first (highest place) digit position\r\n"), std::string::npos);
  EXPECT_TRUE(h.ends_with("\r\n\r\nChange file name DN51E092.HGT into D$<>#[-].HGT ...\r\n"));
}

// ---- the import ---------------------------------------------------------------------------------

// Value of a tile pixel, column from the west and row from the south (1-based).
using TileValue = std::function<float(int32_t, int32_t)>;

class DegreeTiles : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    resetHgtState();
    // Tiles of 3 x 3 samples: one degree at 1800 arc seconds.
    ImageDegreeX = ImageDegreeY = 1;
    PixelArcsecX = PixelArcsecY = 1800;
    FileKeyName = LatReplaceStr = LonReplaceStr = "";
    LatSign = LatStart = LatEnd = LatLen = LonSign = LonStart = LonEnd = LonLen = 0;
  }

  // A Hgt (big-endian) or Bil tile of X x Y samples, the northern row first.
  std::string writeTile(const std::string& name, int32_t X, int32_t Y, const TileValue& v, bool hgt = true) {
    std::string s;
    s.reserve(static_cast<size_t>(X) * Y * 2);
    for (int32_t r = Y; r >= 1; --r)
      for (int32_t c = 1; c <= X; ++c) {
        const auto u = static_cast<uint16_t>(static_cast<int16_t>(std::lround(v(c, r))));
        s += static_cast<char>(hgt ? u >> 8 : u & 0xFF);
        s += static_cast<char>(hgt ? u & 0xFF : u >> 8);
      }
    const std::string path = dir.file(name);
    writeAll(path, s);
    return path;
  }
  std::string constantTile(const std::string& name, float value) {
    return writeTile(name, 3, 3, [value](int32_t, int32_t) { return value; });
  }

  // Runs a tile import: the chosen file, the pattern typed (none: a stored one is confirmed
  // by the box answers given), dialog 1 (SW lon, lat, tiles x, y), dialog 2 (empty-tile
  // code, reduction).
  void import(const std::string& command, const std::string& chosen, const std::optional<std::string>& pattern,
              std::initializer_list<double> first, std::initializer_list<double> second) {
    ui.fileAnswers.push_back(ScriptedPlatform::file(chosen));
    if (pattern) ui.inputAnswers.push_back(*pattern);
    ui.valueAnswers.push_back(accepted(first));
    ui.valueAnswers.push_back(accepted(second));
    runCommand(command, "NEW");
  }
  // The 2 x 2 tiles of constant values SW 100, NW 200, SE 400, NE 800 at (10, 20); those
  // named in `missing` are not written.
  void fourTiles(const std::vector<std::string>& missing = {}) {
    const std::pair<const char*, float> tiles[] = {
        {"N20E010.hgt", 100}, {"N21E010.hgt", 200}, {"N20E011.hgt", 400}, {"N21E011.hgt", 800}};
    for (const auto& [name, value] : tiles)
      if (std::find(missing.begin(), missing.end(), name) == missing.end()) constantTile(name, value);
  }
  std::string pattern() const { return dir.file("$<>#[-].hgt"); }

  static float at(int32_t c, int32_t r) { return RMMatrix(0)(c, r, 1); }
  bool statusSeen(const std::string& text) const {
    return std::find(ui.statusHistory.begin(), ui.statusHistory.end(), text) != ui.statusHistory.end();
  }
  // Register 0 holds a small marked image bound to a file.
  static void markAccumulator() {
    putImage(0, 4, 3, 1, "MONO", 255, 0, [](int32_t c, int32_t r, int32_t) { return float(c * 10 + r); });
  }
  static void expectMarkedAccumulator() {
    ASSERT_EQ(RMHdr[0].ImgXXXX, 4);
    ASSERT_EQ(RMHdr[0].ImgYYYY, 3);
    EXPECT_EQ(RMFile[0], "/nowhere/source.fix");
    for (int32_t r = 1; r <= 3; ++r)
      for (int32_t c = 1; c <= 4; ++c) EXPECT_EQ(at(c, r), float(c * 10 + r));
  }
};

TEST_F(DegreeTiles, SharedEdgesAndCornerAreAveragedInReadingOrder) {
  fourTiles();
  markAccumulator();
  import("Hgt-Import/gekachelt", dir.file("N20E010.hgt"), pattern(), {10, 20, 2, 2}, {-2, 1});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(statusSeen("Hgt import (many tiles) finished.4 file(s) successful, 0 file(s) failing."));
  // Tiles are read longitude by longitude: SW a, NW b, SE c, NE d; the corner becomes
  // (((a + b)/2 + c)/2 + d)/2.
  const float a = 100, b = 200, c = 400, d = 800;
  expectRegister(0, {{
                        {a, a, (a + c) / 2, c, c},
                        {a, a, (a + c) / 2, c, c},
                        {(a + b) / 2, (a + b) / 2, (((a + b) / 2 + c) / 2 + d) / 2, (c + d) / 2, (c + d) / 2},
                        {b, b, (b + d) / 2, d, d},
                        {b, b, (b + d) / 2, d, d},
                    }});
  const FIXHeader& h = RMHdr[0];
  EXPECT_EQ(h.ImgDTyp, "FIXPOINT");
  EXPECT_EQ(h.GeoNUni, "DEGREE");
  EXPECT_EQ(h.GeoSWPX.toDouble(), 10);
  EXPECT_EQ(h.GeoSWPY.toDouble(), 20);
  EXPECT_EQ(h.GeoNEPX.toDouble(), 12);
  EXPECT_EQ(h.GeoNEPY.toDouble(), 22);
  EXPECT_EQ(h.GeoScaX.toDouble(), 1000000);
  EXPECT_EQ(h.RadWLev.toDouble(), 100);
  EXPECT_EQ(h.RadBLev.toDouble(), 800);
  // No longer bound to the file the accumulator held before.
  EXPECT_EQ(RMFile[0], "<Hgt import (many tiles)>");

  // The dialogs: the SW tile offered from the chosen name, the pattern stored.
  ASSERT_EQ(ui.inputBoxes.size(), 1u);
  EXPECT_EQ(ui.inputBoxes[0][1], "Degree tile syntax (DTS) input");
  EXPECT_EQ(ui.inputBoxes[0][2], dir.file("N20E010.hgt"));
  EXPECT_EQ(ui.fileDialogs[0].title, "Hgt import: Most SW (or also any other) tile file");
  ASSERT_EQ(ui.valueDialogs.size(), 2u);
  EXPECT_EQ(ui.valueDialogs[0].title, "Tile import, dialog 1/2");
  EXPECT_EQ(ui.valueDialogs[0].text,
            "File scheme: " + dir.file("N20E010.hgt") + ". West and south locations have negative coordinates.");
  EXPECT_EQ(ui.valueDialogs[0].value[0], 10);
  EXPECT_EQ(ui.valueDialogs[0].value[1], 20);
  EXPECT_EQ(ui.valueDialogs[1].caption[0], "Empty tile value -9999/-500/0");
  EXPECT_EQ(FileKeyName, pattern());
  EXPECT_EQ(LonReplaceStr, "[-]");

  // One auxiliary line per tile, longitude outer; emptied at the end.
  std::vector<std::string> tiles;
  for (const std::string& s : ui.auxHistory)
    if (s.find("°/") != std::string::npos) tiles.push_back(s);
  EXPECT_EQ(tiles, (std::vector<std::string>{"10°/20°: " + dir.file("N20E010.hgt"), "10°/21°: " + dir.file("N21E010.hgt"),
                                             "11°/20°: " + dir.file("N20E011.hgt"),
                                             "11°/21°: " + dir.file("N21E011.hgt")}));
  EXPECT_EQ(ui.auxText(), "");
  EXPECT_GE(std::count(ui.shownRegisters.begin(), ui.shownRegisters.end(), 0), 2);  // after each longitude
  EXPECT_EQ(HGTState.TilesX, 2);
  EXPECT_EQ(HGTState.EmptyTileCode, -2);
}

TEST_F(DegreeTiles, StoredPatternIsConfirmedOrReplaced) {
  fourTiles();
  import("Hgt-Import/gekachelt", dir.file("N20E010.hgt"), pattern(), {10, 20, 1, 1}, {-2, 1});
  ASSERT_EQ(FIXErrCode, 0);

  // Yes: the stored pattern without the input box; the SW tile comes from the chosen file.
  ui.boxAnswers.push_back(MsgAnswer::Yes);
  import("Hgt-Import/gekachelt", dir.file("N21E011.hgt"), std::nullopt, {11, 21, 1, 1}, {-2, 1});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.inputBoxes.size(), 1u);
  const MessageRequest& box = ui.boxes.back();
  EXPECT_EQ(box.title, "Confirmation Degree tile syntax (DTS)");
  EXPECT_EQ(box.buttons, MsgButtons::YesNoCancel);
  EXPECT_EQ(box.text, EXCDtsConfirmationText(EXCDtsAnalyse(pattern()), dir.file("N21E011.hgt")));
  EXPECT_EQ(ui.valueDialogs.back().value[0], -2);  // dialog 2: the code kept from the last run
  EXPECT_EQ(ui.valueDialogs[ui.valueDialogs.size() - 2].value[0], 11);
  EXPECT_EQ(at(2, 2), 800);

  // No: the input box offers the chosen path again.
  ui.boxAnswers.push_back(MsgAnswer::No);
  import("Hgt-Import/gekachelt", dir.file("N20E011.hgt"), dir.file("N<>E[-].hgt"), {11, 20, 1, 1}, {-2, 1});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.inputBoxes.size(), 2u);
  EXPECT_EQ(FileKeyName, dir.file("N<>E[-].hgt"));
  EXPECT_EQ(at(2, 2), 400);

  // Cancel: an abort before anything was read; the accumulator stays.
  markAccumulator();
  ui.boxAnswers.push_back(MsgAnswer::Cancel);
  ui.fileAnswers.push_back(ScriptedPlatform::file(dir.file("N20E010.hgt")));
  runCommand("Hgt-Import/gekachelt", "NEW");
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Hgt import (many tiles) aborted."));
  expectMarkedAccumulator();
}

TEST_F(DegreeTiles, ThreeInvalidPatternsAreShownTheFourthEndsTheImport) {
  markAccumulator();
  const std::string chosen = dir.file("N20E010.hgt");
  for (int i = 0; i < 4; ++i) ui.fileAnswers.push_back(ScriptedPlatform::file(chosen));
  ui.inputAnswers = {std::nullopt, "D:\\SRTM\\D$><#[-].HGT", "D<>#[-", "still wrong"};
  for (int i = 0; i < 3; ++i) ui.boxAnswers.push_back(MsgAnswer::Ok);
  runCommand("Hgt-Import/gekachelt", "NEW");
  EXPECT_EQ(FIXErrCode, 16);
  EXPECT_EQ(ui.fileDialogs.size(), 4u);
  ASSERT_EQ(ui.boxes.size(), 3u);
  for (const MessageRequest& b : ui.boxes) EXPECT_EQ(b.title, "Invalid degree tile syntax (DTS)");
  EXPECT_EQ(ui.boxes[0].text, "Latitude degree tile syntax (DTS) error. \r\n\r\n Missing »<« char in »«.");
  EXPECT_EQ(ui.boxes[1].text,
            "Latitude degree tile syntax (DTS) error. \r\n\r\n False »>«-»<« order in »D:\\SRTM\\D$><#[-].HGT«.");
  EXPECT_EQ(ui.boxes[2].text, "Longitude degree tile syntax (DTS) error.\r\n\r\n Zeichen »]« in »D<>#[-«.");
  EXPECT_TRUE(ui.valueDialogs.empty());
  // The positions of the last answer are kept, invalid as it is: the next import asks again.
  EXPECT_EQ(FileKeyName, "still wrong");
  EXPECT_EQ(LatStart, 0);
  expectMarkedAccumulator();
}

TEST_F(DegreeTiles, MissingTileHoldsTheChosenEmptyValue) {
  struct Case {
    std::string missing;
    double code;
    float q;
  } const cases[] = {
      // Met before any tile was read: its register was released and is 1 x 1.
      {"N20E010.hgt", -1, -500},
      {"N21E011.hgt", 0, 0},
      {"N21E010.hgt", -2, E},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.missing);
    for (const char* f : {"N20E010.hgt", "N21E010.hgt", "N20E011.hgt", "N21E011.hgt"}) std::remove(dir.file(f).c_str());
    LatStart = 0;  // no stored pattern: it is typed again
    fourTiles({k.missing});
    DIPRegFree(RMMatrix(25), 25);
    import("Hgt-Import/gekachelt", dir.file("N20E011.hgt"), pattern(), {10, 20, 2, 2}, {k.code, 1});
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(ui.statusText(), "Hgt import (many tiles) finished.3 file(s) successful, 1 file(s) failing.");
    const int32_t c0 = k.missing.ends_with("E010.hgt") ? 1 : 4, r0 = k.missing.starts_with("N20") ? 1 : 4;
    for (int32_t r = r0; r <= r0 + 1; ++r)
      for (int32_t c = c0; c <= c0 + 1; ++c) EXPECT_EQ(at(c, r), k.q) << c << " " << r;
    if (k.q == -500) {
      // The real values of the neighbours replace -500 on the shared edges, and the corner
      // averages the three others.
      EXPECT_EQ(at(3, 1), 400);
      EXPECT_EQ(at(1, 3), 200);
      EXPECT_EQ(at(3, 3), ((200 + 400) / 2.0f + 800) / 2);
      EXPECT_EQ(RMHdr[0].RadWLev.toDouble(), -500);
    }
  }
}

TEST_F(DegreeTiles, ReductionKeepsSharedSamplesOrRefusesTilesOffTheGrid) {
  fourTiles();
  // 3 samples at reduction 2: 2 per tile, 3 in the mosaic, the shared ones averaged.
  import("Hgt-Import/gekachelt", dir.file("N20E010.hgt"), pattern(), {10, 20, 2, 2}, {-2, 2});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), "Hgt import (many tiles) finished.4 file(s) successful, 0 file(s) failing.");
  expectRegister(0, {{{100, 250, 400}, {150, 537.5f, 600}, {200, 500, 800}}});

  // At reduction 3 a tile spans 1.5 degrees on a mosaic of 2-degree pixels: the averaging
  // refuses every tile, and none of them counts as read.
  ui.boxAnswers.push_back(MsgAnswer::Yes);
  import("Hgt-Import/gekachelt", dir.file("N20E010.hgt"), std::nullopt, {10, 20, 2, 2}, {-2, 3});
  ASSERT_EQ(FIXErrCode, 0) << FIXSysErrText.value_or("");
  EXPECT_EQ(ui.statusText(), "Hgt import (many tiles) finished.0 file(s) successful, 4 file(s) failing.");
  expectRegister(0, {{{E, E}, {E, E}}});
  EXPECT_TRUE(statusSeen("Image average (with -9999 consideration): Rejected by reason of different geometry (no pixel "
                         "identity)."));
}

TEST_F(DegreeTiles, AbortDuringTheLoopKeepsTheTilesReadSoFar) {
  // Tiles of 21 x 21 samples, so that the tile reader polls at its row 20.
  PixelArcsecX = PixelArcsecY = 180;
  for (const auto& [name, value] : {std::pair{"N20E010.hgt", 100.0f}, std::pair{"N21E010.hgt", 200.0f},
                                    std::pair{"N20E011.hgt", 400.0f}, std::pair{"N21E011.hgt", 800.0f}})
    writeTile(name, 21, 21, [v = value](int32_t, int32_t) { return v; });
  ui.onPoll = [&](int) {
    if (ui.auxText().starts_with("11°/20°")) FIXAbortFlag = -1;
  };
  import("Hgt-Import/gekachelt", dir.file("N20E010.hgt"), pattern(), {10, 20, 2, 2}, {-2, 1});
  ui.onPoll = nullptr;
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Hgt import (many tiles) aborted."));
  EXPECT_EQ(ui.auxText(), "");
  ASSERT_EQ(RMHdr[0].ImgXXXX, 41);
  EXPECT_EQ(at(1, 1), 100);
  EXPECT_EQ(at(1, 41), 200);
  EXPECT_EQ(at(22, 1), E);
  EXPECT_EQ(at(41, 41), E);
}

TEST_F(DegreeTiles, TwoDegreeTilesAreAskedAtEveryWholeDegree) {
  ImageDegreeX = ImageDegreeY = 2;
  PixelArcsecX = PixelArcsecY = 3600;
  writeTile("N20E010.hgt", 3, 3, [](int32_t c, int32_t r) { return float(c + 10 * r); });
  import("Hgt-Import/gekachelt", dir.file("N20E010.hgt"), pattern(), {10, 20, 1, 1}, {0, 1});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), "Hgt import (many tiles) finished.1 file(s) successful, 3 file(s) failing.");
  expectRegister(0, {{{11, 12, 13}, {21, 22, 23}, {31, 32, 33}}});
}

TEST_F(DegreeTiles, TilesBeyondTheLatitudeRangeAreSkippedNotCounted) {
  import("Bil-Import/gekachelt", dir.file("N89E000.bil"), dir.file("$<>#[-].bil"), {0, 89, 1, 3}, {-2, 1});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), "Bil-Import (many tiles) finished.0 file(s) successful, 2 file(s) failing.");
  for (const std::string& s : ui.auxHistory) EXPECT_EQ(s.find("91°"), std::string::npos) << s;
  EXPECT_EQ(RMHdr[0].ImgYYYY, 7);
}

TEST_F(DegreeTiles, BilTilesAreLittleEndian) {
  writeTile("N20E010.bil", 3, 3, [](int32_t c, int32_t r) { return float(1000 * c - r); }, false);
  import("Bil-Import/gekachelt", dir.file("N20E010.bil"), dir.file("$<>#[-].bil"), {10, 20, 1, 1}, {-2, 1});
  ASSERT_EQ(FIXErrCode, 0);
  expectRegister(0, {{{999, 1999, 2999}, {998, 1998, 2998}, {997, 1997, 2997}}});
}

TEST_F(DegreeTiles, DtedTilesOfLevelOne) {
  // Two DTED level 1 tiles side by side, profile k (from the west) holding k + 2s at
  // sample s (from the south), the eastern tile 5000 higher.
  for (int32_t t = 0; t < 2; ++t) {
    std::string s(3428, '\0');
    std::string record(1207 * 2, '\0');
    for (int32_t k = 1; k <= 1201; ++k) {
      for (int32_t smp = 1; smp <= 1201; ++smp) {
        const int32_t v = 5000 * t + k + 2 * smp;
        record[2 * (3 + smp)] = static_cast<char>(v >> 8);
        record[2 * (3 + smp) + 1] = static_cast<char>(v & 0xFF);
      }
      s += record;
    }
    writeAll(dir.file(t == 0 ? "e010n20.dt1" : "e011n20.dt1"), s);
  }
  import("Dt1-Import/gekachelt", dir.file("e010n20.dt1"), dir.file("e[-]n<>.dt1"), {10, 20, 2, 1}, {-2, 1});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), "SRTM DTED level 1 import (many tiles) finished.2 file(s) successful, 0 file(s) failing.");
  ASSERT_EQ(RMHdr[0].ImgXXXX, 2401);
  ASSERT_EQ(RMHdr[0].ImgYYYY, 1201);
  EXPECT_EQ(at(1, 1), 3);
  EXPECT_EQ(at(1200, 7), 1200 + 14);
  EXPECT_EQ(at(1201, 7), (1201 + 14 + 5001 + 14) / 2.0f);
  EXPECT_EQ(at(2401, 1201), 5000 + 1201 + 2402);
  EXPECT_EQ(RMHdr[0].GeoNEPX.toDouble(), 12);
  EXPECT_EQ(RMHdr[0].GeoNEPY.toDouble(), 21);

  // A reduction that does not divide 1200 rounds the count up (1200 / 14 + 1 gives 87): the
  // samples beyond the tile's edge are empty.
  int32_t r = 14;
  EXCDtedReadTile(RMMatrix(8), 8, dir.file("e010n20.dt1"), 10, 20, "DT1", "-9999", r);
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(RMHdr[8].ImgXXXX, 87);
  const FIXMatrix& m = RMMatrix(8);
  EXPECT_EQ(m(1, 1, 1), 3);
  EXPECT_EQ(m(86, 86, 1), 1191 + 2 * 1191);
  EXPECT_EQ(m(87, 1, 1), E);
  EXPECT_EQ(m(1, 87, 1), E);
}

TEST_F(DegreeTiles, ReductionRoundedUpPastTheTileEdgeGivesEmptySamples) {
  // 3 samples at reduction 3 give 2: sample 1 and the empty one beyond sample 3.
  writeTile("t.hgt", 3, 3, [](int32_t c, int32_t r) { return float(c + 10 * r); });
  int32_t r = 3;
  EXCHgtBilReadTile(RMMatrix(8), 8, dir.file("t.hgt"), 10, 20, "HGT", "-9999", r);
  ASSERT_EQ(FIXErrCode, 0);
  expectRegister(8, {{{11, E}, {E, E}}});
}

TEST_F(DegreeTiles, TileSizeMustBeWholeDegreesOfOneOrMore) {
  struct Case {
    double degX, degY;
    std::string text;
  } const cases[] = {
      {1.5, 1, "Image must have an integer degree width."},
      {1, 2.5, "Image must have an integer degree height."},
      {0.5, 0.5, "Image must have an integer degree width."},
      {0, 1, "Image width must be >= 1 degree."},
      {1, 0, "Image height must be >= 1 degree."},
  };
  markAccumulator();
  for (const Case& c : cases) {
    ImageDegreeX = c.degX;
    ImageDegreeY = c.degY;
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    runCommand("Bil-Import/gekachelt", "NEW");
    EXPECT_EQ(FIXErrCode, 70);
    EXPECT_EQ(ui.boxes.back().title, "Error message");
    EXPECT_EQ(ui.boxes.back().text, c.text + " Please use (in Hgt/Bil case) »Global Hgt- and Bil-settings«.");
  }
  EXPECT_TRUE(ui.fileDialogs.empty());
  // DTED tiles are one degree whatever the settings say.
  runCancelled("Dt2-Import/gekachelt", "NEW");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_TRUE(statusSeen("SRTM DTED level 2 import (many tiles) aborted"));
  expectMarkedAccumulator();

  ui.boxAnswers.push_back(MsgAnswer::Ok);
  EXCDegreeTileImport(RMMatrix(0), 0, "hgt");
  EXPECT_EQ(FIXErrCode, 98);
  EXPECT_EQ(ui.boxes.back().text, "Program error. Illegal Hgt/Bil/Dt1/Dt2 import subtype");
}

TEST_F(DegreeTiles, CancelledDialogsLeaveTheAccumulator) {
  fourTiles();
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    markAccumulator();
    if (step == 0) {
      runCancelled("Hgt-Import/gekachelt", "NEW");
      EXPECT_EQ(FIXErrCode, 91);
      EXPECT_EQ(ui.statusText(), "Function »Hgt-Import/gekachelt«: Abort before execution");
      EXPECT_TRUE(statusSeen("Hgt import (many tiles) aborted"));
      continue;
    }
    if (FileKeyName.empty())
      ui.inputAnswers.push_back(pattern());
    else
      ui.boxAnswers.push_back(MsgAnswer::Yes);
    ui.fileAnswers.push_back(ScriptedPlatform::file(dir.file("N20E010.hgt")));
    if (step == 2) ui.valueAnswers.push_back(accepted({10, 20, 2, 2}));
    ui.valueAnswers.push_back(ValueDialogResult{});
    runCommand("Hgt-Import/gekachelt", "NEW");
    EXPECT_TRUE(statusSeen("Hgt import (many tiles) aborted."));
    expectMarkedAccumulator();
  }
}

TEST_F(DegreeTiles, MosaicBeyondTheFormatsLimitIsRefusedBeforeAllocating) {
  struct Case {
    double tilesX, tilesY;
    int code;
    std::string text;
  } const cases[] = {
      {90, 90, 42, "Spaltenanzahl größer als 262144"},
      {1, 90, 44, "Zeilenanzahl größer als 262144"},
  };
  for (const Case& c : cases) {
    markAccumulator();
    if (FileKeyName.empty())
      ui.inputAnswers.push_back(dir.file("e[-]n<>.dt2"));
    else
      ui.boxAnswers.push_back(MsgAnswer::Yes);
    ui.fileAnswers.push_back(ScriptedPlatform::file(dir.file("e010n20.dt2")));
    ui.valueAnswers.push_back(accepted({10, 0, c.tilesX, c.tilesY}));
    ui.valueAnswers.push_back(accepted({-2, 1}));
    runCommand("Dt2-Import/gekachelt", "NEW");
    EXPECT_EQ(FIXErrCode, c.code);
    EXPECT_TRUE(statusSeen("SRTM DTED level 2 import (many tiles): Fehlercode " + std::to_string(c.code) + " (" +
                           c.text + ")"));
    expectMarkedAccumulator();
  }
}

// ---- against GDAL ---------------------------------------------------------------------------------

class DegreeTilesGdal : public DegreeTiles {
 protected:
  void SetUp() override {
    DegreeTiles::SetUp();
    if (!haveTool("gdal_translate") || !haveTool("gdalbuildvrt")) GTEST_SKIP() << "GDAL (gdal-bin) not installed";
    ImageDegreeX = ImageDegreeY = 1;
    PixelArcsecX = PixelArcsecY = 3;
    // A synthetic model of 2 x 2 degrees at 3 arc seconds, SW pixel centre (92, 51), with a
    // few voids, written as an EHdr grid and cut into SRTM tiles by GDAL.
    constexpr int32_t n = 2401;
    std::string s;
    s.reserve(static_cast<size_t>(n) * n * 2);
    for (int32_t row = 0; row < n; ++row)
      for (int32_t c = 0; c < n; ++c) {
        int32_t v = (c * 7 + row * 13) % 3000 - 100;
        if ((c == 600 && row == 700) || (c == 1200 && row == 1200) || (c == 2000 && row == 1200)) v = -32768;
        const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
        s += static_cast<char>(u >> 8);
        s += static_cast<char>(u & 0xFF);
      }
    writeAll(dir.file("dem.bil"), s);
    writeAll(dir.file("dem.hdr"),
             "BYTEORDER M\nLAYOUT BIL\nNROWS 2401\nNCOLS 2401\nNBANDS 1\nNBITS 16\nPIXELTYPE SIGNEDINT\n"
             "ULXMAP 92\nULYMAP 53\nXDIM 0.000833333333333333\nYDIM 0.000833333333333333\n");
    for (const auto& [name, x, y] : {std::tuple{"N51E092.hgt", 0, 1200}, std::tuple{"N52E092.hgt", 0, 0},
                                     std::tuple{"N51E093.hgt", 1200, 1200}, std::tuple{"N52E093.hgt", 1200, 0}}) {
      std::string log;
      ASSERT_EQ(runTool("gdal_translate -q -a_srs EPSG:4326 -of SRTMHGT -srcwin " + std::to_string(x) + " " +
                            std::to_string(y) + " 1201 1201 " + dir.file("dem.bil") + " " + dir.file(name) + " 2>&1",
                        &log),
                0)
          << log;
    }
  }
  // GDAL's mosaic of the tiles there are, as 32-bit floats, the northern row first.
  std::vector<float> gdalMosaic() {
    std::string log;
    EXPECT_EQ(runTool("cd " + dir.path() + " && gdalbuildvrt -q mosaic.vrt N*.hgt 2>&1 && gdal_translate -q -of ENVI "
                      "-ot Float32 mosaic.vrt mosaic.raw 2>&1",
                      &log),
              0)
        << log;
    const std::string bytes = readAll(dir.file("mosaic.raw"));
    std::vector<float> v(bytes.size() / 4);
    std::memcpy(v.data(), bytes.data(), v.size() * 4);
    return v;
  }
  // Our value for GDAL's: the voids are empty pixels.
  static float ours(float gdal) { return gdal == -32768.0f ? E : gdal; }
};

TEST_F(DegreeTilesGdal, MosaicEqualsGdalsPixelForPixel) {
  const std::vector<float> ref = gdalMosaic();
  ASSERT_EQ(ref.size(), 2401u * 2401u);
  import("Hgt-Import/gekachelt", dir.file("N51E092.hgt"), dir.file("$<>#[-].hgt"), {92, 51, 2, 2}, {-2, 1});
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(RMHdr[0].ImgXXXX, 2401);
  ASSERT_EQ(RMHdr[0].ImgYYYY, 2401);
  int64_t differ = 0;
  for (int32_t r = 1; r <= 2401; ++r)
    for (int32_t c = 1; c <= 2401; ++c)
      if (at(c, r) != ours(ref[static_cast<size_t>(2401 - r) * 2401 + (c - 1)])) ++differ;
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(at(1201, 1201), E);  // a void on the corner of all four tiles

  // Reduction 4: every fourth sample from the SW corner, 601 x 601.
  ui.boxAnswers.push_back(MsgAnswer::Yes);
  import("Hgt-Import/gekachelt", dir.file("N51E092.hgt"), std::nullopt, {92, 51, 2, 2}, {-2, 4});
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(RMHdr[0].ImgXXXX, 601);
  ASSERT_EQ(RMHdr[0].ImgYYYY, 601);
  differ = 0;
  for (int32_t r = 1; r <= 601; ++r)
    for (int32_t c = 1; c <= 601; ++c)
      if (at(c, r) != ours(ref[static_cast<size_t>(2400 - 4 * (r - 1)) * 2401 + 4 * (c - 1)])) ++differ;
  EXPECT_EQ(differ, 0);
}

TEST_F(DegreeTilesGdal, MissingTileAreaHoldsTheEmptyValue) {
  std::remove(dir.file("N52E093.hgt").c_str());
  const std::vector<float> ref = gdalMosaic();
  ASSERT_EQ(ref.size(), 2401u * 2401u);
  import("Hgt-Import/gekachelt", dir.file("N51E092.hgt"), dir.file("$<>#[-].hgt"), {92, 51, 2, 2}, {-1, 1});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusText(), "Hgt import (many tiles) finished.3 file(s) successful, 1 file(s) failing.");
  int64_t differ = 0;
  for (int32_t r = 1; r <= 2401; ++r)
    for (int32_t c = 1; c <= 2401; ++c) {
      // The empty tile fills its area; on its edges it gives way to real values only.
      const float g = ours(ref[static_cast<size_t>(2401 - r) * 2401 + (c - 1)]);
      const bool inside = c > 1201 && r > 1201, edge = (c == 1201 && r >= 1201) || (r == 1201 && c >= 1201);
      if (at(c, r) != ((inside || (edge && g == E)) ? -500.0f : g)) ++differ;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(RMHdr[0].RadWLev.toDouble(), -500);
}

}  // namespace
}  // namespace qlb::test
