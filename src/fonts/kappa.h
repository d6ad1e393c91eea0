#pragma once
// The kappa curvature: bends a set line of type into a fan, so that a contour number can
// follow a curved contour line. The text's centre line becomes an arc about a pivot below
// the text (kappa > 0, the ends drop) or above it (kappa < 0, the ends rise); kappa, in
// degrees, is the angle that half the text's width spans at the pivot.
//
// With X, Y the source's size: Xc = X / 2, Yc = Y / 2 (not rounded), a = -kappa * pi / 180,
// R = Xc / tan(a), the pivot (Xc, Yc + R), S = |Xc / a|. Each target pixel on the text's
// side of the pivot row takes the source's value, by cubic 4 x 4 interpolation, at the
// column Xc +- phi * S and the row Yc + R +- rho (phi its angle from the axis through the
// pivot, rho its distance from the pivot); pixels on the far side, and those whose source
// point lies within 2 pixels of the source matrix's outer edge or outside it, stay 0.

#include <cstdint>
#include <string>

#include "fix/matrix.h"

namespace qlb {

// Source register sn into target register tn. The whole texts ".", "1", ",", ":" and ";"
// are copied unbent (kappa untouched); the text "7" limits kappa to +-10 first; a kappa
// below 0.0001 in size copies; any other is limited to +-30. Limits are written back.
// Sets no error code of its own and traps nothing: a failure reaches the caller.
void SUBRafKappa(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& kappa, const std::string& text);

}  // namespace qlb
