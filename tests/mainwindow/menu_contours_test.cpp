// The Contour lines menu: the dialogs with their first values, the records and CmdPar
// cells sent (the contour line mode as L1 for the contour lines), the equidistances the
// four dialogs share (0 proposed as 1, negative values by their magnitude), the values
// kept after an abort that sends nothing, the shadow submenu, the contour numbers' copy
// and colouring, elevation colours, and the contour-number search and typing.

#include "mainwindow/menu_contours.h"

#include "core/globals.h"
#include "fonts/font_window.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

// Drives the contour line menu handlers with scripted answers and compares the dialogs shown and
// the commands sent. A test queues answers in ui before the click, because the handler consumes
// them while it runs, and then reads ui.valueDialogs and sent. A sent record is one text: command,
// kind, four whole numbers, two reals, a file name and, last, the cells CmdParD1 and CmdParD2,
// which read 5 while no handler has written them. Handlers, dialog memory and the line mode are
// global and outlive a test, so the fixture sets them after the base set-up and resets them before
// the base tear-down.
class ContourMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Copied before the registration below replaces the table, so that TearDown can put back
    // exactly what was there.
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    resetContourMenuMemory();
    // Differs from the 1 that TearDown restores, so a leading 3 in a record shows that the handler
    // passed the current mode on; the norm contours and the shadow items send 0 there.
    OptRelLinMod = 3;
  }
  void TearDown() override {
    setMenuHandlers(saved);
    resetContourMenuMemory();
    OptRelLinMod = 1;
    MenuTest::TearDown();
  }
  // Goes through the menu item; tests that need an index outside the usual items call the handler
  // function directly instead.
  void click(int32_t index) { clickItem("mnuHöhenlinien", index); }
  std::vector<std::pair<std::string, MenuHandler>> saved;
};

