#pragma once
// The folder for the files the program writes under fixed names (protocols, working
// files): the current directory at start when it is writable, else the user's data folder
// of the program.

#include <string>

namespace qlb {

// The work folder; fixed on the first call (the start-up calls it early).
const std::string& workFolder();
// Path of a file with a fixed name in the work folder.
std::string workFile(const std::string& name);
// Sets the folder explicitly (tests, start-up options).
void setWorkFolder(const std::string& folder);

}  // namespace qlb
