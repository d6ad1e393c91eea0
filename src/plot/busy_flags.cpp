#include "plot/busy_flags.h"

namespace qlb {

int16_t PLTDabBusy = 0;
int16_t PLTBrushGenBusy = 0;

void resetPlotBusyFlags() {
  PLTDabBusy = 0;
  PLTBrushGenBusy = 0;
}

}  // namespace qlb
