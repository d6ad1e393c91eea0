// The Arithmetics menu's copy and broadening items as the menu table carries them out: their
// dialogs, the values each remembers on its own, cancelling, and the two alpha items of the
// Extras menu.

#include "mainwindow/menu_overlay.h"

#include "mainwindow/menu_extras.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

// Opens overlay items through the menu table and checks two things for each: the dialog request
// handed to the platform and the record that follows an accepted answer. Most tests click an item
// again with a cancelled answer, because the rows of that later dialog are the way to see what was
// remembered. The remembered values outlive a single click and a single test, so they are reset in
// both SetUp and TearDown. A queued answer has to be in place before each click that opens a
// dialog.
class OverlayMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    resetOverlayMenuMemory();
  }
  void TearDown() override {
    setMenuHandlers(saved);
    resetOverlayMenuMemory();
    MenuTest::TearDown();
  }
  void click(const char* control) {
    const MenuItem* item = findMenuItem(control);
    // A failed ASSERT leaves only this helper, not the test that called it, so the control's name
    // is added to tell which click was lost.
    ASSERT_NE(item, nullptr) << control;
    menuItemClick(*item);
  }
  // Needs at least one recorded dialog, since back() on an empty vector is undefined.
  const ValueDialogRequest& lastDialog() const { return ui.valueDialogs.back(); }
  std::vector<std::pair<std::string, MenuHandler>> saved;
};

TEST_F(OverlayMenu, ForegroundCopyRemembersItsWeight) {
  ui.valueAnswers.push_back(accept({70}));
  click("mnuAriEinkopieren");
  ASSERT_EQ(ui.valueDialogs.size(), 1u);
  EXPECT_EQ(lastDialog().title, "Foreground copy");
  EXPECT_EQ(lastDialog().text, "Weight, 0=full transparent, 100=full opaque ...");
  EXPECT_EQ(describeRow(lastDialog(), 0), "Weight in %  0..100 = 50");
  // The dialog has four rows; those without a use carry an empty caption and the range 0..0.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(describeRow(lastDialog(), i), " 0..0 = 0");
  EXPECT_EQ(sent, std::vector<std::string>{"Einkopieren|BIN|70,0,0,0|0,0|||5,5"});

  sent.clear();
  ui.valueAnswers.push_back(cancel());
  click("mnuAriEinkopieren");
  EXPECT_EQ(describeRow(lastDialog(), 0), "Weight in %  0..100 = 70");
  EXPECT_TRUE(sent.empty());
  // The first cancel showed that the accepted 70 was kept; this second one shows that cancelling
  // did not change it.
  ui.valueAnswers.push_back(cancel());
  click("mnuAriEinkopieren");
  EXPECT_EQ(describeRow(lastDialog(), 0), "Weight in %  0..100 = 70");
}

TEST_F(OverlayMenu, BackgroundCopyFirstOffersItsMaximum) {
  ui.valueAnswers.push_back(cancel());
  click("mnuAriUnterlegen");
  EXPECT_EQ(lastDialog().title, "Background copy");
  EXPECT_EQ(lastDialog().text, "Amplify too less foreground values with ...");
  // The first-use 50 lies above the row's range; the dialog offers it as 25, and the abort
  // leaves 25 remembered.
  EXPECT_EQ(describeRow(lastDialog(), 0), "Percent (0=no 25=1/4) 0..25 = 50");
  EXPECT_TRUE(sent.empty());

  ui.valueAnswers.push_back(accept({25}));
  click("mnuAriUnterlegen");
  // Nothing had been accepted when this dialog opened, so the 25 can only come from the aborted
  // one before it.
  EXPECT_EQ(describeRow(lastDialog(), 0), "Percent (0=no 25=1/4) 0..25 = 25");
  EXPECT_EQ(sent, std::vector<std::string>{"Unterlegen|BIN|25,0,0,0|0,0|||5,5"});
}

