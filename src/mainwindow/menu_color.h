#pragma once
// The Color menu: one handler for all its items, selected by index. The items with
// parameters ask them in a dialog first and remember them for the whole run (all groups set
// to their start values on the first use of the menu); the start phases are one set shared
// by the colour circle and the Brewer scheme. An aborted dialog sends nothing.

#include <cstdint>

namespace qlb {

void mnuFarbe_Click(int32_t index);

// Installs the handler under the menu's control array.
void registerColorMenuHandlers();
// The remembered values start uninitialised again.
void resetColorMenuMemory();

}  // namespace qlb
