/*
 * Blends a signature image into a target and weakens the target around it, using auxiliary images
 * kept in registers from call to call. PLTPointSign clamps the settings, prepare refreshes the
 * caches that no longer fit, and place then maps the signature's pixels through geo coordinates
 * onto target pixels. The stages run in a fixed order because later ones work on registers filled
 * by earlier ones. A stage that fails or is aborted ends the chain before place is reached.
 */
#include "plot/point_sign.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "filters/kernel.h"
#include "fix/coords.h"
#include "plot/tips.h"
#include "radiometry/alpha.h"
#include "radiometry/knockout.h"
#include "radiometry/knockout_stages.h"
#include "radiometry/overlay_common.h"
#include "registers/registers.h"

namespace qlb {

int32_t PLTPointSignWidth = 0;
int32_t PLTPointSignOpacity = 0;
int32_t PLTPointSignDurability = 0;
std::string PLTPointSignBgName;
std::string PLTPointSignSrcName;

void resetPointSign() {
  PLTPointSignWidth = PLTPointSignOpacity = PLTPointSignDurability = 0;
  PLTPointSignBgName.clear();
  PLTPointSignSrcName.clear();
}

namespace {

// The cache may be larger than the image, and only columns and rows are compared; the band count
// is not looked at.
bool covers(const FIXMatrix& cache, const FIXMatrix& M) {
  return cache.hasDims() && M.hasDims() && cache.lbound(1) <= M.lbound(1) && cache.ubound(1) >= M.ubound(1) &&
         cache.lbound(2) <= M.lbound(2) && cache.ubound(2) >= M.ubound(2);
}

// The whole index nearest to v when it lies in lo .. hi.
bool nearestInside(double v, int32_t lo, int32_t hi, int32_t& out) {
  const double r = std::nearbyint(v);
  if (!(r >= lo && r <= hi)) return false;
  out = static_cast<int32_t>(r);
  return true;
}

// The signature's preparation stages; false after an abort or a failure.
bool prepareSignature(FIXMatrix& S, int32_t sn, int32_t width, int32_t durability) {
  const std::string& name = RMFile[sn];
  announceStage("ALPHA PASS");
  SUBAriAlphaSeparate(S, sn, RM26, 26);
  RMFile[20] = RMFile[26] = name;
  if (stageFailed()) return false;

  announceStage("MONO PASS");
  if (knockoutMaxBand(S, sn, RM29, 29)) return false;
  RMFile[29] = name;

  announceStage("1ST FILTER BLOCK");
  if (knockoutGrowProto(width)) return false;
  // RM28 carries a placeholder name until its second growth is done, so a run stopped in between
  // does not pass signatureCached as this signature.
  RMFile[28] = "<Work image>";

  announceStage("2ND FILTER BLOCK");
  announceStage("MASK PASS");
  knockoutMask(RM28, 28, RM27, 27);
  if (stageFailed()) return false;
  SUBAriEdgeSmooth(RM27, 27, RM31, 31, SUBAriSmoothingSize(width, durability), true);
  if (stageFailed()) return false;
  RMFile[27] = name;

  announceStage("3RD FILTER BLOCK");
  if (knockoutGrowAgain(width)) return false;
  RMFile[28] = name;

  announceStage("4TH FILTER BLOCK");
  knockoutErode(RM29, 29, RM31, 31);
  if (stageFailed()) return false;
  // Set only after the stages have all passed: a run cut short under a new name leaves the old
  // key, and the next call prepares again.
  PLTPointSignSrcName = name;
  return true;
}

bool signatureCached(const FIXMatrix& S, int32_t sn) {
  // Width and durability are not compared, so changing them alone does not rebuild the masks; a
  // caller has to break a key for that.
  if (RMFile[sn] != PLTPointSignSrcName) return false;
  for (int32_t r : {20, 26, 27, 28, 29})
    if (RMFile[r] != RMFile[sn] || !covers(RMMatrix(r), S)) return false;
  return true;
}

bool prepare(FIXMatrix& T, int32_t tn, FIXMatrix& S, int32_t sn, int32_t width, int32_t durability) {
  FIRMatrix.fill(1);
  if (RMFile[tn] != RMFile[30] || RMFile[tn] != PLTPointSignBgName || !covers(RM30, T)) {
    announceStage("BGR PASS");
    if (knockoutMaxBand(T, tn, RM30, 30)) return false;
    RMFile[30] = RMFile[tn];
    PLTPointSignBgName = RMFile[tn];
  }
  return signatureCached(S, sn) || prepareSignature(S, sn, width, durability);
}

void place(FIXMatrix& T, int32_t tn, FIXMatrix& S, int32_t sn, double px, double py, float level) {
  Platform& p = platform();
  p.setProgressRange(p.progress().Min, static_cast<float>(S.ubound(2) / 20.0));
  const FIXHeader& hs = RMHdr[sn];
  const FIXHeader& ht = RMHdr[tn];
  const int32_t bands = S.ubound(3);
  const int32_t written = std::min(bands, T.ubound(3));
  std::vector<float> Z(written);
  for (int32_t i = S.lbound(2); i <= S.ubound(2); ++i) {
    if (i >= T.lbound(2) && i <= T.ubound(2)) {
      for (int32_t j = std::max(S.lbound(1), T.lbound(1)); j <= std::min(S.ubound(1), T.ubound(1)); ++j) {
        double gx, gy, tx, ty;
        FIXCoordImgToGeo(hs, j, i, gx, gy);
        FIXCoordGeoToImg(ht, gx + px, gy + py, tx, ty);
        int32_t bx, by;
        float bg = 0;
        // The background comes from RM30 and not from T, which may already hold earlier
        // signatures; outside RM30 it counts as 0.
        if (nearestInside(tx, RM30.lbound(1), RM30.ubound(1), bx) &&
            nearestInside(ty, RM30.lbound(2), RM30.ubound(2), by))
          bg = RM30(bx, by, 1);
        int32_t ox, oy;
        if (!nearestInside(tx, T.lbound(1), T.ubound(1), ox) || !nearestInside(ty, T.lbound(2), T.ubound(2), oy))
          continue;
        const float alpha = RM20(j, i, 1), mask = RM27(j, i, 1), dil = RM28(j, i, 1), ero = RM29(j, i, 1);
        // With level 127.5, dil 200 and bg 100, e is 27.5 and f is 0.275. At mask 1, alpha 0 and
        // ero 0 an old value of 100 then becomes 72.5. A background of 0.1 or less gives f = 0,
        // which avoids dividing by nearly nothing.
        const double e = std::max(0.0, double(level) - (double(dil) - bg));
        const double f = bg <= 0.1f ? 0.0 : std::min(e / bg, 1.0);
        bool changed = false;
        for (int32_t k = 1; k <= written; ++k) {
          const double c = k <= RM26.ubound(3) ? RM26(j, i, k) : 0.0;
          const float old = T(ox, oy, k);
          // Where ero exceeds 0.5 the old value is dropped entirely and only the signature's share
          // remains.
          const double v = ero <= 0.5f ? (1 - double(alpha)) * (1 - f * mask) * old + alpha * c : alpha * c;
          const float now = static_cast<float>(std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 255.0));
          changed = changed || now != old;
          Z[k - 1] = now;
        }
        if (changed) PLTTipPixel(T, tx, ty, Z);
      }
    }
    if (DIPProgress(i, "SVG point signature tool") != 0) return;
  }
  p.setProgressRange(p.progress().Min, 1);
}

}  // namespace

void PLTPointSign(FIXMatrix& T, int32_t tn, FIXMatrix& S, int32_t sn, double x, double y) {
  checkOverlayRegisters({tn, sn});
  const int32_t width = std::min(PLTPointSignWidth, 20);
  const int32_t opacity = std::clamp(PLTPointSignOpacity, 0, 100);
  const int32_t durability = std::clamp(PLTPointSignDurability, 0, 100);
  const float level = static_cast<float>(opacity / 100.0f) * 255;
  if (prepare(T, tn, S, sn, width, durability)) {
    // RM31 only served the preparation, so it is given up before placing; the call at the end
    // serves the path where prepare returned false.
    releaseUnlessTesting(RM31, 31);
    announceStage("OP PASS");
    place(T, tn, S, sn, x, y, level);
  }
  releaseUnlessTesting(RM31, 31);
}

}  // namespace qlb
