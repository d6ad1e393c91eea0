// Elevation tiles: the grid size of the settings and their dialog, Hgt and Bil tiles byte by
// byte (orientation, voids, corners, reduction from the SW corner), the export bytes and the
// round trip, DTED sign-magnitude words and profile counts, refused and missing files, and
// GDAL's own writing and reading of the formats as the judge.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "core/text.h"
#include "exchange/elevation_tiles.h"
#include "exchange/tile_settings.h"
#include "exchange_fixture.h"

namespace qlb::test {
namespace {

// Drives the import and export of elevation grids through commands or direct reader calls and
// compares register pixels, header corners, levels and file bytes with values worked out here. The
// tile settings are globals that fix the expected grid and so the expected file size, which is why
// setTile comes before an import. Registers count rows from the south while the raster files start
// in the north, so the expected grids are turned over between the two. DTED files are built
// profile by profile instead. The last group has GDAL write or read the same formats, so that
// reader and writer cannot merely agree with each other.
constexpr float E = -9999.0f;

// Dialogs are answered from queues in the base fixture; answers have to be queued before the
// command runs, and those left over would go to the next one.
class ElevationTiles : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    resetHgtState();
    // One degree at 3 arc seconds, the 1201 x 1201 grid; tests with small files choose 0.1 degree
    // at 180 arc seconds, which makes 3 x 3.
    setTile(1, 3);
  }
  // Sets both axes alike. Tests that need unequal axes write the globals themselves.
  static void setTile(double degrees, double arcsec) {
    ImageDegreeX = ImageDegreeY = degrees;
    PixelArcsecX = PixelArcsecY = arcsec;
  }
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = dir.file(name);
    writeAll(path, bytes);
    return path;
  }
  // Runs an import command with the file and the SW corner answered.
  void import(const std::string& command, const std::string& path, double lon, double lat) {
    // The file answer and the corner answer serve two different dialogs. The value dialog takes
    // longitude first, then latitude.
    ui.fileAnswers.push_back(ScriptedPlatform::file(path));
    ValueDialogResult corner;
    corner.accepted = true;
    corner.value[0] = lon;
    corner.value[1] = lat;
    ui.valueAnswers.push_back(corner);
    runCommand(command, "NEW");
  }
  static float at(int32_t c, int32_t r) { return RMMatrix(0)(c, r, 1); }
  static double geo(Fixed4 v) { return v.toDouble(); }
  bool statusSeen(const std::string& text) const {
    return std::find(ui.statusHistory.begin(), ui.statusHistory.end(), text) != ui.statusHistory.end();
  }
};

// Big-endian words of a grid given row by row from the north.
std::string words(const std::vector<int>& v, bool bigEndian = true) {
  // Sixteen-bit two's complement, two bytes a value: -10 is 0xFFF6, written FF F6 big-endian for
  // Hgt and F6 FF little-endian for Bil.
  std::string s;
  for (int w : v) {
    // The way through int16_t and uint16_t makes the shift below work on plain bits, without a
    // sign being carried in.
    const auto u = static_cast<uint16_t>(static_cast<int16_t>(w));
    s += static_cast<char>(bigEndian ? u >> 8 : u & 0xFF);
    s += static_cast<char>(bigEndian ? u & 0xFF : u >> 8);
  }
  return s;
}

TEST_F(ElevationTiles, GridSizeIncludesBothEdgesRoundedHalfToEven) {
  struct Case {
    double degrees, arcsec;
    // The count is the rounded number of steps plus one, because both edges have samples. One
    // degree at 7 arc seconds: 3600 / 7 = 514.29, rounded to 514, gives 515. 0.1 degree at 180:
    // 360 / 180 + 1 = 3.
    int64_t n;
  } const cases[] = {{1, 3, 1201}, {1, 1, 3601}, {1, 7, 515}, {0.5, 3, 601}, {0.1, 180, 3}, {90, 0.01, 32400001}};
  for (const Case& c : cases) EXPECT_EQ(EXCTileGridCount(c.degrees, c.arcsec), c.n) << c.degrees << " " << c.arcsec;
  // A pixel size of 0 would divide by zero. EXCTileGridSize puts 0.01 into the globals themselves,
  // and 3600 / 0.01 + 1 = 360001 follows.
  PixelArcsecX = 0;
  PixelArcsecY = 0;
  int64_t x = 0, y = 0;
  EXCTileGridSize(x, y);
  EXPECT_EQ(PixelArcsecX, 0.01);
  EXPECT_EQ(PixelArcsecY, 0.01);
  EXPECT_EQ(x, 360001);
}

