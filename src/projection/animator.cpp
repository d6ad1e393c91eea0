#include "projection/animator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "exchange/bmp.h"
#include "exchange/tif_write.h"
#include "fix/image_io.h"
#include "projection/engine_frame.h"
#include "projection/generator.h"
#include "projection/translator.h"
#include "registers/registers.h"
#include "rta/processor.h"
#include "rta/tables.h"

namespace qlb {

namespace {

constexpr int32_t kFrame = 26, kGenerator = 27;

// RM26 and RM27 are scratch registers of the engine: released however it ends.
struct ScratchRegisters {
  ~ScratchRegisters() {
    DIPRegFree(RMMatrix(kFrame), kFrame);
    DIPRegFree(RMMatrix(kGenerator), kGenerator);
  }
};

// Every frame from longitude 0 while it is 360 or less. False when the frames stopped early.
bool frames(FIXMatrix& S, int32_t sn, int32_t steps, int32_t format, const std::string& root, int32_t mode) {
  Platform& pf = platform();
  const double step = 360.0 / steps;
  for (double lon = 0; lon <= 360; lon += step) {  // summed, not k x step: the frame count rests on it
    const std::string name = RttAnimatorFrameName(root, lon, format);
    pf.setAuxText("LONGITUDE " + commaToPoint(formatPattern(lon, "000.00")));
    double shift = lon;
    int32_t frameMode = mode;
    SUBRttTranslator(S, sn, RMMatrix(kGenerator), kGenerator, RMMatrix(kFrame), kFrame, frameMode, shift);
    if (FIXErrCode != 0) return false;
    if (format == 0)
      EXCTifWrite(RMMatrix(kFrame), kFrame, name, -1, "");
    else if (format == 1)
      EXCBmpWrite(RMMatrix(kFrame), kFrame, name, -1, "");
    else
      FIXMatWrite(RMHdr[kFrame], RMMatrix(kFrame), name, FixUi::StatusAndProgress);
    if (FIXErrCode != 0) return false;
    pf.processEvents();
    if (DIPProgress(0, "Projection engine A, Resampling") == -1) return false;
    pf.showRegisterQuietly(kFrame);
  }
  return true;
}

}  // namespace

std::string RttAnimatorRoot(const std::string& name) {
  // Only the file name's last "." ends the root: a folder named "a.b" is part of it. A name
  // without one leaves an empty root in the folder the user chose, not in the working folder.
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
  return name.substr(0, dot);
}

std::string RttAnimatorFrameName(const std::string& root, double longitude, int32_t format) {
  static const char* const kExtensions[] = {".tif", ".bmp", ".fix"};
  return root + "_" + formatPattern(longitude * 100, "00000") + kExtensions[std::clamp(format, 0, 2)];
}

void SUBRttAnimator(FIXMatrix& S, int32_t sn, int32_t& steps, int32_t& format, std::string& program,
                    std::string& rootName, int32_t& mode) {
  if (format < 0 || format > 2) format = 0;
  steps = std::clamp(steps, 2, 36000);
  const RttEngineTexts& texts = rttTexts(RttEngine::Animator);
  Platform& pf = platform();
  ScratchRegisters scratch;
  qlbTrap([&] {
    const std::string root = RttAnimatorRoot(rootName);
    const std::string text = RttReadProgram(program);
    FIXErrCode = 0;
    RMFile[kGenerator] = "<Animation generator image>";
    RMUsed[kGenerator] = -1;
    FIXHeader hdr;
    if (!RttTargetFrame(texts, hdr)) return;
    RttGeneratorHeader(hdr, 2);
    RMHdr[kGenerator] = hdr;
    if (RttRefuseEmptyProgram(texts, text)) return;
    RTAEngineLock lock;
    // The accumulator's geometry is the program's source, as for engine G.
    if (!SUBRttSetup(lock, text, RMHdr[sn], hdr, texts)) return;
    pf.setAuxText("GENERATOR ...");
    if (!RttStoreTarget(texts, hdr, RMMatrix(kGenerator), kGenerator)) return;
    platform().setProgressRange(0, static_cast<float>(RMMatrix(kGenerator).ubound(2)) / 20);
    if (!RttCoordinateRows(RMMatrix(kGenerator), hdr, std::string(texts.progressPrefix) + "generation, " + RTAProgName,
                           texts.processAbort, false))
      return;
    pf.setProgressValue(0);
    RttEndReport("Projection engine A: Generator image complete.",
                 "Projection engine A: Generator image complete: No error.");
    pf.showRegister(kGenerator);
    if (!frames(S, sn, steps, format, root, mode)) {
      pf.setStatusText("Projection engine/animator, resampling: Aborted.");
      pf.setAuxText("");
      return;
    }
    pf.setAuxText("");
    pf.setStatusText("Projection engine/Animator, " + RTAProgName + ": Fertig.");
  });
}

}  // namespace qlb
