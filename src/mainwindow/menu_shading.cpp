/*
 * Runs the shading dialogs on one shared Memory object. The dialog functions pass references or
 * pointers into it to ask(), which edits the values in place, and return when ask() reports an
 * abort. After that, values beyond the first two go into the global CmdParD cells, and the send
 * comes last, because the command has room for just two real values and its cells must be filled
 * by then. The two click handlers choose the dialog by item index.
 */
#include "mainwindow/menu_shading.h"

#include <cmath>
#include <string>

#include "core/text.h"
#include "core/valuedialog.h"
#include "fix/coords.h"
#include "mainwindow/menu_common.h"
#include "mainwindow/menu_table.h"
#include "registers/engine.h"
#include "registers/registers.h"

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
// No input either, because min = max, but with a visible label. The coloured dialogs use it for
// their spare rows.
constexpr Row kDots{"...", 0, 0};
Row contrastRow(const char* label) { return {label, -kContrastMax, kContrastMax}; }
Row divergenceRow(const char* label) { return {label, -kDivergenceMax, kDivergenceMax}; }

// The values of one dialog; the empty rows have a place too, which nothing reads.
struct Values {
  // v[i] belongs to row i of the dialog, so reordering rows means reordering the start values and
  // the places where they are sent.
  double v[4];
};

// The initialisers are the start values, in row order. For combined, {315, 0, 2, 2} means
// exposition 315, light contrast 0, shadow contrast 2 and border contrast 2.
struct Memory {
  Values oblique{{315, 0, 0, 0}};
  Values vertical{{0, 0, 0, 0}};
  Values lightOblique{{315, 0, 0, 0}};
  Values combined{{315, 0, 2, 2}};
  Values coloredOblique{{315, 45, 0, 0}};
  Values coloredCombined1{{315, 45, 0, 0}};
  Values coloredCombined2{{0, 2, 2, 0}};
  // Contrast factor first, then the three phases. BrewerShadingDialog sends them in another order.
  Values brewer{{1, 75, 45, 15}};
  // Lambert illumination: azimuth, height, pixel size, height factor; and the pixel width of
  // the accumulator the pixel size was proposed for (0: none yet).
  Values lambert{{315, 45, 0, 10}};
  double lambertPixelWidth = 0;
  // Coloured Lambert illumination: azimuth, height, (pixel size, not kept), height factor;
  // divergence.
  Values coloredLambert{{315, 45, 0, 10}};
  double divergence = -30;
  // One set for the four aerial-perspective items.
  double h1 = 0, h2 = 1000, f2 = 2, c2 = 32, pg = 0;
  // The fourth offset starts at 0, the other three at 32. airColour sets it back to 0 for RGB
  // images.
  double offset[4] = {32, 32, 32, 0};
};
Memory memory;

// Shows the dialog (no text) with the remembered values, which take what it gives back;
// false when the user aborted it.
bool ask(const char* caption, const Row (&rows)[4], Values& m) {
  // Starts at 0, so the dialog counts as confirmed unless it sets -1.
  int16_t abortFlag = 0;
  QLBDialogDbl4(caption, "", rows[0].label, rows[0].min, rows[0].max, m.v[0], rows[1].label, rows[1].min,
                rows[1].max, m.v[1], rows[2].label, rows[2].min, rows[2].max, m.v[2], rows[3].label, rows[3].min,
                rows[3].max, m.v[3], abortFlag);
  return abortFlag != -1;
}

// The same with a dialog text and the four values held anywhere.
bool ask(const char* caption, const std::string& text, const Row (&rows)[4], double* (&v)[4]) {
  int16_t abortFlag = 0;
  QLBDialogDbl4(caption, text, rows[0].label, rows[0].min, rows[0].max, *v[0], rows[1].label, rows[1].min,
                rows[1].max, *v[1], rows[2].label, rows[2].min, rows[2].max, *v[2], rows[3].label, rows[3].min,
                rows[3].max, *v[3], abortFlag);
  return abortFlag != -1;
}

