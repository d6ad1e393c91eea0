#include <gtest/gtest.h>

#include "mainwindow/all_commands.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Every subsystem binds its operations in the command table, as the program does.
  qlb::registerEveryCommand();
  return RUN_ALL_TESTS();
}
