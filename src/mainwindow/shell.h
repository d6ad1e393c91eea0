#pragma once
// Wiring of the main window's own handlers into the menu table, and the guard around every
// handler the window system calls.

#include <functional>
#include <string>

namespace qlb {

// Installs the click handlers that the main window itself owns (register popup, Help menu).
void registerMainWindowMenuHandlers();

// Runs a handler called by the window system. A run-time failure that reaches it is
// reported by the central error report ("Error during <operation>") instead of leaving the
// event loop; in test generation it goes on to the caller.
void HFRunGuarded(const std::string& operation, const std::function<void()>& handler);

}  // namespace qlb
