#include "huge/commands.h"

#include "huge/bands.h"
#include "huge/enlarge.h"
#include "huge/reduce.h"
#include "huge/tiles.h"
#include "registers/command_table.h"

namespace qlb::huge {

void registerCommands() {
  bindCommand("Riesenbild kache", &SUBTilSplit);
  bindCommand("Riesenbild aufba", &SUBTilRebuild);
  bindCommand("Riesenbild verkleinern", &SUBTilReduce);
  bindCommand("Riesenbild vergrößern", &SUBTilEnlarge);
  bindCommand("Riesenbild separieren", &SUBTilBandSeparate);
  bindCommand("Riesenbild kombinieren", &SUBTilBandCombine);
}

}  // namespace qlb::huge
