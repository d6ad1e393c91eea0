#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "exchange/commands.h"
#include "numerics/commands.h"
#include "painting/commands.h"
#include "plot/commands.h"
#include "filters/commands.h"
#include "radiometry/commands.h"
#include "fix/commands.h"
#include "geometry/commands.h"
#include "huge/commands.h"
#include "help/ui/help_window.h"
#include "mainwindow/commands.h"
#include "mainwindow/ui/options_window.h"
#include "registers/command_table.h"
#include "registers/commands.h"
#include "relief/commands.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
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
  // The windows that open by form name, as the program registers them.
  qlb::registerHelpWindow();
  qlb::registerOptionsWindow();
  return RUN_ALL_TESTS();
}
