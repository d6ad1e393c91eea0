#pragma once
// The type setter of the raster fonts: sets a short text into an image register, centred
// on a pixel, and blends it in with one grey value per band through the text's coverage.
//
// Pipeline over the scratch registers (not re-entrant):
//   RM30  raw glyph matrice of the text at design size (digit height 40 px)
//   RM31  the matrice bent by kappa
//   RM30  thickened by a square maximum filter for bold weights ("<RAF font matrice, raw>")
//   RM29  scaled to the digit height, rotated and slanted by the rotation-stretch, then
//         anti-aliased by size ("<RAF font matrice>"); band 1 / 255 is the opacity
// Sizes 5 to 8 are smoothed twice with the 3 x 3 binomial before scaling and take the
// scales 14, 15.25, 17.5 and 20 % (their strokes would break up at the formula's 12.5 and
// 15 %); sizes 5 to 9 are smoothed again after scaling.
//
// Words in the upper-cased font name, each wherever it occurs, the later in this order
// overriding the earlier: FETT, BOLD weight 3; EXTRA 5; ULTRA 7 (the side of the maximum
// filter); LINKS, BACK slant -12; KURSIV, ITALIC slant +12 (the shear of the
// rotation-stretch: + leans the text forward).

#include <cstdint>
#include <span>
#include <string>

#include "fix/matrix.h"

namespace qlb {

// A target pixel: column X, row Y.
struct RAFPosition {
  int32_t X = 0;
  int32_t Y = 0;
};

// Sets text into register reg (matrix target). grey holds the grey value of band b at
// index b (index 0 unused); the target's bands 1 .. min(its last band, grey's last index)
// are blended, each pixel becoming (1 - a) old + a grey(b), a the text image's band 1 / 255,
// not limited to 0 .. 1. Only the target's interior (columns 1 .. X, rows 1 .. Y of its
// header) is written.
//
// In and out: size limited to 5 .. 200, spacing to 80 .. 250, the font name upper-cased,
// text, font name, spacing and kappa as the matrice build and the curvature leave them.
// newImage -1 replaces the target by a cleared one-band Fixpoint image of the text image's
// size and sets pos to its centre (halves to even) before the blend.
//
// The option OptGeoTarMod and the margin GEOMaxTargetMargin are 1 and 5000 during the
// rotation-stretch and get their values back whatever its outcome. A non-zero error code
// after the rotation-stretch, or an abort seen after the matrice, the weight or the
// scaling, ends the call with the target untouched and no status text. Outside test mode
// RM30 and RM31 are released at the end (RM29 stays for the command engine to release); in
// test mode they keep their contents. A run-time failure ends the call silently, the error
// code as the called routines left it (out of memory: 50); in test mode it reaches the
// caller.
void SUBRafTypeText(FIXMatrix& target, int32_t reg, std::string& text, RAFPosition& pos, std::string& fontName,
                    int32_t& size, uint8_t& spacing, std::span<const float> grey, double& rotation, double& kappa,
                    int16_t newImage);

// The same with the per-band grey values of the type-setting settings (bands 1 .. 32), as
// the command "RAFTest" hands them on.
void SUBRafTypeTextSettings(FIXMatrix& target, int32_t reg, std::string& text, RAFPosition& pos,
                            std::string& fontName, int32_t& size, uint8_t& spacing, float (&grey)[33],
                            double& rotation, double& kappa, int16_t newImage);

// Digit height in pixels of a size in points (a point is 0.25 mm of digit height) at a
// resolution in dots per inch: points * resolution * 0.25 / 25.4, not rounded.
double SUBRafPointsToPixels(double& points, double& resolution);

// The anti-aliasing of the text image in RM29, band 1, frame included, by size: 20 and more
// v < 96 -> 0, 96 .. 160 -> (v - 96) * 4, above 255; 15 to 19 v < 64 -> 0, 64 .. 192 ->
// (v - 64) * 2, above 255; 10 to 14 negatives -> 0; 5 to 9 (through a copy in RM30 with its
// negatives cut to 0) the 3 x 3 weights 1 2 1 / 2 20 2 / 1 2 1 over 32, the outermost ring
// kept.
void rafAntiAlias(int32_t size);

// The blend of RM29 (width W, height H of its header) into the target: text pixel (x, y),
// x from -12 to W + 12 and y from -12 to H + 12, lands on (pos.X - W / 2 + x, pos.Y - H / 2
// + y), the halves rounded to even; target pixels outside the interior of register reg's
// header (and outside the matrix) are left alone.
void rafBlend(FIXMatrix& target, int32_t reg, const RAFPosition& pos, std::span<const float> grey);

// Weight (0, 3, 5, 7) and slant (0, -12, +12) that the words of an upper-cased font name set.
void rafWeightAndSlant(const std::string& upperName, int32_t& weight, double& slant);

}  // namespace qlb
