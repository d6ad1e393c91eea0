#include "mainwindow/menu_contours.h"

#include <cmath>

#include "core/globals.h"
#include "core/valuedialog.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "registers/engine.h"

namespace qlb {

double Aqu1 = 0, Aqu2 = 0, Aqu3 = 0, Aqu4 = 0;
int16_t Aqu1IsInitialized = 0, Aqu2IsInitialized = 0, Aqu3IsInitialized = 0, Aqu4IsInitialized = 0;

namespace {

constexpr const char* kControl = "mnuHöhenlinien";
constexpr const char* kEquidistanceText = "Equidistance of ... ";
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

Row empty(int i) { return {"", 0, 0, &unused[i]}; }
Row equidistanceRow(const char* label, double& v) { return {label, kEquidistanceMin, kEquidistanceMax, &v}; }

struct Memory {
  double heights[4] = {0, 12.5, 25, 50};
  double normEquidistance = 20;
};
Memory memory;

// Shows the dialog with the current values, which take what it gives back; false when the
// user aborted it.
bool ask(const char* caption, const char* text, const Row (&r)[4]) {
  int16_t abortFlag = 0;
  QLBDialogDbl4(caption, text, r[0].label, r[0].min, r[0].max, *r[0].value, r[1].label, r[1].min, r[1].max,
                *r[1].value, r[2].label, r[2].min, r[2].max, *r[2].value, r[3].label, r[3].min, r[3].max,
                *r[3].value, abortFlag);
  return abortFlag != -1;
}

// A value of exactly 0 is proposed as 1; a negative one by its magnitude.
void proposable(double& v) {
  if (v == 0) v = 1;
  v = std::fabs(v);
}

struct Equidistance {
  double& value;
  int16_t& initialized;
  double first;
};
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
  for (int k = 1; k <= n; ++k) {
    Equidistance e = equidistance(k);
    if (e.initialized == 0) {
      e.value = e.first;
      e.initialized = -1;
    }
  }
  for (int k = 1; k <= n; ++k) proposable(equidistance(k).value);
}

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
  double(&h)[4] = memory.heights;
  if (!ask("4 single contour lines", "Height of the ... ",
           {{"1st line", -kHeightLimit, kHeightLimit, &h[0]},
            {"2nd line", -kHeightLimit, kHeightLimit, &h[1]},
            {"3rd line", -kHeightLimit, kHeightLimit, &h[2]},
            {"4th line", -kHeightLimit, kHeightLimit, &h[3]}}))
    return;
  CmdParD1 = h[2];
  CmdParD2 = h[3];
  send("Einzelhöhenlinien", h[0], h[1]);
}

void NormContoursDialog() {
  double& q = memory.normEquidistance;
  proposable(q);
  if (!ask("Norme contours ...", "", {{"Equidistance", 0.1, 1000, &q}, empty(1), empty(2), empty(3)})) return;
  sendMenuCommand("Normhöhenlinien", "UNI", 0, 0, q, 0);
}

void mnuHöhenlinien_Click(int32_t index) {
  switch (index) {
    case 10: return ContourLines1Dialog();
    case 20: return ContourLines2Dialog();
    case 30: return ContourLines3Dialog();
    case 40: return ContourLines4Dialog();
    case 50: return SingleContourLinesDialog();
    case 110: return NormContoursDialog();
    default:
      // The items of the contour numbers, the shadows and the elevation colours come with
      // their operations; until then the table's default click.
      if (const MenuItem* item = findMenuItem(kControl, index)) menuItemDefaultClick(*item);
      return;
  }
}

void registerContourMenuHandlers() { registerMenuHandler(kControl, mnuHöhenlinien_Click); }

void resetContourMenuMemory() {
  Aqu1 = Aqu2 = Aqu3 = Aqu4 = 0;
  Aqu1IsInitialized = Aqu2IsInitialized = Aqu3IsInitialized = Aqu4IsInitialized = 0;
  memory = Memory{};
}

}  // namespace qlb
