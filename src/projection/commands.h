#pragma once

namespace qlb::projection {

// Binds the projection engines to their commands.
void registerCommands();

}  // namespace qlb::projection
