// Tetra images through the command engine: the side table, the exported square with its
// frame cells and zeros, clamping and rounding, round trips of every side, short files, and
// the cancelled and aborted commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/fileio.h"
#include "exchange/tetra.h"
#include "marked_accumulator.h"

namespace qlb::test {
namespace {

// Checks the tetra format, a bare square of little-endian 32-bit numbers that hold each value
// times 65536, from its side lengths up to whole commands. As the file has no header, an import
// derives the side from the length and an export chooses a power of two that takes in the image.
// ints builds the files to import and cell picks single numbers out of exported ones, both
// counting from row 1, the image's southern row. The command tests go through register 0, which an
// import replaces, so expected values are kept apart from it.
std::string ints(const std::vector<int32_t>& v) {
  std::string s(v.size() * 4, '\0');
  std::memcpy(s.data(), v.data(), s.size());  // the machine is little-endian, as the format
  return s;
}

// Column and row count from 1 and n is the side of the square: with n 128, cell (3, 2) is number
// 130 and starts at byte 520.
int32_t cell(const std::string& bytes, int32_t n, int32_t c, int32_t r) {
  int32_t v;
  std::memcpy(&v, bytes.data() + 4 * (static_cast<size_t>(r - 1) * n + (c - 1)), 4);
  return v;
}

using TetraTest = MarkedAccumulatorTest;

TEST(TetraSide, FromFileLengthAndForExport) {
  struct Import {
    int64_t bytes;
    int32_t n;
  };
  // The side is rounded down to a power of two: 63 gives 32 and 510 gives 256. Below 32 it drops
  // to 1, above 8192 it stays there. The last entry is 4092 bytes, 1023 values, one too few for 32
  // x 32, and still counts as side 32.
  const Import imports[] = {
      {0, 1},         {4 * 31 * 31, 1},     {4 * 32 * 32, 32},       {4 * 63 * 63, 32},
      {4 * 64 * 64, 64}, {4 * 510 * 510, 256}, {4194304, 1024},       {4LL * 16383 * 16383, 8192},
      {4LL * 16384 * 16384, 8192},
      {4095, 32},  // m 1024 after rounding: a short file of side 32
      {4 * 32 * 32 - 9, 32}, {4 * 31 * 31 + 2 * 31 * 4, 32},
  };
  for (const Import& k : imports) EXPECT_EQ(excTetSide(k.bytes), k.n) << k.bytes;
  struct Export {
    int32_t x, y, n;
  };
  // The longer edge decides and is rounded up to a power of two between 32 and 8192: 33 gives 64
  // and 100 gives 128, but 9000 gets only 8192.
  const Export exports[] = {{1, 1, 32},    {32, 32, 32},    {33, 10, 64},   {10, 33, 64},     {100, 40, 128},
                            {4096, 4096, 4096}, {4097, 1, 8192}, {9000, 5, 8192}, {1, 262144, 8192}};
  for (const Export& k : exports) EXPECT_EQ(excTetExportSide(k.x, k.y), k.n) << k.x << " x " << k.y;
}

TEST(TetraSide, EncodingClampsThenRoundsHalfToEven) {
  struct Case {
    float v;
    int32_t stored;
  };
  // 32767.5 * 65536 = 2147450880 still fits, while 32768 * 65536 is 2^31, one more than an int32_t
  // holds, and is clamped to 2147483647. Going down, -32768 fits exactly and is INT32_MIN.
  const Case cases[] = {
      {1.0f, 65536},          {-1.0f, -65536},          {-9999.0f, -9999 * 65536},
      {0.5f / 65536, 0},      {1.5f / 65536, 2},        {-2.5f / 65536, -2},
      {32767.5f, 2147450880}, {32768.0f, 2147483647},   {1e30f, 2147483647},
      {-32768.0f, INT32_MIN}, {-40000.0f, INT32_MIN},
  };
  for (const Case& k : cases) EXPECT_EQ(excTetEncode(k.v), k.stored) << k.v;
}

TEST_F(TetraTest, ImportOfAFullFile) {
  const int32_t n = 1024;
  std::vector<int32_t> v(static_cast<size_t>(n) * n, 0);
  // Cells (2, 1) and (1, 2) differ, so that an exchange of rows and columns shows; the last number
  // proves that the whole square was read.
  v[0] = 65536;                          // (1, 1)
  v[1] = -65536;                         // (2, 1)
  v[n] = -9999 * 65536;                  // (1, 2)
  v[static_cast<size_t>(n) * n - 1] = 98304;  // (n, n): 1.5
  const std::string file = dir.file("full.tet");
  writeAll(file, ints(v));
  run("Tetrabild-Import", "NEW", {file});
  ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
  EXPECT_EQ(ui.statusText(), "Tetra-image import, image size1024*1024: Finished.");
  EXPECT_TRUE(statusSeen("Tetra-image import, image size 1024*1024: Address 20"));
  EXPECT_EQ(RMFile[0], "<From " + file + " Tetra imported>");
  const FIXHeader& h = RMHdr[0];
  EXPECT_EQ(h.ImgXXXX, n);
  EXPECT_EQ(h.ImgYYYY, n);
  EXPECT_EQ(h.ImgNofB, 1);
  EXPECT_EQ(h.ImgDTyp.str(), "FIXPOINT");
  EXPECT_EQ(h.GeoNUni.str(), "CM      ");
  // A pixel measures 0.01 cm, so the corner coordinates run from 0.01 to 1024 * 0.01 = 10.24.
  EXPECT_EQ(h.GeoSWPX.toDouble(), 0.01);
  EXPECT_EQ(h.GeoSWPY.toDouble(), 0.01);
  EXPECT_EQ(h.GeoNEPX.toDouble(), 10.24);
  EXPECT_EQ(h.GeoNEPY.toDouble(), 10.24);
  EXPECT_EQ(h.RadBLev.toDouble(), 0);
  EXPECT_EQ(h.RadWLev.toDouble(), 255);
  const FIXMatrix& m = RMMatrix(0);
  EXPECT_EQ(m(1, 1, 1), 1.0f);
  EXPECT_EQ(m(2, 1, 1), -1.0f);
  EXPECT_EQ(m(1, 2, 1), -9999.0f);
  EXPECT_EQ(m(n, n, 1), 1.5f);
  // The matrix has a frame of 16 cells around the image, which the import must leave at 0.
  EXPECT_EQ(m(0, 1, 1), 0.0f);
  EXPECT_EQ(m(n + 16, n + 16, 1), 0.0f);
}

TEST_F(TetraTest, ShortAndTinyFiles) {
  // A full 32 x 32 image first, so that a reused matrix would show stale cells.
  writeAll(dir.file("full.tet"), ints(std::vector<int32_t>(32 * 32, 7 * 65536)));
  run("Tetrabild-Import", "NEW", {dir.file("full.tet")});
  ASSERT_EQ(FIXErrCode, 0);
  // 4095 bytes: 1023 whole values and three bytes of one more; the rest of the square is 0.
  std::string shortBytes = ints(std::vector<int32_t>(1023, 3 * 65536)) + std::string(3, '\x7f');
  writeAll(dir.file("short.tet"), shortBytes);
  run("Tetrabild-Import", "NEW", {dir.file("short.tet")});
  ASSERT_EQ(FIXErrCode, 0);
  ASSERT_EQ(RMHdr[0].ImgXXXX, 32);
  // Value 1023 is cell (31, 32), as 31 * 32 + 31 = 1023. The next cell has only three of its four
  // bytes and must be 0, neither a piece of 0x7F bytes nor the 7 of the image before.
  EXPECT_EQ(RMMatrix(0)(31, 32, 1), 3.0f);
  EXPECT_EQ(RMMatrix(0)(32, 32, 1), 0.0f);
  EXPECT_EQ(RMMatrix(0)(1, 1, 1), 3.0f);

  writeAll(dir.file("tiny.tet"), ints({5 * 65536, 6 * 65536, 7 * 65536}));
  run("Tetrabild-Import", "NEW", {dir.file("tiny.tet")});
  ASSERT_EQ(FIXErrCode, 0);
  // Twelve bytes give side 1, so only the first value is used and the other two are ignored.
  expectRegister(0, {{{5}}});
  EXPECT_EQ(RMHdr[0].GeoNEPX.toDouble(), 0.01);
}

TEST_F(TetraTest, ExportPutsTheImageInTheSouthWestOfTheSquare) {
  putImage(0, 100, 40, 2, "XY", 255, 0, [](int32_t c, int32_t r, int32_t b) { return float(b * 1000 + c + r / 4.0); });
  FIXMatrix& m = RMMatrix(0);
  // Each frame cell gets a negative number of its own, so the export can be seen to take the 16
  // columns east and the 16 rows north of the image from the matrix.
  for (int32_t r = -15; r <= 56; ++r)
    for (int32_t c = -15; c <= 116; ++c)
      if (c < 1 || c > 100 || r < 1 || r > 40) m(c, r, 1) = -float(c + 200 * r);
  const std::string file = dir.file("square.tet");
  run("Tetrabild-Export", "RON", {file});
  ASSERT_EQ(FIXErrCode, 0) << ui.statusText();
  EXPECT_EQ(ui.statusText(), "Tetra-image export, image size 128*128: Finished.");
  const std::string bytes = readAll(file);
  ASSERT_EQ(bytes.size(), size_t{4} * 128 * 128);
  for (int32_t r = 1; r <= 128; ++r)
    for (int32_t c = 1; c <= 128; ++c) {
      // Image cell (1, 1) is also cell (1, 1) of the square. Columns up to 100 + 16 and rows up to
      // 40 + 16 come from the matrix, and what lies beyond has no source and is 0.
      const int32_t want = c <= 116 && r <= 56 ? static_cast<int32_t>(std::nearbyint(m(c, r, 1) * 65536.0)) : 0;
      ASSERT_EQ(cell(bytes, 128, c, r), want) << "c " << c << " r " << r;
    }
  EXPECT_EQ(cell(bytes, 128, 3, 2), (1003 * 4 + 2) * 16384);  // 1003.5 * 65536
  EXPECT_EQ(cell(bytes, 128, 101, 1), -(101 + 200) * 65536);
}

TEST_F(TetraTest, RoundTripOfEverySide) {
  for (int32_t n = 32; n <= 8192; n *= 2) {
    SCOPED_TRACE(n);
    // The values spread over nearly the whole range of the format, from -32768 to just below
    // 32768, with fractions in eighths.
    putImage(0, n, n, 1, "MONO", 255, 0, [](int32_t c, int32_t r, int32_t) {
      return float(((c * 7919 + r * 104729) % 65536) - 32768) + float(c % 8) / 8.0f + 1.0f / 65536;
    });
    // The nearest float is 32768, so this cell goes through the upper clamp and is stored 1/65536
    // too low, which the tolerance below admits.
    RMMatrix(0)(n, n, 1) = 32767.99998f;
    FIXMatrix want;
    want.redimImage(n, n, 1);
    // The import overwrites register 0, so the source is copied first; the block copy relies on
    // redimImage giving both matrices the same layout.
    std::memcpy(want.data(), RMMatrix(0).data(), want.count() * sizeof(float));
    const std::string file = dir.file("rt.tet");
    run("Tetrabild-Export", "RON", {file});
    ASSERT_EQ(FIXErrCode, 0);
    ASSERT_EQ(fileLength(file), 4LL * n * n);
    run("Tetrabild-Import", "NEW", {file});
    ASSERT_EQ(FIXErrCode, 0);
    ASSERT_EQ(RMHdr[0].ImgXXXX, n);
    EXPECT_EQ(RMHdr[0].ImgDTyp.str(), "FIXPOINT");
    EXPECT_EQ(RMHdr[0].GeoNEPY.toDouble(), n / 100.0);
    // Bad cells are counted rather than expected one by one, as the largest square has 67 million
    // of them.
    int64_t bad = 0;
    for (int32_t r = 1; r <= n; ++r)
      for (int32_t c = 1; c <= n; ++c) bad += std::abs(RMMatrix(0)(c, r, 1) - want(c, r, 1)) > 1.0 / 65536;
    EXPECT_EQ(bad, 0);
  }
}

TEST_F(TetraTest, CancelAndAbort) {
  markAccumulator();
  runCancelled("Tetrabild-Import", "NEW");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_TRUE(statusSeen("Tetra-image import aborted"));
  expectMarkIntact();
  runCancelled("Tetrabild-Export", "RON");
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_TRUE(statusSeen("Tetra-image export aborted"));

  // An aborted export leaves an older file as it was.
  const std::string file = dir.file("old.tet");
  writeAll(file, "older");
  ui.abortOnPoll = 1;
  run("Tetrabild-Export", "RON", {file});
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(readAll(file), "older");

  // An aborted import: the new header, the rows read, the rest 0, and the register no longer
  // bound to the file of the image it replaced.
  writeAll(file, ints(std::vector<int32_t>(64 * 64, 65536)));
  // The export above has already polled; counting must start again for the abort to come at the
  // first poll of the import.
  ui.pollCount = 0;
  ui.abortOnPoll = 1;
  run("Tetrabild-Import", "NEW", {file});
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(RMHdr[0].ImgXXXX, 64);
  EXPECT_FALSE(RMHasFileName(0));
  EXPECT_NE(RMFile[0], "/nowhere/source.fix");
  EXPECT_EQ(RMMatrix(0)(1, 1, 1), 1.0f);
  EXPECT_EQ(RMMatrix(0)(64, 64, 1), 0.0f);
}

}  // namespace
}  // namespace qlb::test
