// The Huge-images menu: items that only send, and the items with dialogs, their kept
// values and abort texts.

#include "mainwindow/menu_huge.h"

#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

// Clicks entries of the Huge-images menu by index with scripted answers and compares the sent
// records, dialog texts and status texts with fixed expectations. Each test starts with the menu's
// remembered values reset, and the handler table found at the start is restored at the end.
// Several tests click repeatedly without clearing the dialog lists, so their indexes count through
// the whole test in click order.
class HugeMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Taken before registration, which changes a table that other tests share.
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    resetHugeMenuMemory();
  }
  // Restores the handlers and forgets the kept values before the base class removes the command
  // sender.
  void TearDown() override {
    setMenuHandlers(saved);
    resetHugeMenuMemory();
    MenuTest::TearDown();
  }
  // Looks the entry up first and reports a missing index as a failure instead of dereferencing
  // null. The assertion leaves only this helper; the calling test goes on.
  void click(int32_t index) {
    const MenuItem* item = findMenuItem("mnuRiesenbild", index);
    ASSERT_NE(item, nullptr) << index;
    menuItemClick(*item);
  }
  std::vector<std::pair<std::string, MenuHandler>> saved;
};

TEST_F(HugeMenu, ImportAndExportItemsOnlySend) {
  // Both text fields are empty and all numbers are 0: these commands carry nothing but their name
  // and kind.
  const std::pair<int32_t, const char*> items[] = {
      {17, "BMP zu Riesenbild|NIL|0,0,0,0|0,0|||5,5"},
      {19, "Riesenbild zu BMP|NIL|0,0,0,0|0,0|||5,5"},
      {25, "Tiff zu Riesenbild|NIL|0,0,0,0|0,0|||5,5"},
      {27, "Riesenbild zu Tiff|NIL|0,0,0,0|0,0|||5,5"},
  };
  for (const auto& [index, record] : items) {
    sent.clear();
    click(index);
    EXPECT_EQ(sent, std::vector<std::string>{record}) << index;
  }
  // Nothing was cleared in the loop except the records, so this speaks for all four items.
  EXPECT_TRUE(ui.fileDialogs.empty());
  EXPECT_TRUE(ui.valueDialogs.empty());
}

TEST_F(HugeMenu, SplitOffersFourByFourFirstAndThenTheLastConfirmed) {
  ui.fileAnswers.push_back(ScriptedPlatform::file("/d/dem.fix"));
  // Neither number equals the default 4 and they differ from each other, so a swapped or ignored
  // value would show in the record as well as in the next dialog.
  ui.valueAnswers.push_back(accept({10, 3}));
  click(31);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Source huge-image to split into tiles");
  ASSERT_EQ(ui.valueDialogs.size(), 1u);
  const ValueDialogRequest& q = ui.valueDialogs[0];
  EXPECT_TRUE(q.integer);
  EXPECT_EQ(q.title, "Split huge-images into tiles");
  EXPECT_EQ(describeRow(q, 0), "Number of tiles X 1..250 = 4");
  EXPECT_EQ(describeRow(q, 1), "Number of tiles Y 1..250 = 4");
  // The tile counts go to L1 and L2 in dialog order, and the path to T1.
  EXPECT_EQ(sent, std::vector<std::string>{"Riesenbild kache|NIL|10,3,0,0|0,0|/d/dem.fix||5,5"});

  // A cancelled value dialog sends nothing, says nothing and keeps the values.
  ui.fileAnswers.push_back(ScriptedPlatform::file("/d/dem.fix"));
  ui.valueAnswers.push_back(cancel());
  // The history is emptied so that the search below covers this click alone.
  ui.statusHistory.clear();
  click(31);
  EXPECT_EQ(describeRow(ui.valueDialogs[1], 0), "Number of tiles X 1..250 = 10");
  EXPECT_EQ(describeRow(ui.valueDialogs[1], 1), "Number of tiles Y 1..250 = 3");
  EXPECT_EQ(sent.size(), 1u);
  // A cancelled file dialog writes an abort text, a cancelled value dialog does not. The loop also
  // passes when no status was written at all.
  for (const std::string& s : ui.statusHistory) EXPECT_EQ(s.find("Aborted"), std::string::npos) << s;

  ui.fileAnswers.push_back(ScriptedPlatform::file("/d/dem.fix"));
  ui.valueAnswers.push_back(accept({10, 3}));
  click(31);
  // The second dialog showed that confirming stores the values; this third one shows that the
  // cancel in between did not set them back to 4.
  EXPECT_EQ(describeRow(ui.valueDialogs[2], 0), "Number of tiles X 1..250 = 10");
}

TEST_F(HugeMenu, RebuildSendsTheChosenTile) {
  // The name contains a percent sign and must reach the command unchanged, not be read as a
  // format.
  ui.fileAnswers.push_back(ScriptedPlatform::file("/d/dem_%d004.fix"));
  click(33);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "South east tile file name (highest suffix) to rebuilt to huge-image");
  // Position 0 means that the filter list starts with the fiximages; later entries are not
  // checked.
  EXPECT_EQ(ui.fileDialogs[0].filter.find("Fiximages|*.fix"), 0u);
  EXPECT_TRUE(ui.valueDialogs.empty());
  EXPECT_EQ(sent, std::vector<std::string>{"Riesenbild aufba|NIL|0,0,0,0|0,0|/d/dem_%d004.fix||5,5"});
}