// Settings far outside the dialog's ranges (a hand-edited settings file before it was held to
// them) give a grid count held at 2^53 for the cast; the import refuses the file by its size
// (52), or the tile's corner by the range of the header's fixed-point field (86, trapped).
TEST_F(ElevationTiles, FarSettingsGiveAHeldCountAndARefusedFile) {
  // 2^53, up to which a double holds every integer exactly. A cast of 1e300 to int64_t would be
  // undefined, so the count is held at this limit with its sign.
  const double limit = 9007199254740992.0;
  struct Case {
    double degrees, arcsec;
    int64_t n;
    uint8_t code;
  } const cases[] = {{1e300, 3, int64_t(limit), 86},
                     {1, 1e-300, int64_t(limit), 52},
                     {-1e300, 3, -int64_t(limit), 86},
                     {1, -1e-300, -int64_t(limit), 52},
                     {1e300, 1e-300, int64_t(limit), 86}};
  for (const Case& c : cases) EXPECT_EQ(EXCTileGridCount(c.degrees, c.arcsec), c.n) << c.degrees << " " << c.arcsec;
  // Nine words, a proper 3 x 3 tile, but not of the size these settings ask for.
  const std::string path = file("n46e007.hgt", std::string(18, '\0'));
  ui.allowUnexpectedBoxes = true;  // the error reports
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    ImageDegreeX = c.degrees;
    PixelArcsecX = c.arcsec;
    RMAccChanged = 0;  // no save question
    import("Hgt-Import", path, 7, 46);
    EXPECT_EQ(FIXErrCode, c.code);
    // An import that ends early may leave answers in the queues; the next case must not receive
    // them.
    ui.fileAnswers.clear();
    ui.valueAnswers.clear();
  }
}

TEST_F(ElevationTiles, SettingsDialogSetsTheGlobalsAndShowsTheGrid) {
  struct Case {
    double v[4];
    std::string size, pixels;
    // The warning separates 1442401 pixels, still without it, from 12354687. The last product,
    // 32400001 x 1201, exceeds 32 bits and shows that the pixel count is formed in a wider type.
    bool warning;
  } const cases[] = {
      {{1, 1, 3, 3}, "1201 x 1201", "1442401", false},
      {{0.5, 1, 7, 3}, "258 x 1201", "309858", false},
      {{1, 1, 0.35, 3}, "10287 x 1201", "12354687", true},
      {{90, 1, 0.01, 3}, "32400001 x 1201", "38912401201", true},
  };
  for (const Case& c : cases) {
    ValueDialogResult answer;
    answer.accepted = true;
    // The four values are in dialog order: degrees in x and y, then arc seconds in x and y. The
    // case's array fills the first four places of the answer.
    std::memcpy(answer.value, c.v, sizeof c.v);
    ui.valueAnswers.push_back(answer);
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    runCommand("Hgt-Einstellungen", "NIL");
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(ImageDegreeX, c.v[0]);
    EXPECT_EQ(PixelArcsecY, c.v[3]);
    const MessageRequest& box = ui.boxes.back();
    EXPECT_EQ(box.title, "Hgt/Bil parameters new setted:");
    // The numbers in the box and the status line are formatted by the same function, so the texts
    // are compared with its results.
    const std::string g[4] = {formatGeneral(c.v[0]), formatGeneral(c.v[1]), formatGeneral(c.v[2]), formatGeneral(c.v[3])};
    EXPECT_EQ(box.text, "\r\nImage size (degree): " + g[0] + " x " + g[1] + "\r\nPixel size (arcsec): " + g[2] + " x " +
                            g[3] + "\r\nImage size (pixel): " + c.size + "\r\nNumber of pixels: " + c.pixels +
                            "\r\n\r\n" + (c.warning ? "Warning: Very large image size.\r\n" : "") + "\r\n");
    // Every comma of the status text becomes a point, the one after "degree" too.
    EXPECT_TRUE(statusSeen("New Hgt image size " + g[0] + " x " + g[1] + " degree. pixel size " + g[2] + " x " + g[3] +
                           " arcsec."));
  }
  // The first box is also checked against a literal, independent of formatGeneral.
  const MessageRequest& first = ui.boxes.front();
  EXPECT_NE(first.text.find("Image size (degree): 1 x 1\r\n"), std::string::npos);
  EXPECT_EQ(ui.valueDialogs.front().title, "Global Hgt/Bil import settings");
  EXPECT_EQ(ui.valueDialogs.front().caption[2], "EW pixel size (arcsec)");

  // A cancel keeps the settings.
  ui.valueAnswers.push_back(ValueDialogResult{});
  runCommand("Hgt-Einstellungen", "NIL");
  EXPECT_EQ(ImageDegreeX, 90);
  // Four accepted dialogs gave four boxes; the cancelled one added none.
  EXPECT_EQ(ui.boxes.size(), 4u);
}

