/*
 * Edits a black and a white level and three radiometry texts on private copies, and hands them to
 * the caller's member structure only on Continue. Activation copies the members in, and typed
 * text, presets and norms all end in the same step that filters a field, parses it and updates the
 * current value. Closing re-arms activation, so the same object can be shown again with new
 * members. The abort flag tells the caller whether the members hold a confirmed result.
 */
#include "registerwindows/radiometry_params.h"

#include <optional>

#include "core/constants.h"
#include "core/numbers.h"
#include "core/parsers.h"
#include "core/platform.h"

namespace qlb {

// Listed in the order of RadPreset. In each pair the first entry belongs to the white row, the
// second to the black row.
const std::array<RadPresetButton, 5> kRadPresets = {{
    {{"Min1", "Min2"}, "-127\u00bd", {"Mirror half tone", "Mirror half tone"}},
    {{"plus1", "Plus2"}, "0", {"Tero tone", "Zero tone"}},
    {{"Minus1", "Minus2"}, "127\u00bd", {"Half tone", "Half tone"}},
    {{"Max1", "Max2"}, "255", {"Full tone", "Full tone"}},
    {{"reset1", "reset2"}, "R", {"Cancel all changes (Reset)", "Cancel all changes (Reset)"}},
}};

// normClicked() uses the RadNorm value as the index, so both orders must stay the same. The last
// two numbers are white, then black: the printing norm has 0 and 255, the light norm the reverse.
const std::array<RadNormButton, 4> kRadNorms = {{
    {"DFN", "Printing norm", "White = 0, black = 255 ", Grey0, Grey255},
    {"LIN", "Light int. norm", "Black = 0, white = 255", Grey255, Grey0},
    {"GFN", "Gouache norm", "White = -127.5, black= 127.5", GreyMinus127, Grey127},
    {"LSN", "Light-shadow", "Black = -127.5, white = 127.5", Grey127, GreyMinus127},
}};

namespace {

size_t slot(RadLevel l) { return l == RadLevel::White ? 0 : 1; }

// A level as a plain decimal number in a dialog field.
std::string levelText(double v) { return dialogNumberText(v); }

// A text padded with blanks and cut to 8 characters.
std::string eightCharacters(const std::string& s) { return textLeft(s + std::string(16, ' '), 8); }

}  // namespace

double radLevelLimited(double v) {
  // Written as a negated test because not-a-number fails every comparison: a plain v < limit would
  // let it pass both tests and come back unchanged.
  if (!(v >= -2147483648.0)) return -2147483648.0;
  if (v > 2147483647.0) return 2147483647.0;
  return v;
}

RadiometryParamsModel::RadiometryParamsModel(RadiometryDialogMembers& members) : m_(members) {
  // The caller's choice of a mode button; the activation fills the mode field anew.
  if (m_.FRMono) selectedMode = RadModeButton::Mono;
  // Later tests win, so if the caller sets more than one option, CMYK goes before RGB and RGB
  // before mono.
  if (m_.FRRgb) selectedMode = RadModeButton::Rgb;
  if (m_.FRCmyk) selectedMode = RadModeButton::Cmyk;
}

void RadiometryParamsModel::activate() {
  // A window can become active again while it is still open, for instance after another window was
  // in front; without this test the user's edits would be overwritten by the members.
  if (initialised_) return;
  m_.DIAval1 = radLevelLimited(m_.DIAval1);
  m_.DIAval2 = radLevelLimited(m_.DIAval2);
  // Taken after limiting, so Reset returns to the limited levels, not to the caller's raw ones.
  initial_ = {m_.DIAval1, m_.DIAval2};
  current_ = initial_;
  initialMode_ = m_.DIAMode;
  initialType_ = m_.DIAType;
  initialTyp2_ = m_.DIATyp2;
  closed = false;
  fillLevel(RadLevel::White, levelText(initial_[0]));
  fillLevel(RadLevel::Black, levelText(initial_[1]));
  RadMode = m_.DIAMode;
  RadType = m_.DIAType;
  RadTyp2 = m_.DIATyp2;
  initialised_ = true;
}

// Text set by the program takes the same way as typed text, which keeps the field, the shown
// number and the current value together.
void RadiometryParamsModel::fillLevel(RadLevel l, const std::string& text) {
  fillField(levelField(l), text);
  levelChanged(l);
}

void RadiometryParamsModel::levelEdited(RadLevel l, const std::string& text, int32_t caret) {
  TextField& f = levelField(l);
  f.text = text;
  f.caret = caret;
  levelChanged(l);
}

// The limit acts on the value and the number shown beside the field, not on the field's text: if
// 3000000000 is entered and passes the filter, the current value is 2147483647 while the field
// keeps the digits.
void RadiometryParamsModel::levelChanged(RadLevel l) {
  TextField& f = levelField(l);
  filterNumericField(f);
  const double v = radLevelLimited(QLBStrToDbl(f.text));
  levelShown[slot(l)] = levelText(v);
  current_[slot(l)] = v;
}

char32_t RadiometryParamsModel::levelKeyPress(char32_t key) { return key == U'.' ? U',' : key; }

void RadiometryParamsModel::levelFocused(RadLevel l) { seedNumericFilter(levelField(l), levelShown[slot(l)]); }

void RadiometryParamsModel::presetClicked(RadLevel l, RadPreset p) {
  const size_t i = slot(l);
  switch (p) {
    case RadPreset::MirrorHalf: current_[i] = GreyMinus127; break;
    case RadPreset::Zero: current_[i] = Grey0; break;
    case RadPreset::Half: current_[i] = Grey127; break;
    case RadPreset::Full: current_[i] = Grey255; break;
    case RadPreset::Reset:
      // Resets this one level only and returns, leaving the other level and the mode texts alone;
      // resetClicked() is the one that restores everything.
      fillLevel(l, dialogRealText(initial_[i]));
      return;
  }
  fillLevel(l, levelText(current_[i]));
}

void RadiometryParamsModel::normClicked(RadNorm n) {
  const RadNormButton& b = kRadNorms[static_cast<size_t>(n)];
  // Sets both levels before either field is refilled; each fillLevel() then derives its own level
  // again from the text.
  current_ = {b.white, b.black};
  fillLevel(RadLevel::White, levelText(b.white));
  fillLevel(RadLevel::Black, levelText(b.black));
}

void RadiometryParamsModel::modeClicked(RadModeButton b) {
  selectedMode = b;
  switch (b) {
    case RadModeButton::Mono: RadMode = "MONO"; return;
    case RadModeButton::Rgb: RadMode = "RGB"; return;
    case RadModeButton::Cmyk: RadMode = "CMYK"; return;
    case RadModeButton::None: return;
    case RadModeButton::Free: break;
  }
  const std::optional<std::string> answer =
      platform().inputBox("Free type\r\n\r\n(<Empty> = Abort, <Space(s)> = Clear)", "Radio type", RadMode);
  // A cancelled box and an empty answer both become an empty string here, and both leave the mode
  // text as it was.
  const std::string a = answer.value_or("");
  if (!a.empty() && a[0] == ' ') RadMode.clear();
  if (!a.empty()) RadMode = a;
  // A free text belongs to none of the fixed options, so no button stays selected, even when the
  // box was cancelled.
  selectedMode = RadModeButton::None;
}

void RadiometryParamsModel::resetClicked() {
  current_ = initial_;
  fillLevel(RadLevel::White, levelText(initial_[0]));
  fillLevel(RadLevel::Black, levelText(initial_[1]));
  RadMode = initialMode_;
  RadType = initialType_;
  RadTyp2 = initialTyp2_;
}

void RadiometryParamsModel::continueClicked() {
  m_.DIAval1 = current_[0];
  m_.DIAval2 = current_[1];
  // The texts go back at a fixed width of 8: "RGB" gets five blanks, a longer text loses its end.
  m_.DIAMode = eightCharacters(RadMode);
  m_.DIAType = eightCharacters(RadType);
  m_.DIATyp2 = eightCharacters(RadTyp2);
  m_.DIAabortflag = 0;
  closeRequested(false);
}

// Sets the flag and nothing else, so the members still hold what activation left there, including
// levels it limited. The caller has to look at the flag before using them.
void RadiometryParamsModel::abortClicked() {
  m_.DIAabortflag = -1;
  closeRequested(false);
}

void RadiometryParamsModel::closeRequested(bool fromCloseBox) {
  // Continue and Abort pass false, so the flag they have just set survives the closing.
  if (fromCloseBox) m_.DIAabortflag = -1;
  // Lets the next activation read the members again.
  initialised_ = false;
  closed = true;
}

void RadiometryParamsModel::helpClicked() { platform().showHelp("Radio-Parameter"); }

}  // namespace qlb