void send(const char* command, double D1, double D2) { sendMenuCommand(command, "UNI", 0, 0, D1, D2); }

// ---- Lambert illumination -------------------------------------------------------------------

constexpr Row kAzimuthRow{"Licht azimuth in degrees", 0, 360};
constexpr Row kHeightRow{"Licht height in degrees", 0, 90};
constexpr Row kFactorRow{"Height factor (-=native, +=0/255)", -1000000, 1000000};
// The lower limit keeps zero and negative pixel sizes out of the dialog.
constexpr double kPixelMin = 1e-9, kPixelMax = 1e9;
constexpr double kFactorMin = 0.000001;

// The accumulator's pixel width in its geo unit, and in metres.
void accumulatorPixel(double& width, double& metres) {
  FIXCoordParamsOut c;
  FIXCoordParams(RMHdr[0], c);
  width = c.pixelX;
  metres = c.pixelX * c.metresPerUnit;
}

// The height factor as the operation takes it: its magnitude, at least 1e-6, and the
// native flag (1 for a negative factor).
void heightFactor(double h, double& magnitude, double& native) {
  magnitude = h < 0 ? -h : h;
  native = h < 0 ? 1 : 0;
  if (magnitude < kFactorMin) magnitude = kFactorMin;
}

}  // namespace

void ObliqueShadingDialog() {
  Values& m = memory.oblique;
  if (!ask("Oblique hill shading (filter))", {kExpositionRow, contrastRow("Contrast"), kEmpty, kEmpty}, m)) return;
  send("Schräglichtschummerung", m.v[0], m.v[1]);
}

void VerticalShadingDialog() {
  Values& m = memory.vertical;
  if (!ask("Vertical hill shading (filter)", {contrastRow("Contrast"), kEmpty, kEmpty, kEmpty}, m)) return;
  // There is one value to send, so the second parameter is a constant 0.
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
  // Exposition and light contrast travel in the command, shadow and border contrast in the cells.
  // The cells are written after the abort check, so an abort leaves them as they were.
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

// Two dialogs feed one command. Aborting the second sends nothing, but what was accepted in the
// first is already in memory and is shown again next time.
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
  // The order differs from the dialog rows: the first two phases go into the command, the third
  // phase into cell 1 and the contrast factor into cell 2. With the start values that is 75 and
  // 45, then 15 and 1.
  CmdParD1 = m.v[3];
  CmdParD2 = m.v[0];
  send("Brewer-Farbschummerung", m.v[1], m.v[2]);
}

void LambertIlluminationDialog() {
  Values& m = memory.lambert;
  double width = 0, metres = 0;
  accumulatorPixel(width, metres);
  // A new pixel width proposes that image's pixel size; the same one keeps what was entered.
  if (memory.lambertPixelWidth == 0 || memory.lambertPixelWidth != width) {
    m.v[2] = metres;
    // Stored before the dialog opens, so an aborted dialog also counts as having made the proposal
    // for this width.
    memory.lambertPixelWidth = width;
  }
  double* v[4] = {&m.v[0], &m.v[1], &m.v[2], &m.v[3]};
  if (!ask("Lambert illumination", "\r\n",
           {kAzimuthRow, kHeightRow, {"Pixel size in m in the natural dimension", kPixelMin, kPixelMax}, kFactorRow},
           v))
    return;
  double magnitude = 0, native = 0;
  // The results go into locals, so the remembered factor keeps its sign and the next dialog shows
  // it as it was entered.
  heightFactor(m.v[3], magnitude, native);
  CmdParD1 = m.v[2];
  CmdParD2 = magnitude;
  CmdParD3 = native;
  send("Lambert-Beleuchtung", m.v[0], m.v[1]);
}

