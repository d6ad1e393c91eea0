#pragma once
// The filter hill shadings of a DEM: vertical, oblique and light oblique (one filter and a
// contrast gain each), combined (the vertical shading shown with the light or the shadow
// contrast as the oblique filter decides, pixel by pixel) and the coloured variants (three
// light directions e - d, e, e + d joined into an RGB image).
//
// Directions are azimuths in degrees clockwise from north, the light's origin; rows grow to
// the north, columns to the east. A contrast c multiplies by 2^c. Each procedure reads the
// source register (RM04 when the command engine calls it) and leaves its result in the
// target (RM00), with the source's header and the grey-value norm of the product: printing
// norm for darkness (vertical, light oblique, combined, coloured combined), light-shadow
// norm for signed results (oblique, coloured oblique).
//
// Unless TestFlag is -1 a run-time failure (a value beyond the 32-bit float range among
// them, checked row by row) is trapped: FIXErrCode 86 (50 for lack of memory) with its
// number and text in FIXSysErrNumber/FIXSysErrText, no message of its own. An abort
// (FIXErrCode 90, DIPAborted -1) returns at the next check and leaves the rows done.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// Target := 2^c x the gradient magnitude (mode by OptRelGraMod: 2 Prewitt, 3 Sobel, any
// other point-wise); the raw magnitude stays in RM24, named "<Vertical hill shading, raw>".
void SUBRelShadeVertical(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double c);
// Target := 2^c x F_e; the raw response stays in RM24, named "<Oblique hill shading, raw>".
void SUBRelShadeOblique(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double e, double c);
// Target := F_e filtered in place; then over the whole matrix of band 1, frame included,
// 2^c x max(-F_e, 0). Further bands keep the raw response.
void SUBRelShadeLightOblique(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double e, double c);

// V (Prewitt) x ((1 - t) 2^cS + t 2^cL), t = (2^cB F_e(band 1) + 127.5) / 255 clamped to
// 0 .. 1, every band; through RM25 (light), RM26 (dark) and RM24 (control), the dark image
// and then the control shown. Source register 0 is refused with 97, nothing changed.
void SUBRelShadeCombined(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double e, double cL, double cS,
                         double cB);
// RGB of 2^c F for e - d (band 1), e, e + d (band 3) from source band 1, through RM10 ..
// RM12 (released afterwards unless TestFlag is -1).
void SUBRelShadeColorOblique(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double e, double d, double c);
// RGB of the combined shading of source band 1 for e - d, e, e + d; source register 0 is
// refused with 97.
void SUBRelShadeColorCombined(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double e, double d,
                              double cL, double cS, double cB);

}  // namespace qlb
