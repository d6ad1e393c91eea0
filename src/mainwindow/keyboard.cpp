/*
 * Turns a key press into a zoom step, a move of the picture or an abort request. Form_KeyDown
 * takes the action from HFKeyActionOf, which only maps keys and changes nothing. Moves alter
 * DSPOffsetX and DSPOffsetY, which are then clamped, copied to the visible scroll bars and shown
 * by one HScroll1_Change call. An abort request is passed on through global flags that are set
 * here.
 */
#include "mainwindow/keyboard.h"

#include "core/numhelp.h"
#include "core/platform.h"
#include "core/progress.h"
#include "mainwindow/controls.h"
#include "mainwindow/display.h"
#include "numerics/matlib.h"
#include "rta/processor_state.h"

namespace qlb {

HFKeyAction HFKeyActionOf(int16_t keyCode, int16_t shift) {
  // The mask must be exactly 2: Ctrl+Z acts, but Ctrl+Shift+Z has mask 3 and gives None. Escape,
  // the arrows and the corner keys ignore the shift state.
  const bool ctrlOnly = shift == 2;
  switch (keyCode) {
    case vk::Escape:
      return HFKeyAction::AbortQuestion;
    case vk::A:
    case vk::U:
    case vk::Z:
    case vk::Numpad1:
    case vk::F6:
    case vk::F11:
      return ctrlOnly ? HFKeyAction::AbortQuestion : HFKeyAction::None;
    case vk::Plus:
      return ctrlOnly ? HFKeyAction::ZoomIn : HFKeyAction::None;
    case vk::Minus:
      return ctrlOnly ? HFKeyAction::ZoomOut : HFKeyAction::None;
    case vk::Left:
      return HFKeyAction::ScrollLeft;
    case vk::Right:
      return HFKeyAction::ScrollRight;
    case vk::Up:
      return HFKeyAction::ScrollUp;
    case vk::Down:
      return HFKeyAction::ScrollDown;
    case vk::Home:
      return HFKeyAction::NorthWest;
    case vk::PageUp:
      return HFKeyAction::NorthEast;
    case vk::End:
      return HFKeyAction::SouthWest;
    case vk::PageDown:
      return HFKeyAction::SouthEast;
    default:
      return HFKeyAction::None;
  }
}

std::string HFAbortQuestionText() {
  return "The Z Interrupt is the emergency brake of Quelba.\r\n\r\n"
         "It will sent an abort demand of all running Quelba processes. "
         "That can cause data lost. Continue execution?\r\n\r\n\r\n";
}

namespace {

// KeyCode becomes 0 only on the paths that set a flag; any answer other than Yes leaves the key
// and the flags as they were.
void abortQuestion(int16_t& KeyCode) {
  if (platform().showMessage(HFAbortQuestionText(), "Z Interrupt", MsgButtons::YesNoCancel, MsgIcon::None,
                             MsgAnswer::No) != MsgAnswer::Yes)
    return;
  // While RTABusy is -1 a second question decides: answer 1 sets only the halt flag, answer 2 sets
  // both abort flags, and any other answer sets nothing.
  if (RTABusy == -1) {
    RTASicherheitsabfrage(-1);
    if (RTAAnswer == 1) {
      RTAHalt = -1;
      platform().setStatusText("Halt flag setted");
      KeyCode = 0;
    } else if (RTAAnswer == 2) {
      FIXAbortFlag = -1;
      MATAbortFlag = -1;
      platform().setStatusText("Abort flag setted");
      KeyCode = 0;
    }
    return;
  }
  FIXAbortFlag = -1;
  MATAbortFlag = -1;
  KeyCode = 0;
}

}  // namespace

void Form_KeyDown(int16_t& KeyCode, int16_t Shift) {
  const HFKeyAction action = HFKeyActionOf(KeyCode, Shift);
  ScrollBarModel& zoom = HF.ScaleScroll1;
  switch (action) {
    case HFKeyAction::AbortQuestion:
      abortQuestion(KeyCode);
      return;
    case HFKeyAction::ZoomIn:
      // At the end of the bar's range the key has no effect. The zoom actions leave KeyCode as it
      // is, because the function returns before clearing it.
      if (zoom.Value < zoom.Max) zoom.setValue(zoom.Value + 1);
      break;
    case HFKeyAction::ZoomOut:
      if (zoom.Value > zoom.Min) zoom.setValue(zoom.Value - 1);
      break;
    case HFKeyAction::ScrollLeft:
      DSPOffsetX -= 160;
      break;
    case HFKeyAction::ScrollRight:
      DSPOffsetX += 160;
      break;
    case HFKeyAction::ScrollUp:
      DSPOffsetY += 160;
      break;
    case HFKeyAction::ScrollDown:
      DSPOffsetY -= 160;
      break;
    case HFKeyAction::NorthWest:
      DSPOffsetX = DSPScrollLoX;
      DSPOffsetY = DSPScrollHiY;
      break;
    case HFKeyAction::NorthEast:
      DSPOffsetX = DSPScrollHiX;
      DSPOffsetY = DSPScrollHiY;
      break;
    case HFKeyAction::SouthWest:
      DSPOffsetX = DSPScrollLoX;
      DSPOffsetY = DSPScrollLoY;
      break;
    case HFKeyAction::SouthEast:
      DSPOffsetX = DSPScrollHiX;
      DSPOffsetY = DSPScrollLoY;
      break;
    case HFKeyAction::None:
      break;
  }
  if (DSPZoom == 0) DSPZoom = 1;
  // Relies on the order of HFKeyAction: None, the abort question and the zoom actions stand before
  // ScrollLeft. A new action that doesn't move the picture must be placed before it too.
  if (action < HFKeyAction::ScrollLeft) return;
  // The moves above may overshoot: from offset 100 with a lower limit of 0, ScrollLeft gives -60,
  // which becomes 0 here.
  QLBClamp(DSPOffsetX, DSPScrollLoX, DSPScrollHiX);
  QLBClamp(DSPOffsetY, DSPScrollLoY, DSPScrollHiY);
  KeyCode = 0;
  {
    // The bars' change events must not redisplay before both offsets are set.
    struct Quiet {
      int16_t saved = DSPEnabled;
      Quiet() { DSPEnabled = 0; }
      ~Quiet() { DSPEnabled = saved; }
    } quiet;
    if (HF.HScroll1.Visible) HF.HScroll1.setValue(DSPOffsetX);
    // The bar counts downwards while the offset grows to the north: with DSPScrollMaxY at 1000, an
    // offset of 300 puts the bar at 700.
    if (HF.VScroll1.Visible) HF.VScroll1.setValue(DSPScrollMaxY - DSPOffsetY);
  }
  // Called after the block has ended and DSPEnabled has its saved value back, so one call covers
  // both offsets.
  HScroll1_Change();
}

}  // namespace qlb
