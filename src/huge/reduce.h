#pragma once
// Reduction of a huge image by an integer factor with one of four 5 x 5 pre-filters,
// holding five source rows and one target row at a time.

#include <cstdint>
#include <string>

#include "fix/rows.h"

namespace qlb::huge {

// destination(c, b) := source(c, b) for every column and band of source; destination must
// already cover those bounds.
void SUBTilRowCopy(const FIXLine& source, FIXLine& destination);

// "Riesenbild verkleinern": T1 reduced by the factor L1 (2 .. 20) into T2. The method L2
// (0 centre only, 1 binomial 3 x 3, 2 binomial 5 x 5, 3 sharpening 5 x 5) is clamped to
// 0 .. 3 in place first.
void SUBTilReduce(std::string& T1, std::string& T2, int32_t& L1, int32_t& L2);

}  // namespace qlb::huge
