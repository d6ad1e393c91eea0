#pragma once
// Binds the operations of the image registers and File commands in the command table.

namespace qlb::registers {
void registerCommands();
}  // namespace qlb::registers
