#pragma once
// What the list and grid imports share: the register made ready for an elevation model
// and grey-value levels that always fit the header's fixed-point fields.

#include <string>

#include <cstdint>

#include "fix/header.h"
#include "fix/matrix.h"

namespace qlb {

// Dimensions register n for hdr with every pixel and the frame empty (-9999), binds hdr and the
// in-use flag to it and drops its old file binding for name, so that a save cannot put the
// new pixels into the old file. False with the library's code: 90 (an abort: the register is
// bound to hdr and name all the same, over a matrix cleared in part) or a code that leaves the
// register as it was (50: out of memory, 40..46).
bool excDemRegister(FIXMatrix& mat, int32_t n, FIXHeader& hdr, const std::string& name);

// A level as the fixed-point header field holds it: values beyond its range are held at its
// ends rather than failing the whole import.
Fixed4 excLevel(double v);

}  // namespace qlb
