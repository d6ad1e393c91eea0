// BMP import through the command engine: files written by GDAL and built by hand, every
// stored layout, row order, titles and levels, the operand and huge-image targets, and the
// refused, cancelled and aborted imports.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/fileio.h"
#include "exchange/bmp.h"
#include "exchange_fixture.h"
#include "fix/image_io.h"

namespace qlb::test {
namespace {

// Makes bitmaps with GDAL or by hand from a BmpLayout, imports them with the commands, and
// compares the register or the Fix file written with GDAL's reading or with numbers worked out by
// hand. The result goes to register 0, 8 or 9 depending on the command, or row by row to a file.
// OptBmpImpNrm is global and is set before a run whose values depend on it: 1 keeps the values, 2
// inverts them. Tests of refused and cancelled imports copy the accumulator first, to show
// afterwards that it did not change.
class BmpImport : public ExchangeTest {
 protected:
  bool statusSeen(const std::string& text) const {
    return std::find(ui.statusHistory.begin(), ui.statusHistory.end(), text) != ui.statusHistory.end();
  }
  // GDAL's reading of a raster: band after band, rows from the north.
  std::string gdalBytes(const std::string& file) {
    // ENVI output is raw bytes with the header in a file of its own, so the file read back holds
    // pixel values and nothing else.
    const std::string out = file + ".envi";
    std::string log;
    // A function that returns a value cannot use ASSERT, so a failed conversion is recorded and
    // the test goes on. The redirection brings GDAL's error text into the log.
    EXPECT_EQ(runTool("gdal_translate -q -of ENVI " + file + " " + out + " 2>&1", &log), 0) << log;
    return readAll(out);
  }
  // A PGM (1 band) or PPM (3 bands) of W x H, handed to GDAL to write a BMP.
  std::string gdalBmp(const std::string& name, int32_t w, int32_t h, int bands) {
    std::string pnm = (bands == 1 ? "P5\n" : "P6\n") + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int32_t r = 0; r < h; ++r)
      for (int32_t c = 0; c < w; ++c)
        for (int b = 0; b < bands; ++b) pnm += static_cast<char>((c * 37 + r * 11 + b * 90) % 256);
    const std::string src = dir.file(name + (bands == 1 ? ".pgm" : ".ppm"));
    writeAll(src, pnm);
    const std::string bmp = dir.file(name + ".bmp");
    std::string log;
    EXPECT_EQ(runTool("gdal_translate -q -of BMP " + src + " " + bmp + " 2>&1", &log), 0) << log;
    return bmp;
  }
  // Register n against GDAL's bytes (inverted when asked).
  static void expectGdalValues(int32_t n, const std::string& gdal, int32_t w, int32_t h, int bands, bool invert) {
    ASSERT_EQ(gdal.size(), static_cast<size_t>(w) * h * bands);
    for (int b = 1; b <= bands; ++b)
      for (int32_t r = 1; r <= h; ++r)
        for (int32_t c = 1; c <= w; ++c) {
          // GDAL counts rows from the north, the register from the south starting at 1: with h =
          // 5, r = 1 is GDAL's row 4. For w = 7 the first value of band 2 in that row is byte (5 +
          // 4) * 7 = 63.
          const auto v = static_cast<uint8_t>(gdal[((b - 1) * h + (h - r)) * static_cast<size_t>(w) + (c - 1)]);
          ASSERT_EQ(RMMatrix(n)(c, r, b), invert ? 255 - v : v) << "c " << c << " r " << r << " b " << b;
        }
  }
};

TEST_F(BmpImport, GdalFilesInBothNorms) {
  if (!haveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate not installed";
  const int32_t w = 7, h = 5;
  struct Case {
    int bands;
    int32_t option;
    const char* title;
    const char* mode;
    int black, white;
  };
  const Case cases[] = {
      {1, 1, "Bmp import, monochrom with palette", "MONO", 0, 255},
      {1, 2, "Bmp import, monochrom with palette, with inversion", "MONO", 255, 0},
      {3, 1, "Bmp import, true-color RGB", "RGB", 0, 255},
      {3, 2, "Bmp import, true-color RGB, with inversion", "RGB", 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    OptBmpImpNrm = c.option;
    const std::string bmp = gdalBmp("g" + std::to_string(c.bands), w, h, c.bands);
    run("Bitmap-Import", "NEW", {bmp});
    ASSERT_EQ(FIXErrCode, 0);
    // With option 2 the register holds 255 - v and the levels are swapped to 255 and 0, so a pixel
    // keeps its place between black and white.
    expectGdalValues(0, gdalBytes(bmp), w, h, c.bands, c.option == 2);
    const FIXHeader& hdr = RMHdr[0];
    EXPECT_EQ(hdr.ImgXXXX, w);
    EXPECT_EQ(hdr.ImgYYYY, h);
    EXPECT_EQ(hdr.ImgNofB, c.bands);
    EXPECT_EQ(hdr.ImgDTyp.trimmed(), "BYTE");
    EXPECT_EQ(hdr.RadMode.trimmed(), c.mode);
    EXPECT_EQ(hdr.RadBLev, Fixed4::fromInt(c.black));
    EXPECT_EQ(hdr.RadWLev, Fixed4::fromInt(c.white));
    EXPECT_EQ(RMFile[0], "<From " + bmp + " Bmp imported>");
    EXPECT_TRUE(statusSeen(std::string(c.title) + ": Finished."));
    // The frame stays 0.
    EXPECT_EQ(RMMatrix(0)(0, 1, 1), 0.0f);
    EXPECT_EQ(RMMatrix(0)(w + 16, h + 16, c.bands), 0.0f);
    // A fresh import counts as unchanged and is shown.
    EXPECT_EQ(RMAccChanged, 0);
    EXPECT_EQ(RMAccHdrChanged, 0);
    EXPECT_EQ(ui.shownRegisters.back(), 0);
  }
  ASSERT_GE(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Bmp import: source image file");
  EXPECT_EQ(ui.fileDialogs[0].filter.rfind("Bitmap files|*.bmp", 0), 0u);
}

TEST_F(BmpImport, StoredLayouts) {
  OptBmpImpNrm = 1;
  // Palette entries are blue, green, red, zero, so the first one is red 30, green 20, blue 10. Two
  // colours make the result an RGB image even at 1 bit.
  std::vector<std::array<uint8_t, 4>> colouredPair = {{10, 20, 30, 0}, {40, 50, 60, 0}};
  // One coloured entry is enough to turn the whole file into three bands, even for pixels with a
  // grey entry such as 5.
  auto table200 = greyTable(256);
  table200[200] = {30, 20, 10, 0};  // stored blue, green, red: red 10, green 20, blue 30
  struct Case {
    const char* name;
    BmpLayout layout;
    const char* title;
    // Band, then row, then column; the first row is the southern one, which a bottom-up file
    // stores first and a top-down file last.
    Rows want;
  };
  // Bits are taken from the highest down: A0 08 sets columns 1, 3 and 13. In the file of width 30
  // the last byte 05 sets column 30 and a bit in column 32, which lies beyond the width and is
  // ignored. Nibbles without a table are multiplied by 17, so F, 8 and 3 give 255, 136 and 51. An
  // 8-bit file with its pixels at 118 has room for only 16 entries, 54 + 16 * 4, and is read as
  // direct grey.
  const Case cases[] = {
      {"24 bit, width 3: a row is 9 bytes and 3 of padding",
       {.bits = 24, .width = 3, .height = 2, .rows = {{3, 2, 1, 6, 5, 4, 9, 8, 7}, {12, 11, 10, 15, 14, 13, 18, 17, 16}}},
       "Bmp import, true-color RGB",
       {{{1, 4, 7}, {10, 13, 16}}, {{2, 5, 8}, {11, 14, 17}}, {{3, 6, 9}, {12, 15, 18}}}},
      {"1 bit, width 30, coloured pair",
       {.bits = 1, .width = 30, .height = 1, .table = colouredPair, .rows = {{0x80, 0x00, 0x00, 0x05}}},
       "Bmp import, RGB with palette",
       {{{60, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 60}},
        {{50, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 50}},
        {{40, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 40}}}},
      {"1 bit, width 13, black and white at 62, most significant bit first",
       {.bits = 1, .width = 13, .height = 2, .table = greyTable(2), .rows = {{0xA0, 0x08}, {0x01, 0x80}}},
       "Bmp import, monochrom with palette",
       {{{255, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255}, {0, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0}}}},
      {"1 bit at 54: direct",
       {.bits = 1, .width = 3, .height = 1, .rows = {{0x60}}},
       "Bmp import, direct monochrome", {{{0, 255, 255}}}},
      {"4 bit, width 3, no table: nibble times 17, high nibble first",
       {.bits = 4, .width = 3, .height = 1, .rows = {{0xF8, 0x30}}},
       "Bmp import, direct monochrome", {{{255, 136, 51}}}},
      {"4 bit, 16-entry table at 118",
       {.bits = 4, .width = 2, .height = 1, .table = greyTable(16), .rows = {{0x1E}}},
       "Bmp import, monochrom with palette", {{{17, 238}}}},
      {"8 bit, table entry 200 coloured",
       {.bits = 8, .width = 2, .height = 1, .table = table200, .rows = {{200, 5}}},
       "Bmp import, RGB with palette", {{{10, 5}}, {{20, 5}}, {{30, 5}}}},
      {"8 bit at 118: direct grey values",
       {.bits = 8, .width = 2, .height = 1, .table = greyTable(16), .rows = {{200, 5}}},
       "Bmp import, direct monochrome", {{{200, 5}}}},
      {"top-down: the first stored row is the northern one",
       {.bits = 8, .width = 2, .height = -3, .rows = {{1, 2}, {3, 4}, {5, 6}}},
       "Bmp import, direct monochrome", {{{5, 6}, {3, 4}, {1, 2}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writeBmp("f.bmp", c.layout);
    run("Bitmap-Import", "NEW", {path});
    ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
    EXPECT_TRUE(statusSeen(std::string(c.title) + ": Finished."));
    expectRegister(0, c.want);
  }
}

// A pixel is stored blue, green, red, so 6, 5, 4 is red 4 in band 1 and blue 6 in band 3. The SOP
// command fills register 8 and the TOP command register 9. After the first of them the accumulator
// must have its image, header and name as before, and no register may have been shown.
TEST_F(BmpImport, SecondaryOperandLeavesTheAccumulator) {
  OptBmpImpNrm = 1;
  const std::string path =
      writeBmp("rgb.bmp", {.bits = 24, .width = 2, .height = 1, .rows = {{3, 2, 1, 6, 5, 4}}});
  const FIXMatrix acc = RMMatrix(0);
  const FIXHeader accHdr = RMHdr[0];
  const std::string accName = RMFile[0];
  run("Bitmap-SOP-Import", "NIL", {path});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[8].ImgNofB, 3);
  EXPECT_EQ(RMMatrix(8)(2, 1, 1), 4.0f);
  EXPECT_EQ(RMMatrix(8)(2, 1, 3), 6.0f);
  EXPECT_EQ(RMUsed[8], -1);
  EXPECT_EQ(RMFile[8], "<From " + path + " Bmp imported>");
  EXPECT_TRUE(RMMatrix(0) == acc);
  EXPECT_EQ(RMHdr[0], accHdr);
  EXPECT_EQ(RMFile[0], accName);
  EXPECT_TRUE(ui.shownRegisters.empty());

  run("Bitmap-TOP-Import", "NIL", {path});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMMatrix(9)(1, 1, 2), 2.0f);
  EXPECT_EQ(RMFile[9], "<From " + path + " Bmp imported>");
}

// GDAL reads the Fix file through a VRT: raw bytes after the 512-byte header, rows south first.
std::string fixVrt(const std::string& fix, int32_t w, int32_t h, int bands) {
  // A row in the Fix file is filled up to a multiple of 32 bytes: 45 columns take 64.
  const int64_t slot = (static_cast<int64_t>(w) + 31) / 32 * 32;
  std::string s = "<VRTDataset rasterXSize=\"" + std::to_string(w) + "\" rasterYSize=\"" + std::to_string(h) + "\">\n";
  // GDAL wants the northern row first, but the file has it last in its band. Each band therefore
  // starts at its last row and steps back by a negative line offset: for h = 23 and a slot of 64,
  // band 1 starts at 512 + 22 * 64 = 1920.
  for (int b = 1; b <= bands; ++b)
    s += "<VRTRasterBand dataType=\"Byte\" band=\"" + std::to_string(b) +
         "\" subClass=\"VRTRawRasterBand\"><SourceFilename relativeToVRT=\"0\">" + fix +
         "</SourceFilename><ImageOffset>" + std::to_string(512 + ((b - 1) * h + h - 1) * slot) +
         "</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>" + std::to_string(-slot) +
         "</LineOffset></VRTRasterBand>\n";
  return s + "</VRTDataset>\n";
}

// The Fix file is checked by a reader outside the program: GDAL reads both it and the bitmap, and
// the bytes must agree. The accumulator keeps image and header, but its name changes to that of
// the imported bitmap.
TEST_F(BmpImport, HugeImageFileEqualsTheSourceAndLeavesTheAccumulatorRenamed) {
  if (!haveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate not installed";
  OptBmpImpNrm = 1;
  const int32_t w = 45, h = 23;
  const std::string bmp = gdalBmp("huge", w, h, 3);
  const std::string fix = dir.file("huge.fix");
  const FIXMatrix acc = RMMatrix(0);
  const FIXHeader accHdr = RMHdr[0];
  run("BMP zu Riesenbild", "NIL", {bmp, fix});
  ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
  EXPECT_EQ(ui.fileDialogs[1].title, "Blocked (huge-image) Bmp import: target image file");
  EXPECT_TRUE(ui.fileDialogs[1].save);
  EXPECT_TRUE(statusSeen("Bmp import, true-color RGB/blocked: Finished."));
  writeAll(dir.file("huge.vrt"), fixVrt(fix, w, h, 3));
  EXPECT_EQ(gdalBytes(dir.file("huge.vrt")), gdalBytes(bmp));
  EXPECT_TRUE(RMMatrix(0) == acc);
  EXPECT_EQ(RMHdr[0], accHdr);
  EXPECT_EQ(RMFile[0], "<From " + bmp + " Bmp imported>");
  EXPECT_EQ(fixOpenRowFileCount(), 0);
}

TEST_F(BmpImport, HugeImageOfOneBitFile) {
  // For three columns 40 is the bits 0 1 0 and A0 is 1 0 1; the first row stored is the southern
  // one.
  const std::string bmp = writeBmp("one.bmp", {.bits = 1, .width = 3, .height = 2, .rows = {{0x40}, {0xA0}}});
  const std::string fix = dir.file("one.fix");
  run("BMP zu Riesenbild", "NIL", {bmp, fix});
  ASSERT_EQ(FIXErrCode, 0);
  FIXHeader h;
  FIXMatrix m;
  FIXMatRead(h, m, fix);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(h.ImgNofB, 1);
  EXPECT_EQ(h.ImgDTyp.trimmed(), "BYTE");
  // Inverted by default: a set bit is white, 0 in the printing norm.
  const float want[2][3] = {{255, 0, 255}, {0, 255, 0}};
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(m(c, r, 1), want[r - 1][c - 1]) << c << "," << r;
}

TEST_F(BmpImport, RefusedFilesChangeNothing) {
  BmpLayout huge{.bits = 24, .width = 60000, .height = 60000};
  // The header claims 60000 * 60000 * 3 = 10.8 thousand million bytes, more than 32 bits can
  // count, in a file cut to 60 bytes. The claimed size has to be checked against the file's
  // length, in a type wide enough for the product.
  std::string claimed = huge.bytes();
  claimed.resize(60, '\0');
  writeAll(dir.file("huge.bmp"), claimed);
  struct Case {
    const char* name;
    std::string file;
    uint8_t code;
    const char* text;
  };
  // 262144 is the largest number of columns or rows, so the files with 262145 are one past it. The
  // sign of the height only gives the row order: -262145 is refused like 262145, by its absolute
  // value. A width below 1 and a height of 0 are refused with the code of a file that is no
  // bitmap.
  const Case cases[] = {
      {"compressed", writeBmp("c.bmp", {.bits = 8, .width = 2, .table = greyTable(256), .compression = 1, .rows = {{1, 2}}}), 83,
       "Bmp file with compression (biCompression<>0). Not importable."},
      {"60000 x 60000 claimed by 60 bytes", dir.file("huge.bmp"), 52,
       "Dateiformatfehler -- Drohender Zugriff hinter Dateiende"},
      {"last row cut short", writeBmp("s.bmp", {.bits = 8, .width = 5, .height = 3, .offset = 118, .rows = {{1}, {2}}}), 52,
       "Dateiformatfehler -- Drohender Zugriff hinter Dateiende"},
      {"not a bitmap", writeBmp("t.bmp", {.bits = 8, .width = 2, .type = 0x4949, .rows = {{1, 2}}}), 80,
       "TOF not »BM«. Not a Bmp file. Not importable."},
      // Sizes beyond the Fix format's, with every row there: a clamped size would read them
      // with the wrong length.
      {"262145 columns", writeBmp("w.bmp", {.bits = 8, .width = 262145, .rows = {std::vector<uint8_t>(262145, 7)}}),
       42, "Spaltenanzahl größer als 262144"},
      {"262145 rows", writeBmp("h.bmp", {.bits = 8, .height = 262145, .rows = std::vector<std::vector<uint8_t>>(262145, {7})}),
       44, "Zeilenanzahl größer als 262144"},
      {"262145 rows from the top",
       writeBmp("d.bmp", {.bits = 8, .height = -262145, .rows = std::vector<std::vector<uint8_t>>(262145, {7})}), 44,
       "Zeilenanzahl größer als 262144"},
      // No image at all: not read as one row or one column.
      {"width 0", writeBmp("w0.bmp", {.bits = 8, .width = 0, .height = 2, .rows = {{1}, {2}}}), 80,
       "TOF not »BM«. Not a Bmp file. Not importable."},
      {"width -3", writeBmp("wn.bmp", {.bits = 8, .width = -3, .height = 2, .rows = {{1, 2, 3}, {4, 5, 6}}}), 80,
       "TOF not »BM«. Not a Bmp file. Not importable."},
      {"height 0", writeBmp("h0.bmp", {.bits = 8, .width = 2, .height = 0, .rows = {{1, 2}}}), 80,
       "TOF not »BM«. Not a Bmp file. Not importable."},
  };
  // A known name and a cleared flag make a change visible afterwards: a partial import would set
  // the flag to -1.
  RMFile[0] = "/data/acc.fix";
  RMAccChanged = 0;
  const FIXMatrix acc = RMMatrix(0);
  const FIXHeader accHdr = RMHdr[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.boxes.clear();
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    run("Bitmap-Import", "NEW", {c.file});
    EXPECT_EQ(FIXErrCode, c.code);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "Error message");
    EXPECT_EQ(ui.boxes[0].text, "Bmp import error, error code " + std::to_string(c.code) + "\r\n\r\n" + c.text);
    EXPECT_NE(ui.statusText().find("Error with code " + std::to_string(c.code)), std::string::npos) << ui.statusText();
    EXPECT_TRUE(RMMatrix(0) == acc);
    EXPECT_EQ(RMHdr[0], accHdr);
    EXPECT_EQ(RMFile[0], "/data/acc.fix");
    EXPECT_EQ(RMAccChanged, 0);
  }
}

TEST_F(BmpImport, CancelledDialogsTouchNothing) {
  const std::string bmp = writeBmp("a.bmp", {.bits = 8, .width = 2, .rows = {{1, 2}}});
  const FIXMatrix acc = RMMatrix(0);
  const std::string name = RMFile[0];
  runCancelled("Bitmap-Import", "NEW");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_TRUE(statusSeen("Bmp import aborted."));
  EXPECT_EQ(ui.statusText(), "Function »Bitmap-Import«: Abort before execution");
  // The huge-image import: the target dialog cancelled.
  ui.fileAnswers.push_back(ScriptedPlatform::file(bmp));
  // The queued file answers the source dialog, so the cancel falls on the second one, for the
  // target.
  runCancelled("BMP zu Riesenbild", "NIL");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_TRUE(RMMatrix(0) == acc);
  EXPECT_EQ(RMFile[0], name);
  // A cancelled import must not even start the protocol file.
  EXPECT_FALSE(fileExists(dir.file("Bmpproto.txt")));
}

TEST_F(BmpImport, HugeImageTargetThatIsItsSourceIsRefused) {
  const std::string bmp = writeBmp("a.bmp", {.bits = 8, .width = 2, .rows = {{1, 2}}});
  const std::string before = readAll(bmp), name = RMFile[0];
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  // The target is the same file spelled with an extra /./ in its path, so comparing the two names
  // as text would not find it; the import would then overwrite its own source.
  run("BMP zu Riesenbild", "NIL", {bmp, dir.path() + "/./a.bmp"});
  EXPECT_EQ(FIXErrCode, 91);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Source and target are the same file:\r\n" + bmp);
  EXPECT_TRUE(statusSeen("Bmp import: Source and target are the same file."));
  EXPECT_EQ(readAll(bmp), before);
  EXPECT_EQ(RMFile[0], name);
}

TEST_F(BmpImport, AbortAtRowFortyKeepsWhatWasRead) {
  OptBmpImpNrm = 1;
  // Stored row r holds base + r. With base 1 a register row holds its own number; with base 100
  // the values are 100 to 199, which cannot be mistaken for the new rows up to 40 or for 0.
  auto file = [&](const std::string& name, uint8_t base) {
    BmpLayout s{.bits = 8, .width = 4, .height = 100};
    for (int r = 0; r < 100; ++r) s.rows.push_back(std::vector<uint8_t>(4, static_cast<uint8_t>(base + r)));
    return writeBmp(name, s);
  };
  const std::string first = file("first.bmp", 100), second = file("second.bmp", 1);
  // The operand already holds an image of the same size: its old rows must not show through.
  run("Bitmap-SOP-Import", "NIL", {first});
  ASSERT_EQ(FIXErrCode, 0);
  ui.onPoll = [&](int) {
    if (ui.statusText().ends_with(": Address 40")) FIXAbortFlag = -1;
  };
  run("Bitmap-SOP-Import", "NIL", {second});
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(DIPAborted, -1);
  EXPECT_TRUE(statusSeen("Bmp import, direct monochrome: Aborted."));
  // The name is worded differently from that of a finished import, so a partial image can be told
  // by it.
  EXPECT_EQ(RMFile[8], "<Bmp imported from " + second + ">");
  EXPECT_EQ(RMHdr[8].ImgYYYY, 100);
  // The header has the full 100 rows, and rows 41 to 100 are 0. The earlier import left 140 in row
  // 41, so 0 shows that the old image was cleared.
  for (int32_t r = 1; r <= 100; ++r) EXPECT_EQ(RMMatrix(8)(3, r, 1), r <= 40 ? static_cast<float>(r) : 0.0f) << r;

  // Into the accumulator: the partial image is not taken for a saved one.
  run("Bitmap-Import", "NEW", {second});
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(RMAccChanged, -1);
  EXPECT_EQ(RMFile[0], "<Bmp imported from " + second + ">");

  // Blocked: the target keeps its header and the rows written.
  const std::string fix = dir.file("part.fix");
  run("BMP zu Riesenbild", "NIL", {second, fix});
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(fixOpenRowFileCount(), 0);
  FIXHeader h;
  FIXMatrix m;
  FIXMatRead(h, m, fix);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(m(1, 40, 1), 40.0f);
  EXPECT_EQ(m(1, 41, 1), 0.0f);
}

// The failure comes before the accumulator is renamed. In a normal run it is trapped as 86 with
// 8059 in FIXSysErrNumber; with TestFlag set the same failure leaves 59 in FIXErrCode.
TEST_F(BmpImport, HugeImageTargetThatCannotBeCreated) {
  const std::string bmp = writeBmp("a.bmp", {.bits = 8, .width = 2, .rows = {{1, 2}}});
  const std::string name = RMFile[0];
  run("BMP zu Riesenbild", "NIL", {bmp, dir.file("missing/t.fix")});
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 8059);
  EXPECT_EQ(RMFile[0], name);

  // In test mode the library's code stands with a status text of its own.
  TestFlag = -1;
  ui.fileAnswers.push_back(ScriptedPlatform::file(bmp));
  ui.fileAnswers.push_back(ScriptedPlatform::file(dir.file("missing/t.fix")));
  EXCBmpImport(RMMatrix(0), 0, 0);
  EXPECT_EQ(FIXErrCode, 59);
  EXPECT_EQ(ui.statusText(), "Blocked Bmp import: Mount error.");
}

}  // namespace
}  // namespace qlb::test
