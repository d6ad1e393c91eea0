// The Arithmetics menu as the menu table carries it out: the plain items' records, the
// weighted addition's dialog with its memory, and cancelling it.

#include "mainwindow/menu_arithmetics.h"

#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

// Drives the Arithmetics items through the menu table: an item is looked up by its control name,
// handed to menuItemClick, and the command it issues is read back as a text record from `sent`.
// Dialog answers are queued before a click, and the dialogs shown are inspected after it. Handlers
// and remembered weights outlive a test, so both are put back around each one.
class ArithmeticsMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Taken before registration, so that TearDown restores the handlers as they stood before this
    // test.
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    resetArithmeticsMenuMemory();
  }
  void TearDown() override {
    setMenuHandlers(saved);
    resetArithmeticsMenuMemory();
    MenuTest::TearDown();
  }
  void click(const char* control) {
    const MenuItem* item = findMenuItem(control);
    ASSERT_NE(item, nullptr) << control;
    menuItemClick(*item);
  }
  std::vector<std::pair<std::string, MenuHandler>> saved;
};

TEST_F(ArithmeticsMenu, PlainItemsSendTheirCommands) {
  const std::pair<const char*, const char*> items[] = {
      {"mnuBildAdd", "Add|BIN|0,0,0,0|0,0|||5,5"},
      {"mnuAriMAdd", "MAdd|BIN|0,0,0,0|0,0|||5,5"},
      {"mnuAGADOperator", "AGAD|TRI|0,0,0,0|0,0|||5,5"},
  };
  for (const auto& [control, record] : items) {
    // Records accumulate from click to click, and the comparison expects exactly one.
    sent.clear();
    click(control);
    EXPECT_EQ(sent, std::vector<std::string>{record}) << control;
  }
  EXPECT_TRUE(ui.valueDialogs.empty());
}

TEST_F(ArithmeticsMenu, WeightedAdditionRemembersItsWeights) {
  // 60 and 50 add up to 110: the sum of 100 is only a recommendation, and the weights go out
  // unscaled as 0.6 and 0.5.
  ui.valueAnswers.push_back(accept({60, 50}));
  click("mnuAriGAdd2");
  ASSERT_EQ(ui.valueDialogs.size(), 1u);
  const ValueDialogRequest& q = ui.valueDialogs[0];
  EXPECT_EQ(q.title, "Weighted addition");
  EXPECT_EQ(q.text, "Weights, sum should be 100 % ...");
  // 75 and 25 are the first offer after the memory reset in SetUp.
  EXPECT_EQ(describeRow(q, 0), "Weight #1 (%) 0..100 = 75");
  EXPECT_EQ(describeRow(q, 1), "Weight #2 (%) 0..100 = 25");
  EXPECT_EQ(q.caption[2], "");
  EXPECT_EQ(q.caption[3], "");
  EXPECT_EQ(sent, std::vector<std::string>{"AriGAdd2|BIN|0,0,0,0|0.6,0.5|||5,5"});

  // Offered again next time; a cancel sends nothing.
  sent.clear();
  ui.valueAnswers.push_back(cancel());
  click("mnuAriGAdd2");
  ASSERT_EQ(ui.valueDialogs.size(), 2u);
  EXPECT_EQ(describeRow(ui.valueDialogs[1], 0), "Weight #1 (%) 0..100 = 60");
  EXPECT_EQ(describeRow(ui.valueDialogs[1], 1), "Weight #2 (%) 0..100 = 50");
  EXPECT_TRUE(sent.empty());
}

}  // namespace
}  // namespace qlb::test
