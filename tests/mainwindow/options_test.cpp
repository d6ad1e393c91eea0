/*
 * Checks the options window's model against the twelve option globals it edits, each reached
 * through optionInfo and numbered from 1. Opening the window records the current values as entry
 * values; up and down clicks then write to the globals at once, and Abort or Reset brings the
 * entry values back. Option 5 also sets PLTJournalSize, so the two are checked together. Further
 * tests change options without the window: by command, by the range check, and by writing the
 * settings and reading them back at program start. The choice texts must be filled before a window
 * is opened, which the fixture does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/globals.h"
#include "mainwindow/init.h"
#include "mainwindow/options.h"
#include "mainwindow/settings.h"
#include "plot/journal.h"
#include "registers/engine.h"
#include "support/scripted_platform.h"

namespace qlb {
namespace {

// Every test gets a new fixture and with it a new scripted platform, so boxes, answers, status
// texts and stored settings do not carry over. The option globals do outlive a test and are
// therefore reset on both sides.
class Options : public ::testing::Test {
 protected:
  // The texts have to be in place before a window opens, because its comments are taken from them.
  // Four million is the journal size of choice 2, the default of option 5, so option and journal
  // agree at the start.
  void SetUp() override {
    resetErrorGlobals();
    resetMainWindowGlobals();
    HPOptTextsInit();
    PLTJournalSize = 4000000;
  }
  void TearDown() override { resetMainWindowGlobals(); }

  // The window as the user sees it after opening.
  OptionsWindowModel openWindow() {
    // Repaint is set before open() so that the repaint caused by opening is counted too. The
    // lambda captures the fixture and not the local window, so it stays valid after the model has
    // been returned.
    OptionsWindowModel w;
    w.Repaint = [this] { ++repaints; };
    w.open();
    return w;
  }
  // Copies the current values out of the globals, so a snapshot does not follow later clicks.
  // Option n is found at index n - 1.
  static std::vector<int32_t> values() {
    std::vector<int32_t> v;
    for (int n = 1; n <= kOptionCount; ++n) v.push_back(*optionInfo(n).global);
    return v;
  }

  test::ScriptedPlatform ui;
  int repaints = 0;
};

// The twelve rows of the window: label, number of choices, default, and the choice texts of
// the first value, the default and the last value.
struct Row {
  // Counts from 1, like the model's arrays; only the list of help sentences is read with n - 1.
  int n;
  const char* label;
  int32_t choices;
  // Must lie in 1 .. choices. It is also the value that the range check puts in place of an
  // invalid one.
  int32_t defaultValue;
  const char* first;
  const char* atDefault;
  const char* last;
};
// The texts are compared character by character, so a change of spelling in the program's tables
// has to be repeated here.
const Row kRows[] = {
    {1, "Default exposition", 32, 28, "North by East", "North-west", "North"},
    {2, "Gradient filter mode", 3, 1,
     "Pixelwise: 8 pixel neighbourhood around central pixel E [ABC|DEF|GHI] scheme: B-H.",
     "Pixelwise: 8 pixel neighbourhood around central pixel E [ABC|DEF|GHI] scheme: B-H.",
     "Sobel: 8 pixel neighbourhood around central pixel E [ABC|DEF|GHI] scheme: A+2B+C-G-2H-I."},
    {3, "Contour line mode", 4, 1, "Defalut lines, thickness 1 pixel.",
     "Defalut lines, thickness 1 pixel.", "Medium lines, thickness 1 to 2 pixel."},
    {4, "Image display/desktop type", 8, 1,
     "Vista design and Vista/XP/NT picture display with descendig bitmap line order.",
     "Vista design and Vista/XP/NT picture display with descendig bitmap line order.",
     "Classic design and Vista/XP/NT picture display with descendig bitmap line order."},
    {5, "Plot undo buffer length", 3, 2, "1 million pixel undo storage (buffer length 20 MByte)",
     "4 million pixel undo storage (buffer length 80 MByte)",
     "16 million pixel undo storage (buffer length 320 MByte)"},
    {6, "Maximum export bit deepth", 2, 1,
     "8 bit per sample. 256 grey values. Best compatibility. Default.",
     "8 bit per sample. 256 grey values. Best compatibility. Default.",
     "16 bit per sample. Highly precise, but an other software can have trouble by import."},
    {7, "Geometriy interpolation mode", 4, 3,
     "Next neighbour: Without interpolation, preserves original grey values.",
     "Bicubic interpolation. Nearly continuous, only marginal tendency to oscillate. Default.",
     "Bicubic splines: Continuous, but tendency to oscillate."},
    {8, "Default outer margin continuation", 11, 11, "Fill black", "Linear extrapolation",
     "Linear extrapolation"},
    {9, "Target geometry construction mode", 3, 1, "Automatic", "Automatic",
     "Use image size and geometry from a file"},
    {10, "Grey value import treatment", 2, 2, "Preserve original grey values.",
     "Transform the external Bmp light intensity norm into printing norm",
     "Transform the external Bmp light intensity norm into printing norm"},
    {11, "Matrix arithmetics type", 5, 1, "14 digits double float. Good and fast.",
     "14 digits double float. Good and fast.",
     "608 digits IDA fixpoint. Ultra precision, very very slow."},
    {12, "MQI smoothing strength", 9, 5, "0.006 (barely smoothed, over-oscillating)",
     "0.6 (optimal smoothed - Hardy recommendation)",
     "60 (extra strong smoothed, nearly straight)"},
};

TEST_F(Options, TwelveRowsWithLabelsRangesAndChoiceTextsAtTheDefaults) {
  OptionsWindowModel w = openWindow();
  EXPECT_EQ(repaints, 1);
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(w.Label[r.n], r.label);
    EXPECT_EQ(w.UpDownMin[r.n], 1);
    EXPECT_EQ(w.UpDownMax[r.n], r.choices);
    EXPECT_EQ(w.UpDownValue[r.n], r.defaultValue);
    // The entry value is what Abort and Reset go back to; directly after opening it equals the
    // value shown.
    EXPECT_EQ(w.OptEntryValues[r.n], r.defaultValue);
    EXPECT_EQ(w.Text[r.n], std::to_string(r.defaultValue));
    EXPECT_EQ(w.Kommentar[r.n], r.atDefault);
    // Every value of the range has its text, and none beyond it.
    ASSERT_EQ(OptChoiceTexts[r.n].size(), static_cast<size_t>(r.choices) + 1);
    // The tables keep a slot 0, hence one entry more than there are choices: 33 for the 32 compass
    // points. A lookup at 0 or one past the end gives an empty text.
    for (int32_t v = 1; v <= r.choices; ++v) EXPECT_FALSE(optionChoiceText(r.n, v).empty()) << v;
    EXPECT_EQ(optionChoiceText(r.n, 1), r.first);
    EXPECT_EQ(optionChoiceText(r.n, r.choices), r.last);
    EXPECT_EQ(optionChoiceText(r.n, 0), "");
    EXPECT_EQ(optionChoiceText(r.n, r.choices + 1), "");
  }
}

TEST_F(Options, ChoiceTextsInTheMiddleOfTheTables) {
  // The compass of option 1 runs clockwise in steps of a point.
  EXPECT_EQ(optionChoiceText(1, 3), "Nord-east by north");
  // Value v lies v times 11.25 degrees clockwise from north: 8 is 90 degrees, 16 is 180, 24 is 270
  // and 30 is 337.5. North itself is 32 and not 0, because the values start at 1.
  EXPECT_EQ(optionChoiceText(1, 8), "East");
  EXPECT_EQ(optionChoiceText(1, 16), "South");
  EXPECT_EQ(optionChoiceText(1, 24), "West");
  EXPECT_EQ(optionChoiceText(1, 30), "North-north-west");
  // Option 4: eight values, four texts.
  for (int v : {3, 4}) EXPECT_EQ(optionChoiceText(4, v), optionChoiceText(4, 1));
  // Values 5 to 8 repeat the pattern of 1 to 4: the first, third and fourth of each group share a
  // text, and the second has its own.
  for (int v : {7, 8}) EXPECT_EQ(optionChoiceText(4, v), optionChoiceText(4, 5));
  EXPECT_EQ(optionChoiceText(4, 2),
            "Vista design, but Win 98/Me picture display with ascending bitmap line order "
            "(impossible).");
  EXPECT_EQ(optionChoiceText(4, 6),
            "Classic design and Win 98/Me picture display with ascending bitmap line order (Old "
            "system services).");
  EXPECT_EQ(optionChoiceText(8, 4), "Continue with value 255.00");
  EXPECT_EQ(optionChoiceText(8, 8), "Continue with -9999.00 (empty)");
  EXPECT_EQ(optionChoiceText(9, 2), "Use secondary operands image size and geomertry.");
  EXPECT_EQ(optionChoiceText(11, 3), "160 digits IDA fixpoint. Extra precision, slow.");
  EXPECT_EQ(optionChoiceText(12, 8), "20 (very strong smoothed, with strong tension)");
}

TEST_F(Options, HelpBoxOfEveryRow) {
  // In the order of the options. Some sentences end with a blank, which stays in the box text
  // before the line breaks.
  const char* sentences[] = {
      "Option Default exposition defines the shading default light direction. ",
      "Option Gradient filter mode is a gradient filter kernel selector. ",
      "Option Contour line mode selects the contour line generation algorithm. ",
      "Option Image display/desktop type is a operating system support parameter (Quelba "
      "installation).",
      "Option Plot undo buffer length defines the undo buffer length (Painting tools).",
      "Option Maximum export bit deepth allows or prevents a 16 bit per sample data width in case "
      "of Tiff export).",
      "Option Geometriy interpolation mode is the interpolation mode selector in resampling "
      "algorithms (geometrical transformations).",
      "Die Option Default outer margin continuation selects a outer frame interpolation "
      "algorithm.",
      "Die Option Target geometry construction mode selects the target image geometry "
      "construction mode (geometrical transformations).",
      "Option Grey value import treatment can demand a grey value invertation into printing norm "
      "(BMP import).",
      "Option Matrix arithmetics type can demand a high precision arithmetic mode (equation "
      "systems solving).",
      "Option MQI smoothing strength selects the tension of multiquadratic interpolation (Hardy "
      "MQI). ",
  };
  OptionsWindowModel w = openWindow();
  const std::vector<int32_t> before = values();
  for (const Row& r : kRows) {
    // The answer is queued before the click because the box is answered while helpClicked runs.
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    w.helpClicked(r.n);
    // This reference is good only until the next box is added to the list, so it is taken anew in
    // each round.
    const MessageRequest& box = ui.boxes.back();
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(box.title, std::string("Option ") + r.label);
    EXPECT_EQ(box.text, std::string(sentences[r.n - 1]) + "\r\n\r\nNumber of choices: " +
                            std::to_string(r.choices) + "\r\nDefault option: " +
                            std::to_string(r.defaultValue) + "\r\n");
  }
  EXPECT_EQ(ui.boxes.size(), 12u);
  // One text is written out in full, as a check that does not depend on the way the loop puts its
  // expected texts together.
  EXPECT_EQ(ui.boxes[7].text,
            "Die Option Default outer margin continuation selects a outer frame interpolation "
            "algorithm.\r\n\r\nNumber of choices: 11\r\nDefault option: 11\r\n");
  // Asking for help must leave all options as they were.
  EXPECT_EQ(values(), before);
}

TEST_F(Options, UpDownClicksChangeTheOptionAtOnceWithinTheRange) {
  OptionsWindowModel w = openWindow();
  w.upClick(1);
  EXPECT_EQ(OptRelLigExp, 29);
  EXPECT_EQ(w.Text[1], "29");
  EXPECT_EQ(w.Kommentar[1], "North-west by North");
  // Ten more clicks from 29 would lead to 39; the value stops at 32 and does not wrap round to 1.
  for (int i = 0; i < 10; ++i) w.upClick(1);
  EXPECT_EQ(OptRelLigExp, 32);
  EXPECT_EQ(w.Kommentar[1], "North");
  w.downClick(6);  // already at 1
  EXPECT_EQ(OptExpMaxBit, 1);
  // The second click finds the value at its upper end, 2, and has no effect.
  w.upClick(6);
  w.upClick(6);
  EXPECT_EQ(OptExpMaxBit, 2);
  EXPECT_EQ(w.Kommentar[6],
            "16 bit per sample. Highly precise, but an other software can have trouble by import.");
  // Only the clicked row changes.
  EXPECT_EQ(OptRelGraMod, 1);
  EXPECT_EQ(OptHarGggFac, 5);
}

// Choices 1, 2 and 3 stand for 1, 4 and 16 million pixels. The clicks lead from 2 to 3, down to 1
// and up to 3 again, so that Abort has both the option and the journal size to bring back.
TEST_F(Options, PlotUndoBufferFollowsOptionFiveAndAbortBringsItBack) {
  OptionsWindowModel w = openWindow();
  w.upClick(5);
  EXPECT_EQ(OptPunPagLen, 3);
  EXPECT_EQ(PLTJournalSize, 16000000);
  w.downClick(5);
  w.downClick(5);
  EXPECT_EQ(OptPunPagLen, 1);
  EXPECT_EQ(PLTJournalSize, 1000000);
  w.upClick(5);
  w.upClick(5);
  EXPECT_TRUE(w.abortClicked());
  EXPECT_EQ(OptPunPagLen, 2);
  EXPECT_EQ(PLTJournalSize, 4000000);
}

TEST_F(Options, AbortRestoresEveryOptionContinueKeepsThem) {
  OptionsWindowModel w = openWindow();
  const std::vector<int32_t> entry = values();
  // Down, up, up ends one above the start for a value inside its range: option 1 goes 27, 28, 29.
  // At the lower end the first click is lost, so option 2 goes from 1 to 3. At the upper end the
  // last one is lost, so option 8 goes 10, 11, 11 and is unchanged. The next check therefore
  // compares the lists as a whole and not each option.
  for (int n = 1; n <= kOptionCount; ++n) w.downClick(n), w.upClick(n), w.upClick(n);
  const std::vector<int32_t> changed = values();
  EXPECT_NE(changed, entry);
  EXPECT_TRUE(w.abortClicked());
  EXPECT_EQ(values(), entry);

  // Continue writes nothing new, since the clicks have already changed the globals; it merely
  // leaves them as they are.
  OptionsWindowModel again = openWindow();
  again.upClick(3);
  again.upClick(12);
  EXPECT_TRUE(again.continueClicked());
  EXPECT_EQ(OptRelLinMod, 2);
  EXPECT_EQ(OptHarGggFac, 6);
  // Each opening takes the values anew: aborting now keeps what Continue confirmed.
  OptionsWindowModel third = openWindow();
  EXPECT_EQ(third.OptEntryValues[3], 2);
  // This click moves option 3 from 2 to 3, and Abort returns it to 2, the value at this opening,
  // not to the default 1.
  third.upClick(3);
  third.abortClicked();
  EXPECT_EQ(OptRelLinMod, 2);
}

TEST_F(Options, ResetShowsTheEntryValuesAndMovesTheControlsBack) {
  OptionsWindowModel w = openWindow();
  w.upClick(1);
  w.upClick(1);
  w.upClick(5);
  EXPECT_EQ(w.Text[1], "30");
  // Reset and Default return false where Abort and Continue return true; the window goes on being
  // used after them.
  EXPECT_FALSE(w.resetClicked());
  EXPECT_EQ(OptRelLigExp, 28);
  EXPECT_EQ(w.Text[1], "28");
  EXPECT_EQ(w.Kommentar[1], "North-west");
  EXPECT_EQ(PLTJournalSize, 4000000);
  // If only the global had been reset and the control had stayed at 30, this click would give 31.
  // The 29 shows that both went back.
  w.upClick(1);
  EXPECT_EQ(OptRelLigExp, 29);
}

TEST_F(Options, DefaultSetsAllDefaultsAndReportsThePlatform) {
  // The fixture has just reset the globals, so this snapshot holds the defaults.
  const std::vector<int32_t> defaults = values();
  // Four options are moved off their defaults before the window opens, so these become its entry
  // values. The journal size is set by hand to match choice 1 of option 5, because writing the
  // global directly does not resize it.
  OptRelLigExp = 3;
  OptPunPagLen = 1;
  OptGeoOutExp = 2;
  OptHarGggFac = 9;
  PLTJournalSize = 1000000;
  OptionsWindowModel w = openWindow();
  EXPECT_FALSE(w.defaultClicked());
  EXPECT_EQ(values(), defaults);
  EXPECT_EQ(ui.statusText(), "Sysinfo.OSPlatform=2 (System Windows NT)");
  EXPECT_EQ(w.UpDownValue[1], 28);
  EXPECT_EQ(w.Text[12], "5");
  EXPECT_EQ(PLTJournalSize, 4000000);
  // The click counts from the new 28, so the control has followed the default as well.
  w.downClick(1);
  EXPECT_EQ(OptRelLigExp, 27);
  // Abort still goes back to the values of the opening.
  w.abortClicked();
  EXPECT_EQ(OptRelLigExp, 3);
  EXPECT_EQ(OptHarGggFac, 9);
  EXPECT_EQ(PLTJournalSize, 1000000);
}

// The range of option 9 is 1 to 3. Opening with 7 shows the stored number as it is, while the
// control can only stand at its upper end, 3. The down click starts from the control and gives 2,
// not 6.
TEST_F(Options, ValueOutsideItsRangeShowsWithoutChoiceText) {
  OptGeoTarMod = 7;
  OptionsWindowModel w = openWindow();
  EXPECT_EQ(w.Text[9], "7");
  EXPECT_EQ(w.Kommentar[9], "");
  EXPECT_EQ(w.UpDownValue[9], 3);
  w.downClick(9);
  EXPECT_EQ(OptGeoTarMod, 2);
  HPOptRangeCheck();
  EXPECT_EQ(OptGeoTarMod, 2);
  OptRelLigExp = 0;
  OptHarGggFac = 10;
  OptMatAriTyp = -5;
  // A value out of range is replaced by the option's default and not by the nearest limit: 0
  // becomes 28 and not 1, and 10 becomes 5 and not 9. The 2 checked before was valid and stayed.
  HPOptRangeCheck();
  EXPECT_EQ(OptRelLigExp, 28);
  EXPECT_EQ(OptHarGggFac, 5);
  EXPECT_EQ(OptMatAriTyp, 1);
}

TEST_F(Options, SetOptGeoTarModCommandAcceptsOnlyModesOneToThree) {
  struct Case {
    int32_t mode;
    int32_t expected;
    const char* status;
  };
  // The order matters: the valid mode 1 comes last of the accepted ones, so the three refused
  // modes all find the option at 1 and must leave it there.
  const Case cases[] = {
      {2, 2, "Option Target geometry preselection selected: Use secondary operands image size "
             "and geomertry."},
      {3, 3, "Option Target geometry preselection selected: Use image size and geometry from a "
             "file"},
      {1, 1, "Option Target geometry preselection selected: Automatic"},
      {0, 1, "Option Target geometry preselection: mode 0 unknown, option left at 1."},
      {4, 1, "Option Target geometry preselection: mode 4 unknown, option left at 1."},
      {-1, 1, "Option Target geometry preselection: mode -1 unknown, option left at 1."},
  };
  for (const Case& c : cases) {
    runCommand("SetOptGeoTarMod", "NIL", c.mode);
    EXPECT_EQ(OptGeoTarMod, c.expected) << c.mode;
    EXPECT_EQ(ui.statusText(), c.status);
    // An unknown mode is reported in the status line only and sets no error code.
    EXPECT_EQ(FIXErrCode, 0);
  }
  // Set without the window; the window shows it and its Abort keeps it.
  runCommand("SetOptGeoTarMod", "NIL", 2);
  OptionsWindowModel w = openWindow();
  EXPECT_EQ(w.Text[9], "2");
  w.abortClicked();
  EXPECT_EQ(OptGeoTarMod, 2);
}

TEST_F(Options, ValuesPersistThroughTheSettingsStore) {
  OptionsWindowModel w = openWindow();
  // Three directions are covered: options 2 and 5 go up by one, option 8 down from 11 to 10, and
  // option 11 up twice to 3.
  w.upClick(2);
  w.upClick(5);
  w.downClick(8);
  w.upClick(11);
  w.upClick(11);
  w.continueClicked();
  const std::vector<int32_t> chosen = values();
  SUBSettingsWrite();
  // The key is the name of the global in capitals under OPTIONS, and the value is stored as
  // decimal text.
  EXPECT_EQ(ui.settings["OPTIONS/OPTPUNPAGLEN"], "3");
  EXPECT_EQ(ui.settings["OPTIONS/OPTGEOOUTEXP"], "10");
  // Globals and journal size are wiped, so the values found after the start can only have come
  // from the store.
  resetMainWindowGlobals();
  PLTJournalSize = 0;
  // The next start reads them back and sizes the journal from option 5.
  SUBProgramInit();
  EXPECT_EQ(values(), chosen);
  EXPECT_EQ(PLTJournalSize, 16000000);
  OptionsWindowModel next = openWindow();
  EXPECT_EQ(next.Kommentar[11], "160 digits IDA fixpoint. Extra precision, slow.");
}

TEST_F(Options, InitialisationFillsTextsAndBringsStoredValuesIntoRange) {
  // The fixture has already filled the texts; emptying them proves that the program start fills
  // them itself.
  OptChoiceTexts = {};
  // 33 is one above the 32 choices and 4 one above the 3, so both fall back to their defaults, 28
  // and 2. The 9 is the highest valid choice and is kept.
  ui.settings["OPTIONS/OPTRELLIGEXP"] = "33";
  ui.settings["OPTIONS/OPTPUNPAGLEN"] = "4";
  ui.settings["OPTIONS/OPTHARGGGFAC"] = "9";
  PLTJournalSize = 0;
  SUBProgramInit();
  EXPECT_EQ(OptRelLigExp, 28);
  EXPECT_EQ(OptPunPagLen, 2);
  EXPECT_EQ(OptHarGggFac, 9);
  // The size belongs to the corrected choice 2. The range check therefore has to come before the
  // sizing, since the stored 4 has no journal size.
  EXPECT_EQ(PLTJournalSize, 4000000);
  EXPECT_EQ(optionChoiceText(1, 28), "North-west");
  // Outside 1 .. 3 the journal keeps its size.
  OptPunPagLen = 0;
  HPOptJournalSizeSet();
  EXPECT_EQ(PLTJournalSize, 4000000);
}

}  // namespace
}  // namespace qlb
