// The Shading menu's filter shadings and the toolbar buttons that open three of them: the
// dialogs with their first values, the records and CmdPar cells sent, the memory of each
// dialog (also after an abort), the two dialogs of the coloured combined shading, the Brewer
// colour shading, the two Lambert illuminations with their pixel-size proposal, and the
// aerial-perspective submenu with its shared values and the colour presets.

#include "mainwindow/menu_shading.h"

#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "mainwindow/toolbar.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

// Three fixtures build on each other: this one adds CmdParD3 to the recorded text, LambertMenu
// adds CmdParD4 and an image with a known pixel width, and AirMenu adds the colour model and its
// levels. Tests queue the answers for all dialogs of a click beforehand, click, and compare the
// dialog rows and sent with literal text. Values that do not fit into the record's two doubles go
// through the global cells, which keep their content between commands, so tests set them to
// kCellSentinel, printed as 5, to see which ones an item wrote. Dialog memory is global too and is
// reset around each test.
class ShadingMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Taken before the registration, so that TearDown restores the table as it was before this
    // test.
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    resetShadingMenuMemory();
    CmdParD3 = kCellSentinel;
    // The record with the third cell as well.
    setMenuCommandSender([this](CommandRequest& r) {
      // Replaces the sender in place after MenuTest::SetUp, so this has to run later than the base
      // call. The cells are read at the moment of sending, which proves that a handler fills them
      // before it sends its command.
      sent.push_back(describeCommand(r, CmdParD1, CmdParD2) + "," + formatGeneral(CmdParD3));
    });
  }
  void TearDown() override {
    setMenuHandlers(saved);
    resetShadingMenuMemory();
    MenuTest::TearDown();
  }
  void click(int32_t index) { clickItem("mnuShading", index); }
  std::vector<std::pair<std::string, MenuHandler>> saved;
};

struct DialogCase {
  int32_t index;
  // A click that opens two dialogs has two entries here and two in answers, in the order of
  // opening.
  std::vector<std::vector<std::string>> dialogs;  // caption, text and rows in use, per dialog
  std::vector<std::vector<double>> answers;
  const char* record;
};

TEST_F(ShadingMenu, DialogsOfferTheirFirstValuesAndSendWhatWasEntered) {
  const std::string expo = "Exposition (0 ... 90=E ... 360=N) 0..360 = ";
  // The doubles and cells do not simply follow the dialog rows. For index 102 the contrast factor
  // is the first row but goes into the third cell: the answer -2.5, 10, 20, 30 is sent as 10,20
  // with the cells 30,-2.5. Index 40 sends 10 and 1 in the record and 3 and 4 in the cells, and
  // index 20 has one value and sends 0 as the second double.
  const DialogCase cases[] = {
      {10,
       {{"Oblique hill shading (filter))", "", expo + "315", "Contrast -10..10 = 0"}},
       {{300, 1.5}},
       "Schräglichtschummerung|UNI|0,0,0,0|300,1.5|||5,5,5"},
      {20,
       {{"Vertical hill shading (filter)", "", "Contrast -10..10 = 0"}},
       {{-2}},
       "Böschungsschummerung|UNI|0,0,0,0|-2,0|||5,5,5"},
      {30,
       {{"Light oblique hill shading", "", expo + "315", "Contrast -10..10 = 0"}},
       {{90, 3}},
       "Bergplatte|UNI|0,0,0,0|90,3|||5,5,5"},
      {40,
       {{"Combined hill shading (filter)", "", expo + "315", "Light contrast -10..10 = 0",
         "Shadow contrast -10..10 = 2", "Border contrast -10..10 = 2"}},
       {{10, 1, 3, 4}},
       "Kombinations-Sch|UNI|0,0,0,0|10,1|||3,4,5"},
      {60,
       {{"Colored oblique hill shading (filter)", "", expo + "315", "Divergence -180..180 = 45",
         "Contrast -10..10 = 0", "... 0..0 = 0"}},
       {{20, -30, 2}},
       "Farb-Schräglicht|UNI|0,0,0,0|20,-30|||2,5,5"},
      {70,
       {{"Colored combined shading (filter), dialog 1/2", "", expo + "315", "Divergence  -180..180 = 45",
         "... 0..0 = 0", "... 0..0 = 0"},
        {"Colored combined shading (filter), dialog 2/2", "", "Light contrast -10..10 = 0",
         "Shadow contrast -10..10 = 2", "Border contrast -10..10 = 2", "... 0..0 = 0"}},
       {{100, 60}, {-1, 3, 5}},
       "Farb-Kombination|UNI|0,0,0,0|100,60|||-1,3,5"},
      {102,
       {{"Brewer color shading", "", "Contrast factor -10..10 = 1", "1st Phase in degrees 0..360 = 75",
         "2nd Phase in degrees 0..360 = 45", "3rd Phase in degrees 0..360 = 15"}},
       {{-2.5, 10, 20, 30}},
       "Brewer-Farbschummerung|UNI|0,0,0,0|10,20|||30,-2.5,5"},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.index);
    // Brings back the first values, so no case depends on what an earlier one entered.
    resetShadingMenuMemory();
    ui.valueDialogs.clear();
    sent.clear();
    // Index 40 leaves 3,4 in the first two cells. Index 60 writes only the first, so without this
    // reset its record would end with 2,4,5 instead of 2,5,5.
    CmdParD1 = CmdParD2 = CmdParD3 = kCellSentinel;
    // Both answers of a two-dialog item must be queued before the click, because the handler runs
    // through both dialogs within that one call.
    for (const auto& a : c.answers) ui.valueAnswers.push_back(accept(a));
    click(c.index);
    ASSERT_EQ(ui.valueDialogs.size(), c.dialogs.size());
    for (size_t k = 0; k < c.dialogs.size(); ++k) {
      EXPECT_EQ(dialogRows(k), c.dialogs[k]);
      // Not an integer dialog, so fractions such as the contrast 1.5 can be entered.
      EXPECT_FALSE(ui.valueDialogs[k].integer);
    }
    EXPECT_EQ(sent, std::vector<std::string>{c.record});
  }
}