void ColoredLambertIlluminationDialog() {
  Values& m = memory.coloredLambert;
  double width = 0;
  // Writes the metres straight over the remembered pixel size. The width is needed here just as an
  // output argument.
  accumulatorPixel(width, m.v[2]);
  double* v[4] = {&m.v[0], &m.v[1], &m.v[2], &m.v[3]};
  if (!ask("Colored Lambert illumination, dialog 1/2", "",
           {{"Light azimuth in degrees", 0, 360}, kHeightRow,
            {"Pixel size in m in  the natural dimenstion", kPixelMin, kPixelMax}, kFactorRow},
           v))
    return;
  // Targets for the three empty rows, because ask() dereferences every pointer it is given.
  double unused[3] = {0, 0, 0};
  double* w[4] = {&memory.divergence, &unused[0], &unused[1], &unused[2]};
  if (!ask("Colored Lambert illumination, dialog 2/2", "", {{"Divergence (degree)", -360, 360}, kEmpty, kEmpty, kEmpty},
           w))
    return;
  double magnitude = 0, native = 0;
  heightFactor(m.v[3], magnitude, native);
  CmdParD1 = m.v[2];
  CmdParD2 = magnitude;
  // The cells are laid out differently from the plain Lambert command: cell 3 holds the divergence
  // here, and the native flag moves to cell 4.
  CmdParD3 = memory.divergence;
  CmdParD4 = native;
  send("Lambert-Farbbeleuchtung", m.v[0], m.v[1]);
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
    case 90: return LambertIlluminationDialog();
    case 92: return ColoredLambertIlluminationDialog();
    // Indices without a dialog, such as those of the separators, do nothing.
    default:
      return;
  }
}

// ---- aerial perspective ---------------------------------------------------------------------

