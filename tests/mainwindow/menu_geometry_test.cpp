// The Geometry menu's scaling, empty-target and georeset items through the menu table's
// click path with scripted dialogs: what each sends, what it remembers, and what a cancelled
// dialog does.

#include "mainwindow/menu_geometry.h"

#include "core/globals.h"
#include "mainwindow/init.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

// Clicks menu entries through the real handler table while a scripted platform answers their
// dialogs, then compares the recorded commands and dialog requests with literal expectations. The
// fixture swaps in the main window's handlers for one test and restores the previous table
// afterwards. Answers are queued before a click and used up in the order the handler asks, so
// queue order must match dialog order. Records and dialog lists grow until a test clears them,
// which is why an unchanged size after a later click proves that nothing was sent or asked.
class GeometryMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The handler table outlives a test, so it is copied before registration changes it; a copy
    // taken later would restore the wrong table.
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    resetGeometryMenuMemory();
    resetMainWindowGlobals();
    // Set after the resets so that none of them can overwrite it. Tests that choose no mode of
    // their own rely on it: it is the 3 in L1 of the interpolating commands and gives "Bicubic
    // interpolation" in the captions.
    OptGeoIntMod = 3;
  }
  // Undoes SetUp in reverse, with the base class last because it also removes the command sender
  // that captures this fixture.
  void TearDown() override {
    setMenuHandlers(saved);
    resetGeometryMenuMemory();
    resetMainWindowGlobals();
    MenuTest::TearDown();
  }
  // The handler table as it was before this test registered its own.
  std::vector<std::pair<std::string, MenuHandler>> saved;
};

TEST_F(GeometryMenu, DialogItemsSendWhatWasEnteredAndRememberIt) {
  // One dialog item: the rows offered on first use, the values typed in, and the full record of
  // the command they must produce.
  struct Item {
    const char* control;
    std::vector<std::string> firstDialog;
    std::initializer_list<double> answer;
    const char* expected;
  };
  // The expected records show how the typed values are converted. A reduction of 4 goes out as the
  // factor 1/4 = 0.25, while an enlargement of 3.5 goes out unchanged. The empty image puts
  // columns, lines and bands in L1 to L3, so the interpolation mode does not appear there. A
  // trailing 5,5 is the sentinel and means that the handler left both CmdPar cells alone.
  const Item items[] = {
      {"mnuGeoVergrößern",
       {"Enlargement: Bicubic interpolation", "", "Enlargement 0.1..20 = 2"},
       {3.5},
       "Vergrößerung|GEO|3,0,0,0|3.5,0|||5,5"},
      {"mnuGeoVerkleinern",
       {"Reduction: Bicubic interpolation", "", "Reduction 0.1..20 = 2"},
       {4},
       "Verkleinerung|GEO|3,0,0,0|0.25,0|||5,5"},
      {"mnuGeoVergrößernXY",
       {"Different enlargement X and Y: Bicubic interpolation", "", "Enlargement X 0.1..20 = 2",
        "Enlargement Y 0.1..20 = 2"},
       {1.5, 0.5},
       "VergrößerungXY|GEO|3,0,0,0|1.5,0.5|||5,5"},
      {"mnuGeoLeerbild",
       {"Create an empty target image in the secondary operand", "", "Number of columns 2..262144 = 1000",
        "Number of lines 2..262144 = 500", "Number of bands 1..32 = 1"},
       {640, 480, 3},
       "GeoDeleteSOP|NIL|640,480,3,1|0,0|||5,5"},
      {"mnuGeoDrehung", {"Rotation", "", "Rotation angle (degree) -360..360 = 0"}, {-45}, "Drehung|GEO|3,0,0,0|-45,0|||5,5"},
      // Metres per kilometre in the dialog, metres per metre to the command.
      {"mnuZTranslation", {"Z translation", "", "Increasing factor in m per km 0..10000 = 10"}, {25},
       "ZTranslation|BIN|3,0,0,0|0.025,0|||5,5"},
      // The enlargement goes in per cent, the shear in the first extra cell.
      {"mnuGeoDrehStreckung",
       {"Enlargement, rotation, shearing", "", "Enlargement 0.1..20 = 1", "Rotation angle (degree) 0..360 = 0",
        "Shearing angle (degree) -89.99..89.99 = 0"},
       {1.5, 30, 10},
       "Drehstreckung|GEO|3,0,0,0|150,30|||10,5"},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.control);
    // Both lists start empty for each item, so the sizes and the indexes 0 and 1 below refer to
    // this item alone.
    sent.clear();
    ui.valueDialogs.clear();
    ui.valueAnswers.push_back(accept(item.answer));
    clickItem(item.control);
    // Stops the test here if no dialog came up, because the next line reads the first one.
    ASSERT_EQ(ui.valueDialogs.size(), 1u);
    EXPECT_EQ(dialogRows(0), item.firstDialog);
    EXPECT_EQ(sent, std::vector<std::string>{item.expected});
    // The next use starts from the values entered; an aborted dialog sends nothing.
    ui.valueAnswers.push_back(cancel());
    clickItem(item.control);
    // The second dialog must exist before it is indexed in the loop below.
    ASSERT_EQ(ui.valueDialogs.size(), 2u);
    int i = 0;
    // The memory holds what was typed, not what was sent: the reduction offers 4 again rather than
    // 0.25, and the Z translation 25 rather than 0.025. Only as many rows are compared as were
    // answered.
    for (double v : item.answer) EXPECT_EQ(ui.valueDialogs[1].value[i++], v);
    // Still the one record of the confirmed use, so the cancelled second click added none.
    EXPECT_EQ(sent.size(), 1u);
  }
  // After a restart the defaults come back.
  resetGeometryMenuMemory();
  ui.valueAnswers.push_back(cancel());
  clickItem("mnuGeoVergrößern");
  // The loop left 3.5 as the remembered enlargement, so a 2 here can only come from the reset.
  EXPECT_EQ(ui.valueDialogs.back().value[0], 2);
}

