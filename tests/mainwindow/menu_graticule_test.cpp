// The Extras item "&Draw rectangular graticule": the values its dialog offers from one use
// to the next, the width rounded half to even, the grey value in the first parameter cell,
// and cancel.

#include "mainwindow/menu_table.h"
#include "mainwindow/shell.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

class GraticuleMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    savedHandlers = menuHandlers();
    registerMainWindowMenuHandlers();
  }
  void TearDown() override {
    setMenuHandlers(savedHandlers);
    MenuTest::TearDown();
  }
  // The values the k-th dialog offered.
  std::vector<std::string> offered(size_t k) {
    const ValueDialogRequest& q = ui.valueDialogs.at(k);
    std::vector<std::string> d{q.title + " [" + q.text + "]" + (q.integer ? " int" : " real")};
    for (int i = 0; i < 4; ++i) d.push_back(describeRow(q, i));
    return d;
  }
  static std::vector<std::string> rows(const char* x, const char* y, const char* grey, const char* width) {
    return {"Graticule plot [] real", std::string("Distance X 0..1000000 = ") + x,
            std::string("Distance Y 0..1000000 = ") + y, std::string("Line grey value -255..255 = ") + grey,
            std::string("Line width 1..5 = ") + width};
  }
  std::vector<std::pair<std::string, MenuHandler>> savedHandlers;
};

TEST_F(GraticuleMenu, DialogSequenceRemembersValuesAndDefaultsZeros) {
  ui.valueAnswers = {accept({50, 0, -128, 2.5}), accept({50, 0, 0, 3.5}), cancel(), accept({0, 0, 10, 1}), cancel()};
  menuItemClick(*findMenuItem("mnuExtras", 81));
  mnuExtras_Click(81);
  mnuExtras_Click(81);
  mnuExtras_Click(81);
  mnuExtras_Click(81);
  ASSERT_EQ(ui.valueDialogs.size(), 5u);
  EXPECT_EQ(offered(0), rows("10", "10", "255", "1"));
  // Distance Y 0 stays: it is defaulted only together with distance X. Width 2.5 went out as 2.
  EXPECT_EQ(offered(1), rows("50", "0", "-128", "2"));
  // Grey 0 cannot be kept: it is offered as 255. Width 3.5 went out as 4.
  EXPECT_EQ(offered(2), rows("50", "0", "255", "4"));
  // Cancel kept everything.
  EXPECT_EQ(offered(3), rows("50", "0", "255", "4"));
  // Both distances 0: both offered as 10.
  EXPECT_EQ(offered(4), rows("10", "10", "10", "1"));
  EXPECT_EQ(sent, (std::vector<std::string>{
                      "Netzlinien zeichnen|UNI|2,0,0,0|50,0|||-128,5",
                      "Netzlinien zeichnen|UNI|4,0,0,0|50,0|||0,5",
                      "Netzlinien zeichnen|UNI|1,0,0,0|0,0|||10,5",
                  }));
}

TEST_F(GraticuleMenu, CancelSendsNothingAndWritesNoStatus) {
  ui.valueAnswers = {cancel()};
  mnuExtras_Click(81);
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(ui.statusHistory.empty());
  EXPECT_EQ(CmdParD1, kCellSentinel);
}

}  // namespace
}  // namespace qlb::test
