/*
 * Resamples a byte image into a new geometry by looking up, for each target pixel, the source
 * position a generator stored for it. SUBRttLargeTranslator loads the source whole, because
 * positions may fall anywhere in it, while translationPass handles generator and target one row at
 * a time. The files share LIHdr through fixed slots. The target's header is put together from the
 * source's and the generator's, so both are read and checked before the target is created, and a
 * refusal leaves no target behind.
 */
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
#include "huge/targets.h"
#include "projection/engine_frame.h"
#include "projection/row_files.h"
#include "registers/registers.h"

namespace qlb {

namespace {

// Indexed by mode - 1; the clamp at the start of SUBRttLargeTranslator keeps that index within 0
// .. 3.
const char* const kModeNames[] = {"next neighbour", "bilinear", "bicubic", "bicibic Hermite"};

// LIHdr slots of the files: the generators are read only (closed untouched), the target is
// built under a temporary name and takes its own only at a good end or an abort.
constexpr int32_t kGeneratorSlot = 1, kTargetSlot = 2, kGeneratorYSlot = 3;

void refuse(const char* text) {
  platform().showMessage(text);
  FIXErrCode = err::BandAboveCount;
}

// Every target row from the source at the generators' positions. False when the engine ends.
bool translationPass(RttRowFiles& files, const FIXByteMatrix& S, const FIXHeader& sourceHdr, int32_t mode,
                     double shift, bool twoFiles) {
  Platform& pf = platform();
  const FIXHeader& targetHdr = LIHdr[kTargetSlot];
  const int32_t X = LIHdr[kGeneratorSlot].ImgXXXX, Y = LIHdr[kGeneratorSlot].ImgYYYY;
  const int32_t bands = std::min(S.ubound(3), targetHdr.ImgNofB);
  const int32_t genSlot[2] = {kGeneratorSlot, kGeneratorYSlot};
  const RttGeoAxes from(sourceHdr);
  const std::string progress = std::string(rttTexts(RttEngine::LargeTranslator).progressPrefix) + kModeNames[mode - 1];
  // Modes 2 to 4 work from neighbours around the position, so three pixels are held back at each
  // edge of the matrix: with bounds 1 and 100 they admit 4 .. 97, while mode 1 admits 1 .. 100.
  const int32_t inset = mode == 1 ? 0 : 3;
  const double x0 = S.lbound(1) + inset, x1 = S.ubound(1) - inset;
  const double y0 = S.lbound(2) + inset, y1 = S.ubound(2) - inset;
  // One set of buffers serves all rows. The target row is therefore zeroed again for each j, or
  // pixels skipped by the range check would repeat values of the row above.
  FIXLine genRow[2], targetRow;
  targetRow.redim(X, targetHdr.ImgNofB);
  BandValues values;
  values.redim(S.ubound(3));
  // The kernel gets its own copy, so the call cannot change the mode tested for each pixel.
  int32_t kernelMode = mode;
  pf.setProgressRange(0, static_cast<float>(Y) / 20);
  pf.setAuxText("TRANSLATION PASS");
  for (int32_t j = 1; j <= Y; ++j) {
    for (int k = 0; k < (twoFiles ? 2 : 1); ++k)
      if (!files.read(genSlot[k], genRow[k], j, "Generator image access error, error code ")) return false;
    // A new file reads as zeros: the target row starts so, and untouched pixels stay 0.
    for (int32_t b = 1; b <= targetRow.ubound(2); ++b) std::fill_n(targetRow.ptr(1, b), X, 0.0f);
    const float* gx = genRow[0].ptr(1, 1);
    const float* gy = twoFiles ? genRow[1].ptr(1, 1) : genRow[0].ptr(1, 2);
    for (int32_t i = 1; i <= X; ++i) {
      // The shift applies to x' alone, before it is turned into a source column; y' is converted
      // as it was stored.
      const double sx = from.imgX(RttShifted(gx[i - 1], shift)), sy = from.imgY(gy[i - 1]);
      // Written as a negated condition so that a NaN position, which fails each comparison, is
      // skipped too. Empty generator pixels have no test of their own: -9999 is converted like
      // another value and meets this same range check.
      if (!(sx >= x0 && sx <= x1 && sy >= y0 && sy <= y1)) continue;
      if (mode == 1) {
        const int32_t si = RttHalf(sx), sj = RttHalf(sy);
        for (int32_t b = 1; b <= bands; ++b) targetRow(i, b) = S(si, sj, b);
      } else {
        // One call delivers the bands together, so the buffer is sized by the source's band count
        // and the loop copies those the target has.
        SUBGeoLagrangePixelLarge(S, 0, values, 0, sx, sy, kernelMode);
        for (int32_t b = 1; b <= bands; ++b) targetRow(i, b) = values(b);
      }
    }
    if (!files.write(kTargetSlot, targetRow, j, "Target file write error, error code ")) return false;
    if (DIPProgress(j, progress) == -1) return false;
  }
  return true;
}

}  // namespace

void SUBRttLargeTranslator(std::string& source, std::string& generatorX, std::string& target, int32_t& mode,
                           double& shift, std::string& generatorY) {
  // Both parameters are references, so the caller gets the corrected values back: mode 0 becomes
  // 1, mode 9 becomes 4.
  mode = std::clamp(mode, 1, 4);
  shift = RttClampShift(shift);
  Platform& pf = platform();
  const RttEngineTexts& texts = rttTexts(RttEngine::LargeTranslator);
  qlbTrap([&] {
    FIXErrCode = 0;
    if (huge::hugeTargetRefused(texts.reportName, target, {source, generatorX, generatorY})) return;
    const bool twoFiles = !generatorY.empty();
    pf.setAuxText("OPEN");
    FIXHeader sourceHdr;
    FIXByteMatrix S;
    FIXBytRead(sourceHdr, S, source, FixUi::StatusAndProgress);
    if (FIXErrCode != 0) {
      pf.setStatusText("Source file open error, error code " + std::to_string(FIXErrCode));
      return;
    }
    RttRowFiles files(RttCodeWords::Code);
    if (!files.open(kGeneratorSlot, generatorX, "Generator image mount error, error code ")) return;
    const FIXHeader& genX = LIHdr[kGeneratorSlot];
    if (twoFiles) {
      if (!files.open(kGeneratorYSlot, generatorY, "2nd generator image mount error, error code ")) return;
      const FIXHeader& genY = LIHdr[kGeneratorYSlot];
      if (genX.ImgXXXX != genY.ImgXXXX || genX.ImgYYYY != genY.ImgYYYY) {
        // Closing comes before the refusal because quitAll leaves code 0; in the other order the
        // refusal's code would be lost.
        files.quitAll();
        return refuse("Projection engine/large-image translator: Different X/Y generator image size. Abort.");
      }
    } else if (genX.ImgNofB < 2) {
      files.quitAll();
      return refuse("Projection engine/large-image translator: Generator image has less than 2 bands. Abort.");
    }
    FIXHeader& targetHdr = LIHdr[kTargetSlot];
    // The order matters: the source's header brings bands and radiometry, the generator's geometry
    // then replaces the source's, and the type is set last. All of it must stand before create,
    // which sizes the file from this slot.
    targetHdr = sourceHdr;
    SUBGeoTargetTakeGeometry(genX, targetHdr);
    targetHdr.ImgDTyp = "BYTE";
    pf.setAuxText("INIT PASS");
    if (!files.create(kTargetSlot, target, "Target file initialization error, error code ",
                      "Target file mount error, error code "))
      return;
    // An abort keeps the target with the rows done so far; a failure keeps no target.
    if (!translationPass(files, S, sourceHdr, mode, shift, twoFiles)) return files.keepIfAborted();
    pf.setProgressValue(0);
    pf.setAuxText("");
    // The source is no longer needed after the pass, so its memory is released before the files
    // are closed.
    S = FIXByteMatrix();
    if (!files.closeAll("Target file write error, error code ")) return;
    pf.setStatusText("Projection engine/large-image translator: Finished.");
    pf.setProgressValue(0);
  });
}

}  // namespace qlb
