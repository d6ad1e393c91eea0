// TIFF import through the command engine: files written by GDAL against GDAL's own reading,
// hand-built layouts, the refusals with their protocol file and the target left alone, the
// operand and huge-image targets, cancel and abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/fileio.h"
#include "exchange/tif.h"
#include "exchange/tif_import.h"
#include "exchange_fixture.h"
#include "fix/image_io.h"
#include "tif_builder.h"

namespace qlb::test {
namespace {

// Writes small TIFF files, runs them through the import commands and checks the pixels, header,
// file name, status texts and error codes that result. Expected values come either from GDAL
// converting the same file to raw bytes or from byte strings worked out by hand. The fixture
// supplies the file writers and a snapshot of register 0, which refusal tests compare after each
// failed import. TIFF stores the northern row first while register row 1 is the southern one, so
// expected rows run in reverse order of the file. The free helpers build a TIFF from a list of tag
// entries that the tests extend before the pixels are attached.
class TifImport : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    // The importer's state lives outside the fixture, so it is reset here; otherwise a colour map
    // or settings read by one test would still be there in the next.
    EXCTifReset();
    EXCTifFacsimileClear();
    TifState.ColorMap.clear();
  }
  bool statusSeen(const std::string& text) const {
    return std::find(ui.statusHistory.begin(), ui.statusHistory.end(), text) != ui.statusHistory.end();
  }
  // An image in the accumulator, bound to its file and saved; a refused import keeps it so.
  void holdAccumulator() {
    // The pixels are c + r, not a constant, so a refused import that cleared or overwrote part of
    // the register shows up in the comparison.
    putImage(0, 3, 2, 1, "MONO", 0, 255, [](int32_t c, int32_t r, int32_t) { return static_cast<float>(c + r); });
    RMFile[0] = "/data/acc.fix";
    // The changed flag is cleared after the image is put in, so a failed import that marks the
    // accumulator as changed is caught by expectAccumulatorKept.
    RMAccChanged = 0;
    acc = RMMatrix(0);
    accHdr = RMHdr[0];
  }
  void expectAccumulatorKept() {
    EXPECT_TRUE(RMMatrix(0) == acc);
    EXPECT_EQ(RMHdr[0], accHdr);
    EXPECT_EQ(RMFile[0], "/data/acc.fix");
    EXPECT_EQ(RMAccChanged, 0);
  }
  FIXMatrix acc;
  FIXHeader accHdr;

  std::string writeTif(const std::string& name, const std::string& bytes) {
    const std::string path = dir.file(name);
    writeAll(path, bytes);
    return path;
  }
  // A PGM or PPM of w x h with distinct values in every band.
  std::string pnm(const std::string& name, int32_t w, int32_t h, int bands) {
    // P5 is the binary grey format and P6 the binary RGB one, so bands should be 1 or 3. The
    // sample bytes start right after the newline that follows 255.
    std::string s = (bands == 1 ? "P5\n" : "P6\n") + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    // Samples are written pixel by pixel, northern row first. The last blue sample of a 7 x 5
    // image is (6 * 37 + 4 * 11 + 2 * 90) % 256 = 446 % 256 = 190.
    for (int32_t r = 0; r < h; ++r)
      for (int32_t c = 0; c < w; ++c)
        for (int b = 0; b < bands; ++b) s += static_cast<char>((c * 37 + r * 11 + b * 90) % 256);
    return writeTif(name, s);
  }
  // PROFILE=BASELINE keeps GeoTIFF and GDAL's own tags out of the file. The check is an EXPECT
  // because a fatal ASSERT cannot be used in a function that returns a value; the path comes back
  // even when the tool fails.
  std::string gdalTif(const std::string& name, const std::string& source, const std::string& options) {
    const std::string out = dir.file(name);
    std::string log;
    EXPECT_EQ(runTool("gdal_translate -q -of GTiff -co PROFILE=BASELINE " + options + " '" + source + "' '" + out +
                          "' 2>&1",
                      &log),
              0)
        << log;
    return out;
  }
  // GDAL's reading of a raster: band after band, rows from the north.
  std::string gdalBytes(const std::string& file, const std::string& options = "") {
    // ENVI keeps its header in a separate file, so this one holds pixel bytes only. The name is
    // reused by each call, which works because the content is returned as a string.
    const std::string out = dir.file("gdal.envi");
    std::string log;
    EXPECT_EQ(runTool("gdal_translate -q -of ENVI -co INTERLEAVE=BSQ " + options + " '" + file + "' '" + out + "' 2>&1", &log),
              0)
        << log;
    return readAll(out);
  }
};

