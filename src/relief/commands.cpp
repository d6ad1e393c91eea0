#include "relief/commands.h"

#include "registers/command_table.h"
#include "relief/filter_shading.h"

namespace qlb::relief {

void registerCommands() {
  bindCommand("Böschungsschummerung", &SUBRelShadeVertical);
  bindCommand("Schräglichtschummerung", &SUBRelShadeOblique);
  bindCommand("Bergplatte", &SUBRelShadeLightOblique);
  bindCommand("Kombinations-Sch", &SUBRelShadeCombined);
  bindCommand("Farb-Schräglicht", &SUBRelShadeColorOblique);
  bindCommand("Farb-Kombination", &SUBRelShadeColorCombined);
}

}  // namespace qlb::relief
