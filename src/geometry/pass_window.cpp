/*
 * Models the control-point window and draws the numbered labels that mark pass points in the
 * accumulator. GEOPassInputActive selects the mode: at -1 labels stand in RM00 with PLTCrossStore1
 * behind them, otherwise the window just displays the lists. A refresh rebuilds the texts and
 * enabled flags from the control-point table, and PassWindowChanged then tells the view. Starting
 * a mode removes old labels first, sets the mode next and shows the window after that, because
 * help texts and flags are derived from the mode.
 */
#include "geometry/pass_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/numbers.h"
#include "core/platform.h"
#include "geometry/control_points.h"
#include "geometry/pass_steps.h"
#include "plot/cross_labels.h"
#include "plot/globals.h"
#include "plot/init.h"
#include "plot/parameters.h"
#include "registers/acc_overlay.h"
#include "registers/registers.h"

namespace qlb {

double GEOCursorGeoX = 0, GEOCursorGeoY = 0;
int32_t GEOCursorPixelX = 0, GEOCursorPixelY = 0;
int32_t GEOCaughtPoint = -1;
int32_t GEOMovingPoint = -1;
std::function<void()> PassWindowChanged;

namespace {

constexpr int32_t PASX = 2, PASY = 3, GNDX = 4, GNDY = 5;
constexpr const char* kLineBreak = "\r\n";

PassWindowState state;

// Enabled flags by command code (codes 0 .. 520).
constexpr int32_t kMaxCode = 520;
// The command code itself is the index, hence 521 entries. Codes for which the list refresh has no
// condition, such as 63 or 100, are set to true by it.
std::array<bool, kMaxCode + 1> enabled = [] {
  std::array<bool, kMaxCode + 1> all;
  all.fill(true);
  return all;
}();

void changed() {
  // The test is needed because calling an empty std::function throws; without a view attached the
  // model still works.
  if (PassWindowChanged) PassWindowChanged();
}

std::string coordinate(double v) {
  std::string s = formatPattern(v, "####0000.0000");
  // Any comma in the formatted number becomes a point, so both lists show the same decimal sign
  // whatever the formatting yields.
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

std::string listText(int32_t count, int32_t xColumn, int32_t yColumn) {
  std::string text;
  // Table rows count from 1. A count of 0 gives an empty text, and each row, the last included,
  // ends with a line break.
  for (int32_t i = 1; i <= count; ++i)
    text += coordinate(GEOPassPointTable(i, xColumn)) + "  " + coordinate(GEOPassPointTable(i, yColumn)) + kLineBreak;
  return text;
}

// Both close passes: labels out (when input is active), status, default pointer.
void closeSteps() {
  Platform& p = platform();
  std::string text = "Pass point input closed.";
  // Running the steps twice does no harm to the image: the first pass sets the mode to 0, so the
  // second leaves RM00 alone and just sets status and pointer again.
  if (GEOPassInputActive == -1) {
    PLTCrossClose(RM00, 0, PLTCrossStore1);
    GEOPassInputActive = 0;
    p.showRegister(0);
    text = "Pass point input closed. All point labels deleted.";
  }
  p.setStatusText(text);
  p.setPicturePointer(PicturePointer::Default);
}

// A command or a save must see the accumulator without the labels; afterwards they are
// drawn again from the table on whatever the accumulator then holds.
void installOverlay() {
  // Both hooks test the mode when they are called, not when they are installed, so they may stay
  // in place after the dialog closes and then do nothing. Restoring opens the store before the
  // first label is set.
  AccumulatorOverlay.remove = [] {
    if (GEOPassInputActive == -1) PLTCrossClose(RM00, 0, PLTCrossStore1);
  };
  AccumulatorOverlay.restore = [] {
    if (GEOPassInputActive != -1) return;
    PLTCrossOpen(RM00, 0, PLTCrossStore1);
    passLabelRange(1, GEOPassCount);
    platform().showRegister(0);
  };
}

// Labels of an earlier dialog mode come out before the mode starts again or changes.
void dropLabelsOfActiveInput() {
  if (GEOPassInputActive != -1) return;
  PLTCrossClose(RM00, 0, PLTCrossStore1);
  platform().showRegister(0);
}

const char* const kHelpShared = "A control point pair contains a pass point in a source image (with distortions)";

}  // namespace

// ---- steps ------------------------------------------------------------------------------------

void passLabel(int32_t n) {
  // Row numbers outside 1 to kPassPointRows are ignored before the table is read.
  if (n < 1 || n > kPassPointRows) return;
  // Table coordinates are geo coordinates, so COORDMODE must be 1 while the label is set. The
  // destructor of Back puts the caller's mode back on return and also when PLTCrossSet throws.
  const int32_t mode = COORDMODE;
  PLTSet("COORDMODE", 1);
  struct Back {
    int32_t mode;
    ~Back() { COORDMODE = mode; }
  } back{mode};
  PLTCrossSet(RM00, 0, {GEOPassPointTable(n, PASX), GEOPassPointTable(n, PASY)}, n, PLTCrossStore1);
}

void passUnlabel(int32_t n) { PLTCrossClear(RM00, 0, n, PLTCrossStore1); }

void passLabelRange(int32_t from, int32_t to) {
  for (int32_t n = from; n <= to; ++n) passLabel(n);
}

void passUnlabelDown(int32_t from, int32_t to) {
  // Takes labels out in the reverse of the order in which passLabelRange sets them: from 5 to 3
  // clears 5, 4, 3. With from below to nothing happens.
  for (int32_t n = from; n >= to; --n) passUnlabel(n);
}

void passLabelsReopen() {
  PLTCrossClose(RM00, 0, PLTCrossStore1);
  PLTCrossOpen(RM00, 0, PLTCrossStore1);
}

void passRedisplay() {
  if (GEOPassInputActive == -1) platform().showRegister(0);
}

void passWindowShow() {
  if (!state.loaded) {
    // Set before the refresh, because the refresh notifies the view, which should then already
    // find the window loaded.
    state.loaded = true;
    GeoPassListRefresh();
  }
  // Runs on every showing, not just the first, since the mode may have changed and the help texts
  // depend on it.
  GeoPassWindowActivate();
  platform().showWindow(kPassWindowForm, false);
}

// ---- tables -------------------------------------------------------------------------------------

const std::vector<PassMenuEntry>& passEditMenu() {
  static const std::vector<PassMenuEntry> menu = {
      {80, "Save pass point set as .pas file", false},
      {100, "Load pass point set from .pas file", false},
      {110, "Burn in pass points into image ", false},
      {120, "Delete all pass points", false},
      {140, "Copy pass points into ground points", true},
      {145, "Change pass points and ground points", false},
      {150, "Restore base points into ground points", false},
      {160, "Save ground point set as .paz file", true},
      {180, "Load ground points from .paz file", false},
      {200, "Delete all ground points", false},
      {240, "Delete all control point pairs (pass points and control points)", true},
  };
  return menu;
}

const std::vector<PassControl>& passControls() {
  static const std::vector<PassControl> controls = {
      {"PunktIndex", 60, 60, 2652, 192, "A control point pair with a pass point and a ground point is valid"},
      {"Touched", 2880, 60, 1515, 195, "Punkt unter dem Mauszeiger "},
      {"Aktiv", 4260, 60, 1155, 195, "Working mode"},
      {"Label1", 60, 300, 1692, 192, "Source positions (in given image)"},
      {"Label2", 2880, 300, 1455, 195, "Rectificated position (in target geometry)"},
      {"Passpunkte", 60, 540, 2655, 1575, "Pass point coordinates (in given geometry)"},
      {"Basispunkte", 2820, 540, 2655, 1575, "Ground point coordinates (in target geometry)"},
  };
  return controls;
}

const PassWindowState& passWindow() { return state; }

std::string passModeText() { return state.activeDialog ? "Active dialog" : "Passive display"; }
// Red, or the green of the colour value 40960 (blue-green-red order: green A0).
uint32_t passModeColour() { return state.activeDialog ? 0xFF0000 : 0x00A000; }

// ---- public operations --------------------------------------------------------------------------

void GeoPasspointDialogInit() {
  Platform& p = platform();
  dropLabelsOfActiveInput();
  installOverlay();
  // Must precede passWindowShow: activation chooses the help texts by this value, and the refresh
  // derives the mode label and the state of command 110 from it.
  GEOPassInputActive = -1;
  p.setPicturePointer(PicturePointer::Crosshair);
  PLTInit();
  PLTSet("COORDMODE", 1);
  passWindowShow();
  PLTCrossOpen(RM00, 0, PLTCrossStore1);
  passLabelRange(1, GEOPassCount);
  // Still needed after passWindowShow, which fills the lists on a first showing only. A window
  // that was already open takes over the new mode and table here.
  GeoPassListRefresh();
  p.setStatusText("Pass point input active. Click=Point, Right click=Context menu.");
  p.showRegister(0);
}

void GeoPassPointShowInit() {
  // Has to come before the mode is set to 0, because it removes labels only while the mode is
  // still -1.
  dropLabelsOfActiveInput();
  GEOPassInputActive = 0;
  passWindowShow();
  GeoPassListRefresh();
  platform().setStatusText("Pass point display active.");
}

void GeoPassPointDialogClose() {
  closeSteps();
  // Unloading runs the steps once more; input is inactive by then.
  if (state.loaded) {
    // Cleared before closeWindow, so an unload event arriving from that call returns at once in
    // GeoPassWindowUnload and does not close a second time.
    state.loaded = false;
    platform().closeWindow(kPassWindowForm);
  }
  closeSteps();
  changed();
}

void GeoPassPointShowClose() { GeoPassPointDialogClose(); }

void mnuPasspunkte3_Click(int32_t index) {
  // Clamping keeps a large index from wrapping into a real command: 65576 would narrow to 40, but
  // becomes 32767 here. The local variable is needed because the command routine takes its code by
  // reference.
  int16_t code = static_cast<int16_t>(std::clamp<int32_t>(index, INT16_MIN, INT16_MAX));
  GeoPasspointMenüDo(code);
}

void GeoPassWindowUnload() {
  if (!state.loaded) return;
  state.loaded = false;
  closeSteps();
  changed();
}

void GeoPassWindowActivate() {
  if (GEOPassInputActive == -1) {
    state.helpTitle = "Pass point dialog";
    state.helpText = std::string("Pass point dialog active. ") + kLineBreak + kLineBreak + kHelpShared +
                     "and a ground point in reference image (without distortions). Up to " + "800" +
                     " control point pairs " + "are possible. " + kLineBreak + kLineBreak +
                     "To enter a pass point use the right mouse button. " + kLineBreak + kLineBreak +
                     "Enter a ground point just as a pass point and use the function " +
                     "»Copy pass points into ground points« to change it to the ground point side. " + kLineBreak +
                     kLineBreak +
                     "To continue close the window. All control point pairs are after closing available in the "
                     "background. " +
                     "Pass points and ground points are strictly defined in geo coordinates.";
  } else {
    state.helpTitle = "Pass point display";
    state.helpText = std::string("Pass point display active (It is write protected). ") + kLineBreak + kLineBreak +
                     kHelpShared + "and a ground point in reference image (without distortions). " + kLineBreak +
                     kLineBreak + "Pass points and ground points are strictly defined in geo coordinates.";
  }
}

void GeoPassWindowHelp() { platform().showMessage(state.helpText, state.helpTitle); }

void GeoPassListRefresh() {
  state.passList = listText(GEOPassCount, PASX, PASY);
  state.groundList = listText(GEOGroundCount, GNDX, GNDY);
  const int32_t n = SUBGeoValidPairCount();
  state.pointIndex = "Valid control point pairs: " + std::to_string(n);
  state.activeDialog = GEOPassInputActive == -1;
  const bool free = GEOCaughtPoint < 1;
  // Every flag is reset first, so a state set through GeoPassItemEnable lasts until the next
  // refresh. With one pass point and no ground point in display mode, 120 and 240 are on while
  // 110, 160 and 200 are off.
  enabled.fill(true);
  enabled[40] = enabled[60] = free;
  enabled[80] = n >= 2;
  enabled[110] = GEOPassCount >= 1 && GEOPassInputActive == -1;
  enabled[120] = GEOPassCount >= 1;
  enabled[160] = GEOGroundCount >= 2;
  enabled[200] = GEOGroundCount >= 1;
  enabled[240] = GEOPassCount >= 1 || GEOGroundCount >= 1;
  changed();
}

bool GeoPassShowOnDeactivate() { return state.loaded && GEOPassInputActive == -1; }

// Codes outside 0 to 520 count as enabled, and GeoPassItemEnable ignores them, so neither function
// indexes past the array.
bool GeoPassItemEnabled(int32_t code) { return code < 0 || code > kMaxCode || enabled[static_cast<size_t>(code)]; }

void GeoPassItemEnable(int32_t code, bool on) {
  if (code < 0 || code > kMaxCode) return;
  enabled[static_cast<size_t>(code)] = on;
  changed();
}

void GeoPassTouchedSet(const std::string& text) {
  state.touched = text;
  changed();
}

PassPlace passWindowPlace(double mainLeft, double mainTop, double mainWidth, double mainHeight, double width,
                          double height) {
  // With the main window at 0/0, 15000 wide and 10000 high, a window of 5535 x 2160 gets left
  // 15000 - 432 - 5535 = 9033 and top 10000 - 1008 - 2160 = 6832.
  return {mainLeft + mainWidth - 432 - width, mainTop + mainHeight - 1008 - height};
}

PassSize passWindowResize(int32_t width, int32_t height, double twipsPerPixelY, int32_t displayType) {
  PassSize s{std::max(width, 180), std::max(height, 180), 0};
  // Twips become pixels here: at 15 twips per pixel the margin is 8, so a height of 400 leaves
  // lists of 400 - 96 - 8 = 296. A scale of zero or less gives no margin instead of a division by
  // it.
  const double margin = displayType >= 5 || twipsPerPixelY <= 0 ? 0 : 120 / twipsPerPixelY;
  s.listHeight = std::max(0, static_cast<int32_t>(std::lround(s.height - 96 - margin)));
  return s;
}

void resetPassPointWindow() {
  GEOCursorGeoX = GEOCursorGeoY = 0;
  GEOCursorPixelX = GEOCursorPixelY = 0;
  GEOCaughtPoint = -1;
  GEOMovingPoint = -1;
  state = PassWindowState{};
  enabled.fill(true);
  // Drops both label hooks; the next start of the dialog installs them again.
  AccumulatorOverlay = AccOverlay{};
}

}  // namespace qlb
