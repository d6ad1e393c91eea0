// GDAL, an outside judge, reads Fix files through a VRT (raw raster, 512-byte header,
// rows stored south first) and must see what the library wrote.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <sstream>

#include "core/errors.h"
#include "fix/globals.h"
#include "fix/image_io.h"
#include "support/fix_vrt.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

struct Kind {
  const char* fixType;
  const char* gdalType;
  int bytes;
};

// index counts elements of T, not bytes. memcpy is used because the string's buffer gives no
// alignment promise for T.
template <class T>
T at(const std::string& bytes, size_t index) {
  T v;
  std::memcpy(&v, bytes.data() + index * sizeof(T), sizeof(T));
  return v;
}

TEST(GdalOracle, ReadsWhatTheLibraryWrote) {
  if (!test::haveTool("gdal_translate")) GTEST_SKIP() << "gdal_translate not installed";
  // No fixture here, so leftover error codes and settings are cleared by hand.
  resetErrorGlobals();
  resetFixGlobals();
  test::TempDir dir;
  const Kind kinds[] = {{"BYTE", "Byte", 1}, {"SHORT", "Int16", 2},
                        {"SINGLE", "Float32", 4}, {"DOUBLE", "Float64", 8}};
  // With 37 columns no kind fills its slot: 37, 74, 148 and 296 bytes all need padding to a
  // multiple of 32, so a wrong row stride shows.
  const int32_t x = 37, y = 11, bands = 2;
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.fixType);
    FIXHeader h;
    int32_t hx = x, hy = y;
    uint8_t hb = bands;
    FIXHdrInit(h, hx, hy, hb, 0, k.fixType);
    FIXMatrix m;
    FIXMatClear(h, m, std::array<float, 2>{0, 0});
    // Every value is exact in its type, so the check below needs no tolerance: SHORT runs from
    // -12000 to 13000, SINGLE and DOUBLE in quarters from -17.5 to 45.
    auto value = [&](int c, int r, int b) -> float {
      const float v = static_cast<float>((c * 13 + r * 7 + b * 101) % 251);
      return k.bytes == 2 ? v * 100.0f - 12000.0f : (k.bytes >= 4 ? v * 0.25f - 17.5f : v);
    };
    for (int b = 1; b <= bands; ++b)
      for (int r = 1; r <= y; ++r)
        for (int c = 1; c <= x; ++c) m(c, r, b) = value(c, r, b);
    const std::string fix = dir.file(std::string(k.fixType) + ".fix");
    FIXMatWrite(h, m, fix);
    ASSERT_EQ(FIXErrCode, 0);
    test::writeAll(dir.file("f.vrt"), test::fixVrt(fix, x, y, bands, k.gdalType, k.bytes));
    const std::string out = dir.file(std::string(k.fixType) + ".bin");
    std::string log;
    ASSERT_EQ(test::runTool("gdal_translate -q -of ENVI " + dir.file("f.vrt") + " " + out + " 2>&1", &log), 0)
        << log;
    const std::string bytes = test::readAll(out);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(x) * y * bands * k.bytes);
    int wrong = 0;
    for (int b = 1; b <= bands; ++b)
      for (int row = 0; row < y; ++row)
        for (int c = 1; c <= x; ++c) {
          // The output holds one band after another and rows without padding: band 2, row 0,
          // column 1 is element (1 * 11 + 0) * 37 + 0 = 407.
          const size_t i = (static_cast<size_t>(b - 1) * y + row) * x + (c - 1);
          double got = 0;
          switch (k.bytes) {
            case 1: got = at<uint8_t>(bytes, i); break;
            case 2: got = at<int16_t>(bytes, i); break;
            case 4: got = at<float>(bytes, i); break;
            default: got = at<double>(bytes, i); break;
          }
          // GDAL's first row is the northern one: image row y.
          const float want = value(c, y - row, b);
          // The counter goes up on a mismatch alone, and no more than three are printed per kind.
          if (got != want && ++wrong <= 3)
            ADD_FAILURE() << "band " << b << " row " << row << " col " << c << ": " << got
                          << " != " << want;
        }
  }
}

}  // namespace
}  // namespace qlb
