// TIFF export: the bytes of a small file, the normalisation and sample depth, the colour
// models, the resolution rationals, the facsimile entries, outside readers (tiffdump, GDAL),
// the round trip through the import, the huge-image source, cancel, abort and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <regex>

#include "core/fileio.h"
#include "exchange/tif.h"
#include "exchange/tif_write.h"
#include "exchange_fixture.h"
#include "fix/image_io.h"
#include "tif_builder.h"

namespace qlb::test {
namespace {

// Exports registers and Fix files as TIFF and takes the results apart: samples from byte 8, then
// the directory, then the items too long for a value field. exportAcc runs the command on register
// 0 and returns the file's bytes, which u16, u32 and directoryOf decode without using the
// program's own reader. Some tests add outside tools or the program's import as a second opinion.
// The bit depth option and the facsimile records are global and affect later exports, so tests set
// the option where it matters and SetUp clears the exporter's state.
class TifExport : public ExchangeTest {
 protected:
  // Records left by an earlier read would be written into later files, and the plain directory
  // would no longer have its 22 entries.
  void SetUp() override {
    ExchangeTest::SetUp();
    EXCTifReset();
    EXCTifFacsimileClear();
  }
  // Exports RM00 through the command into name; returns the file's bytes.
  std::string exportAcc(const std::string& name) {
    run("Tiff-Export", "RON", {dir.file(name)});
    // An empty string means that there is no file. A file of that name from before is returned
    // even after a failed run, so the error code has to be checked too.
    return fileExists(dir.file(name)) ? readAll(dir.file(name)) : std::string();
  }
  // Later messages replace the status text, so progress messages can only be found in the history.
  bool statusSeen(const std::string& text) const {
    return std::find(ui.statusHistory.begin(), ui.statusHistory.end(), text) != ui.statusHistory.end();
  }
};

// Reads from the highest byte down, which makes the result independent of the machine's byte
// order: 11 00 00 00 gives 17.
uint32_t u32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
  return v;
}
uint16_t u16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

// Today as the DateTime text begins: "YYYY:MM:DD".
std::string todayText() {
  const std::time_t t = std::time(nullptr);
  std::tm lt{};
  localtime_r(&t, &lt);
  char b[32];
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
  std::snprintf(b, sizeof b, "%04d:%02d:%02d", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday);
  return b;
}

// A DateTime of TIFF 6.0 written today.
void expectDateTimeOfToday(const std::string& text) {
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}:\d\d:\d\d \d\d:\d\d:\d\d)"))) << text;
  EXPECT_EQ(text.substr(0, 10), todayText());
}

// The file's bytes with its DateTime text blanked: two exports of one image a second apart
// differ only there.
std::string withoutDateTime(const std::string& b) {
  return std::regex_replace(b, std::regex(R"(\d{4}:\d\d:\d\d \d\d:\d\d:\d\d)"), "YYYY:MM:DD hh:mm:ss");
}

// One directory entry as stored.
std::string entry(uint16_t tag, uint16_t type, uint32_t count, const std::string& field) {
  // The value field has four bytes whatever the type, so a SHORT is followed by two zero bytes;
  // the entry is 12 bytes long in all.
  std::string f = field;
  f.resize(4, '\0');
  return le(tag, 2) + le(type, 2) + le(count, 4) + f;
}

// The entries of a file's first directory: tag -> (type, count, value field).
struct Dir {
  uint16_t n = 0;
  std::vector<std::array<uint32_t, 4>> entries;  // tag, type, count, value field
  // Gives the first entry with the tag, or null if there is none. The pointer leads into entries
  // and is good only as long as this Dir lives and is not added to.
  const std::array<uint32_t, 4>* find(uint32_t tag) const {
    for (const auto& e : entries)
      if (e[0] == tag) return &e;
    return nullptr;
  }
};
// Bytes 4 to 7 of the header give the directory's place; a two-byte count and entries of 12 bytes
// follow. The value field is read as a LONG in each case, which also gives the right number for a
// single SHORT, as its spare bytes are 0.
Dir directoryOf(const std::string& b) {
  Dir d;
  const uint32_t at = u32(b, 4);
  d.n = u16(b, at);
  for (uint32_t i = 0; i < d.n; ++i) {
    const size_t e = at + 2 + 12 * i;
    d.entries.push_back({u16(b, e), u16(b, e + 2), u32(b, e + 4), u32(b, e + 8)});
  }
  return d;
}

// Whole numbers from 0 to 255, which 8-bit samples keep unchanged; the three factors make
// neighbouring columns, rows and bands differ. Cell (1, 1) of band 1 is 29 + 13 + 70 = 112.
float rampValue(int32_t c, int32_t r, int32_t b) { return static_cast<float>((c * 29 + r * 13 + b * 70) % 256); }

