#pragma once
// Binds the operations of the raster fonts in the command table, with the global cells its
// recipes name.

namespace qlb::fonts {
void registerCommands();
}  // namespace qlb::fonts
