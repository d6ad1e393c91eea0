/*
 * Holds the fixed facts and choice texts of the general options, the operations on their globals,
 * and the logic of the options window. A step in the window writes the global at once and then
 * refreshes the texts, while OptEntryValues keeps the state at opening for Abort and Reset.
 * HPOptTextsInit must have run before choice texts appear; until then the lookups give empty
 * strings. PLTJournalSize is derived from OptPunPagLen, so the window calls HPOptJournalSizeSet
 * whenever it may have changed that option.
 */
#include "mainwindow/options.h"

#include <algorithm>

#include "core/platform.h"
#include "plot/journal.h"

namespace qlb {

std::array<std::vector<std::string>, kOptionCount + 1> OptChoiceTexts;

namespace {

// Entry n - 1 describes option n, so the order must match the rows of OptChoiceTexts and the fixed
// option numbers 5 and 9 used below. The two figures are the number of choices and the default:
// Default exposition has 32 choices and starts at 28, North-west.
const OptionInfo kOptions[kOptionCount] = {
    {&OptRelLigExp, "Default exposition", 32, 28,
     "Option Default exposition defines the shading default light direction. "},
    {&OptRelGraMod, "Gradient filter mode", 3, 1,
     "Option Gradient filter mode is a gradient filter kernel selector. "},
    {&OptRelLinMod, "Contour line mode", 4, 1,
     "Option Contour line mode selects the contour line generation algorithm. "},
    {&OptPicDesTy2, "Image display/desktop type", 8, 1,
     "Option Image display/desktop type is a operating system support parameter (Quelba "
     "installation)."},
    {&OptPunPagLen, "Plot undo buffer length", 3, 2,
     "Option Plot undo buffer length defines the undo buffer length (Painting tools)."},
    {&OptExpMaxBit, "Maximum export bit deepth", 2, 1,
     "Option Maximum export bit deepth allows or prevents a 16 bit per sample data width in "
     "case of Tiff export)."},
    {&OptGeoIntMod, "Geometriy interpolation mode", 4, 3,
     "Option Geometriy interpolation mode is the interpolation mode selector in resampling "
     "algorithms (geometrical transformations)."},
    {&OptGeoOutExp, "Default outer margin continuation", 11, 11,
     "Die Option Default outer margin continuation selects a outer frame interpolation "
     "algorithm."},
    {&OptGeoTarMod, "Target geometry construction mode", 3, 1,
     "Die Option Target geometry construction mode selects the target image geometry "
     "construction mode (geometrical transformations)."},
    {&OptBmpImpNrm, "Grey value import treatment", 2, 2,
     "Option Grey value import treatment can demand a grey value invertation into printing norm "
     "(BMP import)."},
    {&OptMatAriTyp, "Matrix arithmetics type", 5, 1,
     "Option Matrix arithmetics type can demand a high precision arithmetic mode (equation "
     "systems solving)."},
    {&OptHarGggFac, "MQI smoothing strength", 9, 5,
     "Option MQI smoothing strength selects the tension of multiquadratic interpolation (Hardy "
     "MQI). "},
};

bool inRange(int n) { return n >= 1 && n <= kOptionCount; }

}  // namespace

// There is no range check: n must be 1 .. 12, since 0 or 13 would read outside kOptions. upClick,
// downClick and helpClicked test inRange first.
const OptionInfo& optionInfo(int n) { return kOptions[n - 1]; }

void HPOptTextsInit() {
  const char* vista = "Vista design and Vista/XP/NT picture display with descendig bitmap line order.";
  const char* classic =
      "Classic design and Vista/XP/NT picture display with descendig bitmap line order.";
  // The empty first row and the empty first string of each row let both levels be indexed from 1.
  // A row needs one text for each choice in kOptions: the compass row has 32, in steps of 11.25
  // degrees from north, so value 28 is 315 degrees, North-west.
  OptChoiceTexts = {{
      {},
      {"", "North by East", "North-north-east", "Nord-east by north", "North-east",
       "North-east by East", "East-north-east", "East by North", "East", "East by South",
       "East-south-east", "South-east by East", "South-east", "South-east by South",
       "South-south-east", "South by East", "South", "South by West", "South-south-west",
       "South-west by South", "South-west", "South-west by West", "West-south-west",
       "West by South", "West", "West by North", "West-north-west", "North-west by West",
       "North-west", "North-west by North", "North-north-west", "North by West", "North"},
      {"", "Pixelwise: 8 pixel neighbourhood around central pixel E [ABC|DEF|GHI] scheme: B-H.",
       "Prewitt: 8 pixel neighbourhood around central pixel E [ABC|DEF|GHI] scheme: "
       "A+B+C-G-H-I.",
       "Sobel: 8 pixel neighbourhood around central pixel E [ABC|DEF|GHI] scheme: "
       "A+2B+C-G-2H-I."},
      {"", "Defalut lines, thickness 1 pixel.", "Thick lines, thickness 2 to 3 pixel.",
       "Thin lines, thicknes 1 pixel, 4-neighbouhhood-edges.",
       "Medium lines, thickness 1 to 2 pixel."},
      {"", vista,
       "Vista design, but Win 98/Me picture display with ascending bitmap line order "
       "(impossible).",
       vista, vista, classic,
       "Classic design and Win 98/Me picture display with ascending bitmap line order (Old "
       "system services).",
       classic, classic},
      {"", "1 million pixel undo storage (buffer length 20 MByte)",
       "4 million pixel undo storage (buffer length 80 MByte)",
       "16 million pixel undo storage (buffer length 320 MByte)"},
      {"", "8 bit per sample. 256 grey values. Best compatibility. Default.",
       "16 bit per sample. Highly precise, but an other software can have trouble by import."},
      {"", "Next neighbour: Without interpolation, preserves original grey values.",
       "Bilinear interpolation. Not continous but not oscillating.",
       "Bicubic interpolation. Nearly continuous, only marginal tendency to oscillate. Default.",
       "Bicubic splines: Continuous, but tendency to oscillate."},
      {"", "Fill black", "Fill grey", "Fill white", "Continue with value 255.00",
       "Continue with value 127.50", "Continue with value 0", "Continue with value -127.50",
       "Continue with -9999.00 (empty)", "Constant extrapolation", "Mirroring",
       "Linear extrapolation"},
      {"", "Automatic", "Use secondary operands image size and geomertry.",
       "Use image size and geometry from a file"},
      {"", "Preserve original grey values.",
       "Transform the external Bmp light intensity norm into printing norm"},
      {"", "14 digits double float. Good and fast.",
       "80 digits IDA fixpoint. Highly precise, slow.",
       "160 digits IDA fixpoint. Extra precision, slow.",
       "320 digits IDA fixpoint. Super precision, very slow.",
       "608 digits IDA fixpoint. Ultra precision, very very slow."},
      {"", "0.006 (barely smoothed, over-oscillating)",
       "0.02 (very weak smoothed, with strong oscillation)",
       "0.06 (weak smoothed, with oscillation)", "0.2 (decent smoothed)",
       "0.6 (optimal smoothed - Hardy recommendation)", "2 (accented smoothed)",
       "6 (strong smoothed, with tension)", "20 (very strong smoothed, with strong tension)",
       "60 (extra strong smoothed, nearly straight)"},
  }};
}

std::string optionChoiceText(int n, int32_t v) {
  if (!inRange(n)) return {};
  const std::vector<std::string>& t = OptChoiceTexts[n];
  // The size includes the unused element 0: Grey value import treatment has 2 choices and 3
  // elements, so v = 3 already gives an empty text. A row not yet filled has size 0 and rejects
  // every value.
  if (v < 1 || static_cast<size_t>(v) >= t.size()) return {};
  return t[v];
}

void HPOptDefaults() {
  // Writes only the option globals; PLTJournalSize and the window's controls keep their old state
  // until the caller updates them, as defaultClicked does.
  for (const OptionInfo& o : kOptions) *o.global = o.defaultValue;
  platform().setStatusText("Sysinfo.OSPlatform=" + std::to_string(2) + " (System Windows NT)");
}

void HPOptRangeCheck() {
  // A bad value becomes the default, not the nearest end: 0 or 40 in Default exposition gives 28.
  // PLTJournalSize is not derived again here.
  for (const OptionInfo& o : kOptions)
    if (*o.global < 1 || *o.global > o.choices) *o.global = o.defaultValue;
}

void HPOptJournalSizeSet() {
  switch (OptPunPagLen) {
    case 1: PLTJournalSize = 1000000; break;
    case 2: PLTJournalSize = 4000000; break;
    case 3: PLTJournalSize = 16000000; break;
    default: break;
  }
}

void SUBOptSetGeoTarMod(int32_t mode) {
  // These bounds repeat the 3 choices of option 9 in kOptions and must change with them.
  if (mode < 1 || mode > 3) {
    platform().setStatusText("Option Target geometry preselection: mode " + std::to_string(mode) +
                             " unknown, option left at " + std::to_string(OptGeoTarMod) + ".");
    return;
  }
  OptGeoTarMod = mode;
  platform().setStatusText("Option Target geometry preselection selected: " +
                           optionChoiceText(9, mode));
}

std::string optionHelpTitle(int n) { return std::string("Option ") + optionInfo(n).label; }

std::string optionHelpText(int n) {
  const OptionInfo& o = optionInfo(n);
  return std::string(o.helpSentence) + "\r\n\r\nNumber of choices: " + std::to_string(o.choices) +
         "\r\nDefault option: " + std::to_string(o.defaultValue) + "\r\n";
}

// ---- the window ---------------------------------------------------------------------------

void OptionsWindowModel::OptionInit() {
  for (int n = 1; n <= kOptionCount; ++n) {
    const OptionInfo& o = optionInfo(n);
    Label[n] = o.label;
    UpDownMin[n] = 1;
    UpDownMax[n] = o.choices;
    // Copied as found, even when outside the range, so that Abort gives back exactly what was
    // there at opening.
    OptEntryValues[n] = *o.global;
  }
  // Needs the ranges set above: with bounds still at zero every control would be clamped to 0.
  moveUpDownsToOptions();
}

// Changes the controls only, not the globals: an option holding 0 shows as 1 in its control and
// stays 0 until a click changes it.
void OptionsWindowModel::moveUpDownsToOptions() {
  // A control cannot hold a value outside its range; it shows the nearest end.
  for (int n = 1; n <= kOptionCount; ++n)
    UpDownValue[n] = std::clamp(*optionInfo(n).global, UpDownMin[n], UpDownMax[n]);
}

// The texts come from the globals, not from the controls, so an out-of-range value appears as its
// number with an empty choice text.
void OptionsWindowModel::OptionShow() {
  for (int n = 1; n <= kOptionCount; ++n) {
    const int32_t v = *optionInfo(n).global;
    Text[n] = std::to_string(v);
    Kommentar[n] = optionChoiceText(n, v);
  }
  // Repaint may be unset, and calling an empty std::function throws.
  if (Repaint) Repaint();
}

void OptionsWindowModel::OptionRestore() {
  for (int n = 1; n <= kOptionCount; ++n) *optionInfo(n).global = OptEntryValues[n];
}

void OptionsWindowModel::open() {
  OptionInit();
  OptionShow();
}

void OptionsWindowModel::upDownChange(int n) {
  *optionInfo(n).global = UpDownValue[n];
  // Option 5 is OptPunPagLen: a step from 2 to 3 raises PLTJournalSize from 4,000,000 to
  // 16,000,000 at once.
  if (n == 5) HPOptJournalSizeSet();
  OptionShow();
}

void OptionsWindowModel::upClick(int n) {
  if (!inRange(n) || UpDownValue[n] >= UpDownMax[n]) return;
  ++UpDownValue[n];
  upDownChange(n);
}

void OptionsWindowModel::downClick(int n) {
  if (!inRange(n) || UpDownValue[n] <= UpDownMin[n]) return;
  --UpDownValue[n];
  upDownChange(n);
}

// The journal size has to follow the restored option. Controls and texts are not refreshed, as the
// window is to close and open() rebuilds them.
bool OptionsWindowModel::abortClicked() {
  OptionRestore();
  HPOptJournalSizeSet();
  return true;
}

// The globals must come back first, since the controls, the journal size and the texts are all
// derived from them. The entry copy stays, so Reset can be repeated.
bool OptionsWindowModel::resetClicked() {
  OptionRestore();
  moveUpDownsToOptions();
  HPOptJournalSizeSet();
  OptionShow();
  return false;
}

// OptEntryValues is untouched, so Abort or Reset after Default still leads back to the values at
// opening.
bool OptionsWindowModel::defaultClicked() {
  HPOptDefaults();
  moveUpDownsToOptions();
  HPOptJournalSizeSet();
  OptionShow();
  return false;
}

// Nothing is left to store, because each click has already written its global.
bool OptionsWindowModel::continueClicked() { return true; }

void OptionsWindowModel::helpClicked(int n) {
  if (!inRange(n)) return;
  platform().showMessage(optionHelpText(n), optionHelpTitle(n), MsgButtons::Ok);
}

}  // namespace qlb
