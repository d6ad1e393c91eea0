#pragma once
// The commands that turn the contour-number position store into pixels: "HLZ-Setzen" sets
// every stored number, character by character at its centre, rotation and curvature, into a
// new one-band BYTE image of the searched image's header in the target register;
// "HLZ-Posit-Testen" sets them into a two-band test image (curvature as stored) and labels
// each number with its record number in band 1 at its last character.
//
// A character's grey value in band b is the store's grey value of band b times the number's
// weight / 1 000 000 (a 32-bit real). The type setter adjusts the store's font name, size
// and spacing in place (capitals, limits). Without numbers in the store a box says so and
// the target is left alone; a header whose image the memory cannot hold is refused with
// code 50, the target unchanged. An abort stops the setting with the numbers set so far.

#include <cstdint>

#include "fix/matrix.h"

namespace qlb {

// Curvature level 0 .. 4 (any other as 2): the stored curvature times the factor, limited to
// plus or minus the limit in degrees.
struct HlzKappaLevel {
  double factor;
  double limit;
};
HlzKappaLevel hlzKappaLevel(int32_t level);

void SUBHlzTypeset(FIXMatrix& Image, int32_t Register, int32_t Level);
void SUBHlzTypesetTest(FIXMatrix& Image, int32_t Register);

}  // namespace qlb
