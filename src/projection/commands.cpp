#include "projection/commands.h"

#include "projection/radio_engine.h"
#include "projection/transformator.h"
#include "registers/command_table.h"

namespace qlb::projection {

void registerCommands() {
  bindCommand("RTA-Transformator", &SUBRttTransformator);
  bindCommand("RTA-Radiometriet", &SUBRttRadioEngine);
}

}  // namespace qlb::projection
