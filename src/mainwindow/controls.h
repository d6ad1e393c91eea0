#pragma once
// The handlers of the main window's display controls (zoom slider, scroll bars, picture
// mouse events) and the control set HF with its events wired to them. The control models
// themselves and the zoom table belong to the display (display.h), which the handlers use.

#include <cstdint>
#include <functional>
#include <string>

#include "mainwindow/display.h"

namespace qlb {

// The mouse handling of the current tool on the picture (owned by the painting tools, which
// install it); positions in picture coordinates: x from 0 at the left edge, y from -h at
// the top edge to 0 at the bottom edge of the inner area.
struct PictureMouseTool {
  std::function<void(int16_t button, int16_t shift, float x, float y)> MouseMove;
  std::function<void(int16_t button, int16_t shift, float x, float y)> MouseDown;
  std::function<void(int16_t button, int16_t shift, float x, float y)> MouseUp;
  std::function<void()> DblClick;
};
void setPictureMouseTool(PictureMouseTool tool);

// -1 while one of the picture's mouse handlers runs; an event arriving then is dropped.
extern int16_t HFMouseBusy;
void resetPictureMouse();  // HFMouseBusy := 0

// Start-up state of the controls (designed ranges and texts, events wired to the handlers
// below); the observers and painters of a view stay attached.
void resetDisplayControls();

// ---- handlers of the main window ------------------------------------------------------
void ScaleScroll1_Scroll();
void ScaleScroll1_Change();
void Normalansicht_Click();
void HScroll1_Change();
void VScroll1_Change();
void Picture1_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
void Picture1_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
void Picture1_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
void Picture1_DblClick();

// The zoom as the text field shows it: "100.00%", "66.67%", "6400.00%".
std::string zoomText(float zoom);

}  // namespace qlb
