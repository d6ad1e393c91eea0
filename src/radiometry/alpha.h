#pragma once
// Alpha separation: an image of ink amounts (printing norm, 255 full ink) split into its
// alpha image, the strongest ink of each pixel over all bands as a fraction 0 .. 1, kept in
// the alpha register RM20 across commands, and its full-colour image, every band divided
// by that alpha. The validation multiplies them again.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// RM20 = maximum band of S / 255 (one band, white level 0, black level 1); T = S divided
// band by band by the alpha spread over S's colour model (RGB three bands, CMYK four, any
// other one band, which the two-image division then treats as another colour model) in the
// scratch register RM31, a divisor 0 taken as 1e-7. The stages are named in the auxiliary
// line; an abort skips the stages after it ("Alpha separation: Aborted.").
void SUBAriAlphaSeparate(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);

// T = RM20 x S, band by band, frame included. Without an alpha image in RM20, or with one
// of another size, an OK box says so and nothing changes (the code stays 0).
void SUBAriAlphaSepValidate(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);

}  // namespace qlb
