/*
 * Calls the registration function of each listed subsystem in a fixed order, so that one call
 * fills the command table. A further subsystem needs its header included here and its call added
 * to the sequence.
 */
#include "mainwindow/all_commands.h"

#include "contours/commands.h"
#include "exchange/commands.h"
#include "filters/commands.h"
#include "fix/commands.h"
#include "fonts/commands.h"
#include "geometry/commands.h"
#include "huge/commands.h"
#include "mainwindow/commands.h"
#include "numerics/commands.h"
#include "painting/commands.h"
#include "plot/commands.h"
#include "projection/commands.h"
#include "radiometry/commands.h"
#include "registers/command_table.h"
#include "registers/commands.h"
#include "relief/commands.h"

namespace qlb {

void registerEveryCommand() {
  // This subsystem receives the binder as an argument, while the calls that follow take none.
  fix::registerCommands(commandBinder);
  registers::registerCommands();
  filters::registerCommands();
  radiometry::registerCommands();
  mainwindow::registerCommands();
  geometry::registerCommands();
  exchange::registerCommands();
  numerics::registerCommands();
  plot::registerCommands();
  painting::registerCommands();
  huge::registerCommands();
  relief::registerCommands();
  projection::registerCommands();
  fonts::registerCommands();
  contours::registerCommands();
}

}  // namespace qlb
