#pragma once
// The list of the eight most recently used image files, entry 1 the most recent (entry 0 is
// not used); kept in the settings store (section "Files"). An empty entry is an empty slot.

#include <string>

namespace qlb {

extern std::string RecentFile[9];

}  // namespace qlb