namespace {

constexpr Row kBaseRow{"Base height h1", -10000, 10000};
constexpr Row kReferenceRow{"Reference height h2", -10000, 10000};
constexpr Row kPaperRow{"Background (paper) grey value pg", -256, 256};
constexpr double kOffsetMax = 256;

// Shared by the logarithmic and the linear item, which differ in texts, command and lower limit of
// f2. The logarithmic one starts at 0.01, which keeps zero out; the linear one allows 0. Heights
// go into the command, f2 and pg into the cells.
void airContrast(const char* caption, const char* text, double f2Min, const char* command) {
  double* v[4] = {&memory.h1, &memory.h2, &memory.f2, &memory.pg};
  if (!ask(caption, text, {kBaseRow, kReferenceRow, {"Reference height contrast f2", f2Min, 20}, kPaperRow}, v))
    return;
  CmdParD1 = memory.f2;
  CmdParD2 = memory.pg;
  send(command, memory.h1, memory.h2);
}

void airBrightness() {
  double unused = 0;
  double* v[4] = {&memory.h1, &memory.h2, &memory.c2, &unused};
  if (!ask("Aerial perspective by brightness",
           "No brightness change in base height h1. Change by brightness offset c2 in reference height h2:",
           {kBaseRow, kReferenceRow, {"Reference height brightness c2", -kOffsetMax, kOffsetMax}, kEmpty}, v))
    return;
  CmdParD1 = memory.c2;
  send("AirLuminance", memory.h1, memory.h2);
}

// The colour model's texts of the two colour dialogs.
struct ColourTexts {
  const char* question;
  const char* offsetText;
  Row rows[4];
};

void airColour() {
  const FIXHeader& h = RMHdr[0];
  // Three upper-case letters are enough to choose the texts, so "rgb" counts as RGB and "CMYK" as
  // CMY.
  const std::string model = toUpperText(h.RadMode.str()).substr(0, 3);
  // In the printing norm (0 = white, 255 = black) the black level is the higher one.
  const bool printing = h.RadBLev > h.RadWLev;
  // The complement flag proposed from the accumulator's model and norm, at every call.
  double complement = 1;
  // RGB with black 0 and white 255 gives 1, and RGB in the printing norm gives -1. CMY models give
  // the opposite signs, and other models keep 1.
  if (model == "RGB") complement = printing ? -1 : 1;
  if (model == "CMY") complement = printing ? 1 : -1;
  auto offsetRow = [](const char* label) { return Row{label, -kOffsetMax, kOffsetMax}; };
  const ColourTexts rgb{
      "No color change in base height h1. Change by color offsets r2 g2 b2 in reference height h2:",
      "Color offset at reference height h2",
      {offsetRow("Offset r2 R channel"), offsetRow("Offset g2 G channel"), offsetRow("Offset b2 B channel"), kEmpty}};
  const ColourTexts cmy{
      "No color change in base height h1. Change by color offsets c2 m2 y2 b2 in reference height h2:",
      "Color offfset at reference height",
      {offsetRow("Offset c2 C channel"), offsetRow("Offset m2 M channel"), offsetRow("Offset y2 Y channel"),
       offsetRow("Offset k2 K channel")}};
  const ColourTexts other{
      "No color change in base height h1. Change by color offsets x2 y2 z2 \u00fe\u008d2 in reference height h2:",
      "Color offset at reference height",
      {offsetRow("Offset x2 1st channel"), offsetRow("Offset y2 2nd channel"), offsetRow("Offset z2 3rd channel"),
       offsetRow("Offset \u00fe2 4th channel")}};
  const ColourTexts& t = model == "RGB" ? rgb : (model == "CMY" ? cmy : other);

  double unused = 0;
  // The complement flag is a local, so a changed value lasts for this call and is not remembered
  // like h1 and h2.
  double* first[4] = {&memory.h1, &memory.h2, &complement, &unused};
  if (!ask("Aerial perspective by color, dialog 1/2", t.question,
           {kBaseRow, kReferenceRow, {"Complement flag (-1: color complement)", -1, 1}, kEmpty}, first))
    return;
  double* second[4] = {&memory.offset[0], &memory.offset[1], &memory.offset[2], &memory.offset[3]};
  const bool confirmed = ask("Aerial perspective by color, dialog 2/2", t.offsetText, t.rows, second);
  // An RGB image has no fourth offset, whatever an earlier call left there.
  if (model == "RGB") memory.offset[3] = 0;
  if (!confirmed) return;
  CmdParD1 = memory.offset[0];
  CmdParD2 = memory.offset[1];
  CmdParD3 = memory.offset[2];
  CmdParD4 = memory.offset[3];
  // The dialog gives a real number while the command takes an integer. Rounding turns -0.7 into
  // -1, where a plain cast would cut it to 0.
  sendMenuCommand("AirColor", "UNI", static_cast<int32_t>(std::nearbyint(complement)), 0, memory.h1, memory.h2);
}

}  // namespace

void mnuAir_Click(int32_t index) {
  switch (index) {
    // The handler is registered for the whole control and is called in place of the table's
    // default action. These three items therefore have to be passed on explicitly, or their
    // commands would not be sent.
    case 10:
    case 12:
    case 18:
      if (const MenuItem* item = findMenuItem("mnuAir", index)) menuItemDefaultClick(*item);
      return;
    case 20:
      return airContrast("Aerial perspective by contrast, logarithmical",
                         "No contrast change in base height h1. Change by contrast factor f2 in reference height f2 "
                         "(Brassel/Lucas formula):",
                         0.01, "AirContrastLog");
    case 30:
      return airContrast("Aerial perspective by contrast, linear",
                         "No contrast change in bas height h1. Change by contrast factor f2 in reference height f2:", 0,
                         "AirContrastLin");
    case 40: return airBrightness();
    case 50: return airColour();
    default: return;
  }
}

void registerShadingMenuHandlers() {
  registerMenuHandler("mnuShading", mnuShading_Click);
  registerMenuHandler("mnuAir", mnuAir_Click);
}

// Assigning a fresh object brings back all start values at once, and the pixel width of 0 makes
// the next Lambert dialog propose a size again.
void resetShadingMenuMemory() { memory = Memory{}; }

}  // namespace qlb
