#include "projection/transformator.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/coords.h"
#include "geometry/kernels.h"
#include "projection/engine_frame.h"
#include "registers/registers.h"
#include "rta/tables.h"

namespace qlb {

namespace {

// The rows of the target: runs the program for every pixel and fills it from the source.
// False when the user aborted (the text is written, the code stays).
bool transformRows(const FIXMatrix& S, int32_t sn, FIXMatrix& T, const FIXHeader& sourceHdr,
                   const FIXHeader& targetHdr, int32_t mode) {
  const RttEngineTexts& texts = rttTexts(RttEngine::Transformator);
  const RttGeoAxes to(targetHdr), from(sourceHdr);
  const int32_t bands = std::min(S.ubound(3), T.ubound(3));
  // Validity bounds of the unrounded source position: the whole source matrix for the
  // nearest neighbour, three pixels inside it for the 4 x 4 kernels.
  const int32_t inset = mode == 1 ? 0 : 3;
  const double sx0 = S.lbound(1) + inset, sx1 = S.ubound(1) - inset;
  const double sy0 = S.lbound(2) + inset, sy1 = S.ubound(2) - inset;
  const char* suffix = mode == 1 ? ", next neighbour" : ", bilinear or cubic";
  const char* abortText = mode == 1 ? texts.processAbort : "Projection engine T: Process aborted.";
  BandValues values;
  values.redim(bands);
  int32_t kernelMode = mode;
  for (int32_t j = T.lbound(2); j <= T.ubound(2); ++j) {
    const double gy = to.swy + to.py * (j - 1);
    for (int32_t i = T.lbound(1); i <= T.ubound(1); ++i) {
      if (!RttRunAt(to.geoX(i), gy, abortText)) return false;
      const double sx = (RTASymbols[RTAAdrX2].Value - from.swx) / from.px + 1;
      const double sy = (RTASymbols[RTAAdrY2].Value - from.swy) / from.py + 1;
      if (!(sx >= sx0 && sx <= sx1 && sy >= sy0 && sy <= sy1)) continue;
      if (mode == 1) {
        const int32_t si = RttHalf(sx);
        const int32_t sj = RttHalf(sy);
        for (int32_t b = 1; b <= bands; ++b) T(i, j, b) = S(si, sj, b);
      } else {
        SUBGeoLagrangePixel(S, sn, values, 0, sx, sy, kernelMode);
        for (int32_t b = 1; b <= bands; ++b) T(i, j, b) = values(b);
      }
    }
    if (DIPProgress(j, texts.progressPrefix + RTAProgName + suffix) == -1) return false;
  }
  return true;
}

}  // namespace

void SUBRttTransformator(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& mode, std::string& program) {
  mode = std::clamp(mode, 1, 4);
  const RttEngineTexts& texts = rttTexts(RttEngine::Transformator);
  RttRunFramedEngine(texts, program, sn, 0, T, tn, [&](const FIXHeader& target) {
    if (!transformRows(S, sn, T, RMHdr[sn], target, mode)) return false;
    if (mode != 1) platform().setProgressValue(0);
    return true;
  });
}

}  // namespace qlb
