#pragma once
// Huge-image tests: clean globals, a scripted platform, a temporary folder and small Fix
// files with a value per pixel that names its column, row and band.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/errors.h"
#include "core/progress.h"
#include "fix/file_ops.h"
#include "fix/globals.h"
#include "fix/header.h"
#include "fix/rows.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"
#include "../fix/fix_fixture.h"

namespace qlb::test {

inline float pixelValue(int32_t c, int32_t r, int32_t b) {
  return static_cast<float>(c + 100 * r + 10000 * b);
}

class HugeTest : public FixFileTest {
 protected:
  // The split and rebuild fill rows outside the source with the band vectors.
  void SetUp() override {
    FixFileTest::SetUp();
    resetSlotTables();
  }

  // A Fix file of x by y pixels in bands, every pixel pixelValue(c, r, b); geo corners
  // (1000, 2000) and (1000 + 10 (x - 1), 2000 + 10 (y - 1)).
  std::string source(const std::string& name, int32_t x, int32_t y, int32_t bands = 1,
                     const char* type = "SINGLE") {
    return sourceOf(name, x, y, bands, type, pixelValue);
  }
  // The same with value(c, r, b) in every pixel.
  std::string sourceOf(const std::string& name, int32_t x, int32_t y, int32_t bands, const char* type,
                       const std::function<float(int32_t, int32_t, int32_t)>& value) {
    const std::string path = dir.file(name);
    FIXHeader h;
    uint8_t nb = static_cast<uint8_t>(bands);
    FIXHdrInit(h, x, y, nb, 0, type);
    h.GeoSWPX = Fixed4::fromInt(1000);
    h.GeoSWPY = Fixed4::fromInt(2000);
    h.GeoNEPX = Fixed4::fromInt(1000 + 10 * (x - 1));
    h.GeoNEPY = Fixed4::fromInt(2000 + 10 * (y - 1));
    FIXFilInit(h, path);
    EXPECT_EQ(FIXErrCode, 0);
    int16_t no = 0;
    FIXLinOpen(h, no, path);
    FIXLine row;
    for (int32_t r = 1; r <= y; ++r) {
      FIXLinClear(h, row, {});
      for (int32_t b = 1; b <= bands; ++b)
        for (int32_t c = 1; c <= x; ++c) row(c, b) = value(c, r, b);
      FIXLinWrite(h, row, no, r);
    }
    FIXLinClose(h, no);
    EXPECT_EQ(FIXErrCode, 0);
    return path;
  }

  // Every row of a Fix file: value(c, r, b) by the file's own header.
  struct Image {
    FIXHeader hdr;
    std::vector<FIXLine> rows;  // rows[r - 1]
    float at(int32_t c, int32_t r, int32_t b = 1) const { return rows[r - 1](c, b); }
  };
  static Image load(const std::string& path) {
    Image img;
    int16_t no = 0;
    FIXLinOpen(img.hdr, no, path);
    EXPECT_EQ(FIXErrCode, 0) << path;
    for (int32_t r = 1; r <= img.hdr.ImgYYYY; ++r) {
      img.rows.emplace_back();
      FIXLinRead(img.hdr, img.rows.back(), no, r);
    }
    FIXLinQuit(img.hdr, no);
    return img;
  }
};

}  // namespace qlb::test
