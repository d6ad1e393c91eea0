/*
 * Exercises reading and writing image files one row at a time. A test builds a header, has
 * FIXFilInit lay out the file, and gets from FIXLinOpen a file number that FIXLinRead and
 * FIXLinWrite take together with a row buffer and a row number. FIXLinClose ends access and writes
 * the header, while FIXLinQuit ends it without doing so. Results are reported through the global
 * FIXErrCode, so it has to be checked before the next call replaces it. Several tests also read
 * the raw bytes, where pixel rows start after a 512-byte header.
 */
#include "fix/rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>

#include "core/errors.h"
#include "core/fileio.h"
#include "fix/datatypes.h"
#include "fix/file_ops.h"
#include "fix/globals.h"
#include "fix/image_io.h"
#include "support/scripted_platform.h"
#include "fix_fixture.h"

namespace qlb {
namespace {

class RowsTest : public test::FixFileTest {
 protected:
  // A new file of zeros for the header, opened for row access.
  int16_t create(FIXHeader& h, const std::string& path) {
    // The file must exist before it is opened for rows, since FIXLinOpen reports 38 for a missing
    // one. The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    FIXFilInit(h, path);
    EXPECT_EQ(FIXErrCode, 0);
    int16_t no = 0;
    FIXLinOpen(h, no, path);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_NE(no, 0);
    return no;
  }
};

// A grey value that the type keeps exactly.
float valueFor(FixType t, int c, int r, int b) {
  // The three weights make neighbouring columns, rows and bands differ, so a misplaced row shows
  // up. For c = r = b = 1, k is 55: Binary gives 0 (55 % 3 = 1), Nonary 31.875 (55 % 9 = 1), Short
  // -29945 and Single -172.5.
  const int k = c * 31 + r * 17 + b * 7;
  switch (t) {
    case FixType::Binary: return (k % 3 == 0) ? 255.0f : 0.0f;
    case FixType::Nonary: return static_cast<float>(k % 9) * 31.875f;
    case FixType::Short: return static_cast<float>(k % 60000 - 30000);
    // A small whole number times 2^20 needs few significant bits, so the float and the stored
    // 64-bit integer agree exactly.
    case FixType::Long: return static_cast<float>(k) * 1048576.0f;
    default: return static_cast<float>(k % 1000) * 0.5f - 200.0f;
  }
}

TEST_F(RowsTest, RowsWrittenInAnyOrderReadBackExactly) {
  struct Kind {
    const char* type;
    int32_t x;
  } kinds[] = {{"BINARY", 257}, {"NONARY", 81}, {"SHORT", 1000}, {"SINGLE", 33},
               {"LONG", 9}, {"DOUBLE", 5}};
  // The fixed seed makes the shuffled row orders repeat from run to run, so a failure can be
  // reproduced.
  std::mt19937 rng(7);
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.type);
    const FixType t = *fixTypeOf(k.type);
    const int32_t y = 23;
    FIXHeader h = header(k.x, y, 2, k.type);
    const std::string path = dir.file(std::string(k.type) + ".fix");
    int16_t no = create(h, path);
    std::vector<int32_t> order(y);
    for (int32_t i = 0; i < y; ++i) order[i] = i + 1;
    std::shuffle(order.begin(), order.end(), rng);
    FIXLine lin;
    // Clearing gives the buffer its bounds from the header and must come before the first lin(c,
    // b). The array holds one value per band.
    FIXLinClear(h, lin, std::array<float, 2>{0, 0});
    for (int32_t r : order) {
      for (int b = 1; b <= 2; ++b)
        for (int c = 1; c <= k.x; ++c) lin(c, b) = valueFor(t, c, r, b);
      FIXLinWrite(h, lin, no, r);
      ASSERT_EQ(FIXErrCode, 0);
    }
    FIXLinClose(h, no);
    ASSERT_EQ(FIXErrCode, 0);
    // The file is the 512-byte header plus one slot for each of the 23 rows in each of the 2
    // bands.
    EXPECT_EQ(fileLength(path), 512 + 2 * y * fixRowSlotBytes(t, k.x));

