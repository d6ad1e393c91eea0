#pragma once
// Binds the operations of the contour subsystem in the command table.

namespace qlb::contours {
void registerCommands();
}  // namespace qlb::contours
