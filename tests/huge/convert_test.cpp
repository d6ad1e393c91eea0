#include "huge/convert.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/fileio.h"
#include "value_files.h"

namespace qlb {
namespace {

using huge::SUBTilConvert;

class ConvertTest : public test::HugeValuesTest {
 protected:
  // Converts with the map 0 -> a, Q -> b into t.fix; returns the type cell afterwards.
  std::string convert(const std::string& src, double a, double Q, double b, std::string type = "") {
    std::string s = src, t = dir.file("t.fix");
    SUBTilConvert(s, t, a, Q, b, type);
    return type;
  }
};

TEST_F(ConvertTest, TypeByItsFirstThreeLetters) {
  const std::string src = source("s.fix", 4, 3, 2, "SHORT");
  const std::pair<const char*, const char*> cases[] = {
      {"byte", "BYTE"}, {"BYT", "BYTE"}, {"Bytes", "BYTE"}, {"dou", "DOUBLE"},
      {"xyz", ""},      {"", ""},        {"BY", ""},
  };
  for (const auto& [given, resolved] : cases) {
    SCOPED_TRACE(given);
    EXPECT_EQ(convert(src, 0, 0, 0, given), resolved);
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(ui.statusText(), "Huge-image data convertion: Finished.");
    const auto t = load(dir.file("t.fix"));
    EXPECT_EQ(t.hdr.ImgDTyp.trimmed(), *resolved ? resolved : "SHORT");
    // Size, bands and corners stay the source's.
    const auto s = load(src);
    EXPECT_EQ(t.hdr.ImgXXXX, 4);
    EXPECT_EQ(t.hdr.ImgNofB, 2);
    EXPECT_EQ(t.hdr.GeoNEPY, s.hdr.GeoNEPY);
  }
}

// Q = 0 asks for the identity and says so in the caller's cells; -9999 stays.
TEST_F(ConvertTest, ZeroQIsTheIdentity) {
  const std::string src = sourceOf("s.fix", 5, 4, 2, "SINGLE", [](int32_t c, int32_t r, int32_t b) {
    return c == 2 ? -9999.0f : test::pixelValue(c, r, b) + 0.125f;
  });
  std::string s = src, t = dir.file("t.fix"), type;
  double a = 17, Q = 0, b = -3;
  SUBTilConvert(s, t, a, Q, b, type);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(Q, 255);
  EXPECT_EQ(b, 255);
  const auto in = load(src), out = load(t);
  for (int32_t band = 1; band <= 2; ++band)
    for (int32_t r = 1; r <= 4; ++r)
      for (int32_t c = 1; c <= 5; ++c) EXPECT_EQ(out.at(c, r, band), in.at(c, r, band));
}

TEST_F(ConvertTest, LinearMaps) {
  const std::string src = rowFile("s.fix", {0, 1000, 500, -9999, 100});
  convert(src, 0, 1000, 255);
  ASSERT_EQ(FIXErrCode, 0);
  auto t = load(dir.file("t.fix"));
  EXPECT_EQ(t.at(1, 1), 0.0f);
  EXPECT_EQ(t.at(2, 1), 255.0f);
  EXPECT_EQ(t.at(3, 1), 127.5f);
  // The slope is the float 0.255f = 0.25499999523..., so -9999 goes to -2549.74495... .
  EXPECT_EQ(t.at(4, 1), -2549.744873046875f);
  // Into BYTE the row writer limits -2549.7 to 0.
  convert(src, 0, 1000, 255, "BYTE");
  t = load(dir.file("t.fix"));
  EXPECT_EQ(t.at(4, 1), 0.0f);
  EXPECT_EQ(t.at(2, 1), 255.0f);
  // 255 - v inverts a 0 .. 255 image.
  const std::string bytes = sourceOf("b.fix", 16, 16, 1, "BYTE", [](int32_t c, int32_t r, int32_t) {
    return static_cast<float>((r - 1) * 16 + c - 1);
  });
  convert(bytes, 255, 255, 0);
  t = load(dir.file("t.fix"));
  for (int32_t r = 1; r <= 16; ++r)
    for (int32_t c = 1; c <= 16; ++c) EXPECT_EQ(t.at(c, r), static_cast<float>(255 - ((r - 1) * 16 + c - 1)));
}

TEST_F(ConvertTest, Failures) {
  const std::string src = source("s.fix", 4, 3);
  const std::string before = test::readAll(src);
  // A slope beyond the float range.
  convert(src, 0, 1e-40, 255);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(FIXSysErrNumber, 6);
  EXPECT_FALSE(fileExists(dir.file("t.fix")));
  // A target that is the source.
  std::string s = src, t = src, type;
  double a = 0, Q = 0, b = 0;
  SUBTilConvert(s, t, a, Q, b, type);
  EXPECT_EQ(FIXErrCode, 13);
  EXPECT_EQ(test::readAll(src), before);
  // A missing source: the mount error raised as 8038, or code 38 in test mode.
  for (int16_t flag : {int16_t{0}, int16_t{-1}}) {
    TestFlag = flag;
    convert(dir.file("none.fix"), 0, 0, 0);
    EXPECT_EQ(FIXErrCode, flag ? 38 : 86);
    if (!flag) {
      EXPECT_EQ(FIXSysErrNumber, 8038);
    }
    EXPECT_EQ(ui.statusText(), "Huge-image data conversion: Source image mount error " + dir.file("none.fix"));
  }
  TestFlag = 0;
  // A target that cannot be created.
  std::string t2 = dir.file("no/t.fix");
  SUBTilConvert(s, t2, a, Q, b, type);
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_EQ(ui.statusText(), "Huge-image data conversion: Target image initialzation error " + t2);
  EXPECT_EQ(fixOpenRowFileCount(), 0);
}

// The map 0 -> 0, 1000 -> 255 into BYTE agrees with gdal_translate -scale within one grey value.
TEST_F(ConvertTest, ByteScaleAgreesWithGdalTranslate) {
  if (!test::haveTool("gdal_translate")) GTEST_SKIP() << "GDAL not installed";
  const int32_t W = 41, H = 29;
  const std::string src = sourceOf("s.fix", W, H, 1, "SINGLE", [](int32_t c, int32_t r, int32_t) {
    return static_cast<float>((c * 37 + r * 101) % 1300) - 100.0f + 0.37f * static_cast<float>(c % 3);
  });
  convert(src, 0, 1000, 255, "BYTE");
  ASSERT_EQ(FIXErrCode, 0);
  const std::string vrt = dir.file("s.vrt"), want = dir.file("want.bin");
  test::writeAll(vrt, test::fixVrt(src, W, H, 1, "Float32", 4));
  std::string log;
  const std::string cmd = "gdal_translate -q -of ENVI -ot Byte -scale 0 1000 0 255 '" + vrt + "' '" + want + "' 2>&1";
  ASSERT_EQ(test::runTool(cmd, &log), 0) << log;
  const std::string expected = test::readAll(want), got = gdalBytes(dir.file("t.fix"), "Byte", 1);
  ASSERT_EQ(got.size(), expected.size());
  int far = 0;
  for (size_t i = 0; i < got.size(); ++i)
    if (std::abs(static_cast<uint8_t>(got[i]) - static_cast<uint8_t>(expected[i])) > 1) ++far;
  EXPECT_EQ(far, 0);
}

}  // namespace
}  // namespace qlb
