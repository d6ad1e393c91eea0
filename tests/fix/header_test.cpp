/*
 * Takes header records through initialising, checking, writing and reading, and compares the
 * outcome with expected fields, error codes and raw file bytes. A record starts in FIXHdrInit, has
 * single fields altered to provoke a rule, and goes to FIXHdrCheck directly or by way of
 * FIXHdrWrite and FIXHdrRead. The outcome lands in the global FIXErrCode, so it must be looked at
 * before the next library call replaces it.
 */
#include "fix/header.h"

#include "core/fileio.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/errors.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

// The error code is global and outlives a test, so it is cleared on both sides: before, to start
// from a known state, and after, so that an expected failure does not reach the next test.
class HeaderTest : public ::testing::Test {
 protected:
  void SetUp() override { resetErrorGlobals(); }
  void TearDown() override { resetErrorGlobals(); }
  test::TempDir dir;
};

// Helpers that spell out the file layout independently of the library's own table.
void text(std::string& b, size_t off, const std::string& s, size_t width) {
  std::string t = s;
  t.resize(width, ' ');
  b.replace(off, width, t);
}
// Writes the low byte first: 1000000, which is 0xF4240, becomes 40 42 0F and five zero bytes.
// Bytes are assigned by index, so b must already reach off + 8.
void i64(std::string& b, size_t off, int64_t v) {
  for (int i = 0; i < 8; ++i) b[off + i] = static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF);
}
void i32(std::string& b, size_t off, int32_t v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

std::string goldenNewByteHeader() {
  std::string b(512, ' ');
  text(b, 0, "FIXIMAGE", 8);
  text(b, 8, "03.01.05", 8);
  i64(b, 16, 100);
  i64(b, 24, 50);
  i64(b, 32, 1);
  i64(b, 40, 1);
  text(b, 48, "BYTE", 8);
  i64(b, 56, 10000);
  text(b, 64, "NONE", 8);
  text(b, 72, "", 8);
  text(b, 80, "E", 8);
  text(b, 88, "MM", 8);
  // Fixed-point values are stored as ten-thousandths: 10000 is 1.0000, and the 1000000 and 500000
  // below are 100.0000 and 50.0000, the image size.
  i64(b, 96, 10000);
  i64(b, 104, 10000);
  i64(b, 112, 1000000);
  i64(b, 120, 500000);
  text(b, 128, "MONO", 8);
  text(b, 136, "M", 8);
  text(b, 144, "", 8);
  text(b, 152, "", 8);
  i64(b, 160, 2550000);
  i64(b, 168, 0);
  i64(b, 176, 10000);
  i64(b, 184, 10000);
  for (size_t off = 192; off <= 232; off += 8) i64(b, off, 0);
  i64(b, 240, 2);
  i64(b, 248, 512);
  return b;
}

TEST_F(HeaderTest, NewByteHeaderIsByteExact) {
  FIXHeader h;
  int32_t x = 100, y = 50;
  uint8_t nob = 1;
  FIXHdrInit(h, x, y, nob, 0, "BYTE");
  const std::string path = dir.file("new.fix");
  FIXHdrWrite(h, path);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(test::readAll(path), goldenNewByteHeader());
}

TEST_F(HeaderTest, InitClampsTheCallersVariables) {
  FIXHeader h;
  // FIXHdrInit takes the sizes and the band count by reference and limits them in place: 0 is
  // raised to 1 and 300000 lowered to 262144, so caller and header agree.
  int32_t x = 0, y = 300000;
  uint8_t nob = 0;
  FIXHdrInit(h, x, y, nob, 0, "sin");
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 262144);
  EXPECT_EQ(nob, 1);
  EXPECT_EQ(h.ImgXXXX, 1);
  EXPECT_EQ(h.ImgYYYY, 262144);
  EXPECT_EQ(h.RadMode.trimmed(), "MONO");
  EXPECT_EQ(h.ImgDTyp.trimmed(), "SINGLE");

  // Type names match regardless of case, even when cut short (Tet) or too long (doubles); BIT and
  // the empty name fall back to FIXPOINT. The band count picks the mode, and 5 bands give UNKNOWN.
  struct Row {
    const char* typ;
    const char* name;
    uint8_t bands;
    const char* mode;
  } rows[] = {{"BIT", "FIXPOINT", 2, "XY"}, {"", "FIXPOINT", 3, "RGB"},
              {"doubles", "DOUBLE", 4, "CMYK"}, {"Tet", "TETRABYT", 5, "UNKNOWN"}};
  for (const auto& r : rows) {
    int32_t a = 5, b = 5;
    uint8_t n = r.bands;
    FIXHdrInit(h, a, b, n, 0, r.typ);
    EXPECT_EQ(h.ImgDTyp.trimmed(), r.name) << r.typ;
    EXPECT_EQ(h.RadMode.trimmed(), r.mode) << r.typ;
  }
}