TEST_F(HugeMenu, ReduceAndEnlargeAskSourceTargetAndNumbers) {
  ui.fileAnswers.push_back(ScriptedPlatform::file("/d/big.fix"));
  ui.fileAnswers.push_back(ScriptedPlatform::file("/d/small.fix"));
  // The first value is the reduction factor and the second the filter number, sent as L1 = 4 and
  // L2 = 2.
  ui.valueAnswers.push_back(accept({4, 2}));
  click(51);
  ASSERT_EQ(ui.fileDialogs.size(), 2u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Source huge-image ro reduce");
  EXPECT_EQ(ui.fileDialogs[1].title, "Target huge-image file");
  EXPECT_EQ(ui.fileDialogs[1].filter.find("Fiximages|*.fix"), 0u);
  ASSERT_EQ(ui.valueDialogs.size(), 1u);
  EXPECT_EQ(ui.valueDialogs[0].title, "Reduce huge-image");
  EXPECT_EQ(describeRow(ui.valueDialogs[0], 0), "Reduction factor 1..20 = 2");
  EXPECT_EQ(describeRow(ui.valueDialogs[0], 1), "Filter (without/Gauss-3/Gauss-5/Vunt) 0..3 = 1");

  ui.fileAnswers.push_back(ScriptedPlatform::file("/d/small.fix"));
  ui.fileAnswers.push_back(ScriptedPlatform::file("/d/big.fix"));
  // Only the factor is entered here; the record below must show 3 in L1 and 0 in the other three
  // numbers.
  ui.valueAnswers.push_back(accept({3}));
  click(53);
  // Dialogs 0 and 1 belonged to the reduction, so the enlargement's source and target are 2 and 3.
  EXPECT_EQ(ui.fileDialogs[2].title, "Source huge-image file to enlarge");
  EXPECT_EQ(ui.fileDialogs[3].title, "Target huge-image file");
  EXPECT_EQ(ui.valueDialogs[1].title, "Enlarge huge-image");
  EXPECT_EQ(describeRow(ui.valueDialogs[1], 0), "Enlargement 1..20 = 2");
  EXPECT_EQ(sent, (std::vector<std::string>{
                      "Riesenbild verkleinern|NIL|4,2,0,0|0,0|/d/big.fix|/d/small.fix|5,5",
                      "Riesenbild vergrößern|NIL|3,0,0,0|0,0|/d/small.fix|/d/big.fix|5,5"}));

  // The confirmed numbers are offered next time; a cancelled value dialog sends nothing.
  for (int32_t index : {51, 53}) {
    ui.fileAnswers.push_back(ScriptedPlatform::file("/d/a.fix"));
    ui.fileAnswers.push_back(ScriptedPlatform::file("/d/b.fix"));
    ui.valueAnswers.push_back(cancel());
    click(index);
  }
  // The value dialogs 2 and 3 come from the loop, in its order: first the reduction, then the
  // enlargement. The two items keep their factors apart, 4 for one and 3 for the other.
  EXPECT_EQ(describeRow(ui.valueDialogs[2], 0), "Reduction factor 1..20 = 4");
  EXPECT_EQ(describeRow(ui.valueDialogs[2], 1), "Filter (without/Gauss-3/Gauss-5/Vunt) 0..3 = 2");
  EXPECT_EQ(describeRow(ui.valueDialogs[3], 0), "Enlargement 1..20 = 3");
  // The two confirmed uses sent one record each, and the two cancelled ones added none.
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(HugeMenu, BandItemsSendTheChosenFile) {
  ui.fileAnswers.push_back(ScriptedPlatform::file("/d/ortho.fix"));
  click(61);
  ui.fileAnswers.push_back(ScriptedPlatform::file("/d/ortho_#0003.fix"));
  click(63);
  // One file dialog per item: the item that combines asks only for the last band's file, not for
  // each band.
  ASSERT_EQ(ui.fileDialogs.size(), 2u);
  EXPECT_EQ(ui.fileDialogs[0].title, "Source huge-image to separate into single bands");
  EXPECT_EQ(ui.fileDialogs[1].title, "File name of last single band to combine to huge-image");
  EXPECT_TRUE(ui.valueDialogs.empty());
  EXPECT_EQ(sent, (std::vector<std::string>{"Riesenbild separieren|NIL|0,0,0,0|0,0|/d/ortho.fix||5,5",
                                            "Riesenbild kombinieren|NIL|0,0,0,0|0,0|/d/ortho_#0003.fix||5,5"}));
}

TEST_F(HugeMenu, CancelledFileDialogsWriteTheAbortTexts) {
  // The order matters: entries 2 and 3, the reduction and the enlargement, are picked out by
  // position again below.
  const std::pair<int32_t, const char*> items[] = {
      {31, "Split huge-image into tiles: Aborted"},
      {33, "Rebuild huge-image from tiles: Aborted"},
      {51, "Reduce huge-image: Aborted"},
      {53, "Enlarge huge-image: Aborted"},
      {61, "Separate huge-image into single bands: Aborted"},
      {63, "Combine huge-image from single bands: Aborted"},
  };
  for (const auto& [index, text] : items) {
    ui.fileAnswers.push_back(FileDialogResult{});
    click(index);
    EXPECT_EQ(ui.statusText(), text);
  }
  // The target dialogs of the reduction and enlargement, cancelled.
  for (const auto& [index, text] : {items[2], items[3]}) {
    ui.statusHistory.clear();
    // The source is accepted so that the cancel falls on the target dialog. The abort text must be
    // the same as for a cancelled source.
    ui.fileAnswers.push_back(ScriptedPlatform::file("/d/a.fix"));
    ui.fileAnswers.push_back(FileDialogResult{});
    click(index);
    EXPECT_EQ(ui.statusText(), text);
  }
  EXPECT_TRUE(sent.empty());
  // No item gets as far as its value dialog once one of its file dialogs was cancelled.
  EXPECT_TRUE(ui.valueDialogs.empty());
}

}  // namespace
}  // namespace qlb::test
