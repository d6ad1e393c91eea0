#pragma once
#include <string>

namespace qlb {
// Initialises every subsystem and loads the file named on the command line (may be empty).
void quelbaStartup(const std::string& commandLine);
}  // namespace qlb
