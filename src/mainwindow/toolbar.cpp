/*
 * Turns a click on a toolbar button, given by its index, into one of three things: the handler of
 * a menu item, a command request on the path of the menu commands, or a change of the mouse tool
 * in PaintToolMode. The table supplies indexes and tooltips, while the click handler has its own
 * switch over the same indexes, so a new button needs an entry in both. An index without a case
 * does nothing. The choice of a tool reports itself through HFPanelObserver.
 */
#include "mainwindow/toolbar.h"

#include "core/platform.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/register_panel.h"
#include "painting/tool_state.h"
#include "registers/registers.h"

namespace qlb {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// An index is an identifier and not a position: the eighth entry has index 9.
const std::vector<ToolbarButton>& toolbarButtons() {
  static const std::vector<ToolbarButton> buttons = {
      {1, "New"},
      {2, "Open"},
      {3, "Save"},
      {4, "Back"},
      {5, "Set image main parameters"},
      {6, "Set geometry parameters"},
      {7, "Set radiometry parameters"},
      {9, "Comment parameters"},
      {10, "Half contrast"},
      {11, "Double contrast"},
      {12, "plus 1/4 black-white distance"},
      {13, "minus 1/4 black-white distance"},
      {14, "Oblique hill shading"},
      {15, "Vertical hill shading"},
      {16, "Combined hill shading"},
      {20, "Data type preference: Byte"},
      {21, "Set file data type to »Char«"},
      {22, "Data type preference: Short"},
      {26, "Data type preference: Fixpoint"},
      {27, "Data type preference: Single"},
      {30, "Output tool"},
      {31, "Pointer tool "},
      {32, "Tools off"},
      {41, "Set option „Automatic target geometry“"},
      {42, "Set option „Target geometry from Secodary operand“"},
      {43, "Set option „target geometry from file“"},
      {47, "image matrix dump"},
      {48, "Edit image matrix"},
      {51, "Register control table"},
      {91, "Set printing color norm (0=white, 255=black)"},
      {92, "Set light intensity norm"},
      {93, "Set gouache norm"},
      {94, "Set light-shadow norm"},
      {96, "Pass point dialog"},
      {98, "Painting tools"},
  };
  return buttons;
}

namespace {

// Yes alone counts as consent; No and Cancel both leave the data type as it is.
bool confirmed(const char* text) {
  return platform().showMessage(text, "Please confirm ...", MsgButtons::YesNoCancel) == MsgAnswer::Yes;
}

// A command of a button goes the way of the menu commands.
void send(const char* command, const char* kind, int32_t L1 = 0, double D1 = 0, const char* T1 = "") {
  // Fields not set here keep the defaults of CommandRequest. The request is moved out at the end,
  // so r must not be used after that.
  CommandRequest r;
  r.Command = command;
  r.Kind = kind;
  r.L1 = L1;
  r.D1 = D1;
  r.T1 = T1;
  sendMenuCommand(std::move(r));
}

// The mode is also the key into PaintToolNames, which must therefore answer for 0, 1 and 99. The
// flags are set before the observer runs, because the window draws the two tool buttons from them.
// Without a window the observer is empty and is skipped.
void selectTool(int32_t mode, bool down30, bool down31) {
  PaintToolMode = mode;
  HFToolButton30Down = down30;
  HFToolButton31Down = down31;
  platform().setStatusText(PaintToolNames[static_cast<size_t>(mode)] + " selected");
  if (HFPanelObserver) HFPanelObserver();
}

}  // namespace

void TSchaltflächenleiste_Click(int32_t Index) {
  // The black-to-white distance of the accumulator, for the brightness steps.
  const double d = (RMHdr[0].RadWLev - RMHdr[0].RadBLev).toDouble();
  switch (Index) {
    case 1: menuDispatch("mnuDatei", 1); return;
    case 2: menuDispatch("mnuDatei", 2); return;
    case 3: menuDispatch("mnuDatei", 3); return;
    case 4: menuDispatch("mnuBildverwaltung", 11); return;
    case 5: menuDispatch("mnuBildverwaltung", 81); return;
    case 6: menuDispatch("mnuBildverwaltung", 83); return;
    case 7: menuDispatch("mnuBildverwaltung", 85); return;  // the radiometry dialog
    case 9: menuDispatch("mnuBildverwaltung", 89); return;
    case 10: send("ConOperator", "UNI", 0, 0.5, "MUL"); return;
    case 11: send("ConOperator", "UNI", 0, 2, "MUL"); return;
    // With black at 0 and white at 200, d is 200, so this button adds 50 and the next one
    // subtracts 50. A black level above the white level makes the operand negative.
    case 12: send("ConOperator", "UNI", 0, d / 4, "+"); return;
    case 13: send("ConOperator", "UNI", 0, d / 4, "-"); return;
    case 14: menuDispatch("mnuShading", 10); return;  // oblique shading dialog
    case 15: menuDispatch("mnuShading", 20); return;  // vertical shading dialog
    case 16: menuDispatch("mnuShading", 40); return;  // combined shading dialog
    // Byte and Short limit the value range in the file, so they ask first; Fixpoint and Single are
    // sent at once.
    case 20:
      if (confirmed("Byte sets the grey value range in the file on integers 0 ... 255. Continue?"))
        send("SetDatatype", "UNI", 0, 0, "BYT");
      return;
    case 21: return;
    case 22:
      if (confirmed("Short sets the grey value range in the file on integers -32768 ... 32767. Continue?"))
        send("SetDatatype", "UNI", 0, 0, "SHO");
      return;
    case 26: send("SetDatatype", "UNI", 0, 0, "FIX"); return;
    case 27: send("SetDatatype", "UNI", 0, 0, "SIN"); return;
    case 30: selectTool(0, true, false); return;
    case 31: selectTool(1, false, true); return;
    case 32: selectTool(99, false, false); return;
    // The three geometry options share one command and differ in L1 alone.
    case 41: send("SetOptGeoTarMod", "NIL", 1); return;
    case 42: send("SetOptGeoTarMod", "NIL", 2); return;
    case 43: send("SetOptGeoTarMod", "NIL", 3); return;
    case 47: menuDispatch("mnuBildverwaltung", 41); return;
    case 48: menuDispatch("mnuBildverwaltung", 43); return;
    case 51: menuDispatch("mnuExtras", 10); return;
    case 91: menuDispatch("mnuSchwarzWeissPegel", 1); return;
    case 92: menuDispatch("mnuSchwarzWeissPegel", 2); return;
    case 93: menuDispatch("mnuSchwarzWeissPegel", 3); return;
    case 94: menuDispatch("mnuSchwarzWeissPegel", 4); return;
    case 96: menuDispatch("mnuPasspunktdialog", -1); return;
    case 98:
      // Index 10 of the VPA submenu belongs to no menu item: it opens the painting tools.
      if (menuHandler("mnuVektorplot"))
        menuDispatch("mnuVektorplot", 10);
      else
        send("Zeichenwerkzeuge", "UNI");
      return;
    default:
      return;
  }
}

}  // namespace qlb