TEST_F(HeaderTest, CheckAcceptsBitAndNormalises) {
  FIXHeader h;
  int32_t x = 10, y = 10;
  uint8_t nob = 1;
  FIXHdrInit(h, x, y, nob, 0, "BYTE");
  // FIXHdrCheck repairs the record in place. BIT is accepted here as BINARY, while FIXHdrInit
  // turns the same name into FIXPOINT.
  h.ImgDTyp = "bit";
  h.GeoNUni = "        ";
  h.GeoMUni = "CM";
  h.RadUnit = "KM";
  h.GeoScaX = Fixed4();
  h.HdrGene = 9;
  double bits = -7;
  int32_t cx, cy, cb;
  FIXHdrCheck(h, bits, cx, cy, cb);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(h.ImgDTyp.trimmed(), "BINARY");
  EXPECT_EQ(bits, 1);
  EXPECT_EQ(h.GeoNUni.trimmed(), "E");
  EXPECT_EQ(h.GeoMUni.trimmed(), "MM");
  EXPECT_EQ(h.RadUnit.trimmed(), "M");
  EXPECT_EQ(h.GeoScaX.raw(), 10000);
  EXPECT_EQ(h.HdrGene, 2);
  EXPECT_EQ(cx, 10);
  EXPECT_EQ(cy, 10);
  EXPECT_EQ(cb, 1);
}

// Codes rank by the order of the checks: height, width, identification, data type. With 300000 by
// 0 the height sets 43, then the width overwrites it with 42; a wrong identification ends at 40,
// and an unknown or empty data type at 46.
TEST_F(HeaderTest, CheckOrderLastFailureWins) {
  struct Row {
    int32_t x, y;
    const char* type;
    const char* dtyp;
    int code;
  } rows[] = {
      {10, 10, "FIXIMAGE", "BYTE", 0},
      {10, 300000, "FIXIMAGE", "BYTE", 44},
      {10, 0, "FIXIMAGE", "BYTE", 43},
      {300000, 0, "FIXIMAGE", "BYTE", 42},
      {0, 300000, "FIXIMAGE", "BYTE", 41},
      {0, 0, "fiximage", "BYTE", 40},
      {10, 0, "XXXXXXXX", "BYTE", 40},
      {10, 0, "XXXXXXXX", "WHAT", 46},
      {10, 10, "FIXIMAGE", "", 46},
  };
  for (const auto& r : rows) {
    FIXHeader h;
    int32_t x = 10, y = 10;
    uint8_t nob = 1;
    FIXHdrInit(h, x, y, nob, 0, "BYTE");
    h.ImgXXXX = r.x;
    h.ImgYYYY = r.y;
    h.ImgType = r.type;
    h.ImgDTyp = r.dtyp;
    double bits = -1;
    int32_t cx, cy, cb;
    FIXHdrCheck(h, bits, cx, cy, cb);
    EXPECT_EQ(FIXErrCode, r.code) << r.x << "x" << r.y << " " << r.type << " " << r.dtyp;
    if (r.code == 46) {
      EXPECT_EQ(bits, -1);  // left as the caller had it
    }
  }
}

TEST_F(HeaderTest, BandCountAndGeoCompletion) {
  FIXHeader h;
  int32_t x = 100, y = 20;
  uint8_t nob = 1;
  FIXHdrInit(h, x, y, nob, 0, "BYTE");
  h.ImgNofB = 300;
  // Equal corners make the check work out the extent. In x both are 0, so the south-west becomes 1
  // and the north-east 1 + 100 - 1 = 100; in y the 5 is kept as the start.
  h.GeoSWPX = h.GeoNEPX = Fixed4();
  h.GeoSWPY = h.GeoNEPY = Fixed4::fromInt(5);
  double bits;
  int32_t cx, cy, cb;
  FIXHdrCheck(h, bits, cx, cy, cb);
  EXPECT_EQ(FIXErrCode, 0);
  // The count handed out is limited to 255, yet the header keeps its 300.
  EXPECT_EQ(cb, 255);
  EXPECT_EQ(h.ImgNofB, 300);
  EXPECT_EQ(h.GeoSWPX.raw(), 10000);
  EXPECT_EQ(h.GeoNEPX.raw(), 1000000);
  EXPECT_EQ(h.GeoNEPY.raw(), 240000);  // 5 + 20 - 1
  h.ImgNofB = 0;
  h.ImgNofL = 0;
  h.ImgDefL = Fixed4();
  FIXHdrCheck(h, bits, cx, cy, cb);
  EXPECT_EQ(h.ImgNofB, 1);
  EXPECT_EQ(h.ImgNofL, 1);
  EXPECT_EQ(h.ImgDefL.raw(), 10000);
}

