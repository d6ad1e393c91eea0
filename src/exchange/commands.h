#pragma once
// Binds the operations of the foreign-format commands in the command table.

namespace qlb::exchange {

void registerCommands();

}  // namespace qlb::exchange
