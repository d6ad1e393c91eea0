#include "mainwindow/menu_shading.h"

#include "core/valuedialog.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "registers/engine.h"

namespace qlb {

namespace {

constexpr const char* kExposition = "Exposition (0 ... 90=E ... 360=N)";
constexpr double kContrastMax = 10;
constexpr double kDivergenceMax = 180;

// A row of the dialog; min = max marks a row without input.
struct Row {
  const char* label;
  double min, max;
};
constexpr Row kExpositionRow{kExposition, 0, 360};
constexpr Row kEmpty{"", 0, 0};
constexpr Row kDots{"...", 0, 0};
Row contrastRow(const char* label) { return {label, -kContrastMax, kContrastMax}; }
Row divergenceRow(const char* label) { return {label, -kDivergenceMax, kDivergenceMax}; }

// The values of one dialog; the empty rows have a place too, which nothing reads.
struct Values {
  double v[4];
};

struct Memory {
  Values oblique{{315, 0, 0, 0}};
  Values vertical{{0, 0, 0, 0}};
  Values lightOblique{{315, 0, 0, 0}};
  Values combined{{315, 0, 2, 2}};
  Values coloredOblique{{315, 45, 0, 0}};
  Values coloredCombined1{{315, 45, 0, 0}};
  Values coloredCombined2{{0, 2, 2, 0}};
  Values brewer{{1, 75, 45, 15}};
};
Memory memory;

// Shows the dialog (no text) with the remembered values, which take what it gives back;
// false when the user aborted it.
bool ask(const char* caption, const Row (&rows)[4], Values& m) {
  int16_t abortFlag = 0;
  QLBDialogDbl4(caption, "", rows[0].label, rows[0].min, rows[0].max, m.v[0], rows[1].label, rows[1].min,
                rows[1].max, m.v[1], rows[2].label, rows[2].min, rows[2].max, m.v[2], rows[3].label, rows[3].min,
                rows[3].max, m.v[3], abortFlag);
  return abortFlag != -1;
}

void send(const char* command, double D1, double D2) { sendMenuCommand(command, "UNI", 0, 0, D1, D2); }

}  // namespace

void ObliqueShadingDialog() {
  Values& m = memory.oblique;
  if (!ask("Oblique hill shading (filter))", {kExpositionRow, contrastRow("Contrast"), kEmpty, kEmpty}, m)) return;
  send("Schräglichtschummerung", m.v[0], m.v[1]);
}

void VerticalShadingDialog() {
  Values& m = memory.vertical;
  if (!ask("Vertical hill shading (filter)", {contrastRow("Contrast"), kEmpty, kEmpty, kEmpty}, m)) return;
  send("Böschungsschummerung", m.v[0], 0);
}

void LightObliqueShadingDialog() {
  Values& m = memory.lightOblique;
  if (!ask("Light oblique hill shading", {kExpositionRow, contrastRow("Contrast"), kEmpty, kEmpty}, m)) return;
  send("Bergplatte", m.v[0], m.v[1]);
}

void CombinedShadingDialog() {
  Values& m = memory.combined;
  if (!ask("Combined hill shading (filter)",
           {kExpositionRow, contrastRow("Light contrast"), contrastRow("Shadow contrast"),
            contrastRow("Border contrast")},
           m))
    return;
  CmdParD1 = m.v[2];
  CmdParD2 = m.v[3];
  send("Kombinations-Sch", m.v[0], m.v[1]);
}

void ColoredObliqueShadingDialog() {
  Values& m = memory.coloredOblique;
  if (!ask("Colored oblique hill shading (filter)",
           {kExpositionRow, divergenceRow("Divergence"), contrastRow("Contrast"), kDots}, m))
    return;
  CmdParD1 = m.v[2];
  send("Farb-Schräglicht", m.v[0], m.v[1]);
}

void ColoredCombinedShadingDialog() {
  Values& a = memory.coloredCombined1;
  Values& b = memory.coloredCombined2;
  if (!ask("Colored combined shading (filter), dialog 1/2", {kExpositionRow, divergenceRow("Divergence "), kDots, kDots},
           a))
    return;
  if (!ask("Colored combined shading (filter), dialog 2/2",
           {contrastRow("Light contrast"), contrastRow("Shadow contrast"), contrastRow("Border contrast"), kDots}, b))
    return;
  CmdParD1 = b.v[0];
  CmdParD2 = b.v[1];
  CmdParD3 = b.v[2];
  send("Farb-Kombination", a.v[0], a.v[1]);
}

void BrewerShadingDialog() {
  Values& m = memory.brewer;
  const Row phase[3] = {{"1st Phase in degrees", 0, 360}, {"2nd Phase in degrees", 0, 360}, {"3rd Phase in degrees", 0, 360}};
  if (!ask("Brewer color shading", {contrastRow("Contrast factor"), phase[0], phase[1], phase[2]}, m)) return;
  CmdParD1 = m.v[3];
  CmdParD2 = m.v[0];
  send("Brewer-Farbschummerung", m.v[1], m.v[2]);
}

void mnuShading_Click(int32_t index) {
  switch (index) {
    case 10: return ObliqueShadingDialog();
    case 20: return VerticalShadingDialog();
    case 30: return LightObliqueShadingDialog();
    case 40: return CombinedShadingDialog();
    case 60: return ColoredObliqueShadingDialog();
    case 70: return ColoredCombinedShadingDialog();
    case 102: return BrewerShadingDialog();
    case 90:
    case 92:
      // Their dialogs come with their operations; until then the table's default click.
      if (const MenuItem* item = findMenuItem("mnuShading", index)) menuItemDefaultClick(*item);
      return;
    default:
      return;
  }
}

void registerShadingMenuHandlers() { registerMenuHandler("mnuShading", mnuShading_Click); }

void resetShadingMenuMemory() { memory = Memory{}; }

}  // namespace qlb