TEST_F(TifExport, ThreeByThreeFileByteByByte) {
  // Row 3 holds 31, 32, 33 and must come first in the file, as 1F 20 21, because TIFF starts at
  // the top and the register at the southern row.
  putImage(0, 3, 3, 1, "MONO", 0, 255, [](int32_t c, int32_t r, int32_t) { return static_cast<float>(10 * r + c); });
  const std::string b = exportAcc("m.tif");
  ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
  // Header; 9 data bytes from the northern row; the directory at 17, no padding.
  std::string want = "II" + le(42, 2) + le(17, 4) + "\x1F\x20\x21\x15\x16\x17\x0B\x0C\x0D";
  want += le(22, 2);
  // The items start behind the directory: 17 for header and samples, 2 for the count, 22 entries
  // of 12 bytes and 4 for the link to a next directory.
  const uint32_t area = 17 + 2 + 22 * 12 + 4;  // 287
  ASSERT_EQ(area, 287u);
  const std::string software = "Quelba 1.0.0";
  // Entries in ascending tag order.
  want += entry(254, 3, 1, le(0, 2)) + entry(256, 4, 1, le(3, 4)) + entry(257, 4, 1, le(3, 4)) +
          entry(258, 3, 1, le(8, 2)) + entry(259, 3, 1, le(1, 2)) + entry(262, 3, 1, le(1, 2)) +
          // Empty comments: a NUL in the value field.
          entry(269, 2, 1, "") + entry(270, 2, 1, "") + entry(273, 4, 1, le(8, 4)) + entry(274, 3, 1, le(1, 2)) +
          entry(277, 3, 1, le(1, 2)) + entry(278, 4, 1, le(3, 4)) + entry(279, 4, 1, le(9, 4)) +
          entry(282, 5, 1, le(area, 4)) + entry(283, 5, 1, le(area + 8, 4)) + entry(284, 3, 1, le(1, 2)) +
          entry(286, 4, 1, le(0, 4)) + entry(287, 4, 1, le(0, 4)) + entry(296, 3, 1, le(3, 2)) +
          entry(305, 2, 13, le(area + 16, 4)) + entry(306, 2, 20, le(area + 31, 4)) + entry(315, 2, 1, "");
  // A link of 0 ends the chain: the file has one directory.
  want += le(0, 4);
  ASSERT_EQ(want.size(), area);
  // Unit E (0.1 mm), scale 1, pixel size 1: 100 pixels per centimetre.
  want += le(1000000, 4) + le(10000, 4) + le(1000000, 4) + le(10000, 4);
  // The date text ends at area + 31 + 19, so a shorter file must stop the test before the text is
  // cut out.
  ASSERT_GE(b.size(), area + 50u);
  // The time cannot be known beforehand, so it is taken from the file, checked by itself and then
  // put into the expected bytes.
  const std::string date = b.substr(area + 31, 19);
  expectDateTimeOfToday(date);
  // Two rationals take 16 bytes and the program name with its three NULs 15, which puts the date
  // at area + 31. One NUL ends each text and belongs to its count, 13 and 20; the other two are
  // filling.
  want += software + std::string(3, '\0') + date + std::string(3, '\0');
  EXPECT_EQ(b, want);
  EXPECT_TRUE(statusSeen("Tiff export: Finished."));
  EXPECT_TRUE(statusSeen("Operation »Tiff-Export« angewiesen."));
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Tiff export target image");
  EXPECT_EQ(ui.fileDialogs[0].filter.rfind("Tiff files|*.tif", 0), 0u);
  EXPECT_TRUE(ui.fileDialogs[0].save);
}