TEST_F(OverlayMenu, TheTwoBroadeningsRememberSeparately) {
  struct Item {
    const char* control;
    const char* caption;
    const char* command;
  };
  const Item items[] = {{"mnuAriFreistellenCol", "Multicolor broadening", "Freistellen/Farbe"},
                        {"mnuAriFreistellenBin", "Black-white broadening", "Freistellen/Schwarz-weiß"}};
  for (const Item& item : items) {
    SCOPED_TRACE(item.control);
    sent.clear();
    // Both items get the same answer, so with a shared memory the second would open with 5, 60, 70
    // instead of 2, 50, 50.
    ui.valueAnswers.push_back(accept({5, 60, 70}));
    click(item.control);
    const ValueDialogRequest& q = lastDialog();
    EXPECT_EQ(q.title, item.caption);
    EXPECT_EQ(q.text, "Width, opacity and durability ...");
    // The first use starts from 2, 50, 50 also after the other item was given 5, 60, 70.
    EXPECT_EQ(describeRow(q, 0), "Broadening pixel 0..20 = 2");
    EXPECT_EQ(describeRow(q, 1), "Opacity in % (100=full) 0..100 = 50");
    EXPECT_EQ(describeRow(q, 2), "Durability in % (100=binary) 0..100 = 50");
    EXPECT_EQ(describeRow(q, 3), " 0..0 = 0");
    // The three answers fill the first three integer parameters in row order, and the fourth stays
    // 0.
    EXPECT_EQ(sent, std::vector<std::string>{std::string(item.command) + "|BIN|5,60,70,0|0,0|||5,5"});
  }
  sent.clear();
  ui.valueAnswers.push_back(cancel());
  click("mnuAriFreistellenCol");
  // The first item is opened again after the second was used, and still has the values it was
  // given itself.
  EXPECT_EQ(describeRow(lastDialog(), 0), "Broadening pixel 0..20 = 5");
  EXPECT_EQ(describeRow(lastDialog(), 2), "Durability in % (100=binary) 0..100 = 70");
  EXPECT_TRUE(sent.empty());
}

TEST_F(OverlayMenu, AlphaItemsOfTheExtrasMenuSendTheirCommands) {
  // Calls the handler directly by index, without the table lookup; both records carry zero
  // parameters because no dialog supplies any.
  mnuExtras_Click(110);
  mnuExtras_Click(112);
  EXPECT_EQ(sent, (std::vector<std::string>{"Alphaseparation|UNI|0,0,0,0|0,0|||5,5",
                                            "Alphavalidierung|UNI|0,0,0,0|0,0|||5,5"}));
  EXPECT_TRUE(ui.valueDialogs.empty());
}

TEST_F(OverlayMenu, IntelligentBroadeningAsksDurabilityFrom25) {
  ui.valueAnswers.push_back(accept({4, 30, 80}));
  click("mnuAriFreistellenPro");
  ASSERT_EQ(ui.valueDialogs.size(), 1u);
  EXPECT_EQ(lastDialog().title, "Intelligent broadening");
  EXPECT_EQ(lastDialog().text, "Width, minimal grey value difference and durability ...");
  EXPECT_EQ(describeRow(lastDialog(), 0), "Broadening pixel 0..20 = 2");
  EXPECT_EQ(describeRow(lastDialog(), 1), "Min. difference in %  0..100 = 50");
  // The lower bound is 25 here, while the two other broadenings let durability go down to 0.
  EXPECT_EQ(describeRow(lastDialog(), 2), "Durability in % (100=full) 25..100 = 50");
  // Stops the test if nothing was sent, because sent[0] below would then be out of range.
  ASSERT_EQ(sent.size(), 1u);
  // The first 30 characters end with the bar after the four integers, so the rest of the record is
  // left out of this comparison.
  EXPECT_EQ(sent[0].substr(0, 30), "Freistellen/Pro|BIN|4,30,80,0|");

  sent.clear();
  ui.valueAnswers.push_back(cancel());
  click("mnuAriFreistellenPro");
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(describeRow(lastDialog(), 0), "Broadening pixel 0..20 = 4");
  EXPECT_EQ(describeRow(lastDialog(), 2), "Durability in % (100=full) 25..100 = 80");
  // The multicolour broadening keeps its own values.
  ui.valueAnswers.push_back(cancel());
  click("mnuAriFreistellenCol");
  // 2 is the first-use value; a memory shared with the intelligent broadening would show its 4.
  EXPECT_EQ(describeRow(lastDialog(), 0), "Broadening pixel 0..20 = 2");
}

}  // namespace
}  // namespace qlb::test
