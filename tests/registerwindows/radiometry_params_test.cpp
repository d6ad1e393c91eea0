// The radiometry parameters dialog without a window: activation and the limits of the
// levels, typing, the preset, norm and mode buttons, "Others ...", Reset, Continue, Abort
// and the close box, all on the public members.

#include "registerwindows/radiometry_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/textfilter.h"
#include "support/scripted_platform.h"

namespace qlb::test {
namespace {

// Notes what the input box was asked with.
struct InputWatch : ScriptedPlatform {
  std::vector<std::array<std::string, 3>> asked;  // prompt, title, default
  std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                      const std::string& def) override {
    // Noted before the call is passed on, so a box that the script cancels is recorded too.
    asked.push_back({prompt, title, def});
    return ScriptedPlatform::inputBox(prompt, title, def);
  }
};

// The model works on m itself, not on a copy taken at construction: a value changed in m between
// two showings is picked up by the next activation. Activation limits the levels in m, and
// Continue writes the results there.
class RadiometryDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // This takes no argument and so acts on state outside the fixture; without it one test's
    // typing could influence the next.
    resetNumTextFilter();
    m = RadiometryDialogMembers{};
    m.DIAval1 = 100;
    m.DIAval2 = -20.5;
    // The texts are already filled with blanks to eight characters, the width Continue writes, so
    // an untouched text compares equal before and after the dialog.
    m.DIAMode = "RGB     ";
    m.DIAType = "Height  ";
    m.DIATyp2 = "m       ";
  }
  // Types as a user would: the level gets the focus first, then the whole text arrives at once,
  // with its length as the position behind the last character.
  void type(RadiometryParamsModel& d, RadLevel l, const std::string& text) {
    d.levelFocused(l);
    d.levelEdited(l, text, static_cast<int32_t>(textLength(text)));
  }
  InputWatch ui;
  RadiometryDialogMembers m;
};

TEST_F(RadiometryDialog, ActivationLimitsTheLevelsOnce) {
  // The limits are those of a 32-bit integer, but values inside them keep their fraction, as 127.5
  // does. NaN has to end at the lower limit; a plain comparison with the limits would let it
  // through, because every ordered comparison with NaN is false.
  const struct {
    double in;
    double limited;
    const char* text;
  } rows[] = {
      {3e9, 2147483647, "2147483647"},
      {-3e9, -2147483648.0, "-2147483648"},
      {std::numeric_limits<double>::quiet_NaN(), -2147483648.0, "-2147483648"},
      {127.5, 127.5, "127,5"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    m.DIAval1 = r.in;
    RadiometryParamsModel d(m);
    d.activate();
    // The limited value is written back to the members by activation alone, before any Continue.
    // So 3e9 is already lost from m here, and a later Abort does not bring it back.
    EXPECT_EQ(m.DIAval1, r.limited);
    EXPECT_EQ(d.current(RadLevel::White), r.limited);
    EXPECT_EQ(d.levelField(RadLevel::White).text, r.text);
    EXPECT_EQ(d.levelShown[0], r.text);
  }
  // DIAval1 still holds 127.5 from the last row; the black level and the texts are as SetUp left
  // them.
  RadiometryParamsModel d(m);
  d.activate();
  EXPECT_EQ(d.levelField(RadLevel::Black).text, "-20,5");
  EXPECT_EQ(d.levelShown[1], "-20,5");
  EXPECT_EQ(d.RadMode, "RGB     ");
  EXPECT_EQ(d.RadType, "Height  ");
  EXPECT_EQ(d.RadTyp2, "m       ");
  // A later activation (after the input box of "Others ...", say) changes nothing.
  type(d, RadLevel::White, "5");
  // If activation read the members again, the typed 5 would turn into 77 and the mode into "XY".
  m.DIAval1 = 77;
  m.DIAMode = "XY";
  d.activate();
  EXPECT_EQ(d.current(RadLevel::White), 5);
  EXPECT_EQ(d.RadMode, "RGB     ");
}

TEST_F(RadiometryDialog, TypedLevels) {
  RadiometryParamsModel d(m);
  d.activate();
  // The rows share one model and their order matters. "12,25q" falls back to "12,25" only because
  // the row before it left that value shown. The field may keep text beyond the limits while the
  // shown value and the level are cut: "99999999999" stays in the field, but the level is
  // 2147483647.
  const struct {
    const char* typed;
    const char* field;
    const char* shown;
    double level;
  } rows[] = {
      {"99999999999", "99999999999", "2147483647", 2147483647},
      {"", "0", "0", 0},
      {"-3000000000", "-3000000000", "-2147483648", -2147483648.0},
      {"12,25", "12,25", "12,25", 12.25},
      {"12,25q", "12,25", "12,25", 12.25},  // no number: the shown value comes back
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.typed);
    type(d, RadLevel::White, r.typed);
    EXPECT_EQ(d.levelField(RadLevel::White).text, r.field);
    EXPECT_EQ(d.levelShown[0], r.shown);
    EXPECT_EQ(d.current(RadLevel::White), r.level);
  }
  // The decimal point key is turned into the comma the fields use; a digit passes unchanged.
  EXPECT_EQ(d.levelKeyPress(U'.'), U',');
  EXPECT_EQ(d.levelKeyPress(U'7'), U'7');
}

