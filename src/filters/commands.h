#pragma once
// Binds the operations of the filters in the command table and registers the shared
// filter kernel as the command parameter "FIRMatrix".

namespace qlb::filters {
void registerCommands();
}  // namespace qlb::filters