    // Read back row by row in another order, and as a whole image: no row touched another.
    FIXLinOpen(h, no, path);
    std::shuffle(order.begin(), order.end(), rng);
    // Set only after the buffer was cleared, so finding -9999 at columns -15 and x + 16, the outer
    // ends of the 16-column margins, proves that each read fills the margins anew.
    FIXDefaultValue = -9999.0f;
    for (int32_t r : order) {
      FIXLinRead(h, lin, no, r);
      ASSERT_EQ(FIXErrCode, 0);
      EXPECT_EQ(lin(-15, 1), -9999.0f);
      EXPECT_EQ(lin(k.x + 16, 2), -9999.0f);
      for (int b = 1; b <= 2; ++b)
        for (int c = 1; c <= k.x; ++c)
          ASSERT_EQ(lin(c, b), valueFor(t, c, r, b)) << c << "," << r << "," << b;
    }
    FIXLinQuit(h, no);
    FIXMatrix m;
    FIXMatRead(h, m, path);
    ASSERT_EQ(FIXErrCode, 0);
    for (int b = 1; b <= 2; ++b)
      for (int r = 1; r <= y; ++r)
        for (int c = 1; c <= k.x; ++c) ASSERT_EQ(m(c, r, b), valueFor(t, c, r, b));
    // Padding of the slots stays zero.
    const std::string bytes = test::readAll(path);
    // A slot can be longer than the packed pixels it holds; the bytes from packed up to slot are
    // the padding checked here.
    const int64_t packed = fixPackedRowBytes(t, k.x), slot = fixRowSlotBytes(t, k.x);
    for (int64_t s = 0; s < 2 * y; ++s)
      for (int64_t i = packed; i < slot; ++i) ASSERT_EQ(bytes[512 + s * slot + i], 0);
  }
}

TEST_F(RowsTest, RowNumbersOutsideTheImageLeaveTheBuffer) {
  FIXHeader h = header(4, 6, 1, "BYTE");
  int16_t no = create(h, dir.file("r.fix"));
  FIXLine lin;
  FIXLinClear(h, lin, std::array<float, 1>{9});
  const FIXLine before = lin;
  // The image has rows 1 to 6: 0 and -3 fall below and give 55, 7 falls above and gives 56.
  for (auto [row, code] : {std::pair{0, 55}, std::pair{7, 56}, std::pair{-3, 55}}) {
    int32_t r = row;
    FIXLinRead(h, lin, no, r);
    EXPECT_EQ(FIXErrCode, code) << row;
    // 36 floats of 4 bytes are the whole buffer row: 4 columns plus 16 margin columns on each
    // side.
    EXPECT_EQ(std::memcmp(lin.ptr(-15, 1), before.ptr(-15, 1), 36 * 4), 0);
    FIXLinWrite(h, lin, no, r);
    EXPECT_EQ(FIXErrCode, code) << row;
  }
  // The row check overrides a header code; a header code alone comes through.
  FIXHeader bad = h;
  bad.ImgDTyp = "???";
  int32_t r = 0;
  FIXLinRead(bad, lin, no, r);
  EXPECT_EQ(FIXErrCode, 55);
  r = 1;
  FIXLinRead(bad, lin, no, r);
  EXPECT_EQ(FIXErrCode, 46);
  FIXLinQuit(h, no);
  // The refused writes left the pixels as created: 6 rows in 32-byte slots, all zero.
  EXPECT_EQ(std::string(test::readAll(dir.file("r.fix")).substr(512)), std::string(6 * 32, '\0'));
}

TEST_F(RowsTest, LongRowsStoreTheRoundedValue) {
  FIXHeader h = header(3, 1, 1, "LONG");
  int16_t no = create(h, dir.file("l.fix"));
  FIXLine lin;
  FIXLinClear(h, lin, std::array<float, 1>{123456792.0f});
  // 2^63 is one more than a signed 64-bit integer can hold, so the stored value must end up below
  // it, at 9223372036850000000. The tie -2.5 goes to -2, not -3.
  lin(2, 1) = 9223372036854775808.0f;  // 2^63
  lin(3, 1) = -2.5f;
  int32_t r = 1;
  FIXLinWrite(h, lin, no, r);
  FIXLinClose(h, no);
  const std::string bytes = test::readAll(dir.file("l.fix"));
  int64_t stored[3];
  std::memcpy(stored, bytes.data() + 512, 24);
  EXPECT_EQ(stored[0], 123456792);
  EXPECT_EQ(stored[1], 9223372036850000000LL);
  EXPECT_EQ(stored[2], -2);
}

