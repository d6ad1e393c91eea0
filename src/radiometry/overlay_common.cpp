/*
 * Supplies the steps that the overlay operations run around their pixel loops. They work directly
 * on the global register tables, so a register's header, name and use mark change together with
 * its matrix.
 */
#include "radiometry/overlay_common.h"

#include "core/errors.h"
#include "core/platform.h"
#include "registers/margin.h"
#include "registers/registers.h"

namespace qlb {

void checkOverlayRegisters(std::initializer_list<int32_t> numbers) {
  for (int32_t n : numbers)
    if (n < 0 || n >= kRegisterCount) raiseSubscriptOutOfRange();
}

bool refuseOtherBandCounts(const FIXHeader& ha, const FIXHeader& hb) {
  if (ha.ImgNofB == hb.ImgNofB) return false;
  FIXErrCode = err::BandError;
  return true;
}

void clearFrame(FIXMatrix& B, int32_t bn) {
  int32_t mode = 1;
  double value = 0;
  SUBResOuterMargin(B, bn, mode, value);
}

int32_t prepareOverlayTarget(const FIXMatrix& A, const FIXHeader& ha, const FIXHeader& hb, int32_t tn,
                             const char* title, bool chromaCheck) {
  // This overwrites RMHdr[tn] before hb is compared below. When T is also B, hb must be a copy of
  // the header, or the colour models would always look equal.
  RMHdr[tn] = ha;
  RMUsed[tn] = -1;
  int32_t n = A.ubound(3);
  if (chromaCheck && !(ha.RadMode == hb.RadMode)) {
    platform().showMessage("Source images with different chroma. Monochromatic execution.", title);
    n = 1;
    RMHdr[tn].RadMode = "MONO";
    RMHdr[tn].ImgNofB = 1;
  }
  return n;
}

void setOverlayProgressMaximum(const FIXMatrix& A) {
  Platform& p = platform();
  // The minimum is kept; a last row of 400 gives a maximum of 20.
  p.setProgressRange(p.progress().Min, static_cast<float>(A.ubound(2) / 20.0));
}

void buildInkMask(const FIXMatrix& B, int32_t bn, int32_t n, FIXMatrix& M, int32_t mn, const char* name) {
  // Tested before the register's header, name or matrix is touched.
  if (n > B.ubound(3) || n < 1) raiseSubscriptOutOfRange();
  RMHdr[mn] = RMHdr[bn];
  RMHdr[mn].RadMode = "MONO";
  RMHdr[mn].ImgNofB = 1;
  RMFile[mn] = name;
  RMUsed[mn] = -1;
  // The loops below write only the 255 of ink pixels, so the 0 elsewhere comes from this call.
  M.redim(B.lbound(1), B.ubound(1), B.lbound(2), B.ubound(2), 1, 1);
  const size_t w = B.rowStride();
  for (int32_t y = B.lbound(2); y <= B.ubound(2); ++y) {
    float* m = M.row(y, 1);
    for (int32_t b = 1; b <= n; ++b) {
      const float* s = B.row(y, b);
      // The bands add up to one mask: a later band can set a pixel but never clear it. Exactly 0.5
      // is not ink.
      for (size_t i = 0; i < w; ++i)
        if (s[i] > 0.5f) m[i] = 255;
    }
  }
}

void releaseUnlessTesting(FIXMatrix& M, int32_t n) {
  if (TestFlag != -1) DIPRegFree(M, n);
}

}  // namespace qlb