TEST_F(ElevationTiles, TinyTilesReadNorthFirstWithVoidsAndTheTileHeader) {
  setTile(0.1, 180);  // 3 x 3
  // North row: 100, -32768 (SRTM void), -10; middle: -9999, 32767, -32767; south: 1, 2, 3.
  const std::vector<int> grid = {100, -32768, -10, -9999, 32767, -32767, 1, 2, 3};
  // Rows from the south, so the file's last row comes first. The middle row is empty throughout:
  // besides -32768 and -9999, the Hgt and Bil reader takes 32767 and -32767 as no data.
  const Rows want = {{{1, 2, 3}, {E, E, E}, {100, E, -10}}};
  for (bool hgt : {true, false}) {
    SCOPED_TRACE(hgt ? "Hgt" : "Bil");
    // The same numbers are written in the byte order of the format, so a reader that mixed up the
    // two would fail in one of the passes.
    const std::string path = file(hgt ? "N46E007.hgt" : "t.bil", words(grid, hgt));
    import(hgt ? "Hgt-Import" : "Bil-Import", path, 7, 46);
    ASSERT_EQ(FIXErrCode, 0);
    expectRegister(0, want);
    const FIXHeader& h = RMHdr[0];
    EXPECT_EQ(geo(h.GeoSWPX), 7);
    EXPECT_EQ(geo(h.GeoSWPY), 46);
    // Corners are the outer samples' positions: three samples have two steps of 180 arc seconds
    // between them, together 0.1 degree.
    EXPECT_EQ(geo(h.GeoNEPX), 7.1);
    EXPECT_EQ(geo(h.GeoNEPY), 46.1);
    EXPECT_EQ(trimBlanks(h.GeoNUni.str()), "DEGREE");
    EXPECT_EQ(trimBlanks(h.ImgDTyp.str()), "FIXPOINT");
    EXPECT_EQ(geo(h.GeoScaX), 1000000);
    // The levels come from the valid pixels alone, here -10 to 100. A void counted in would have
    // pulled the white level to -9999.
    EXPECT_EQ(geo(h.RadWLev), -10);  // lowest ground light
    EXPECT_EQ(geo(h.RadBLev), 100);
    // The register name says Hgt for a Bil file too, while the status line tells them apart.
    EXPECT_EQ(RMFile[0], "<Single file " + path + " Hgt imported>");
    EXPECT_TRUE(statusSeen(hgt ? "Hgt single file import: Finished." : "Bil single file import: Finished."));
  }
  EXPECT_EQ(ui.fileDialogs.front().title, "Source file 3 x 3 ");
  EXPECT_EQ(ui.valueDialogs.front().caption[0], "SW image longitude");
  // A stored corner of 0 is offered as 15, 50; the confirmed one is offered next time.
  EXPECT_EQ(ui.valueDialogs.front().value[0], 15);
  EXPECT_EQ(ui.valueDialogs.front().value[1], 50);
  // The second import is offered the corner confirmed in the first.
  EXPECT_EQ(ui.valueDialogs.back().value[0], 7);
}

TEST_F(ElevationTiles, ReductionKeepsEveryRthSampleFromTheSouthWestCorner) {
  // File row k from the north, column c from the west hold 10 k + c on a 1201 grid.
  const int64_t n = 1201;
  std::vector<int> grid;
  grid.reserve(n * n);
  for (int64_t k = 1; k <= n; ++k)
    for (int64_t c = 1; c <= n; ++c) grid.push_back(static_cast<int>((k * 10 + c) % 30000));
  const std::string path = file("r.hgt", words(grid));
  struct Case {
    int32_t r, size;
    // With r = 7, 1200 / 7 leaves 171 whole steps and so 172 pixels. They cover 171 x 7 = 1197 of
    // the 1200 file steps, and the NE corner moves in to 1197 x 3 / 3600 = 0.9975 degree.
    double ne;
  } const cases[] = {{1, 1201, 1}, {2, 601, 1}, {7, 172, 1197.0 * 3 / 3600}, {0, 1201, 1}, {99, 21, 1}};
  for (const Case& c : cases) {
    // The reader takes r by reference and writes back the factor it used, held to 1 to 60: 0
    // becomes 1, and 99 becomes 60 with 1200 / 60 + 1 = 21 pixels.
    int32_t r = c.r;
    EXCHgtBilReadTile(RMMatrix(0), 0, path, 10, 20, "HGT", "-9999", r);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(r, std::clamp(c.r, 1, 60));
    ASSERT_EQ(RMHdr[0].ImgXXXX, c.size);
    ASSERT_EQ(RMHdr[0].ImgYYYY, c.size);
    EXPECT_NEAR(geo(RMHdr[0].GeoNEPX), 10 + c.ne, 1e-4);
    // Row 1 is the file's southern row; pixel (i, j) is file row 1201 - (j-1) r, column (i-1) r + 1.
    for (int32_t j : {1, 2, c.size})
      for (int32_t i : {1, 2, c.size}) {
        // For r = 7 and the top row j = 172, k = 1201 - 1197 = 4: the three northernmost file rows
        // are left out, not the southern ones, because the SW corner is the fixed point.
        const int64_t k = n - static_cast<int64_t>(j - 1) * r, col = static_cast<int64_t>(i - 1) * r + 1;
        EXPECT_EQ(at(i, j), static_cast<float>((k * 10 + col) % 30000)) << r << " " << i << " " << j;
      }
  }
}

