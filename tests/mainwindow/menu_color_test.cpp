// The Color menu as the menu table carries it out: the records of the plain items, the
// dialogs with their first values and memory (the start phases shared by the colour circle
// and the Brewer scheme), cancelling, and the disabled items.

#include "mainwindow/menu_color.h"

#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

// Clicks the Color items by index through the menu table and compares the dialogs shown and the
// command records sent with expected texts. Answers are queued before a click, in the order the
// dialogs will appear. The entered values are remembered between clicks, which some tests rely on
// and others undo with resetColorMenuMemory. Handlers and memory are restored after each test.
class ColorMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    resetColorMenuMemory();
  }
  void TearDown() override {
    setMenuHandlers(saved);
    resetColorMenuMemory();
    MenuTest::TearDown();
  }
  // The assertion leaves only this helper, so a missing row is reported as a failure while the
  // calling test goes on.
  void click(int32_t index) {
    const MenuItem* item = findMenuItem("mnuFarbe", index);
    ASSERT_NE(item, nullptr) << index;
    menuItemClick(*item);
  }
  // Caption, text and the rows in use of the k-th dialog.
  std::vector<std::string> dialog(size_t k) {
    // A dialog that was never shown makes at() throw, which fails the test instead of reading past
    // the end.
    const ValueDialogRequest& q = ui.valueDialogs.at(k);
    std::vector<std::string> rows{q.title, q.text};
    for (int i = 0; i < 4; ++i) {
      if (!q.caption[i].empty())
        rows.push_back(describeRow(q, i));
      else
        EXPECT_EQ(q.maximum[i], 0) << "unused row " << i + 1;
    }
    return rows;
  }
  std::vector<std::pair<std::string, MenuHandler>> saved;
};

TEST_F(ColorMenu, ItemsWithoutParametersSendTheirCommands) {
  const std::pair<int32_t, const char*> items[] = {
      {101, "Farbe trennen|NIL|0,0,0,0|0,0|||5,5"},
      {113, "Farbe RGB-verbinden|UNI|0,0,0,0|0,0|||5,5"},
      {114, "Farbe CMYK-verbinden|UNI|0,0,0,0|0,0|||5,5"},
      {115, "Farbe XY-verbinden|UNI|0,0,0,0|0,0|||5,5"},
      {132, "RGB in MONO transfor|UNI|0,0,0,0|0,0|||5,5"},
      {135, "RGB in XY transformieren|UNI|0,0,0,0|0,0|||5,5"},
      {142, "CMYK in MONO transfo|UNI|0,0,0,0|0,0|||5,5"},
      {143, "CMYK in RGB transformieren|UNI|0,0,0,0|0,0|||5,5"},
      {152, "XY in MONO transformieren|UNI|0,0,0,0|0,0|||5,5"},
      {153, "XY in RGB transformieren|UNI|0,0,0,0|0,0|||5,5"},
  };
  for (const auto& [index, record] : items) {
    sent.clear();
    click(index);
    EXPECT_EQ(sent, std::vector<std::string>{record}) << index;
  }
  EXPECT_TRUE(ui.valueDialogs.empty());
}

// Each case gives the expected dialog, the answer and the resulting record. Answers do not all
// land in the same place: for item 123 the values 200, 100, 50 become the pair 200,100 and a 50 in
// the last field, while item 134 puts 75 and 35 in the first group of four.
TEST_F(ColorMenu, DialogsOfferTheStartValuesAndSendWhatWasEntered) {
  struct Item {
    int32_t index;
    std::vector<std::string> dialog;
    std::initializer_list<double> answer;
    const char* record;
  };
  const Item items[] = {
      {123,
       {"MONO in RGB transformation", "Full tone intensities", "Red channel 0..255 = 255",
        "Green channel 0..255 = 255", "Blue channel 0..255 = 255"},
       {200, 100, 50},
       "MONO in RGB transfor|UNI|0,0,0,0|200,100|||50,5"},
      {124,
       {"MONO in CMYK transformation", "Full tone intensities", "Cyan-blue channel 0..255 = 0",
        "Magenta-red channel 0..255 = 0", "Yellow channel 0..255 = 0", "Black channel Kanal 0..255 = 255"},
       {10, 20, 30, 40},
       "MONO in CMYK transfo|UNI|0,0,0,0|10,20|||30,40"},
      {125,
       {"MONO in XY transformation", "Full tone intensities", "X channel 0..255 = 255", "Y channel 0..255 = 255"},
       {1, 2},
       "MONO in XY transformieren|UNI|0,0,0,0|1,2|||5,5"},
      {128,
       {"MONO in RGB transformation (color circle)", "Start phases in degree", "1st phase 0..360 = 0",
        "2nd phase 0..360 = 120", "3rd phase 0..360 = 240"},
       {10, 130, 250},
       "MONO in RGB (Farbkreis)|UNI|0,0,0,0|10,130|||250,5"},
      {134,
       {"RGB in CMYK transformation", "", "Black start point (%) 50..100 = 75",
        "Under color reduction (UCR) in % 0..100 = 35"},
       {75, 35},
       "RGB in CMYK transformieren|UNI|75,35,0,0|0,0|||5,5"},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.index);
    // Every case must see the start values, whatever the case before it entered.
    resetColorMenuMemory();
    ui.valueDialogs.clear();
    sent.clear();
    // Overwritten with a sentinel, so that a value left by the previous item cannot pass for one
    // set by this click.
    CmdParD1 = CmdParD2 = kCellSentinel;
    ui.valueAnswers.push_back(accept(item.answer));
    click(item.index);
    ASSERT_EQ(ui.valueDialogs.size(), 1u);
    EXPECT_EQ(dialog(0), item.dialog);
    EXPECT_EQ(sent, std::vector<std::string>{item.record});
  }
  // The list is cleared for every case, so entry 0 is the dialog of the last one, item 134.
  EXPECT_TRUE(ui.valueDialogs[0].integer);  // black generation asks whole numbers
}

