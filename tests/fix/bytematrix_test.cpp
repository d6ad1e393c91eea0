/*
 * Tests the byte matrix: filling it, reading files of the various storage types into bytes, and
 * writing bytes back in those types. Files with chosen raw contents check the conversion value by
 * value, and a round trip over all types compares the byte reader with the float reader on the
 * same file. The remaining tests cover the frame value, files longer than the new data, and what
 * refused, aborted or failed calls leave behind in the matrix and on disk. Results are reported
 * through the global FIXErrCode, and FIXDefaultValue decides the frame.
 */
#include "fix/bytematrix.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/progress.h"
#include "fix/datatypes.h"
#include "fix/globals.h"
#include "fix/image_io.h"
#include "support/scripted_platform.h"
#include "fix_fixture.h"

namespace qlb {
namespace {

class ByteMatrixTest : public test::FixFileTest {
 protected:
  // A one-row file of the given type holding exactly the given stored units.
  std::string rawFile(const char* type, const std::string& units, int32_t x) {
    FIXHeader h = header(x, 1, 1, type);
    FIXMatrix m;
    FIXMatClear(h, m, std::array<float, 1>{0});
    const std::string path = dir.file(std::string(type) + ".fix");
    FIXMatWrite(h, m, path);
    std::string bytes = test::readAll(path);
    // The float writer has made a complete file, so the 512 header bytes are valid and only stored
    // units are exchanged. The units must fit into the row, or the file would grow.
    bytes.replace(512, units.size(), units);
    test::writeAll(path, bytes);
    return path;
  }
  template <class T>
  static std::string units(std::initializer_list<T> v) {
    // Copies the values in the machine's own byte order, just as they are to stand in the file.
    std::string s(v.size() * sizeof(T), '\0');
    std::memcpy(s.data(), std::data(v), s.size());
    return s;
  }
  std::vector<int> readBytes(const std::string& path) {
    FIXHeader h;
    FIXByteMatrix m;
    FIXBytRead(h, m, path);
    EXPECT_EQ(FIXErrCode, 0) << path;
    std::vector<int> out;
    for (int c = 1; c <= h.ImgXXXX; ++c) out.push_back(m(c, 1, 1));
    return out;
  }
};

// Halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 254.5 gives 254. The DOUBLE value
// 254.500001 must give 255, which needs rounding straight from double, since as a float it would
// become 254.5 and then 254. Values out of range are clamped, and NaN gives 0.
TEST_F(ByteMatrixTest, ConversionOnReadingClampsAndRounds) {
  const float nan = std::nanf("");
  // COMPLEX keeps the first of each pair of floats. RELIEF counts in tenths, so 1275 is 127.5 and
  // gives 128, while 1265 gives 126. FIXPOINT and CURRENCY count in ten-thousandths, so 15000 and
  // 25000 both give 2. Large unsigned values must give 255; read as signed they would be negative
  // and give 0. BINARY takes the lowest bit first: 5 gives set, clear, set, clear.
  struct Row {
    const char* type;
    std::string stored;
    // Its length is also the image width, which differs from the number of stored units for
    // COMPLEX and BINARY.
    std::vector<int> want;
  } rows[] = {
      {"SINGLE", units<float>({-9999, 0.5f, 1.5f, 127.5f, 254.5f, 255.4f, 1000, nan, INFINITY}),
       {0, 0, 2, 128, 254, 255, 255, 0, 255}},
      {"DOUBLE", units<double>({254.5, 254.500001, -0.2, NAN}), {254, 255, 0, 0}},
      {"COMPLEX", units<float>({3.5f, 900, 200.2f, -1}), {4, 200}},
      {"CHAR", units<uint16_t>({40000, 255, 7}), {255, 255, 7}},
      {"SHORT", units<int16_t>({-5, 300, 100}), {0, 255, 100}},
      {"TETRABYT", units<uint32_t>({3000000000u, 12}), {255, 12}},
      {"INTEGER", units<int32_t>({-70000, 70000, 3}), {0, 255, 3}},
      {"OCTABYTE", units<uint64_t>({~0ull, 200}), {255, 200}},
      {"LONG", units<int64_t>({-1, 256, 9}), {0, 255, 9}},
      {"RELIEF", units<int16_t>({1275, 25000, -30000, 1265}), {128, 255, 0, 126}},
      {"FIXPOINT", units<int32_t>({15000, 25000, 2550000, 99999999, -1}), {2, 2, 255, 255, 0}},
      {"CURRENCY", units<int64_t>({15000, 25000, -99990000, 9223372036850000000LL}),
       {2, 2, 0, 255}},
      {"BINARY", std::string("\x05", 1), {255, 0, 255, 0}},
      {"BYTE", std::string("\x00\x80\xff", 3), {0, 128, 255}},
  };
  for (const auto& r : rows)
    EXPECT_EQ(readBytes(rawFile(r.type, r.stored, static_cast<int32_t>(r.want.size()))), r.want)
        << r.type;

  // NONARY reads the nine levels rounded, and writing them back gives the same digits.
  std::string word(4, '\0');
  uint32_t w = 0, p = 1;
  // Pixel d + 1 gets digit d in base nine, lowest digit first, so the nine pixels run through all
  // nine levels. The levels are 31.875 apart: digit 1 reads as 32, and 32 / 31.875 rounds back to
  // 1 on writing.
  for (int d = 0; d < 9; ++d, p *= 9) w += d * p;
  std::memcpy(word.data(), &w, 4);
  const std::string path = rawFile("NONARY", word, 9);
  EXPECT_EQ(readBytes(path), (std::vector<int>{0, 32, 64, 96, 128, 159, 191, 223, 255}));
  FIXHeader h;
  FIXByteMatrix m;
  FIXBytRead(h, m, path);
  FIXBytWrite(h, m, path);
  EXPECT_EQ(test::readAll(path).substr(512, 4), word);

  // A word of 9^10 or more, which no writer makes, is a failure, not a wrong byte.
  const std::string bad = rawFile("NONARY", units<uint32_t>({3486784400u + 1}), 10);
  // The stored word is exactly 9^10 = 3486784401, the smallest value that ten digits in base nine
  // cannot express.
  FIXBytRead(h, m, bad);
  EXPECT_EQ(FIXErrCode, 59);
}

TEST_F(ByteMatrixTest, FrameValueIsTheDefaultAsAByte) {
  FIXHeader h = header(2, 2, 1, "BYTE");
  FIXByteMatrix m;
  for (auto [def, want] : {std::pair{-9999.0f, 0}, std::pair{300.0f, 255}, std::pair{127.5f, 128},
                           std::pair{0.0f, 0}}) {
    FIXDefaultValue = def;
    // The pixels get 7 and the frame gets the default, rounded and clamped like a stored value.
    // Column 3 is the first frame column beside a width of 2.
    FIXBytClear(h, m, std::array<uint8_t, 1>{7});
    EXPECT_EQ(m(-15, -15, 1), want) << def;
    EXPECT_EQ(m(3, 1, 1), want) << def;
    EXPECT_EQ(m(2, 2, 1), 7);
  }
  FIXDefaultValue = 300.0f;
  FIXBytWrite(h, m, dir.file("f.fix"));
  FIXByteMatrix n;
  FIXBytRead(h, n, dir.file("f.fix"));
  EXPECT_EQ(n(0, 1, 1), 255);
  EXPECT_EQ(n(1, 1, 1), 7);

  // Bands beyond the value array take the frame value.
  FIXDefaultValue = 0.0f;
  FIXHeader three = header(2, 2, 3, "BYTE");
  FIXBytClear(three, m, std::array<uint8_t, 2>{1, 2});
  EXPECT_EQ(m(1, 1, 2), 2);
  EXPECT_EQ(m(1, 1, 3), 0);
}

TEST_F(ByteMatrixTest, WriteReadRoundTripEveryType) {
  for (int i = 0; i < kFixTypeCount; ++i) {
    const auto t = static_cast<FixType>(i);
    SCOPED_TRACE(fixTypeName(t));
    FIXHeader h = header(256, 2, 2, fixTypeName(t));
    FIXByteMatrix m;
    FIXBytClear(h, m, std::array<uint8_t, 2>{0, 0});
    // Each row holds every byte value once, so each type is tested with the full range.
    for (int b = 1; b <= 2; ++b)
      for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 256; ++c) m(c, r, b) = static_cast<uint8_t>((c - 1 + r + b) % 256);
    const std::string path = dir.file(std::string(fixTypeName(t)) + ".fix");
    FIXBytWrite(h, m, path);
    ASSERT_EQ(FIXErrCode, 0);
    // Two rows in each of two bands make four row slots behind the header; the frame takes no room
    // in the file.
    EXPECT_EQ(fileLength(path), 512 + 4 * fixRowSlotBytes(t, 256));
    // The float reader agrees with what the float writer would have stored.
    FIXByteMatrix n;
    FIXBytRead(h, n, path);
    ASSERT_EQ(FIXErrCode, 0);
    FIXMatrix f;
    FIXMatRead(h, f, path);
    for (int b = 1; b <= 2; ++b)
      for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 256; ++c) {
          const int v = m(c, r, b);
          int want = v;
          // VOID keeps nothing and reads as 0. BINARY splits at 128. NONARY goes to the nearest
          // level: 15 / 31.875 is 0.47 and gives 0, while 16 / 31.875 is 0.50 and a little more
          // and gives 32.
          if (t == FixType::Void) want = 0;
          if (t == FixType::Binary) want = v >= 128 ? 255 : 0;
          if (t == FixType::Nonary) {
            static constexpr int kLevel[9] = {0, 32, 64, 96, 128, 159, 191, 223, 255};
            want = kLevel[static_cast<int>(std::nearbyint(static_cast<float>(v) / 31.875f))];
          }
          ASSERT_EQ(n(c, r, b), want) << c << "," << r << "," << b;
          ASSERT_EQ(fixGreyToByte(f(c, r, b)), want);
        }
  }
  // 255 into FIXPOINT stores 2550000.
  const std::string bytes = test::readAll(dir.file("FIXPOINT.fix"));
  int32_t stored;
  // In row 1 of band 1 the value is (c + 1) % 256, so 255 stands in column 254, which is unit 253
  // counted from 0.
  std::memcpy(&stored, bytes.data() + 512 + 253 * 4, 4);
  EXPECT_EQ(stored, 2550000);
}