TEST_F(ElevationTiles, RefusedAndMissingFilesLeaveAnEmptyTileUnderANewName) {
  setTile(0.1, 180);
  putImage(0, 2, 2, 1, "", 0, 255, [](int32_t, int32_t, int32_t) { return 5.0f; });
  RMAccChanged = 0;
  struct Case {
    const char* name;
    std::string bytes;
    bool exists;
    uint8_t code;
  } const cases[] = {
      {"missing", "", false, 38}, {"empty", "", true, 38},
      {"truncated", std::string(17, '\1'), true, 52}, {"too long", std::string(20, '\1'), true, 52},
      {"level 1 grid for 3x3 settings", std::string(1201 * 1201 * 2, '\0'), true, 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string(c.name) + ".hgt");
    if (c.exists) writeAll(path, c.bytes);
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    ui.allowUnexpectedBoxes = true;  // the error report
    import("Hgt-Import", path, 7, 46);
    EXPECT_EQ(FIXErrCode, c.code);
    // Trying to read must neither create a missing file nor remove an existing one.
    EXPECT_EQ(fileExists(path), c.exists);
    // The importer's own message comes before the general error report, hence front().
    const std::string box = ui.boxes.front().text;
    EXPECT_EQ(box, c.code == 38 ? "Hgt/Bil single file import: File \xC2\xBB" + path + "\xC2\xAB not found."
                                : "Hgt/Bil single file import: File \xC2\xBB" + path + "\xC2\xAB - error code: 52 (" +
                                      FIXDescErrorText(52) + ")");
    // The pixels are emptied at the register's size, the tile's corners set, the old file
    // binding gone.
    EXPECT_EQ(at(1, 1), E);
    EXPECT_EQ(at(2, 2), E);
    EXPECT_EQ(geo(RMHdr[0].GeoSWPX), 7);
    EXPECT_EQ(geo(RMHdr[0].GeoNEPY), 46.1);
    // The old name must go: the emptied pixels would otherwise still be bound to the user's source
    // file.
    EXPECT_NE(RMFile[0], "/nowhere/source.fix");
    EXPECT_TRUE(statusSeen("Hgt single file import: " + FIXDescErrorText(c.code)));
    ui.boxes.clear();
    ui.boxAnswers.clear();
    RMAccChanged = 0;
  }

  // Cancels: the file dialog gives the aborted text, the corner dialog leaves everything.
  putImage(0, 2, 2, 1, "", 0, 255, [](int32_t, int32_t, int32_t) { return 5.0f; });
  RMAccChanged = 0;
  runCancelled("Bil-Import", "NEW");
  EXPECT_TRUE(statusSeen("Bil single file import aborted"));
  ui.fileAnswers.push_back(ScriptedPlatform::file(file("ok.hgt", std::string(18, '\0'))));
  // A default result is not accepted, which stands for a cancel. Pixels and name survive because
  // the tile is emptied only after the corner is confirmed.
  ui.valueAnswers.push_back(ValueDialogResult{});
  runCommand("Hgt-Import", "NEW");
  EXPECT_EQ(at(1, 1), 5.0f);
  EXPECT_EQ(RMFile[0], "/nowhere/source.fix");
}

TEST_F(ElevationTiles, ExportWritesNorthFirstBandOneWithVoidsAndLimits) {
  putImage(0, 3, 2, 3, "RGB", 0, 255, [](int32_t c, int32_t r, int32_t b) {
    static const float v[2][3] = {{E, 40000, -40000}, {100.5f, 101.5f, -10}};  // rows from the south
    // Bands 2 and 3 hold 7, a value that would show up in the file if more than band 1 were
    // written.
    return b == 1 ? v[r - 1][c - 1] : 7.0f;
  });
  for (bool hgt : {true, false}) {
    SCOPED_TRACE(hgt ? "Hgt" : "Bil");
    // The target already holds 100 bytes. The 12 expected bytes prove that it is shortened and not
    // just overwritten from the start.
    const std::string path = file(hgt ? "out.hgt" : "out.bil", std::string(100, 'x'));
    run(hgt ? "Hgt-Export" : "Bil-Export", "RON", {path});
    ASSERT_EQ(FIXErrCode, 0);
    // North row first: 100.5 goes to the even 100, 101.5 to the even 102. In the south row no data
    // becomes -32768, and 40000 and -40000 stop at the 16-bit limits.
    EXPECT_EQ(readAll(path), words({100, 102, -10, -32768, 32767, -32768}, hgt));
    EXPECT_TRUE(statusSeen(hgt ? "Hgt export: Fertig." : "Bil export: Fertig."));
  }
  // The fourth word is the void, 0x8000. The explicit length 2 is needed because a zero byte would
  // end the literal early.
  EXPECT_EQ(readAll(dir.file("out.hgt")).substr(6, 2), std::string("\x80\x00", 2));
  EXPECT_EQ(readAll(dir.file("out.bil")).substr(6, 2), std::string("\x00\x80", 2));

  // Ties round to even; the limits, no data, NaN and infinities, among the first sixteen
  // values of a row and after them.
  constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // 0.49999997 is the largest float below one half; adding 0.5 and cutting off would make it 1
  // instead of 0. -9999.5 is close to the no-data value but a real elevation, and its tie goes to
  // -10000. NaN becomes 0, not a void.
  static const float wide[20] = {0.5f,  1.5f,        2.5f, -0.5f, -1.5f, 32767.4f, 40000, -40000, E,   nan,
                                 -9999.5f, 1e30f, -inf, inf,   -2.5f, 0.49999997f, 3.5f, E,     nan, -32768.6f};
  putImage(0, 20, 1, 1, "", 0, 255, [](int32_t c, int32_t, int32_t) { return wide[c - 1]; });
  for (bool hgt : {true, false}) {
    SCOPED_TRACE(hgt ? "Hgt" : "Bil");
    const std::string path = file(hgt ? "wide.hgt" : "wide.bil", "");
    run(hgt ? "Hgt-Export" : "Bil-Export", "RON", {path});
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(readAll(path), words({0, 2, 2, 0, -2, 32767, 32767, -32768, -32768, 0, -10000, 32767, -32768, 32767, -2, 0,
                                    4, -32768, 0, -32768},
                                   hgt));
  }

  // Round trip through a 3 x 3 tile.
  setTile(0.1, 180);
  // The void in the centre leaves as -32768 and has to come back as -9999. The other values differ
  // in row and column, so a flipped or transposed grid would be noticed.
  putImage(0, 3, 3, 1, "", 0, 255, [](int32_t c, int32_t r, int32_t) { return c == 2 && r == 2 ? E : c * 100.0f - r; });
  const Rows before = {{{99, 199, 299}, {98, E, 298}, {97, 197, 297}}};
  run("Bil-Export", "RON", {dir.file("rt.bil")});
  import("Bil-Import", dir.file("rt.bil"), 7, 46);
  expectRegister(0, before);

  runCancelled("Hgt-Export", "RON");
  EXPECT_TRUE(statusSeen("Hgt export aborted"));
}

