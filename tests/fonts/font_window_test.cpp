// The font selection window's model: names read back into options and recomposed, the
// clamps its set-up writes into the settings, the summary text, the scroll labels, Default,
// Reset and Abort against the saved copy, the higher bands dialog, and "&Test" through a
// recording engine and through the real type setter.

#include "fonts/font_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/workfolder.h"
#include "fonts/font_settings.h"
#include "fonts/type_setting.h"
#include "help/help_lookup.h"
#include "raf_fixture.h"
#include "registers/command_table.h"
#include "registers/engine.h"

namespace qlb::test {
namespace {

// The settings, the registers and the window are shared by the whole program, so each test starts
// from the values set here. A test that needs other settings assigns them before it calls open(),
// because loading is what reads, clamps and saves them.
class FontWindow : public RafTest {
 protected:
  // The base set-up runs first. The window is unloaded before the settings are assigned, so a
  // window left loaded cannot carry its options or its saved copy into the test.
  void SetUp() override {
    RafTest::SetUp();
    setWorkFolder(dir.path());  // the type setter's working files
    resetEngine();
    w().unload();
    FontName = "H70-Grotesk";
    FontSize = 20;
    FontSpacing = 105;
    // Every band gets 255, while Default gives 0 to the bands above 4. The two states therefore
    // differ, and a band that Default skipped would show.
    std::fill(std::begin(FontValue), std::end(FontValue), 255.0f);
    resetRafTestCells();
  }
  // Undoes SetUp with the base part last. The temporary folder is a member and is still there at
  // this point, so the work folder is given up before the folder goes.
  void TearDown() override {
    w().unload();
    resetRafTestCells();
    resetEngine();
    setWorkFolder("");
    RafTest::TearDown();
  }
  TempDir dir;
  static RafFontWindow& w() { return rafFontWindow(); }
  // Loads the window afresh on these settings.
  static void open(const std::string& name) {
    // Unloading first makes load() read the settings again. It also drops the family selected
    // before: in the table of names below, "Boldface italic" follows "Block" and must select no
    // family.
    w().unload();
    FontName = name;
    w().load();
  }
  // Gives the lowest selected family, counted from 1, or 0 when none is selected.
  static int family() {
    for (int f = 1; f <= RafFontWindow::kFamilies; ++f)
      if (w().Option1[f].value) return f;
    return 0;
  }
};

// Loading turns the name into three choices and writes the recomposed name back to FontName.
// Weight 0 and slant 1 add no word: "Block" gives 4, 0, 1 and stays "Block", while "Redis extra"
// gives 8, 2, 1 and becomes "Redis extrabold".
TEST_F(FontWindow, NamesAreReadIntoTheOptionsAndRecomposed) {
  struct Case {
    const char* name;
    int family;  // 0: none selected
    int weight, slant;
    const char* composed;
  };
  const Case cases[] = {
      {"Medium extrabold kursiv", 3, 2, 2, "Medium extrabold kursiv"},
      {"Zelvor-Grotesk bold", 5, 1, 1, "Zelvor-Grotesk bold"},
      {"Antiqua BACK ITALIC", 6, 0, 2, "Antiqua kursiv"},        // the later slant word wins
      {"antiqua italic back", 6, 0, 2, "Antiqua kursiv"},        // order of the tests, not of the name
      {"H70-grotesk fett linksgeneigt", 1, 1, 0, "H70-Grotesk bold linksgeneigt"},
      {"Litho ultrabold", 7, 3, 1, "Litho ultrabold"},           // ULTRA is tested after BOLD
      {"Redis extra", 8, 2, 1, "Redis extrabold"},
      {"H70-Antiqua", 2, 0, 1, "H70-Antiqua"},
      {"Block", 4, 0, 1, "Block"},
      {"Boldface italic", 0, 0, 2, "Empty font kursiv"},         // a word at the first character counts not
      {"Italic", 0, 0, 1, "Empty font"},
      {"Grotesk", 0, 0, 1, "Empty font"},
      {"", 0, 0, 1, "Empty font"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.name);
    EXPECT_EQ(family(), c.family);
    EXPECT_EQ(w().weight(), c.weight);
    EXPECT_EQ(w().slant(), c.slant);
    // Checks the whole group, so a second option left selected beside the right one fails too.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w().Option2[i].value, i == c.weight);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w().Option3[i].value, i == c.slant);
    EXPECT_EQ(FontName, c.composed);
    // The escapes are the UTF-8 bytes of the quotation marks » and «.
    EXPECT_EQ(ui.statusText(), std::string("Default font name \xC2\xBB") + c.composed + "\xC2\xAB selected.");
  }
}

// Each click changes one part of the name and keeps the other two. Going back to slant 1 and
// weight 0 takes the words away again, so the name ends as plain "Block".
TEST_F(FontWindow, OptionClicksRecomposeTheNameAtOnce) {
  open("H70-Grotesk");
  w().option1Click(4);
  EXPECT_EQ(FontName, "Block");
  w().option2Click(2);
  w().option3Click(0);
  EXPECT_EQ(FontName, "Block extrabold linksgeneigt");
  w().option3Click(1);
  w().option2Click(0);
  EXPECT_EQ(FontName, "Block");
  EXPECT_EQ(family(), 4);
  EXPECT_FALSE(w().Option1[1].value);
}

// A name that matches no family leaves the family options as they were; with none selected
// the name is "Empty font".
TEST_F(FontWindow, AnUnknownFamilyKeepsTheSelectedOption) {
  open("Unknown bold");
  EXPECT_EQ(FontName, "Empty font bold");
  w().option1Click(4);
  EXPECT_EQ(FontName, "Block bold");
  // Reset reads the saved name into a window that stays loaded, unlike open(). The weight comes
  // from "bold" again, but family 4 is still selected, so the recomposed name differs from the one
  // saved.
  w().ruecksetzenClick();  // back to "Unknown bold", which selects no family
  EXPECT_EQ(family(), 4);
  EXPECT_EQ(FontName, "Block bold");
}

// Size is held to 5...200, spacing to 80...250 and a band to -256...256. The clamped values are
// written to the settings and not just to the bars, so a load alone can change what the program
// uses afterwards.
TEST_F(FontWindow, TheSetUpClampsTheSettingsThemselves) {
  FontSize = 3;
  FontSpacing = 255;
  FontValue[1] = 300;
  FontValue[2] = 126.5f;  // the bar rounds half to even; moving it writes its position
  FontValue[3] = -7.25f;
  // Bands without a bar of their own are clamped as well but not rounded: 12.25 in band 7 survives
  // a load in the summary test. Here -1000 becomes -256 and 256.5 becomes 256 by the limit.
  FontValue[20] = -1000;
  FontValue[32] = 256.5f;
  open("Medium");
  EXPECT_EQ(FontSize, 5);
  EXPECT_EQ(FontSpacing, 250);
  EXPECT_EQ(FontValue[1], 256.0f);
  EXPECT_EQ(FontValue[2], 126.0f);
  EXPECT_EQ(FontValue[3], -7.0f);
  EXPECT_EQ(FontValue[20], -256.0f);
  EXPECT_EQ(FontValue[32], 256.0f);
  EXPECT_EQ(w().HScrollFSize.value, 5);
  EXPECT_EQ(w().HScrollFSpacing.value, 250);
  EXPECT_EQ(w().LFSize, "5");
  EXPECT_EQ(w().LFSpacing, "250 %");
  // Bars and labels count from 1, so entry 0 is a filler. Band 4 was not changed above and shows
  // the 255 from SetUp.
  const int32_t bars[] = {0, 256, 126, -7, 255};
  const char* labels[] = {"", "256", "126", "-7", "255"};
  for (int b = 1; b <= 4; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(w().HScrollFValue[b].value, bars[b]);
    EXPECT_EQ(w().HScrollFValue[b].min, -256);
    EXPECT_EQ(w().HScrollFValue[b].max, 256);
    EXPECT_EQ(w().HScrollFValue[b].largeChange, 10);
    EXPECT_EQ(w().LFValue[b], labels[b]);
  }
  EXPECT_EQ(w().HScrollFSize.min, 5);
  EXPECT_EQ(w().HScrollFSize.max, 200);
  EXPECT_EQ(w().HScrollFSpacing.min, 80);
  EXPECT_EQ(w().HScrollFSpacing.max, 250);
}

TEST_F(FontWindow, TheSummaryListsNameSizeSpacingAndSixteenBands) {
  FontSize = 33;
  FontSpacing = 140;
  // Gives each listed band its own value, from -20 for band 5 to 24 for band 16, so a swapped or
  // skipped band shows in the text. Band 7 would be -12 and is replaced by a fraction.
  for (int b = 5; b <= 16; ++b) FontValue[b] = static_cast<float>(b * 4 - 40);
  FontValue[7] = 12.25f;
  FontValue[17] = 99;  // not listed
  open("Zelvor-Grotesk bold kursiv");
  // The bands stand in groups of four, with "|" inside a group and " - " between groups. Whole
  // numbers have no decimals, 12.25 keeps its own, and an empty line ends the text.
  EXPECT_EQ(w().FontText,
            "RAF font name: Zelvor-Grotesk bold kursiv\r\n"
            "RAF font size: 33 Pixel\r\n"
            "RAF font spacing: 140 %\r\n"
            "RAF font values: 255|255|255|255 - -20|-16|12.25|-8 - -4|0|4|8 - 12|16|20|24\r\n\r\n");
}

TEST_F(FontWindow, ScrollingWritesTheSettingAndItsLabel) {
  open("Block");
  w().sizeScroll(37);
  EXPECT_EQ(FontSize, 37);
  EXPECT_EQ(w().LFSize, "37");
  w().spacingChange(180);
  EXPECT_EQ(FontSpacing, 180);
  EXPECT_EQ(w().LFSpacing, "180 %");
  // Scrolling and changing both write the setting and differ in the label: one decimal for a
  // scroll, none for a change.
  w().valueScroll(2, 100);
  EXPECT_EQ(FontValue[2], 100.0f);
  EXPECT_EQ(w().LFValue[2], "100.0");  // while the thumb is dragged
  w().valueChange(2, 100);
  EXPECT_EQ(w().LFValue[2], "100");
  w().valueScroll(4, -7);
  EXPECT_EQ(w().LFValue[4], "-7.0");
  // The summary follows each edit without a further call. Band 4 was last scrolled, so its label
  // reads "-7.0" while the summary has "-7".
  EXPECT_NE(w().FontText.find("RAF font size: 37 Pixel\r\nRAF font spacing: 180 %\r\n"
                              "RAF font values: 255|100|255|-7 - "),
            std::string::npos);
}

TEST_F(FontWindow, DefaultThenAbortRestoresTheLoadedValues) {
  FontSize = 33;
  FontSpacing = 140;
  // Each band holds its own number, so a value restored into the wrong band cannot pass. All are
  // whole and within the limits, so loading leaves them as they are.
  for (int b = 1; b <= 32; ++b) FontValue[b] = static_cast<float>(b);
  open("Medium extrabold kursiv");
  const std::vector<float> loaded(std::begin(FontValue), std::end(FontValue));

  w().standardClick();
  EXPECT_EQ(FontName, "H70-Grotesk");
  EXPECT_EQ(FontSize, 20);
  EXPECT_EQ(FontSpacing, 105);
  for (int b = 1; b <= 32; ++b) EXPECT_EQ(FontValue[b], b <= 4 ? 255.0f : 0.0f) << b;
  EXPECT_EQ(family(), 1);
  EXPECT_EQ(w().weight(), 0);
  EXPECT_EQ(w().slant(), 1);
  EXPECT_EQ(w().HScrollFSize.value, 20);
  EXPECT_EQ(w().HScrollFValue[1].value, 255);

  // Reset restores the saved values and keeps the window loaded, so Default can be pressed again.
  // Abort restores the same copy and then unloads.
  w().ruecksetzenClick();
  EXPECT_EQ(FontName, "Medium extrabold kursiv");
  EXPECT_TRUE(w().loaded());
  w().standardClick();
  w().abbrechenClick();
  EXPECT_FALSE(w().loaded());
  EXPECT_EQ(FontName, "Medium extrabold kursiv");
  EXPECT_EQ(FontSize, 33);
  EXPECT_EQ(FontSpacing, 140);
  EXPECT_EQ(std::vector<float>(std::begin(FontValue), std::end(FontValue)), loaded);
}

TEST_F(FontWindow, ContinueKeepsTheEditsAndTheNextLoadTakesANewCopy) {
  open("Block");
  w().sizeChange(50);
  w().uebernehmenClick();
  EXPECT_FALSE(w().loaded());
  EXPECT_EQ(FontSize, 50);
  // Calls load() directly, as open() would also assign the name. The copy is now taken at size 50,
  // so the Reset below goes back to 50 and not to the 20 of the first load.
  w().load();
  w().sizeChange(60);
  w().ruecksetzenClick();
  EXPECT_EQ(FontSize, 50);
}

TEST_F(FontWindow, UltraBoldOnlyInTestMode) {
  open("Block");
  EXPECT_FALSE(w().Option2[3].enabled);
  EXPECT_TRUE(w().Option2[2].enabled);
  // The window is opened again after the flag is set, and the option is checked on that fresh
  // load.
  TestFlag = -1;
  open("Block");
  EXPECT_TRUE(w().Option2[3].enabled);
}

TEST_F(FontWindow, HigherBandsCancelledChangeNothingAccepted) {
  open("Block");
  FontValue[10] = 44;
  // A result left at its defaults counts as cancelled. Had its 1 been taken, channel 5 would no
  // longer be 255 below.
  ValueDialogResult cancelled;
  cancelled.value[0] = 1;  // what a cancelled dialog hands back must not be taken
  ui.valueAnswers.push_back(cancelled);
  ui.setStatusText("before");
  w().sonderfarbkanaeleClick();
  ASSERT_EQ(ui.valueDialogs.size(), 1u);
  const ValueDialogRequest& r = ui.valueDialogs[0];
  EXPECT_EQ(r.title, "Higher channel grey values");
  EXPECT_EQ(r.text, "Channel 5 ... 32 grey values ...");
  const char* captions[] = {"Value channel 5", "Value channel 6", "Channel number X (7...32)", "Value channel X"};
  // Channels 5 and 6 have fields of their own, so the free channel number X starts at 7. The
  // fourth field is the value of the channel X names.
  const double mins[] = {-256, -256, 7, -256}, maxs[] = {256, 256, 32, 256}, values[] = {255, 255, 7, 255};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.caption[i], captions[i]);
    EXPECT_EQ(r.minimum[i], mins[i]);
    EXPECT_EQ(r.maximum[i], maxs[i]);
    EXPECT_EQ(r.value[i], values[i]);
  }
  EXPECT_EQ(FontValue[5], 255.0f);
  EXPECT_EQ(w().channelX(), 7);
  EXPECT_EQ(ui.statusText(), "before");