TEST_F(RowsTest, OpenChecksInOrderAndCreatesNothing) {
  FIXHeader good = header(5, 5, 1, "BYTE");
  FIXFilInit(good, dir.file("good.fix"));
  const std::string bytes = test::readAll(dir.file("good.fix"));
  // Each variant is a valid file with some header bytes edited: the identifier at offset 0,
  // columns at 16, rows at 24 and the type at 48. Where two fields are spoilt, the code shows
  // which check comes first; bad columns with a bad type give 41, not 46.
  auto variant = [&](const char* name, auto edit) {
    std::string b = bytes;
    edit(b);
    test::writeAll(dir.file(name), b);
    return dir.file(name);
  };
  auto i32 = [](std::string& b, size_t off, int32_t v) { std::memcpy(b.data() + off, &v, 4); };
  struct Row {
    std::string path;
    int code;
  } rows[] = {
      {variant("ident_type.fix", [](std::string& b) { b.replace(0, 8, "fiximage"); b.replace(48, 8, "WHAT    "); }), 40},
      {variant("ident_rows.fix", [&](std::string& b) { b.replace(0, 8, "XXXXXXXX"); i32(b, 24, 0); }), 40},
      {variant("cols_type.fix", [&](std::string& b) { i32(b, 16, 0); b.replace(48, 8, "WHAT    "); }), 41},
      {variant("colsbig_rows.fix", [&](std::string& b) { i32(b, 16, 300000); i32(b, 24, 0); }), 42},
      {variant("rows_type.fix", [&](std::string& b) { i32(b, 24, 0); b.replace(48, 8, "WHAT    "); }), 43},
      {variant("rowsbig.fix", [&](std::string& b) { i32(b, 24, 300000); }), 44},
      {variant("type.fix", [](std::string& b) { b.replace(48, 8, "WHAT    "); }), 46},
      {variant("empty.fix", [](std::string& b) { b.clear(); }), 38},
      {dir.file("missing.fix"), 38},
  };
  for (const auto& r : rows) {
    FIXHeader h;
    // Starting from 77 shows that a failed open sets the number to 0 itself.
    int16_t no = 77;
    FIXLinOpen(h, no, r.path);
    EXPECT_EQ(FIXErrCode, r.code) << r.path;
    EXPECT_EQ(no, 0) << r.path;
  }
  EXPECT_EQ(fixOpenRowFileCount(), 0);
  EXPECT_FALSE(fileExists(dir.file("missing.fix")));
}

// A source is opened read-only: a file that cannot be written is still read. (An immutable
// file stands in for a write-protected one, which the super-user could write anyway.)
TEST_F(RowsTest, WriteProtectedSourceIsReadable) {
  FIXHeader h = header(4, 3, 1, "SINGLE");
  FIXMatrix m;
  FIXMatClear(h, m, std::array<float, 1>{2.5f});
  const std::string path = dir.file("ro.fix");
  FIXMatWrite(h, m, path);
  if (test::runTool("chattr +i " + path + " 2>/dev/null") != 0)
    GTEST_SKIP() << "chattr not available here";
  // Runs on every way out of the test, a failed ASSERT included, because an immutable file cannot
  // be deleted either. It is declared after the skip, so it acts only when the flag was set.
  struct Undo {
    std::string p;
    ~Undo() { test::runTool("chattr -i " + p); }
  } undo{path};
  int16_t no = 0;
  FIXLinOpen(h, no, path);
  ASSERT_EQ(FIXErrCode, 0);
  FIXLine lin;
  int32_t r = 3;
  FIXLinRead(h, lin, no, r);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(lin(4, 1), 2.5f);
  FIXLinWrite(h, lin, no, r);
  EXPECT_EQ(FIXErrCode, 59);
  // The refused write must not spoil the open file: a later read works and sets the code back to
  // 0.
  r = 1;
  FIXLinRead(h, lin, no, r);
  EXPECT_EQ(FIXErrCode, 0);
  FIXLinQuit(h, no);
  EXPECT_EQ(FIXErrCode, 0);
}

