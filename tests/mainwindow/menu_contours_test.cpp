// The Contour lines menu's contour-line items: the dialogs with their first values, the
// records and CmdPar cells sent with the contour line mode as L1, the equidistances the
// four dialogs share (0 proposed as 1, negative values by their magnitude), the values
// kept after an abort that sends nothing, and the items of later operations that still
// end at the engine.

#include "mainwindow/menu_contours.h"

#include "core/globals.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

class ContourMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    resetContourMenuMemory();
    OptRelLinMod = 3;
  }
  void TearDown() override {
    setMenuHandlers(saved);
    resetContourMenuMemory();
    OptRelLinMod = 1;
    MenuTest::TearDown();
  }
  void click(int32_t index) { clickItem("mnuHöhenlinien", index); }
  std::vector<std::pair<std::string, MenuHandler>> saved;
};

TEST_F(ContourMenu, DialogsOfferTheirFirstValuesAndSendWhatWasEntered) {
  const std::string eq = " 0.0001..10000 = ";
  const std::string h = " -500000..500000 = ";
  struct Case {
    int32_t index;
    std::vector<std::string> dialog;  // caption, text, rows in use
    std::vector<double> answer;
    const char* record;
  };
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
    resetContourMenuMemory();
    ui.valueDialogs.clear();
    sent.clear();
    CmdParD1 = CmdParD2 = kCellSentinel;
    ui.valueAnswers.push_back(accept(c.answer));
    click(c.index);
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
  for (int32_t index : {10, 30, 40}) {
    ui.valueAnswers.push_back(cancel());
    click(index);
  }
  ASSERT_EQ(ui.valueDialogs.size(), 4u);
  for (size_t k = 1; k < 4; ++k) EXPECT_EQ(ui.valueDialogs[k].value[0], 50) << k;
  EXPECT_EQ(ui.valueDialogs[2].value[1], 10);
  EXPECT_EQ(ui.valueDialogs[3].value[2], 5);
  EXPECT_EQ(sent.size(), 1u);

  // Each equidistance gets its default on its own first use only.
  resetContourMenuMemory();
  ui.valueAnswers.push_back(cancel());
  click(10);
  EXPECT_EQ(Aqu1IsInitialized, -1);
  EXPECT_EQ(Aqu2IsInitialized, 0);
  EXPECT_EQ(Aqu2, 0);

  // A 0 left by another dialog is proposed as 1, a negative value by its magnitude.
  Aqu2 = 0;
  Aqu2IsInitialized = -1;
  Aqu3 = -7.5;
  Aqu3IsInitialized = -1;
  ui.valueDialogs.clear();
  ui.valueAnswers.push_back(cancel());
  click(30);
  EXPECT_EQ(ui.valueDialogs[0].value[1], 1);
  EXPECT_EQ(ui.valueDialogs[0].value[2], 7.5);
  EXPECT_EQ(Aqu4IsInitialized, 0);
}

TEST_F(ContourMenu, AnAbortSendsNothingAndKeepsTheValues) {
  for (int32_t index : {10, 20, 30, 40, 50, 110}) {
    SCOPED_TRACE(index);
    ui.valueAnswers.push_back(cancel());
    click(index);
  }
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(CmdParD1, kCellSentinel);
  EXPECT_EQ(CmdParD2, kCellSentinel);
  // What the single-line and norm dialogs took is shown again.
  ui.valueAnswers.push_back(accept({-400000, 3, 2, 1}));
  click(50);
  ui.valueAnswers.push_back(accept({0.5}));
  click(110);
  ui.valueDialogs.clear();
  ui.valueAnswers.push_back(cancel());
  click(50);
  ui.valueAnswers.push_back(cancel());
  click(110);
  EXPECT_EQ(ui.valueDialogs[0].value[0], -400000);
  EXPECT_EQ(ui.valueDialogs[0].value[3], 1);
  EXPECT_EQ(ui.valueDialogs[1].value[0], 0.5);
}

TEST_F(ContourMenu, ItemsOfLaterOperationsStillEndAtTheEngine) {
  setMenuCommandSender({});  // the real engine
  for (int32_t index : {220, 225, 270}) {
    SCOPED_TRACE(index);
    const MenuItem* item = findMenuItem("mnuHöhenlinien", index);
    ASSERT_NE(item, nullptr);
    ui.boxes.clear();
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    click(index);
    EXPECT_EQ(FIXErrCode, 92);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Function »" + item->command + "« not found.");
  }
  EXPECT_TRUE(ui.valueDialogs.empty());
  for (int32_t index : {90, 190, 0, 999}) mnuHöhenlinien_Click(index);
  EXPECT_TRUE(ui.valueDialogs.empty());
}

}  // namespace
}  // namespace qlb::test
