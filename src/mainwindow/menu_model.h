#pragma once
// The Model menu's morphometric items (101 to 125): slope, exposition, their rotating
// variants, the full slope (asked in the four-value dialog) and the skeleton lines. Each
// sends one command of kind "UN0", which the engine does not redisplay: the handler then
// gives the accumulator its grey-value levels (printing norm, or the polar levels 0 ... 360
// or F ... 0 with a status note), marks its header changed, and refreshes the register panel
// and the picture, whatever the command's outcome. The norm-contour items (11, 13, 15) ask
// for radius, rays and mode in the four-value dialog (remembered for the next use), send
// their command with them and refresh; the gap and margin submenus are plain commands of the
// table.

#include <cstdint>

namespace qlb {

void mnuMorphologie_Click(int32_t index);

// Installs the handler under the menu's control array.
void registerModelMenuHandlers();
// The full-slope dialog's remembered values start from their defaults again.
void resetModelMenuMemory();

}  // namespace qlb