  // Channel X is rounded half to even: 9.5 gives 10, 8.5 gives 8.
  ui.valueAnswers.push_back(ScriptedPlatform::values(12.5, -3, 9.5, 77));
  // Accepting writes three bands: 5, 6 and the one X names after rounding. With 9.5 the 77 goes to
  // band 10, replacing its 44, and band 9 stays at 255.
  w().sonderfarbkanaeleClick();
  EXPECT_EQ(FontValue[5], 12.5f);
  EXPECT_EQ(FontValue[6], -3.0f);
  EXPECT_EQ(w().channelX(), 10);
  EXPECT_EQ(FontValue[10], 77.0f);
  EXPECT_EQ(FontValue[9], 255.0f);
  EXPECT_EQ(ui.statusText(), "Higher channel grey values changed.");
  EXPECT_NE(w().FontText.find("255|255|255|255 - 12.5|-3|255|255 - 255|77|"), std::string::npos);

  ui.valueAnswers.push_back(ScriptedPlatform::values(0, 0, 8.5, 5));
  w().sonderfarbkanaeleClick();
  // The request is recorded as the dialog opens, so it shows the X kept from the previous call,
  // 10, and not the 8 that this answer selects.
  EXPECT_EQ(ui.valueDialogs.back().value[2], 10);
  EXPECT_EQ(ui.valueDialogs.back().value[3], 77);  // band X shown with its value
  EXPECT_EQ(w().channelX(), 8);
  EXPECT_EQ(FontValue[8], 5.0f);
}

