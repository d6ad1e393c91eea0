/*
 * Turns user actions on the zoom slider, scroll bars and picture into redraws or calls to the
 * installed mouse tool. Slider and bar events end in QLBImageShow, which reads the control values
 * back from HF. Mouse events share one busy flag, so one arriving while another runs is dropped,
 * not queued.
 */
#include "mainwindow/controls.h"

#include <utility>

#include "core/errors.h"
#include "core/numbers.h"
#include "mainwindow/display.h"
#include "registers/registers.h"

namespace qlb {

// ---- the controls of the main window ---------------------------------------------------------

int16_t HFMouseBusy = 0;

namespace {

PictureMouseTool& mouseTool() {
  static PictureMouseTool tool;
  return tool;
}

// Sets the busy flag for one handler call; a throwing tool must not leave the picture deaf.
class MouseBusyScope {
 public:
  MouseBusyScope() { HFMouseBusy = -1; }
  ~MouseBusyScope() { HFMouseBusy = 0; }
  MouseBusyScope(const MouseBusyScope&) = delete;
  MouseBusyScope& operator=(const MouseBusyScope&) = delete;
};

template <class Handler, class... Args>
void runMouseHandler(const Handler& handler, Args... args) {
  if (HFMouseBusy != 0) return;
  MouseBusyScope busy;
  // A copy: the tool may install another one while it runs.
  Handler h = handler;
  if (h) h(args...);
}

// Writes the fields directly, since setMin or setValue could raise Change and start a display
// mid-reset; the observer hears once, at the end.
void resetScrollBar(ScrollBarModel& bar, int32_t min, int32_t max, int32_t small, int32_t large,
                    std::function<void()> change, std::function<void()> scroll) {
  bar.Min = min;
  bar.Max = max;
  bar.Value = 0;
  bar.SmallChange = small;
  bar.LargeChange = large;
  bar.Visible = true;
  bar.Change = std::move(change);
  bar.Scroll = std::move(scroll);
  if (bar.Observer) bar.Observer();
}

void resetControls(HFControls& c) {
  resetScrollBar(c.HScroll1, 0, 0, 100, 1000, HScroll1_Change, nullptr);
  resetScrollBar(c.VScroll1, 0, 0, 100, 1000, VScroll1_Change, nullptr);
  resetScrollBar(c.ScaleScroll1, -12, 12, 1, 2, ScaleScroll1_Change, ScaleScroll1_Scroll);
  c.setScaleText("100,00 %");
  c.Picture1.setVisible(true);
  c.Picture1.setEnabled(true);
}

// Slider -12 reads entry 0 (1/64), 0 reads entry 12 (1), and 12 reads entry 24 (64).
void showZoom() {
  DSPZoom = DSPZoomTable[HF.ScaleScroll1.Value + 12];
  HF.setScaleText(zoomText(DSPZoom));
}

}  // namespace

void setPictureMouseTool(PictureMouseTool tool) { mouseTool() = std::move(tool); }

HFControls::HFControls() { resetControls(*this); }
HFControls HF;

void resetDisplayControls() {
  resetControls(HF);
  resetPictureMouse();
}

void resetPictureMouse() { HFMouseBusy = 0; }

std::string zoomText(float zoom) {
  // The percent sign multiplies by 100 before the digits are laid out.
  return formatPattern(static_cast<double>(zoom) * 100.0, "0.00") + "%";
}

void ScaleScroll1_Scroll() { showZoom(); }

// displayImage may lower the slider itself, which re-enters here with DSPEnabled 0: the text
// follows, the nested display stops early, and the outer one does the recentring.
void ScaleScroll1_Change() {
  showZoom();
  DSPRecentre = -1;
  QLBImageShow(RMShown, false);
}

// setValue raises no event when the slider is already at 0, so the explicit show guarantees a
// redraw.
void Normalansicht_Click() {
  DSPZoom = 1;
  HF.ScaleScroll1.setValue(0);
  QLBImageShow(RMShown, false);
}

void HScroll1_Change() { QLBImageShow(RMShown, false); }
void VScroll1_Change() { QLBImageShow(RMShown, false); }

void Picture1_MouseMove(int16_t Button, int16_t Shift, float X, float Y) {
  runMouseHandler(mouseTool().MouseMove, Button, Shift, X, Y);
}
void Picture1_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
  runMouseHandler(mouseTool().MouseDown, Button, Shift, X, Y);
}
void Picture1_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
  runMouseHandler(mouseTool().MouseUp, Button, Shift, X, Y);
}
// Shares the busy flag with the other three, so a double click during a running MouseDown is lost.
void Picture1_DblClick() { runMouseHandler(mouseTool().DblClick); }

}  // namespace qlb
