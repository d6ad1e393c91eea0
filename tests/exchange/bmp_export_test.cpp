// BMP export: the bytes of the file, the normalisation to 0..255, the colour models, the
// resolution fields, outside readers (GDAL, ImageMagick), the round trip through the import,
// the huge-image source, and cancel and abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/fileio.h"
#include "exchange/bmp.h"
#include "exchange_fixture.h"
#include "fix/image_io.h"

namespace qlb::test {
namespace {

// Exports an image through the command engine and checks the bytes of the file, the status texts
// and the error code. A test first fills register 0 with putImage, because the command takes its
// source there; exportAcc then runs it and returns the file's bytes, or an empty string if there
// is no file, and u16 and u32 pick the header fields out of them. Other tests let GDAL,
// ImageMagick or the import read the file back, or export from a Fix file instead of the register.
class BmpExport : public ExchangeTest {
 protected:
  // Exports RM00 through the command into name; returns the file's bytes.
  std::string exportAcc(const std::string& name) {
    run("Bitmap-Export", "RON", {dir.file(name)});
    return fileExists(dir.file(name)) ? readAll(dir.file(name)) : std::string();
  }
  bool statusSeen(const std::string& text) const {
    return std::find(ui.statusHistory.begin(), ui.statusHistory.end(), text) != ui.statusHistory.end();
  }
};

// The lowest byte comes first in the file, so the loop starts at the highest: 3E 04 00 00 gives
// 0x43E, 1086. The cast to uint8_t keeps a char above 7F from being extended with its sign. The
// string must reach to at + 3.
uint32_t u32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
  return v;
}
uint16_t u16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// Whole numbers from 0 to 255, so an export with the levels 0 and 255 needs no rounding. Column,
// row and band have different factors, which makes swapped ones show: column 1 of row 1 is 112 in
// band 1 and 182 in band 2.
float rampValue(int32_t c, int32_t r, int32_t b) { return static_cast<float>((c * 29 + r * 13 + b * 70) % 256); }

TEST_F(BmpExport, MonochromeThreeByTwoFile) {
  putImage(0, 3, 2, 1, "MONO", 0, 255, [](int32_t c, int32_t r, int32_t) { return static_cast<float>(10 * r + c); });
  const std::string b = exportAcc("m.bmp");
  ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
  // 54 header bytes and 256 palette entries of 4 make 1078; two rows of 3 bytes, each filled up to
  // 4, add 8.
  ASSERT_EQ(b.size(), 1086u);
  EXPECT_EQ(u16(b, 0), 19778);
  EXPECT_EQ(u32(b, 2), 1086u);
  EXPECT_EQ(u32(b, 6), 0u);
  EXPECT_EQ(u32(b, 10), 1078u);
  EXPECT_EQ(u32(b, 14), 40u);
  EXPECT_EQ(u32(b, 18), 3u);
  EXPECT_EQ(u32(b, 22), 2u);
  EXPECT_EQ(u16(b, 26), 1);
  EXPECT_EQ(u16(b, 28), 8);
  EXPECT_EQ(u32(b, 30), 0u);
  EXPECT_EQ(u32(b, 34), 8u);
  // Unit E (0.1 mm), scale 1, pixel size 1: 100 pixels per centimetre.
  EXPECT_EQ(u32(b, 38), 10000u);
  EXPECT_EQ(u32(b, 42), 10000u);
  EXPECT_EQ(u32(b, 46), 0u);
  EXPECT_EQ(u32(b, 50), 0u);
  for (int k = 0; k < 256; ++k) ASSERT_EQ(u32(b, 54 + 4 * k), static_cast<uint32_t>(k * 0x010101)) << k;
  // Row 1 is the southern one and is stored first: 11, 12, 13 and one zero, then 21, 22, 23 and
  // one zero. The length is given because the literal contains zero bytes, where the string would
  // otherwise end.
  EXPECT_EQ(b.substr(1078), std::string("\x0B\x0C\x0D\x00\x15\x16\x17\x00", 8));
  EXPECT_TRUE(statusSeen("Bmp export, monochrome: Finished."));
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Bmp export: target file");
  EXPECT_TRUE(ui.fileDialogs[0].save);
}

TEST_F(BmpExport, RgbRowOfFive) {
  putImage(0, 5, 1, 3, "RGB", 0, 255, [](int32_t c, int32_t, int32_t b) { return static_cast<float>(10 * b + c - 1); });
  const std::string b = exportAcc("c.bmp");
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(b.size(), 1078u + 16u);
  EXPECT_EQ(u16(b, 28), 24);
  EXPECT_EQ(u32(b, 34), 16u);
  // (R, G, B) = (10, 20, 30) + column - 1, stored blue, green, red, then one zero byte.
  EXPECT_EQ(b.substr(1078), std::string("\x1E\x14\x0A\x1F\x15\x0B\x20\x16\x0C\x21\x17\x0D\x22\x18\x0E\x00", 16));
  EXPECT_TRUE(statusSeen("Bmp export, RGB: Finished."));
}

TEST_F(BmpExport, NormalisationFromTheLevels) {
  struct Case {
    const char* name;
    double black, white;
    std::vector<float> values;
    std::vector<uint8_t> bytes;
    const char* title;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {"light intensity: halves to even, clamped", 0, 255, {127.5f, 128.5f, 126.5f, -9999, 300, nan, 0, 255},
       {128, 128, 126, 0, 255, 0, 0, 255}, "Bmp export, monochrome"},
      {"printing norm inverts", 255, 0, {0, 255, 100, -9999}, {255, 0, 155, 255}, "Bmp export, monochrome, normalizing"},
      {"gouache norm", 127.5, -127.5, {0, 27.5f, -127.5f, 127.5f}, {128, 100, 255, 0}, "Bmp export, monochrome, normalizing"},
      {"equal levels: black raised by 0.0001", 100, 100, {99, 101, 0, 250}, {255, 0, 255, 0}, "Bmp export, monochrome, normalizing"},
  };
  // Static, because the lambda below captures nothing and can still read it that way.
  static std::vector<float> values;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    values = c.values;
    putImage(0, static_cast<int32_t>(values.size()), 1, 1, "MONO", c.black, c.white,
             [](int32_t x, int32_t, int32_t) { return values[x - 1]; });
    const FIXHeader before = RMHdr[0];
    const std::string b = exportAcc("n.bmp");
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 1078, b.begin() + 1078 + c.bytes.size()), c.bytes);
    EXPECT_TRUE(statusSeen(std::string(c.title) + ": Finished."));
    EXPECT_EQ(RMHdr[0], before);  // the register's levels stay
  }
}

