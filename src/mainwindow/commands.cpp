#include "mainwindow/commands.h"

#include "mainwindow/options.h"
#include "registers/command_table.h"

namespace qlb::mainwindow {

void registerCommands() { bindCommand("SetOptGeoTarMod", &SUBOptSetGeoTarMod); }

}  // namespace qlb::mainwindow
