#pragma once

namespace qlb::radiometry {

// Binds the radiometry operations in the command table.
void registerCommands();

}  // namespace qlb::radiometry
