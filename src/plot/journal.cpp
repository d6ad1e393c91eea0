#include "plot/journal.h"

namespace qlb {

int32_t PLTJournalSize = 4000000;

}  // namespace qlb
