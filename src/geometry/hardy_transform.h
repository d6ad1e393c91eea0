#pragma once
// Transformation through a pair of fitted Hardy mappings in place of a solved model: the
// original set (source geo to target geo) finds the target's extent, the inverse set maps
// every target pixel back. The register form and the large-image form run the shared
// detection, target header and pixel loops of the model resamplers with these differences:
// the register form detects on every 20th row and column, limits the extent ratios to
// -100..100 and, for a detected target, snaps corners within 1e-14 of 0 to 0 and limits
// them to +-1e14; the large-image form detects on every 10th and takes the box as it is.

#include <cstdint>
#include <string>

#include "fix/matrix.h"
#include "geometry/hardy.h"

namespace qlb {

// Register SrcReg into TgtReg. IntMode is clamped to 1..4 in place. Failures as the model
// resampler (74 refused size, 90 abort, 86 trapped run-time failure unless TestFlag is -1).
void SUBGeoHardyImageResample(FIXMatrix& SrcMat, int32_t SrcReg, FIXMatrix& TgtMat, int32_t TgtReg,
                              const HARCoefSet& SetOrig, const HARCoefSet& SetInv, int32_t& IntMode);

// The Fix file SrcFile into the new BYTE Fix file TgtFile. Failures as the large-image model
// resampler.
void SUBGeoHardyLargeImageResample(const std::string& SrcFile, const std::string& TgtFile, const HARCoefSet& SetOrig,
                                   const HARCoefSet& SetInv, int32_t& IntMode);

// The Hardy commands over all valid control-point pairs: RM04 into RM00 ("Hardy") and the
// Fix file source into target ("Hardy/Groß"). No pair: a box and code 75. Target geometry
// from an empty secondary operand: code 79 before anything is fitted. A failed fit or
// resampling shows its code in an error box; the register command keeps the code, the
// large-image command clears it after the box.
void SUBGeoHardy(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& mode);
void SUBGeoHardyLarge(std::string& source, std::string& target, int32_t& mode);

}  // namespace qlb