// Of these cases only RGB with three bands gives a colour file; MONO, CMY and RGB with four bands
// give a grey one. CMYK, XY and UNKNOWN are refused with code 65 and leave no file, and CMYK also
// brings up a message box.
TEST_F(BmpExport, ColourModels) {
  struct Case {
    const char* mode;
    int32_t bands;
    uint8_t code;
    int bits;  // 0: no file
    bool box;
  };
  const Case cases[] = {
      {"MONO", 3, 0, 8, false}, {"RGB", 4, 0, 8, false}, {"CMY", 3, 0, 8, false}, {"rgb", 3, 0, 24, false},
      {"XY", 2, 65, 0, false},  {"UNKNOWN", 5, 65, 0, false}, {"cmyk", 4, 65, 0, true}, {"CMYK", 4, 65, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.bands));
    putImage(0, 2, 1, c.bands, c.mode, 0, 255, [](int32_t x, int32_t, int32_t b) { return static_cast<float>(10 * b + x); });
    if (c.box) ui.boxAnswers.push_back(MsgAnswer::Ok);
    ui.boxes.clear();
    const std::string b = exportAcc(std::string("m_") + c.mode + std::to_string(c.bands) + ".bmp");
    EXPECT_EQ(FIXErrCode, c.code);
    if (c.bits == 0) {
      EXPECT_TRUE(b.empty());
      EXPECT_TRUE(statusSeen(c.box ? "Bmp export: Source color model CMYK not exportable into Bmp."
                                   : "Bmp export: Source color model not exportable into Bmp."));
    } else {
      ASSERT_FALSE(b.empty());
      EXPECT_EQ(u16(b, 28), c.bits);
      // A monochrome file comes from band 1.
      if (c.bits == 8) {
        EXPECT_EQ(b.substr(1078, 2), "\x0B\x0C");
      }
    }
    ASSERT_EQ(ui.boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(ui.boxes[0].title, "Error message");
      EXPECT_EQ(ui.boxes[0].text, "Bmp export: Source color model CMYK not exportable in Bmp. Please convert in RGB.");
    }
  }
}

