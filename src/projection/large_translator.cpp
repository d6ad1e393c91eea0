#include "projection/large_translator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/bytematrix.h"
#include "fix/file_ops.h"
#include "fix/rows.h"
#include "geometry/kernels.h"
#include "geometry/resample.h"
#include "projection/engine_frame.h"

namespace qlb {

namespace {

constexpr uint8_t kRefused = 54;
const char* const kModeNames[] = {"next neighbour", "bilinear", "bicubic", "bicibic Hermite"};

std::string codeText(const char* text) { return text + std::to_string(FIXErrCode); }

// The files mounted for row access: the generators (read only, closed untouched) and the
// target (closed with its header). Each open one is closed once however the engine ends.
struct TranslatorFiles {
  FIXHeader genHdr[2], targetHdr;
  int16_t genNo[2] = {0, 0}, targetNo = 0;

  ~TranslatorFiles() {
    const uint8_t code = FIXErrCode;
    close();
    if (code != 0) FIXErrCode = code;
  }
  // False (the code set) when the target could not be closed.
  bool close() {
    for (int k = 0; k < 2; ++k)
      if (genNo[k] != 0) FIXLinQuit(genHdr[k], genNo[k]);
    genNo[0] = genNo[1] = 0;
    FIXErrCode = 0;
    if (targetNo != 0) {
      FIXLinClose(targetHdr, targetNo);
      targetNo = 0;
    }
    return FIXErrCode == 0;
  }
};

void refuse(TranslatorFiles& f, const char* text) {
  MessageRequest box;
  box.text = text;
  platform().messageBox(box);
  f.close();
  FIXErrCode = kRefused;
}

// Every target row from the source at the generators' positions. False when the engine ends.
bool translationPass(TranslatorFiles& f, const FIXByteMatrix& S, const FIXHeader& sourceHdr, int32_t mode,
                     double shift, bool twoFiles) {
  Platform& pf = platform();
  const int32_t X = f.genHdr[0].ImgXXXX, Y = f.genHdr[0].ImgYYYY;
  const int32_t bands = std::min(S.ubound(3), f.targetHdr.ImgNofB);
  const RttGeoAxes from(sourceHdr);
  const std::string progress = std::string(rttTexts(RttEngine::LargeTranslator).progressPrefix) + kModeNames[mode - 1];
  const int32_t inset = mode == 1 ? 0 : 3;
  const double x0 = S.lbound(1) + inset, x1 = S.ubound(1) - inset;
  const double y0 = S.lbound(2) + inset, y1 = S.ubound(2) - inset;
  FIXLine genRow[2], targetRow;
  targetRow.redim(X, f.targetHdr.ImgNofB);
  BandValues values;
  values.redim(S.ubound(3));
  int32_t kernelMode = mode;
  pf.setProgressRange(0, static_cast<float>(Y) / 20);
  pf.setAuxText("TRANSLATION PASS");
  for (int32_t j = 1; j <= Y; ++j) {
    for (int k = 0; k < (twoFiles ? 2 : 1); ++k) {
      int32_t r = j;
      FIXLinRead(f.genHdr[k], genRow[k], f.genNo[k], r);
      if (FIXErrCode != 0) {
        pf.setStatusText(codeText("Generator image access error, error code "));
        return false;
      }
    }
    // A new file reads as zeros: the target row starts so, and untouched pixels stay 0.
    for (int32_t b = 1; b <= targetRow.ubound(2); ++b) std::fill_n(targetRow.ptr(1, b), X, 0.0f);
    const float* gx = genRow[0].ptr(1, 1);
    const float* gy = twoFiles ? genRow[1].ptr(1, 1) : genRow[0].ptr(1, 2);
    for (int32_t i = 1; i <= X; ++i) {
      const double sx = from.imgX(RttShifted(gx[i - 1], shift)), sy = from.imgY(gy[i - 1]);
      if (!(sx >= x0 && sx <= x1 && sy >= y0 && sy <= y1)) continue;
      if (mode == 1) {
        const int32_t si = RttHalf(sx), sj = RttHalf(sy);
        for (int32_t b = 1; b <= bands; ++b) targetRow(i, b) = S(si, sj, b);
      } else {
        SUBGeoLagrangePixelLarge(S, 0, values, 0, sx, sy, kernelMode);
        for (int32_t b = 1; b <= bands; ++b) targetRow(i, b) = values(b);
      }
    }
    int32_t r = j;
    FIXLinWrite(f.targetHdr, targetRow, f.targetNo, r);
    if (FIXErrCode != 0) {
      pf.setStatusText(codeText("Target file write error, error code "));
      return false;
    }
    if (DIPProgress(j, progress) == -1) return false;
  }
  return true;
}

}  // namespace

void SUBRttLargeTranslator(std::string& source, std::string& generatorX, std::string& target, int32_t& mode,
                           double& shift, std::string& generatorY) {
  mode = std::clamp(mode, 1, 4);
  shift = RttClampShift(shift);
  Platform& pf = platform();
  qlbTrap([&] {
    FIXErrCode = 0;
    const bool twoFiles = !generatorY.empty();
    pf.setAuxText("OPEN");
    FIXHeader sourceHdr;
    FIXByteMatrix S;
    FIXBytRead(sourceHdr, S, source, FixUi::StatusAndProgress);
    if (FIXErrCode != 0) {
      pf.setStatusText(codeText("Source file open error, error code "));
      return;
    }
    TranslatorFiles files;
    FIXLinOpen(files.genHdr[0], files.genNo[0], generatorX);
    if (FIXErrCode != 0) {
      pf.setStatusText(codeText("Generator image mount error, error code "));
      return;
    }
    if (twoFiles) {
      FIXLinOpen(files.genHdr[1], files.genNo[1], generatorY);
      if (FIXErrCode != 0) {
        pf.setStatusText(codeText("2nd generator image mount error, error code "));
        return;
      }
      if (files.genHdr[0].ImgXXXX != files.genHdr[1].ImgXXXX || files.genHdr[0].ImgYYYY != files.genHdr[1].ImgYYYY)
        return refuse(files, "Projection engine/large-image translator: Different X/Y generator image size. Abort.");
    } else if (files.genHdr[0].ImgNofB < 2) {
      return refuse(files, "Projection engine/large-image translator: Generator image has less than 2 bands. Abort.");
    }
    files.targetHdr = sourceHdr;
    SUBGeoTargetTakeGeometry(files.genHdr[0], files.targetHdr);
    files.targetHdr.ImgDTyp = "BYTE";
    pf.setAuxText("INIT PASS");
    FIXFilInit(files.targetHdr, target, FixUi::StatusAndProgress);
    if (FIXErrCode != 0) {
      pf.setStatusText(codeText("Target file initialization error, error code "));
      return;
    }
    FIXLinOpen(files.targetHdr, files.targetNo, target);
    if (FIXErrCode != 0) {
      pf.setStatusText(codeText("Target file mount error, error code "));
      return;
    }
    if (!translationPass(files, S, sourceHdr, mode, shift, twoFiles)) return;
    pf.setProgressValue(0);
    pf.setAuxText("");
    S = FIXByteMatrix();
    if (!files.close()) return;
    pf.setStatusText("Projection engine/large-image translator: Finished.");
    pf.setProgressValue(0);
  });
}

}  // namespace qlb
