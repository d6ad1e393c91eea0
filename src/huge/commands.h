#pragma once

namespace qlb::huge {

// Binds the huge-image commands into the command table.
void registerCommands();

}  // namespace qlb::huge