// The dialogs are counted through the whole test: 0, 2 and 3 belong to index 10, 1 to index 30,
// and 4 and 5 to index 40. An added click shifts the numbers used below.
TEST_F(ShadingMenu, EachDialogRemembersItsOwnValuesAlsoAfterAnAbort) {
  ui.valueAnswers.push_back(accept({200, -4}));
  click(10);
  // Another dialog keeps its own first values.
  ui.valueAnswers.push_back(cancel());
  click(30);
  EXPECT_EQ(describeRow(ui.valueDialogs[1], 0), "Exposition (0 ... 90=E ... 360=N) 0..360 = 315");
  // The oblique dialog shows what was entered; aborted, it keeps it and sends nothing.
  sent.clear();
  ui.valueAnswers.push_back(cancel());
  click(10);
  EXPECT_EQ(describeRow(ui.valueDialogs[2], 0), "Exposition (0 ... 90=E ... 360=N) 0..360 = 200");
  EXPECT_EQ(describeRow(ui.valueDialogs[2], 1), "Contrast -10..10 = -4");
  EXPECT_TRUE(sent.empty());
  ui.valueAnswers.push_back(accept({200, -4}));
  click(10);
  // Third opening of this dialog: the abort before it has neither cleared the -4 nor brought back
  // the first value 0.
  EXPECT_EQ(describeRow(ui.valueDialogs[3], 1), "Contrast -10..10 = -4");

  ui.valueAnswers.push_back(accept({7, 1, 1, 1}));
  click(40);
  ui.valueAnswers.push_back(accept({7, 1, 1, 1}));
  click(40);
  // The border contrast starts at 2, so the 1 shown here can only come from the previous answer.
  EXPECT_EQ(describeRow(ui.valueDialogs[5], 3), "Border contrast -10..10 = 1");
}

TEST_F(ShadingMenu, ColouredCombinedAbortsInEitherDialogWithoutACommand) {
  // Abort in the first dialog: no second dialog, no command, no cell written.
  ui.valueAnswers.push_back(cancel());
  click(70);
  // One dialog means that the second was never opened. The next click opens two more, hence the 3
  // below.
  EXPECT_EQ(ui.valueDialogs.size(), 1u);
  // Confirmed first, aborted second: the first dialog's values are remembered.
  ui.valueAnswers.push_back(accept({111, -20}));
  ui.valueAnswers.push_back(cancel());
  click(70);
  EXPECT_EQ(ui.valueDialogs.size(), 3u);
  EXPECT_TRUE(sent.empty());
  // The first dialog's values were confirmed, yet no cell is touched until the second one is
  // confirmed too.
  EXPECT_EQ(CmdParD1, kCellSentinel);
  EXPECT_EQ(CmdParD3, kCellSentinel);
  ui.valueAnswers.push_back(accept({111, -20}));
  ui.valueAnswers.push_back(accept({0, 2, 2}));
  click(70);
  // Dialog 3 is the first one of the third click. It offers the -20 that was confirmed before the
  // second dialog was aborted, not the starting value 45.
  EXPECT_EQ(describeRow(ui.valueDialogs[3], 1), "Divergence  -180..180 = -20");
  EXPECT_EQ(sent, std::vector<std::string>{"Farb-Kombination|UNI|0,0,0,0|111,-20|||0,2,2"});
}

