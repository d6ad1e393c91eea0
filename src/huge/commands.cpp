#include "huge/commands.h"

#include "huge/tiles.h"
#include "registers/command_table.h"

namespace qlb::huge {

void registerCommands() {
  bindCommand("Riesenbild kache", &SUBTilSplit);
  bindCommand("Riesenbild aufba", &SUBTilRebuild);
}

}  // namespace qlb::huge
