#include "projection/radio_engine.h"

#include <algorithm>

#include "core/errors.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/progress.h"
#include "projection/engine_frame.h"
#include "registers/registers.h"
#include "rta/processor.h"
#include "rta/tables.h"

namespace qlb {

namespace {


// Every band, row and column through the program. False when the user aborted.
bool radioRows(const FIXMatrix& S, FIXMatrix& T) {
  const RttEngineTexts& texts = rttTexts(RttEngine::Radio);
  // Only x changes between the runs, so an image of few grey values runs the program once per
  // value where the program allows it.
  RTARunMemo memo;
  const int32_t bands = std::min(S.ubound(3), T.ubound(3));
  const int32_t x0 = std::max(S.lbound(1), T.lbound(1)), x1 = std::min(S.ubound(1), T.ubound(1));
  const int32_t y0 = std::max(S.lbound(2), T.lbound(2)), y1 = std::min(S.ubound(2), T.ubound(2));
  for (int32_t b = 1; b <= bands; ++b) {
    const std::string progress = texts.progressPrefix + RTAProgName + ", band " + FIXRomanNumber(b);
    for (int32_t j = y0; j <= y1; ++j) {
      const float* s = S.ptr(x0, j, b);
      float* t = T.ptr(x0, j, b);
      for (int32_t k = 0; k <= x1 - x0; ++k) {
        RTASymbols[RTAAdrX].Value = s[k];
        memo.run();
        if (rttAborted()) {
          platform().setStatusText(texts.processAbort);
          return false;
        }
        t[k] = static_cast<float>(RttLimited(RTASymbols[RTAAdrX2].Value));
      }
      memo.flush();
      if (DIPProgress(j, progress) == -1) return false;
    }
  }
  return true;
}

}  // namespace

void SUBRttRadioEngine(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, std::string& program) {
  const RttEngineTexts& texts = rttTexts(RttEngine::Radio);
  qlbTrap([&] {
    const std::string text = RttReadProgram(program);
    FIXErrCode = 0;
    if (RttRefuseEmptyProgram(texts, text)) return;
    RTAEngineLock lock;
    if (!SUBRttSetup(lock, text, RMHdr[sn], RMHdr[tn], texts)) return;
    FIXHeader target = RMHdr[sn];
    if (!RttStoreTarget(texts, target, T, tn)) return;
    platform().setProgressRange(0, static_cast<float>(T.ubound(2)) / 20);
    if (!radioRows(S, T)) return;
    RttEndReport(texts.endName);
  });
}

}  // namespace qlb
