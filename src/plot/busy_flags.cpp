#include "plot/busy_flags.h"

namespace qlb {

int16_t PLTBrushDabBusy = 0;
int16_t PLTBrushGenBusy = 0;

void resetPlotBusyFlags() {
  PLTBrushDabBusy = 0;
  PLTBrushGenBusy = 0;
}

}  // namespace qlb
