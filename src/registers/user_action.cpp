/*
 * Lets one user action through at a time, by a flag that stays set for the action's whole run, and
 * turns failures of window handlers into an error report.
 */
#include "registers/user_action.h"

#include "core/errors.h"
#include "core/platform.h"
#include "registers/engine.h"

namespace qlb {

std::function<void(bool)> HFBusyObserver;
std::function<void()> HFUserActionStarts;

namespace {
bool running = false;
}  // namespace

bool HFUserActionBusy() { return running || squeezeBusy(); }

bool HFUserAction(const std::string& what, const std::function<void()>& action) {
  if (HFUserActionBusy()) {
    platform().setStatusText("»" + what + "« refused: another operation is still running.");
    return false;
  }
  running = true;
  if (HFUserActionStarts) HFUserActionStarts();
  if (HFBusyObserver) HFBusyObserver(true);
  // The destructor clears the flag and tells the observer even when the action throws, so a
  // failing action cannot leave the gate shut.
  struct End {
    ~End() {
      running = false;
      if (HFBusyObserver) HFBusyObserver(false);
    }
  } end;
  action();
  return true;
}

void HFRunGuarded(const std::string& operation, const std::function<void()>& handler) {
  if (TestFlag == -1) {
    handler();
    return;
  }
  catchFailure(handler, [&](const PendingError&) { HPErrMessage("Error during " + operation); });
}

}  // namespace qlb