TEST_F(FontWindow, InformationAndHelp) {
  open("Block");
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  w().informationClick();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "RAF Font selection");
  EXPECT_EQ(ui.boxes[0].text,
            "Please enter contour line font name, size, inclination, weight and spacing. Enter font size now in "
            "pixel.");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
  w().hilfeClick();
  EXPECT_EQ(ui.helpWindows, 1);
  EXPECT_EQ(HLPPageName, "Höhenlinienzahlen-Schriftauswahl");
}

TEST_F(FontWindow, TestSendsTheTextToTheEngineAndShowsRegister18) {
  struct Seen {
    std::string text, font, name;
    int16_t used = 0;
    // Starts at -1 so that the zeros expected below can only come from the call.
    double rotation = -1, kappa = -1;
    int32_t size = 0;
    float band5 = 0;
  } seen;
  int calls = 0;
  // The recording command refers to local variables of this test, so the saved bindings are put
  // back right after the click, before any check can leave the test.
  const CommandBindings saved = commandBindings();
  bindCommandRaw("RAFTest", [&](CommandCall& c) {
    ++calls;
    seen.text = c.get<std::string>(2);
    seen.font = c.get<std::string>(4);
    seen.size = c.get<int32_t>(5);
    // The arguments count from 0. The grey values come as the whole array of 33, where the index
    // is the band number and entry 0 belongs to no band.
    seen.band5 = c.get<float[33]>(7)[5];
    seen.rotation = c.get<double>(8);
    seen.kappa = c.get<double>(9);
    // Read inside the command, which shows that the register is named and marked as used before
    // the text is set, not afterwards.
    seen.name = RMFile[18];
    seen.used = RMUsed[18];
  });
  std::vector<std::string> focus;
  w().FocusMainWindow = [&] { focus.push_back("main"); };
  w().FocusThisWindow = [&] { focus.push_back("window"); };
  FontSize = 24;
  FontValue[5] = 17;
  open("Litho bold");
  // Both are set to values other than zero to show that the window's test passes 0 for rotation
  // and kappa regardless.
  RAFTestRotation = 15;
  RAFTestKappa = 3;
  w().testenClick();
  setCommandBindings(saved);
  // The window object outlives the test, and these functions refer to the local focus list, so
  // they are cleared here.
  w().FocusMainWindow = nullptr;
  w().FocusThisWindow = nullptr;

  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen.text, "0123456789 69,4 -5.2 (+-*/.,:;)");
  EXPECT_EQ(seen.font, "Litho bold");
  EXPECT_EQ(seen.size, 24);
  EXPECT_EQ(seen.band5, 17.0f);
  EXPECT_EQ(seen.rotation, 0);
  EXPECT_EQ(seen.kappa, 0);
  EXPECT_EQ(seen.name, "<Testbild RAF-Standardfont>");
  EXPECT_EQ(seen.used, -1);
  EXPECT_EQ(focus, (std::vector<std::string>{"main", "window"}));
  EXPECT_EQ(ui.shownRegisters, std::vector<int32_t>{18});
  ASSERT_FALSE(ui.refreshedPanels.empty());
  EXPECT_EQ(ui.refreshedPanels.back(), 18);
  EXPECT_EQ(ui.statusText(), "RAF font test image in image 18 generated: finished.");
}

