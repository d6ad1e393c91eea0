#pragma once

namespace qlb::painting {

// Binds the painting tools' commands into the command table.
void registerCommands();

}  // namespace qlb::painting
