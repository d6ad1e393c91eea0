#pragma once
// Large-image resampling: a Fix file is transformed into a new BYTE Fix file. The source is
// read whole as bytes (a quarter of a register's memory), the target is created full of
// zeros and filled one row at a time through one row buffer, so that besides the source
// bytes only one target row is held. The target geometry is settled as for registers
// (detected, from the secondary operand RM08, or from a Fix file chosen in a dialog).
//
// The run keeps the source's header in geometry slot 0, the target's in large-image slot 2
// and the target row in row buffer 2; on every end, an abort or a failure included, the
// target file is closed and the slots, the row buffer and the byte matrix are released.

#include <cstdint>
#include <string>

#include "fix/matrix.h"
#include "geometry/resample.h"
#include "numerics/matlib.h"

namespace qlb {

// The source image of the large-image operations, one byte per pixel and band.
extern FIXByteMatrix GEOByteMatrix;

// The texts of one large-image resampler.
struct GeoLargeTexts {
  std::string readError;   // status after a failed read of the source
  std::string detection;   // status while the target's extent is detected
  const char* sizeNoun;    // the size messages begin "Target <noun> exceeds"
  std::string rows;        // progress text of the rows
  std::string finished;    // status after a completed run
};

// The large-image resampler with its mapping given by the caller: forward maps source geo to
// target geo coordinates (the detection, every tenth row and column), inverse maps the
// target rows back into the source. mode must be 1..4. Next neighbour copies the source
// pixel at the rounded position where that lies within 1..X, 1..Y; the kernels interpolate
// where 4 < s < X - 3 and 4 < t < Y - 3; every other pixel stays 0. Grey values are stored
// as bytes (clamped to 0..255, halves to even). A target that is the source file itself is
// refused (code 91) before anything is read. Failures go to FIXErrCode: the read's code, 74
// for a refused size, the code of the first failing file or row call, 90 for an abort (the
// rows before are written). Run-time failures are not trapped here.
void SUBGeoLargeResample(const std::string& SrcFile, const std::string& TgtFile, int32_t mode,
                         const GeoLargeTexts& texts, const GeoPointMapping& forward, const GeoRowMapping& inverse);

// Transforms the Fix file SrcFile into the BYTE Fix file TgtFile by a model: CoefOrig finds
// the target's extent, CoefInv maps every target pixel back. IntMode is clamped to 1..4 in
// place. Failures as above; run-time failures become 86 unless TestFlag is -1.
void SUBGeoLargeImageResample(const std::string& SrcFile, const std::string& TgtFile, const MATMatrix& CoefOrig,
                              const MATMatrix& CoefInv, int32_t& IntMode, const std::string& ModelName);

}  // namespace qlb
