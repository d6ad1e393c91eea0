#pragma once
// Column blocks for the operations that run column by column with the progress poll after
// each column. The poll acts only on every 20th column, so a block that ends on such a column
// (or on the last one) can be worked row by row, as the memory lies, and then polled: an
// abort leaves exactly the columns done that a column-by-column run would have left.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/progress.h"

namespace qlb {

// The blocks lo .. hi, each ending on a multiple of 20 or on hi.
inline std::vector<std::pair<int32_t, int32_t>> pollBlocks(int32_t lo, int32_t hi) {
  std::vector<std::pair<int32_t, int32_t>> blocks;
  for (int32_t x0 = lo; x0 <= hi;) {
    const int32_t r = x0 % 20;
    const int32_t end = r == 0 ? x0 : (r > 0 ? x0 + 20 - r : x0 - r);
    const int32_t x1 = end < hi ? end : hi;
    blocks.emplace_back(x0, x1);
    x0 = x1 + 1;
  }
  return blocks;
}

// The poll for each column of a block, in order; -1 when the operation must stop.
inline int16_t pollColumns(int32_t x0, int32_t x1, const std::string& operation) {
  for (int32_t x = x0; x <= x1; ++x)
    if (DIPProgress(x, operation) != 0) return -1;
  return 0;
}

}  // namespace qlb
