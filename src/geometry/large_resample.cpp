#include "geometry/large_resample.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "core/errors.h"
#include "core/fileio.h"
#include "core/platform.h"
#include "core/progress.h"
#include "fix/bytematrix.h"
#include "fix/file_ops.h"
#include "fix/rows.h"
#include "geometry/kernels.h"
#include "core/globals.h"
#include "registers/registers.h"

namespace qlb {

FIXByteMatrix GEOByteMatrix;

namespace {

constexpr int32_t kSourceSlot = 0;   // geometry slot of the source's header
constexpr int32_t kTargetSlot = 2;   // large-image slot of the target's header
constexpr int32_t kRowBuffer = 2;    // row buffer of the target row
constexpr const char* kTargetBlock = "<Large-image resampling target block>";

void status(const std::string& text) { platform().setStatusText(text); }

// What one run holds; released on every way out, so that an abort or a failure leaves no
// file open and no slot claimed. The target is built under a temporary name: it takes its
// own name at the end of the run or, with the rows written so far, at an abort; a failure
// discards it and leaves an older file of that name as it was.
class LargeRun {
 public:
  LargeRun() = default;
  LargeRun(const LargeRun&) = delete;
  LargeRun& operator=(const LargeRun&) = delete;
  ~LargeRun() {
    if (file != 0) {
      // The failure or abort that ends the run keeps its code.
      const uint8_t code = FIXErrCode;
      FIXLinQuit(LIHdr[kTargetSlot], file);
      FIXErrCode = code;
    }
    GEOBandValues.redim(1);
    LIRowBuf[kRowBuffer].erase();
    GEOByteMatrix.redim(1, 1, 1, 1, 1, 1);
    LIUsed[kTargetSlot] = 0;
    LIFile[kTargetSlot].clear();
    GEOUsed[kSourceSlot] = 0;
    GEOFile[kSourceSlot].clear();
  }
  static void claimTarget() {
    LIUsed[kTargetSlot] = -1;
    LIFile[kTargetSlot] = kTargetBlock;
  }
  // Closes the target (with its header when complete) and gives it its name.
  void keep(bool complete) {
    const uint8_t code = FIXErrCode;
    if (complete) {
      FIXLinClose(LIHdr[kTargetSlot], file);
      file = 0;
      if (FIXErrCode != 0) return;
    } else {
      FIXLinQuit(LIHdr[kTargetSlot], file);
      file = 0;
    }
    staged->publish();
    FIXErrCode = code;
    if (!complete) DIPAbortKeptRowsNote();
  }
  int16_t file = 0;
  std::unique_ptr<StagedFile> staged;
};

// The target must not replace the source it is made from: an abort would leave neither.
bool sameFile(const std::string& source, const std::string& target) {
  std::error_code ec;
  if (!std::filesystem::equivalent(source, target, ec) || ec) return false;
  platform().showMessage("Source and target are the same file:\r\n" + source, "Geometric transformation (large-image)");
  status("Geometric transformation (large-image): Source and target are the same file.");
  FIXErrCode = err::Cancelled;
  return true;
}

// The target header in LIHdr(2) by OptGeoTarMod; false when the run ends here (FIXErrCode
// set, or 0 for an empty secondary operand).
bool targetHeader(const FIXHeader& source, const GeoTargetBox& box, double rx, double ry, const char* noun) {
  FIXHeader& target = LIHdr[kTargetSlot];
  switch (OptGeoTarMod) {
    case 1: {
      LargeRun::claimTarget();
      int32_t x = 0, y = 0;
      const GeoTargetSize size = SUBGeoTargetSize(source, box, rx, ry, x, y);
      if (size != GeoTargetSize::Ok) {
        target = source;
        target.ImgDTyp = "BYTE";
        SUBGeoTargetSizeMessage(size, noun);
        FIXErrCode = err::TargetTooBig;
        return false;
      }
      SUBGeoTargetAutomatic(source, box, x, y, target);
      target.ImgDTyp = "BYTE";
      target.GeoMUni = "MM";
      return true;
    }
    case 2:
      if (RMUsed[8] == 0) {
        SUBGeoTargetNoSecondaryMessage();
        return false;
      }
      LargeRun::claimTarget();
      target = RMHdr[8];
      break;
    case 3: {
      FIXHeader file;
      if (!SUBGeoTargetGeometryFile(file)) return false;
      LargeRun::claimTarget();
      target = file;
      break;
    }
    default:
      // The slot's header is used as it stands.
      LargeRun::claimTarget();
      return true;
  }
  target.ImgDTyp = "BYTE";
  target.ImgNofB = source.ImgNofB;
  target.RadMode = source.RadMode;
  target.RadBLev = source.RadBLev;
  target.RadWLev = source.RadWLev;
  return true;
}

// Fills the row buffer's columns 1..n from the source positions of one target row.
void fillRow(const double* ps, const double* pt, int32_t n, int32_t mode, FIXLine& row) {
  const FIXByteMatrix& src = GEOByteMatrix;
  const int32_t B = src.ubound(3);
  const double X = GEOHdr[kSourceSlot].ImgXXXX, Y = GEOHdr[kSourceSlot].ImgYYYY;
  const size_t bs = src.bandStride();
  std::vector<float*> out(static_cast<size_t>(B));
  for (int32_t b = 0; b < B; ++b) out[b] = row.ptr(1, b + 1);
  const float* values = GEOBandValues.first();
  for (int32_t i = 0; i < n; ++i) {
    const double s = ps[i], t = pt[i];
    if (mode == 1) {
      // The test is on the rounded position, in doubles before any conversion.
      const double ri = std::nearbyint(s), rj = std::nearbyint(t);
      if (ri >= 1 && ri <= X && rj >= 1 && rj <= Y) {
        const uint8_t* p = src.ptr(static_cast<int32_t>(ri), static_cast<int32_t>(rj), 1);
        for (int32_t b = 0; b < B; ++b) out[b][i] = p[b * bs];
      }
    } else if (s > 4 && s < X - 3 && t > 4 && t < Y - 3) {
      SUBGeoLagrangePixelLarge(src, 0, GEOBandValues, 0, s, t, mode);
      for (int32_t b = 0; b < B; ++b) out[b][i] = values[b];
    }
  }
}

}  // namespace

void SUBGeoLargeResample(const std::string& SrcFile, const std::string& TgtFile, int32_t mode,
                         const GeoLargeTexts& texts, const GeoPointMapping& forward, const GeoRowMapping& inverse) {
  Platform& p = platform();
  FIXErrCode = 0;
  if (sameFile(SrcFile, TgtFile)) return;
  LargeRun run;

  FIXHeader& source = GEOHdr[kSourceSlot];
  FIXBytRead(source, GEOByteMatrix, SrcFile, FixUi::StatusAndProgress);
  if (FIXErrCode != 0) {
    const uint8_t code = FIXErrCode;
    status(texts.readError);
    FIXErrCode = code;
    return;
  }
  GEOUsed[kSourceSlot] = -1;
  GEOFile[kSourceSlot] = SrcFile;

  status(texts.detection);
  const GeoTargetBox box = SUBGeoTargetDetect(source, 10, forward);
  double rx = 0, ry = 0;
  SUBGeoTargetRatios(source, box, rx, ry);
  FIXErrCode = 0;
  if (!targetHeader(source, box, rx, ry, texts.sizeNoun)) return;

  const int32_t B = GEOByteMatrix.ubound(3);
  GEOBandValues.redim(B);
  FIXHeader& target = LIHdr[kTargetSlot];
  // The new file reads as zeros throughout: it needs no clearing of its own.
  // A file that cannot be made beside the target fails as its creation does.
  if (fixTrap([&] { run.staged = std::make_unique<StagedFile>(TgtFile); })) return;
  FIXFilInit(target, run.staged->path(), FixUi::StatusAndProgress);
  if (FIXErrCode != 0) return;
  FIXLinOpen(target, run.file, run.staged->path());
  if (FIXErrCode != 0) return;
  if (target.ImgNofB < B) raiseSubscriptOutOfRange();

  const int32_t X = target.ImgXXXX, Y = target.ImgYYYY;
  GeoRowPositions positions(target, source, 1, X);
  FIXLine& row = LIRowBuf[kRowBuffer];
  p.setProgressRange(0, static_cast<float>(Y / 20));
  for (int32_t y = 1; y <= Y; ++y) {
    FIXLinRead(target, row, run.file, y);
    if (FIXErrCode != 0) return;
    positions.map(y, inverse);
    fillRow(positions.s(), positions.t(), X, mode, row);
    if (DIPProgress(y, texts.rows) != 0) return run.keep(false);
    FIXLinWrite(target, row, run.file, y);
    if (FIXErrCode != 0) return;
  }
  run.keep(true);
  if (FIXErrCode != 0) return;
  status(texts.finished);
  p.setProgressValue(0);
}

void SUBGeoLargeImageResample(const std::string& SrcFile, const std::string& TgtFile, const MATMatrix& CoefOrig,
                              const MATMatrix& CoefInv, int32_t& IntMode, const std::string& ModelName) {
  qlbTrap([&] {
    IntMode = std::clamp(IntMode, 1, 4);
    const GeoModelInfo& model = SUBGeoModelInfo(ModelName);
    if (!SUBGeoModelSetsFit(model, CoefOrig, CoefInv)) return;
    const std::string text = model.text;
    GeoLargeTexts texts;
    texts.readError = "Geometric transformation (large-image): Source image read error";
    texts.detection = text + ": Target geometry detection ... areal test ...";
    texts.sizeNoun = "geometry";
    texts.rows = IntMode == 1 ? text + ", next neighbour (large-image)"
                              : text + ", " + (IntMode == 2 ? "bilinear (large-image)" : "bicubic (large-image)");
    texts.finished = text + " (large-image): Finished.";
    SUBGeoLargeResample(SrcFile, TgtFile, IntMode, texts, SUBGeoModelPointMapping(model.point, CoefOrig),
                        SUBGeoModelRowMapping(model.point, CoefInv));
  });
}

}  // namespace qlb
