/*
 * Defines the recent-files list and its change callback, both initially empty.
 */
#include "registers/recent_files.h"

namespace qlb {

std::string RecentFile[9];
std::function<void()> RecentFilesChanged;

}  // namespace qlb
