#pragma once
// Huge-image tests on files with chosen grey values, and GDAL's view of a Fix file.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "huge_fixture.h"
#include "support/fix_vrt.h"

namespace qlb::test {

class HugeValuesTest : public HugeTest {
 protected:
  // One row of values, one band.
  std::string rowFile(const std::string& name, const std::vector<float>& values) {
    return sourceOf(name, static_cast<int32_t>(values.size()), 1, 1, "SINGLE",
                    [&](int32_t c, int32_t, int32_t) { return values[c - 1]; });
  }

  // The raster of a Fix file as GDAL reads it through a VRT, rows from the north, written
  // by gdal_translate as raw ENVI bytes.
  std::string gdalBytes(const std::string& fix, const char* gdalType, int bytesPerValue) {
    const auto img = load(fix);
    const std::string vrt = fix + ".vrt", out = fix + ".envi";
    writeAll(vrt, fixVrt(fix, img.hdr.ImgXXXX, img.hdr.ImgYYYY, img.hdr.ImgNofB, gdalType, bytesPerValue));
    std::string log;
    const std::string cmd = "gdal_translate -q -of ENVI '" + vrt + "' '" + out + "' 2>&1";
    EXPECT_EQ(runTool(cmd, &log), 0) << cmd << "\n" << log;
    return readAll(out);
  }
  static std::vector<float> floats(const std::string& bytes) {
    std::vector<float> v(bytes.size() / 4);
    std::memcpy(v.data(), bytes.data(), v.size() * 4);
    return v;
  }
};

}  // namespace qlb::test
