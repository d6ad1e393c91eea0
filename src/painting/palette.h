#pragma once
// The painting-tools window QFDIAPLT without a window system: the modeless palette of tool
// buttons, colours, paintbox and parameter scroll bars through which the user paints into
// the accumulator with the mouse. The model holds what each control shows; the Qt palette
// forwards its events here and draws the model after every change.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace qlb {

inline constexpr const char* kFormPaintTools = "QFDIAPLT";

// The image a graphical button shows.
enum class PaintButtonLook { Normal, Down, Disabled };

struct PaintPaletteControls {
  bool loaded = false;
  std::string caption = "Painting tools";
  std::string TxtToolNote;
  std::string UndoPointer;
  std::string UndoPointerTip = "Undo pointer";
  bool undoEnabled = true;  // PlotTool(998)
  // Values and maxima of the four scroll bars, and the value boxes beside them.
  int32_t ScrPenSize = 1, ScrBrushSize = 1, ScrBrushStrength = 0, ScrBrushOpacity = 1;
  int32_t ScrPenSizeMax = 70, ScrBrushSizeMax = 25;
  std::string ValPenSize, ValBrushSize, ValBrushStrength, ValBrushOpacity;
  // Names of the option controls now shown ("ScrPenSize", "TxtFillBorderColor",
  // "PlotTool(219)", ...); every other option control is hidden.
  std::set<std::string> optionsShown;
  // Looks of the buttons with three images (tool buttons, 219 .. 222).
  std::map<int32_t, PaintButtonLook> looks;
  int32_t Zeichenfarbe = 0;    // back colour of the painting-colour label
  int32_t Füllgrenzfarbe = 0;  // back colour of the fill-border label
  std::string ZeichenfarbeText = "Aktuelle Zeichenfarbe";
  // Paintbox buttons 1 .. 10: shown and their back colours.
  std::array<bool, 11> boxVisible{};
  std::array<int32_t, 11> boxColour{};
};
extern PaintPaletteControls QFDIAPLT;
// Called after the model changed what the palette shows.
extern std::function<void()> PaintPaletteObserver;

// The names of all option controls that the refresh rearranges, and those it shows for a
// tool index.
const std::set<std::string>& paintOptionControls();
std::set<std::string> paintOptionsOfTool(int32_t tool);

// Display colour of a band vector by the accumulator's colour model and levels.
int32_t paintDisplayColour(const std::array<float, 33>& bands);

// The palette's place: this many display pixels right of and below the main window's
// top-left corner.
inline constexpr int32_t kPaintPaletteOffsetX = 128, kPaintPaletteOffsetY = 12;

// ---- operations -------------------------------------------------------------------------
// Opens the painting tools: the flags set, Load when the window is not loaded, shown
// modeless.
void ZeichenwerkzeugDialogInit();
// Orderly close: the cross labels of channel 1 removed, the accumulator shown, the status
// "Painting tools: Finished."; then Unload.
void ZeichenwerkzeugDialogClose();
// Refresh; tool -1 refreshes only the four parameter values.
void PLTBuildNewDisplay(int16_t tool);

// ---- events ---------------------------------------------------------------------------------
void QFDIAPLT_Load();
// Runs once per loading (the close box, the orderly close and the program exit end in it).
void QFDIAPLT_Unload();
// The palette lost activation: it shows itself again unless a dialog stands in for it.
void QFDIAPLT_Deactivate();
// Keys with the Windows virtual-key code and the shift mask (Shift 1, Ctrl 2, Alt 4);
// KeyCode becomes 0 when the key is taken.
void QFDIAPLT_KeyDown(int16_t& KeyCode, int16_t Shift);
void PräZeichenfarbe_Click(int32_t n);
// Scroll and Change events of the parameter scroll bars.
void ScrPenSize_Change(int32_t value);
void ScrBrushSize_Change(int32_t value);
void ScrBrushStrength_Change(int32_t value);
void ScrBrushOpacity_Change(int32_t value);

// The palette's own state at program start: unloaded, the plot library not yet initialised
// by it.
void resetPaintPalette();

}  // namespace qlb
