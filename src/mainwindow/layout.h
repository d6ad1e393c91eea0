#pragma once
// The layout of the main window: the designed places of its controls (in twips) and the
// resize rule, which keeps the window at least 768 x 256 pixels, sizes the display area to
// the window (at most 2048 x 1536 pixels) and moves the scroll bars and the status row
// along the picture's edges.

#include <cstdint>
#include <map>
#include <string>

namespace qlb {

struct TwipRect {
  double left = 0, top = 0, width = 0, height = 0;
};

// The designed place and size of every control of the main window, by control name
// ("ShowReg(3)", "TSchaltflächenleiste(30)" for members of control arrays).
const std::map<std::string, TwipRect>& hfDesignedControls();

// The text that the black- and white-level fields must show whole: a sign, five integer
// digits and the four decimals of the header's levels (every 16-bit level, every height on
// Earth in metres with all its decimals).
inline constexpr const char* kLongestLevelText = "-32768.0000";

// The places of the register panel's controls (the rows above the picture) when each level
// field is `levelWidth` twips wide, never narrower than designed: the controls right of the
// fields move right by what the fields grew, and a control that ends in line with the black
// level field (the file name above it) grows with them.
std::map<std::string, TwipRect> hfPanelControls(double levelWidth);

// The current places of the controls that the resize moves.
struct HFMovedControls {
  TwipRect VScroll1, HScroll1, Text2, Text1, ProgressBar1;
};
extern HFMovedControls HFLayout;
// The designed places (start-up state).
void resetMainWindowLayout();

enum class HFWindowState { Normal, Minimised, Maximised };

struct HFResizeResult {
  bool setSize = false;  // the window in its normal state is to be set to width x height
  int32_t width = 0, height = 0;
};

// The resize handler. widthPx and heightPx: the window's size in pixels; tx, ty: the
// screen's twips per pixel. Sets DSPMaxWidth and DSPMaxHeight and HFLayout, redisplays the
// shown register and writes the new size to the status field (all but for a minimised
// window).
HFResizeResult Form_Resize(double widthPx, double heightPx, HFWindowState state, double tx, double ty);

}  // namespace qlb
