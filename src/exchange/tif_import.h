#pragma once
// TIFF import: an uncompressed Intel-order file into an image register or, row by row, into
// a new huge-image Fix file.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// Mode -1 imports into register n (0..31), mode 0 into a Fix file chosen by the user. The
// outcome is the target and FIXErrCode.
void EXCTifImport(FIXMatrix& mat, int32_t n, int16_t mode);

}  // namespace qlb