TEST_F(GeometryMenu, CaptionNamesTheInterpolationMode) {
  // Mode 3 is covered by the fixture's default in the test above. Modes 0 and 9 have no name, and
  // the caption then ends after the colon and its space.
  const std::pair<int32_t, const char*> cases[] = {
      {1, "Enlargement: Interpolation with next neighbour"},
      {2, "Enlargement: Bilinear interpolation"},
      {4, "Enlargement: Bicubic Hermite (spline) interpolation"},
      {0, "Enlargement: "},
      {9, "Enlargement: "},
  };
  for (auto [mode, caption] : cases) {
    OptGeoIntMod = mode;
    ui.valueAnswers.push_back(accept({2}));
    clickItem("mnuGeoVergrößern");
    EXPECT_EQ(ui.valueDialogs.back().title, caption);
    // The mode reaches the command as it stands, even when it has no name: 9 is sent as 9 and is
    // neither replaced nor refused.
    EXPECT_EQ(requests.back().L1, mode);
  }
}

TEST_F(GeometryMenu, EmptyTargetFileAsksTheFileFirst) {
  // Assigning the list, instead of appending to it, drops any answers left over from before.
  ui.fileAnswers = {ScriptedPlatform::file("/tmp/target.fix")};
  ui.valueAnswers.push_back(accept({1000, 500, 3}));
  clickItem("mnuGeoLeerbilddatei");
  // The numbers sit in the same cells as for the secondary operand; the differences are the
  // command name and the path in T1.
  EXPECT_EQ(sent, std::vector<std::string>{"GeoDeleteFile|NIL|1000,500,3,1|0,0|/tmp/target.fix||5,5"});
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_TRUE(ui.fileDialogs[0].save);
  EXPECT_EQ(ui.fileDialogs[0].title, "Target image");
  // A result of 0 from rfind with start position 0 means that the filter begins with this text;
  // whatever follows it is left open.
  EXPECT_EQ(ui.fileDialogs[0].filter.rfind("Fiximages|*.fix", 0), 0u);
  EXPECT_EQ(dialogRows(0), (std::vector<std::string>{"Create an empty target image file", "",
                                                 "Number of columns 2..262144 = 1000",
                                                 "Number of lines 2..262144 = 500", "Number of bands 1..32 = 1"}));
  // Columns, lines and bands are whole numbers, so the dialog is asked for integer input.
  EXPECT_TRUE(ui.valueDialogs[0].integer);

  // A cancelled file dialog asks nothing further and sends nothing.
  ui.fileAnswers = {FileDialogResult{}};
  clickItem("mnuGeoLeerbilddatei");
  // Neither list was cleared since the first click, so a size of 1 in both means that this click
  // added nothing.
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(ui.valueDialogs.size(), 1u);
}

