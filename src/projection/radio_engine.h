#pragma once
// The radio engine: every grey value of every band of a register, margin and empty pixels
// included, goes through a user's RTA program as x; the program's x', limited to
// -1e36 .. 1e36, becomes the target's value (band outer, then rows, then columns). The
// target header is the source's. Codes as the transformator's (37, 86, 90/91); an abort
// keeps what was done and leaves -9999 in the rest.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

void SUBRttRadioEngine(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, std::string& program);

}  // namespace qlb
