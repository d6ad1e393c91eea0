// The Huge-images menu: items that only send, the split and rebuild items with their
// dialogs, kept values and abort texts.

#include "mainwindow/menu_huge.h"

#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

class HugeMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    saved = menuHandlers();
    registerMainWindowMenuHandlers();
    resetHugeMenuMemory();
  }
  void TearDown() override {
    setMenuHandlers(saved);
    resetHugeMenuMemory();
    MenuTest::TearDown();
  }
  void click(int32_t index) {
    const MenuItem* item = findMenuItem("mnuRiesenbild", index);
    ASSERT_NE(item, nullptr) << index;
    menuItemClick(*item);
  }
  std::vector<std::pair<std::string, MenuHandler>> saved;
};

TEST_F(HugeMenu, ImportAndExportItemsOnlySend) {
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
  EXPECT_TRUE(ui.fileDialogs.empty());
  EXPECT_TRUE(ui.valueDialogs.empty());
}

TEST_F(HugeMenu, SplitOffersFourByFourFirstAndThenTheLastConfirmed) {
  ui.fileAnswers.push_back(ScriptedPlatform::file("/d/dem.fix"));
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
  EXPECT_EQ(sent, std::vector<std::string>{"Riesenbild kache|NIL|10,3,0,0|0,0|/d/dem.fix||5,5"});

  // A cancelled value dialog sends nothing, says nothing and keeps the values.
  ui.fileAnswers.push_back(ScriptedPlatform::file("/d/dem.fix"));
  ui.valueAnswers.push_back(cancel());
  ui.statusHistory.clear();
  click(31);
  EXPECT_EQ(describeRow(ui.valueDialogs[1], 0), "Number of tiles X 1..250 = 10");
  EXPECT_EQ(describeRow(ui.valueDialogs[1], 1), "Number of tiles Y 1..250 = 3");
  EXPECT_EQ(sent.size(), 1u);
  for (const std::string& s : ui.statusHistory) EXPECT_EQ(s.find("Aborted"), std::string::npos) << s;

  ui.fileAnswers.push_back(ScriptedPlatform::file("/d/dem.fix"));
  ui.valueAnswers.push_back(accept({10, 3}));
  click(31);
  EXPECT_EQ(describeRow(ui.valueDialogs[2], 0), "Number of tiles X 1..250 = 10");
}

TEST_F(HugeMenu, RebuildSendsTheChosenTile) {
  ui.fileAnswers.push_back(ScriptedPlatform::file("/d/dem_%d004.fix"));
  click(33);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].title, "South east tile file name (highest suffix) to rebuilt to huge-image");
  EXPECT_EQ(ui.fileDialogs[0].filter.find("Fiximages|*.fix"), 0u);
  EXPECT_TRUE(ui.valueDialogs.empty());
  EXPECT_EQ(sent, std::vector<std::string>{"Riesenbild aufba|NIL|0,0,0,0|0,0|/d/dem_%d004.fix||5,5"});
}

TEST_F(HugeMenu, CancelledFileDialogsWriteTheAbortTexts) {
  const std::pair<int32_t, const char*> items[] = {
      {31, "Split huge-image into tiles: Aborted"},
      {33, "Rebuild huge-image from tiles: Aborted"},
  };
  for (const auto& [index, text] : items) {
    ui.fileAnswers.push_back(FileDialogResult{});
    click(index);
    EXPECT_EQ(ui.statusText(), text);
  }
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(ui.valueDialogs.empty());
}

}  // namespace
}  // namespace qlb::test
