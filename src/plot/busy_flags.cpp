/*
 * Defines the busy flags, all lowered at first, and lowers them together on request.
 */
#include "plot/busy_flags.h"

namespace qlb {

int16_t PLTBrushDabBusy = 0;
int16_t PLTBrushGenBusy = 0;
int16_t PLTFilterBrushBusy = 0;

void resetPlotBusyFlags() {
  PLTBrushDabBusy = 0;
  PLTBrushGenBusy = 0;
  PLTFilterBrushBusy = 0;
}

}  // namespace qlb
