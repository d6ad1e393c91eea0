// The Shading menu's filter shadings and the toolbar buttons that open three of them: the
// dialogs with their first values, the records and CmdPar cells sent, the memory of each
// dialog (also after an abort), the two dialogs of the coloured combined shading, the Brewer
// colour shading, and the Lambert items that still end at the engine's "not found".

#include "mainwindow/menu_shading.h"

#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "mainwindow/toolbar.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

class ShadingMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    resetShadingMenuMemory();
    CmdParD3 = kCellSentinel;
    // The record with the third cell as well.
    setMenuCommandSender([this](CommandRequest& r) {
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
  std::vector<std::vector<std::string>> dialogs;  // caption, text and rows in use, per dialog
  std::vector<std::vector<double>> answers;
  const char* record;
};

TEST_F(ShadingMenu, DialogsOfferTheirFirstValuesAndSendWhatWasEntered) {
  const std::string expo = "Exposition (0 ... 90=E ... 360=N) 0..360 = ";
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
    resetShadingMenuMemory();
    ui.valueDialogs.clear();
    sent.clear();
    CmdParD1 = CmdParD2 = CmdParD3 = kCellSentinel;
    for (const auto& a : c.answers) ui.valueAnswers.push_back(accept(a));
    click(c.index);
    ASSERT_EQ(ui.valueDialogs.size(), c.dialogs.size());
    for (size_t k = 0; k < c.dialogs.size(); ++k) {
      EXPECT_EQ(dialogRows(k), c.dialogs[k]);
      EXPECT_FALSE(ui.valueDialogs[k].integer);
    }
    EXPECT_EQ(sent, std::vector<std::string>{c.record});
  }
}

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
  EXPECT_EQ(describeRow(ui.valueDialogs[3], 1), "Contrast -10..10 = -4");

  ui.valueAnswers.push_back(accept({7, 1, 1, 1}));
  click(40);
  ui.valueAnswers.push_back(accept({7, 1, 1, 1}));
  click(40);
  EXPECT_EQ(describeRow(ui.valueDialogs[5], 3), "Border contrast -10..10 = 1");
}

TEST_F(ShadingMenu, ColouredCombinedAbortsInEitherDialogWithoutACommand) {
  // Abort in the first dialog: no second dialog, no command, no cell written.
  ui.valueAnswers.push_back(cancel());
  click(70);
  EXPECT_EQ(ui.valueDialogs.size(), 1u);
  // Confirmed first, aborted second: the first dialog's values are remembered.
  ui.valueAnswers.push_back(accept({111, -20}));
  ui.valueAnswers.push_back(cancel());
  click(70);
  EXPECT_EQ(ui.valueDialogs.size(), 3u);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(CmdParD1, kCellSentinel);
  EXPECT_EQ(CmdParD3, kCellSentinel);
  ui.valueAnswers.push_back(accept({111, -20}));
  ui.valueAnswers.push_back(accept({0, 2, 2}));
  click(70);
  EXPECT_EQ(describeRow(ui.valueDialogs[3], 1), "Divergence  -180..180 = -20");
  EXPECT_EQ(sent, std::vector<std::string>{"Farb-Kombination|UNI|0,0,0,0|111,-20|||0,2,2"});
}

TEST_F(ShadingMenu, AbortedDialogsWriteNoCell) {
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
    ui.valueAnswers.push_back(cancel());
    click(c.index);
    ASSERT_EQ(ui.valueDialogs.size(), k + 1);
    EXPECT_EQ(ui.valueDialogs[k].value[0], *c.answer.begin());
    CmdParD1 = CmdParD2 = CmdParD3 = kCellSentinel;
  }
}

TEST_F(ShadingMenu, LambertItemsStillEndAtTheEngine) {
  setMenuCommandSender({});  // the real engine
  for (int32_t index : {90, 92}) {
    SCOPED_TRACE(index);
    const std::string command = findMenuItem("mnuShading", index)->command;
    ui.boxes.clear();
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    click(index);
    EXPECT_EQ(FIXErrCode, 92);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Function »" + command + "« not found.");
  }
  EXPECT_TRUE(ui.valueDialogs.empty());
  // Separators and the indexes without an item do nothing.
  for (int32_t index : {50, 80, 100, 109, 0, 999}) mnuShading_Click(index);
  EXPECT_TRUE(ui.valueDialogs.empty());
}

}  // namespace
}  // namespace qlb::test
