#pragma once
#include <string>

#include "mainwindow/startup.h"

namespace qlb {
// The process's argument text as one string, without the program's own path.
std::string commandLineText(int argc, char** argv);
// Initialises every subsystem and loads the file named on the command line (may be empty).
void quelbaStartup(const std::string& commandLine, StartupWindow& window);
}  // namespace qlb
