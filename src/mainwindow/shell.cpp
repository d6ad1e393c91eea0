#include "mainwindow/shell.h"

#include "core/errors.h"
#include "help/help_menu.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/register_panel.h"

namespace qlb {

void registerMainWindowMenuHandlers() {
  registerMenuHandler("mnuRegister", mnuRegister_Click);
  registerMenuHandler("mnuRegisterU", mnuRegisterU_Click);
  registerMenuHandler("mnuHilfe", [](int32_t index) { mnuHilfe_Click(index); });
}

void HFRunGuarded(const std::string& operation, const std::function<void()>& handler) {
  if (TestFlag == -1) {
    handler();
    return;
  }
  PendingError e;
  try {
    handler();
    return;
  } catch (...) {
    e = describeCurrentException();
  }
  PendingErrorScope scope(e);
  HPErrMessage("Error during " + operation);
}

}  // namespace qlb
