#pragma once
// The one gate through which menus, toolbar buttons, register buttons and popups start what
// the user asked for. Only one such action runs at a time, and none while a command runs:
// a long operation lets events through, and a second action started then would work on the
// registers the first one is still using. The abort keys do not pass through the gate.

#include <functional>
#include <string>

namespace qlb {

// True while an action started through the gate or a command of the engine runs.
bool HFUserActionBusy();

// Runs the action unless HFUserActionBusy(); a refused action writes
// "»<what>« refused: another operation is still running." to the status field.
// Returns whether the action ran.
bool HFUserAction(const std::string& what, const std::function<void()>& action);

// Told when an action starts (true) and when it has ended (false), so that the window can
// disable its menus and buttons meanwhile.
extern std::function<void(bool busy)> HFBusyObserver;

// Told when an action has been let through, before it runs (the main window clears what
// its start-up left in the status field).
extern std::function<void()> HFUserActionStarts;

// Runs a handler called by the window system. A run-time failure that reaches it is
// reported by the central error report ("Error during <operation>") instead of leaving the
// event loop; in test generation it goes on to the caller.
void HFRunGuarded(const std::string& operation, const std::function<void()>& handler);

}  // namespace qlb