// Register n holds what GDAL read (bands 1..bands of it, 16-bit little-endian when deep),
// each value mapped by f.
void expectValues(int32_t n, const std::string& gdal, int32_t w, int32_t h, int bands, int gdalBands, bool deep,
                  const std::function<float(int, float)>& f) {
  const size_t bytes = deep ? 2 : 1;
  // The size is checked before indexing, since a short GDAL file would make the reads below run
  // past its end. gdalBands can exceed bands: for RGBA the fourth plane counts in the size but is
  // not compared.
  ASSERT_EQ(gdal.size(), static_cast<size_t>(w) * h * gdalBands * bytes);
  for (int b = 1; b <= bands; ++b)
    for (int32_t r = 1; r <= h; ++r)
      for (int32_t c = 1; c <= w; ++c) {
        // GDAL's rows run from the north, hence h - r. With w = 7, h = 5 and one byte a sample, c
        // = 1, r = 5, b = 1 is byte 0, r = 1 is byte 28, and r = 5 in band 2 is byte 35.
        const size_t at = (((b - 1) * static_cast<size_t>(h) + (h - r)) * w + (c - 1)) * bytes;
        // The cast to uint8_t keeps bytes of 128 and more positive where char is signed.
        float v = static_cast<uint8_t>(gdal[at]);
        if (deep) v += 256.0f * static_cast<uint8_t>(gdal[at + 1]);
        ASSERT_EQ(RMMatrix(n)(c, r, b), f(b, v)) << "c " << c << " r " << r << " b " << b;
      }
}

