/*
 * Pairs the huge-image command texts with the functions that carry them out; no image work happens
 * here, the functions are only handed to the command table by address.
 */
#include "huge/commands.h"

#include "huge/bands.h"
#include "huge/enlarge.h"
#include "huge/reduce.h"
#include "huge/combine.h"
#include "huge/convert.h"
#include "huge/header_keep.h"
#include "huge/resize.h"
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
  // All nine keys share one function. It is not told which key called it, so the operation has to
  // arrive in its last argument, and binding a further key adds no operation by itself.
  for (const char* key : {"Riesenbild/Add", "Riesenbild/Sub", "Riesenbild/Mul", "Riesenbild/Div",
                          "Riesenbild/And", "Riesenbild/Or", "Riesenbild/Max", "Riesenbild/Min",
                          "Riesenbild/MAdd"})
    bindCommand(key, &SUBTilCombine2);
  bindCommand("Riesenbild konve", &SUBTilConvert);
  bindCommand("Riesenbildgröße ändern", &SUBTilResize);
  bindCommand("Riesenbild observieren", &SUBTilHeaderObserve);
  bindCommand("Riesenbild kompromittieren", &SUBTilHeaderRestore);
}

}  // namespace qlb::huge
