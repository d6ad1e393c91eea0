#pragma once
// Binds the operations of the main window's subsystem in the command table.

namespace qlb::mainwindow {
void registerCommands();
}  // namespace qlb::mainwindow
