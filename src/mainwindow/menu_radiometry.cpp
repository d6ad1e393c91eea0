/*
 * Grey-value menu clicks follow one pattern: ask() shows an Item's dialog from its remembered
 * values, and the click function turns the result into one engine command. The arithmetic items,
 * brightness and contrast share the command "ConOperator" and differ in its operator text.
 * Commands that need more than two values pass the rest through the globals CmdParD1 and CmdParD2,
 * which must be set before sending. Registration also installs the statistics callback and an
 * entry of the extras menu.
 */
#include "mainwindow/menu_radiometry.h"

#include <array>
#include <string>

#include "core/errors.h"
#include "core/filedialogs.h"
#include "core/platform.h"
#include "core/valuedialog.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_extras.h"
#include "mainwindow/menu_image.h"
#include "mainwindow/menu_table.h"
#include "radiometry/statistics.h"
#include "radiometry/statistics_window.h"
#include "registers/engine.h"
#include "registers/registers.h"

namespace qlb {

namespace {

// Two to the power of 31, which a double holds exactly; the upper limit is therefore kFull - 1.
constexpr double kFull = 2147483648.0;  // a full-range row: -2147483648 .. 2147483647

struct Row {
  const char* label;
  double initial, min, max;
};

// The values an item remembers between its uses, with the rows of its dialog.
struct Item {
  // Unlike a constant table, an Item carries its own state: value starts at zero and is
  // meaningless until ask() has copied the initial values from the rows.
  const char* caption;
  const char* text;
  std::array<Row, 4> rows;
  std::array<double, 4> value{};
  bool initialised = false;
};

Row full(const char* label, double initial) { return {label, initial, -kFull, kFull - 1}; }
constexpr Row kNone{"", 0, 0, 0};

Item conPlus{"Constant addition", "", {full("Value", 0), kNone, kNone, kNone}};
Item conMinus{"Constant subtraction", "", {full("Value", 0), kNone, kNone, kNone}};
Item conMal{"Constant multiplication", "", {full("Factor", 1), kNone, kNone, kNone}};
Item conDurch{"Constant division", "", {full("Divisor", 1), kNone, kNone, kNone}};
Item fill{"Fill image with conatant value", "", {full("Value", 0), kNone, kNone, kNone}};
Item brightness{"Brightness",
                ">0: lighter, 0: no change, <0: darker",
                {Row{"Percent of the gray value range black ... white", 0, -1000, 1000}, kNone, kNone, kNone}};
Item contrast{"Contrast",
              "<1: less contrast, 1. no change, >1: more contrast",
              {Row{"Contrast factor", 1, 0.01, 100}, kNone, kNone, kNone}};
// The literal is split after \xBB on purpose: a hex escape takes in every hex digit that follows,
// so the 2 of "2-point" would become part of it.
Item gamma{"Gamma transformationn (\xC2\xBB" "2-point-exponential transformation\xC2\xAB)",
           "",
           {Row{"Gamma", 1, 0.1, 10}, kNone, kNone, kNone}};
Item expo3{"3-point-exponential transformation", "", {Row{"Exponent", 0.7, 0.5, 10}, kNone, kNone, kNone}};
Item change{"Change single grey value",
            "",
            {full("Lowest source value", 0), full("Highest source value", 0), full("Target value", -9999), kNone}};
Item linear{"Change grey values linear",
            "",
            {full("Source value 1", 0), full("Target value 1", 0), full("Source value 2", 255),
             full("Target value 2", 255)}};
Item clip{"Cut grey values range", "", {full("Lowest grey value", 0), full("Highest grey value", 255), kNone, kNone}};

// Used by the reset, so a new item must be added here too, or its values survive the reset.
Item* const kItems[] = {&conPlus, &conMinus, &conMal, &conDurch, &fill,   &brightness, &contrast,
                        &gamma,   &expo3,    &change, &linear,   &clip};

// Shows the item's dialog from its remembered values; false when it was aborted. The
// remembered values take what the dialog gives back either way.
bool ask(Item& item) {
  // Loaded on first use and not at definition, so clearing the flag is enough to bring the initial
  // values back.
  if (!item.initialised) {
    for (size_t i = 0; i < 4; ++i) item.value[i] = item.rows[i].initial;
    item.initialised = true;
  }
  int16_t abortFlag = 0;
  const auto& r = item.rows;
  auto& v = item.value;
  QLBDialogDbl4(item.caption, item.text, r[0].label, r[0].min, r[0].max, v[0], r[1].label, r[1].min, r[1].max,
                v[1], r[2].label, r[2].min, r[2].max, v[2], r[3].label, r[3].min, r[3].max, v[3], abortFlag);
  return abortFlag != -1;
}

// The operator travels as text in T1 and the constant in D1.
void sendConstant(const char* op, double c) {
  CommandRequest r;
  r.Command = "ConOperator";
  r.Kind = "UNI";
  r.D1 = c;
  r.T1 = op;
  sendMenuCommand(r);
}

}  // namespace

void mnuConPlus_Click() {
  if (ask(conPlus)) sendConstant("+", conPlus.value[0]);
}
void mnuConMinus_Click() {
  if (ask(conMinus)) sendConstant("-", conMinus.value[0]);
}
void mnuConMal_Click() {
  if (ask(conMal)) sendConstant("*", conMal.value[0]);
}
void mnuConDurch_Click() {
  if (!ask(conDurch)) return;
  // A zero divisor is replaced by a tiny one, which amounts to a factor of ten million. The
  // replacement is stored, so the next dialog offers 1e-7 and not 0.
  if (conDurch.value[0] == 0) conDurch.value[0] = 1e-7;
  sendConstant("/", conDurch.value[0]);
}
void mnuBildKonstantFüllen_Click() {
  if (ask(fill)) sendConstant("CLR", fill.value[0]);
}

void mnuHelligkeit_Click() {
  if (!ask(brightness)) return;
  // The range from black to white in the header's fixed point: negative in the printing
  // norm, so that a positive per cent makes the image lighter in every norm.
  const double range = (RMHdr[0].RadWLev - RMHdr[0].RadBLev).toDouble();
  // With a range of 255, 10 per cent adds 25.5; with a range of -255 it adds -25.5. The result is
  // an ordinary constant addition.
  sendConstant("+", brightness.value[0] / 100 * range);
}

void mnuKontrast_Click() {
  // Sends "MUL", a different operator text from the "*" of the constant multiplication.
  if (ask(contrast)) sendConstant("MUL", contrast.value[0]);
}

void mnuGamma_Click() {
  if (ask(gamma)) sendMenuCommand("GrauwertExpo2", "UNI", 0, 0, gamma.value[0]);
}

void mnuGrauwertExpo3_Click() {
  if (ask(expo3)) sendMenuCommand("GrauwertExpo3", "UNI", 0, 0, expo3.value[0]);
}

void mnuGrauwertersetzung_Click() {
  if (!ask(change)) return;
  // The call carries the two source limits, so the target value goes through the global, set
  // before the command runs.
  CmdParD1 = change.value[2];
  sendMenuCommand("Grauwertersetzung", "UNI", 0, 0, change.value[0], change.value[1]);
}

void mnuGrauwerteLinearTransformieren_Click() {
  if (!ask(linear)) return;
  // The first pair of source and target goes with the call, the second through the globals. The
  // initial pairs 0 to 0 and 255 to 255 describe an unchanged image.
  CmdParD1 = linear.value[2];
  CmdParD2 = linear.value[3];
  sendMenuCommand("Grauwerte linear transformieren", "UNI", 0, 0, linear.value[0], linear.value[1]);
}

void mnuGrauwertbereichBeschneiden_Click() {
  if (ask(clip)) sendMenuCommand("Grauwertbereich beschneiden", "UNI", 0, 0, clip.value[0], clip.value[1]);
}

void mnuRTARadioEngine_Click() {
  // Cleared first, so that an older error code is not taken for a cancelled dialog.
  FIXErrCode = 0;
  const std::string path = SUBDatOpenDialog("RT assembler programm", "RTA file|*.rta");
  if (FIXErrCode != 0) return;
  CommandRequest r;
  r.Command = "RTA-Radiometriet";
  r.Kind = "UNI";
  r.T1 = path;
  sendMenuCommand(r);
}

// The second command is sent whatever the outcome of the first.
void extrasPrintingNormAndGeoReset() {
  sendMenuCommand("RadNormieren", "UNI", 1);
  sendMenuCommand("Georeset", "HD0");
}

void openStatisticsWindow(int32_t stepWidth, const char* caption) {
  // Set before the window is shown: 1 for the exact statistics, 5 for the approximate ones. A
  // false return from showWindow is reported under the item's caption.
  DefaultStepWidth = stepWidth;
  if (!platform().showWindow(StatisticsWindowModel::kFormName, false)) reportNotAvailable(caption);
}

void mnuBildstatistikEx_Click() { openStatisticsWindow(1, "Image statistics and histogram (exactly)"); }
void mnuBildstatistikGr_Click() { openStatisticsWindow(5, "Image statistics and histogram (nearly)"); }

void installAccumulatorStatistics() {
  setAccumulatorStatistics([](int32_t stepWidth, LevelStatistics& out) {
    // The results arrive in the global STAResults and are copied out at once; the six values are
    // matched to LevelStatistics by position, so their order matters.
    SUBStaStatistics(RM00, 0, stepWidth);
    const StatisticsRecord& r = STAResults;
    out = LevelStatistics{r.MinValue, r.MaxValue, r.Limit1, r.Limit5, r.Limit95, r.Limit99};
  });
}

void registerRadiometryMenuHandlers() {
  const std::pair<const char*, void (*)()> handlers[] = {
      {"mnuConPlus", mnuConPlus_Click},
      {"mnuConMinus", mnuConMinus_Click},
      {"mnuConMal", mnuConMal_Click},
      {"mnuConDurch", mnuConDurch_Click},
      {"mnuBildKonstantFüllen", mnuBildKonstantFüllen_Click},
      {"mnuHelligkeit", mnuHelligkeit_Click},
      {"mnuKontrast", mnuKontrast_Click},
      {"mnuGamma", mnuGamma_Click},
      {"mnuGrauwertExpo3", mnuGrauwertExpo3_Click},
      {"mnuGrauwertersetzung", mnuGrauwertersetzung_Click},
      {"mnuGrauwerteLinearTransformieren", mnuGrauwerteLinearTransformieren_Click},
      {"mnuGrauwertbereichBeschneiden", mnuGrauwertbereichBeschneiden_Click},
      {"mnuRTARadioEngine", mnuRTARadioEngine_Click},
      {"mnuBildstatistikEx", mnuBildstatistikEx_Click},
      {"mnuBildstatistikGr", mnuBildstatistikGr_Click},
  };
  // The function pointer is copied into each lambda, because the handlers outlive this local
  // array.
  for (const auto& [control, handler] : handlers)
    registerMenuHandler(control, [handler = handler](int32_t) { handler(); });
  registerExtrasItem(25, extrasPrintingNormAndGeoReset);
  installAccumulatorStatistics();
}

void resetRadiometryMenuMemory() {
  // The old numbers remain in value but are overwritten at the item's next ask().
  for (Item* item : kItems) item->initialised = false;
}

}  // namespace qlb