TEST_F(RadiometryDialog, NormButtonsSetBothLevelsAndContinueReturnsThem) {
  // White stands before black in each row, and white may well be the smaller number: Printing
  // gives 0 and 255, LightIntensity the reverse. Gouache and LightShadow differ only in sign.
  const struct {
    RadNorm norm;
    const char* white;
    const char* black;
    double w, b;
  } rows[] = {
      {RadNorm::Printing, "0", "255", 0, 255},
      {RadNorm::LightIntensity, "255", "0", 255, 0},
      {RadNorm::Gouache, "-127,5", "127,5", -127.5, 127.5},
      {RadNorm::LightShadow, "127,5", "-127,5", 127.5, -127.5},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(kRadNorms[static_cast<size_t>(r.norm)].name);
    // Continue of the previous row has overwritten both levels, so they are set again to give
    // every norm the same start.
    m.DIAval1 = 100;
    m.DIAval2 = -20.5;
    RadiometryParamsModel d(m);
    d.activate();
    d.normClicked(r.norm);
    EXPECT_EQ(d.levelField(RadLevel::White).text, r.white);
    EXPECT_EQ(d.levelField(RadLevel::Black).text, r.black);
    EXPECT_EQ(d.levelShown[0], r.white);
    EXPECT_EQ(d.levelShown[1], r.black);
    d.continueClicked();
    EXPECT_EQ(m.DIAabortflag, 0);
    EXPECT_EQ(m.DIAval1, r.w);
    EXPECT_EQ(m.DIAval2, r.b);
    EXPECT_TRUE(d.closed);
  }
}

TEST_F(RadiometryDialog, PresetButtonsSetOneLevel) {
  RadiometryParamsModel d(m);
  d.activate();
  // Reset stands last on purpose: after four other presets it must still find the initial -20.5.
  // White is checked at 100 each time, since a preset may touch only the level it is clicked for.
  const struct {
    RadPreset preset;
    const char* text;
    double level;
  } rows[] = {
      {RadPreset::MirrorHalf, "-127,5", -127.5}, {RadPreset::Zero, "0", 0},
      {RadPreset::Half, "127,5", 127.5},         {RadPreset::Full, "255", 255},
      {RadPreset::Reset, "-20,5", -20.5},
  };
  for (const auto& r : rows) {
    d.presetClicked(RadLevel::Black, r.preset);
    EXPECT_EQ(d.levelField(RadLevel::Black).text, r.text);
    EXPECT_EQ(d.current(RadLevel::Black), r.level);
    EXPECT_EQ(d.current(RadLevel::White), 100);
  }
  // "R" shows the initial value in its pattern.
  d.presetClicked(RadLevel::White, RadPreset::Full);
  d.presetClicked(RadLevel::White, RadPreset::Reset);
  // This differs from the dialog's Reset button, which shows the same level as "100". The number
  // behind both texts is 100.
  EXPECT_EQ(d.levelField(RadLevel::White).text, "100,0");
  EXPECT_EQ(d.current(RadLevel::White), 100);
}

