/*
 * Holds the one set of painting variables that the rest of the program shares, together with the
 * fixed text table of the mouse tools. resetToolState copies the texts into the name and note
 * arrays and puts each variable back to its start value. It has to run before the tool texts or
 * the paintbox are used, because static initialisation leaves the texts blank and the slots at
 * zero.
 */
#include "painting/tool_state.h"

namespace qlb {

int32_t PaintToolMode = 0;
int32_t PaintBaseTool = 0;
std::array<std::string, kPaintToolCount> PaintToolNames;
std::array<std::string, kPaintToolCount> PaintToolNotes;
std::string PaintToolCaption;
std::string PaintToolNote;
PaintBands PaintColor{};
PaintBands FillBorderColor{};
std::array<PaintBands, kPaintBoxSlots + 1> PaintBox{};
int32_t PaintColorRGB = 0;
std::array<int32_t, kPaintBoxSlots + 1> PaintBoxRGB{};
int32_t FillBorderRGB = 0;
uint8_t PaintBoxNext = 1;
int32_t PaintFillMode = 0;
int16_t PaintWindowOpen = 0;
int16_t PaintDisplayPending = 0;
int16_t PaintRebuildControls = 0;
int16_t PaintColorChanged = 0;
int16_t PaintColorToBox = 0;
int16_t PaintDialogOpen = 0;
int16_t PaintPolyActive = 0;
int16_t PaintBezierActive = 0;
int16_t PaintFigureStartSet = 0;

namespace {

struct ToolText {
  int index;
  const char* name;
  const char* hint;
};

// The index is the position in PaintToolNames and PaintToolNotes, so it must stay within 0 .. 199;
// the copying loop does not check it. Gaps such as 11 are allowed and keep blank texts. The bytes
// C3 A9 are the UTF-8 form of é, and the z after them ends the hex escape, which a letter from a
// to f would not.
constexpr ToolText kTools[] = {
    {0, "Display tool", "Image shift by mouse down."},
    {1, "Pointer tool", "Coordinates and Grey value output while mouse move over"},
    {2, "Pipette", "Click: painting color selection. Right click: Fill border color selection"},
    {3, "Point pen", "Click: point painting. Right click: pipette"},
    {4, "Permanent point pen", "Mouse down: permanent point painting. Right click: pipette"},
    {5, "Line pen", "Down: start point, up: end point. Right click: pipette"},
    {6, "Polyline pen", "Click: new point. Any right click: exit"},
    {7, "Polgon pen", "Click: new point. Any right click: close and exit"},
    {8, "B\xC3\xA9zier pen",
     "Down: tangent begin, up: tangent end, 1st: start point, 2nd: end point. Right click: pipette"},
    {9, "Poly B\xC3\xA9zier pen", "Down: tangent begin, up: tangent end. Any right click: exit"},
    {10, "Poly B\xC3\xA9zier pen, closing", "Down: tangent begin, up: tangent end. Any right click: close and exit"},
    {12, "Freeehand pen", "Permanent polyline. Right click: pipette"},
    {14, "Rectangle pen", "Down: 1st corner, up: 2nd corner. Right click: pipette"},
    {15, "Circle pen", "Down: centre point, up: circumference point. Right click: pipette"},
    {16, "Ellipse pen", "Down: centre point, up: rechtangle corner. Right click: pipette"},
    {19, "Filling tool", "Click: floodfill starting point. Right click: fill border color selection"},
    {22, "Pixel text pen", "Click: text position"},
    {23, "Pixel signature pen", "Click: pixel signature position"},
    {25, "SVG point signature tool", "Click: signature from secondary operand, right click: from teriary operand"},
    {37, "Point brush", "Click: point position. Right click: pipette"},
    {38, "Permanent brush", "Permanent painting while mouse down. Right click: pipette"},
    {49, "Copy brush", "Spot copy by brush. Right click: Reading point selection"},
    {59, "Image copy brush", "Spot copy from secondary operand by brush"},
    {61, "Filter brush", "Unsharpness filter by brush"},
    {97, "Clipping tool", "Down: 1. corner, Up: 2. corner"},
    {99, "Zero tool", "Tools off."},
    {117, "Matrix dump tool", "Image matrix display"},
    {118, "Matrix edit tool", "Image matrix display and write"},
};

}  // namespace

void resetToolState() {
  // Blanking comes first because the loop below writes only the listed indexes.
  PaintToolNames.fill(std::string());
  PaintToolNotes.fill(std::string());
  for (const ToolText& t : kTools) {
    PaintToolNames[t.index] = t.name;
    PaintToolNotes[t.index] = t.hint;
  }
  PaintToolMode = 0;
  PaintBaseTool = 0;
  // Caption and note are copies of entry 0, so they must be taken after the loop has filled it.
  PaintToolCaption = PaintToolNames[0];
  PaintToolNote = PaintToolNotes[0];
  PaintColor.fill(0);
  FillBorderColor.fill(255);
  // The marker goes into the whole slot, although band 1 alone decides whether it is empty. Zeros
  // would not do: they would count as a stored colour.
  for (PaintBands& slot : PaintBox) slot.fill(kPaintBoxEmpty);
  PaintColorRGB = 0;
  PaintBoxRGB.fill(0);
  FillBorderRGB = 0;
  PaintBoxNext = 1;
  PaintFillMode = 0;
  PaintWindowOpen = PaintDisplayPending = PaintRebuildControls = PaintColorChanged = 0;
  PaintColorToBox = PaintDialogOpen = PaintPolyActive = PaintBezierActive = PaintFigureStartSet = 0;
}

}  // namespace qlb
