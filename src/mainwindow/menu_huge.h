#pragma once
// The "Huge-images" submenu of the Extras menu: asks the files and numbers of an item and
// sends its command. The numbers offered are those last confirmed, set up on the first
// click of any item.

#include <cstdint>

namespace qlb {

void mnuRiesenbild_Click(int32_t index);
// The nested "Combine 2 huge-images": two sources and a target, one combination command.
void mnuRiesenbildA_Click(int32_t index);

// Installs the handler under the menu's control array.
void registerHugeMenuHandlers();
// The kept values start again as when the main window is created.
void resetHugeMenuMemory();

}  // namespace qlb