TEST_F(ContourMenu, DialogsOfferTheirFirstValuesAndSendWhatWasEntered) {
  // Range text spliced between a row's label and its proposed value: "Equidistance" + eq + "100"
  // gives "Equidistance 0.0001..10000 = 100".
  const std::string eq = " 0.0001..10000 = ";
  const std::string h = " -500000..500000 = ";
  struct Case {
    int32_t index;
    std::vector<std::string> dialog;  // caption, text, rows in use
    std::vector<double> answer;
    const char* record;
  };
  // The first two answers land in the record's reals and the third and fourth in the cells. Item
  // 30 takes 200, 30 and 7, so its record ends in 200,30 and 7,5: the second cell keeps its 5
  // because there is no fourth equidistance.
  const Case cases[] = {
      {10, {"Contour lines ...", "", "Equidistance" + eq + "100"}, {50}, "Höhenlinie|UNI|3,0,0,0|50,0|||5,5"},
      {20,
       {"Contour lines with 2 equidistances", "Equidistance of ... ", "Primary lines" + eq + "100",
        "Secondary lines" + eq + "20"},
       {100, 25},
       "Höhenlinien2Äq|UNI|3,0,0,0|100,25|||5,5"},
      {30,
       {"Contour lines with 3 equidistances", "Equidistance of ... ", "Primary lines" + eq + "100",
        "Secondary lines" + eq + "20", "Tertiary lines" + eq + "5"},
       {200, 30, 7},
       "Höhenlinien3Äq|UNI|3,0,0,0|200,30|||7,5"},
      {40,
       {"Contour lines with 4 equidistances", "Equidistance of ... ", "Primary lines" + eq + "100",
        "Secondary lines" + eq + "20", "Tertiary lines" + eq + "5", "Quarternay lines" + eq + "1"},
       {100, 20, 6, 2},
       "Höhenlinien4Äq|UNI|3,0,0,0|100,20|||6,2"},
      {50,
       {"4 single contour lines", "Height of the ... ", "1st line" + h + "0", "2nd line" + h + "12.5",
        "3rd line" + h + "25", "4th line" + h + "50"},
       {50, 0, -25, 12.5},
       "Einzelhöhenlinien|UNI|3,0,0,0|50,0|||-25,12.5"},
      {110, {"Norme contours ...", "", "Equidistance 0.1..1000 = 20"}, {10}, "Normhöhenlinien|UNI|0,0,0,0|10,0|||5,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Needed in every round because the dialogs share their values: without it, the 50 entered for
    // item 10 would be proposed by item 20 in place of the 100 expected.
    resetContourMenuMemory();
    ui.valueDialogs.clear();
    sent.clear();
    // A cell keeps what the last command wrote. Without this line item 110, which sets neither
    // cell, would end in the -25,12.5 left by item 50.
    CmdParD1 = CmdParD2 = kCellSentinel;
    ui.valueAnswers.push_back(accept(c.answer));
    click(c.index);
    // Stops the test here if no dialog came up, since the checks below index the first one.
    ASSERT_EQ(ui.valueDialogs.size(), 1u);
    EXPECT_EQ(dialogRows(0), c.dialog);
    EXPECT_FALSE(ui.valueDialogs[0].integer);
    EXPECT_EQ(sent, std::vector<std::string>{c.record});
  }
}

TEST_F(ContourMenu, TheEquidistanceDialogsShareTheirValues) {
  // 50 entered as primary in "2 equidistances" is the proposal of the other three.
  ui.valueAnswers.push_back(accept({50, 10}));
  click(20);
  // Cancelled, so these three dialogs show their proposals without changing the shared values for
  // the next one.
  for (int32_t index : {10, 30, 40}) {
    ui.valueAnswers.push_back(cancel());
    click(index);
  }
  ASSERT_EQ(ui.valueDialogs.size(), 4u);
  for (size_t k = 1; k < 4; ++k) EXPECT_EQ(ui.valueDialogs[k].value[0], 50) << k;
  // Dialog 0 is item 20, so index 2 is item 30, which takes over the secondary 10 as well.
  EXPECT_EQ(ui.valueDialogs[2].value[1], 10);
  // Item 40 still proposes the default 5 for its third row, as nobody has entered a tertiary value
  // so far.
  EXPECT_EQ(ui.valueDialogs[3].value[2], 5);
  EXPECT_EQ(sent.size(), 1u);

  // Each equidistance gets its default on its own first use only.
  resetContourMenuMemory();
  ui.valueAnswers.push_back(cancel());
  click(10);
  // The flag is set when the dialog makes its proposal, so even a cancelled dialog counts as the
  // first use.
  EXPECT_EQ(Aqu1IsInitialized, -1);
  EXPECT_EQ(Aqu2IsInitialized, 0);
  EXPECT_EQ(Aqu2, 0);

  // A 0 left by another dialog is proposed as 1, a negative value by its magnitude.
  Aqu2 = 0;
  // Marks the 0 as a real value. With the flag at 0 the dialog would fill in its default of 20 and
  // the replacement by 1 would not be reached.
  Aqu2IsInitialized = -1;
  Aqu3 = -7.5;
  Aqu3IsInitialized = -1;
  ui.valueDialogs.clear();
  ui.valueAnswers.push_back(cancel());
  click(30);
  EXPECT_EQ(ui.valueDialogs[0].value[1], 1);
  EXPECT_EQ(ui.valueDialogs[0].value[2], 7.5);
  // Item 30 has no fourth row, so it must leave the fourth equidistance without its default.
  EXPECT_EQ(Aqu4IsInitialized, 0);
}

TEST_F(ContourMenu, AnAbortSendsNothingAndKeepsTheValues) {
  for (int32_t index : {10, 20, 30, 40, 50, 110}) {
    SCOPED_TRACE(index);
    ui.valueAnswers.push_back(cancel());
    click(index);
  }
  EXPECT_TRUE(sent.empty());
  // The cells are written only on the way to a command, so a cancelled dialog must not leave half
  // a parameter set behind.
  EXPECT_EQ(CmdParD1, kCellSentinel);
  EXPECT_EQ(CmdParD2, kCellSentinel);
  // What the single-line and norm dialogs took is shown again.
  ui.valueAnswers.push_back(accept({-400000, 3, 2, 1}));
  click(50);
  ui.valueAnswers.push_back(accept({0.5}));
  click(110);
  // Drops the earlier dialogs so that index 0 is the reopened item 50 and index 1 the reopened
  // item 110.
  ui.valueDialogs.clear();
  ui.valueAnswers.push_back(cancel());
  click(50);
  ui.valueAnswers.push_back(cancel());
  click(110);
  EXPECT_EQ(ui.valueDialogs[0].value[0], -400000);
  EXPECT_EQ(ui.valueDialogs[0].value[3], 1);
  EXPECT_EQ(ui.valueDialogs[1].value[0], 0.5);
}

TEST_F(ContourMenu, ContourNumberSearchAndTyping) {
  // The search shares the equidistances of the contour-line dialogs, by their magnitude; a 0
  // stays 0 (that equidistance is left out). The third and fourth go into the cells.
  ui.valueAnswers.push_back(accept({100, 20, 10, 5}));
  click(220);
  ASSERT_EQ(ui.valueDialogs.size(), 1u);
  EXPECT_EQ(dialogRows(0), (std::vector<std::string>{"Contour line numbers - position search algorithm ...", "",
                                                     "Base or primary equidistance 0.1..10000 = 100",
                                                     "Secondary equidistanz (or 0) 0..10000 = 20",
                                                     "Tertiary equidistanz (or 0) 0..10000 = 5",
                                                     "Quartery equidistance (or 0) 0..10000 = 1"}));
  EXPECT_FALSE(ui.valueDialogs[0].integer);
  // The four equidistances fill reals and cells in order, 100,20 and then 10,5; the line mode is
  // not passed, hence the leading 0.
  EXPECT_EQ(sent, std::vector<std::string>{"HLZ-Positionieren|NIL|0,0,0,0|100,20|||10,5"});
  Aqu2 = -50;
  Aqu3 = 0;
  ui.valueAnswers.push_back(cancel());
  click(220);
  EXPECT_EQ(ui.valueDialogs[1].value[1], 50);
  // The contour line dialogs would propose 1 for this same 0.
  EXPECT_EQ(ui.valueDialogs[1].value[2], 0);
  ui.valueAnswers.push_back(cancel());
  click(10);  // and the contour lines propose the search's primary equidistance
  EXPECT_EQ(ui.valueDialogs[2].value[0], 100);

  // Typing: the kappa intensity, 2 at first, then what was entered.
  sent.clear();
  // The accepted search left 10 and 5 in the cells; the typing command writes neither, so its
  // record ends in 5,5 only after this reset.
  CmdParD1 = CmdParD2 = kCellSentinel;
  ui.valueAnswers.push_back(accept({3}));
  click(225);
  // Two searches and one contour line dialog came before, which makes the typing dialog number 3.
  ASSERT_EQ(ui.valueDialogs.size(), 4u);
  EXPECT_EQ(dialogRows(3),
            (std::vector<std::string>{"Set the contour line numbers",
                                      "Select a kappa intensity to bend the numbers according the contour line "
                                      "bending ... ",
                                      "Kappa intensity: 0=Zero ... 4=Full 0..4 = 2"}));
  EXPECT_TRUE(ui.valueDialogs[3].integer);
  EXPECT_EQ(sent, std::vector<std::string>{"HLZ-Setzen|UNI|3,0,0,0|0,0|||5,5"});
  ui.valueAnswers.push_back(cancel());
  click(225);
  EXPECT_EQ(ui.valueDialogs[4].value[0], 3);
  EXPECT_EQ(sent.size(), 1u);  // a cancelled dialog sends nothing
  // Called directly with indexes that have no work of their own here; the count staying at 5 shows
  // that none of them opens a dialog.
  for (int32_t index : {90, 190, 0, 999}) mnuHöhenlinien_Click(index);
  EXPECT_EQ(ui.valueDialogs.size(), 5u);
}

TEST_F(ContourMenu, TheShadowDialogComesFirstAndTheItemPicksTheCommand) {
  const std::pair<int32_t, const char*> items[] = {
      {11, "SHL-Schwarzgrau"}, {13, "SHL-Schwarzweiss"}, {15, "SHL-Gefiltert"}, {17, "SHL-Dickdünn"}};
  // Grows by 1 per item so that each proposal can be told from the one before: item 13 is offered
  // the 7.5 entered for item 11 and enters 8.5 itself.
  double entered = 7.5;
  for (const auto& [index, command] : items) {
    SCOPED_TRACE(index);
    sent.clear();
    ui.valueDialogs.clear();
    ui.valueAnswers.push_back(accept({entered}));
    clickItem("mnuHöhenlinienU", index);
    ASSERT_EQ(ui.valueDialogs.size(), 1u);
    // The four items share one equidistance, which starts at 20 and is separate from the 100 that
    // the plain contour lines start with.
    EXPECT_EQ(dialogRows(0), (std::vector<std::string>{"Contour lines with shadow ...", "",
                                                       "Equidistance 0.0001..10000 = " +
                                                           formatGeneral(index == 11 ? 20 : entered - 1)}));
    EXPECT_EQ(sent, std::vector<std::string>{std::string(command) + "|UNI|0,0,0,0|" + formatGeneral(entered) +
                                             ",0|||5,5"});
    entered += 1;
  }
  // Another index still shows the dialog, then sends nothing; an abort sends nothing, and
  // the value is kept.
  sent.clear();
  ui.valueAnswers.push_back(accept({3}));
  mnuHöhenlinienU_Click(12);
  ui.valueDialogs.clear();
  ui.valueAnswers.push_back(cancel());
  mnuHöhenlinienU_Click(11);
  EXPECT_TRUE(sent.empty());
  ASSERT_EQ(ui.valueDialogs.size(), 1u);
  // The 3 was accepted under index 12, so the value is stored before the index decides whether
  // there is a command.
  EXPECT_EQ(ui.valueDialogs[0].value[0], 3);
}

TEST_F(ContourMenu, CopyIntoLinesWithSkirtsAsksBroadeningOpacityAndDurability) {
  ui.valueAnswers.push_back(accept({3, 60, 70}));
  click(242);
  ASSERT_EQ(ui.valueDialogs.size(), 1u);
  EXPECT_TRUE(ui.valueDialogs[0].integer);
  EXPECT_EQ(dialogRows(0),
            (std::vector<std::string>{"Contour line number copy into contour lines with broadening",
                                      "Contour line numbers in secondary operand, contour lines in accumulator "
                                      "expected ...",
                                      "Broadening pixel 0..20 = 2", "Opacity in % (100=full) 0..100 = 50",
                                      "Durcabilty in % (100=binary) 0..100 = 50"}));
  // These three values travel as whole numbers, not as reals or cells; the fourth place stays 0
  // because the dialog has three rows.
  EXPECT_EQ(sent, std::vector<std::string>{"Freistellen/Farbe|BIN|3,60,70,0|0,0|||5,5"});
  ui.valueAnswers.push_back(cancel());
  click(242);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(ui.valueDialogs[1].value[2], 70);
}

TEST_F(ContourMenu, ColouringRefusesAColouredAccumulatorBeforeAnyDialog) {
  // The refusal depends on the band count in the accumulator's header, so setting it is enough and
  // no image data is needed.
  RMHdr[0].ImgNofB = 3;
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  click(244);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Source image already colored. Only monochrome images allowed.");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(ui.statusText(), "Contour line number - coloring: aborted.");
  EXPECT_TRUE(ui.valueDialogs.empty());
  EXPECT_TRUE(sent.empty());
}

TEST_F(ContourMenu, ColouringSendsTheBrownToneOrTheChannelsEntered) {
  RMHdr[0].ImgNofB = 1;
  ui.valueAnswers.push_back(accept({4, 5}));
  click(244);
  ASSERT_EQ(ui.valueDialogs.size(), 1u);
  EXPECT_TRUE(ui.valueDialogs[0].integer);
  EXPECT_EQ(dialogRows(0), (std::vector<std::string>{"Contour line numbers - coloring", "Color mode and type",
                                                      "Color model: 3=RGB 4=CMYK 3..4 = 3",
                                                      "Type: 0-7=brown tones, 8=dialog 0..8 = 1"}));
  // Model 4 picks the CMYK command and type 5 its channels 64, 128, 192 and 0, two in the reals
  // and two in the cells. Types below 8 need no second dialog.
  EXPECT_EQ(sent, std::vector<std::string>{"MONO in CMYK transfor|UNI|0,0,0,0|64,128|||192,0"});

  // Type 8 after type 6 proposes the channels of type 6.
  ui.valueAnswers.push_back(accept({3, 6}));
  click(244);
  ui.valueDialogs.clear();
  // Type 8 opens a second dialog, so two answers are queued, in the order in which the dialogs
  // appear.
  ui.valueAnswers.push_back(accept({3, 8}));
  ui.valueAnswers.push_back(accept({1, 2, 3, 4}));
  click(244);
  ASSERT_EQ(ui.valueDialogs.size(), 2u);
  EXPECT_EQ(ui.valueDialogs[0].value[1], 6);
  EXPECT_FALSE(ui.valueDialogs[1].integer);
  EXPECT_EQ(dialogRows(1), (std::vector<std::string>{"Contour line numbers - coloring", "Color channels",
                                                      "1st channel 0..255 = 96", "2nd channel 0..255 = 160",
                                                      "3rd channel 0..255 = 224", "4th channel 0..255 = 0"}));
  // The records are not cleared in this test, so the list holds all three accepted runs in order.
  EXPECT_EQ(sent, (std::vector<std::string>{"MONO in CMYK transfor|UNI|0,0,0,0|64,128|||192,0",
                                            "MONO in RGB transfor|UNI|0,0,0,0|96,160|||224,0",
                                            "MONO in RGB transfor|UNI|0,0,0,0|1,2|||3,4"}));

  // Either dialog aborted sends nothing.
  ui.valueAnswers.push_back(cancel());
  click(244);
  // Accepting type 8 alone must not send yet; the cancel queued next hits the channel dialog.
  ui.valueAnswers.push_back(accept({4, 8}));
  ui.valueAnswers.push_back(cancel());
  click(244);
  EXPECT_EQ(sent.size(), 3u);
}

TEST_F(ContourMenu, ElevationColorsSendTheScaleChosenAndNothingWhenCancelled) {
  // A default-constructed result stands for a cancelled file dialog, which the handler reports as
  // code 91.
  ui.fileAnswers.push_back(FileDialogResult{});
  click(270);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(FIXErrCode, 91);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Open color scale file");
  EXPECT_NE(ui.fileDialogs[0].filter.find("Color scale file|*.csc"), std::string::npos);
  // Clears the 91 of the cancelled dialog so that the second click starts without an error.
  resetErrorGlobals();
  ui.fileAnswers.push_back(ScriptedPlatform::file("/data/tints.csc"));
  click(270);
  EXPECT_EQ(sent, std::vector<std::string>{"Höhenschichten|UNI|0,0,0,0|0,0|/data/tints.csc||5,5"});
}

// Items 200 and 210 show their windows without waiting and send nothing; the font window
// comes with its grey values locked, and goes unloaded again where it cannot be shown.
TEST_F(ContourMenu, TheContourNumberWindowsAreShownWithoutWaiting) {
  RafFontWindow& font = rafFontWindow();
  // Starts from an unloaded window, so that the loaded state checked below can only come from the
  // click.
  font.unload();
  click(200);
  click(210);
  EXPECT_EQ(ui.shownWindows,
            (std::vector<std::pair<std::string, bool>>{{"QFDIARAF", false}, {"QFDIAHLZ", false}}));
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(font.loaded());
  for (int b = 1; b <= 4; ++b) EXPECT_FALSE(font.HScrollFValue[b].enabled) << b;
  EXPECT_FALSE(font.SonderfarbkanaeleEnabled);
  // Only the grey values and special colour channels are locked; the size must stay adjustable.
  EXPECT_TRUE(font.HScrollFSize.enabled);
  // Unloaded again so that the next click has to load the window itself and then undo that when it
  // cannot be shown.
  font.unload();

  ui.windowsAvailable = false;
  click(200);
  EXPECT_FALSE(font.loaded());
  EXPECT_EQ(ui.statusText(), "Contour line numbers - font selection: not available.");
  click(210);
  EXPECT_EQ(ui.statusText(), "Contour line numbers - configuration: not available.");
}

}  // namespace
}  // namespace qlb::test
