#pragma once

namespace qlb::plot {

// Binds the plot library's commands into the command table.
void registerCommands();

}  // namespace qlb::plot
