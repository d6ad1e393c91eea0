/*
 * Lets one user operation run at a time: a call made while another runs, or while squeezeBusy() is
 * true, sets a status text and returns false without calling the action.
 */
#include "mainwindow/user_action.h"

#include "core/platform.h"
#include "mainwindow/startup.h"
#include "registers/engine.h"

namespace qlb {

std::function<void(bool)> HFBusyObserver;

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
  HFStartupLoadError.clear();
  if (HFBusyObserver) HFBusyObserver(true);
  // Its destructor clears the flag also when the action throws.
  struct End {
    ~End() {
      running = false;
      if (HFBusyObserver) HFBusyObserver(false);
    }
  } end;
  action();
  return true;
}

}  // namespace qlb