TEST_F(RadiometryDialog, ModeButtonsAndOthers) {
  m.FRRgb = true;
  RadiometryParamsModel d(m);
  // The selected button follows FRRgb from construction on, before the first activation.
  EXPECT_EQ(d.selectedMode, RadModeButton::Rgb);
  d.activate();
  const struct {
    RadModeButton button;
    const char* mode;
  } rows[] = {{RadModeButton::Mono, "MONO"}, {RadModeButton::Cmyk, "CMYK"}, {RadModeButton::Rgb, "RGB"}};
  // The model keeps the short text while the dialog is open; filling to eight characters waits for
  // Continue.
  for (const auto& r : rows) {
    d.modeClicked(r.button);
    EXPECT_EQ(d.selectedMode, r.button);
    EXPECT_EQ(d.RadMode, r.mode);
  }

  // "Others ...": an empty answer or a cancelled box keeps the mode; any other answer is
  // the mode, blanks too.
  const struct {
    std::optional<std::string> answer;
    const char* mode;
  } answers[] = {{std::nullopt, "RGB"}, {"", "RGB"}, {"Lab", "Lab"}, {"   ", "   "}};
  for (const auto& a : answers) {
    ui.inputAnswers = {a.answer};
    d.modeClicked(RadModeButton::Free);
    EXPECT_EQ(d.RadMode, a.mode);
    // The selection is dropped even when the answer is rejected, so after a cancelled box the mode
    // is still "RGB" although no button is selected.
    EXPECT_EQ(d.selectedMode, RadModeButton::None);
  }
  ASSERT_EQ(ui.asked.size(), 4u);
  EXPECT_EQ(ui.asked[0][0], "Free type\r\n\r\n(<Empty> = Abort, <Space(s)> = Clear)");
  EXPECT_EQ(ui.asked[0][1], "Radio type");
  EXPECT_EQ(ui.asked[0][2], "RGB");
  // The box offers the current mode as its default: the fourth question sees "Lab" from the third
  // answer.
  EXPECT_EQ(ui.asked[3][2], "Lab");
  // Blanks come back as 8 blanks.
  d.continueClicked();
  EXPECT_EQ(m.DIAMode, "        ");
}

TEST_F(RadiometryDialog, ContinuePadsAndCutsTheTextsToEight) {
  RadiometryParamsModel d(m);
  d.activate();
  d.RadType = "H\u00f6henmodell";
  d.RadTyp2 = "dm";
  d.modeClicked(RadModeButton::Cmyk);
  d.continueClicked();
  EXPECT_EQ(m.DIAMode, "CMYK    ");
  EXPECT_EQ(m.DIAType, "H\u00f6henmod");
  EXPECT_EQ(m.DIATyp2, "dm      ");
  EXPECT_EQ(m.DIAval1, 100);
  EXPECT_EQ(m.DIAval2, -20.5);
}

TEST_F(RadiometryDialog, ResetKeepsTheModeSelection) {
  RadiometryParamsModel d(m);
  d.activate();
  d.normClicked(RadNorm::Gouache);
  d.modeClicked(RadModeButton::Mono);
  d.RadType = "x";
  d.resetClicked();
  EXPECT_EQ(d.levelField(RadLevel::White).text, "100");
  EXPECT_EQ(d.levelField(RadLevel::Black).text, "-20,5");
  EXPECT_EQ(d.levelShown[0], "100");
  EXPECT_EQ(d.current(RadLevel::Black), -20.5);
  // Reset brings back the levels and texts but not the button, so here the mode reads RGB while
  // Mono stays selected. Code that needs the mode must read RadMode, not the selection.
  EXPECT_EQ(d.RadMode, "RGB     ");
  EXPECT_EQ(d.RadType, "Height  ");
  EXPECT_EQ(d.selectedMode, RadModeButton::Mono);
}

TEST_F(RadiometryDialog, AbortAndTheCloseBoxTakeNothing) {
  for (int how = 0; how < 2; ++how) {
    SCOPED_TRACE(how == 0 ? "Abort" : "close box");
    // Cleared in each round, so the -1 below must come from this way of closing and not from the
    // one before.
    m.DIAabortflag = 0;
    RadiometryParamsModel d(m);
    d.activate();
    d.normClicked(RadNorm::LightIntensity);
    d.modeClicked(RadModeButton::Mono);
    if (how == 0)
      d.abortClicked();
    else
      d.closeRequested(true);
    EXPECT_TRUE(d.closed);
    EXPECT_EQ(m.DIAabortflag, -1);
    EXPECT_EQ(m.DIAval1, 100);
    EXPECT_EQ(m.DIAMode, "RGB     ");
    // The next showing initialises anew.
    m.DIAval1 = 42;
    // Closing ends the rule that only the first activation reads the members; the same model can
    // be shown again and takes the new 42.
    d.activate();
    EXPECT_EQ(d.current(RadLevel::White), 42);
    // The second round expects the level SetUp gave.
    m.DIAval1 = 100;
  }
  RadiometryParamsModel d(m);
  d.helpClicked();
  EXPECT_EQ(ui.helpPages, std::vector<std::string>{"Radio-Parameter"});
}

}  // namespace
}  // namespace qlb::test