// The older layout has sizes and counts as four 32-bit values from offset 32, with zeros at 16 and
// 24. Taken as the current layout, the 7 at 36 and the 1 at 44 would be upper halves of the values
// at 32 and 40, so both Hi fields must end at 0.
TEST_F(HeaderTest, OlderLayoutIsUpgraded) {
  std::string b = goldenNewByteHeader();
  i64(b, 16, 0);
  i64(b, 24, 0);
  i32(b, 32, 300);
  i32(b, 36, 7);
  i32(b, 40, 3);
  i32(b, 44, 1);
  const std::string path = dir.file("old.fix");
  test::writeAll(path, b);
  FIXHeader h;
  FIXHdrRead(h, path);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(h.ImgXXXX, 300);
  EXPECT_EQ(h.ImgYYYY, 7);
  EXPECT_EQ(h.ImgNofB, 3);
  EXPECT_EQ(h.ImgNofL, 1);
  EXPECT_EQ(h.ImgNofBHi, 0);
  EXPECT_EQ(h.ImgNofLHi, 0);
  // Every write produces the current layout.
  FIXHdrWrite(h, path);
  FIXHeader again;
  FIXHdrRead(again, path);
  EXPECT_EQ(again.ImgXXXX, 300);
  const std::string written = test::readAll(path);
  EXPECT_EQ(static_cast<uint8_t>(written[16]), 300 & 0xFF);
  EXPECT_EQ(written[36], 0);
}

TEST_F(HeaderTest, ReadRoundTripsAllFields) {
  FIXHeader h;
  int32_t x = 640, y = 480;
  uint8_t nob = 3;
  FIXHdrInit(h, x, y, nob, 0, "DOUBLE");
  h.GeoSWPX = Fixed4::fromDouble(-12.3456);
  h.GeoNEPY = Fixed4::fromDouble(987654.321);
  h.GeoNUni = "DEGREE";
  h.ComTitl = "Relief Säntis";
  h.ComDesc = std::string(200, 'x');
  h.AuxPar6 = Fixed4::fromDouble(0.0001);
  const std::string path = dir.file("rt.fix");
  FIXHdrWrite(h, path);
  FIXHeader r;
  FIXHdrRead(r, path);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(r, h);
  EXPECT_EQ(r.ComTitl.trimmed(), "Relief Säntis");
  EXPECT_EQ(r.ComDesc.str(), std::string(128, 'x'));
  // The comment is stored as Windows-1252 in the file.
  EXPECT_EQ(test::readAll(path).substr(256, 13), "Relief S\xE4ntis");
}

TEST_F(HeaderTest, EmptyMissingAndShortFiles) {
  FIXHeader h;
  const std::string empty = dir.file("empty.fix");
  test::writeAll(empty, "");
  FIXHdrRead(h, empty);
  EXPECT_EQ(FIXErrCode, 38);

  FIXHdrRead(h, dir.file("missing.fix"));
  EXPECT_EQ(FIXErrCode, 59);
  ASSERT_TRUE(FIXSysErrNumber.has_value());
  EXPECT_EQ(*FIXSysErrNumber, 53);

  // The caller's record holds a valid header; only the identification is blanked.
  int32_t x = 4, y = 4;
  uint8_t nob = 1;
  FIXHdrInit(h, x, y, nob, 0, "BYTE");
  const std::string tiny = dir.file("tiny.fix");
  test::writeAll(tiny, "FIXIM");
  FIXHdrRead(h, tiny);
  EXPECT_EQ(FIXErrCode, 40);

  // A header cut after the data type: an orderly check result, no crash.
  const std::string cut = dir.file("cut.fix");
  // 60 bytes keep the fields up to the data type at 48 and half of the value at 56.
  test::writeAll(cut, goldenNewByteHeader().substr(0, 60));
  FIXHeader c;
  FIXHdrRead(c, cut);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(c.ImgXXXX, 100);
}

TEST_F(HeaderTest, WritingAHeaderKeepsTheData) {
  const std::string path = dir.file("big.fix");
  std::string content = goldenNewByteHeader();
  std::string data(1 << 20, '\0');
  // Multiples of 7 run through 256 byte values before repeating, so data moved by fewer than 256
  // bytes would not compare equal.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  content += data;
  test::writeAll(path, content);
  FIXHeader h;
  FIXHdrRead(h, path);
  h.ComNote = "changed";
  FIXHdrWrite(h, path);
  std::string after = test::readAll(path);
  EXPECT_EQ(after.size(), content.size());
  EXPECT_EQ(after.substr(512), data);
  EXPECT_EQ(after.substr(320, 7), "changed");
}

TEST_F(HeaderTest, AFailingHeaderIsNotWritten) {
  FIXHeader h;
  int32_t x = 10, y = 10;
  uint8_t nob = 1;
  FIXHdrInit(h, x, y, nob, 0, "BYTE");
  // Height 0 fails the check with 43, and FIXHdrWrite must stop before it creates the file.
  h.ImgYYYY = 0;
  const std::string path = dir.file("no.fix");
  FIXHdrWrite(h, path);
  EXPECT_EQ(FIXErrCode, 43);
  EXPECT_FALSE(fileExists(path));
}

}  // namespace
}  // namespace qlb
