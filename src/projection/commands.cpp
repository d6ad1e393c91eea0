#include "projection/commands.h"

#include "projection/differentiators.h"
#include "projection/direct_engines.h"
#include "projection/radio_engine.h"
#include "projection/transformator.h"
#include "registers/command_table.h"

namespace qlb::projection {

void registerCommands() {
  bindCommand("RTA-Transformator", &SUBRttTransformator);
  bindCommand("RTA-Radiometriet", &SUBRttRadioEngine);
  bindCommand("RTA-Directtransformator", &SUBRttDirectTransformator);
  bindCommand("RTA-Directgenerator", &SUBRttDirectGenerator);
  bindCommand("RTA-Differentiator", &SUBRttDifferentiator);
  bindCommand("RTA-Directdifferentiator", &SUBRttDirectDifferentiator);
}

}  // namespace qlb::projection
