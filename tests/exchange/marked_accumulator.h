#pragma once
// An accumulator with a small marked image bound to a file of its own, to show that a
// cancelled, refused or failed import leaves it whole.

#include <algorithm>
#include <string>

#include "exchange_fixture.h"

namespace qlb::test {

class MarkedAccumulatorTest : public ExchangeTest {
 protected:
  void markAccumulator() {
    putImage(0, 3, 2, 1, "MONO", 255, 0, [](int32_t c, int32_t r, int32_t) { return float(10 * r + c); });
  }
  void expectMarkIntact() {
    EXPECT_EQ(RMFile[0], "/nowhere/source.fix");
    ASSERT_EQ(RMHdr[0].ImgXXXX, 3);
    ASSERT_EQ(RMHdr[0].ImgYYYY, 2);
    EXPECT_EQ(RMMatrix(0).ubound(1), 3 + 16);
    EXPECT_EQ(RMMatrix(0)(3, 2, 1), 23.0f);
  }
  bool statusSeen(const std::string& text) const {
    return std::find(ui.statusHistory.begin(), ui.statusHistory.end(), text) != ui.statusHistory.end();
  }
};

}  // namespace qlb::test
