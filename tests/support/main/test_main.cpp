#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/cpu_level.h"
#include "mainwindow/all_commands.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A run at a lowered level (QUELBA_CPU_LEVEL) says so, so that its log shows which vector
  // paths it tried.
  if (std::getenv("QUELBA_CPU_LEVEL"))
    std::printf("[cpu] vector paths at level %s (the processor has %s)\n", qlb::cpuLevelName(qlb::cpuLevel()),
                qlb::cpuLevelName(qlb::machineCpuLevel()));
  // Every subsystem binds its operations in the command table, as the program does.
  qlb::registerEveryCommand();
  return RUN_ALL_TESTS();
}
