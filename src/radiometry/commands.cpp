#include "radiometry/commands.h"

#include "radiometry/arithmetic.h"
#include "radiometry/point_ops.h"
#include "registers/command_table.h"

namespace qlb::radiometry {

void registerCommands() {
  bindCommand("Negativ", &SUBRadNegate);
  bindCommand("Invertieren", &SUBRadInvert);
  bindCommand("ConOperator", &SUBRadConstOperator);
  bindCommand("GrauwertExpo2", &SUBRadGamma);
  bindCommand("GrauwertExpo3", &SUBRadExpo3);
  bindCommand("Grauwertersetzung", &SUBRadChangeRange);
  bindCommand("Grauwerte linear transformieren", &SUBRadLinear);
  bindCommand("Grauwertbereich beschneiden", &SUBRadClipRange);
  bindCommand("Bytes tauschen", &SUBRadByteSwap);
  bindCommand("RadNormieren", &SUBRadNormalize);
  for (const char* name : {"Add", "Sub", "Mul", "Div", "IntDiv", "Mod", "GeoAdd", "ArctanQ", "And", "Or", "Max",
                           "Min", "MAdd"})
    bindCommand(name, &SUBAriOperate);
  bindCommand("AGAD", &SUBAriAgad);
  bindCommand("AriGAdd2", &SUBAriWeightedAdd);
}

}  // namespace qlb::radiometry
