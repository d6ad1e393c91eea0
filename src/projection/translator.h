#pragma once
// Projection engine L: resamples a source register through a generator image (band 1 x',
// band 2 y': source geo positions per target pixel) instead of running a program. The target
// takes the generator's size and geometry and the source's bands, data type and radiometry,
// and is named "<Translatorbild>".
//
// The longitude shift turns the globe before the projection: clamped into 0 .. 360 (a NaN
// gives 0) and written back; when not 0 it is added to x', and a result above 180 comes down
// by 360 at most twice (below -180 nothing is wrapped). Modes as the transformator's (L1,
// clamped into 1 .. 4 and written back). Target pixels whose position is outside the source
// keep -9999 (the margin value in the frame). A generator of fewer than 2 bands is refused
// with a box and code 54 before the target changes. No program runs and no run errors are
// counted.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

void SUBRttTranslator(FIXMatrix& S, int32_t sn, FIXMatrix& G, int32_t gn, FIXMatrix& T, int32_t tn,
                      int32_t& mode, double& shift);

}  // namespace qlb
