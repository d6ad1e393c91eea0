#pragma once
// The radiometry parameters dialog QFDIARSC: a value dialog on its public members
// (RadiometryDialogMembers, which the caller fills before showing and reads after the
// dialog closed): white and black level with preset and norm buttons, the radio mode with
// its option buttons and a free text, and the radiometry type and subtype. It does not touch
// the header itself.

#include <array>
#include <cstdint>
#include <string>

#include "registerwindows/header_dialogs.h"
#include "registerwindows/text_field.h"

namespace qlb {

enum class RadLevel { White, Black };
// The preset buttons of one level's row ("-127½", "0", "127½", "255", "R").
enum class RadPreset { MirrorHalf, Zero, Half, Full, Reset };
// The norm buttons setting both levels.
enum class RadNorm { Printing, LightIntensity, Gouache, LightShadow };
// The mode option buttons; None when none is selected.
enum class RadModeButton { None, Mono, Rgb, Cmyk, Free };

struct RadPresetButton {
  const char* name[2];  // control names of the white and the black row
  const char* caption;
  const char* tooltip[2];
};
extern const std::array<RadPresetButton, 5> kRadPresets;

struct RadNormButton {
  const char* name;
  const char* caption;
  const char* tooltip;
  double white, black;
};
extern const std::array<RadNormButton, 4> kRadNorms;

class RadiometryParamsModel {
 public:
  explicit RadiometryParamsModel(RadiometryDialogMembers& members = QFDIARSC);

  // ---- events ----
  // The window became active; only the first activation of a showing acts.
  void activate();
  void levelEdited(RadLevel l, const std::string& text, int32_t caret);
  // A character typed into a level field; returns the character the field receives.
  char32_t levelKeyPress(char32_t key);
  void levelFocused(RadLevel l);
  void presetClicked(RadLevel l, RadPreset p);
  void normClicked(RadNorm n);
  void modeClicked(RadModeButton b);
  void resetClicked();
  void continueClicked();
  void abortClicked();
  // Every close request; fromCloseBox when the user closed the window by its close box.
  void closeRequested(bool fromCloseBox);
  void helpClicked();

  // ---- what the window shows ----
  std::array<TextField, 2> levelFields;  // Text1 (white), Text2 (black)
  std::array<std::string, 2> levelShown;  // Text5, Text6
  std::string RadMode, RadType, RadTyp2;
  RadModeButton selectedMode = RadModeButton::None;
  bool closed = false;

  TextField& levelField(RadLevel l) { return levelFields[l == RadLevel::White ? 0 : 1]; }
  double current(RadLevel l) const { return current_[l == RadLevel::White ? 0 : 1]; }

 private:
  void fillLevel(RadLevel l, const std::string& text);
  void levelChanged(RadLevel l);

  RadiometryDialogMembers& m_;
  std::array<double, 2> initial_{0, 0};
  std::array<double, 2> current_{0, 0};
  std::string initialMode_, initialType_, initialTyp2_;
  bool initialised_ = false;
};

// A level limited to the 32-bit integer range; a value that is not at least the lower
// limit (not-a-number included) becomes the lower limit.
double radLevelLimited(double v);

}  // namespace qlb
