#pragma once
// Brewer colour shading: the exposition of a slope chooses the hue, its steepness how far
// the colour moves towards white (gentle) or black (steep). The MORPH PASS writes steepness
// 2^k |gradient| and the exposition (255 the full circle) as an XY image into RM31, the
// CHROME PASS turns it into RGB by the Brewer scheme with the phases phi1 .. phi3 (degrees).
//
// k is clamped into -20 .. 20 and written back. The result: three bands, colour model "RGB",
// the source's header with black level 255 and white level 0, named like RM31
// ("<Brewer color shading scratch image>"). An abort in the MORPH PASS does not stop the
// CHROME PASS (the command engine reports it afterwards). Unless TestFlag is -1 a run-time
// failure is trapped: FIXErrCode 86 with its number and text stored.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

void SUBRelBrewerShade(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& phi1, double& phi2,
                       double& phi3, double& k);

}  // namespace qlb
