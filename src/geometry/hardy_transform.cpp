/*
 * Warps an image through two Hardy mappings fitted to control-point pairs, from register to
 * register or from file to file. Both commands go through fitAndResample, which reads the pairs,
 * fits a forward and a backward set and hands them to a callback that runs the matching resampler.
 * The forward set finds the target's extent, the backward set gives each target position its
 * source position. The steps report through the shared FIXErrCode, so it is tested after each one,
 * before the next can run on a failed result.
 */
#include "geometry/hardy_transform.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/platform.h"
#include "geometry/control_points.h"
#include "geometry/kernels.h"
#include "geometry/large_resample.h"
#include "geometry/resample.h"
#include "core/globals.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr const char* kText = "Multiquadratic (Hardy) interpolation";
constexpr double kRatioLimit = 100;
constexpr double kNearZero = 1e-14;
constexpr double kBoundLimit = 1e14;

std::string detectionText() { return std::string(kText) + ": Target geometry detection ..."; }

// A corner of a detected register target: tiny magnitudes become 0, the rest is limited.
double preparedBound(double b) {
  // For example, 3e-15 becomes 0, 5e-14 stays as it is, and -2e20 becomes -1e14.
  if (std::fabs(b) <= kNearZero) b = 0;
  return std::clamp(b, -kBoundLimit, kBoundLimit);
}

// The title comes first here, while showMessage takes the text first.
void okBox(const std::string& title, const std::string& text) { platform().showMessage(text, title); }

struct Driver {
  const char* pairBoxTitle;
  const char* errorText;  // the error box's text before the code
};

// Fits both sets from all valid pairs and resamples; true when the run ended without a code
// or with the box of a missing pair. A false return leaves the code for the error box.
template <class Resample>
bool fitAndResample(const Driver& d, Resample&& resample) {
  int32_t count = -1000;
  MATMatrix pairs;
  SUBGeoPassPairsGet(count, pairs);
  if (FIXErrCode != 0) {
    okBox(d.pairBoxTitle,
          "No or  to less control point pairs\r\n\r\nPlease use pass point dialog to enter or read from a .pas file.");
    // True keeps the caller from opening a second box; FIXErrCode is not cleared here.
    return true;
  }
  // Columns 1 and 2 of a pair hold the pass position, columns 3 and 4 the ground position.
  MATMatrix groundX(count, 1), groundY(count, 1), passX(count, 1), passY(count, 1);
  for (int32_t r = 1; r <= count; ++r) {
    groundX(r, 1) = pairs(r, 3);
    groundY(r, 1) = pairs(r, 4);
    passX(r, 1) = pairs(r, 1);
    passY(r, 1) = pairs(r, 2);
  }
  // Tested ahead of the fits, since each of them inverts a count x count matrix.
  if (OptGeoTarMod == 2 && RMUsed[8] == 0) {
    FIXErrCode = err::NoTargetInSecondary;
    return false;
  }
  Platform& p = platform();
  HARCoefSet original, inverse;
  p.setAuxText("ORIGINAL");
  // The order of the fits matters: jitter -1 shifts passX and passY in place, so the second fit
  // takes the shifted positions as its values, and they equal the nodes of the first set.
  SUBHarInit(groundX, groundY, passX, passY, original, -1);
  if (FIXErrCode != 0) return false;
  p.setAuxText("INVERS");
  SUBHarInit(passX, passY, groundX, groundY, inverse, -1);
  if (FIXErrCode != 0) return false;
  p.setAuxText("");
  // The mappings built in the callback only refer to the two sets, which live until this call
  // returns.
  resample(original, inverse);
  return FIXErrCode == 0;
}

void errorBox(const Driver& d) {
  const uint8_t code = FIXErrCode;
  okBox("Error message", d.errorText + std::to_string(code) + " (" + FIXDescErrorText(code) + ")");
}

}  // namespace

void SUBGeoHardyImageResample(FIXMatrix& SrcMat, int32_t SrcReg, FIXMatrix& TgtMat, int32_t TgtReg,
                              const HARCoefSet& SetOrig, const HARCoefSet& SetInv, int32_t& IntMode) {
  qlbTrap([&] {
    IntMode = std::clamp(IntMode, 1, 4);
    // A copy, because the pixel loop still needs the source's geometry after the target header is
    // set up, also when both register numbers are equal.
    const FIXHeader source = RMHdr[SrcReg];
    platform().setStatusText(detectionText());
    GeoTargetBox box = SUBGeoTargetDetect(source, 20, SUBHarPointMapping(SetOrig));
    double rx = 0, ry = 0;
    SUBGeoTargetRatios(source, box, rx, ry);
    rx = std::clamp(rx, -kRatioLimit, kRatioLimit);
    ry = std::clamp(ry, -kRatioLimit, kRatioLimit);
    // From here on the code tells only of the header and pixel steps, not of the detection.
    FIXErrCode = 0;
    // The box becomes the corners of a detected target only.
    box.minX = preparedBound(box.minX);
    box.maxX = preparedBound(box.maxX);
    box.minY = preparedBound(box.minY);
    box.maxY = preparedBound(box.maxY);
    if (!SUBGeoTargetRegisterHeader(source, TgtReg, box, rx, ry)) return;

    const std::string rowText = std::string(kText) + (IntMode == 1 ? ", next neighbour" : ", bilinear/bicubic");
    SUBGeoResamplePixels(SrcMat, source, SrcReg, TgtMat, TgtReg, IntMode, SUBHarRowMapping(SetInv), rowText);
    if (FIXErrCode != 0) return;
    platform().setStatusText(std::string(kText) + ": Finished.");
    GEOBandValues.redim(1);
  });
}

void SUBGeoHardyLargeImageResample(const std::string& SrcFile, const std::string& TgtFile, const HARCoefSet& SetOrig,
                                   const HARCoefSet& SetInv, int32_t& IntMode) {
  qlbTrap([&] {
    // Clamped before the texts are built, as they depend on it: a mode 0 runs and is announced as
    // next neighbour, a mode 7 as 4.
    IntMode = std::clamp(IntMode, 1, 4);
    const std::string text = kText;
    GeoLargeTexts texts;
    texts.readError = text + " (large-image): Source image read error";
    texts.detection = detectionText();
    texts.sizeNoun = "image";
    texts.rows = text + (IntMode == 1 ? ", next neighbour (large-image)" : ", bilinear/-cubic (large-image)");
    texts.finished = text + " (large-image): Finished.";
    SUBGeoLargeResample(SrcFile, TgtFile, IntMode, texts, SUBHarPointMapping(SetOrig), SUBHarRowMapping(SetInv));
  });
}

void SUBGeoHardy(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& mode) {
  qlbTrap([&] {
    const Driver d{"Hardy multiquadratic transformation", "Hardy multiquadratic transformation, error code "};
    if (!fitAndResample(d, [&](const HARCoefSet& o, const HARCoefSet& i) {
          SUBGeoHardyImageResample(S, sn, T, tn, o, i, mode);
        }))
      errorBox(d);
  });
}

void SUBGeoHardyLarge(std::string& source, std::string& target, int32_t& mode) {
  qlbTrap([&] {
    const Driver d{"Hardy multiquadratic transformation (large-image)",
                   "Hardy large-image transformation, Error code "};
    if (!fitAndResample(d, [&](const HARCoefSet& o, const HARCoefSet& i) {
          SUBGeoHardyLargeImageResample(source, target, o, i, mode);
        })) {
      // The box reports the failure; its code stays, so that the run does not end as a
      // success.
      errorBox(d);
    }
  });
}

}  // namespace qlb