TEST_F(TifExport, NormalisationAndSampleDepth) {
  struct Case {
    const char* name;
    double black, white;
    // 1 limits the samples to 8 bits. 2 allows 16, which are used only when a level is beyond 256,
    // as the case with white 256 shows.
    int32_t maxBit;
    std::vector<float> values;
    std::vector<uint32_t> samples;
    uint32_t photometric;
    int bits;
    const char* title;
  };
  const float nan = std::nanf("");
  // Samples are (value - black) * 255 / (white - black), or 65535 with 16 bits, then rounded and
  // clamped. Gouache 27.5 gives (27.5 - 127.5) * 255 / -255 = 100, and 500 of 1000 gives 32767.5,
  // so 32768. The printing norm is stored as it is, with photometric 0 instead. NaN becomes 0.
  const Case cases[] = {
      {"light intensity: halves to even, clamped", 0, 255, 1, {127.5f, 128.5f, 126.5f, -9999, 300, nan, 0, 255},
       {128, 128, 126, 0, 255, 0, 0, 255}, 1, 8, "Tiff-Export, black-white"},
      {"printing norm: white is zero, unchanged", 255, 0, 1, {0, 255, 100, 17.5f}, {0, 255, 100, 18}, 0, 8,
       "Tiff-Export, white-black"},
      {"gouache norm", 127.5, -127.5, 1, {127.5f, -127.5f, 0, 27.5f}, {0, 255, 128, 100}, 1, 8,
       "Tiff-Export, black-white, normalizing"},
      {"equal levels 0: black raised by 0.0001", 0, 0, 1, {0, 0.0002f, 5, -1}, {255, 0, 0, 255}, 1, 8,
       "Tiff-Export, black-white, normalizing"},
      {"white 1000 with 16 bits allowed", 0, 1000, 2, {1000, 0, 500, 2000},
       {65535, 0, 32768, 65535}, 1, 16, "Tiff-Export, black-white, normalizing, 16 Bit"},
      {"white 1000, 8 bits only", 0, 1000, 1, {1000, 0, 502}, {255, 0, 128}, 1, 8,
       "Tiff-Export, black-white, normalizing"},
      {"white 256 stays 8 bits", 0, 256, 2, {256, 0}, {255, 0}, 1, 8, "Tiff-Export, black-white, normalizing"},
      {"16 bits, halves to even", 0, 65535, 2, {2.5f, 3.5f, 65535.4f, -0.4f}, {2, 4, 65535, 0}, 1, 16,
       "Tiff-Export, black-white, 16 Bit"},
  };
  // Static, so that the fill function can read it without a capture.
  static std::vector<float> values;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptExpMaxBit = c.maxBit;
    values = c.values;
    // Twenty rows are needed for the progress message at address 20. They are all alike, so the
    // first file row shows the case's values.
    putImage(0, static_cast<int32_t>(values.size()), 20, 1, "MONO", c.black, c.white,
             [](int32_t x, int32_t, int32_t) { return values[x - 1]; });
    const FIXHeader before = RMHdr[0];
    // Without this a title reported for an earlier case could satisfy the check of this one.
    ui.statusHistory.clear();
    const std::string b = exportAcc("n.tif");
    ASSERT_EQ(FIXErrCode, 0);
    const Dir d = directoryOf(b);
    EXPECT_EQ((*d.find(262))[3], c.photometric);
    EXPECT_EQ((*d.find(258))[3], static_cast<uint32_t>(c.bits));
    for (size_t i = 0; i < c.samples.size(); ++i)
      EXPECT_EQ(c.bits == 8 ? static_cast<uint8_t>(b[8 + i]) : u16(b, 8 + 2 * i), c.samples[i]) << i;
    EXPECT_TRUE(statusSeen(std::string(c.title) + ": Address 20"));
    EXPECT_EQ(RMHdr[0], before);  // the register's levels stay
  }
}

// The row encoder's 8-bit samples, worked out by hand, with each value passing through every
// vector lane and the remainder (the list's length is odd): halves to even, the clamps, NaN,
// infinities and -0.
TEST(TifRowEncoder, EightBitSamplesInEveryLane) {
  struct Case {
    float value;
    uint8_t sample;
  };
  // 0.49999997 and 254.50002 are the floats next to a half. Adding 0.5 and cutting off would turn
  // the first into 1, since the sum itself rounds to 1 in float.
  const Case cases[] = {{0.0f, 0},      {-0.0f, 0},       {0.5f, 0},       {1.5f, 2},         {2.5f, 2},
                        {0.49999997f, 0}, {127.5f, 128},  {128.5f, 128},   {254.5f, 254},     {254.50002f, 255},
                        {255.0f, 255},  {255.49998f, 255}, {255.5f, 255},  {256.0f, 255},     {1e30f, 255},
                        {INFINITY, 255}, {-0.4f, 0},      {-1.0f, 0},      {-INFINITY, 0},    {std::nanf(""), 0},
                        {37.0f, 37},    {99.75f, 100},    {200.25f, 200}};
  constexpr size_t kCases = std::size(cases);
  // The list repeats every 23 places. As 23 is odd, eight repeats bring each value to all eight
  // positions modulo 8; with an even length some lanes would never see it.
  static_assert(kCases % 2 == 1);
  // Here n is 189, which leaves five values behind the last full group of eight.
  const size_t n = 8 * kCases + 5;
  std::vector<float> row(n);
  for (size_t i = 0; i < n; ++i) row[i] = cases[i % kCases].value;
  std::vector<uint8_t> out = {7};  // the samples go behind what is there
  EXCTifWriteRow(8, 1, static_cast<int32_t>(n), row.data(), out);
  ASSERT_EQ(out.size(), n + 1);
  EXPECT_EQ(out[0], 7);
  for (size_t i = 0; i < n; ++i)
    EXPECT_EQ(out[i + 1], cases[i % kCases].sample) << "value " << row[i] << " at " << i;
}

