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
  // An abort stops the clearing in a matrix already made for the new image (or emptied in
  // place when it had that size): the new header and name go with it, so that no save can
  // write it over the file the old image came from.
  if (FIXErrCode != 0 && FIXErrCode != err::Abort) {
    // The other codes come before the matrix is touched; should it all the same no longer
    // be the old image, the register must not claim it.
    const FIXHeader& old = RMHdr[n];
    if (!mat.hasDims() || mat.ubound(1) != old.ImgXXXX + kFrame || mat.ubound(2) != old.ImgYYYY + kFrame)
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
  return FIXErrCode == 0;
}

Fixed4 excLevel(double v) {
  constexpr double kLimit = 922337203685477.0;
  return Fixed4::fromDouble(std::clamp(v, -kLimit, kLimit));
}

}  // namespace qlb
