#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "help/ui/help_window.h"
#include "mainwindow/all_commands.h"
#include "mainwindow/ui/options_window.h"

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  qlb::registerEveryCommand();
  // The windows that open by form name, as the program registers them.
  qlb::registerHelpWindow();
  qlb::registerOptionsWindow();
  return RUN_ALL_TESTS();
}
