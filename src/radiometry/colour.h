#pragma once
// Colour separation and synthesis, and the transformations between the colour models MONO
// (1 band), XY (2), RGB (3) and CMYK (4).
//
// The separation splits a register into the single-band registers RM10 .. RM17; the
// syntheses join RM10 .. RM13 back into one image. Each transformation turns its source
// register into a new image of another model in the target register: header, file name and
// bounds (frame included) of the source, RadMode and ImgNofB of the target model.
//
// All of them walk the image column by column and poll every 20 columns; an abort keeps
// the columns done so far (the rest stays 0) and leaves code 90. A source of the wrong
// model is refused with code 72 before the target is touched. A run-time failure (lack of
// memory, a result beyond the 32-bit float range, a band the source matrix lacks) ends the
// operation with code 86 and the failure's number and description; with TestFlag -1
// nothing is trapped.

#include <cstdint>
#include <vector>

#include "core/numbers.h"
#include "fix/matrix.h"

namespace qlb {

// ---- separation and synthesis ----------------------------------------------------------------
// Bands 1 .. n of the source (at most 8, with a warning above 8) into RM10 .. RM(9 + n),
// each a MONO image named "<Single band I>" and so on, with the source's header otherwise.
void SUBChrColorSeparate(FIXMatrix& S, int32_t sn);
// Band 1 of RM10 .. RM12 (RM13, RM11) into the target as an RGB (CMYK, XY) image with RM10's
// header; a failing band check (below) shows its code in a box and leaves the target as it
// was.
void SUBChrRgbSynthesis(FIXMatrix& T, int32_t tn);
void SUBChrCmykSynthesis(FIXMatrix& T, int32_t tn);
void SUBChrXySynthesis(FIXMatrix& T, int32_t tn);
// SUBChrRgbSynthesis for channels whose pixels are already bands 1 .. 3 of `stacked` (rows
// and columns of the band registers, whose headers are checked and whose matrices are not
// read): the target takes stacked's buffer, texts and polls as there. After an abort the
// target holds what the synthesis would have left and stacked is kept.
void SUBChrRgbSynthesisStacked(FIXMatrix& T, int32_t tn, FIXMatrix& stacked);
// FIXErrCode := 57 when a listed register is not in use, else the code of the last failing
// comparison of all pairs (67 width, 68 height, 69 geo corners), else 0.
void SUBChrBandCheck(const std::vector<int32_t>& registers);

// ---- colour-model transformations ------------------------------------------------------------
// Full tones c1 .. c4 (0 .. 255) scale band 1 of any source: band k = v x ck / 255.
void SUBChrMono2Rgb(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& c1, double& c2, double& c3);
void SUBChrMono2Cmyk(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& c1, double& c2, double& c3,
                     double& c4);
void SUBChrMono2Xy(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& c1, double& c2);
// Black generation from the product of the three coverages, starting at blackStart per cent
// (clamped into 50 .. 100), with under-colour removal in per cent (above 100 taken as 100);
// both clamps are written back.
void SUBChrRgb2Cmyk(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, int32_t& blackStart,
                    int32_t& underColourRemoval);
void SUBChrRgb2Mono(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);
void SUBChrRgb2Xy(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);
// Through RGB in the scratch register RM31, which is released afterwards (its header kept).
void SUBChrCmyk2Mono(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);
void SUBChrCmyk2Rgb(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);
void SUBChrXy2Mono(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);
void SUBChrXy2Rgb(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);

// Band 1 from the white to the black level once around a colour circle; p1 .. p3 are the
// start phases of red, green and blue in degrees.
void SUBChrMono2RgbCircle(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& p1, double& p2, double& p3);
// A bivariate scheme: Y (band 2) chooses the hue, X (band 1) the lightness from the white
// level through the full hue to the black level. Not clamped.
void SUBChrXy2RgbBrewer(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& p1, double& p2, double& p3);
// SUBChrXy2RgbBrewer where `ahead` holds the target's pixels already (three bands of S's
// bounds, each row as brewerColourRow made it from S's row, every row without a failure):
// the checks, the header, the texts and the polls are SUBChrXy2RgbBrewer's, and the target
// takes the matrix.
void SUBChrXy2RgbBrewerAhead(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn, double& p1, double& p2, double& p3,
                             FIXMatrix& ahead);
// One row of SUBChrXy2RgbBrewer's colouring, columns lc .. uc (x, y and out[0 .. 2] point
// at column lc), for a source of the given white and black levels: false where a value of
// the row fails there.
bool brewerColourRow(const float* x, const float* y, float* const out[3], int32_t lc, int32_t uc, Fixed4 white,
                     Fixed4 black, const double phase[3]);

}  // namespace qlb
