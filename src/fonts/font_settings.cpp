/*
 * Defines the shared font settings and test cells with their start values; resetRafTestCells
 * restores only the test cells.
 */
#include "fonts/font_settings.h"

namespace qlb {

std::string FontName = "H70-Grotesk";
int32_t FontSize = 20;
uint8_t FontSpacing = 105;
float FontValue[33] = {};

RAFPosition RAFTestPosition;
double RAFTestRotation = 0;
double RAFTestKappa = 0;

void resetRafTestCells() {
  RAFTestPosition = RAFPosition{};
  RAFTestRotation = 0;
  RAFTestKappa = 0;
}

}  // namespace qlb