TEST_F(ByteMatrixTest, WriteOverALongerFileKeepsItsTail) {
  FIXHeader h = header(10, 3, 1, "BYTE");
  FIXByteMatrix m;
  FIXBytClear(h, m, std::array<uint8_t, 1>{200});
  const std::string path = dir.file("t.fix");
  // Three rows of ten bytes take 32 bytes each, and 40 more bytes follow that the new image does
  // not reach.
  std::string old(512 + 3 * 32 + 40, 'o');
  test::writeAll(path, old);
  FIXBytWrite(h, m, path, FixUi::Status);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.statusHistory.front(), "Write image matrix.");
  EXPECT_EQ(ui.statusText(), "Image matrix written.");
  const std::string now = test::readAll(path);
  ASSERT_EQ(now.size(), old.size());
  EXPECT_EQ(now.substr(512 + 96), std::string(40, 'o'));
  EXPECT_EQ(static_cast<uint8_t>(now[512]), 200);
  EXPECT_EQ(now[512 + 10], '\0');  // slot padding
  // The written file is the only entry, so no temporary file is left in the directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(ByteMatrixTest, RefusalsAndAborts) {
  FIXHeader h = header(10, 40, 1, "SHORT");
  FIXByteMatrix m;
  FIXBytClear(h, m, std::array<uint8_t, 1>{1});
  const std::string path = dir.file("a.fix");
  FIXBytWrite(h, m, path);
  const std::string old = test::readAll(path);

  // A matrix that does not cover the header: refused before the file is touched.
  FIXHeader wide = header(40, 40, 1, "SHORT");
  // The header asks for 40 columns, but the matrix was laid out for 10.
  FIXBytWrite(wide, m, path);
  EXPECT_EQ(FIXErrCode, 59);
  EXPECT_TRUE(test::readAll(path) == old);

  // Abort while writing: the old file stays.
  FIXByteMatrix other;
  FIXBytClear(h, other, std::array<uint8_t, 1>{2});
  ui.abortOnPoll = 1;
  FIXBytWrite(h, other, path, FixUi::StatusAndProgress);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(ui.statusText(), "Write image matrix (Band I) from byte buffer: aborted.");
  EXPECT_TRUE(test::readAll(path) == old);

  // Abort while reading: rows so far, the rest 0.
  ui.pollCount = 0;
  // The second poll stops the read after row 16. Row 16 holds 1, not 2, because the aborted write
  // above left the old file in place.
  ui.abortOnPoll = 2;
  FIXByteMatrix r;
  FIXBytRead(h, r, path, FixUi::StatusAndProgress);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(ui.statusText(), "Read image matrix (Band I) into byte buffer: aborted.");
  EXPECT_EQ(r(1, 16, 1), 1);
  EXPECT_EQ(r(1, 17, 1), 0);

  // Without the progress bar nothing can abort.
  ui.pollCount = 0;
  ui.abortOnPoll = 1;
  // The code is 0 although the read before it ended with 90 and nothing reset it in between, so a
  // call sets FIXErrCode even when it succeeds.
  FIXBytRead(h, r, path, FixUi::Status);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.pollCount, 0);
  EXPECT_EQ(ui.statusText(), "Image matrix into byte buffer readen.");
  ui.abortOnPoll = 0;

  // Short, empty, missing and foreign files.
  test::writeAll(dir.file("short.fix"), old.substr(0, old.size() - 40));
  test::writeAll(dir.file("empty.fix"), "");
  test::writeAll(dir.file("text.fix"), std::string(512, 'x'));
  for (auto [name, code] : {std::pair{"short.fix", 52}, std::pair{"empty.fix", 38},
                            std::pair{"missing.fix", 59}, std::pair{"text.fix", 46}}) {
    FIXByteMatrix keep;
    FIXBytClear(h, keep, std::array<uint8_t, 1>{9});
    // The copy shows that a failed read leaves the caller's matrix as it was, frame included.
    const FIXByteMatrix before = keep;
    FIXHeader got;
    FIXBytRead(got, keep, dir.file(name));
    EXPECT_EQ(FIXErrCode, code) << name;
    EXPECT_TRUE(keep == before) << name;
  }
  // A read of a missing file must not create it.
  EXPECT_FALSE(fileExists(dir.file("missing.fix")));
}

}  // namespace
}  // namespace qlb
