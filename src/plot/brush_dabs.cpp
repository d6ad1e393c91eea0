#include "plot/brush_dabs.h"

#include "plot/brush_tips.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "registers/registers.h"

namespace qlb {

namespace {

bool brushOn() {
  if (PLTInitDone == 0) PLTInit();
  return BRUSHSIZE != 0;
}

// The painting dabs go through geo coordinates in mode 2, the copying ones take the
// millimetres straight to pixels: both as the single-position and the figure conversions
// of the line layer do.
PLTPt paintPosition(int32_t reg, const PLTPt& p) { return PLTConvertSingle(reg, p); }
PLTPt copyPosition(int32_t reg, const PLTPt& p) { return PLTConvertFigure(reg, p, true); }

}  // namespace

void PLTBrush(FIXMatrix& M, int32_t reg, const PLTPt& p, std::span<const float> z) {
  if (!brushOn()) return;
  const PLTPt P = paintPosition(reg, p);
  PLTTipBrush(M, P[0], P[1], z);
}

void PLTCopyBrush(FIXMatrix& M, int32_t reg, const PLTPt& target, const PLTPt& source) {
  if (!brushOn()) return;
  const PLTPt T = copyPosition(reg, target), S = copyPosition(reg, source);
  PLTTipCopyBrush(M, T[0], T[1], S[0], S[1]);
}

void PLTCloneBrush(FIXMatrix& Ms, int32_t sreg, FIXMatrix& Mt, int32_t treg, const PLTPt& source,
                   const PLTPt& target) {
  if (!brushOn()) return;
  const PLTPt S = copyPosition(sreg, source), T = copyPosition(treg, target);
  PLTTipCloneBrush(Ms, Mt, S[0], S[1], T[0], T[1]);
}

void PLTFilterBrush(FIXMatrix& M, int32_t reg, const PLTPt& p) {
  if (!brushOn()) return;
  const PLTPt P = paintPosition(reg, p);
  const FIXHeader& h = RMHdr[reg];
  if (!(P[0] >= -15 && P[0] < h.ImgXXXX + 16.0 && P[1] >= -15 && P[1] < h.ImgYYYY + 16.0)) return;
  PLTTipFilterBrush(M, P[0], P[1]);
}

}  // namespace qlb
