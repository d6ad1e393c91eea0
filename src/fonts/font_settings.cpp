#include "fonts/font_settings.h"

namespace qlb {

std::string FontName = "H70-Grotesk";
int32_t FontSize = 20;
uint8_t FontSpacing = 105;
float FontValue[33] = {};

}  // namespace qlb
