#pragma once
// The painting state: the mouse tool of the main picture, the tool table, the painting and
// fill border colours, the ten-slot paintbox and the flags that the painting-tools window,
// the mouse tools, the main window's toolbar, register panel and status timer share. Every
// item keeps its value while the painting-tools window is closed.

#include <array>
#include <cstdint>
#include <string>

namespace qlb {

inline constexpr int32_t kPaintToolCount = 200;  // tool indexes 0 .. 199
inline constexpr int32_t kPaintBands = 32;
inline constexpr int32_t kPaintBoxSlots = 10;
// A paintbox slot is empty while its band-1 value is this.
inline constexpr float kPaintBoxEmpty = -5.4321E+20f;

// The current mouse tool: 0 display tool, 1 pointer tool, 99 tools off, others painting tools.
extern int32_t PaintToolMode;
// The last of the tools 0 and 1 chosen; the tool falls back to it when the window unloads.
extern int32_t PaintBaseTool;
extern std::array<std::string, kPaintToolCount> PaintToolNames;
extern std::array<std::string, kPaintToolCount> PaintToolNotes;
// Caption and note of the current tool.
extern std::string PaintToolCaption;
extern std::string PaintToolNote;

// One grey value per band at indices 1 .. 32 (index 0 unused).
using PaintBands = std::array<float, kPaintBands + 1>;
extern PaintBands PaintColor;
extern PaintBands FillBorderColor;
// Slots 1 .. 10 (index 0 unused).
extern std::array<PaintBands, kPaintBoxSlots + 1> PaintBox;
// Display colours, red + 256 green + 65536 blue.
extern int32_t PaintColorRGB;
extern std::array<int32_t, kPaintBoxSlots + 1> PaintBoxRGB;
extern int32_t FillBorderRGB;
extern uint8_t PaintBoxNext;     // slot of the next new colour, 1 .. 10
extern int32_t PaintFillMode;    // 0 outlines, 1 filled figures

// Flags, -1 true and 0 false.
extern int16_t PaintWindowOpen;       // the painting-tools window is open
extern int16_t PaintDisplayPending;   // painting changed the accumulator and its display is due
extern int16_t PaintRebuildControls;  // the next refresh with a tool rearranges the option controls
extern int16_t PaintColorChanged;     // the next full refresh shows the painting colour
extern int16_t PaintColorToBox;       // ... and stores it into the paintbox when it is new
extern int16_t PaintDialogOpen;       // a dialog stands in for the hidden painting-tools window
extern int16_t PaintPolyActive;       // a polyline or polygon is being entered
extern int16_t PaintBezierActive;     // a poly-Bezier figure is being entered
extern int16_t PaintFigureStartSet;   // the start point of a closing figure is kept

// Start-up state: the tool table filled, tool 0 current, colour 0 and border 255 in every
// band, the paintbox empty with slot 1 next, every flag cleared.
void resetToolState();

}  // namespace qlb
