#pragma once
// Binds the operations of the geometric transformation in the command table.

namespace qlb::geometry {
void registerCommands();
}  // namespace qlb::geometry
