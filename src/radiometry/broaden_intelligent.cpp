/*
 * Prepares alpha, colour, mask and grown foreground of the drawing in global scratch registers,
 * then blends the drawing over the background row by row. The stages run in a fixed order, since
 * later ones take registers filled by earlier ones, and the first failure ends them. The final
 * pass runs only after a complete preparation.
 */
#include "radiometry/broaden_intelligent.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "filters/kernel.h"
#include "radiometry/alpha.h"
#include "radiometry/frame_lookup.h"
#include "radiometry/knockout.h"
#include "radiometry/knockout_stages.h"
#include "radiometry/overlay_common.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr const char* kName = "Intelligent broadening";

// The final pass; false after an abort.
bool operate(FIXMatrix& A, const FIXHeader& ha, const FIXHeader& hb, FIXMatrix& out, int32_t n, float g) {
  // One lookup, built on RM27, serves RM20, RM26, RM27 and RM28, so these four must share B's
  // pixel grid.
  const FrameLookup lookup(A, ha, hb, RM27);
  setOverlayProgressMaximum(A);
  const size_t cols = A.rowStride();
  std::vector<float> alpha(cols), mask(cols), fg(cols), lift(cols);
  std::vector<std::vector<float>> colour(n, std::vector<float>(cols));
  for (int32_t y = A.lbound(2); y <= A.ubound(2); ++y) {
    lookup.gather(RM20, y, 1, alpha.data());
    lookup.gather(RM27, y, 1, mask.data());
    lookup.gather(RM28, y, 1, fg.data());
    for (int32_t b = 1; b <= n; ++b) lookup.gather(RM26, y, b, colour[b - 1].data());
    // RM30 was made from A, so A's own row number fits and no lookup is needed.
    const float* bg = RM30.row(y, 1);
    for (size_t i = 0; i < cols; ++i) {
      // e is the contrast still lacking, r the share of the background to remove for it. With g =
      // 51, fg = 255, bg = 230 and mask 1, e = 26, r = 0.113 and s = 1, so 230 drops to 204, just
      // 51 below fg. Almost inkless background is not divided by, and r stops at 1.
      const double e = std::max(0.0, double(g) - (double(fg[i]) - bg[i]));
      const double r = std::min(bg[i] > 0.1f ? e / bg[i] : 0.0, 1.0);
      const double s = std::clamp(double(fg[i]) / 255, 0.0, 1.0);
      lift[i] = static_cast<float>(1 - mask[i] * r * s);
    }
    for (int32_t b = 1; b <= n; ++b) {
      const float* a = A.row(y, b);
      const float* c = colour[b - 1].data();
      float* t = out.row(y, b);
      for (size_t i = 0; i < cols; ++i) {
        const double v = (1 - double(alpha[i])) * a[i] * lift[i] + double(alpha[i]) * c[i];
        // std::clamp would hand a NaN through, so it is tested first and stored as 0.
        t[i] = static_cast<float>(std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 255.0));
      }
    }
    if (DIPProgress(y, kName) != 0) return false;
  }
  return true;
}

// The preparation stages; false after an abort or a failure inside one of them.
bool prepare(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, int32_t width, int32_t k) {
  announceStage("ALPHA PASS");
  SUBAriAlphaSeparate(B, bn, RM26, 26);
  RMFile[26] = "<Foreground/full color>";
  RMFile[20] = "<Foreground/alpha image>";
  if (stageFailed()) return false;

  announceStage("BGR PASS");
  // True means failure here, the opposite of this function's own result.
  if (knockoutMaxBand(A, an, RM30, 30)) return false;
  RMFile[30] = "<Pseudo background>";

  announceStage("MONO PASS");
  if (knockoutMaxBand(B, bn, RM29, 29)) return false;
  RMFile[29] = "<Proto signature>";

  announceStage("1ST FILTER BLOCK");
  if (knockoutGrowProto(width)) return false;
  RMFile[28] = "<>";

  announceStage("2ND FILTER BLOCK");
  knockoutErode(RM29, 29, RM31, 31);
  if (stageFailed()) return false;

  announceStage("MASK GENERATION");
  knockoutMask(RM28, 28, RM27, 27);
  if (stageFailed()) return false;
  RMFile[27] = "<Broadening mask>";

  announceStage("MASK FILTER");
  SUBAriEdgeSmooth(RM27, 27, RM31, 31, k, true);
  if (stageFailed()) return false;

  announceStage("3RD FILTER BLOCK");
  // Must follow the mask stage, which still needs the earlier RM28; the final pass reads the new
  // one as its foreground.
  if (knockoutGrowAgain(width)) return false;
  RMFile[28] = "<Pseudo foreground>";

  announceStage("4TH FILTER BLOCK");
  knockoutErode(RM29, 29, RM31, 31);
  releaseUnlessTesting(RM31, 31);
  return !stageFailed();
}

}  // namespace

void SUBAriBroadenIntelligent(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& T, int32_t tn,
                              int32_t& width, int32_t& difference, int32_t& durability) {
  bool aborted = false;
  qlbTrap([&] {
    checkOverlayRegisters({an, bn, tn});
    // Copies, not references: if tn equals bn, the header assignment below would replace the
    // geometry the final pass needs for B.
    const FIXHeader ha = RMHdr[an], hb = RMHdr[bn];
    if (!(ha.RadMode == hb.RadMode)) {
      FIXErrCode = err::BandError;
      return;
    }
    const int32_t n = A.ubound(3);
    durability = std::clamp(durability, 0, 100);
    difference = std::clamp(difference, 0, 100);
    const float g = static_cast<float>(difference / 100.0 * 255);
    FIRMatrix.fill(1);
    RMHdr[tn] = ha;
    RMUsed[tn] = -1;
    // The redim below comes before A and B are read, so a target that is also an input has to be
    // flagged here.
    TargetMatrix target(T, &T == &A || &T == &B);
    FIXMatrix& out = target.get();
    out.redim(A.lbound(1), A.ubound(1), A.lbound(2), A.ubound(2), 1, n);
    width = std::min(width, 20);
    if (!prepare(A, an, B, bn, width, SUBAriSmoothingSize(width, durability))) {
      aborted = true;
      return;
    }
    announceStage("OP PASS");
    if (operate(A, ha, hb, out, n, g)) platform().setStatusText(std::string(kName) + ": Finished.");
  });
  if (!aborted) return;
  if (TestFlag != -1)
    for (int32_t r = 26; r <= 31; ++r) DIPRegFree(RMMatrix(r), r);
  // Other preparation failures release the registers too, but only an abort gets this text.
  if (FIXErrCode == err::Abort) platform().setStatusText(std::string(kName) + ": aborted.");
}

}  // namespace qlb
