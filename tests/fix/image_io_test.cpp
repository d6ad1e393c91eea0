#include "fix/image_io.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <tuple>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

#include "core/errors.h"
#include "core/fault_hook.h"
#include "core/fileio.h"
#include "core/progress.h"
#include "fix/bytematrix.h"
#include "fix/datatypes.h"
#include "fix/file_ops.h"
#include "fix/globals.h"
#include "support/scripted_platform.h"
#include "fix_fixture.h"

namespace qlb {
namespace {

using ImageIoTest = test::FixFileTest;

// Grey values that survive a type exactly.
float exactValue(FixType t, std::mt19937_64& rng) {
  auto uni = [&](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  switch (t) {
    case FixType::Void: return 0.0f;
    case FixType::Binary: return uni(0, 1) ? 255.0f : 0.0f;
    case FixType::Nonary: return static_cast<float>(uni(0, 8)) * 31.875f;
    case FixType::Byte: return static_cast<float>(uni(0, 255));
    case FixType::Char: return static_cast<float>(uni(0, 65535));
    case FixType::Short: return static_cast<float>(uni(-32768, 32767));
    case FixType::Relief:
      switch (uni(0, 2)) {
        case 0: return static_cast<float>(uni(-24999, 24999) / 10.0);
        case 1: return static_cast<float>(uni(2500, 10267));
        default: return static_cast<float>(uni(-10268, -2500));
      }
    case FixType::Tetrabyt: return static_cast<float>(uni(0, 4294967295LL));
    case FixType::Integer: return static_cast<float>(uni(INT32_MIN, INT32_MAX));
    case FixType::Fixpoint: return static_cast<float>(uni(INT32_MIN, INT32_MAX) / 10000.0);
    case FixType::Octabyte:
      return static_cast<float>(std::uniform_int_distribution<uint64_t>()(rng));
    case FixType::Long: return static_cast<float>(uni(INT64_MIN, INT64_MAX));
    case FixType::Currency:
      return static_cast<float>(uni(-9200000000000000000LL, 9200000000000000000LL) / 10000.0);
    case FixType::Single:
    case FixType::Double:
    case FixType::Complex: {
      float f;
      do {
        uint32_t bits = static_cast<uint32_t>(rng());
        std::memcpy(&f, &bits, 4);
      } while (!std::isfinite(f));
      return f;
    }
  }
  return 0.0f;
}

// A one-band BYTE image of random values, written to path.
FIXByteMatrix writtenByteImage(int32_t x, int32_t y, const std::string& path, std::mt19937_64& rng) {
  FIXHeader h;
  uint8_t bands = 1;
  FIXHdrInit(h, x, y, bands, 0, "BYTE");
  FIXByteMatrix m;
  FIXBytClear(h, m, std::array<uint8_t, 1>{0});
  for (int r = 1; r <= y; ++r)
    for (int c = 1; c <= x; ++c) m(c, r, 1) = static_cast<uint8_t>(rng());
  FIXBytWrite(h, m, path);
  return m;
}

// A two-band SINGLE image of exact random values (frame the default value), written to path.
FIXMatrix writtenTwoBandSingle(int32_t x, int32_t y, const std::string& path, std::mt19937_64& rng) {
  FIXHeader h;
  uint8_t bands = 2;
  FIXHdrInit(h, x, y, bands, 0, "SINGLE");
  FIXMatrix m;
  FIXMatClear(h, m, std::array<float, 2>{0, 0});
  for (int b = 1; b <= 2; ++b)
    for (int r = 1; r <= y; ++r)
      for (int c = 1; c <= x; ++c) m(c, r, b) = exactValue(FixType::Single, rng);
  FIXMatWrite(h, m, path);
  return m;
}

TEST_F(ImageIoTest, EveryTypeRoundTripsItsExactValues) {
  std::mt19937_64 rng(20240611);
  const int32_t x = 37, y = 23;
  for (int i = 0; i < kFixTypeCount; ++i) {
    const auto t = static_cast<FixType>(i);
    SCOPED_TRACE(fixTypeName(t));
    FIXHeader h = header(x, y, 2, fixTypeName(t));
    FIXMatrix m;
    FIXMatClear(h, m, std::array<float, 2>{0, 0});
    for (int b = 1; b <= 2; ++b)
      for (int r = 1; r <= y; ++r)
        for (int c = 1; c <= x; ++c) m(c, r, b) = exactValue(t, rng);
    const std::string path = dir.file(std::string("rt_") + fixTypeName(t) + ".fix");
    FIXMatWrite(h, m, path);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(fileLength(path), 512 + 2 * y * fixRowSlotBytes(t, x));
    FIXHeader back;
    FIXMatrix n;
    FIXMatRead(back, n, path);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(back, h);
    int wrong = 0;
    for (int b = 1; b <= 2; ++b)
      for (int r = 1; r <= y; ++r)
        for (int c = 1; c <= x; ++c) {
          const float want = t == FixType::Void ? 0.0f : m(c, r, b);
          if (std::memcmp(&n(c, r, b), &want, 4) != 0 && ++wrong <= 3)
            ADD_FAILURE() << c << "," << r << "," << b << ": wrote " << want << " read " << n(c, r, b);
        }
  }
}

TEST_F(ImageIoTest, ThreeBandByteImageLengthValuesAndFrame) {
  FIXHeader h = header(100, 50, 3, "BYTE");
  FIXMatrix m;
  FIXMatClear(h, m, std::array<float, 3>{0, 0, 0});
  for (int b = 1; b <= 3; ++b)
    for (int r = 1; r <= 50; ++r)
      for (int c = 1; c <= 100; ++c) m(c, r, b) = static_cast<float>((c * 7 + r * 3 + b) % 300) + 0.5f;
  const std::string path = dir.file("rgb.fix");
  FIXMatWrite(h, m, path);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(fileLength(path), 19712);
  EXPECT_EQ(h.ImgTyp2.trimmed(), "03.01.05");

  FIXDefaultValue = -9999.0f;
  FIXMatrix n;
  FIXHeader back;
  FIXMatRead(back, n, path);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(n.lbound(1), -15);
  EXPECT_EQ(n.ubound(1), 116);
  EXPECT_EQ(n.ubound(2), 66);
  EXPECT_EQ(n.ubound(3), 3);
  for (int b = 1; b <= 3; ++b)
    for (int r = 1; r <= 50; ++r)
      for (int c = 1; c <= 100; ++c) {
        const float v = m(c, r, b);
        const float want = v > 255 ? 255 : std::nearbyint(v);
        ASSERT_EQ(n(c, r, b), want) << c << "," << r << "," << b;
      }
  EXPECT_EQ(n(-15, -15, 1), -9999.0f);
  EXPECT_EQ(n(0, 10, 2), -9999.0f);
  EXPECT_EQ(n(101, 10, 3), -9999.0f);
  EXPECT_EQ(n(50, 51, 3), -9999.0f);
  FIXDefaultValue = 0.0f;
  FIXMatRead(back, n, path);
  EXPECT_EQ(n(-15, -15, 1), 0.0f);
  EXPECT_EQ(n(50, 66, 3), 0.0f);
}

TEST_F(ImageIoTest, RowsLieInTheirSlotsSouthFirst) {
  // SHORT, 1000 columns: slots of 2016 bytes; row 3 of band 2 of 500 rows at 512 + 502 * 2016.
  FIXHeader h = header(1000, 500, 2, "SHORT");
  FIXMatrix m;
  FIXMatClear(h, m, std::array<float, 2>{0, 0});
  m(1, 3, 2) = 258;     // 0x0102
  m(1000, 3, 2) = -2;   // 0xFFFE
  m(1, 1, 1) = 7;
  const std::string path = dir.file("short.fix");
  FIXMatWrite(h, m, path);
  const std::string bytes = test::readAll(path);
  ASSERT_EQ(bytes.size(), 512u + 2 * 500 * 2016);
  const size_t row = 512 + 502 * 2016;
  EXPECT_EQ(static_cast<uint8_t>(bytes[row]), 0x02);
  EXPECT_EQ(static_cast<uint8_t>(bytes[row + 1]), 0x01);
  EXPECT_EQ(static_cast<uint8_t>(bytes[row + 1998]), 0xFE);
  EXPECT_EQ(static_cast<uint8_t>(bytes[row + 1999]), 0xFF);
  for (size_t i = row + 2000; i < row + 2016; ++i) EXPECT_EQ(bytes[i], 0) << "padding " << i;
  EXPECT_EQ(bytes[512], 7);
}

// Ten columns of 255 form the word 9^10 - 1, above the signed 32-bit range.
TEST_F(ImageIoTest, NonaryRowOfWhitesSurvivesTheFile) {
  FIXHeader h = header(10, 1, 1, "NONARY");
  FIXMatrix m;
  FIXMatClear(h, m, std::array<float, 1>{255.0f});
  const std::string path = dir.file("nonary.fix");
  FIXMatWrite(h, m, path);
  FIXMatrix n;
  FIXMatRead(h, n, path);
  ASSERT_EQ(FIXErrCode, 0);
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(n(c, 1, 1), 255.0f) << c;
}

TEST_F(ImageIoTest, LongStoresTheRoundedValue) {
  FIXHeader h = header(2, 1, 1, "LONG");
  FIXMatrix m;
  FIXMatClear(h, m, std::array<float, 1>{12345678.0f});
  m(2, 1, 1) = 2.5f;
  const std::string path = dir.file("long.fix");
  FIXMatWrite(h, m, path);
  const std::string bytes = test::readAll(path);
  int64_t stored[2];
  std::memcpy(stored, bytes.data() + 512, 16);
  EXPECT_EQ(stored[0], 12345678);
  EXPECT_EQ(stored[1], 2);
  FIXMatrix n;
  FIXMatRead(h, n, path);
  EXPECT_EQ(n(1, 1, 1), 12345678.0f);
}

TEST_F(ImageIoTest, VoidAndTinyImages) {
  FIXHeader h = header(7, 5, 2, "VOID");
  FIXMatrix m;
  FIXMatClear(h, m, std::array<float, 2>{9, 9});
  const std::string path = dir.file("void.fix");
  FIXMatWrite(h, m, path);
  EXPECT_EQ(fileLength(path), 512);
  FIXDefaultValue = -9999.0f;
  FIXMatrix n;
  FIXMatRead(h, n, path);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(n(1, 1, 1), 0.0f);
  EXPECT_EQ(n(7, 5, 2), 0.0f);
  EXPECT_EQ(n(8, 5, 2), -9999.0f);

  FIXHeader one = header(1, 1, 1, "SINGLE");
  FIXMatrix p;
  FIXMatClear(one, p, std::array<float, 1>{42.0f});
  FIXMatWrite(one, p, dir.file("one.fix"));
  FIXMatrix q;
  FIXMatRead(one, q, dir.file("one.fix"));
  EXPECT_EQ(q.count(), 33u * 33u);
  EXPECT_EQ(q(1, 1, 1), 42.0f);
  int frame = 0;
  for (int r = -15; r <= 17; ++r)
    for (int c = -15; c <= 17; ++c) frame += q(c, r, 1) == -9999.0f;
  EXPECT_EQ(frame, 33 * 33 - 1);
}

TEST_F(ImageIoTest, ClearFillsBandsAndFrame) {
  FIXDefaultValue = -9999.0f;
  FIXHeader h = header(4, 3, 3, "BYTE");
  FIXMatrix m;
  std::array<float, 32> all{};
  for (int i = 0; i < 32; ++i) all[i] = static_cast<float>(i + 1);
  FIXMatClear(h, m, all);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(m(1, 1, 1), 1.0f);
  EXPECT_EQ(m(4, 3, 3), 3.0f);
  EXPECT_EQ(m(5, 3, 3), -9999.0f);
  FIXMatClear(h, m, std::array<float, 2>{5, 6});
  EXPECT_EQ(m(2, 2, 2), 6.0f);
  EXPECT_EQ(m(2, 2, 3), -9999.0f);

  // A failing header leaves the matrix alone.
  FIXMatrix before = m;
  h.ImgType = "NOTFIX";
  FIXMatClear(h, m, all);
  EXPECT_EQ(FIXErrCode, 40);
  EXPECT_TRUE(m == before);
}

TEST_F(ImageIoTest, ReadFailuresLeaveTheMatrix) {
  FIXHeader h = header(20, 10, 1, "SINGLE");
  FIXMatrix good;
  FIXMatClear(h, good, std::array<float, 1>{3});
  const std::string path = dir.file("good.fix");
  FIXMatWrite(h, good, path);
  const std::string bytes = test::readAll(path);

  test::writeAll(dir.file("empty.fix"), "");
  test::writeAll(dir.file("text.fix"), std::string(600, 'x'));
  // A header that claims more rows than the file holds.
  test::writeAll(dir.file("short.fix"), bytes.substr(0, bytes.size() - 17));
  std::string huge = bytes;
  const int32_t rows = 200000;
  std::memcpy(huge.data() + 24, &rows, 4);
  test::writeAll(dir.file("claims.fix"), huge);
  // 262144 x 262144 BYTE lies beyond the format's 2 GB; in a short file it is short first.
  std::string beyond = bytes;
  const int32_t big = 262144;
  std::memcpy(beyond.data() + 16, &big, 4);
  std::memcpy(beyond.data() + 24, &big, 4);
  std::memcpy(beyond.data() + 48, "BYTE    ", 8);
  test::writeAll(dir.file("beyond.fix"), beyond);
  // 65536 x 32768 BYTE: 2 GB of data behind the header, the file (sparse) as long as that.
  std::string beyond2g = bytes.substr(0, 512);
  const int32_t cols = 65536, rows2g = 32768;
  std::memcpy(beyond2g.data() + 16, &cols, 4);
  std::memcpy(beyond2g.data() + 24, &rows2g, 4);
  std::memcpy(beyond2g.data() + 48, "BYTE    ", 8);
  test::writeAll(dir.file("beyond2g.fix"), beyond2g);
  std::filesystem::resize_file(dir.file("beyond2g.fix"), 512 + (int64_t{1} << 31));

  struct Row {
    const char* file;
    int code;
  } rows_[] = {{"empty.fix", 38},  {"text.fix", 46},       {"short.fix", 52},
               {"claims.fix", 52}, {"beyond.fix", 52},     {"beyond2g.fix", 51},
               {"missing.fix", 59}};
  for (const auto& r : rows_) {
    FIXMatrix m;
    FIXMatClear(h, m, std::array<float, 1>{77});
    FIXMatrix before = m;
    FIXHeader got;
    FIXMatRead(got, m, dir.file(r.file));
    EXPECT_EQ(FIXErrCode, r.code) << r.file;
    EXPECT_TRUE(m == before) << r.file;
  }
  EXPECT_FALSE(fileExists(dir.file("missing.fix")));
  EXPECT_EQ(FIXSysErrNumber.value_or(0), 53);
}

// A sound file whose matrix does not fit into memory gives code 50, not a crash.
TEST_F(ImageIoTest, MatrixBeyondMemoryGivesCode50) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves its own memory";
#else
  // BINARY 262144 x 60000: a file of less than 2 GB (sparse here), a matrix of 63 GB.
  FIXHeader h = header(262144, 60000, 1, "BINARY");
  const std::string path = dir.file("wide.fix");
  FIXFilInit(h, path);
  ASSERT_EQ(FIXErrCode, 0);
  rlimit old{};
  getrlimit(RLIMIT_AS, &old);
  rlimit lower = old;
  if (lower.rlim_cur == RLIM_INFINITY || lower.rlim_cur > (16ull << 30)) lower.rlim_cur = 16ull << 30;
  setrlimit(RLIMIT_AS, &lower);
  FIXMatrix m;
  FIXHeader got;
  FIXMatRead(got, m, path);
  setrlimit(RLIMIT_AS, &old);
  EXPECT_EQ(FIXErrCode, 50);
  EXPECT_FALSE(m.hasDims());
#endif
}

TEST_F(ImageIoTest, ProgressTextsAndAbortDuringRead) {
  FIXHeader h = header(8, 20, 2, "BYTE");
  FIXMatrix m;
  FIXMatClear(h, m, std::array<float, 2>{1, 2});
  const std::string path = dir.file("p.fix");
  FIXMatWrite(h, m, path);

  FIXMatrix n;
  FIXMatRead(h, n, path, FixUi::StatusAndProgress);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(ui.progress().Max, 2.25f);
  // Rows -15 .. 36 of each band: the poll acts on rows 0, 16 and 32.
  EXPECT_EQ(ui.pollCount, 6);
  EXPECT_EQ(ui.statusHistory.front(), "Read image matrix.");
  EXPECT_EQ(ui.statusHistory[2], "Read image matrix (band I) : Zeile 16");
  EXPECT_EQ(ui.statusHistory[4], "Read image matrix (band II) : Zeile 0");
  EXPECT_EQ(ui.statusHistory.back(), "Image matrix readen.");
  EXPECT_EQ(ui.progress().Value, 0.0f);

  // Abort at the second poll: row 16 of band 1.
  ui.pollCount = 0;
  ui.abortOnPoll = 2;
  FIXMatrix a;
  FIXMatRead(h, a, path, FixUi::StatusAndProgress);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(FIXAbortFlag, 0);
  EXPECT_EQ(ui.statusText(), "Read image matrix (band I) : aborted.");
  EXPECT_EQ(a(1, 16, 1), 1.0f);
  EXPECT_EQ(a(1, 17, 1), 0.0f);
  EXPECT_EQ(a(1, 1, 2), 0.0f);
  // The file is closed: it can be replaced at once.
  FIXMatWrite(h, m, path);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(ImageIoTest, AbortOrFailureDuringWriteKeepsTheOldFile) {
  FIXHeader h = header(8, 40, 1, "SINGLE");
  FIXMatrix m;
  FIXMatClear(h, m, std::array<float, 1>{5});
  const std::string path = dir.file("keep.fix");
  FIXMatWrite(h, m, path);
  const std::string old = test::readAll(path);

  FIXMatrix other;
  FIXMatClear(h, other, std::array<float, 1>{6});
  ui.abortOnPoll = 2;
  FIXMatWrite(h, other, path, FixUi::StatusAndProgress);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(ui.statusText(), "Write image matrix (Band I) : aborted.");
  EXPECT_TRUE(test::readAll(path) == old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  // A matrix smaller than its header is refused before the file is touched.
  FIXHeader bigger = header(8, 57, 1, "SINGLE");
  EXPECT_THROW(FIXMatWrite(bigger, other, path), QlbFailure);
  EXPECT_TRUE(test::readAll(path) == old);
  FIXHeader twoBands = header(8, 40, 2, "SINGLE");
  EXPECT_THROW(FIXMatWrite(twoBands, other, path), QlbFailure);

  // A failing header: nothing touched, its code.
  FIXHeader bad = h;
  bad.ImgDTyp = "WHAT";
  FIXMatWrite(bad, other, path);
  EXPECT_EQ(FIXErrCode, 46);
  EXPECT_TRUE(test::readAll(path) == old);

  // An image beyond 2 GB is refused with 51 before anything happens.
  FIXHeader huge = header(262144, 262144, 1, "BYTE");
  FIXMatWrite(huge, other, path);
  EXPECT_EQ(FIXErrCode, 51);
  EXPECT_TRUE(test::readAll(path) == old);

  // Failures of the file system reach the caller.
  try {
    FIXMatWrite(h, other, dir.file("no/such/folder.fix"));
    ADD_FAILURE() << "no failure";
  } catch (const QlbFailure& f) {
    EXPECT_EQ(f.number(), 76);
  }
}

TEST_F(ImageIoTest, RawGrids) {
  // SHORT 1201 x 3 with 100 leading bytes: rows of 2402 bytes back to back.
  FIXHeader h;
  int32_t x = 1201, y = 3;
  FIXMatrix m;
  FIXHeader mh = header(x, y, 3, "SHORT");
  FIXMatClear(mh, m, std::array<float, 3>{1, 2, 3});
  m(1, 2, 1) = 0x0304;
  const std::string path = dir.file("grid.raw");
  FIXRawWrite(h, x, y, m, path, 100, "short");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(FIXRawFlag.empty());
  EXPECT_EQ(h.ImgNofB, 1);
  const std::string bytes = test::readAll(path);
  ASSERT_EQ(bytes.size(), 100u + 3 * 2402);
  EXPECT_EQ(bytes.substr(0, 100), std::string(100, '\0'));
  EXPECT_EQ(bytes[100], 1);
  EXPECT_EQ(bytes[100 + 2402], 4);
  EXPECT_EQ(bytes[100 + 2403], 3);

  FIXMatrix n;
  FIXHeader rh;
  int32_t rx = 1201, ry = 3;
  FIXRawRead(rh, rx, ry, n, path, 100, "Sho");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(FIXRawFlag.empty());
  EXPECT_EQ(n.ubound(3), 1);
  EXPECT_EQ(n(1, 2, 1), 0x0304);
  EXPECT_EQ(n(1201, 3, 1), 1.0f);
  EXPECT_EQ(rh.ImgDTyp.trimmed(), "SHORT");

  // One more row than the file holds.
  ry = 4;
  FIXRawRead(rh, rx, ry, n, path, 100, "SHORT");
  EXPECT_EQ(FIXErrCode, 52);

  // BINARY 12 columns: 2-byte rows; an unknown type is FIXPOINT; sizes are limited.
  int32_t bx = 12, by = 2;
  FIXMatrix bm;
  FIXHeader bh = header(12, 2, 1, "BYTE");
  FIXMatClear(bh, bm, std::array<float, 1>{255});
  FIXRawWrite(h, bx, by, bm, dir.file("bits.raw"), 0, "BIT");
  EXPECT_EQ(h.ImgDTyp.trimmed(), "FIXPOINT");
  EXPECT_EQ(fileLength(dir.file("bits.raw")), 12 * 2 * 4);
  FIXRawWrite(h, bx, by, bm, dir.file("bits.raw"), 0, "binary");
  EXPECT_EQ(fileLength(dir.file("bits.raw")), 4);
  int32_t zx = 0, zy = 0;
  FIXRawRead(rh, zx, zy, n, dir.file("bits.raw"), 0, "bin");
  EXPECT_EQ(zx, 1);
  EXPECT_EQ(zy, 1);
  EXPECT_EQ(n(1, 1, 1), 255.0f);

  // Failures pass to the caller, and raw mode ends anyway.
  EXPECT_THROW(FIXRawWrite(h, bx, by, bm, dir.file("no/dir.raw"), 0, "BYTE"), QlbFailure);
  EXPECT_TRUE(FIXRawFlag.empty());
  FIXHeader fh = header(3, 3, 1, "BYTE");
  FIXMatrix fm;
  FIXMatClear(fh, fm, std::array<float, 1>{1});
  FIXMatWrite(fh, fm, dir.file("after.fix"));
  EXPECT_EQ(fileLength(dir.file("after.fix")), 512 + 3 * 32);

  test::writeAll(dir.file("empty.raw"), "");
  FIXRawRead(rh, rx, ry, n, dir.file("empty.raw"), 0, "BYTE");
  EXPECT_EQ(FIXErrCode, 38);
  FIXRawRead(rh, rx, ry, n, dir.file("gone.raw"), 0, "BYTE");
  EXPECT_EQ(FIXErrCode, 59);
}


// SINGLE files into float matrices and BYTE files into byte matrices hold a row as memory
// does, and their rows move straight between file and matrix, a block of rows per transfer.
// The file must be the same (values, then zero padding to the slot), a padding that holds
// other bytes must stay out of the image, and blocks and bands must each land in their rows.
TEST_F(ImageIoTest, RowsStoredAsInMemoryMoveStraightAcrossBlocksAndBands) {
  std::mt19937_64 rng(20261214);
  // SINGLE 3001 columns: 12004 bytes in slots of 12032, 87 rows a block, so 200 rows make
  // three blocks per band.
  const int32_t x = 3001, y = 200;
  const size_t packed = 12004, slot = 12032;
  const std::string path = dir.file("single.fix");
  const FIXMatrix m = writtenTwoBandSingle(x, y, path, rng);
  ASSERT_EQ(FIXErrCode, 0);
  std::string bytes = test::readAll(path);
  ASSERT_EQ(bytes.size(), 512 + 2 * y * slot);
  for (int b = 1; b <= 2; ++b)
    for (int r = 1; r <= y; ++r) {
      const size_t at = 512 + ((b - 1) * y + (r - 1)) * slot;
      ASSERT_EQ(std::memcmp(bytes.data() + at, std::as_const(m).ptr(1, r, b), packed), 0) << b << "," << r;
      ASSERT_EQ(bytes.substr(at + packed, slot - packed), std::string(slot - packed, '\0')) << b << "," << r;
      for (size_t i = at + packed; i < at + slot; ++i) bytes[i] = static_cast<char>(0xA5);
    }
  test::writeAll(path, bytes);
  FIXDefaultValue = -9999.0f;
  FIXHeader back;
  FIXMatrix n;
  FIXMatRead(back, n, path);
  ASSERT_EQ(FIXErrCode, 0);
  for (int b = 1; b <= 2; ++b)
    for (int r = 1; r <= y; ++r) {
      ASSERT_EQ(std::memcmp(std::as_const(n).ptr(1, r, b), std::as_const(m).ptr(1, r, b), packed), 0) << b << "," << r;
      ASSERT_EQ(n(0, r, b), -9999.0f);
      ASSERT_EQ(n(x + 1, r, b), -9999.0f);
      ASSERT_EQ(n(x + 16, r, b), -9999.0f);
    }
  EXPECT_EQ(n(1, 0, 1), -9999.0f);
  EXPECT_EQ(n(1, y + 1, 2), -9999.0f);

  // BYTE 1001 columns into a byte matrix: slots of 1024 bytes, 1024 rows a block.
  const int32_t bx = 1001, by = 2100;
  const std::string bpath = dir.file("byte.fix");
  const FIXByteMatrix bm = writtenByteImage(bx, by, bpath, rng);
  ASSERT_EQ(FIXErrCode, 0);
  bytes = test::readAll(bpath);
  ASSERT_EQ(bytes.size(), 512u + by * 1024u);
  for (int r = 1; r <= by; ++r) {
    const size_t at = 512 + (r - 1) * 1024;
    ASSERT_EQ(std::memcmp(bytes.data() + at, std::as_const(bm).ptr(1, r, 1), bx), 0) << r;
    ASSERT_EQ(bytes.substr(at + bx, 1024 - bx), std::string(1024 - bx, '\0')) << r;
    bytes[at + bx] = 'x';
  }
  test::writeAll(bpath, bytes);
  test::dropFromFileCache(bpath);
  FIXByteMatrix bn;
  FIXBytRead(back, bn, bpath);
  ASSERT_EQ(FIXErrCode, 0);
  for (int r = 1; r <= by; ++r) {
    ASSERT_EQ(std::memcmp(std::as_const(bn).ptr(1, r, 1), std::as_const(bm).ptr(1, r, 1), bx), 0) << r;
    ASSERT_EQ(bn(bx + 1, r, 1), fixGreyToByte(-9999.0f));
  }

  // A raw SINGLE grid: rows back to back after the leading bytes, no padding.
  int32_t rx = 5, ry = 3;
  FIXHeader rh;
  FIXRawWrite(rh, rx, ry, m, dir.file("grid.raw"), 100, "SINGLE");
  ASSERT_EQ(FIXErrCode, 0);
  bytes = test::readAll(dir.file("grid.raw"));
  ASSERT_EQ(bytes.size(), 100u + 3 * 20);
  EXPECT_EQ(std::memcmp(bytes.data() + 100 + 2 * 20, std::as_const(m).ptr(1, 3, 1), 20), 0);
  FIXMatrix rn;
  FIXRawRead(rh, rx, ry, rn, dir.file("grid.raw"), 100, "SINGLE");
  ASSERT_EQ(FIXErrCode, 0);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(std::memcmp(std::as_const(rn).ptr(1, r, 1), std::as_const(m).ptr(1, r, 1), 20), 0);
}

// Bands of 16 MB and more come past the file cache into the band's own memory and move
// down into place there: every row without its slot's padding, the frames, both bands,
// files that start off the disk's blocks (a raw grid), an abort in the second band.
TEST_F(ImageIoTest, LargeBandsMoveIntoPlaceWithinTheirOwnMemory) {
  std::mt19937_64 rng(20261216);
  FIXDefaultValue = -9999.0f;
  // SINGLE 2101 columns: 8404 bytes in slots of 8416, 34.5 MB a band (two transfers).
  const int32_t x = 2101, y = 4100;
  const size_t packed = 8404, slot = 8416;
  const std::string path = dir.file("large.fix");
  const FIXMatrix m = writtenTwoBandSingle(x, y, path, rng);
  ASSERT_EQ(FIXErrCode, 0);
  std::string bytes = test::readAll(path);
  ASSERT_EQ(bytes.size(), 512 + 2 * y * slot);
  for (size_t at = 512 + packed; at < bytes.size(); at += slot) std::memset(bytes.data() + at, 0xA5, slot - packed);
  test::writeAll(path, bytes);
  FIXHeader back;
  FIXMatrix n;
  FIXMatRead(back, n, path);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(n == m);  // the frames included: m was cleared with the same default
  // The same from the disk past the file cache, where the system lets the test drop it.
  test::dropFromFileCache(path);
  FIXMatrix d;
  FIXMatRead(back, d, path);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(d == m);

  // BYTE 4100 columns into a byte matrix: slots of 4128 bytes, 17.3 MB.
  const int32_t bx = 4100, by = 4200;
  const std::string bpath = dir.file("large-byte.fix");
  const FIXByteMatrix bm = writtenByteImage(bx, by, bpath, rng);
  ASSERT_EQ(FIXErrCode, 0);
  bytes = test::readAll(bpath);
  for (size_t at = 512 + bx; at < bytes.size(); at += 4128) std::memset(bytes.data() + at, 'x', 4128 - bx);
  test::writeAll(bpath, bytes);
  FIXByteMatrix bn;
  FIXBytRead(back, bn, bpath);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(bn == bm);

  // A raw SINGLE grid whose rows start 100 bytes into the file.
  int32_t rx = 2048, ry = 2100;
  FIXHeader rh;
  FIXHeader ph = header(rx, ry, 1, "SINGLE");
  FIXMatrix part;
  FIXMatClear(ph, part, std::array<float, 1>{0});
  for (int r = 1; r <= ry; ++r) std::memcpy(part.ptr(1, r, 1), std::as_const(m).ptr(1, r, 2), rx * 4);
  FIXRawWrite(rh, rx, ry, part, dir.file("grid.raw"), 100, "SINGLE");
  ASSERT_EQ(FIXErrCode, 0);
  test::dropFromFileCache(dir.file("grid.raw"));
  FIXMatrix rn;
  FIXRawRead(rh, rx, ry, rn, dir.file("grid.raw"), 100, "SINGLE");
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(rn == part);

  // Abort at row 144 of band 2 (the 258 polls of band 1 on rows 0, 16, .. 4112, then 10
  // more): every row up to it in place.
  ui.abortOnPoll = 258 + 10;
  FIXMatrix a;
  FIXMatRead(back, a, path, FixUi::StatusAndProgress);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(ui.statusText(), "Read image matrix (band II) : aborted.");
  for (int r = -15; r <= y + 16; ++r)
    ASSERT_EQ(std::memcmp(std::as_const(a).row(r, 1), std::as_const(m).row(r, 1), m.rowStride() * 4), 0) << r;
  for (int r = -15; r <= 144; ++r)
    ASSERT_EQ(std::memcmp(std::as_const(a).row(r, 2), std::as_const(m).row(r, 2), m.rowStride() * 4), 0) << r;
}

int failingTransfer = 0;
FaultPoint failingPoint = FaultPoint::Read;
int countedTransfers = 0;
int failNthTransfer(FaultPoint point, const std::string&) {
  if (point != failingPoint) return 0;
  return ++countedTransfers == failingTransfer ? EIO : 0;
}

// A file failing in the middle of an image: the rows that move straight (in blocks, or a
// large band past the file cache) report as the converted rows do, and a failed write
// leaves the old file as it was.
TEST_F(ImageIoTest, FailingTransferInTheMiddleReportsAsTheConvertingPath) {
  struct Outcome {
    int readCode = -1, writeNumber = -1;
  };
  // Three blocks of rows (the header, then the second block fails); a band of 17.7 MB, read
  // in one transfer (the header, then the band fails).
  for (const auto& [x, y, failing] : {std::tuple{3001, 200, 3}, std::tuple{2101, 2100, 2}}) {
    SCOPED_TRACE(y);
    Outcome outcome[2];
    const char* types[2] = {"SINGLE", "FIXPOINT"};
    for (int t = 0; t < 2; ++t) {
      SCOPED_TRACE(types[t]);
      FIXHeader h = header(x, y, 1, types[t]);
      FIXMatrix m;
      FIXMatClear(h, m, std::array<float, 1>{2.5f});
      const std::string path = dir.file(std::string("fail_") + types[t] + ".fix");
      FIXMatWrite(h, m, path);
      ASSERT_EQ(FIXErrCode, 0);
      const std::string old = test::readAll(path);

      FIXMatrix target;
      FIXMatClear(h, target, std::array<float, 1>{7.0f});
      FIXHeader back;
      failingPoint = FaultPoint::Read;
      failingTransfer = failing;
      countedTransfers = 0;
      faultHook = failNthTransfer;
      FIXMatRead(back, target, path);
      faultHook = nullptr;
      outcome[t].readCode = FIXErrCode;
      EXPECT_EQ(countedTransfers, failing);

      FIXMatrix other;
      FIXMatClear(h, other, std::array<float, 1>{6.0f});
      failingPoint = FaultPoint::Write;
      failingTransfer = 3;
      countedTransfers = 0;
      faultHook = failNthTransfer;
      try {
        FIXMatWrite(h, other, path);
      } catch (const QlbFailure& f) {
        outcome[t].writeNumber = f.number();
      }
      faultHook = nullptr;
      EXPECT_TRUE(test::readAll(path) == old);
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), t + 1);
    }
    EXPECT_EQ(outcome[0].readCode, outcome[1].readCode);
    EXPECT_NE(outcome[0].readCode, 0);
    EXPECT_EQ(outcome[0].writeNumber, outcome[1].writeNumber);
    EXPECT_NE(outcome[0].writeNumber, -1);
    for (const char* t : types) std::filesystem::remove(dir.file(std::string("fail_") + t + ".fix"));
  }
}

}  // namespace
}  // namespace qlb