TEST_F(ShadingMenu, AbortedDialogsWriteNoCell) {
  // Index 70 is left out because it opens two dialogs; its aborts have a test of their own.
  for (int32_t index : {10, 20, 30, 40, 60, 102}) {
    SCOPED_TRACE(index);
    ui.valueAnswers.push_back(cancel());
    click(index);
  }
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(CmdParD1, kCellSentinel);
  EXPECT_EQ(CmdParD2, kCellSentinel);
  EXPECT_EQ(ui.statusHistory.size(), 0u);
}

TEST_F(ShadingMenu, ToolbarButtonsOpenTheSameDialogsWithTheSameMemory) {
  struct Case {
    int32_t button, index;
    std::initializer_list<double> answer;
    const char* record;
  };
  // Button 14 corresponds to menu index 10, 15 to 20 and 16 to 40; the records are those of the
  // menu items.
  const Case cases[] = {
      {14, 10, {45, 2}, "Schräglichtschummerung|UNI|0,0,0,0|45,2|||5,5,5"},
      {15, 20, {3}, "Böschungsschummerung|UNI|0,0,0,0|3,0|||5,5,5"},
      {16, 40, {90, 0, 1, 2}, "Kombinations-Sch|UNI|0,0,0,0|90,0|||1,2,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    sent.clear();
    ui.valueAnswers.push_back(accept(c.answer));
    TSchaltflächenleiste_Click(c.button);
    EXPECT_EQ(sent, std::vector<std::string>{c.record});
    // The menu item now shows what the button's dialog took.
    const size_t k = ui.valueDialogs.size();
    // Cancelled, so that the look at the menu item's dialog sends no command and leaves the
    // remembered values alone.
    ui.valueAnswers.push_back(cancel());
    click(c.index);
    ASSERT_EQ(ui.valueDialogs.size(), k + 1);
    EXPECT_EQ(ui.valueDialogs[k].value[0], *c.answer.begin());
    // Button 16 writes two cells. Setting them back keeps the rows independent of their order in
    // the table.
    CmdParD1 = CmdParD2 = CmdParD3 = kCellSentinel;
  }
}

// ---- Lambert illumination ----------------------------------------------------------------------

class LambertMenu : public ShadingMenu {
 protected:
  void SetUp() override {
    // The base class installs a sender for three cells, so the one for four cells has to be set
    // after this call.
    ShadingMenu::SetUp();
    CmdParD4 = kCellSentinel;
    setMenuCommandSender([this](CommandRequest& r) {
      sent.push_back(describeCommand(r, CmdParD1, CmdParD2) + "," + formatGeneral(CmdParD3) + "," +
                     formatGeneral(CmdParD4));
    });
    accumulator(0.1);
  }
  // An accumulator of 5 columns in km whose pixel width is width / 4.
  static void accumulator(double width) {
    // Five columns span four pixel steps between the corner coordinates. A width of 0.1 km thus
    // gives 0.1 / 4 = 0.025 km, and the dialogs propose 25 m; a width of 0.2 gives 50 m.
    RMHdr[0].ImgXXXX = 5;
    RMHdr[0].ImgYYYY = 5;
    RMHdr[0].GeoSWPX = Fixed4::fromInt(0);
    RMHdr[0].GeoNEPX = Fixed4::fromDouble(width);
    RMHdr[0].GeoSWPY = Fixed4::fromInt(0);
    RMHdr[0].GeoNEPY = Fixed4::fromDouble(width);
    RMHdr[0].GeoNUni = "km";
  }
  static std::string pixelRow(const char* label, const std::string& value) {
    // The limits go through formatGeneral as well, so the expected text does not have to spell out
    // how 1e-9 and 1e9 are written.
    return std::string(label) + " " + formatGeneral(1e-9) + ".." + formatGeneral(1e9) + " = " + value;
  }
};

TEST_F(LambertMenu, PlainDialogSendsPixelSizeFactorAndNativeFlag) {
  // The sign and the size of the factor are sent apart: -10 becomes 10 in the second cell and the
  // native flag 1 in the third. The fourth cell keeps its sentinel.
  const std::string factor = "Height factor (-=native, +=0/255) -1000000..1000000 = ";
  ui.valueAnswers.push_back(accept({300, 30, 25, -10}));
  click(90);
  ASSERT_EQ(ui.valueDialogs.size(), 1u);
  EXPECT_EQ(dialogRows(0), (std::vector<std::string>{"Lambert illumination", "\r\n", "Licht azimuth in degrees 0..360 = 315",
                                                     "Licht height in degrees 0..90 = 45",
                                                     pixelRow("Pixel size in m in the natural dimension", "25"),
                                                     factor + "10"}));
  EXPECT_EQ(sent, std::vector<std::string>{"Lambert-Beleuchtung|UNI|0,0,0,0|300,30|||25,10,1,5"});
  // The factor's sign sets the native flag; its magnitude is at least 1e-6.
  struct Case {
    double factor, magnitude;
    int native;
  };
  // The sign is taken from the entered value, before the lower limit applies: -0.0000001 is raised
  // to 0.000001 and still sets the flag to 1, while 0 counts as positive and gives 0.
  const Case cases[] = {{0, 0.000001, 0}, {-0.0000001, 0.000001, 1}, {-5, 5, 1}, {7, 7, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    sent.clear();
    ui.valueAnswers.push_back(accept({300, 30, 25, c.factor}));
    click(90);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "Lambert-Beleuchtung|UNI|0,0,0,0|300,30|||25," + formatGeneral(c.magnitude) + "," +
                           std::to_string(c.native) + ",5");
  }
}

// The entered size belongs to the pixel width it was entered for. After 12 is entered for a 25 m
// image, that image offers 12 again, but a change of the width drops it in favour of the new
// proposal.
TEST_F(LambertMenu, PlainPixelSizeIsKeptPerPixelWidth) {
  ui.valueAnswers.push_back(accept({315, 45, 12, 10}));
  click(90);
  // The same image proposes what was entered last, also after an abort.
  ui.valueAnswers.push_back(cancel());
  click(90);
  EXPECT_EQ(describeRow(ui.valueDialogs[1], 2), pixelRow("Pixel size in m in the natural dimension", "12"));
  // Another pixel width proposes that image's pixel size again.
  accumulator(0.2);
  ui.valueAnswers.push_back(cancel());
  click(90);
  // 0.2 km over four steps is 50 m; the 12 remembered for the other width must not appear.
  EXPECT_EQ(describeRow(ui.valueDialogs[2], 2), pixelRow("Pixel size in m in the natural dimension", "50"));
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(CmdParD3, 0);  // the first call's cells; the aborted ones wrote none
}

// Unlike the plain dialog, this one does not keep an entered pixel size, even while the image
// stays the same.
TEST_F(LambertMenu, ColouredDialogsProposeThePixelSizeAtEveryCall) {
  ui.valueAnswers.push_back(accept({200, 50, 12, -3}));
  ui.valueAnswers.push_back(accept({15}));
  click(92);
  ASSERT_EQ(ui.valueDialogs.size(), 2u);
  EXPECT_EQ(dialogRows(0),
            (std::vector<std::string>{"Colored Lambert illumination, dialog 1/2", "", "Light azimuth in degrees 0..360 = 315",
                                      "Licht height in degrees 0..90 = 45",
                                      pixelRow("Pixel size in m in  the natural dimenstion", "25"),
                                      "Height factor (-=native, +=0/255) -1000000..1000000 = 10"}));
  EXPECT_EQ(dialogRows(1), (std::vector<std::string>{"Colored Lambert illumination, dialog 2/2", "",
                                                     "Divergence (degree) -360..360 = -30"}));
  // The cells are laid out differently from the plain command: pixel size 12, magnitude 3,
  // divergence 15, and the native flag only in the fourth cell, where the plain command has it in
  // the third.
  EXPECT_EQ(sent, std::vector<std::string>{"Lambert-Farbbeleuchtung|UNI|0,0,0,0|200,50|||12,3,15,1"});
  // Azimuth, height, factor and divergence are remembered; the pixel size is proposed anew.
  ui.valueAnswers.push_back(accept({200, 50, 12, 0}));
  // The first dialog is confirmed and the second aborted, so this call shows dialogs 2 and 3 but
  // sends nothing.
  ui.valueAnswers.push_back(cancel());
  click(92);
  EXPECT_EQ(describeRow(ui.valueDialogs[2], 0), "Light azimuth in degrees 0..360 = 200");
  // The last call confirmed 12, yet the proposal is again the 25 derived from the image.
  EXPECT_EQ(describeRow(ui.valueDialogs[2], 2), pixelRow("Pixel size in m in  the natural dimenstion", "25"));
  EXPECT_EQ(describeRow(ui.valueDialogs[3], 0), "Divergence (degree) -360..360 = 15");
  EXPECT_EQ(sent.size(), 1u);  // the second dialog aborted
  // An abort of the first dialog shows no second one.
  ui.valueAnswers.push_back(cancel());
  click(92);
  // Two dialogs from each of the first two calls and one from this aborted call make five.
  EXPECT_EQ(ui.valueDialogs.size(), 5u);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(ShadingMenu, SeparatorsAndUnknownIndexesDoNothing) {
  // The handlers are called directly, without the menu table lookup, so that indexes can be passed
  // whether or not the table has an entry for them.
  for (int32_t index : {50, 80, 100, 109, 0, 999}) mnuShading_Click(index);
  for (int32_t index : {19, 0, 60}) mnuAir_Click(index);
  EXPECT_TRUE(ui.valueDialogs.empty());
  EXPECT_TRUE(sent.empty());
}

// ---- aerial perspective ------------------------------------------------------------------------

class AirMenu : public LambertMenu {
 protected:
  void air(int32_t index) { clickItem("mnuAir", index); }
  // The colour dialogs choose their texts and preset flag from these three header fields, so this
  // has to be called before the click.
  static void model(const char* mode, int black, int white) {
    RMHdr[0].RadMode = mode;
    RMHdr[0].RadBLev = Fixed4::fromInt(black);
    RMHdr[0].RadWLev = Fixed4::fromInt(white);
  }
};

// These three commands have the kind NIL instead of UNI, carry no parameters and leave all four
// cells alone.
TEST_F(AirMenu, DemMemoryItemsSendTheirPlainCommands) {
  for (int32_t index : {10, 12, 18}) air(index);
  EXPECT_EQ(sent, (std::vector<std::string>{"AirPrepareA|NIL|0,0,0,0|0,0|||5,5,5,5",
                                            "AirPrepareF|NIL|0,0,0,0|0,0|||5,5,5,5",
                                            "AirFree|NIL|0,0,0,0|0,0|||5,5,5,5"}));
  EXPECT_TRUE(ui.valueDialogs.empty());
}

// Heights, contrast factor and paper grey are one set for the contrast items. The brightness item
// shares the heights but has its own third value, which starts at 32 although the contrast factor
// was already 3 and then 0.
TEST_F(AirMenu, EffectDialogsShareOneSetOfValues) {
  const std::string h1 = "Base height h1 -10000..10000 = ", h2 = "Reference height h2 -10000..10000 = ";
  ui.valueAnswers.push_back(accept({50, 900, 3, 20}));
  air(20);
  EXPECT_EQ(dialogRows(0),
            (std::vector<std::string>{"Aerial perspective by contrast, logarithmical",
                                      "No contrast change in base height h1. Change by contrast factor f2 in reference "
                                      "height f2 (Brassel/Lucas formula):",
                                      h1 + "0", h2 + "1000", "Reference height contrast f2 0.01..20 = 2",
                                      "Background (paper) grey value pg -256..256 = 0"}));
  // The linear item shows what the logarithmic one took; its factor may go down to 0. Cells
  // an item does not use keep what an earlier command left there.
  ui.valueAnswers.push_back(accept({50, 900, 0, 20}));
  air(30);
  EXPECT_EQ(dialogRows(1),
            (std::vector<std::string>{"Aerial perspective by contrast, linear",
                                      "No contrast change in bas height h1. Change by contrast factor f2 in reference "
                                      "height f2:",
                                      h1 + "50", h2 + "900", "Reference height contrast f2 0..20 = 3",
                                      "Background (paper) grey value pg -256..256 = 20"}));
  ui.valueAnswers.push_back(accept({-10, 800, -64}));
  air(40);
  EXPECT_EQ(dialogRows(2),
            (std::vector<std::string>{"Aerial perspective by brightness",
                                      "No brightness change in base height h1. Change by brightness offset c2 in "
                                      "reference height h2:",
                                      h1 + "50", h2 + "900", "Reference height brightness c2 -256..256 = 32"}));
  // The heights are the record's doubles; factor or offset and paper grey are the first two cells.
  // The brightness item writes only the first, so the 20 in its record is left over from the
  // linear command.
  EXPECT_EQ(sent, (std::vector<std::string>{"AirContrastLog|UNI|0,0,0,0|50,900|||3,20,5,5",
                                            "AirContrastLin|UNI|0,0,0,0|50,900|||0,20,5,5",
                                            "AirLuminance|UNI|0,0,0,0|-10,800|||-64,20,5,5"}));
  // An abort sends nothing, writes no cell and keeps what the dialog showed.
  sent.clear();
  CmdParD1 = kCellSentinel;
  ui.valueAnswers.push_back(cancel());
  air(20);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(CmdParD1, kCellSentinel);
  ui.valueAnswers.push_back(cancel());
  air(40);
  // The last confirmed base height was the -10 of the brightness item. The aborted logarithmic
  // dialog in between has not changed it.
  EXPECT_EQ(describeRow(ui.valueDialogs[4], 0), h1 + "-10");
}

// The preset flag depends on the model and the direction of the levels together. RGB gives 1 with
// white above black and -1 the other way round, the CMY models the reverse, and MONO with black
// 255 and white 0 gives 1. The mode is recognised in lower case as well.
TEST_F(AirMenu, ColourDialogsFollowTheAccumulatorsModel) {
  struct Case {
    const char* mode;
    int black, white;
    const char* question;
    // RGB has three offset rows. The other models have a fourth, which starts at 0 instead of 32,
    // and plain CMY shows the K row too.
    std::vector<std::string> offsets;  // text and rows of the second dialog
    const char* flag;                  // the preset complement flag
  };
  const std::string range = " -256..256 = ";
  const Case cases[] = {
      {"RGB", 255, 0, "No color change in base height h1. Change by color offsets r2 g2 b2 in reference height h2:",
       {"Color offset at reference height h2", "Offset r2 R channel" + range + "32",
        "Offset g2 G channel" + range + "32", "Offset b2 B channel" + range + "32"},
       "-1"},
      {"rgb", 0, 255, "No color change in base height h1. Change by color offsets r2 g2 b2 in reference height h2:",
       {"Color offset at reference height h2", "Offset r2 R channel" + range + "32",
        "Offset g2 G channel" + range + "32", "Offset b2 B channel" + range + "32"},
       "1"},
      {"CMYK", 255, 0,
       "No color change in base height h1. Change by color offsets c2 m2 y2 b2 in reference height h2:",
       {"Color offfset at reference height", "Offset c2 C channel" + range + "32", "Offset m2 M channel" + range + "32",
        "Offset y2 Y channel" + range + "32", "Offset k2 K channel" + range + "0"},
       "1"},
      {"CMY", 0, 255, "No color change in base height h1. Change by color offsets c2 m2 y2 b2 in reference height h2:",
       {"Color offfset at reference height", "Offset c2 C channel" + range + "32", "Offset m2 M channel" + range + "32",
        "Offset y2 Y channel" + range + "32", "Offset k2 K channel" + range + "0"},
       "-1"},
      {"MONO", 255, 0,
       "No color change in base height h1. Change by color offsets x2 y2 z2 \u00fe\u008d"
       "2 in reference height h2:",
       {"Color offset at reference height", "Offset x2 1st channel" + range + "32",
        "Offset y2 2nd channel" + range + "32", "Offset z2 3rd channel" + range + "32",
        "Offset \u00fe2 4th channel" + range + "0"},
       "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    resetShadingMenuMemory();
    ui.valueDialogs.clear();
    model(c.mode, c.black, c.white);
    // Two cancels are queued although the first click may use only one. If the abort did not end
    // the item, the second answer would let another dialog open and the count below would be 2.
    ui.valueAnswers.push_back(cancel());
    ui.valueAnswers.push_back(cancel());
    air(50);
    ASSERT_EQ(ui.valueDialogs.size(), 1u);  // the first dialog aborted: no second
    EXPECT_EQ(dialogRows(0), (std::vector<std::string>{"Aerial perspective by color, dialog 1/2", c.question,
                                                       "Base height h1 -10000..10000 = 0",
                                                       "Reference height h2 -10000..10000 = 1000",
                                                       std::string("Complement flag (-1: color complement) -1..1 = ") +
                                                           c.flag}));
    // Removes the cancel that was not used; otherwise it would answer the first dialog of the next
    // click and the second would never appear.
    ui.valueAnswers.pop_front();
    ui.valueAnswers.push_back(accept({0, 1000, 1}));
    ui.valueAnswers.push_back(cancel());
    air(50);
    ASSERT_EQ(ui.valueDialogs.size(), 3u);
    std::vector<std::string> want{"Aerial perspective by color, dialog 2/2"};
    want.insert(want.end(), c.offsets.begin(), c.offsets.end());
    // Dialog 0 came from the first click, 1 and 2 from this one, so 2 is the offset dialog.
    EXPECT_EQ(dialogRows(2), want);
  }
  EXPECT_TRUE(sent.empty());
}

TEST_F(AirMenu, ColourSendsOffsetsAndTheRoundedFlag) {
  // A CMYK call leaves a fourth offset; on an RGB image it is sent as 0 all the same, and
  // stays 0 also after an aborted second dialog.
  model("CMYK", 255, 0);
  // The flag is sent as the first integer, the heights as the doubles, and the offsets fill all
  // four cells.
  ui.valueAnswers.push_back(accept({10, 500, 1}));
  ui.valueAnswers.push_back(accept({1, 2, 3, 4}));
  air(50);
  struct Case {
    double flag;
    int32_t L1;
  };
  model("RGB", 0, 255);
  // The flag is rounded to a whole number: 0.4 becomes 0, 0.6 becomes 1 and -0.6 becomes -1. The
  // halves 0.5 and -0.5 both become 0, so rounding away from zero would fail here.
  for (const Case& c : {Case{0.4, 0}, Case{0.6, 1}, Case{-0.6, -1}, Case{0.5, 0}, Case{-0.5, 0}, Case{-1, -1}}) {
    ui.valueAnswers.push_back(accept({10, 500, c.flag}));
    // The 8 is an answer for a fourth row that the RGB dialog does not have; the records below
    // must show 0 in its place.
    ui.valueAnswers.push_back(accept({5, 6, 7, 8}));
    air(50);
  }
  EXPECT_EQ(sent, (std::vector<std::string>{
                      "AirColor|UNI|1,0,0,0|10,500|||1,2,3,4", "AirColor|UNI|0,0,0,0|10,500|||5,6,7,0",
                      "AirColor|UNI|1,0,0,0|10,500|||5,6,7,0", "AirColor|UNI|-1,0,0,0|10,500|||5,6,7,0",
                      "AirColor|UNI|0,0,0,0|10,500|||5,6,7,0", "AirColor|UNI|0,0,0,0|10,500|||5,6,7,0",
                      "AirColor|UNI|-1,0,0,0|10,500|||5,6,7,0"}));
  // The fourth offset set to 0 by an aborted RGB call shows on the next CMYK call.
  model("CMYK", 255, 0);
  ui.valueAnswers.push_back(accept({10, 500, 1}));
  // Stores 9 as the fourth offset, so that the 0 at the end can be told from a value that was
  // merely kept.
  ui.valueAnswers.push_back(accept({1, 2, 3, 9}));
  air(50);
  model("RGB", 0, 255);
  ui.valueAnswers.push_back(accept({10, 500, 1}));
  // Aborting the second dialog shows that the fourth offset is set to 0 without a confirmation and
  // without a command.
  ui.valueAnswers.push_back(cancel());
  air(50);
  model("CMYK", 255, 0);
  ui.valueAnswers.push_back(accept({10, 500, 1}));
  ui.valueAnswers.push_back(cancel());
  air(50);
  // back() is the offset dialog of the last click, and row 3 is its K channel. If the aborted RGB
  // call had left the memory alone, the row would show 9.
  EXPECT_EQ(describeRow(ui.valueDialogs.back(), 3), "Offset k2 K channel -256..256 = 0");
}

}  // namespace
}  // namespace qlb::test
