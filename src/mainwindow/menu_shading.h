#pragma once
// The Shading menu's filter shadings (items 10 to 70, and the toolbar's buttons 14, 15 and
// 16, which call the same dialogs): each asks its values in the four-value dialog, writes
// the values that do not fit into the command into the CmdPar cells and sends one command
// of kind "UNI". Every dialog remembers its values for the whole run, also when it is
// aborted; an aborted dialog sends nothing and writes no cell. The Brewer colour shading
// (item 102) asks its contrast factor and three phases the same way.
//
// The Lambert illuminations (items 90, 92) propose the accumulator's pixel size in metres:
// the plain one keeps what the user entered while the pixel width stays the same, the
// coloured one proposes it at every call. A negative height factor asks for native output.
//
// The submenu "Aerial perspective" (mnuAir) sends the three DEM-memory commands as they
// are and asks the four effects in dialogs that share one set of values; the colour effect
// proposes its complement flag from the accumulator's colour model and norm at every call.

#include <cstdint>

namespace qlb {

void mnuShading_Click(int32_t index);

void ObliqueShadingDialog();
void VerticalShadingDialog();
void LightObliqueShadingDialog();
void CombinedShadingDialog();
void ColoredObliqueShadingDialog();
void ColoredCombinedShadingDialog();
void BrewerShadingDialog();
void LambertIlluminationDialog();
void ColoredLambertIlluminationDialog();

void mnuAir_Click(int32_t index);

// Installs the handlers under the menu's and the submenu's control arrays.
void registerShadingMenuHandlers();
// The remembered values start from their defaults again.
void resetShadingMenuMemory();

}  // namespace qlb
