#pragma once
// Binds the operations of the Fix image library in the command table.

namespace qlb::fix {
void registerCommands();
}  // namespace qlb::fix