TEST_F(ColorMenu, EnteredValuesAreOfferedAgainAndThePhasesAreShared) {
  // The phases entered for item 128 must turn up as the offer of item 158.
  ui.valueAnswers.push_back(accept({10, 130, 250}));
  click(128);
  ui.valueAnswers.push_back(accept({1, 2, 3}));
  click(158);
  ASSERT_EQ(ui.valueDialogs.size(), 2u);
  EXPECT_EQ(dialog(1), (std::vector<std::string>{"XY in RGB transformation (Brewer coloring)", "Start phases in degree",
                                                 "1st phase 0..360 = 10", "2nd phase 0..360 = 130",
                                                 "3rd phase 0..360 = 250"}));
  EXPECT_EQ(sent.back(), "XY in RGB (Brewer)|UNI|0,0,0,0|1,2|||3,5");
  // The sharing works both ways: the 3 entered in item 158 is now offered by item 128. The answer
  // queued here only closes that dialog.
  ui.valueAnswers.push_back(accept({1, 2, 3}));
  click(128);
  EXPECT_EQ(describeRow(ui.valueDialogs[2], 2), "3rd phase 0..360 = 3");

  // A remembered 0 must be offered as 0 and not fall back to the start value 35. The second click
  // on item 134 opens the fifth dialog of this test, hence index 4 below.
  ui.valueAnswers.push_back(accept({60, 0}));
  click(134);
  ui.valueAnswers.push_back(accept({60, 0}));
  click(134);
  EXPECT_EQ(describeRow(ui.valueDialogs[4], 0), "Black start point (%) 50..100 = 60");
  EXPECT_EQ(describeRow(ui.valueDialogs[4], 1), "Under color reduction (UCR) in % 0..100 = 0");
}

TEST_F(ColorMenu, CancelSendsNothingAndKeepsTheValues) {
  // These are the items with a dialog; each takes the one cancel queued for it.
  for (int32_t index : {123, 124, 125, 128, 134, 158}) {
    SCOPED_TRACE(index);
    ui.valueAnswers.push_back(cancel());
    click(index);
    EXPECT_TRUE(sent.empty());
  }
  // The offer is checked, not the answer: 255 shows that the cancelled dialog for item 123 left
  // its start value alone.
  ui.valueAnswers.push_back(accept({255, 255, 255}));
  click(123);
  EXPECT_EQ(describeRow(ui.valueDialogs.back(), 0), "Red channel 0..255 = 255");
}

TEST_F(ColorMenu, DisabledItemsAndIndexesWithoutARowDoNothing) {
  for (int32_t index : {122, 133, 144}) {
    const MenuItem* item = findMenuItem("mnuFarbe", index);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(menuEnabledNow(*item));
    // Tried by both routes: through the table, and by calling the handler directly, where the
    // table's enabled state is not consulted by the test.
    click(index);
    mnuFarbe_Click(index);
  }
  // Called directly, because click() asserts that the index has a row in the table.
  for (int32_t index : {110, 120, 150, 0, 999}) mnuFarbe_Click(index);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(ui.valueDialogs.empty());
}

}  // namespace
}  // namespace qlb::test