TEST_F(TifImport, GdalFilesReadAsGdalReadsThem) {
  if (!haveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate (gdal-bin) not installed";
  const std::string grey = pnm("s.pgm", 7, 5, 1), colour = pnm("s.ppm", 7, 5, 3);
  // A virtual raster puts a colour table on the grey file, because PGM itself cannot carry a
  // palette. The source path is relative, so the grey file has to lie in the same directory.
  writeAll(dir.file("pal.vrt"),
           "<VRTDataset rasterXSize=\"7\" rasterYSize=\"5\"><VRTRasterBand dataType=\"Byte\" band=\"1\">"
           "<ColorInterp>Palette</ColorInterp><ColorTable>" +
               [] {
                 std::string t;
                 // The three colour components follow different formulas, so swapped channels are
                 // noticed: index 37 gives 37, 259 % 256 = 3 and 218.
                 for (int i = 0; i < 256; ++i)
                   t += "<Entry c1=\"" + std::to_string(i) + "\" c2=\"" + std::to_string((i * 7) % 256) + "\" c3=\"" +
                        std::to_string(255 - i) + "\" c4=\"255\"/>";
                 return t;
               }() +
               "</ColorTable><SimpleSource><SourceFilename relativeToVRT=\"1\">s.pgm</SourceFilename>"
               "<SourceBand>1</SourceBand></SimpleSource></VRTRasterBand></VRTDataset>");
  const auto same = [](int, float v) { return v; };
  struct Case {
    const char* name;
    std::string source;
    const char* options;
    const char* readOptions;  // GDAL's reading to compare with
    int32_t w, h;
    int bands, gdalBands;
    const char* mode;
    int black, white;
    const char* suffix;
    std::function<float(int, float)> f;
    // Set for 16-bit samples; it selects two bytes a value in GDAL's output and the CHAR data type
    // in the header.
    bool deep = false;
  };
  // Low bit depths are spread to 0..255: a 1-bit 1 becomes 255 and a 4-bit 15 becomes 15 * 17 =
  // 255. White-is-zero files keep their raw values and swap the black and white levels instead,
  // while palette colours are stored inverted as 255 - v. The 20-row case makes strips of 7, 7 and
  // 6 rows, so the last one is short.
  const Case cases[] = {
      {"grey", grey, "", "", 7, 5, 1, 1, "MONO", 0, 255, "/monochrome", same},
      {"1 bit", grey, "-co NBITS=1", "", 7, 5, 1, 1, "MONO", 0, 255, "/monochrome",
       [](int, float v) { return v * 255; }},
      {"4 bit", grey, "-scale 0 255 0 15 -co NBITS=4", "", 7, 5, 1, 1, "MONO", 0, 255, "/monochrome",
       [](int, float v) { return v * 17; }},
      {"white is zero", grey, "-co PHOTOMETRIC=MINISWHITE", "", 7, 5, 1, 1, "MONO", 255, 0, "/monochrome", same},
      {"16 bit", grey, "-ot UInt16 -scale 0 255 0 65535", "", 7, 5, 1, 1, "MONO", 0, 65535, "/monochrome", same,
       true},
      {"palette", dir.file("pal.vrt"), "", "-expand rgb", 7, 5, 3, 3, "RGB", 255, 0,
       "/paletted image, 3 channels", [](int, float v) { return 255 - v; }},
      {"rgb", colour, "", "", 7, 5, 3, 3, "RGB", 0, 255, "/RGB", same},
      {"band interleaved", colour, "-co INTERLEAVE=BAND", "", 7, 5, 3, 3, "RGB", 0, 255, "/RGB", same},
      {"rgba", colour, "-b 1 -b 2 -b 3 -b 1 -co ALPHA=YES", "", 7, 5, 3, 4, "RGB", 0, 255, "/RGB", same},
      {"cmyk", colour, "-b 1 -b 2 -b 3 -b 1 -co PHOTOMETRIC=CMYK", "", 7, 5, 4, 4, "CMYK", 255, 0, "/CMYK", same},
      {"strips of 7 rows", grey, "-outsize 7 20 -co BLOCKYSIZE=7", "", 7, 20, 1, 1, "MONO", 0, 255, "/monochrome",
       same},
      {"wide", grey, "-outsize 40000 2", "", 40000, 2, 1, 1, "MONO", 0, 255, "/monochrome", same},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Case names contain spaces, so the file names do too; the quotes in the gdal_translate
    // commands are needed for that.
    const std::string file = gdalTif(std::string(c.name) + ".tif", c.source, c.options);
    // Cleared for each case so that a "Finished." left by the previous one cannot satisfy the
    // check.
    ui.statusHistory.clear();
    run("Tiff-Import", "NEW", {file});
    ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
    // CMYK files are read as GDAL stores them, not as it converts them to RGB.
    const std::string read = std::string(c.name) == "cmyk" ? "GTIFF_RAW:" + file : file;
    expectValues(0, gdalBytes(read, c.readOptions), c.w, c.h, c.bands, c.gdalBands, c.deep, c.f);
    const FIXHeader& hdr = RMHdr[0];
    EXPECT_EQ(hdr.ImgXXXX, c.w);
    EXPECT_EQ(hdr.ImgYYYY, c.h);
    EXPECT_EQ(hdr.ImgNofB, c.bands);
    EXPECT_EQ(hdr.ImgDTyp.trimmed(), c.deep ? "CHAR" : "BYTE");
    EXPECT_EQ(hdr.RadMode.trimmed(), c.mode);
    EXPECT_EQ(hdr.RadBLev, Fixed4::fromInt(c.black));
    EXPECT_EQ(hdr.RadWLev, Fixed4::fromInt(c.white));
    EXPECT_EQ(RMFile[0], "<From " + file + " Tiff imported>");
    EXPECT_TRUE(statusSeen("Tiff-Import: Finished."));
    // Progress is reported by row address, and the 5-row and 2-row images never get to row 20.
    if (c.h >= 20) {
      EXPECT_TRUE(statusSeen(std::string("Tiff-Import") + c.suffix + ": Address 20"));
    }
    // Cells outside 1..w and 1..h belong to the margin around the image. They must stay 0, so an
    // import that writes a padded row too far fails here.
    EXPECT_EQ(RMMatrix(0)(0, 1, 1), 0.0f);
    EXPECT_EQ(RMMatrix(0)(c.w + 16, c.h + 16, c.bands), 0.0f);
    EXPECT_EQ(RMAccChanged, 0);
    EXPECT_EQ(ui.shownRegisters.back(), 0);
  }
  // Successful imports leave no protocol file behind, checked once after all cases have run.
  EXPECT_FALSE(fileExists(dir.file("Tifproto.txt")));
  ASSERT_GE(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Tiff import: Source image");
  EXPECT_EQ(ui.fileDialogs[0].filter.rfind("Tiff files|*.tif", 0), 0u);
}

// A one-IFD file of the given entries and pixel bytes right behind the IFD.
std::string imageFile(std::vector<TifEntry> entries, const std::string& pixels) {
  // The strip starts behind the header, the IFD and its items.
  entries.push_back(longs(273, {0}));
  // The probe is built with a placeholder offset only to measure the header and IFD. Replacing one
  // long by another does not change that length, so the probe's size is exactly where the pixels
  // begin.
  const std::string probe = tifFile({entries});
  entries.back() = longs(273, {static_cast<uint32_t>(probe.size())});
  return tifFile({entries}, pixels);
}

// The tags are width, height, bits per sample (one value per sample), photometric and samples per
// pixel. Compression and rows per strip are left out, so TIFF's defaults apply: uncompressed data
// in a single strip. Photometric is 0 for white is zero, 1 black is zero, 2 RGB, 3 palette, 6
// YCbCr and 8 Lab.
std::vector<TifEntry> basic(uint32_t w, uint32_t h, uint32_t bits, uint32_t photometric, uint32_t samples = 1) {
  return {longs(256, {w}), longs(257, {h}), shorts(258, std::vector<uint32_t>(samples, bits)),
          shorts(262, {photometric}), shorts(277, {samples})};
}

std::string colourMap8(int entry, uint32_t red, uint32_t green, uint32_t blue) {
  // A TIFF colour map lists all reds, then all greens, then all blues, as 16-bit values. For an
  // 8-bit image that is 3 * 256 = 768 numbers; entry 5 sits at 5, 261 and 517.
  std::vector<uint32_t> map(768, 0);
  map[static_cast<size_t>(entry)] = red;
  map[256 + static_cast<size_t>(entry)] = green;
  map[512 + static_cast<size_t>(entry)] = blue;
  std::string b;
  for (uint32_t v : map) b += le(v, 2);
  return b;
}

std::vector<TifEntry> withMap(std::vector<TifEntry> e, const std::string& map) {
  // Tag 320 is the colour map and type 3 a 16-bit value, so the count is half the byte length:
  // 1536 bytes give 768. The map must already be in the file's byte order.
  e.push_back({320, 3, static_cast<uint32_t>(map.size() / 2), map, {}});
  return e;
}

// The entries with a SampleFormat entry of these values (one per sample).
std::vector<TifEntry> withFormat(std::vector<TifEntry> e, const std::vector<uint32_t>& formats) {
  e.push_back(shorts(339, formats));
  return e;
}

TEST_F(TifImport, SignedSamplesKeepTheirSign) {
  struct Case {
    const char* name;
    std::string file;
    const char* type;
    int black, white;
    Rows want;
  };
  // Strings containing zero bytes are given an explicit length, because a plain literal would end
  // at the first one. FF FF reads as -1 and 00 80 as -32768 when signed, but as 65535 and 32768
  // when the format says unsigned. Signed 8-bit data is widened to SHORT yet keeps levels -128 and
  // 127.
  const Case cases[] = {
      {"16 bit", imageFile(withFormat(basic(4, 1, 16, 1), {2}), std::string("\xFF\xFF\x00\x80\xFF\x7F\x05\x00", 8)),
       "SHORT", -32768, 32767, {{{-1, -32768, 32767, 5}}}},
      {"16 bit, white is zero", imageFile(withFormat(basic(1, 1, 16, 0), {2}), std::string("\xFE\xFF", 2)), "SHORT", 32767,
       -32768, {{{-2}}}},
      {"16 bit unsigned, as stated", imageFile(withFormat(basic(2, 1, 16, 1), {1}), std::string("\xFF\xFF\x00\x80", 4)),
       "CHAR", 0, 65535, {{{65535, 32768}}}},
      {"8 bit", imageFile(withFormat(basic(3, 1, 8, 1), {2}), "\xFF\x80\x7F"), "SHORT", -128, 127, {{{-1, -128, 127}}}},
      {"16-bit RGB, one format per sample",
       imageFile(withFormat(basic(1, 1, 16, 2, 3), {2, 2, 2}), std::string("\xFF\xFF\x00\x80\x01\x00", 6)), "SHORT",
       -32768, 32767, {{{-1}}, {{-32768}}, {{1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run("Tiff-Import", "NEW", {writeTif("f.tif", c.file)});
    ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
    expectRegister(0, c.want);
    EXPECT_EQ(RMHdr[0].ImgDTyp.trimmed(), c.type);
    EXPECT_EQ(RMHdr[0].RadBLev, Fixed4::fromInt(c.black));
    EXPECT_EQ(RMHdr[0].RadWLev, Fixed4::fromInt(c.white));
  }
}

TEST_F(TifImport, GdalInt16ElevationModelReadAsGdalReadsIt) {
  if (!haveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate (gdal-bin) not installed";
  const int32_t w = 6, h = 5;
  std::string asc = "ncols 6\nnrows 5\nxllcorner 10\nyllcorner 45\ncellsize 0.001\n";
  const int values[] = {-1, -32768, 32767, 0, -500, 1234, 8848, -418};
  // The eight values repeat with 3 added per round, so k = 8 gives -1 + 3 = 2. Some sums, such as
  // 32767 + 3, do not fit Int16; the import is compared with GDAL's reading of the finished TIFF,
  // not with this text, so that does not disturb the check.
  for (int32_t k = 0; k < w * h; ++k) asc += std::to_string(values[k % 8] + (k / 8) * 3) + (k % w == w - 1 ? "\n" : " ");
  writeAll(dir.file("dem.asc"), asc);
  struct Case {
    const char* name;
    const char* options;
  };
  // With BLOCKYSIZE=2 the five rows fall into strips of 2, 2 and 1.
  const Case cases[] = {{"GeoTIFF", "-ot Int16"}, {"GeoTIFF in strips of two rows", "-ot Int16 -co BLOCKYSIZE=2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tif = dir.file("dem.tif");
    std::string log;
    // Called directly and not through gdalTif, whose baseline profile would drop the GeoTIFF tags
    // that this test wants in the file.
    ASSERT_EQ(runTool("gdal_translate -q -of GTiff " + std::string(c.options) + " '" + dir.file("dem.asc") + "' '" + tif +
                          "' 2>&1",
                      &log),
              0)
        << log;
    run("Tiff-Import", "NEW", {tif});
    ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
    const std::string gdal = gdalBytes(tif);
    ASSERT_EQ(gdal.size(), size_t{2} * w * h);
    for (int32_t r = 1; r <= h; ++r)
      for (int32_t x = 1; x <= w; ++x) {
        const size_t at = 2 * ((h - r) * static_cast<size_t>(w) + (x - 1));
        // Both bytes are made unsigned before they are joined, so a low byte of 128 or more cannot
        // spread its sign into the high byte. 00 80 becomes 32768 and, as int16_t, -32768.
        const auto v = static_cast<int16_t>(static_cast<uint8_t>(gdal[at]) | (static_cast<uint8_t>(gdal[at + 1]) << 8));
        ASSERT_EQ(RMMatrix(0)(x, r, 1), v) << "c " << x << " r " << r;
      }
    EXPECT_EQ(RMHdr[0].ImgDTyp.trimmed(), "SHORT");
    // The second value of the first text line, so it lands in column 2 of the northern row h. This
    // fixed value guards against GDAL and the importer agreeing on a wrong sign.
    EXPECT_EQ(RMMatrix(0)(2, h, 1), -32768);
  }
}

TEST_F(TifImport, StoredLayouts) {
  auto withPlanar = [](std::vector<TifEntry> e) {
    // Tag 284 with value 2 stores the samples as separate planes. imageFile still writes one strip
    // offset, so the planes lie directly behind one another.
    e.push_back(shorts(284, {2}));
    return e;
  };
  struct Case {
    const char* name;
    std::string file;
    const char* mode;
    Rows want;
  };
  // Each expected list goes band, row, column, starting with the southern row, which is the last
  // one stored. In the 4-bit case 12 30 gives 1, 2, 3, or 17, 34, 51, and the last half byte of F0
  // 1F is padding. In the 1-bit palette 40 selects entries 0, 1, 0; green 8080 scales to 128 and
  // is stored as 255 - 128 = 127. YCbCr 3, 6, 9 averages to 6.
  const Case cases[] = {
      {"1 bit, 10 wide: two bytes a row, pixels 9 and 10 from bits 7 and 6",
       imageFile(basic(10, 2, 1, 1), std::string("\xA5\x80\x00\x40", 4)), "MONO",
       {{{0, 0, 0, 0, 0, 0, 0, 0, 0, 255}, {255, 0, 255, 0, 0, 255, 0, 255, 255, 0}}}},
      {"4 bit, 3 wide: each row on a new byte", imageFile(basic(3, 2, 4, 1), "\x12\x30\xF0\x1F"), "MONO",
       {{{255, 0, 17}, {17, 34, 51}}}},
      {"8-bit palette: entry 5 pure red", imageFile(withMap(basic(2, 1, 8, 3), colourMap8(5, 65535, 0, 0)), std::string("\x05\x00", 2)),
       "RGB", {{{0, 255}}, {{255, 255}}, {{255, 255}}}},
      {"1-bit palette", imageFile(withMap(basic(3, 1, 1, 3), std::string("\x00\x00\xFF\xFF\x00\x00\x80\x80\x00\x00\x00\x00", 12)), "\x40"),
       "RGB", {{{255, 0, 255}}, {{255, 127, 255}}, {{255, 255, 255}}}},
      {"16 bit, low byte first", imageFile(basic(2, 1, 16, 1), "\x01\x02\xFF\xFF"), "MONO", {{{513, 65535}}}},
      {"YCbCr: the mean of the three samples",
       imageFile(basic(2, 1, 8, 6, 3), std::string("\x03\x06\x09\x00\x00\x01", 6)), "MONO",
       {{{6, 1.0f / 3.0f}}}},
      {"planar: one plane after the other", imageFile(withPlanar(basic(2, 2, 8, 2, 3)), "abcdefghijkl"), "RGB",
       {{{'c', 'd'}, {'a', 'b'}}, {{'g', 'h'}, {'e', 'f'}}, {{'k', 'l'}, {'i', 'j'}}}},
      {"16-bit RGB", imageFile(basic(1, 1, 16, 2, 3), std::string("\x01\x00\x02\x00\x00\x01", 6)), "RGB",
       {{{1}}, {{2}}, {{256}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run("Tiff-Import", "NEW", {writeTif("f.tif", c.file)});
    ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
    EXPECT_EQ(RMHdr[0].RadMode.trimmed(), c.mode);
    expectRegister(0, c.want);
  }
}

TEST_F(TifImport, RefusedFilesLeaveTheProtocolAndTheTarget) {
  struct Case {
    const char* name;
    std::string bytes;
    uint8_t code;
    const char* line;  // in the protocol file
  };
  // Compression 5 on an otherwise valid image, so nothing but the compression check can refuse it.
  const std::string lzw = imageFile([] { auto e = basic(2, 1, 8, 1); e.push_back(shorts(259, {5})); return e; }(), "ab");
  // The code and the protocol line are checked separately because they can come from different
  // checks: a compressed 2-bit file logs the compression line of 62 but returns 63. Samples with
  // differing formats are logged as format 0.
  const Case cases[] = {
      {"Motorola order", "MM\0*" + std::string(20, '\0'), 61, "Abort: File top bytes 4d4d(hex)"},
      {"a GIF file", "GIF89a" + std::string(30, '\0'), 60, "Abort: File top bytes 4947(hex)"},
      {"LZW", lzw, 62, "E!62: Compression check: 5."},
      {"2 bit", imageFile(basic(4, 1, 2, 1), "a"), 63, "E!63: BitsPerSample detected:       2."},
      {"2 bit, compressed", imageFile([] { auto e = basic(4, 1, 2, 1); e.push_back(shorts(259, {5})); return e; }(), "a"),
       63, "E!62: Compression check: 5."},
      {"4-bit RGB", imageFile(basic(2, 1, 4, 2, 3), "abc"), 64, "I648:"},
      {"16-bit floating point", imageFile(withFormat(basic(1, 1, 16, 1), {3}), "ab"), 63,
       "E!63: SampleFormat detected:        3 (=floating point)."},
      {"undefined samples", imageFile(withFormat(basic(1, 1, 8, 1), {4}), "a"), 63,
       "E!63: SampleFormat detected:        4 (=undefined)."},
      {"samples of two formats", imageFile(withFormat(basic(1, 1, 8, 2, 3), {1, 2, 1}), "abc"), 63,
       "E!63: SampleFormat detected:        0 (=differs between samples)."},
      {"signed palette indexes", imageFile(withFormat(withMap(basic(1, 1, 8, 3), colourMap8(0, 0, 0, 0)), {2}), "a"), 63,
       "E!63: SampleFormat detected:        2 (=signed integer)."},
      {"signed 4 bit", imageFile(withFormat(basic(2, 1, 4, 1), {2}), "a"), 63,
       "E!63: SampleFormat detected:        2 (=signed integer)."},
  };
  // Set up once for all cases; since it is never rebuilt in the loop, damage done by one refusal
  // makes the later cases fail too.
  holdAccumulator();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed first so that the protocol read below was written by this case.
    std::filesystem::remove(dir.file("Tifproto.txt"));
    const std::string file = writeTif("r.tif", c.bytes);
    run("Tiff-Import", "NEW", {file});
    EXPECT_EQ(FIXErrCode, 86);
    // Through the command engine these refusals become the general code 86, with the import's own
    // code added to 8000, so LZW's 62 arrives as 8062.
    EXPECT_EQ(FIXSysErrNumber, 8000 + c.code);
    ASSERT_TRUE(fileExists(dir.file("Tifproto.txt")));
    const std::string protocol = readAll(dir.file("Tifproto.txt"));
    EXPECT_NE(protocol.find("Filename:               " + file + "\r\n"), std::string::npos);
    EXPECT_NE(protocol.find(c.line), std::string::npos) << protocol;
    expectAccumulatorKept();

    // In test mode the code itself stands.
    TestFlag = -1;
    // The direct call bypasses run, which otherwise passes on the file names, so the dialog's
    // answer has to be queued by hand.
    ui.fileAnswers.push_back(ScriptedPlatform::file(file));
    EXCTifImport(RMMatrix(0), 0, -1);
    EXPECT_EQ(FIXErrCode, c.code);
    // Must be back at 0 before the next case, whose run expects 86 and not the bare code.
    TestFlag = 0;
    expectAccumulatorKept();
  }
}

TEST_F(TifImport, FilesThatClaimMoreThanTheyHoldLeaveTheTarget) {
  struct Case {
    const char* name;
    std::string bytes;
    uint8_t code;
    bool box = false;
  };
  // 5 x 3 pixels need 15 bytes and 14 are given. The string stays modifiable so that the missing
  // byte can be added at the end.
  std::string cut = imageFile(basic(5, 3, 8, 1), std::string(14, 'x'));
  // Sizes follow from the tags: 9 pixels of 1 bit take 2 bytes a row, so two rows need 4 and get
  // 3. The 2-pixel RGBA image holds 6 of 8 bytes, which would be enough for RGB alone, so the
  // dropped fourth sample must count as well. The tiled case calls tifFile directly to leave out
  // tag 273.
  const Case cases[] = {
      {"8-bit data one byte short", cut, 52},
      {"1-bit data one byte short", imageFile(basic(9, 2, 1, 1), "abc"), 52},
      {"RGBA data short by the fourth sample", imageFile(basic(2, 1, 8, 2, 4), "abcdef"), 52},
      {"60000 x 60000 claimed by a few bytes", imageFile(basic(60000, 60000, 8, 1), "ab"), 52},
      {"no width", imageFile(basic(0, 1, 8, 1), "ab"), 41},
      {"wider than 262144", imageFile(basic(262145, 1, 8, 1), "ab"), 42},
      {"no rows", imageFile(basic(1, 0, 8, 1), "ab"), 43},
      {"taller than 262144", imageFile(basic(1, 262145, 8, 1), "ab"), 44},
      // Sizes of 2^31 and more, which a signed 32-bit reading of the field makes negative.
      {"2^31 wide", imageFile(basic(2147483648u, 1, 8, 1), "ab"), 42},
      {"2^32 - 262144 wide", imageFile(basic(4294705152u, 1, 8, 1), "ab"), 42},
      {"2^32 - 1 rows", imageFile(basic(1, 4294967295u, 8, 1), "ab"), 44},
      {"tiled: no strip offsets", tifFile({basic(1, 1, 8, 1)}, "a"), 47},
      {"Lab", imageFile(basic(1, 1, 8, 8, 3), "abc"), 65, true},
      {"two samples of grey", imageFile(basic(1, 1, 8, 1, 2), "ab"), 65},
  };
  holdAccumulator();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.boxes.clear();
    // An answer is queued only for the case that opens a message box, and the box count below
    // proves that the other cases open none.
    if (c.box) ui.boxAnswers.push_back(MsgAnswer::Ok);
    run("Tiff-Import", "NEW", {writeTif("s.tif", c.bytes)});
    // These codes come through the command engine unchanged, unlike the refusals that it turns
    // into 86.
    EXPECT_EQ(FIXErrCode, c.code);
    ASSERT_EQ(ui.boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(ui.boxes[0].text, "Tiff import error: Detected Lab color space not supported.");
    }
    expectAccumulatorKept();
  }
  // The same data whole is read.
  cut += 'x';
  // Shows that the first case failed for the one missing byte and not for another property of the
  // file.
  run("Tiff-Import", "NEW", {writeTif("s.tif", cut)});
  EXPECT_EQ(FIXErrCode, 0);
}

// The largest sizes a register holds are read: 262144 columns, and 262144 rows.
TEST_F(TifImport, SidesOf262144AreRead) {
  // Only the last byte is 'z', so finding it in the far corner proves that the whole row or column
  // was read and not cut short.
  const std::string pixels = std::string(262143, 'a') + 'z';
  run("Tiff-Import", "NEW", {writeTif("wide.tif", imageFile(basic(262144, 1, 8, 1), pixels))});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 262144);
  EXPECT_EQ(RMMatrix(0)(262144, 1, 1), 'z');
  run("Tiff-Import", "NEW", {writeTif("tall.tif", imageFile(basic(1, 262144, 8, 1), pixels))});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[0].ImgYYYY, 262144);
  EXPECT_EQ(RMMatrix(0)(1, 1, 1), 'z');  // the last stored row is the southern one
}

TEST_F(TifImport, OperandsAndHugeImage) {
  const std::string file = writeTif("o.tif", imageFile(basic(3, 2, 8, 2, 3), "abcdefghijklmnopqr"));
  // These locals hide the fixture members of the same name; they record the accumulator as it was
  // before any import.
  const FIXMatrix acc = RMMatrix(0);
  const FIXHeader accHdr = RMHdr[0];
  const std::string accName = RMFile[0];
  run("Tiff-SOP-Import", "NIL", {file});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[8].ImgNofB, 3);
  // 'a' is the first stored sample, thus the north-west pixel in band 1; 'r' is the last, thus the
  // south-east pixel in band 3.
  EXPECT_EQ(RMMatrix(8)(1, 2, 1), 'a');
  EXPECT_EQ(RMMatrix(8)(3, 1, 3), 'r');
  EXPECT_EQ(RMFile[8], "<From " + file + " Tiff imported>");
  run("Tiff-TOP-Import", "NIL", {file});
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(RMMatrix(9) == RMMatrix(8));
  EXPECT_EQ(RMFile[9], "<From " + file + " Tiff imported>");
  EXPECT_TRUE(RMMatrix(0) == acc);
  EXPECT_EQ(RMFile[0], accName);
  // Imports into registers 8 and 9 display nothing, whereas an import into register 0 shows that
  // register.
  EXPECT_TRUE(ui.shownRegisters.empty());

  // Row by row into a Fix file: the same image; the accumulator keeps its pixels and
  // header, only its name follows the import.
  const std::string fix = dir.file("huge.fix");
  // The two names answer two dialogs in turn: the source TIFF, then the Fix file to write.
  run("Tiff zu Riesenbild", "NIL", {file, fix});
  ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
  EXPECT_EQ(ui.fileDialogs.back().title, "Blocked (huge-image) Tiff import");
  EXPECT_TRUE(ui.fileDialogs.back().save);
  EXPECT_TRUE(statusSeen("Tiff-Import, geblockt: Finished."));
  EXPECT_TRUE(RMMatrix(0) == acc);
  EXPECT_EQ(RMHdr[0], accHdr);
  EXPECT_EQ(RMFile[0], "<From " + file + " Tiff imported>");
  // The row file must be closed by now, since the test reads it back next.
  EXPECT_EQ(fixOpenRowFileCount(), 0);
  FIXHeader h;
  FIXMatrix m;
  FIXMatRead(h, m, fix);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(h.ImgNofB, 3);
  EXPECT_EQ(h.RadMode.trimmed(), "RGB");
  for (int32_t b = 1; b <= 3; ++b)
    for (int32_t r = 1; r <= 2; ++r)
      for (int32_t c = 1; c <= 3; ++c) EXPECT_EQ(m(c, r, b), RMMatrix(8)(c, r, b)) << c << "," << r << "," << b;

  // The target that cannot be made: 86 with the library's code, or the code in test mode.
  run("Tiff zu Riesenbild", "NIL", {file, dir.file("missing/t.fix")});
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 8059);
  TestFlag = -1;
  ui.fileAnswers.push_back(ScriptedPlatform::file(file));
  ui.fileAnswers.push_back(ScriptedPlatform::file(dir.file("missing/t.fix")));
  // Here the last argument is 0, not -1 as in the plain import; this is the row-by-row form, so a
  // source and a target answer are queued.
  EXCTifImport(RMMatrix(0), 0, 0);
  EXPECT_EQ(FIXErrCode, 59);
}

TEST_F(TifImport, CancelAndAbort) {
  const FIXMatrix acc = RMMatrix(0);
  const std::string name = RMFile[0];
  runCancelled("Tiff-Import", "NEW");
  // 91 means cancelled before any work began; an abort during reading gives 90 further down.
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_TRUE(statusSeen("Tiff-Import aborted"));
  EXPECT_EQ(ui.statusText(), "Function »Tiff-Import«: Abort before execution");
  std::string pixels;
  // The stored row r is filled with the value r, so a pixel tells which file row it came from:
  // register row 101 - r.
  for (int r = 1; r <= 100; ++r) pixels += std::string(4, static_cast<char>(r));
  const std::string file = writeTif("a.tif", imageFile(basic(4, 100, 8, 1), pixels));
  // The source dialog gets an answer, so the cancel hits the second dialog, the one for the target
  // file.
  ui.fileAnswers.push_back(ScriptedPlatform::file(file));
  runCancelled("Tiff zu Riesenbild", "NIL");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_TRUE(statusSeen("Tiff-Import, geblockt aborted"));
  EXPECT_TRUE(RMMatrix(0) == acc);
  EXPECT_EQ(RMFile[0], name);

  // Abort at the 40th row read: the 40 northern rows are there, the rest 0.
  ui.onPoll = [&](int) {
    if (ui.statusText().ends_with(": Address 40")) FIXAbortFlag = -1;
  };
  run("Tiff-SOP-Import", "NIL", {file});
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Tiff-Import/monochrome: Aborted."));
  // An aborted import still names the register, but with a different text from a finished one.
  EXPECT_EQ(RMFile[8], "<From " + file + " Tiff importied >");
  // File rows 1 to 40 fill register rows 100 down to 61: row 100 holds 1, row 61 holds 40, and
  // rows 1 to 60 stay 0.
  for (int32_t r = 1; r <= 100; ++r) EXPECT_EQ(RMMatrix(8)(2, r, 1), r <= 60 ? 0.0f : static_cast<float>(101 - r)) << r;
}

}  // namespace
}  // namespace qlb::test