TEST_F(GeometryMenu, ControlPointModelsSendTheirCommandWithTheMode) {
  const std::pair<const char*, const char*> items[] = {
      {"mnuGeoHelmerttransformation", "Helmert"},         {"mnuGeorechtecktransformation", "Rechteck"},
      {"mnuGeoAffintransformation", "Affin"},             {"mnuGeoPerspektivtransformation", "Perspektive"},
      {"mnuGeoQuadPolynomtransformation", "Quad-Polynom"}, {"mnuGeoCubPolynomtransformation", "Cub-Polynom"},
      {"mnuGeoQuartPolynomtransformation", "Quart-Polynom"},
  };
  // A value other than the fixture's 3 shows that L1 follows the current mode and is not a
  // constant.
  OptGeoIntMod = 2;
  // The cubic and quartic items are offered in test mode only.
  HFTestItemsEnabled = -1;
  for (const auto& [control, command] : items) {
    sent.clear();
    clickItem(control);
    EXPECT_EQ(sent, std::vector<std::string>{std::string(command) + "|GEO|2,0,0,0|0,0|||5,5"}) << control;
  }
  HFTestItemsEnabled = 0;
  // Checked once after the loop: the dialog lists are not cleared in between, so this covers all
  // the items together.
  EXPECT_TRUE(ui.valueDialogs.empty());
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(GeometryMenu, LargeImageModelsAskSourceThenTarget) {
  // The second member is the word used in the dialog titles, which differs from the command name;
  // the commands stand in the array below in the same order.
  const std::pair<const char*, const char*> items[] = {
      {"mnuGeoHelmerttransformationGroß", "Helmert"},
      {"mnuGeoRechtecktransformationGroß", "rectangle"},
      {"mnuGeoAffintransformationGroß", "affine"},
      {"mnuGeoPerspektivtransformationGroß", "perspective"},
      {"mnuGeoQuadPolynomtransformationGroß", "quadratic polynomial"},
      {"mnuGeoCubPolynomtransformationGroß", "cubic polynomial"},
      {"mnuGeoQuartPolynomtransformationGroß", "quadronic polynomial"},
  };
  const char* commands[] = {"Helmert/Groß", "Rechteck/Groß", "Affin/Groß", "Perspektive/Groß",
                            "Quad-Polynom/Groß", "Cub-Polynom/Groß", "Quart-Polynom/Groß"};
  OptGeoIntMod = 2;
  HFTestItemsEnabled = -1;
  // Index into the command array, advanced once per item inside the comparison. An entry added to
  // one array needs its partner at the same place in the other.
  int k = 0;
  for (const auto& [control, word] : items) {
    SCOPED_TRACE(control);
    sent.clear();
    ui.fileDialogs.clear();
    ui.fileAnswers = {ScriptedPlatform::file("/data/in.fix"), ScriptedPlatform::file("/data/out.fix")};
    clickItem(control);
    // The source path travels in T1 and the target path in T2. The kind is "NIL" here, where the
    // register items send "GEO".
    EXPECT_EQ(sent, std::vector<std::string>{std::string(commands[k++]) + "|NIL|2,0,0,0|0,0|/data/in.fix|/data/out.fix|5,5"});
    ASSERT_EQ(ui.fileDialogs.size(), 2u);
    const std::string title = std::string("Large-image ") + word + " transformation ";
    EXPECT_EQ(ui.fileDialogs[0].title, title + "source image file");
    EXPECT_FALSE(ui.fileDialogs[0].save);
    EXPECT_EQ(ui.fileDialogs[1].title, title + "target image file");
    // The target is asked with a save dialog and the source with an open dialog, so a swapped
    // order would show here as well as in the titles.
    EXPECT_TRUE(ui.fileDialogs[1].save);
    EXPECT_EQ(ui.fileDialogs[1].filter.rfind("Fiximages|*.fix", 0), 0u);
  }
  HFTestItemsEnabled = 0;

  // A cancelled target dialog sends nothing.
  sent.clear();
  ui.fileAnswers = {ScriptedPlatform::file("/data/in.fix"), FileDialogResult{}};
  clickItem("mnuGeoAffintransformationGroß");
  EXPECT_TRUE(sent.empty());
  // These models take no numbers, neither in the completed runs nor in the cancelled one.
  EXPECT_TRUE(ui.valueDialogs.empty());
}

// The large rotation items ask source, target, then their values; the enlargement goes in
// per cent and before the rotation, as the operation reads it (and as the register item
// sends it).
TEST_F(GeometryMenu, LargeImageRotationItemsAskFilesThenValues) {
  // The operation is the wording inside both file dialog titles; the dialog member lists title,
  // text and rows of the value dialog that follows them.
  struct Item {
    const char* control;
    const char* operation;
    std::vector<std::string> dialog;
    std::initializer_list<double> answer;
    const char* expected;
  };
  // For the second item 1.5 becomes 150 in D1, the angle 30 goes to D2 and the shear 10 to the
  // first CmdPar cell, replacing the sentinel. The plain rotation has only its angle, 45 in D1,
  // and leaves both cells at 5.
  const Item items[] = {
      {"mnuGeoDrehungGroß", "rotation", {"Large-image rotation", "", "Rotaion angle (degree) 0..360 = 0"}, {45},
       "Drehung/Groß|NIL|3,0,0,0|45,0|/in.fix|/out.fix|5,5"},
      {"mnuGeoDrehStreckungGroß",
       "enlargement-rotation-shearing",
       {"Large-image rotation-enlargement-shearing", "", "Enlargement 0.1..20 = 1",
        "Rotation angle (degree) 0..360 = 0", "Shearing angle (degree) -89.99..89.99 = 0"},
       {1.5, 30, 10},
       "Drehstreckung/Groß|NIL|3,0,0,0|150,30|/in.fix|/out.fix|10,5"},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.control);
    sent.clear();
    ui.fileDialogs.clear();
    ui.valueDialogs.clear();
    ui.fileAnswers = {ScriptedPlatform::file("/in.fix"), ScriptedPlatform::file("/out.fix")};
    ui.valueAnswers.push_back(accept(item.answer));
    clickItem(item.control);
    EXPECT_EQ(sent, std::vector<std::string>{item.expected});
    ASSERT_EQ(ui.fileDialogs.size(), 2u);
    EXPECT_EQ(ui.fileDialogs[0].title, std::string("Large-image ") + item.operation + " source image");
    EXPECT_EQ(ui.fileDialogs[1].title, std::string("Large-image ") + item.operation + " target image");
    ASSERT_EQ(ui.valueDialogs.size(), 1u);
    EXPECT_EQ(dialogRows(0), item.dialog);

    // A cancelled target dialog asks no values and sends nothing; the values entered
    // before stay for the next use.
    ui.fileAnswers = {ScriptedPlatform::file("/in.fix"), FileDialogResult{}};
    clickItem(item.control);
    EXPECT_EQ(sent.size(), 1u);
    // The count stays at 1, so the handler stopped before opening its value dialog.
    EXPECT_EQ(ui.valueDialogs.size(), 1u);
    ui.fileAnswers = {ScriptedPlatform::file("/in.fix"), ScriptedPlatform::file("/out.fix")};
    // This time both files are chosen and only the value dialog is cancelled, which makes the
    // remembered values visible without sending a second command.
    ui.valueAnswers.push_back(cancel());
    clickItem(item.control);
    ASSERT_EQ(ui.valueDialogs.size(), 2u);
    int i = 0;
    for (double v : item.answer) EXPECT_EQ(ui.valueDialogs[1].value[i++], v);
    EXPECT_EQ(sent.size(), 1u);
  }
}

