#pragma once
// The type-setting font: family name, digit height, spacing and grey value per band. The
// first three are kept in the settings store (section "HFont"); the grey values are set to
// 255 in every band at every program initialisation.

#include <cstdint>
#include <string>

#include "fonts/type_setting.h"

namespace qlb {

extern std::string FontName;   // family name with weight and slant words
extern int32_t FontSize;       // digit height in pixels
extern uint8_t FontSpacing;    // spacing in percent
extern float FontValue[33];    // grey value per band 1 .. 32 (element 0 unused)

// The cells of the command "RAFTest": the position (which the new image's centre replaces),
// the rotation and the curvature. The font window fills them before it sends the command.
extern RAFPosition RAFTestPosition;
extern double RAFTestRotation;
extern double RAFTestKappa;

// Start-up values of the test cells: all 0.
void resetRafTestCells();

}  // namespace qlb