// A DTED file: header bytes, then P records of 4 words, N sign-magnitude elevations, 2 words.
std::string dted(int32_t N, int32_t P, uint16_t (*word)(int32_t profile, int32_t sample)) {
  // The three DTED header records take 80 + 648 + 2700 = 3428 bytes. A profile of N samples adds 8
  // + 2N + 4 bytes, 2414 for N = 1201. Profiles run from west to east and samples from south to
  // north. The filler bytes are not zero, so a window off by a word shows up in the pixels.
  std::string s(3428, 'H');
  for (int32_t k = 1; k <= P; ++k) {
    s += std::string(8, '\xAA');
    for (int32_t i = 1; i <= N; ++i) {
      const uint16_t w = word(k, i);
      s += static_cast<char>(w >> 8);
      s += static_cast<char>(w & 0xFF);
    }
    s += std::string(4, '\xCC');
  }
  return s;
}

// The top bit is the sign and the other 15 the amount: -10 is 0x800A, where two's complement would
// have 0xFFF6. Amounts must not exceed 32767.
uint16_t signMagnitude(int v) { return static_cast<uint16_t>(v < 0 ? 0x8000 | -v : v); }

TEST_F(ElevationTiles, DtedWordsAreSignMagnitudeWithTheVoidEmpty) {
  struct Case {
    uint16_t word;
    float value;
  } const cases[] = {{0x000A, 10}, {0x800A, -10}, {0x8000, 0}, {0xFFFF, E}, {0xA70F, -9998.4f}, {0x7FFF, 32767}};
  // dted takes a plain function pointer, so its lambda cannot capture; the words reach it through
  // a static table.
  static uint16_t table[6];
  for (size_t i = 0; i < 6; ++i) table[i] = cases[i].word;
  // Profile k holds case k at its southern sample, the rest k metres.
  const std::string path = file("t.dt1", dted(1201, 1201, [](int32_t k, int32_t i) {
    return i == 1 && k <= 6 ? table[k - 1] : signMagnitude(k);
  }));
  int32_t r = 1;
  EXCDtedReadTile(RMMatrix(0), 0, path, 7, 46, "DT1", "", r);
  ASSERT_EQ(FIXErrCode, 0);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(at(static_cast<int32_t>(i + 1), 1), cases[i].value) << i;
  EXPECT_EQ(at(7, 1201), 7);
  EXPECT_EQ(geo(RMHdr[0].GeoNEPX), 8);
  // A direct call to the reader leaves fixed levels of 0 and 4000; the import command sets them
  // from the data.
  EXPECT_EQ(geo(RMHdr[0].RadBLev), 4000);
  EXPECT_EQ(geo(RMHdr[0].RadWLev), 0);
}

TEST_F(ElevationTiles, DtedProfileCountFollowsTheLatitude) {
  struct Case {
    double lat;
    int32_t profiles;
  } const cases[] = {{49, 1201}, {50, 601}, {-50, 601}, {-49, 1201}, {60, 601}};
  const std::string full = file("full.dt1", dted(1201, 1201, [](int32_t k, int32_t i) { return signMagnitude(k + i); }));
  const std::string half = file("half.dt1", dted(1201, 601, [](int32_t k, int32_t i) {
    return k == 3 && i == 5 ? uint16_t{0xFFFF} : signMagnitude(2 * k + i);
  }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lat);
    int32_t r = 1;
    // The reader derives the expected size from the latitude, so a file with the wrong number of
    // profiles is refused before its pixels could be misread.
    EXCDtedReadTile(RMMatrix(0), 0, c.profiles == 601 ? full : half, 7, c.lat, "DT1", "-9999", r);
    EXPECT_EQ(FIXErrCode, 52);  // the other count's file is refused
    EXCDtedReadTile(RMMatrix(0), 0, c.profiles == 601 ? half : full, 7, c.lat, "DT1", "-9999", r);
    ASSERT_EQ(FIXErrCode, 0);
    ASSERT_EQ(RMHdr[0].ImgXXXX, 1201);
    ASSERT_EQ(RMHdr[0].ImgYYYY, 1201);
    if (c.profiles == 1201) {
      EXPECT_EQ(at(1, 1), 2);
      EXPECT_EQ(at(1201, 1201), 2402);
    } else {
      // Profile k is column 2k - 1; the columns between are the mean, none next to a void.
      EXPECT_EQ(at(1, 1), 3);
      EXPECT_EQ(at(3, 1), 5);
      EXPECT_EQ(at(2, 1), 4);
      EXPECT_EQ(at(5, 5), E);
      EXPECT_EQ(at(4, 5), E);
      EXPECT_EQ(at(6, 5), E);
      EXPECT_EQ(at(1201, 1201), 2403);
    }
  }
  int32_t r = 2;
  // With r = 2 the 1201 samples shrink to 601, and the last pixel is still sample 1201 of profile
  // 1201, 1201 + 1201 = 2402.
  EXCDtedReadTile(RMMatrix(0), 0, full, 7, 46, "DT1", "", r);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 601);
  EXPECT_EQ(at(601, 601), 2402);
  EXPECT_EQ(geo(RMHdr[0].GeoNEPY), 47);
}

