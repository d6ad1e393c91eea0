/*
 * Combines two images row by row into a target that takes A's geometry. Both operations check the
 * registers, clamp their parameter, prepare the target header and matrix, and then fetch B's
 * values through a FrameLookup for each row of A. The work runs inside qlbTrap, and the finished
 * flag lets the closing status text appear only when the last row was done.
 */
#include "radiometry/overlay.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/progress.h"
#include "radiometry/frame_lookup.h"
#include "radiometry/overlay_common.h"
#include "registers/registers.h"
#include "registers/target_matrix.h"

namespace qlb {

namespace {

constexpr float kFullInk = 255;

// Limits upwards only; values below 0 pass unchanged.
inline float capped(double v) {
  const float t = static_cast<float>(v);
  return t > kFullInk ? kFullInk : t;
}

}  // namespace

void SUBAriForegroundCopy(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& T, int32_t tn,
                          int32_t& weight) {
  bool finished = false;
  qlbTrap([&] {
    checkOverlayRegisters({an, bn, tn});
    // Copies, not references: tn may equal an or bn, and prepareOverlayTarget overwrites
    // RMHdr[tn].
    const FIXHeader ha = RMHdr[an], hb = RMHdr[bn];
    if (refuseOtherBandCounts(ha, hb)) return;
    weight = std::clamp(weight, 0, 100);
    const double w = weight / 100.0;
    int32_t n = A.ubound(3);
    clearFrame(B, bn);
    Platform& p = platform();
    p.setStatusText("Masking ...");
    // The mask is built with A's full band count, before differing colour models can reduce n to
    // 1. Ink in any band of B therefore still counts in a one-band result.
    buildInkMask(B, bn, n, RM30, 30, "<Mask image>");
    RMHdr[30].RadBLev = Fixed4::fromDouble(255);
    RMHdr[30].RadWLev = Fixed4::fromDouble(0);
    p.setStatusText("Masking: Finished.");
    n = prepareOverlayTarget(A, ha, hb, tn, "Foreground copy", true);
    // The flag tells the target that T is also a source, since out is redimensioned while A and B
    // are still to be read.
    TargetMatrix target(T, &T == &A || &T == &B);
    FIXMatrix& out = target.get();
    out.redim(A.lbound(1), A.ubound(1), A.lbound(2), A.ubound(2), 1, n);
    const FrameLookup lookup(A, ha, hb, B);
    const size_t cols = A.rowStride();
    std::vector<float> g(cols), m(cols);
    for (int32_t b = 1; b <= n; ++b) {
      setOverlayProgressMaximum(A);
      const std::string progress = "Foreground copy (band " + FIXRomanNumber(b) + ")";
      for (int32_t y = A.lbound(2); y <= A.ubound(2); ++y) {
        lookup.gather(B, y, b, g.data());
        // RM30 has B's column and row bounds, so the lookup made for B fits the mask too.
        lookup.gather(RM30, y, 1, m.data());
        const float* a = A.row(y, b);
        float* t = out.row(y, b);
        // With weight 30, a = 100 and g = 200 an ink pixel becomes 0.7 x 100 + 0.3 x 200 = 130;
        // without ink it stays 100.
        for (size_t i = 0; i < cols; ++i)
          t[i] = capped(m[i] != 0 ? (1 - w) * a[i] + w * g[i] : a[i]);
        if (DIPProgress(y, progress) != 0) return;
      }
    }
    releaseUnlessTesting(RM30, 30);
    finished = true;
  });
  if (finished) platform().setStatusText("Foreground copy: Finished.");
}

void SUBAriBackgroundCopy(FIXMatrix& A, int32_t an, FIXMatrix& B, int32_t bn, FIXMatrix& T, int32_t tn,
                          int32_t& percentage) {
  bool finished = false;
  qlbTrap([&] {
    checkOverlayRegisters({an, bn, tn});
    percentage = std::clamp(percentage, 0, 100);
    const double f = percentage / 100.0;
    const FIXHeader ha = RMHdr[an], hb = RMHdr[bn];
    // Band counts are not compared here: n follows A, and gather raises the run-time failure at
    // the first band that B lacks.
    const int32_t n = prepareOverlayTarget(A, ha, hb, tn, "Backgrond copy", true);
    TargetMatrix target(T, &T == &A || &T == &B);
    FIXMatrix& out = target.get();
    out.redim(A.lbound(1), A.ubound(1), A.lbound(2), A.ubound(2), 1, n);
    const FrameLookup lookup(A, ha, hb, B);
    setOverlayProgressMaximum(A);
    const size_t cols = A.rowStride();
    std::vector<float> g(cols);
    for (int32_t b = 1; b <= n; ++b) {
      const std::string progress = "Background copy (Band " + FIXRomanNumber(b) + ")";
      for (int32_t y = A.lbound(2); y <= A.ubound(2); ++y) {
        lookup.gather(B, y, b, g.data());
        const float* a = A.row(y, b);
        float* t = out.row(y, b);
        for (size_t i = 0; i < cols; ++i) {
          double v = a[i];
          if (g[i] > v) v = g[i];
          // The sum adds B's ink to a weakened A: a = 100, g = 60 and f = 0.5 give 110. Taking the
          // maximum keeps faint ink from lightening A: a = 200, g = 20 and f = 0.5 give only 120,
          // so 200 stays.
          const double s = a[i] * f + g[i];
          if (s > v) v = s;
          t[i] = capped(v);
        }
        if (DIPProgress(y, progress) != 0) return;
      }
    }
    finished = true;
  });
  if (finished) platform().setStatusText("Background copy: Finished.");
}

}  // namespace qlb
