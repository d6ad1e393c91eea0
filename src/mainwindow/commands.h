#pragma once
// Binds the operations of the main window's subsystem in the command table and installs the
// hooks through which the lower layers reach the main window and the windows (the options'
// target geometry mode, the recent-file menu captions, the exit command's save decision, the
// start of a user action, the dump window of the header commands).

namespace qlb {

namespace mainwindow {
void registerCommands();
}  // namespace mainwindow

// Hands the picture's mouse events to the painting tools, with the picture's positions and
// the view that the tools' display tool drags.
void installPaintMouseTools();

}  // namespace qlb