// Rows long enough for the vector lanes, over several stretches and with a remainder, in
// every colour model and with levels that shift and scale: the file's samples are those of
// EXCTifWriteRow on the normalised values, bands interleaved, row after row from the top.
TEST_F(TifExport, LongRowsGiveTheSamplesOfTheRowEncoder) {
  struct Case {
    const char* mode;
    int32_t bands;
    bool whiteIsZero;
  };
  const Case cases[] = {{"MONO", 1, false}, {"RGB", 3, false}, {"CMYK", 4, true}};
  // Halves after the shift and scaling, the clamps, NaN, infinities, -0 and a wide spread.
  const float specials[] = {10.25f, 11.25f, 12.75f, 137.25f, 1e30f, -1e30f, std::nanf(""),
                            INFINITY, -INFINITY, -0.0f, 0.0f, 9.999f, 137.5f, 138.0f};
  static std::vector<float> pixels;
  const int32_t X = 1100, Y = 3;
  const double black = 10, white = 137.5;  // factor 2 (or -2 where white is zero)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    pixels.assign(static_cast<size_t>(X * Y * c.bands), 0.0f);
    // Every seventh pixel is a special value. The others are multiples of 1/16 from -40 to just
    // below 210, which reach beyond both levels and so meet both clamps.
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = i % 7 == 0 ? specials[(i / 7) % std::size(specials)]
                             : static_cast<float>((static_cast<int64_t>(i) * 7919) % 4000) / 16.0f - 40;
    putImage(0, X, Y, c.bands, c.mode, c.whiteIsZero ? white : black, c.whiteIsZero ? black : white,
             [](int32_t x, int32_t y, int32_t b) {
               // pixels is stored band after band and row after row, whereas the file interleaves
               // the bands, so a mix-up of the two orders would show.
               return pixels[(static_cast<size_t>(b - 1) * Y + static_cast<size_t>(y - 1)) * X + static_cast<size_t>(x - 1)];
             });
    const std::string b = exportAcc("long.tif");
    ASSERT_EQ(FIXErrCode, 0);
    // Black 10, white 137.5 (the register's levels swapped where white is zero): -10 and 2.
    const float offset = static_cast<float>(-black), factor = static_cast<float>(255.0 / (white - black));
    std::vector<uint8_t> want;
    std::vector<float> row(static_cast<size_t>(X * c.bands));
    // The file begins with the northern row, so rows run downwards from Y; EXCTifWriteRow appends,
    // which joins the rows in this order.
    for (int32_t y = Y; y >= 1; --y) {
      for (int32_t x = 1; x <= X; ++x)
        for (int32_t k = 1; k <= c.bands; ++k)
          row[static_cast<size_t>((x - 1) * c.bands + k - 1)] =
              (offset + RM00(x, y, k)) * factor;
      EXCTifWriteRow(8, c.bands, X, row.data(), want);
    }
    ASSERT_GE(b.size(), 8 + want.size());
    EXPECT_EQ(b.substr(8, want.size()), std::string(want.begin(), want.end()));
  }
}

// The mode needs its own number of bands to be written in colour. MONO with 3 bands, RGB with 4
// and CMY are reduced to band 1 in grey, while XY, Lab and UNKNOWN are refused with 65 and leave
// no file.
TEST_F(TifExport, ColourModels) {
  struct Case {
    const char* mode;
    int32_t bands;
    uint8_t code;
    uint32_t samples, photometric;  // 0: no file
    std::string data;
  };
  // Band b of column x holds 10 b + x; levels 0 and 255 (CMYK: 255 and 0, so unchanged).
  const Case cases[] = {
      {"MONO", 3, 0, 1, 1, "\x0B\x0C"},
      {"RGB", 4, 0, 1, 1, "\x0B\x0C"},
      {"RGB", 3, 0, 3, 2, "\x0B\x15\x1F\x0C\x16\x20"},
      {"cmyk", 4, 0, 4, 5, "\x0B\x15\x1F\x29\x0C\x16\x20\x2A"},
      {"CMY", 3, 0, 1, 1, "\x0B\x0C"},
      {"XY", 2, 65, 0, 0, ""},
      {"Lab", 3, 65, 0, 0, ""},
      {"UNKNOWN", 1, 65, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.bands));
    // Ink models count from white as zero, so the levels are exchanged for CMYK; otherwise the
    // samples would be inverted and not be 10 b + x.
    const bool cmyk = c.photometric == 5;
    putImage(0, 2, 1, c.bands, c.mode, cmyk ? 255 : 0, cmyk ? 0 : 255,
             [](int32_t x, int32_t, int32_t b) { return static_cast<float>(10 * b + x); });
    // Each case gets a file name of its own: a file left by an earlier case would hide that a
    // refused export wrote nothing.
    const std::string name = std::string("m_") + c.mode + std::to_string(c.bands) + ".tif";
    const std::string b = exportAcc(name);
    EXPECT_EQ(FIXErrCode, c.code);
    if (c.samples == 0) {
      EXPECT_TRUE(b.empty());
      EXPECT_TRUE(statusSeen("Tiff export error: Illegal source color model."));
      continue;
    }
    ASSERT_FALSE(b.empty());
    const Dir d = directoryOf(b);
    EXPECT_EQ((*d.find(277))[3], c.samples);
    EXPECT_EQ((*d.find(262))[3], c.photometric);
    // Bands are interleaved by pixel: for RGB column 1 gives 11, 21, 31 and column 2 then 12, 22,
    // 32.
    EXPECT_EQ(b.substr(8, c.data.size()), c.data);
    const auto& depth = *d.find(258);
    EXPECT_EQ(depth[2], c.samples);
    // One SHORT lies in the value field itself. Three or four need 6 or 8 bytes, so the field
    // holds their offset instead.
    if (c.samples > 1) {
      for (uint32_t j = 0; j < c.samples; ++j) EXPECT_EQ(u16(b, depth[3] + 2 * j), 8);
    }
  }
}

