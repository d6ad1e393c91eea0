// The Extras menu: the dispatcher by item index (registered items, the table's own
// behaviour for the others, indexes it does not have) and the register items "Copy
// register" and "Change registers" with their dialogs, repeats and remembered pair.

#include "fix/header.h"
#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "mainwindow/toolbar.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

class ExtrasMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    savedHandlers = menuHandlers();
    registerMainWindowMenuHandlers();
    // Registers 2 and 5 hold 3 x 2 images of one grey value each; RM00 is 4 x 1.
    fill(0, 4, 1, 7);
    fill(2, 3, 2, 20);
    fill(5, 3, 2, 50);
  }
  void TearDown() override {
    setMenuHandlers(savedHandlers);
    registerRegisterExtrasItems();
    registerExtrasItem(99, {});
    MenuTest::TearDown();
  }
  static void fill(int32_t reg, int32_t x, int32_t y, float value) {
    RMMatrix(reg).redimImage(x, y, 1);
    RMMatrix(reg).fill(value);
    int32_t cx = x, cy = y;
    uint8_t bands = 1;
    FIXHdrInit(RMHdr[reg], cx, cy, bands, 0, "BYTE");
    RMUsed[reg] = -1;
  }
  // Caption and rows of the k-th value dialog.
  std::vector<std::string> dialog(size_t k) {
    const ValueDialogRequest& q = ui.valueDialogs.at(k);
    std::vector<std::string> d{q.title + " [" + q.text + "]" + (q.integer ? " int" : " real")};
    for (int i = 0; i < 4; ++i) d.push_back(describeRow(q, i));
    return d;
  }
  std::vector<std::pair<std::string, MenuHandler>> savedHandlers;
};

TEST_F(ExtrasMenu, RegisterControlTableFromTheMenuAndTheToolbarIsModeless) {
  mnuExtras_Click(10);
  TSchaltflächenleiste_Click(51);
  EXPECT_EQ(ui.shownWindows, (std::vector<std::pair<std::string, bool>>{{"QFDIARMN", false}, {"QFDIARMN", false}}));
  EXPECT_TRUE(sent.empty());
  ui.windowsAvailable = false;
  mnuExtras_Click(10);
  EXPECT_EQ(ui.statusText(), "Quelba - Image register control form: not available.");
}

TEST_F(ExtrasMenu, CopyRegisterAsksAgainWhileSourceEqualsTargetAndCopiesDirectly) {
  ui.valueAnswers = {accept({3, 3}), accept({2, 5})};
  menuItemClick(*findMenuItem("mnuExtras", 18));
  ASSERT_EQ(ui.valueDialogs.size(), 2u);
  // Both dialogs start at 0 and 0: nothing of the equal pair is kept.
  for (size_t k : {0u, 1u})
    EXPECT_EQ(dialog(k), (std::vector<std::string>{"Copy an image register [] int", "Source register 0..31 = 0",
                                                   "Target register 0..31 = 0", " 0..0 = 0", " 0..0 = 0"}));
  EXPECT_EQ(RMHdr[5].ImgXXXX, 3);
  EXPECT_EQ(RMMatrix(5)(1, 1, 1), 20.0f);
  EXPECT_EQ(RMMatrix(2)(3, 2, 1), 20.0f);
  EXPECT_EQ(FIXErrCode, 0);
  // Directly, not through the engine: no command, no undo copy, no redisplay.
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(RMUsed[4], 0);
  EXPECT_TRUE(ui.shownRegisters.empty());

  // The next click starts at 0 and 0 again; a copy into the accumulator marks it changed.
  RMAccChanged = 0;
  RMMatrix(5).fill(50);
  ui.valueAnswers = {accept({5, 0})};
  mnuExtras_Click(18);
  EXPECT_EQ(dialog(2)[1], "Source register 0..31 = 0");
  EXPECT_EQ(RMHdr[0].ImgXXXX, 3);
  EXPECT_EQ(RMMatrix(0)(2, 2, 1), 50.0f);
  EXPECT_EQ(RMAccChanged, -1);
}

