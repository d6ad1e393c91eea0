#pragma once
// The command "HLZ-Positionieren": from the elevation model in the accumulator and up to
// four equidistances (eq1 the coarsest, eq4 the finest) it works out the base (finest used)
// equidistance and the whole ratios between them, prepares norm contours (RM26), their
// threads (RM25) and the exposition (RM24), and runs the contour-number position search.
//
// Completion: eq1 by its magnitude, 0 becoming 1; an equidistance that is not above 0 takes
// the one before, and so do all after it. A ratio above 10000 is dropped with a warning in
// the status line; a ratio that is not whole (within 1e-9: 0.3 / 0.1 is 3) is dropped with a
// box, and with it the finer ones. The corrected equidistances are written back into the
// caller's cells. Only an abort stops the preparation; the accumulator's frame stays
// extrapolated afterwards.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// A ratio this close to a whole number counts as that number.
inline constexpr double kHlzRatioTolerance = 1e-9;

void SUBHlzPositioning(FIXMatrix& Acc, int32_t AccReg, double& Eq1, double& Eq2, double& Eq3, double& Eq4);

// The engine's form: the command's row also hands on L1 and L2, which the driver does not use.
void SUBHlzPositioningCommand(FIXMatrix& Acc, int32_t AccReg, double& Eq1, double& Eq2, double& Eq3,
                              double& Eq4, int32_t& L1, int32_t& L2);

}  // namespace qlb