TEST_F(ElevationTiles, DtedSingleImportSetsLevelsAndReportsFailures) {
  const std::string path = file("n.dt1", dted(1201, 1201, [](int32_t k, int32_t) { return signMagnitude(k - 100); }));
  import("Dt1-Import", path, 7, 46);
  ASSERT_EQ(FIXErrCode, 0);
  // Profile k holds k - 100, so the extremes are 1 - 100 = -99 and 1201 - 100 = 1101.
  EXPECT_EQ(geo(RMHdr[0].RadWLev), -99);
  EXPECT_EQ(geo(RMHdr[0].RadBLev), 1101);
  EXPECT_EQ(RMFile[0], "<From " + path + " Dt1/Dt2 imported>");
  EXPECT_EQ(ui.valueDialogs.back().text, "File name: " + path);
  EXPECT_TRUE(statusSeen("SRTM DTED Level 1 Import: Finished."));

  ui.allowUnexpectedBoxes = true;
  import("Dt2-Import", path, 7, 46);  // a level 1 file is no level 2 file
  EXPECT_EQ(FIXErrCode, 52);
  EXPECT_EQ(ui.boxes.front().text, "Dt1/Dt2 single file import error: File \xC2\xBB" + path +
                                       "\xC2\xAB - error code: 52 (" + FIXDescErrorText(52) + ")");
  // Cleared so that front() below is the message of the next failure.
  ui.boxes.clear();
  import("Dt1-Import", dir.file("none.dt1"), 7, 46);
  EXPECT_EQ(FIXErrCode, 38);
  EXPECT_EQ(ui.boxes.front().text, "Dt1/Dt2 single file import error: File \xC2\xBB" + dir.file("none.dt1") + "\xC2\xAB not found");
  // Opening the absent file for reading must not leave an empty one behind.
  EXPECT_FALSE(fileExists(dir.file("none.dt1")));
}

// Test mode keeps the reading's stages: the raw records as little-endian shorts (RM26), the
// elevation window from word 5 (RM27), the converted elevations (RM28) and their
// transposition (RM29, also left in RM31). The tile itself is the same as without test mode,
// which makes none of the stages. At 60 degrees the 601 profiles make every stage non-square.
TEST_F(ElevationTiles, DtedTestModeKeepsTheStagesOfTheReading) {
  constexpr int32_t N = 1201, P = 601;
  // Profile 1 starts with a void, 2 with -10, 3 with a true -9999; the rest is k + i metres.
  static const auto word = [](int32_t k, int32_t i) -> uint16_t {
    if (i == 1 && k == 1) return 0xFFFF;
    if (i == 1 && k == 2) return 0x800A;
    if (i == 1 && k == 3) return 0xA70F;
    return signMagnitude(k + i);
  };
  const std::string path = file("s.dt1", dted(N, P, [](int32_t k, int32_t i) { return word(k, i); }));
  // The two bytes of the file's big-endian word read in the wrong order: 0x800A becomes 0x0A80 =
  // 2688.
  const auto littleEndian = [](uint16_t w) { return static_cast<float>(static_cast<int16_t>((w & 0xFF) << 8 | w >> 8)); };
  const auto elevation = [](int32_t k, int32_t i) -> float {
    if (i == 1 && k <= 3) return std::array<float, 3>{E, -10, -9998.4f}[k - 1];
    return static_cast<float>(k + i);
  };
  const std::array<int32_t, 5> stages = {26, 27, 28, 29, 31};

  import("Dt1-Import", path, 7, 60);
  ASSERT_EQ(FIXErrCode, 0);
  for (int32_t s : stages) EXPECT_EQ(RMUsed[s], 0) << s;
  // A copy, since the second import writes into the same register.
  const FIXMatrix plain = RMMatrix(0);

  TestFlag = -1;
  import("Dt1-Import", path, 7, 60);
  // Reset before the first assertion: a failing ASSERT leaves the test at once, and the flag would
  // stay on for those that follow.
  TestFlag = 0;
  ASSERT_EQ(FIXErrCode, 0);
  for (int32_t s : stages) ASSERT_EQ(RMUsed[s], -1) << s;
  EXPECT_EQ(RMFile[26], "<Readen raw data>");
  EXPECT_EQ(RMFile[27], "<Raw data in image frame>");
  EXPECT_EQ(RMFile[28], "<Bytes swapped>");
  EXPECT_EQ(RMFile[29], "<Antidiagonal mirrored (line-column-swap)>");
  EXPECT_EQ(RMHdr[26].ImgDTyp, "SHORT");
  struct Size {
    // The records keep their file order, one profile per row: 4 + 1201 + 2 = 1207 words wide in
    // RM26, 1201 once cut to the elevations. The transposition turns profiles into columns, and
    // RM0 is filled up to the full 1201.
    int32_t reg, x, y;
  } const sizes[] = {{26, N + 6, P}, {27, N, P}, {28, N, P}, {29, P, N}, {31, P, N}, {0, N, N}};
  for (const Size& z : sizes) {
    EXPECT_EQ(RMHdr[z.reg].ImgXXXX, z.x) << z.reg;
    ASSERT_EQ(RMHdr[z.reg].ImgYYYY, z.y) << z.reg;
  }
  // With rows and columns exchanged, the longitudes and latitudes of the corners change places
  // too.
  EXPECT_EQ(RMHdr[29].GeoSWPX, RMHdr[28].GeoSWPY);
  EXPECT_EQ(RMHdr[29].GeoNEPY, RMHdr[28].GeoNEPX);

  int bad = 0;
  // Several million pixels are compared. Mismatches are counted, and just the first nine are
  // reported, so that a general error does not flood the output.
  auto expect = [&bad](float got, float want, int32_t reg, int32_t c, int32_t r) {
    if (got != want && ++bad < 10) ADD_FAILURE() << "RM" << reg << " (" << c << ", " << r << ") " << got << " not " << want;
  };
  for (int32_t k = 1; k <= P; ++k) {
    expect(RMMatrix(26)(1, k, 1), littleEndian(0xAAAA), 26, 1, k);
    expect(RMMatrix(26)(N + 6, k, 1), littleEndian(0xCCCC), 26, N + 6, k);
    for (int32_t i = 1; i <= N; ++i) {
      expect(RMMatrix(26)(i + 4, k, 1), littleEndian(word(k, i)), 26, i + 4, k);
      expect(RMMatrix(27)(i, k, 1), littleEndian(word(k, i)), 27, i, k);
      expect(RMMatrix(28)(i, k, 1), elevation(k, i), 28, i, k);
      expect(RMMatrix(29)(k, i, 1), elevation(k, i), 29, k, i);
      expect(RMMatrix(31)(k, i, 1), elevation(k, i), 31, k, i);
    }
  }
  // The stages must be mere copies: the final tile equals the one made without them, interpolated
  // columns included.
  for (int32_t r = 1; r <= N; ++r)
    for (int32_t c = 1; c <= N; ++c) expect(at(c, r), plain(c, r, 1), 0, c, r);
  EXPECT_EQ(bad, 0);
}

