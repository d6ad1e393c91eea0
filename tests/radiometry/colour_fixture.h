#pragma once
// Shared set-up of the colour tests: registers filled from lists of pixels (one row, the
// frame holding the first pixel), pixels read back with all their bands, and commands sent
// with any operand kind.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "filters/filter_fixture.h"

namespace qlb::test {

using Pixel = std::vector<float>;

class ColourTest : public FilterTest {
 protected:
  // Register n: one row of the given pixels, each with all its bands; levels black and white.
  static void pixels(int32_t n, const std::vector<Pixel>& p, double black = 255, double white = 0) {
    const int32_t w = static_cast<int32_t>(p.size());
    const int32_t bands = static_cast<int32_t>(p[0].size());
    image(n, w, 1, bands, [&](int32_t x, int32_t, int32_t b) { return p[x >= 1 && x <= w ? x - 1 : 0][b - 1]; });
    RMHdr[n].RadBLev = Fixed4::fromDouble(black);
    RMHdr[n].RadWLev = Fixed4::fromDouble(white);
  }
  // The pixels of row 1 of register n, each with all bands of the matrix.
  static std::vector<Pixel> row(int32_t n) {
    const FIXMatrix& m = RMMatrix(n);
    std::vector<Pixel> out;
    for (int32_t x = 1; x <= RMHdr[n].ImgXXXX; ++x) {
      Pixel p;
      for (int32_t b = 1; b <= m.ubound(3); ++b) p.push_back(m(x, 1, b));
      out.push_back(p);
    }
    return out;
  }
  static CommandRequest run(const std::string& command, const std::string& kind, int32_t L1 = 0, int32_t L2 = 0,
                            double D1 = 0, double D2 = 0) {
    CommandRequest r{command, kind, L1, L2, 0, 0, D1, D2, "", ""};
    squeeze(r);
    return r;
  }
};

// Pixel lists equal within tol, value by value.
inline ::testing::AssertionResult near(const std::vector<Pixel>& got, const std::vector<Pixel>& want,
                                       float tol = 1e-3f) {
  if (got.size() != want.size()) return ::testing::AssertionFailure() << "pixel count " << got.size();
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i].size() != want[i].size())
      return ::testing::AssertionFailure() << "pixel " << i << " has " << got[i].size() << " bands";
    for (size_t b = 0; b < got[i].size(); ++b)
      if (!(std::fabs(got[i][b] - want[i][b]) <= tol))
        return ::testing::AssertionFailure() << "pixel " << i << " band " << b + 1 << ": " << got[i][b]
                                             << " != " << want[i][b];
  }
  return ::testing::AssertionSuccess();
}

}  // namespace qlb::test
