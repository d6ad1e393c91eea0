#include "plot/commands.h"

#include "plot/graticule.h"
#include "registers/command_table.h"

namespace qlb::plot {

void registerCommands() { bindCommand("Netzlinien zeichnen", &DIPGraticuleOp); }

}  // namespace qlb::plot
