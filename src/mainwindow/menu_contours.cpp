/*
 * Turns a click in the contour menus into a dialog, a window or a command, chosen by the item's
 * index. A dialog item first makes its remembered values fit to be shown, lets the dialog edit
 * them in place, and after acceptance sends one command. A request holds two real numbers, so
 * third and fourth values travel in CmdParD1 and CmdParD2, which have to be filled before the
 * send. The equidistances Aqu1 to Aqu4 are shared by several dialogs; the other remembered values
 * sit in one Memory object.
 */
#include "mainwindow/menu_contours.h"

#include <cmath>

#include "contours/config_window.h"
#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/globals.h"
#include "core/platform.h"
#include "core/valuedialog.h"
#include "fonts/font_window.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "registers/engine.h"
#include "registers/registers.h"

namespace qlb {

double Aqu1 = 0, Aqu2 = 0, Aqu3 = 0, Aqu4 = 0;
int16_t Aqu1IsInitialized = 0, Aqu2IsInitialized = 0, Aqu3IsInitialized = 0, Aqu4IsInitialized = 0;

namespace {

constexpr const char* kControl = "mnuHöhenlinien";
constexpr const char* kEquidistanceText = "Equidistance of ... ";
// The lower bound is above 0, so these rows do not offer 0; the secondary to quaternary rows of
// the position search do.
constexpr double kEquidistanceMin = 0.0001, kEquidistanceMax = 10000;
constexpr double kHeightLimit = 500000;

// A row of the dialog; min = max marks a row without input.
struct Row {
  const char* label;
  double min, max;
  double* value;
};

// The values of the rows without input, which nothing reads.
double unused[4];

// The index picks the row's own dummy variable, so a dialog with several empty rows never passes
// the same variable twice.
Row empty(int i) { return {"", 0, 0, &unused[i]}; }
Row equidistanceRow(const char* label, double& v) { return {label, kEquidistanceMin, kEquidistanceMax, &v}; }

// The member initialisers are the start values of the run. resetContourMenuMemory assigns a fresh
// Memory, so a value added here with an initialiser is reset without further code.
struct Memory {
  double heights[4] = {0, 12.5, 25, 50};
  double normEquidistance = 20;
  double shadowEquidistance = 20;
  int32_t kappa = 2;
  int32_t broadening = 2, opacity = 50, durability = 50;
  int32_t colourModel = 3, colourType = 1;
  double channels[4] = {0, 0, 0, 0};
};
// The dialogs get references straight into this object, so what they give back is remembered
// without a separate store.
Memory memory;

// Shows the dialog with the current values, which take what it gives back; false when the
// user aborted it.
bool ask(const char* caption, const char* text, const Row (&r)[4]) {
  // Each value is passed as a reference to the caller's variable, so on return the callers read
  // their own variables and not the rows. The flag starts at 0 and only -1 counts as an abort.
  int16_t abortFlag = 0;
  QLBDialogDbl4(caption, text, r[0].label, r[0].min, r[0].max, *r[0].value, r[1].label, r[1].min, r[1].max,
                *r[1].value, r[2].label, r[2].min, r[2].max, *r[2].value, r[3].label, r[3].min, r[3].max,
                *r[3].value, abortFlag);
  return abortFlag != -1;
}

// A value of exactly 0 is proposed as 1; a negative one by its magnitude.
void proposable(double& v) {
  // A 0 can come from ContourNumberSearchDialog, which accepts it for Aqu2 to Aqu4. It would lie
  // below the 0.0001 minimum of the equidistance rows, so it becomes 1 here, while -5 becomes 5.
  if (v == 0) v = 1;
  v = std::fabs(v);
}

// Holds references to one of the Aqu globals and its flag, so assigning through a returned copy
// changes the globals themselves. The last member is the default for the first use.
struct Equidistance {
  double& value;
  int16_t& initialized;
  double first;
};
// Maps 1 to 4 to the equidistances from coarse to fine; any k other than 1, 2 or 3 gives the
// fourth.
Equidistance equidistance(int k) {
  switch (k) {
    case 1: return {Aqu1, Aqu1IsInitialized, 100};
    case 2: return {Aqu2, Aqu2IsInitialized, 20};
    case 3: return {Aqu3, Aqu3IsInitialized, 5};
    default: return {Aqu4, Aqu4IsInitialized, 1};
  }
}

// The first n equidistances, each with its default on its first use, ready to be shown.
void prepareEquidistances(int n) {
  // Only the first n are touched. If the two-line dialog is used first, Aqu1 becomes 100 and Aqu2
  // 20, while Aqu3 keeps its flag 0 and still gets its default 5 when a later dialog needs it.
  for (int k = 1; k <= n; ++k) {
    Equidistance e = equidistance(k);
    if (e.initialized == 0) {
      e.value = e.first;
      e.initialized = -1;
    }
  }
  for (int k = 1; k <= n; ++k) proposable(equidistance(k).value);
}

// Used by the commands that take OptRelLinMod as their first whole number; the norm contours and
// the shadow lines pass 0 there and so call sendMenuCommand directly.
void send(const char* command, double D1, double D2) { sendMenuCommand(command, "UNI", OptRelLinMod, 0, D1, D2); }

}  // namespace

void ContourLines1Dialog() {
  prepareEquidistances(1);
  if (!ask("Contour lines ...", "", {equidistanceRow("Equidistance", Aqu1), empty(1), empty(2), empty(3)})) return;
  send("Höhenlinie", Aqu1, 0);
}

void ContourLines2Dialog() {
  prepareEquidistances(2);
  if (!ask("Contour lines with 2 equidistances", kEquidistanceText,
           {equidistanceRow("Primary lines", Aqu1), equidistanceRow("Secondary lines", Aqu2), empty(2), empty(3)}))
    return;
  send("Höhenlinien2Äq", Aqu1, Aqu2);
}

void ContourLines3Dialog() {
  prepareEquidistances(3);
  if (!ask("Contour lines with 3 equidistances", kEquidistanceText,
           {equidistanceRow("Primary lines", Aqu1), equidistanceRow("Secondary lines", Aqu2),
            equidistanceRow("Tertiary lines", Aqu3), empty(3)}))
    return;
  // The third equidistance does not fit into the request, so it goes into the cell before the
  // send. This happens after the abort check, so an aborted dialog leaves the cell as it was.
  CmdParD1 = Aqu3;
  send("Höhenlinien3Äq", Aqu1, Aqu2);
}

void ContourLines4Dialog() {
  prepareEquidistances(4);
  if (!ask("Contour lines with 4 equidistances", kEquidistanceText,
           {equidistanceRow("Primary lines", Aqu1), equidistanceRow("Secondary lines", Aqu2),
            equidistanceRow("Tertiary lines", Aqu3), equidistanceRow("Quarternay lines", Aqu4)}))
    return;
  CmdParD1 = Aqu3;
  CmdParD2 = Aqu4;
  send("Höhenlinien4Äq", Aqu1, Aqu2);
}

void SingleContourLinesDialog() {
  // A reference to the remembered array, not a copy, so the dialog writes into memory.heights.
  double(&h)[4] = memory.heights;
  if (!ask("4 single contour lines", "Height of the ... ",
           {{"1st line", -kHeightLimit, kHeightLimit, &h[0]},
            {"2nd line", -kHeightLimit, kHeightLimit, &h[1]},
            {"3rd line", -kHeightLimit, kHeightLimit, &h[2]},
            {"4th line", -kHeightLimit, kHeightLimit, &h[3]}}))
    return;
  // The four heights are split between cells and request: the start values 0, 12.5, 25 and 50 send
  // 0 and 12.5 as D1 and D2 of the request, and 25 and 50 in the cells. No fabs is applied, since
  // heights may be negative.
  CmdParD1 = h[2];
  CmdParD2 = h[3];
  send("Einzelhöhenlinien", h[0], h[1]);
}

void NormContoursDialog() {
  double& q = memory.normEquidistance;
  // Uses its own remembered value, starting at 20, so an entry here does not change the shared
  // Aqu1.
  proposable(q);
  if (!ask("Norme contours ...", "", {{"Equidistance", 0.1, 1000, &q}, empty(1), empty(2), empty(3)})) return;
  sendMenuCommand("Normhöhenlinien", "UNI", 0, 0, q, 0);
}

void ContourNumberSearchDialog() {
  // Does the work of prepareEquidistances without its last step, because proposable would turn a 0
  // into 1 and bring back an equidistance the user had left out. All four are prepared, since the
  // dialog shows all four.
  for (int k = 1; k <= 4; ++k) {
    Equidistance e = equidistance(k);
    if (e.initialized == 0) {
      e.value = e.first;
      e.initialized = -1;
    }
    e.value = std::fabs(e.value);  // a 0 stays 0 here: that equidistance is not used
  }
  // Only the primary row has a minimum above 0; the other three take 0 as a valid answer, which
  // the equidistance dialogs later propose as 1.
  if (!ask("Contour line numbers - position search algorithm ...", "",
           {{"Base or primary equidistance", 0.1, kEquidistanceMax, &Aqu1},
            {"Secondary equidistanz (or 0)", 0, kEquidistanceMax, &Aqu2},
            {"Tertiary equidistanz (or 0)", 0, kEquidistanceMax, &Aqu3},
            {"Quartery equidistance (or 0)", 0, kEquidistanceMax, &Aqu4}}))
    return;
  CmdParD1 = Aqu3;
  CmdParD2 = Aqu4;
  sendMenuCommand("HLZ-Positionieren", "NIL", 0, 0, Aqu1, Aqu2);
}

namespace {

// Item 225: the found numbers set into a new image, bent by the chosen share of their
// contour's curvature.
void typeContourNumbers() {
  // The integer dialog takes four variables by reference, so its three blank rows need variables
  // of their own.
  int32_t unusedRows[3] = {0, 0, 0};
  int16_t abortFlag = 0;
  QLBDialogInt4("Set the contour line numbers",
                "Select a kappa intensity to bend the numbers according the contour line bending ... ",
                "Kappa intensity: 0=Zero ... 4=Full", 0, 4, memory.kappa, "", 0, 0, unusedRows[0], "", 0, 0,
                unusedRows[1], "", 0, 0, unusedRows[2], abortFlag);
  if (abortFlag == -1) return;
  sendMenuCommand("HLZ-Setzen", "UNI", memory.kappa, 0, 0, 0);
}

// Item 242: the contour numbers in the secondary operand broadened into the contour lines.
void copyIntoLinesWithSkirts() {
  int32_t unusedRow = 0;
  int16_t abortFlag = 0;
  QLBDialogInt4("Contour line number copy into contour lines with broadening",
                "Contour line numbers in secondary operand, contour lines in accumulator expected ...",
                "Broadening pixel", 0, 20, memory.broadening, "Opacity in % (100=full)", 0, 100, memory.opacity,
                "Durcabilty in % (100=binary)", 0, 100, memory.durability, "", 0, 0, unusedRow, abortFlag);
  if (abortFlag == -1) return;
  // Built by hand because the short form of sendMenuCommand carries only two whole numbers, and
  // this command needs three: broadening, opacity and durability.
  CommandRequest request{"Freistellen/Farbe", "BIN", memory.broadening, memory.opacity, memory.durability, 0, 0, 0,
                         "", ""};
  sendMenuCommand(request);
}

// The channels of the brown tones 0 .. 7 (channel 4 is 0).
constexpr double kBrownTones[8][3] = {
    {0, 160, 255}, {32, 160, 255}, {32, 128, 255}, {0, 128, 255},
    {64, 160, 255}, {64, 128, 192}, {96, 160, 224}, {128, 192, 255},
};

// Item 244: colours the (monochrome) contour numbers by a brown tone or channels entered.
void colourContourNumbers() {
  // Checked before the dialog, so a coloured accumulator image ends the item before any value is
  // asked or changed.
  if (RMHdr[0].ImgNofB != 1) {
    platform().showMessage("Source image already colored. Only monochrome images allowed.");
    platform().setStatusText("Contour line number - coloring: aborted.");
    return;
  }
  int32_t unusedRows[2] = {0, 0};
  int16_t abortFlag = 0;
  QLBDialogInt4("Contour line numbers - coloring", "Color mode and type", "Color model: 3=RGB 4=CMYK", 3, 4,
                memory.colourModel, "Type: 0-7=brown tones, 8=dialog", 0, 8, memory.colourType, "", 0, 0,
                unusedRows[0], "", 0, 0, unusedRows[1], abortFlag);
  if (abortFlag == -1) return;
  double(&c)[4] = memory.channels;
  // Types 0 to 7 index the table directly, so the bounds must match its eight rows. The start type
  // 1 gives channels 32, 160, 255 and 0. The tone overwrites the remembered channels, so a later
  // choice of type 8 opens with the last tone used.
  if (memory.colourType >= 0 && memory.colourType <= 7) {
    for (int k = 0; k < 3; ++k) c[k] = kBrownTones[memory.colourType][k];
    c[3] = 0;
  } else {
    if (!ask("Contour line numbers - coloring", "Color channels",
             {{"1st channel", 0, 255, &c[0]},
              {"2nd channel", 0, 255, &c[1]},
              {"3rd channel", 0, 255, &c[2]},
              {"4th channel", 0, 255, &c[3]}}))
      return;
  }
  // Channels 1 and 2 go in the request, 3 and 4 in the cells; the colour model only selects the
  // command name.
  CmdParD1 = c[2];
  CmdParD2 = c[3];
  // The engine knows the commands by their first 16 characters.
  sendMenuCommand(memory.colourModel == 3 ? "MONO in RGB transfor" : "MONO in CMYK transfor", "UNI", 0, 0, c[0],
                  c[1]);
}

// Item 200: the font selection window, its grey values locked, shown without waiting.
void fontSelection() {
  // The window is loaded before its grey values are locked, and the lock is set before it is
  // shown. If it cannot be shown, it is unloaded again, so no hidden window stays loaded.
  RafFontWindow& w = rafFontWindow();
  w.load();
  w.disableGreyValues();
  if (platform().showWindow(RafFontWindow::kFormName, false)) return;
  w.unload();
  reportNotAvailable("Contour line numbers - font selection");
}

// Item 270: elevation colours from a colour-scale file.
void elevationColours() {
  const std::string path = SUBDatOpenDialog("Open color scale file", "Color scale file|*.csc");
  if (FIXErrCode != 0) return;  // the dialog's status text stands
  // The chosen path is the request's first text; the numbers stay 0.
  CommandRequest request{"Höhenschichten", "UNI", 0, 0, 0, 0, 0, 0, path, ""};
  sendMenuCommand(request);
}

}  // namespace

// The dialog comes before the item is looked at, so an index without a command still asks and
// stores the equidistance but sends nothing. With index 13 and the start value 20,
// "SHL-Schwarzweiss" is sent with D1 = 20.
void mnuHöhenlinienU_Click(int32_t index) {
  double& q = memory.shadowEquidistance;
  proposable(q);
  if (!ask("Contour lines with shadow ...", "", {equidistanceRow("Equidistance", q), empty(1), empty(2), empty(3)}))
    return;
  const char* command = index == 11   ? "SHL-Schwarzgrau"
                        : index == 13 ? "SHL-Schwarzweiss"
                        : index == 15 ? "SHL-Gefiltert"
                        : index == 17 ? "SHL-Dickdünn"
                                      : nullptr;
  if (command) sendMenuCommand(command, "UNI", 0, 0, q, 0);
}

void mnuHöhenlinien_Click(int32_t index) {
  switch (index) {
    case 10: return ContourLines1Dialog();
    case 20: return ContourLines2Dialog();
    case 30: return ContourLines3Dialog();
    case 40: return ContourLines4Dialog();
    case 50: return SingleContourLinesDialog();
    case 110: return NormContoursDialog();
    case 200: return fontSelection();
    case 210: return ContourNumberConfigShow();
    case 220: return ContourNumberSearchDialog();
    case 225: return typeContourNumbers();
    case 242: return copyIntoLinesWithSkirts();
    case 244: return colourContourNumbers();
    case 270: return elevationColours();
    default:
      // The items of the contour numbers come with their operations; until then the
      // table's default click.
      if (const MenuItem* item = findMenuItem(kControl, index)) menuItemDefaultClick(*item);
      return;
  }
}

void ContourNumberConfigShow() {
  if (!platform().showWindow(HlzConfigWindow::kFormName, false))
    reportNotAvailable("Contour line numbers - configuration");
}

void registerContourMenuHandlers() {
  registerMenuHandler(kControl, mnuHöhenlinien_Click);
  registerMenuHandler("mnuHöhenlinienU", mnuHöhenlinienU_Click);
}

void resetContourMenuMemory() {
  Aqu1 = Aqu2 = Aqu3 = Aqu4 = 0;
  // The flags must be cleared together with the values. With a flag still at -1, a value of 0
  // would skip its default and be proposed as 1, so Aqu1 would start at 1 and not at 100.
  Aqu1IsInitialized = Aqu2IsInitialized = Aqu3IsInitialized = Aqu4IsInitialized = 0;
  memory = Memory{};
}

}  // namespace qlb
