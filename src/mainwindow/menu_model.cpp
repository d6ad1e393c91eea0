/*
 * Runs the terrain items on the accumulator: a command of kind UN0 is sent, then the register
 * information and image are shown again. The slope, exposition and line items also set the grey
 * norm or the black and white levels in the header between these two steps. The numbers of the two
 * dialogs stay in memory for later clicks until resetModelMenuMemory.
 */
#include "mainwindow/menu_model.h"

#include <string>

#include "core/numbers.h"
#include "core/platform.h"
#include "core/valuedialog.h"
#include "mainwindow/display.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/register_panel.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr const char* kControl = "mnuMorphologie";
constexpr int32_t kPrintingNorm = 1;
constexpr double kRoundAngle = 360;

// The dialogs' values for the whole run: the full-slope dialog's change only when it is
// confirmed, the norm-contour dialog's also when it is aborted.
struct Memory {
  double contrast = 0;
  double fullAngle = 256;
  int32_t radius = 50;
  int32_t rays = 12;
  int32_t mode = 23;
};
Memory memory;

void send(const char* command, double D1 = 0, double D2 = 0) { sendMenuCommand(command, "UN0", 0, 0, D1, D2); }

// The accumulator's levels as the handler sets them: a header change to be saved.
void polarLevels(double black, double white) {
  RMHdr[0].RadBLev = Fixed4::fromDouble(black);
  RMHdr[0].RadWLev = Fixed4::fromDouble(white);
  // The levels were changed only in memory; -1 marks the header as not yet saved.
  RMAccHdrChanged = -1;
}

void appendStatus(const std::string& text) {
  Platform& p = platform();
  // Adds to the present text, so the status the command left stays readable in front.
  p.setStatusText(p.statusText() + text);
}

void refresh() {
  QLBRegisterInfoShow(0);
  QLBImageShow(0);
}

void printingNorm(const char* command) {
  send(command);
  // Set after the command, so that the norm applies to the header as the command left it.
  QLBNormSet(RMHdr[0], kPrintingNorm);
  RMAccHdrChanged = -1;
  refresh();
}

void rotating(const char* command, const char* note) {
  send(command);
  // One full turn spans the grey range: black at 0 and white at 360.
  polarLevels(0, kRoundAngle);
  appendStatus(std::string(" Polar grey level ") + note);
  refresh();
}

void fullSlope() {
  // Copies are edited so that an abort keeps the remembered pair.
  double contrast = memory.contrast, fullAngle = memory.fullAngle;
  double unused3 = 0, unused4 = 0;
  int16_t abortFlag = 0;
  QLBDialogDbl4("Slope gradient and exposition (XY)", "", "Slope contrast factor", -5, 5, contrast, "Full angle", 0,
                kRoundAngle, fullAngle, "", 0, 0, unused3, "", 0, 0, unused4, abortFlag);
  if (abortFlag == -1) return;
  memory.contrast = contrast;
  memory.fullAngle = fullAngle;
  send("HangneigungUndExposition", contrast, fullAngle);
  // The reverse of the rotating items: with the start value 256, black lies at 256 and white at 0.
  polarLevels(fullAngle, 0);
  appendStatus(" Polar grey level definition (0 ... " + formatGeneral(fullAngle) + ") setted.");
  refresh();
}

void normContours(const char* command) {
  int32_t unused = 0;
  int16_t abortFlag = 0;
  // The mode combines two choices: the units digit is the weighting, the tens the treatment. The
  // start value 23 means weighting 3, 1/d, with restoration and low pass.
  QLBDialogInt4("Interpolate DEM from norme contours",
                "Mode 1 ... 5: Distance d weighting by: 1, 1/sqr(d), 1/d, 1/d², 1/d³. Mode+10: Restaurate, +20: "
                "Restaurate and low pass",
                "Maximaum search radius", 3, 500, memory.radius, "Number of searching rays", 4, 360, memory.rays,
                "Mode", 1, 25, memory.mode, "", 0, 0, unused, abortFlag);
  if (abortFlag == -1) return;
  // The initialisers follow the member order of CommandRequest, so radius, rays and mode become
  // L1, L2 and L3. No level or norm is set for these items.
  sendMenuCommand(CommandRequest{command, "UN0", memory.radius, memory.rays, memory.mode, 0, 0, 0, "", ""});
  refresh();
}

}  // namespace

void mnuMorphologie_Click(int32_t index) {
  switch (index) {
    case 101: return printingNorm("Hangneigung");
    case 103: return printingNorm("Hangexposition");
    case 105: return rotating("HangneigungUmlaufend", "definition (0 ... 360) setted.");
    case 107: return rotating("HangexpositionUmlaufend", "defintion (0 ... 360) gesetzt.");
    case 109: return fullSlope();
    case 121: return printingNorm("Geripplinien");
    case 123: return printingNorm("Wendelinien");
    case 125: return printingNorm("Wechsellinien");
    case 11: return normContours("Norm2DHMKon");
    case 13: return normContours("Norm2DHMLin");
    case 15: return normContours("Norm2DHMKub");
    default:
      return;
  }
}

// The handler receives clicks only after this call, under the name of the menu's control array.
void registerModelMenuHandlers() { registerMenuHandler(kControl, mnuMorphologie_Click); }

// Brings back contrast 0, full angle 256, radius 50, 12 rays and mode 23.
void resetModelMenuMemory() { memory = Memory{}; }

}  // namespace qlb
