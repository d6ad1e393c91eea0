#pragma once
// Busy flags of the plot library's brush routines; the main window's tick timer clears them.

#include <cstdint>

namespace qlb {

extern int16_t PLTBrushDabBusy;  // -1 while the brush dab routine runs
extern int16_t PLTBrushGenBusy;  // -1 while a brush is generated

void resetPlotBusyFlags();

}  // namespace qlb