// ---- GDAL as the judge ----------------------------------------------------------------------

class ElevationTilesGdal : public ElevationTiles {
 protected:
  void SetUp() override {
    ElevationTiles::SetUp();
    // A skip in SetUp keeps the test body from running, so machines without the GDAL tools report
    // a skip and not a failure.
    if (!haveTool("gdal_translate") || !haveTool("gdallocationinfo")) GTEST_SKIP() << "gdal-bin not installed";
  }
  // A raw Int16 little-endian grid of x by y, north first, with its geotransform as a VRT.
  std::string source(int32_t x, int32_t y, double west, double north, double dx, double dy, int (*v)(int32_t, int32_t)) {
    // The VRT text below describes these bytes to GDAL, so order and width have to agree: two
    // bytes a pixel, low byte first, 2x bytes a line.
    std::string raw;
    for (int32_t k = 0; k < y; ++k)
      for (int32_t c = 0; c < x; ++c) {
        const auto u = static_cast<uint16_t>(static_cast<int16_t>(v(c, k)));
        raw += static_cast<char>(u & 0xFF);
        raw += static_cast<char>(u >> 8);
      }
    writeAll(dir.file("src.raw"), raw);
    char gt[200];
    // A GDAL geotransform names the outer corner of the north-west pixel, not its centre, and the
    // line step is negative because lines run south. Callers therefore pass west and north moved
    // out by half a pixel.
    std::snprintf(gt, sizeof gt, "%.12f, %.12f, 0, %.12f, 0, %.12f", west, dx, north, -dy);
    const std::string vrt = "<VRTDataset rasterXSize=\"" + std::to_string(x) + "\" rasterYSize=\"" + std::to_string(y) +
                            "\"><SRS>EPSG:4326</SRS><GeoTransform>" + gt +
                            "</GeoTransform><VRTRasterBand dataType=\"Int16\" band=\"1\" subClass=\"VRTRawRasterBand\">"
                            "<SourceFilename relativeToVRT=\"1\">src.raw</SourceFilename><ImageOffset>0</ImageOffset>"
                            "<PixelOffset>2</PixelOffset><LineOffset>" + std::to_string(2 * x) +
                            "</LineOffset><ByteOrder>LSB</ByteOrder></VRTRasterBand></VRTDataset>";
    writeAll(dir.file("src.vrt"), vrt);
    return dir.file("src.vrt");
  }
  // Reads the src.vrt written last, so source() has to be called before. The ASSERT leaves only
  // this helper; the calling test goes on.
  void translate(const std::string& args, const std::string& target) {
    const std::string cmd = "gdal_translate -q " + args + " '" + dir.file("src.vrt") + "' '" + target + "'";
    ASSERT_EQ(runTool(cmd), 0) << cmd;
  }
};

