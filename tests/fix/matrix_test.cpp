#include "fix/matrix.h"

#include <gtest/gtest.h>

namespace qlb {
namespace {

// Re-dimensioning to the same element count reuses the buffer; it must still come back
// all zero with the new bounds.
TEST(Matrix, RedimToTheSameCountClearsAndTakesTheNewBounds) {
  FIXMatrix m;
  m.redimImage(4, 6, 2);
  m.fill(7.0f);
  m.redim(1, 36, 1, 22, 1, 2);  // 36 * 22 * 2 = (4 + 32) * (6 + 32) * 2 is not equal: new buffer
  EXPECT_EQ(m(36, 22, 2), 0.0f);
  m.fill(5.0f);
  m.redim(0, 35, -1, 20, 3, 4);  // same count, other bounds
  EXPECT_EQ(m.lbound(1), 0);
  EXPECT_EQ(m.ubound(2), 20);
  EXPECT_EQ(m.lbound(3), 3);
  for (size_t i = 0; i < m.count(); ++i) ASSERT_EQ(m.data()[i], 0.0f) << i;
  EXPECT_EQ(m(35, 20, 4), 0.0f);
}

}  // namespace
}  // namespace qlb