TEST_F(TifExport, ResolutionRationals) {
  struct Case {
    const char* unit;
    double pixel;  // in the unit
    uint32_t num, den, resUnit;
  };
  // 0.04 mm is 0.004 cm, hence 250 per centimetre, stored as 2500000 / 10000. For finer pixels the
  // denominator drops to 100 and to 1. Inches keep their own unit code 2, and the unit's name is
  // recognised in lower case and behind a blank.
  const Case cases[] = {
      {"MM", 0.04, 2500000, 10000, 3},     // 250 pixels per centimetre
      {"MY", 0.05, 20000000, 100, 3},      // 200000
      {"MY", 0.0005, 20000000, 1, 3},      // 20,000,000
      {"MY", 0.0001, 100000000, 1, 3},     // 100,000,000 at most
      {"INCH", 0.01, 1000000, 10000, 2},   // 100 pixels per inch
      {" inch", 0.5, 20000, 10000, 2},     // 2 pixels per inch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.pixel));
    putImage(0, 3, 2, 1, "MONO", 0, 255, rampValue);
    RMHdr[0].GeoNUni = c.unit;
    RMHdr[0].GeoSWPX = Fixed4::fromDouble(0);
    // The coordinates are those of the first and last pixel, so three columns span two pixel
    // widths and two rows span one.
    RMHdr[0].GeoNEPX = Fixed4::fromDouble(2 * c.pixel);
    RMHdr[0].GeoSWPY = Fixed4::fromDouble(0);
    RMHdr[0].GeoNEPY = Fixed4::fromDouble(c.pixel);
    const std::string b = exportAcc("r.tif");
    ASSERT_EQ(FIXErrCode, 0);
    const Dir d = directoryOf(b);
    for (uint32_t tag : {282u, 283u}) {
      const uint32_t at = (*d.find(tag))[3];
      EXPECT_EQ(u32(b, at), c.num) << tag;
      EXPECT_EQ(u32(b, at + 4), c.den) << tag;
    }
    EXPECT_EQ((*d.find(296))[3], c.resUnit);
  }
}

TEST_F(TifExport, FacsimileEntries) {
  // Three records written again, after Artist; a tile-offset record and one whose items lie
  // partly outside its file are not (the SampleFormat entry is read, not recorded).
  std::string file = tifFile({{
      shorts(256, {1}), shorts(257, {1}), shorts(258, {8}), shorts(262, {1}), longs(273, {8}),
      shorts(339, {1}),
      shorts(40001, {2}),
      shorts(40002, {40000, 2, 3}),
      ascii(40003, "abc"),
      longs(324, {8}),
      {40004, 4, 100, {}, 60},
  }});
  const std::string src = dir.file("f.tif");
  writeAll(src, file);
  std::string protocol;
  EXCTifRead(src, protocol, -1);
  ASSERT_EQ(FIXErrCode, 0);
  // Counted are 40001 to 40003, 324 and 40004; the last is recorded although its 100 LONGs cannot
  // lie within the file, and only the export leaves it out.
  ASSERT_EQ(TifState.FacsCount, 5);
  const std::vector<TIFFacsimile> records = TifState.Facs;

  putImage(0, 2, 2, 1, "MONO", 0, 255, rampValue);
  const std::string b = exportAcc("f_out.tif");
  ASSERT_EQ(FIXErrCode, 0);
  const Dir d = directoryOf(b);
  // The 22 regular entries and the three records that can be written again.
  ASSERT_EQ(d.n, 25);
  EXPECT_EQ(d.entries[21][0], 315u);
  EXPECT_EQ(d.entries[22], (std::array<uint32_t, 4>{40001, 3, 1, 2}));
  EXPECT_EQ(d.entries[23][0], 40002u);
  EXPECT_EQ(d.entries[23][2], 3u);
  // A short text stays in the value field.
  EXPECT_EQ(d.entries[24], (std::array<uint32_t, 4>{40003, 2, 4, u32(std::string("abc\0", 4), 0)}));
  // Three SHORTs take 6 bytes, so this field is an offset and the values are read from there.
  const uint32_t at = d.entries[23][3];
  EXPECT_EQ(u16(b, at), 40000);
  EXPECT_EQ(u16(b, at + 2), 2);
  EXPECT_EQ(u16(b, at + 4), 3);
  EXPECT_EQ(TifState.Facs.size(), records.size());  // the records stay

  // Read again, the file gives the three records back.
  EXCTifRead(dir.file("f_out.tif"), protocol, -1);
  ASSERT_EQ(FIXErrCode, 0);
  // What the export left out is gone from the file, so reading it replaces the five records by
  // three.
  ASSERT_EQ(TifState.FacsCount, 3);
  EXPECT_EQ(TifState.Facs[1].Values, (std::vector<double>{40000, 2, 3}));
  EXPECT_EQ(TifState.Facs[2].Text, "abc");

  // The skip stands this late on purpose: the checks above need no outside tool and have run by
  // now.
  if (!haveTool("tiffdump")) GTEST_SKIP() << "tiffdump (libtiff-tools) not installed";
  std::string dump;
  ASSERT_EQ(runTool("tiffdump '" + dir.file("f_out.tif") + "'", &dump), 0);
  for (const char* line : {"40001 (0x9c41) SHORT (3) 1<2>", "40002 (0x9c42) SHORT (3) 3<40000 2 3>",
                           "40003 (0x9c43) ASCII (2) 4<abc\\0>"})
    EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
}