// The corner coordinates belong to pixel centres, so three columns span two steps: 0.0706 / 2 is
// 0.0353 cm. The fields count pixels per metre, which gives 2833.
TEST_F(BmpExport, ResolutionFromPixelSizeInCentimetres) {
  putImage(0, 3, 3, 1, "MONO", 0, 255, rampValue);
  RMHdr[0].GeoNUni = "CM";
  RMHdr[0].GeoSWPX = Fixed4::fromDouble(0);
  RMHdr[0].GeoNEPX = Fixed4::fromDouble(0.0706);
  RMHdr[0].GeoSWPY = Fixed4::fromDouble(1);
  RMHdr[0].GeoNEPY = Fixed4::fromDouble(1.02);
  const std::string b = exportAcc("r.bmp");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(u32(b, 38), 2833u);  // 10 / 0.353 mm = 28.33 pixels per centimetre
  EXPECT_EQ(u32(b, 42), 10000u);  // 0.01 cm
}

// A PNM with the bytes that an export of rampValue must hold, as outside tools read it.
std::string referencePnm(int32_t w, int32_t h, int bands) {
  std::string s = (bands == 1 ? "P5\n" : "P6\n") + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  // A PNM starts with the northern row, a BMP here with the southern one, so the rows run from h
  // down to 1. The value goes through uint8_t, since converting a float above 127 straight to a
  // signed char is undefined.
  for (int32_t r = h; r >= 1; --r)
    for (int32_t c = 1; c <= w; ++c)
      for (int b = 1; b <= bands; ++b) s += static_cast<char>(static_cast<uint8_t>(rampValue(c, r, b)));
  return s;
}

TEST_F(BmpExport, OutsideReadersSeeTheWrittenValues) {
  const bool gdal = haveTool("gdal_translate") && haveTool("gdalinfo");
  const bool magick = haveTool("identify");
  if (!gdal && !magick) GTEST_SKIP() << "neither GDAL nor ImageMagick installed";
  // A row of 13 pixels is 13 bytes in grey and 39 in colour, so both files need padding.
  const int32_t w = 13, h = 7;
  for (int bands : {1, 3}) {
    SCOPED_TRACE(bands);
    putImage(0, w, h, bands, bands == 1 ? "MONO" : "RGB", 0, 255, rampValue);
    const std::string name = "o" + std::to_string(bands);
    exportAcc(name + ".bmp");
    ASSERT_EQ(FIXErrCode, 0);
    const std::string bmp = dir.file(name + ".bmp"), ref = dir.file(name + (bands == 1 ? ".pgm" : ".ppm"));
    writeAll(ref, referencePnm(w, h, bands));
    std::string a, b;
    if (gdal) {
      // GDAL's reading, value by value, and its checksums.
      const std::string read = dir.file(name + (bands == 1 ? "_gdal.pgm" : "_gdal.ppm"));
      ASSERT_EQ(runTool("gdal_translate -q -of PNM " + bmp + " " + read), 0);
      EXPECT_EQ(readAll(read), readAll(ref));
      ASSERT_EQ(runTool("gdalinfo -checksum " + bmp + " | grep Checksum", &a), 0);
      ASSERT_EQ(runTool("gdalinfo -checksum " + ref + " | grep Checksum", &b), 0);
      EXPECT_EQ(a, b);
    }
    if (magick) {
      ASSERT_EQ(runTool("identify -format '%m %w %h %z %#' " + bmp, &a), 0);
      ASSERT_EQ(runTool("identify -format '%# ' " + ref, &b), 0);
      EXPECT_EQ(a, "BMP3 13 7 8 " + b.substr(0, b.size() - 1));
    }
  }
}

