// The statistics items of the menus on a real accumulator: the level items of the Image
// parameters menu take their levels from the full statistics with step width 2.

#include "fix/header.h"
#include "mainwindow/menu_radiometry.h"
#include "menu_fixture.h"
#include "radiometry/statistics.h"
#include "radiometry/statistics_window.h"

namespace qlb::test {
namespace {

class StatisticsMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    resetStatisticsGlobals();
    installAccumulatorStatistics();
  }
};

TEST_F(StatisticsMenu, LevelItemsSendTheMeasuredLevels) {
  // One row 1 .. 100. Step 2 reads the odd values, each counted 4 times (200 in all, for
  // 100 pixels): from the top 99 passes 1 and 97 passes 5; from the bottom 1 passes 1 and
  // 3 passes 5.
  RM00.redimImage(100, 1, 1);
  for (int32_t x = 1; x <= 100; ++x) RM00(x, 1, 1) = static_cast<float>(x);
  int32_t X = 100, Y = 1;
  uint8_t B = 1;
  FIXHdrInit(RMHdr[0], X, Y, B, 0, "SINGLE");
  RMUsed[0] = -1;

  mnuSchwarzWeissPegel_Click(11);
  mnuSchwarzWeissPegel_Click(13);
  mnuSchwarzWeissPegel_Click(15);
  EXPECT_EQ(sent, (std::vector<std::string>{"SWPegelSetzen|HDR|0,0,0,0|1,100|||5,5",
                                            "SWPegelSetzen|HDR|0,0,0,0|1,99|||5,5",
                                            "SWPegelSetzen|HDR|0,0,0,0|3,97|||5,5"}));
  EXPECT_EQ(STAResults.cell(3), 4);

  // An aborted measurement sends nothing.
  sent.clear();
  RM00.redimImage(1, 40, 1);
  X = 1;
  Y = 40;
  FIXHdrInit(RMHdr[0], X, Y, B, 0, "SINGLE");
  ui.abortOnPoll = 1;
  mnuSchwarzWeissPegel_Click(11);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(FIXErrCode, err::Abort);
}

TEST_F(StatisticsMenu, StatisticsItemsOpenTheWindowModeless) {
  std::vector<int32_t> steps;
  ui.windowActions["QFSHOSTA"] = [&] { steps.push_back(DefaultStepWidth); };
  mnuBildstatistikEx_Click();
  mnuBildstatistikGr_Click();
  EXPECT_EQ(steps, (std::vector<int32_t>{1, 5}));
  EXPECT_EQ(ui.shownWindows, (std::vector<std::pair<std::string, bool>>{{"QFSHOSTA", false}, {"QFSHOSTA", false}}));
  EXPECT_TRUE(sent.empty());

  ui.windowsAvailable = false;
  mnuBildstatistikGr_Click();
  EXPECT_EQ(ui.statusText(), "Image statistics and histogram (nearly): not available.");
}

}  // namespace
}  // namespace qlb::test
