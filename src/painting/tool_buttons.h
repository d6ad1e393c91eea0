#pragma once
// The buttons of the painting-tools window: one handler for the whole control array
// PlotTool. Indexes 0 .. 199 select a mouse tool; the others choose brush shape and fill
// mode, set the painting or fill border colour, open the parameter dialogs, load the
// point-signature operands, interrupt a flood fill, show the settings, undo a stroke or make
// the strokes permanent. The handler changes the painting state and the plot parameters; it
// draws nothing itself.

#include <cstdint>
#include <string>
#include <vector>

namespace qlb {

struct PaintToolButton {
  int16_t index;
  const char* tip;
  bool threeImages;  // a tool button or one of the option pairs 219/220, 221/222
};
// Every button of the window in the order of its rows.
const std::vector<PaintToolButton>& paintToolButtons();
// True when the window has a button with that index.
bool paintHasButton(int32_t index);

// The button action; the callers are the window's buttons, the window's Unload (with the
// current tool), the brush dialog (219/220) and the undo button (6/9).
void PlotTool_Click(int16_t index);

// The text of the settings button 881, lines ending in CR LF.
std::string paintSettingsText();

}  // namespace qlb