// The real command: register 18 holds the text as the type setter sets it with the
// window's settings.
TEST_F(FontWindow, TestSetsTheTextIntoRegister18) {
  FontSize = 16;
  open("Zelvor-Grotesk bold");
  w().testenClick();
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMUsed[18], -1);
  EXPECT_EQ(RMFile[18], "<Testbild RAF-Standardfont>");
  EXPECT_EQ(RMHdr[18].ImgNofB, 1);
  EXPECT_EQ(ui.statusText(), "RAF font test image in image 18 generated: finished.");

  // Sets the same text straight into register 19 with the values the window should have passed:
  // size 16 from above and spacing 105 and the bands from SetUp. Register 18 must then match it in
  // size and in every pixel.
  std::string text = RafFontWindow::kTestText, font = "Zelvor-Grotesk bold";
  RAFPosition pos;
  int32_t size = 16;
  uint8_t spacing = 105;
  double rotation = 0, kappa = 0;
  SUBRafTypeTextSettings(RM19, 19, text, pos, font, size, spacing, FontValue, rotation, kappa, -1);
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RMHdr[18].ImgXXXX, RMHdr[19].ImgXXXX);
  EXPECT_EQ(RMHdr[18].ImgYYYY, RMHdr[19].ImgYYYY);
  // Two empty images would be equal as well, so the width shows that text was really set.
  EXPECT_GT(RMHdr[18].ImgXXXX, 250);
  EXPECT_TRUE(RM18 == RM19);
}

}  // namespace
}  // namespace qlb::test