TEST_F(TifExport, OutsideToolsFindNothingToWarnAbout) {
  if (!haveTool("gdalinfo") || !haveTool("tiffinfo")) GTEST_SKIP() << "GDAL or libtiff-tools not installed";
  // Records of tags among and above the written ones, one tag twice (from two directories):
  // the later one is written, once.
  std::string file = tifFile({{shorts(256, {1}), shorts(257, {1}), shorts(258, {8}), shorts(262, {1}), longs(273, {8}),
                               ascii(285, "Page 1"), ascii(316, "host A"), ascii(33432, "(c) Quelba")},
                              {ascii(316, "host B")}});
  writeAll(dir.file("facs.tif"), file);
  std::string protocol;
  struct Case {
    const char* name;
    int bands;
    const char* mode;
    double white;
    int expOption;
    bool facsimile;
  };
  const Case cases[] = {
      {"grey", 1, "MONO", 255, 1, false},      {"white is zero", 1, "MONO", 0, 1, false},
      {"RGB", 3, "RGB", 255, 1, false},        {"CMYK", 4, "CMYK", 255, 1, false},
      {"16 bit", 1, "MONO", 1000, 2, false},   {"facsimile records", 3, "RGB", 255, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Records stay from case to case, so they are cleared first and read in only for the case that
    // wants them.
    EXCTifFacsimileClear();
    if (c.facsimile) {
      EXCTifRead(dir.file("facs.tif"), protocol, -1);
      ASSERT_EQ(TifState.FacsCount, 4);
    }
    OptExpMaxBit = c.expOption;
    putImage(0, 5, 3, c.bands, c.mode, c.white == 0 ? 255 : 0, c.white, rampValue);
    const std::string b = exportAcc("w.tif");
    ASSERT_EQ(FIXErrCode, 0);
    const Dir d = directoryOf(b);
    // TIFF demands ascending tags. The strict comparison also rules out a tag written twice, which
    // the records 285 and 316, sorted in among the regular entries, could bring about.
    for (size_t i = 1; i < d.entries.size(); ++i) EXPECT_LT(d.entries[i - 1][0], d.entries[i][0]) << i;
    const auto* dateTime = d.find(306);
    ASSERT_NE(dateTime, nullptr);
    ASSERT_EQ((*dateTime)[2], 20u);
    expectDateTimeOfToday(b.substr((*dateTime)[3], 19));
    if (c.facsimile) {
      const auto* twice = d.find(316);
      ASSERT_NE(twice, nullptr);
      EXPECT_EQ(b.substr((*twice)[3], 7), std::string("host B\0", 7));
      // Four records but three entries more than the usual 22, as the two of tag 316 become one.
      EXPECT_EQ(d.entries.size(), 25u);
    }
    for (const std::string tool : {"tiffinfo", "gdalinfo"}) {
      std::string out;
      EXPECT_EQ(runTool(tool + " '" + dir.file("w.tif") + "' 2>&1", &out), 0) << out;
      EXPECT_EQ(out.find("Warning"), std::string::npos) << tool << "\n" << out;
      EXPECT_EQ(out.find("ERROR"), std::string::npos) << tool << "\n" << out;
    }
  }
}

// A PNM with the bytes that an export of rampValue must hold, as outside tools read it.
std::string referencePnm(int32_t w, int32_t h, int bands) {
  std::string s = (bands == 1 ? "P5\n" : "P6\n") + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  // PNM starts with the top row, which is row h of the register, and interleaves the bands as the
  // TIFF does.
  for (int32_t r = h; r >= 1; --r)
    for (int32_t c = 1; c <= w; ++c)
      for (int b = 1; b <= bands; ++b) s += static_cast<char>(static_cast<uint8_t>(rampValue(c, r, b)));
  return s;
}

TEST_F(TifExport, OutsideReadersSeeTheWrittenFile) {
  if (!haveTool("gdalinfo") || !haveTool("tiffdump")) GTEST_SKIP() << "GDAL or libtiff-tools not installed";
  const int32_t w = 13, h = 7;
  for (int bands : {1, 3}) {
    SCOPED_TRACE(bands);
    putImage(0, w, h, bands, bands == 1 ? "MONO" : "RGB", 0, 255, rampValue);
    // The blanks around the title are dropped on export: 7 characters and the NUL make the count
    // of 8 expected below.
    RMHdr[0].ComTitl = "  A title ";
    RMHdr[0].ComDesc = "A longer description of the image";
    RMHdr[0].ComNote = "ab";
    const std::string name = "o" + std::to_string(bands);
    exportAcc(name + ".tif");
    ASSERT_EQ(FIXErrCode, 0);
    const std::string tif = dir.file(name + ".tif"), ref = dir.file(name + (bands == 1 ? ".pgm" : ".ppm"));
    writeAll(ref, referencePnm(w, h, bands));
    std::string a, b;
    ASSERT_EQ(runTool("gdalinfo -checksum '" + tif + "' | grep Checksum", &a), 0);
    // GDAL's checksum depends on the pixels and not on the metadata, so equal sums per band mean
    // that both files hold the same image for an outside reader.
    ASSERT_EQ(runTool("gdalinfo -checksum '" + ref + "' | grep Checksum", &b), 0);
    EXPECT_EQ(a, b);
    std::string dump;
    ASSERT_EQ(runTool("tiffdump '" + tif + "'", &dump), 0);
    const std::string depth = bands == 1 ? "1<8>" : "3<8 8 8>";
    // tiffdump cuts long texts short, hence the dots; the count of 34 still proves that all 33
    // characters and the NUL were written. The date is checked as far as the day.
    const std::vector<std::string> lines = {
          "ImageWidth (256) LONG (4) 1<13>", "ImageLength (257) LONG (4) 1<7>",
          "BitsPerSample (258) SHORT (3) " + depth, "Compression (259) SHORT (3) 1<1>",
          std::string("DocumentName (269) ASCII (2) 8<A title\\0>"),
          std::string("ImageDescription (270) ASCII (2) 34<A longer description of  ...>"),
          std::string("Photometric (262) SHORT (3) 1<") + (bands == 1 ? "1>" : "2>"),
          std::string("StripOffsets (273) LONG (4) 1<8>"), std::string("RowsPerStrip (278) LONG (4) 1<7>"),
          "StripByteCounts (279) LONG (4) 1<" + std::to_string(w * h * bands) + ">",
          std::string("XResolution (282) RATIONAL (5) 1<100>"), std::string("ResolutionUnit (296) SHORT (3) 1<3>"),
          std::string("PlanarConfig (284) SHORT (3) 1<1>"), std::string("Software (305) ASCII (2) 13<Quelba 1.0.0\\0>"),
          "DateTime (306) ASCII (2) 20<" + todayText() + " ", std::string("Artist (315) ASCII (2) 3<ab\\0>")};
    for (const std::string& line : lines)
      EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
  }
}

TEST_F(TifExport, ExportThenImportGivesTheImageBack) {
  struct Case {
    const char* mode;
    int32_t bands;
    double black, white;
    int32_t maxBit;
    const char* type;
  };
  const Case cases[] = {{"MONO", 1, 0, 255, 1, "BYTE"},   {"MONO", 1, 255, 0, 1, "BYTE"},
                        {"RGB", 3, 0, 255, 1, "BYTE"},    {"CMYK", 4, 255, 0, 1, "BYTE"},
                        {"MONO", 1, 0, 65535, 2, "CHAR"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.white));
    OptExpMaxBit = c.maxBit;
    // With 16 bits the values must exceed a byte to test both halves of a sample: they reach 33 *
    // 1000 + 21 * 7 = 33147.
    putImage(0, 33, 21, c.bands, c.mode, c.black, c.white,
             c.white > 256 ? [](int32_t x, int32_t r, int32_t) { return static_cast<float>(x * 1000 + r * 7); }
                           : rampValue);
    RMHdr[0].ComTitl = "Title";
    RMHdr[0].ComDesc = "A description";
    RMHdr[0].ComNote = "";
    const FIXMatrix source = RMMatrix(0);
    const std::string file = dir.file("t.tif");
    run("Tiff-Export", "RON", {file});
    ASSERT_EQ(FIXErrCode, 0);
    // This import puts its image into register 8, so the exported register 0 is not its target.
    run("Tiff-SOP-Import", "NIL", {file});
    ASSERT_EQ(FIXErrCode, 0);
    const FIXHeader& h = RMHdr[8];
    EXPECT_EQ(h.ImgXXXX, 33);
    EXPECT_EQ(h.ImgYYYY, 21);
    EXPECT_EQ(h.ImgNofB, c.bands);
    EXPECT_EQ(h.RadMode.trimmed(), c.mode);
    EXPECT_EQ(h.ImgDTyp.trimmed(), c.type);
    // Swapped levels must come back swapped: they are not stored as such but follow from the
    // photometric entry.
    EXPECT_EQ(h.RadBLev, Fixed4::fromDouble(c.black));
    EXPECT_EQ(h.RadWLev, Fixed4::fromDouble(c.white));
    // The text comes back with the NUL that ends it in the file, so the sixth character is that
    // NUL and not a blank.
    EXPECT_EQ(h.ComTitl.str().substr(0, 6), std::string("Title") + '\0');
    EXPECT_EQ(h.ComDesc.str().substr(0, 14), std::string("A description") + '\0');
    EXPECT_EQ(h.ComNote.str().substr(0, 1), std::string(1, '\0'));
    for (int32_t b = 1; b <= c.bands; ++b)
      for (int32_t r = 1; r <= 21; ++r)
        for (int32_t x = 1; x <= 33; ++x) ASSERT_EQ(RMMatrix(8)(x, r, b), source(x, r, b)) << x << "," << r << "," << b;
  }
}

