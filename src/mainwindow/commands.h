#pragma once
// Binds the operations of the main window's subsystem in the command table and installs the
// hooks through which the lower layers reach the main window (the options' target geometry
// mode, the recent-file menu captions, the exit command's save decision).

namespace qlb::mainwindow {
void registerCommands();
}  // namespace qlb::mainwindow
