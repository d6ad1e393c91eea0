#pragma once
// Small matrices written out row by row, and the reset matrix check, for the matrix tests.

#include <cstdint>
#include <initializer_list>

#include "numerics/matlib.h"

namespace qlb::test {

inline MATMatrix make(int32_t rows, int32_t cols, std::initializer_list<double> values) {
  MATMatrix m(rows, cols);
  auto it = values.begin();
  for (int32_t r = 1; r <= rows; ++r)
    for (int32_t c = 1; c <= cols; ++c) m(r, c) = *it++;
  return m;
}

inline bool isReset(const MATMatrix& m) {
  return m.rows() == 1 && m.cols() == 1 && m(1, 1) == 0;
}

}  // namespace qlb::test
