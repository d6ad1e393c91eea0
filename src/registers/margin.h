#pragma once
// The outer margin fill: the 16-pixel frame of a register's matrix, ring by ring outwards
// from the image edge, band by band.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// Modes: 0 zero, 1 the constant value, 2 repeat the edge, 3 mirror, 4 extrapolate
// linearly, 5/6/7 the header's black, middle or white level (then turned into mode 1 with
// that value, visible to the caller). Sets no result code; a run-time failure ends the
// fill silently, leaving what was filled so far.
void SUBResOuterMargin(FIXMatrix& M, int32_t n, int32_t& mode, double& value);

}  // namespace qlb
