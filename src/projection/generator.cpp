/*
 * Fills a two-band image with the coordinates an assembled program returns for each pixel
 * position. SUBRttGenerator leaves the preparation to RttRunFramedEngine and hands it
 * RttCoordinateRows as the row loop, which passes every position through the shared symbol table.
 * The program must therefore be assembled and the tables held before the loop starts.
 */
#include "projection/generator.h"

#include <cfloat>
#include <cmath>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "projection/engine_frame.h"
#include "registers/registers.h"
#include "rta/processor.h"
#include "rta/tables.h"

namespace qlb {

namespace {

// A program result stored as a 32-bit value: beyond its range the store overflows.
float stored(double v) {
  // Only finite values can fail here: 1e39 raises the overflow, while a NaN or an infinity is
  // stored as it is.
  if (std::isfinite(v) && std::fabs(v) > FLT_MAX) raiseFailure(rt::Overflow, "Overflow");
  return static_cast<float>(v);
}

}  // namespace

bool RttCoordinateRows(FIXMatrix& T, const FIXHeader& hdr, const std::string& progress, const char* abortText,
                       bool generatorRules) {
  const RttGeoAxes to(hdr);
  const int32_t x0 = T.lbound(1), x1 = T.ubound(1);
  for (int32_t j = T.lbound(2); j <= T.ubound(2); ++j) {
    const double gy = to.geoY(j);
    float* bx = T.ptr(x0, j, 1);
    float* by = T.ptr(x0, j, 2);
    for (int32_t i = x0; i <= x1; ++i) {
      RTASymbols[RTAAdrX].Value = to.geoX(i);
      RTASymbols[RTAAdrY].Value = gy;
      // The symbol table outlives a run, so a value left by the previous pixel would otherwise
      // carry over.
      if (generatorRules) RTASymbols[RTAAdrZ].Value = 0;
      RTAProcessor();
      if (rttAborted()) {
        platform().setStatusText(abortText);
        return false;
      }
      // A result of 1e37 is stored as 1e36 under the generator rules and unchanged without them.
      if (generatorRules) {
        bx[i - x0] = static_cast<float>(RttLimited(RTASymbols[RTAAdrX2].Value));
        by[i - x0] = static_cast<float>(RttLimited(RTASymbols[RTAAdrY2].Value));
      } else {
        bx[i - x0] = stored(RTASymbols[RTAAdrX2].Value);
        by[i - x0] = stored(RTASymbols[RTAAdrY2].Value);
      }
    }
    if (DIPProgress(j, progress) == -1) return false;
  }
  return true;
}

void SUBRttGenerator(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, std::string& program) {
  (void)S;  // only the source's header matters
  const RttEngineTexts& texts = rttTexts(RttEngine::Generator);
  RttRunFramedEngine(texts, program, sn, 2, T, tn, [&](const FIXHeader& target) {
    if (!RttCoordinateRows(T, target, texts.progressPrefix + RTAProgName, texts.processAbort, true)) return false;
    platform().setProgressValue(0);
    return true;
  });
}

}  // namespace qlb
