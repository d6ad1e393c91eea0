#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "exchange/commands.h"
#include "numerics/commands.h"
#include "filters/commands.h"
#include "radiometry/commands.h"
#include "fix/commands.h"
#include "geometry/commands.h"
#include "mainwindow/commands.h"
#include "registers/commands.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  qlb::fix::registerCommands();
  qlb::registers::registerCommands();
  qlb::filters::registerCommands();
  qlb::radiometry::registerCommands();
  qlb::mainwindow::registerCommands();
  qlb::geometry::registerCommands();
  qlb::exchange::registerCommands();
  qlb::numerics::registerCommands();
  return RUN_ALL_TESTS();
}
