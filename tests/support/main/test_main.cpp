#include <gtest/gtest.h>

#include "exchange/commands.h"
#include "numerics/commands.h"
#include "painting/commands.h"
#include "plot/commands.h"
#include "filters/commands.h"
#include "radiometry/commands.h"
#include "fix/commands.h"
#include "geometry/commands.h"
#include "huge/commands.h"
#include "mainwindow/commands.h"
#include "registers/command_table.h"
#include "registers/commands.h"
#include "relief/commands.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Every subsystem binds its operations in the command table, as the program does.
  qlb::fix::registerCommands(qlb::commandBinder);
  qlb::registers::registerCommands();
  qlb::filters::registerCommands();
  qlb::radiometry::registerCommands();
  qlb::mainwindow::registerCommands();
  qlb::geometry::registerCommands();
  qlb::exchange::registerCommands();
  qlb::numerics::registerCommands();
  qlb::plot::registerCommands();
  qlb::painting::registerCommands();
  qlb::huge::registerCommands();
  qlb::relief::registerCommands();
  return RUN_ALL_TESTS();
}
