#pragma once
// The control-point window QFSHOGEO as a model: the two lists of the control-point table,
// the labels above them, the enabled state of the control-point commands (the window's Edit
// menu and the main window's popup share it), the help texts, placement and resize, and the
// two modes. In dialog mode every pass point is marked in the accumulator by a numbered
// cross label of channel 1 and the mouse on the main picture enters and moves points; in
// display mode the window only shows the lists. The Qt window forwards its menus, close box,
// activation and resize here and repaints when told.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qlb {

// Shared with the main picture's mouse handling: the geo position and the pixel under the
// pointer (where commands 40 and 63 put a point), the pass point under the pointer (-1 none)
// and the pass point being moved (-1 or 0 none).
extern double GEOCursorGeoX, GEOCursorGeoY;
extern int32_t GEOCursorPixelX, GEOCursorPixelY;
extern int32_t GEOCaughtPoint;
extern int32_t GEOMovingPoint;

inline constexpr const char* kPassWindowForm = "QFSHOGEO";
inline constexpr const char* kPassWindowCaption = "Actual control point pairs";

// An item of the window's Edit menu or of the main window's popup: its command code and
// caption; a separator stands before it where `separatorBefore` is set.
struct PassMenuEntry {
  int32_t code;
  const char* caption;
  bool separatorBefore;
};
const std::vector<PassMenuEntry>& passEditMenu();

// A control of the window with its place in twips and its tool tip.
struct PassControl {
  const char* name;
  double left, top, width, height;
  const char* tip;
};
const std::vector<PassControl>& passControls();
inline constexpr double kPassWindowWidth = 5535, kPassWindowHeight = 2160;  // twips

// What the window shows.
struct PassWindowState {
  bool loaded = false;      // the window exists (shown)
  std::string passList;     // Passpunkte
  std::string groundList;   // Basispunkte
  std::string pointIndex;   // PunktIndex
  std::string touched;      // Touched, written by the mouse handling
  bool activeDialog = false;  // Aktiv: "Active dialog" in red, else "Passive display" in green
  std::string helpTitle, helpText;
};
const PassWindowState& passWindow();
// The text and colour (0xRRGGBB) of the Aktiv label.
std::string passModeText();
uint32_t passModeColour();

// Told after every change of what the window shows; the Qt window repaints.
extern std::function<void()> PassWindowChanged;

// ---- public operations of the window --------------------------------------------------------
void GeoPasspointDialogInit();
void GeoPassPointDialogClose();
void GeoPassPointShowInit();
void GeoPassPointShowClose();
void mnuPasspunkte3_Click(int32_t index);
// Runs the control-point command of that code (40 new, 60 delete last, 63 move, 80/100 save
// and load ".pas", 110 burn in, 120 delete pass points, 140 copy, 145 swap, 150 restore,
// 160/180 save and load ".paz", 200 delete ground points, 240 delete all, 520 close).
void GeoPasspointMenüDo(int16_t& code);

// ---- events of the Qt window ---------------------------------------------------------------
// The window's own close box: the unload event.
void GeoPassWindowUnload();
// Activation: sets the help texts of the mode.
void GeoPassWindowActivate();
// "&Help": an OK box with the help title and text.
void GeoPassWindowHelp();
// The list display (also when either list is clicked).
void GeoPassListRefresh();
// Whether the window shows itself again when it loses the focus (while input is active).
bool GeoPassShowOnDeactivate();

// Enabled state of the command of a code, the same for the window's item and the popup's.
bool GeoPassItemEnabled(int32_t code);
// The mouse handling enables or disables the items 40 and 60 as it catches a point.
void GeoPassItemEnable(int32_t code, bool enabled);
// The Touched label, written by the mouse handling.
void GeoPassTouchedSet(const std::string& text);

// ---- placement ------------------------------------------------------------------------------
// Left and top (twips) of a window of the given size whose right edge lies 432 twips left of
// the main window's right edge and its bottom edge 1008 twips above the main window's.
struct PassPlace {
  double left, top;
};
PassPlace passWindowPlace(double mainLeft, double mainTop, double mainWidth, double mainHeight, double width,
                          double height);
// The resize rule in pixels: the window at least 180 x 180, both lists as high as the
// window less 96 pixels less a margin of 120 twips (none when the display type option is 5
// or more).
struct PassSize {
  int32_t width, height, listHeight;
};
PassSize passWindowResize(int32_t width, int32_t height, double twipsPerPixelY, int32_t displayType);

// Start-up state: window closed, no labels, the cursor globals cleared, every item enabled.
void resetPassPointWindow();

}  // namespace qlb