TEST_F(TifExport, HugeImageSourceIsOnlyRead) {
  putImage(0, 9, 45, 3, "RGB", 0, 255, rampValue);
  // The same image exported from the register serves as the model for the blocked export from the
  // Fix file.
  const std::string registerFile = exportAcc("reg.tif");
  const std::string fix = dir.file("src.fix");
  FIXMatWrite(RMHdr[0], RMMatrix(0), fix);
  ASSERT_EQ(FIXErrCode, 0);
  // The source file and the register are both copied before the run, because the blocked export
  // may change neither.
  const std::string original = readAll(fix);
  const FIXMatrix acc = RMMatrix(0);

  run("Riesenbild zu Tiff", "NIL", {fix, dir.file("blk.tif")});
  ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
  // Dialog 0 belonged to the export above. The blocked export asks twice, first for the source and
  // then for the target.
  EXPECT_EQ(ui.fileDialogs[1].title, "Blocked (huge-image) Tiff export");
  EXPECT_FALSE(ui.fileDialogs[1].save);
  EXPECT_EQ(ui.fileDialogs[2].title, "Tiff export target image");
  EXPECT_NE(withoutDateTime(registerFile), registerFile);  // the DateTime text was found
  EXPECT_EQ(withoutDateTime(readAll(dir.file("blk.tif"))), withoutDateTime(registerFile));
  // Progress is reported every 20 rows, so 40 is the last address for 45 rows.
  EXPECT_TRUE(statusSeen("Tiff-Export, RGB, blocked: Address 40"));
  EXPECT_EQ(readAll(fix), original);
  EXPECT_TRUE(RMMatrix(0) == acc);
  // A source left open would still be counted here.
  EXPECT_EQ(fixOpenRowFileCount(), 0);

  expectHugeExportLeavesItsSource("Riesenbild zu Tiff", ".tif", fix, "Tiff-Export, RGB, blocked: Aborted.");

  // A source that is no Fix file: 86 with the library's code, or the code in test mode.
  writeAll(dir.file("bad.fix"), std::string(600, 'x'));
  run("Riesenbild zu Tiff", "NIL", {dir.file("bad.fix"), dir.file("b.tif")});
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 8046);
  EXPECT_FALSE(fileExists(dir.file("b.tif")));
  // Through the command the failure is trapped and reported as 86, with the library's code 46
  // inside 8046. In test mode the writer called directly reports 46 itself.
  TestFlag = -1;
  EXCTifWrite(RMMatrix(0), 0, dir.file("b.tif"), 0, dir.file("bad.fix"));
  EXPECT_EQ(FIXErrCode, 46);
  EXPECT_EQ(ui.statusText(), "Blocked Tiff export: Fileheader read error.");
  EXPECT_FALSE(fileExists(dir.file("b.tif")));
}

