/*
 * Keeps the font window's controls and the global font settings in step in both directions. setUp
 * reads the settings into the controls, while the option and scroll handlers write to both and end
 * in update, which composes the font name, the summary text and the status line and then calls
 * Changed. load must run first, because setUp sets the bar ranges and raises the ready flag that
 * update waits for. The copy saved at load is what reset and abort put back.
 */
#include "fonts/font_window.h"

#include <algorithm>
#include <cmath>

#include "core/errors.h"
#include "core/globals.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/valuedialog.h"
#include "fonts/activation.h"
#include "fonts/font_settings.h"
#include "help/help_display.h"
#include "registers/engine.h"
#include "registers/registers.h"

namespace qlb {

namespace {

constexpr int32_t kSizeMin = 5, kSizeMax = 200;
constexpr int32_t kSpacingMin = 80, kSpacingMax = 250;
constexpr int32_t kValueMin = -256, kValueMax = 256;
constexpr int32_t kValueLargeChange = 10;
constexpr int kBands = 32;
constexpr int kBarBands = 4;
constexpr int kRegularWeight = 0, kVerticalSlant = 1;

// A word of the font name and the weight or slant it stands for, in the order tested.
struct NameWord {
  const char* word;
  int32_t index;
};
// The order matters because the last match wins: "EXTRABOLD" holds BOLD, giving 1, and EXTRA,
// which then replaces it with 2.
constexpr NameWord kWeightWords[] = {{"BOLD", 1}, {"FETT", 1}, {"EXTRA", 2}, {"ULTRA", 3}};
constexpr NameWord kSlantWords[] = {{"LINKSGENEIGT", 0}, {"BACK", 0}, {"KURSIV", 2}, {"ITALIC", 2}};
// The words the options append to the family name.
constexpr const char* kWeightSuffix[] = {"", " bold", " extrabold", " ultrabold"};
// Each non-empty suffix contains a word from the tables above, so a composed name read back by
// setUp selects the same options.
constexpr const char* kSlantSuffix[] = {" linksgeneigt", "", " kursiv"};

// Changes only the bytes a to z, so UTF-8 sequences pass through intact and the result does not
// depend on the locale.
std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The index of the last word that occurs in name from its second character on; fallback
// when none does.
template <size_t N>
int32_t lastWordFound(const std::string& upperName, const NameWord (&words)[N], int32_t fallback) {
  int32_t index = fallback;
  for (const NameWord& w : words) {
    const size_t at = upperName.find(w.word);
    if (at != std::string::npos && at > 0) index = w.index;
  }
  return index;
}

// The first five characters (code points) of a text.
std::string firstFiveCharacters(const std::string& s) {
  // end steps over one lead byte and then its continuation bytes (10xxxxxx), so a two-byte umlaut
  // counts as one character and is not cut in half. A shorter text comes back whole.
  size_t end = 0;
  for (int n = 0; n < 5 && end < s.size(); ++n) {
    ++end;
    while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
  }
  return s.substr(0, end);
}

int32_t roundToBar(double v) {
  // The value is clamped to the bar's range before it is rounded, so it fits an int.
  return static_cast<int32_t>(std::nearbyint(v));
}

template <size_t N>
void selectOnly(std::array<OptionState, N>& options, size_t index) {
  for (size_t i = 0; i < N; ++i) options[i].value = i == index;
}

template <size_t N>
int selected(const std::array<OptionState, N>& options, int none) {
  for (size_t i = 0; i < N; ++i)
    if (options[i].value) return static_cast<int>(i);
  return none;
}

}  // namespace

RafFontWindow& rafFontWindow() {
  static RafFontWindow window;
  return window;
}

const char* RafFontWindow::familyTip(int family) {
  switch (family) {
    case 1: return "RAF raster font H70-Grotesk";
    case 2: return "RAF raster font H70-Antiqua";
    case 3: return "An in small sizes optimal readable antiqua-grotesque clone";
    case 4: return "A constructed technical-cool font design";
    case 5: return "RAF raster font Zelvor-Grotesk";
    case 6: return "An old style copperplate adaption";
    case 7: return "An old style cooperplate font. Straight bar version.";
    case 8: return "RAF raster font Redis";
    default: return "";
  }
}

int32_t RafFontWindow::weight() const { return selected(Option2, kRegularWeight); }
int32_t RafFontWindow::slant() const { return selected(Option3, kVerticalSlant); }

// Calling an empty std::function throws, so a model with no listener skips the call.
void RafFontWindow::changed() {
  if (Changed) Changed();
}

void RafFontWindow::load() {
  if (loaded_) return;
  // The controls as the form holds them before its load event.
  Option1 = {};
  Option2 = {};
  Option3 = {};
  HScrollFSize = ScrollBarState{};
  HScrollFSpacing = ScrollBarState{};
  HScrollFValue = {};
  for (int b = 1; b <= kBarBands; ++b) HScrollFValue[b].largeChange = kValueLargeChange;
  LFSize.clear();
  LFSpacing.clear();
  LFValue = {};
  FontText.clear();
  SonderfarbkanaeleEnabled = true;
  channelX_ = 7;
  reload_ = false;
  loaded_ = true;
  setUp();
}

// With ready_ off, a late scroll event still writes its setting but no longer recomposes the name
// or calls Changed.
void RafFontWindow::unload() {
  loaded_ = false;
  ready_ = false;
}

void RafFontWindow::disableGreyValues() {
  for (int b = 1; b <= kBarBands; ++b) HScrollFValue[b].enabled = false;
  SonderfarbkanaeleEnabled = false;
  changed();
}

void RafFontWindow::setUp() {
  if (!reload_) {
    // The copy is taken before the clamping below, so a reset brings back the values as found and
    // setUp then clamps them again.
    saved_.name = FontName;
    saved_.size = FontSize;
    saved_.spacing = FontSpacing;
    std::copy(std::begin(FontValue), std::end(FontValue), saved_.values.begin());
  }
  reload_ = false;
  ready_ = false;
  // The flag governs only the button: a name containing "ultrabold" still selects this option, as
  // option2Click does not look at enabled.
  Option2[3].enabled = TestFlag == -1;

  const std::string upper = upperAscii(FontName);
  // For "Medium ultrabold kursiv" the weight becomes 3 and the slant 2. FontName is still
  // unchanged after these clicks, since update returns while ready_ is off.
  option2Click(lastWordFound(upper, kWeightWords, kRegularWeight));
  option3Click(lastWordFound(upper, kSlantWords, kVerticalSlant));
  const std::string key = firstFiveCharacters(upper);
  for (int f = 1; f <= kFamilies; ++f) {
    if (key == rafFonts()[f - 1].key) {
      option1Click(f);
      break;
    }
  }

  FontSize = std::clamp(FontSize, kSizeMin, kSizeMax);
  HScrollFSize.min = kSizeMin;
  HScrollFSize.max = kSizeMax;
  setBar(HScrollFSize, FontSize, &RafFontWindow::sizeChange);
  // Written here as well because setBar runs no event when the bar already stands at this value,
  // which would leave the label as it was.
  LFSize = std::to_string(FontSize);

  FontSpacing = static_cast<uint8_t>(std::clamp<int32_t>(FontSpacing, kSpacingMin, kSpacingMax));
  HScrollFSpacing.min = kSpacingMin;
  HScrollFSpacing.max = kSpacingMax;
  setBar(HScrollFSpacing, FontSpacing, &RafFontWindow::spacingChange);
  LFSpacing = std::to_string(FontSpacing) + " %";

  for (int b = 1; b <= kBands; ++b) {
    // A NaN grey value is taken as the lower bound: it fits no range.
    float& v = FontValue[b];
    // std::clamp would hand a NaN back unchanged, and converting that to an integer in roundToBar
    // is undefined. v is a reference, so all 32 bands are corrected in place, not only the four
    // with bars.
    v = std::isnan(v) ? static_cast<float>(kValueMin) : std::clamp(v, float(kValueMin), float(kValueMax));
    if (b > kBarBands) continue;
    HScrollFValue[b].min = kValueMin;
    HScrollFValue[b].max = kValueMax;
    setValueBar(b, roundToBar(v));
    LFValue[b] = formatGeneralSingle(FontValue[b]);
  }

  ready_ = true;
  update();
}

void RafFontWindow::update() {
  // Stops here during setUp, so the control events there lead to one composed name, one status
  // line and one call of Changed, from the update at its end.
  if (!ready_) return;
  const int family = selected(Option1, 0);
  FontName = family == 0 ? "Empty font" : rafFonts()[family - 1].family;
  FontName += kWeightSuffix[selected(Option2, kRegularWeight)];
  FontName += kSlantSuffix[selected(Option3, kVerticalSlant)];
  platform().setStatusText("Default font name \xC2\xBB" + FontName + "\xC2\xAB selected.");

  std::string values;
  for (int b = 1; b <= 16; ++b) {
    // Groups of four: " - " comes before bands 5, 9 and 13, and "|" before the others after the
    // first. Bands 17 to 32 are not listed.
    if (b > 1) values += (b - 1) % 4 == 0 ? " - " : "|";
    values += formatGeneralSingle(FontValue[b]);
  }
  FontText = "RAF font name: " + FontName + "\r\n" + "RAF font size: " + std::to_string(FontSize) + " Pixel\r\n" +
             "RAF font spacing: " + std::to_string(FontSpacing) + " %\r\n" + "RAF font values: " + values +
             "\r\n\r\n";
  changed();
}

void RafFontWindow::setBar(ScrollBarState& bar, int32_t value, void (RafFontWindow::*change)(int32_t)) {
  // The clamp uses the bar's own limits, so min and max must be set before this call.
  value = std::clamp(value, bar.min, bar.max);
  if (bar.value == value) return;
  bar.value = value;
  (this->*change)(value);
}

void RafFontWindow::setValueBar(int band, int32_t value) {
  ScrollBarState& bar = HScrollFValue[band];
  value = std::clamp(value, bar.min, bar.max);
  if (bar.value == value) return;
  bar.value = value;
  valueChange(band, value);
}

void RafFontWindow::option1Click(int family) {
  if (family < 1 || family > kFamilies) return;
  selectOnly(Option1, static_cast<size_t>(family));
  Option1[0].value = false;
  update();
}

void RafFontWindow::option2Click(int index) {
  if (index < 0 || index > 3) return;
  selectOnly(Option2, static_cast<size_t>(index));
  update();
}

void RafFontWindow::option3Click(int index) {
  if (index < 0 || index > 2) return;
  selectOnly(Option3, static_cast<size_t>(index));
  update();
}

void RafFontWindow::sizeScroll(int32_t value) { sizeChange(value); }

void RafFontWindow::sizeChange(int32_t value) {
  HScrollFSize.value = value;
  FontSize = value;
  LFSize = formatPattern(value, "##0");
  update();
}

void RafFontWindow::spacingScroll(int32_t value) { spacingChange(value); }

void RafFontWindow::spacingChange(int32_t value) {
  HScrollFSpacing.value = value;
  // Without the clamp a value such as 300 would wrap to 44 in the byte; with it the setting
  // becomes 250.
  FontSpacing = static_cast<uint8_t>(std::clamp(value, kSpacingMin, kSpacingMax));
  LFSpacing = formatPattern(value, "##0") + " %";
  update();
}

void RafFontWindow::valueScroll(int band, int32_t value) { valueMoved(band, value, true); }
void RafFontWindow::valueChange(int band, int32_t value) { valueMoved(band, value, false); }

void RafFontWindow::valueMoved(int band, int32_t value, bool dragging) {
  if (band < 1 || band > kBarBands) return;
  HScrollFValue[band].value = value;
  FontValue[band] = static_cast<float>(value);
  LFValue[band] = dragging ? formatPattern(value, "0.0##") : formatGeneralSingle(FontValue[band]);
  update();
}

void RafFontWindow::standardClick() {
  FontName = "H70-Grotesk";
  FontSize = 20;
  FontSpacing = 105;
  for (int b = 1; b <= kBands; ++b) FontValue[b] = b <= kBarBands ? 255.0f : 0.0f;
  reload_ = true;
  setUp();
}

void RafFontWindow::ruecksetzenClick() {
  FontName = saved_.name;
  FontSize = saved_.size;
  FontSpacing = saved_.spacing;
  std::copy(saved_.values.begin(), saved_.values.end(), std::begin(FontValue));
  reload_ = true;
  setUp();
}

void RafFontWindow::abbrechenClick() {
  // Reset comes first: it ends in setUp, which turns ready_ on, and unload must turn it off again.
  ruecksetzenClick();
  unload();
}

void RafFontWindow::uebernehmenClick() { unload(); }

void RafFontWindow::informationClick() {
  platform().showMessage(
      "Please enter contour line font name, size, inclination, weight and spacing. Enter font size now in pixel.",
      "RAF Font selection");
}

void RafFontWindow::hilfeClick() { SUBHelpShow(kHelpPage, ""); }

void RafFontWindow::sonderfarbkanaeleClick() {
  // The dialog hands back what it showed also when aborted; an abort must change nothing.
  double v5 = FontValue[5], v6 = FontValue[6], x = channelX_, vx = FontValue[channelX_];
  int16_t abortFlag = 0;
  QLBDialogDbl4("Higher channel grey values", "Channel 5 ... 32 grey values ...", "Value channel 5", kValueMin,
                kValueMax, v5, "Value channel 6", kValueMin, kValueMax, v6, "Channel number X (7...32)", 7, kBands, x,
                "Value channel X", kValueMin, kValueMax, vx, abortFlag);
  if (abortFlag == -1) return;
  FontValue[5] = static_cast<float>(v5);
  FontValue[6] = static_cast<float>(v6);
  // x is limited to 7..32 before rounding, so it cannot reach bands 5 and 6 or run past the array;
  // 40 becomes 32. vx then goes to the channel chosen in the dialog, which may differ from the one
  // it was read from.
  channelX_ = std::clamp(static_cast<int32_t>(std::nearbyint(std::clamp(x, 7.0, double(kBands)))), 7, kBands);
  FontValue[channelX_] = static_cast<float>(vx);
  update();
  platform().setStatusText("Higher channel grey values changed.");
}

void RafFontWindow::testenClick() {
  if (FocusMainWindow) FocusMainWindow();
  update();
  RMUsed[18] = -1;
  RMFile[18] = kTestRegisterName;
  // The test cells are shared globals, so values left by an earlier use are cleared before the
  // command runs.
  RAFTestRotation = 0;
  RAFTestKappa = 0;
  runCommand("RAFTest", "NIL", 0, 0, 0, 0, 0, 0, kTestText);
  if (FocusThisWindow) FocusThisWindow();
  platform().showRegister(18);
  platform().setStatusText("RAF font test image in image 18 generated: finished.");
  platform().refreshRegisterPanel(18);
}

}  // namespace qlb
