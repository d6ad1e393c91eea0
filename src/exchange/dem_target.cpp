#include "exchange/dem_target.h"

#include <algorithm>
#include <array>

#include "core/errors.h"
#include "fix/image_io.h"
#include "registers/registers.h"

namespace qlb {

bool excDemRegister(FIXMatrix& mat, int32_t n, FIXHeader& hdr, const std::string& name) {
  const std::array<float, 1> empty = {-9999.0f};
  FIXMatClear(hdr, mat, empty, FixUi::StatusAndProgress);
  if (FIXErrCode != 0) {
    // The matrix may already be gone: the register must not claim the old image.
    if (!mat.hasDims() || mat.ubound(1) != hdr.ImgXXXX + kFrame ||
        mat.ubound(2) != hdr.ImgYYYY + kFrame)
      RMUsed[n] = 0;
    return false;
  }
  RMHdr[n] = hdr;
  RMUsed[n] = -1;
  RMFile[n] = name;
  if (n == 0) {
    RMAccChanged = -1;
    RMAccHdrChanged = -1;
  }
  return true;
}

Fixed4 excLevel(double v) {
  constexpr double kLimit = 922337203685477.0;
  return Fixed4::fromDouble(std::clamp(v, -kLimit, kLimit));
}

}  // namespace qlb
