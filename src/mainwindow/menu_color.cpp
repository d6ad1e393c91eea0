/*
 * Maps the index of a colour menu item to a command, asking for its values first where it needs
 * some. The values last from click to click in one Memory object, which initialise() fills at the
 * first click and again after a reset. A command carries up to two reals as arguments; a third and
 * fourth go through the globals CmdParD1 and CmdParD2, which are assigned just before sending.
 */
#include "mainwindow/menu_color.h"

#include <utility>

#include "core/constants.h"
#include "core/valuedialog.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "registers/engine.h"

namespace qlb {

namespace {

struct Memory {
  // Tells the zeros of a fresh object from zeros the user has entered.
  bool initialised = false;
  int32_t blackStart = 0, underColour = 0;
  double rgb[3] = {};
  double cmyk[4] = {};
  double xy[2] = {};
  double phase[3] = {};
};
Memory memory;

// Filling at the first click means Grey255 is read then, not while static objects are being set
// up.
void initialise() {
  if (memory.initialised) return;
  memory.blackStart = 75;
  memory.underColour = 35;
  memory.rgb[0] = memory.rgb[1] = memory.rgb[2] = Grey255;
  memory.cmyk[0] = memory.cmyk[1] = memory.cmyk[2] = 0;
  // The first proposal for CMYK is black alone at full tone, unlike RGB and XY, where each channel
  // starts at Grey255.
  memory.cmyk[3] = Grey255;
  memory.xy[0] = memory.xy[1] = Grey255;
  // Three phases 120 degrees apart divide the circle evenly.
  memory.phase[0] = 0;
  memory.phase[1] = 120;
  memory.phase[2] = 240;
  memory.initialised = true;
}

// Asks up to four reals in the rows given (an empty label: an unused row); false when aborted.
bool askReals(const char* caption, const char* text, const char* const (&labels)[4], double max, double* values,
              int count) {
  // The dialog takes four values, but the caller's array may hold fewer, such as the two of
  // memory.xy. The local copy fills the gap, and count limits both copy loops to the caller's
  // array.
  double v[4] = {};
  for (int i = 0; i < count; ++i) v[i] = values[i];
  // Rows from count on get the range 0 to 0.
  auto hi = [&](int i) { return i < count ? max : 0.0; };
  int16_t abortFlag = 0;
  QLBDialogDbl4(caption, text, labels[0], 0, hi(0), v[0], labels[1], 0, hi(1), v[1], labels[2], 0, hi(2), v[2],
                labels[3], 0, hi(3), v[3], abortFlag);
  // The copy back comes before the abort test, so the caller's array takes over whatever the
  // dialog leaves in v, even on an abort.
  for (int i = 0; i < count; ++i) values[i] = v[i];
  return abortFlag != -1;
}

bool askFullTones(const char* caption, const char* const (&labels)[4], double* values, int count) {
  return askReals(caption, "Full tone intensities", labels, Grey255, values, count);
}

bool askPhases(const char* caption) {
  // Items 128 and 158 share these phases, so values entered for one are proposed for the other.
  static const char* const labels[4] = {"1st phase", "2nd phase", "3rd phase", ""};
  return askReals(caption, "Start phases in degree", labels, 360, memory.phase, 3);
}

bool askBlackGeneration() {
  // The two unused rows still need variables of their own to pass to the dialog.
  int32_t unused1 = 0, unused2 = 0;
  int16_t abortFlag = 0;
  QLBDialogInt4("RGB in CMYK transformation", "", "Black start point (%)", 50, 100, memory.blackStart,
                "Under color reduction (UCR) in %", 0, 100, memory.underColour, "", 0, 0, unused1, "", 0, 0, unused2,
                abortFlag);
  return abortFlag != -1;
}

void send(const char* command, const char* kind = "UNI", double D1 = 0, double D2 = 0) {
  sendMenuCommand(command, kind, 0, 0, D1, D2);
}

}  // namespace

void mnuFarbe_Click(int32_t index) {
  initialise();
  // The items without parameters.
  static const std::pair<int32_t, const char*> plain[] = {
      {113, "Farbe RGB-verbinden"},        {114, "Farbe CMYK-verbinden"},      {115, "Farbe XY-verbinden"},
      {132, "RGB in MONO transfor"},       {135, "RGB in XY transformieren"},  {142, "CMYK in MONO transfo"},
      {143, "CMYK in RGB transformieren"}, {152, "XY in MONO transformieren"}, {153, "XY in RGB transformieren"},
  };
  // A match returns here, so an index listed in this table never reaches the switch below.
  for (const auto& [i, command] : plain)
    if (i == index) return send(command);
  switch (index) {
    case 101:
      send("Farbe trennen", "NIL");
      break;
    case 123: {
      static const char* const labels[4] = {"Red channel", "Green channel", "Blue channel", ""};
      if (!askFullTones("MONO in RGB transformation", labels, memory.rgb, 3)) return;
      // The blue value is the third one and has no place among the arguments of send.
      CmdParD1 = memory.rgb[2];
      send("MONO in RGB transfor", "UNI", memory.rgb[0], memory.rgb[1]);
      break;
    }
    case 124: {
      static const char* const labels[4] = {"Cyan-blue channel", "Magenta-red channel", "Yellow channel",
                                            "Black channel Kanal"};
      if (!askFullTones("MONO in CMYK transformation", labels, memory.cmyk, 4)) return;
      CmdParD1 = memory.cmyk[2];
      CmdParD2 = memory.cmyk[3];
      send("MONO in CMYK transfo", "UNI", memory.cmyk[0], memory.cmyk[1]);
      break;
    }
    case 125: {
      static const char* const labels[4] = {"X channel", "Y channel", "", ""};
      if (!askFullTones("MONO in XY transformation", labels, memory.xy, 2)) return;
      send("MONO in XY transformieren", "UNI", memory.xy[0], memory.xy[1]);
      break;
    }
    case 128:
    case 158:
      // An abort returns before CmdParD1 is changed or a command is sent.
      if (!askPhases(index == 128 ? "MONO in RGB transformation (color circle)"
                                  : "XY in RGB transformation (Brewer coloring)"))
        return;
      CmdParD1 = memory.phase[2];
      send(index == 128 ? "MONO in RGB (Farbkreis)" : "XY in RGB (Brewer)", "UNI", memory.phase[0], memory.phase[1]);
      break;
    case 134:
      if (!askBlackGeneration()) return;
      // The percentages are whole numbers and take the two argument places that send() fills with
      // 0; they go out as 75 and 35, not as fractions.
      sendMenuCommand("RGB in CMYK transformieren", "UNI", memory.blackStart, memory.underColour);
      break;
    default:
      break;
  }
}

void registerColorMenuHandlers() { registerMenuHandler("mnuFarbe", mnuFarbe_Click); }

// Clears the initialised mark as well, so the next click brings back the first-use values.
void resetColorMenuMemory() { memory = Memory{}; }

}  // namespace qlb
