#pragma once
// The maximum band of an image and the colours of single pixels.
//
// The maximum band is the strongest ink of every pixel over all bands (in the printing
// norm). The pixel colours turn the band values of one pixel into a screen colour and back,
// by the colour model and the black and white levels of the accumulator RM00; they are
// plain calls without error handling of their own.
//
// The pixel rules below are the per-pixel formulas of the colour-model transformations,
// for callers that colour single pixels.

#include <array>
#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// Target: one band holding the largest value over the source's bands at each pixel (-9999
// gets no special treatment), bounds of the source, frame included; header of the source
// with RadMode "MONO" and ImgNofB 1, file name "<Maximumkanal>". Polls every 20 columns; an
// abort leaves code 90 and the columns done. A register number outside 0 .. 31 or another
// run-time failure leaves code 86 (not trapped while TestFlag is -1).
void SUBChrMaxBand(FIXMatrix& S, int32_t sn, FIXMatrix& T, int32_t tn);

// Band values of one pixel: bands[0] .. bands[3] are bands 1 .. 4.
using PixelBands = std::array<float, 4>;

// Display colour red + 256 green + 65536 blue (each 0 .. 255) of the band values, by RM00's
// colour model (RadMode without surrounding blanks, the model counting only with its own
// band count, else MONO) and its levels.
void SUBChrBands2Color(const PixelBands& bands, int32_t& colour);
// Band values of a display colour by RM00's colour model (no band-count test) and levels.
// XY leaves bands 3 and 4 as they were.
void SUBChrColor2Bands(int32_t colour, PixelBands& bands);

// ---- pixel rules (ink values in, ink values out) --------------------------------------------
struct PixelRgb {
  float red = 0, green = 0, blue = 0;
};
// Ink k = band 1 x ck / 255.
PixelRgb SUBChrPixelMono2Rgb(float band1, double c1, double c2, double c3);
// Red = X, green = (X + Y) / 2, blue = Y.
PixelRgb SUBChrPixelXy2Rgb(float x, float y);
// Ink absorption per light channel between the white level W and the black level B (B taken
// as W + 0.1 when equal).
PixelRgb SUBChrPixelCmyk2Rgb(const PixelBands& cmyk, float white, float black);
float SUBChrPixelRgb2Mono(float red, float green, float blue);
// Band 1 = red, band 2 = blue.
std::array<float, 2> SUBChrPixelRgb2Xy(float red, float green, float blue);
// Black generation with under-colour removal, as the RGB into CMYK transformation does; the
// clamped black start and under-colour removal are written back.
PixelBands SUBChrPixelRgb2Cmyk(float red, float green, float blue, int32_t& blackStart, int32_t& underColourRemoval,
                               float white, float black);

}  // namespace qlb