TEST_F(ExtrasMenu, CopyRegisterCancelledOrFromAnEmptyRegisterLeavesTheTargetAlone) {
  ui.valueAnswers = {accept({4, 4}), cancel()};
  mnuExtras_Click(18);
  EXPECT_EQ(ui.valueDialogs.size(), 2u);
  EXPECT_EQ(ui.statusHistory, std::vector<std::string>{});

  ui.valueAnswers = {accept({9, 5})};
  mnuExtras_Click(18);
  EXPECT_EQ(FIXErrCode, 57);
  EXPECT_EQ(ui.statusText(), "Image copy error: Empty source image (9).");
  EXPECT_EQ(RMMatrix(5)(1, 1, 1), 50.0f);
}

TEST_F(ExtrasMenu, ChangeRegistersKeepsTheLastPairEnteredEvenWhenEqual) {
  ui.valueAnswers = {accept({2, 2}), accept({2, 5})};
  menuItemClick(*findMenuItem("mnuExtras", 20));
  ASSERT_EQ(ui.valueDialogs.size(), 2u);
  EXPECT_EQ(dialog(0), (std::vector<std::string>{"Swap two image registers [] int", "Register A 0..31 = 0",
                                                 "Register B 0..31 = 0", " 0..0 = 0", " 0..0 = 0"}));
  // The equal pair comes back as it was entered.
  EXPECT_EQ(dialog(1)[1], "Register A 0..31 = 2");
  EXPECT_EQ(dialog(1)[2], "Register B 0..31 = 2");
  EXPECT_EQ(RMMatrix(2)(1, 1, 1), 50.0f);
  EXPECT_EQ(RMMatrix(5)(1, 1, 1), 20.0f);
  EXPECT_TRUE(sent.empty());

  // The next click offers 2 and 5; a cancel keeps them and swaps nothing.
  ui.valueAnswers = {cancel()};
  mnuExtras_Click(20);
  EXPECT_EQ(dialog(2)[1], "Register A 0..31 = 2");
  EXPECT_EQ(dialog(2)[2], "Register B 0..31 = 5");
  EXPECT_EQ(RMMatrix(2)(1, 1, 1), 50.0f);

  // A swap with the accumulator swaps its file name too and marks it changed.
  RMFile[0] = "/data/acc.fix";
  RMFile[5] = "";
  RMAccChanged = 0;
  ui.valueAnswers = {accept({0, 5})};
  mnuExtras_Click(20);
  EXPECT_EQ(RMMatrix(0)(1, 1, 1), 20.0f);
  EXPECT_EQ(RMMatrix(5)(4, 1, 1), 7.0f);
  EXPECT_EQ(RMFile[5], "/data/acc.fix");
  EXPECT_EQ(RMAccChanged, -1);

  resetExtrasMenuMemory();
  ui.valueAnswers = {cancel()};
  mnuExtras_Click(20);
  EXPECT_EQ(dialog(4)[1], "Register A 0..31 = 0");
}

TEST_F(ExtrasMenu, DispatcherRunsRegisteredItemsAndLeavesTheOthersToTheTable) {
  // An item registered later (as another subsystem does) is reached by menu and by index;
  // a new registration replaces the old one.
  std::vector<std::string> calls;
  registerExtrasItem(81, [&] { calls.push_back("first"); });
  registerExtrasItem(81, [&] { calls.push_back("graticule"); });
  registerExtrasItem(99, [&] { calls.push_back("unlisted"); });
  menuItemClick(*findMenuItem("mnuExtras", 81));
  menuDispatch("mnuExtras", 81);
  mnuExtras_Click(99);
  EXPECT_EQ(calls, (std::vector<std::string>{"graticule", "graticule", "unlisted"}));
  EXPECT_TRUE(hasExtrasItem(18));
  registerExtrasItem(81, {});
  EXPECT_FALSE(hasExtrasItem(81));

  // Without a registered handler: plain commands go out as the table gives them, a handler
  // item whose work is missing says so, submenus and unknown indexes do nothing.
  mnuExtras_Click(78);
  EXPECT_EQ(sent, std::vector<std::string>{"Bytes tauschen|UNI|1,0,0,0|0,0|||5,5"});
  registerExtrasItem(85, {});
  mnuExtras_Click(85);
  EXPECT_EQ(ui.statusText(), "RT debugger: not available.");
  const size_t statuses = ui.statusHistory.size();
  for (int i : {0, 30, 62, 79, 180, 200, 1000, -1}) mnuExtras_Click(i);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(ui.statusHistory.size(), statuses);
  EXPECT_TRUE(ui.valueDialogs.empty());
}

}  // namespace
}  // namespace qlb::test
