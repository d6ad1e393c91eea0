#include "radiometry/commands.h"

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
}

}  // namespace qlb::radiometry
