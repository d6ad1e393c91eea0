#pragma once
// Binds the eight matrix commands in the command table.

namespace qlb::numerics {
void registerCommands();
}  // namespace qlb::numerics