// Option 2 inverts on import, as the levels 255 and 0 do on export, so the two cancel: 100 is
// written as 155 and read as 100. The import goes to register 8, and the source is copied before
// the export.
TEST_F(BmpExport, ExportThenImportIsExact) {
  struct Case {
    int32_t bands;
    double black, white;
    int32_t option;
  };
  const Case cases[] = {{1, 0, 255, 1}, {3, 0, 255, 1}, {1, 255, 0, 2}, {3, 255, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bands) + " bands, option " + std::to_string(c.option));
    putImage(0, 33, 21, c.bands, c.bands == 1 ? "MONO" : "RGB", c.black, c.white, rampValue);
    const FIXMatrix source = RMMatrix(0);
    const std::string file = dir.file("t.bmp");
    run("Bitmap-Export", "RON", {file});
    ASSERT_EQ(FIXErrCode, 0);
    OptBmpImpNrm = c.option;
    run("Bitmap-SOP-Import", "NIL", {file});
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RMHdr[8].RadBLev, Fixed4::fromDouble(c.black));
    for (int32_t b = 1; b <= c.bands; ++b)
      for (int32_t r = 1; r <= 21; ++r)
        for (int32_t x = 1; x <= 33; ++x) ASSERT_EQ(RMMatrix(8)(x, r, b), source(x, r, b)) << x << "," << r << "," << b;
  }
}

// The same image is exported from the register and from a Fix file, and the two bitmaps must be
// equal byte for byte.
TEST_F(BmpExport, HugeImageSourceIsOnlyRead) {
  putImage(0, 9, 45, 3, "RGB", 0, 255, rampValue);
  const std::string registerFile = exportAcc("reg.bmp");
  const std::string fix = dir.file("src.fix");
  FIXMatWrite(RMHdr[0], RMMatrix(0), fix);
  ASSERT_EQ(FIXErrCode, 0);
  const std::string original = readAll(fix);

  run("Riesenbild zu BMP", "NIL", {fix, dir.file("blk.bmp")});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.fileDialogs[1].title, "Blocked (huge-image) Bmp export: source image file");
  EXPECT_EQ(readAll(dir.file("blk.bmp")), registerFile);
  EXPECT_TRUE(statusSeen("Bmp export, RGB, blocked: Finished."));
  EXPECT_EQ(readAll(fix), original);
  EXPECT_EQ(fixOpenRowFileCount(), 0);

  expectHugeExportLeavesItsSource("Riesenbild zu BMP", ".bmp", fix, "Bmp export, RGB, blocked: Aborted.");
}

// Each ending has its own code: 91 for a cancelled dialog, 90 for an abort during the run and 86
// for a trapped failure. The image has 100 rows so that work is left when the flag is set at row
// 40.
TEST_F(BmpExport, CancelAbortAndFailures) {
  putImage(0, 4, 100, 1, "MONO", 0, 255, rampValue);
  runCancelled("Bitmap-Export", "RON");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_TRUE(statusSeen("Bmp export aborted."));
  EXPECT_EQ(ui.statusText(), "Function »Bitmap-Export«: Abort before execution");

  writeAll(dir.file("old.bmp"), "older file");
  ui.onPoll = [&](int) {
    if (ui.statusText().ends_with(": Address 40")) FIXAbortFlag = -1;
  };
  run("Bitmap-Export", "RON", {dir.file("old.bmp")});
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Bmp export, monochrome: Aborted."));
  // An aborted export must leave an older target as it was, not cut short or half written.
  EXPECT_EQ(readAll(dir.file("old.bmp")), "older file");
  ui.onPoll = nullptr;

  // A target folder that does not exist: a trapped failure.
  run("Bitmap-Export", "RON", {dir.file("missing/t.bmp")});
  EXPECT_EQ(FIXErrCode, 86);

  // A huge-image source that is no Fix file.
  writeAll(dir.file("bad.fix"), std::string(600, 'x'));
  run("Riesenbild zu BMP", "NIL", {dir.file("bad.fix"), dir.file("b.bmp")});
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 8040);
  EXPECT_FALSE(fileExists(dir.file("b.bmp")));
}

}  // namespace
}  // namespace qlb::test
