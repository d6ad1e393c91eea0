#pragma once
// Shared set-up of the contour tests: the filter tests' registers, engine and platform;
// DEMs in RM00 filled from a function (frame included); pictures of a register's pixels
// as rows of characters, north row first.

#include <cstdint>
#include <string>
#include <vector>

#include "core/globals.h"
#include "filters/filter_fixture.h"
#include "registers/engine.h"

namespace qlb::test {

class ContourTest : public FilterTest {
 protected:
  void SetUp() override {
    FilterTest::SetUp();
    OptRelLinMod = 1;
  }
  void TearDown() override {
    TestFlag = 0;
    OptRelLinMod = 1;
    FilterTest::TearDown();
  }

  // Sends a contour command of kind "UNI" with L1 the line mode and the CmdPar cells 1, 2.
  static void contours(const std::string& command, int32_t mode, double D1, double D2 = 0, double cell1 = 0,
                       double cell2 = 0) {
    CmdParD1 = cell1;
    CmdParD2 = cell2;
    CommandRequest r{command, "UNI", mode, 0, 0, 0, D1, D2, "", ""};
    squeeze(r);
  }

  // Rows y1 (north) down to y0 of register n, band b, columns x0 .. x1, one character a
  // pixel: '#' 255, '+' 127.5, '-' 63.75, ':' 31.875, '.' 0, '?' anything else.
  static std::vector<std::string> picture(int32_t n, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
                                          int32_t b = 1) {
    std::vector<std::string> rows;
    for (int32_t y = y1; y >= y0; --y) {
      std::string r;
      for (int32_t x = x0; x <= x1; ++x) {
        const float v = RMMatrix(n)(x, y, b);
        r += v == 255 ? '#' : v == 127.5f ? '+' : v == 63.75f ? '-' : v == 31.875f ? ':' : v == 0 ? '.' : '?';
      }
      rows.push_back(r);
    }
    return rows;
  }

  // Number of pixels of the outermost ring of register n's framed matrix that are not 0.
  static int ringNonZero(int32_t n) {
    const FIXMatrix& m = RMMatrix(n);
    int count = 0;
    for (int32_t b = 1; b <= m.ubound(3); ++b)
      for (int32_t y = m.lbound(2); y <= m.ubound(2); ++y)
        for (int32_t x = m.lbound(1); x <= m.ubound(1); ++x) {
          const bool ring = x == m.lbound(1) || x == m.ubound(1) || y == m.lbound(2) || y == m.ubound(2);
          if (ring && m(x, y, b) != 0) ++count;
        }
    return count;
  }
};

}  // namespace qlb::test