// The Hardy items: the register item asks nothing; the large-image item asks source and
// target and, unlike the other large-image models, runs on the accumulator's kind "GEO".
TEST_F(GeometryMenu, HardyItemsSendTheirCommands) {
  OptGeoIntMod = 3;
  clickItem("mnuGeoHardyTransformation");
  EXPECT_EQ(sent, std::vector<std::string>{"Hardy|GEO|3,0,0,0|0,0|||5,5"});
  sent.clear();
  ui.fileAnswers = {ScriptedPlatform::file("/data/in.fix"), ScriptedPlatform::file("/data/out.fix")};
  clickItem("mnuGeoHardyTransformationGroß");
  EXPECT_EQ(sent, std::vector<std::string>{"Hardy/Groß|GEO|3,0,0,0|0,0|/data/in.fix|/data/out.fix|5,5"});
  // The record was cleared but the dialog list was not, so a size of 2 also shows that the
  // register item opened no file dialog.
  ASSERT_EQ(ui.fileDialogs.size(), 2u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Large-image Hardy multiquadratic transformation source image file");
  EXPECT_EQ(ui.fileDialogs[1].title, "Large-image Hardy multiquadratic transformation target image file");
  EXPECT_TRUE(ui.valueDialogs.empty());
}

TEST_F(GeometryMenu, ResetGeoCoordinatesSendsGeoreset) {
  clickItem("mnuGeoReset");
  // L1 is 0 although the fixture sets mode 3: this command does not carry the interpolation mode.
  EXPECT_EQ(sent, std::vector<std::string>{"Georeset|HD0|0,0,0,0|0,0|||5,5"});
  EXPECT_TRUE(ui.valueDialogs.empty());
}

}  // namespace
}  // namespace qlb::test
