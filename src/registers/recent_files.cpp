#include "registers/recent_files.h"

namespace qlb {

std::string RecentFile[9];

}  // namespace qlb
