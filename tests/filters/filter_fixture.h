#pragma once
// Shared set-up of the filter tests: registers, engine and shared kernel at start-up, a
// scripted platform, images filled from a function (frame included), commands sent
// through the engine as the menus send them.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/errors.h"
#include "core/progress.h"
#include "filters/kernel.h"
#include "fix/header.h"
#include "registers/engine.h"
#include "registers/registers.h"
#include "support/scripted_platform.h"

namespace qlb::test {

class FilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetErrorGlobals();
    resetProgressGlobals();
    resetRegisters();
    resetSlotTables();
    resetEngine();
    resetFIRMatrix();
  }
  void TearDown() override {
    resetEngine();
    resetErrorGlobals();
    resetProgressGlobals();
    resetFIRMatrix();
  }

  // Register n: an X x Y x B image whose every pixel, frame included, is f(x, y, b).
  template <class F>
  static void image(int32_t n, int32_t X, int32_t Y, int32_t B, F f) {
    FIXMatrix& m = RMMatrix(n);
    m.redimImage(X, Y, B);
    for (int32_t b = 1; b <= B; ++b)
      for (int32_t y = m.lbound(2); y <= m.ubound(2); ++y)
        for (int32_t x = m.lbound(1); x <= m.ubound(1); ++x) m(x, y, b) = static_cast<float>(f(x, y, b));
    int32_t hx = X, hy = Y;
    uint8_t nob = static_cast<uint8_t>(B);
    FIXHdrInit(RMHdr[n], hx, hy, nob, 0, "SINGLE");
    RMUsed[n] = -1;
  }
  static void constant(int32_t n, int32_t X, int32_t Y, int32_t B, float v) {
    image(n, X, Y, B, [v](int32_t, int32_t, int32_t) { return v; });
  }

  // The kernel rows from row 1 (south) on, written into FIRMatrix from cell (1, 1).
  static void kernel(std::initializer_list<std::initializer_list<float>> rows) {
    int32_t a = 1;
    for (const auto& r : rows) {
      int32_t b = 1;
      for (float w : r) FIRMatrix(a, b++) = w;
      ++a;
    }
  }

  // Sends a command of kind "UNI"; the request shows what the operation wrote back.
  static CommandRequest send(const std::string& command, int32_t L1 = 0, int32_t L2 = 0, double D1 = 0,
                             double D2 = 0, const std::string& T1 = "", const std::string& T2 = "") {
    CommandRequest r{command, "UNI", L1, L2, 0, 0, D1, D2, T1, T2};
    squeeze(r);
    return r;
  }

  // Number of pixels of register n, band b, in columns x0 .. x1 and rows y0 .. y1 that are
  // not want (the first few reported).
  static int mismatches(int32_t n, int32_t b, int32_t x0, int32_t x1, int32_t y0, int32_t y1, float want,
                        float tolerance = 0) {
    const FIXMatrix& m = RMMatrix(n);
    int wrong = 0;
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x) {
        const float got = m(x, y, b);
        if (!(got >= want - tolerance && got <= want + tolerance) && ++wrong <= 3)
          ADD_FAILURE() << "(" << x << ", " << y << ", " << b << "): " << got << " != " << want;
      }
    return wrong;
  }

  // Writes band 1 of register n (W x H) into dir as "in.raw", north row first, and "in.vrt",
  // through which GDAL reads it as Float32 with pixel size 1; noData adds that empty value.
  static void writeFloatRasterForGdal(const TempDir& dir, int32_t n, int32_t W, int32_t H,
                                      const std::string& noData = "") {
    std::string raw;
    for (int32_t y = H; y >= 1; --y) raw.append(reinterpret_cast<const char*>(RMMatrix(n).ptr(1, y, 1)), 4 * W);
    writeAll(dir.file("in.raw"), raw);
    writeAll(dir.file("in.vrt"),
             "<VRTDataset rasterXSize=\"" + std::to_string(W) + "\" rasterYSize=\"" + std::to_string(H) +
                 "\"><GeoTransform>0, 1, 0, " + std::to_string(H) +
                 ", 0, -1</GeoTransform><VRTRasterBand dataType=\"Float32\" band=\"1\" "
                 "subClass=\"VRTRawRasterBand\">" +
                 (noData.empty() ? "" : "<NoDataValue>" + noData + "</NoDataValue>") +
                 "<SourceFilename relativeToVRT=\"1\">in.raw</SourceFilename>"
                 "<ImageOffset>0</ImageOffset><PixelOffset>4</PixelOffset><LineOffset>" +
                 std::to_string(4 * W) + "</LineOffset><ByteOrder>LSB</ByteOrder></VRTRasterBand></VRTDataset>");
  }

  // True when the status field showed text at some point.
  bool statusSeen(const std::string& text) const {
    for (const std::string& s : ui.statusHistory)
      if (s == text) return true;
    return false;
  }

  // Expects the error report of a trapped failure: code 93 and one box naming the text.
  void expectErrorReport(const std::string& text) {
    EXPECT_EQ(FIXErrCode, 93);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "QUELBA - Error message");
    EXPECT_NE(ui.boxes[0].text.find(text), std::string::npos) << ui.boxes[0].text;
  }
  // Clears the recorded boxes and the error state and queues the report's acknowledgement.
  void awaitErrorReport() {
    resetErrorGlobals();
    ui.boxes.clear();
    ui.boxAnswers.push_back(MsgAnswer::Ok);
  }

  ScriptedPlatform ui;
};

}  // namespace qlb::test