TEST_F(TifExport, CancelAbortAndRefusals) {
  putImage(0, 4, 100, 1, "MONO", 0, 255, rampValue);
  runCancelled("Tiff-Export", "RON");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_TRUE(statusSeen("Tiff export aborted"));
  EXPECT_EQ(ui.statusText(), "Function »Tiff-Export«: Abort before execution");
  runCancelled("Riesenbild zu Tiff", "NIL");
  EXPECT_EQ(FIXErrCode, 91);

  writeAll(dir.file("old.tif"), "older file");
  // Raises the abort flag only once row 40 of 100 is reported, so that the export is stopped in
  // the middle and not before its first row.
  ui.onPoll = [&](int) {
    if (ui.statusText().ends_with(": Address 40")) FIXAbortFlag = -1;
  };
  run("Tiff-Export", "RON", {dir.file("old.tif")});
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Tiff-Export, black-white: Aborted."));
  EXPECT_EQ(readAll(dir.file("old.tif")), "older file");
  // The hook would otherwise stay in place for the runs that follow.
  ui.onPoll = nullptr;

  // More than 2 GB of image data: 51, no file.
  RMHdr[0].ImgXXXX = 262144;
  RMHdr[0].ImgYYYY = 262144;
  run("Tiff-Export", "RON", {dir.file("big.tif")});
  EXPECT_EQ(FIXErrCode, 51);
  EXPECT_FALSE(fileExists(dir.file("big.tif")));

  // A register whose matrix does not cover its header: a trapped failure, no file.
  RMHdr[0].ImgXXXX = 30;
  RMHdr[0].ImgYYYY = 5;
  run("Tiff-Export", "RON", {dir.file("small.tif")});
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_FALSE(fileExists(dir.file("small.tif")));

  // The writer called directly, as the animator does, with register 26.
  putImage(26, 2, 2, 1, "MONO", 0, 255, rampValue);
  EXCTifWrite(RMMatrix(26), 26, dir.file("frame.tif"), -1, "");
  EXPECT_EQ(FIXErrCode, 0);
  // A file from another register has the same 22 entries, as no facsimile records are loaded.
  EXPECT_EQ(directoryOf(readAll(dir.file("frame.tif"))).n, 22);
}

}  // namespace
}  // namespace qlb::test