TEST_F(RowsTest, CloseWritesTheHeaderQuitLeavesIt) {
  FIXHeader h = header(4, 2, 1, "BYTE");
  const std::string path = dir.file("h.fix");
  FIXFilInit(h, path);
  std::string bytes = test::readAll(path);
  // Bytes 8 to 15 hold the field read back as ImgTyp2. An older value there shows whether a call
  // rewrote the header.
  bytes.replace(8, 8, "01.00.00");
  test::writeAll(path, bytes);

  int16_t no = 0;
  FIXLinOpen(h, no, path);
  h.ComTitl = "changed";
  FIXLinQuit(h, no);
  EXPECT_EQ(no, 0);
  EXPECT_TRUE(test::readAll(path) == bytes);

  FIXLinOpen(h, no, path);
  EXPECT_EQ(h.ImgTyp2.trimmed(), "01.00.00");
  // The title is changed after the open because opening fills h from the file, as the check of
  // ImgTyp2 shows. Closing then stores the title and stamps ImgTyp2 with 03.01.05.
  h.ComTitl = "changed";
  FIXLinClose(h, no);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(h.ImgTyp2.trimmed(), "03.01.05");
  FIXHeader back;
  FIXHdrRead(back, path);
  EXPECT_EQ(back.ImgTyp2.trimmed(), "03.01.05");
  EXPECT_EQ(back.ComTitl.trimmed(), "changed");
  EXPECT_EQ(fileLength(path), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(fixOpenRowFileCount(), 0);
  // Closing a number that is not open is a failure of the caller.
  FIXLinClose(h, no);
  EXPECT_EQ(FIXErrCode, 59);
}

TEST_F(RowsTest, ClearVoidAndShortBuffers) {
  FIXDefaultValue = -9999.0f;
  FIXHeader h = header(6, 4, 3, "VOID");
  const std::string path = dir.file("v.fix");
  int16_t no = create(h, path);
  FIXLine lin;
  // One value for three bands: band 1 takes 5, while the bands without a value and the margins
  // take the default.
  FIXLinClear(h, lin, std::array<float, 1>{5});
  EXPECT_EQ(lin(1, 1), 5.0f);
  EXPECT_EQ(lin(6, 2), -9999.0f);
  EXPECT_EQ(lin(0, 1), -9999.0f);
  int32_t r = 2;
  FIXLinWrite(h, lin, no, r);
  EXPECT_EQ(FIXErrCode, 0);
  FIXLinRead(h, lin, no, r);
  // A VOID file stores no pixels, so the 5 just written reads back as 0 inside the image and the
  // file stays at its 512 header bytes.
  EXPECT_EQ(lin(1, 1), 0.0f);
  EXPECT_EQ(lin(7, 3), -9999.0f);
  FIXLinClose(h, no);
  EXPECT_EQ(fileLength(path), 512);

  // A buffer narrower than the header (beyond its margin), or with fewer bands, is refused;
  // nothing is written.
  FIXHeader s = header(40, 4, 2, "SHORT");
  const std::string sp = dir.file("s.fix");
  no = create(s, sp);
  // With 20 columns the buffer ends at column 36, margin included, which is short of the 40 the
  // file needs.
  FIXHeader narrow = header(20, 4, 2, "SHORT");
  FIXLine small;
  FIXLinClear(narrow, small, std::array<float, 2>{1, 1});
  FIXLinWrite(s, small, no, r);
  EXPECT_EQ(FIXErrCode, 59);
  FIXHeader oneBand = header(40, 4, 1, "SHORT");
  FIXLinClear(oneBand, small, std::array<float, 1>{1});
  FIXLinWrite(s, small, no, r);
  EXPECT_EQ(FIXErrCode, 59);
  FIXLinQuit(s, no);
  // 40 SHORT pixels take 80 bytes in a 96-byte slot, over 2 bands of 4 rows.
  EXPECT_TRUE(test::readAll(sp).substr(512) == std::string(2 * 4 * 96, '\0'));
}

TEST_F(RowsTest, SeveralFilesOpenAtOnceAndCloseAll) {
  FIXHeader a = header(3, 3, 1, "BYTE"), b = header(3, 3, 1, "BYTE");
  int16_t na = create(a, dir.file("a.fix"));
  int16_t nb = create(b, dir.file("b.fix"));
  EXPECT_NE(na, nb);
  EXPECT_EQ(fixOpenRowFileCount(), 2);
  fixCloseAllRowFiles();
  EXPECT_EQ(fixOpenRowFileCount(), 0);
  FIXLine lin;
  int32_t r = 1;
  // fixCloseAllRowFiles does not need the callers' numbers; na still holds its old one here, and
  // using it gives 59.
  FIXLinRead(a, lin, na, r);
  EXPECT_EQ(FIXErrCode, 59);
}

}  // namespace
}  // namespace qlb
