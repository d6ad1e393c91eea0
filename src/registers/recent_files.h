#pragma once
// The list of the eight most recently used image files, entry 1 the most recent (entry 0 is
// not used); kept in the settings store (section "Files"). An empty entry is an empty slot.

#include <functional>
#include <string>

namespace qlb {

extern std::string RecentFile[9];

// Runs after the list changed, so that the main window's File menu shows the new names; the
// main window installs it at start-up.
extern std::function<void()> RecentFilesChanged;

}  // namespace qlb
