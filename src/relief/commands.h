#pragma once
// Binds the operations of the relief subsystem in the command table.

namespace qlb::relief {
void registerCommands();
}  // namespace qlb::relief
