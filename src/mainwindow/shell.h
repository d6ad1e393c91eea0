#pragma once
// Wiring of the main window's own handlers into the menu table (the guard around every
// handler the window system calls is HFRunGuarded, with the one-action gate).

namespace qlb {

// Installs the click handlers that the main window itself owns (register popup, Help menu).
void registerMainWindowMenuHandlers();

}  // namespace qlb