// Values lie between -300 and 4699: negative ones test the sign, and none meets a void code. The
// unequal factors 37 and 11 make a transposed grid show.
int gdalValue(int32_t c, int32_t k) { return (c * 37 + k * 11) % 5000 - 300; }

TEST_F(ElevationTilesGdal, HgtAndBilWrittenByGdalReadPixelForPixel) {
  const double d = 1.0 / 1200;
  source(1201, 1201, 7 - d / 2, 47 + d / 2, d, d, gdalValue);
  // GDAL's SRTMHGT driver works with tile names such as N46E007, so the target cannot be named
  // freely.
  translate("-of SRTMHGT", dir.file("N46E007.hgt"));
  translate("-of EHdr -ot Int16", dir.file("t.bil"));
  for (const char* cmd : {"Hgt-Import", "Bil-Import"}) {
    SCOPED_TRACE(cmd);
    import(cmd, dir.file(std::string(cmd) == "Hgt-Import" ? "N46E007.hgt" : "t.bil"), 7, 46);
    ASSERT_EQ(FIXErrCode, 0);
    int bad = 0;
    // k counts from the north and from 0, register rows from the south and from 1: k = 0 is row
    // 1201 and k = 1200 is row 1.
    for (int32_t k = 0; k < 1201 && bad < 5; ++k)
      for (int32_t c = 0; c < 1201; ++c)
        if (at(c + 1, 1201 - k) != static_cast<float>(gdalValue(c, k)) && ++bad < 5)
          ADD_FAILURE() << c << " " << k << " " << at(c + 1, 1201 - k);
    EXPECT_EQ(geo(RMHdr[0].GeoSWPX), 7);
    EXPECT_EQ(geo(RMHdr[0].GeoNEPY), 47);
  }
}

TEST_F(ElevationTilesGdal, OurHgtExportReadByGdal) {
  setTile(0.1, 180);
  putImage(0, 3, 3, 1, "", 0, 255, [](int32_t c, int32_t r, int32_t) { return c == 3 && r == 3 ? E : c * 100.0f + r; });
  run("Hgt-Export", "RON", {dir.file("ours.hgt")});
  ASSERT_EQ(FIXErrCode, 0);
  // GDAL reads a raw big-endian grid through a VRT; pixel line 0 is the north.
  writeAll(dir.file("ours.vrt"),
           "<VRTDataset rasterXSize=\"3\" rasterYSize=\"3\"><VRTRasterBand dataType=\"Int16\" band=\"1\" "
           "subClass=\"VRTRawRasterBand\"><SourceFilename relativeToVRT=\"1\">ours.hgt</SourceFilename>"
           "<ImageOffset>0</ImageOffset><PixelOffset>2</PixelOffset><LineOffset>6</LineOffset>"
           "<ByteOrder>MSB</ByteOrder></VRTRasterBand></VRTDataset>");
  for (int32_t line = 0; line < 3; ++line)
    for (int32_t pixel = 0; pixel < 3; ++pixel) {
      std::string out;
      ASSERT_EQ(runTool("gdallocationinfo -valonly '" + dir.file("ours.vrt") + "' " + std::to_string(pixel) + " " +
                            std::to_string(line), &out), 0);
      const int want = pixel == 2 && line == 0 ? -32768 : (pixel + 1) * 100 + (3 - line);
      EXPECT_EQ(std::stoi(out), want) << pixel << " " << line;
    }
}

TEST_F(ElevationTilesGdal, DtedWrittenByGdalAtLatitudes46And60) {
  struct Case {
    double lat;
    int32_t profiles;
  } const cases[] = {{46, 1201}, {60, 601}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lat);
    // The samples include both edges, so 1201 profiles are 1/1200 degree apart and 601 are 1/600.
    const double dy = 1.0 / 1200, dx = 1.0 / (c.profiles - 1);
    source(c.profiles, 1201, 7 - dx / 2, c.lat + 1 + dy / 2, dx, dy, gdalValue);
    const std::string path = dir.file("t" + std::to_string(static_cast<int>(c.lat)) + ".dt1");
    translate("-of DTED", path);
    import("Dt1-Import", path, 7, c.lat);
    ASSERT_EQ(FIXErrCode, 0);
    const int32_t f = 1201 / c.profiles + (c.profiles == 601 ? 0 : 0);
    int bad = 0;
    for (int32_t k = 0; k < 1201; ++k)
      for (int32_t p = 0; p < c.profiles; ++p) {
        // At 60 degrees only the odd columns come from the file. The ones between are interpolated
        // and have no GDAL value to be compared with.
        const int32_t col = c.profiles == 1201 ? p + 1 : 2 * p + 1;
        if (at(col, 1201 - k) != static_cast<float>(gdalValue(p, k)) && ++bad < 5)
          ADD_FAILURE() << p << " " << k << " " << at(col, 1201 - k);
      }
    (void)f;
    EXPECT_EQ(geo(RMHdr[0].GeoSWPY), c.lat);
    // The tile spans a full degree at both latitudes, however many profiles it was read from.
    EXPECT_EQ(geo(RMHdr[0].GeoNEPX), 8);
  }
}

}  // namespace
}  // namespace qlb::test
