#include "mainwindow/timers.h"

#include <span>

#include "core/errors.h"
#include "core/platform.h"
#include "fix/header.h"
#include "fix/image_io.h"
#include "mainwindow/display.h"
#include "mainwindow/register_panel.h"
#include "registers/user_action.h"
#include "painting/tool_state.h"
#include "plot/busy_flags.h"
#include "registers/registers.h"

namespace qlb {

void Timer1_Timer() {
  platform().processEvents();
  // The timer also fires while an operation lets events through; the accumulator and the
  // picture belong to that operation until it has ended.
  if (!HFUserActionBusy()) {
    if (QLBRegisterDims(0) == 0) {
      const uint8_t code = FIXErrCode;
      int32_t x = 2, y = 2;
      uint8_t bands = 1;
      FIXHdrInit(RMHdr[0], x, y, bands, 0, "FIXPOINT");
      const float grey[1] = {64};
      FIXMatClear(RMHdr[0], RM00, std::span<const float>(grey, 1));
      RMUsed[0] = -1;
      RMFile[0] = kTemporaryImageName;
      QLBImageShow(0);
      FIXErrCode = code;
    }
    if (PaintWindowOpen == -1 && PaintDisplayPending == -1) {
      QLBImageShow(0);
      PaintDisplayPending = 0;
    }
  }
  for (int32_t i = 0; i < kRegisterCount; ++i) HFRegisterButtonOccupied[i] = RMUsed[i] != 0;
  if (HFRegisterButtonsObserver) HFRegisterButtonsObserver();
  QLBRegisterInfoShow(RMShown);
}

void Timer2_Timer() {
  TimerTicks += 1;
  // Only the dab's flag: the generation guard is held by the running generation alone,
  // which still needs its work images when a tick arrives in its filter poll.
  PLTBrushDabBusy = 0;
}

}  // namespace qlb
