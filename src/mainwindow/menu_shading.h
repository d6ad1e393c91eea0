#pragma once
// The Shading menu's filter shadings (items 10 to 70, and the toolbar's buttons 14, 15 and
// 16, which call the same dialogs): each asks its values in the four-value dialog, writes
// the values that do not fit into the command into the CmdPar cells and sends one command
// of kind "UNI". Every dialog remembers its values for the whole run, also when it is
// aborted; an aborted dialog sends nothing and writes no cell. The Brewer colour shading
// (item 102) asks its contrast factor and three phases the same way. The Lambert items are
// left to the menu table's default click.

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

// Installs the handler under the menu's control array.
void registerShadingMenuHandlers();
// The remembered values start from their defaults again.
void resetShadingMenuMemory();

}  // namespace qlb
