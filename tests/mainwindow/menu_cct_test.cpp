// The Linear algebra menu's table items: the question before a generation, load and unload.

#include <filesystem>

#include "core/workfolder.h"
#include "mainwindow/menu_linalg.h"
#include "registers/user_action.h"
#include "menu_fixture.h"
#include "numerics/cct.h"

namespace qlb::test {
namespace {

// Runs the table items 70 (generate), 80 (load) and 90 (unload) against a temporary work folder
// and checks the ready flag, register 23, the file and the status text. The table state is global,
// so it is reset before and after each test, and the previous work folder is put back. Questions
// and file choices are answered from queues filled before the click.
class CctMenu : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    savedFolder = workFolder();
    setWorkFolder(dir.path());
    resetCctGlobals();
  }
  void TearDown() override {
    resetCctGlobals();
    setWorkFolder(savedFolder);
    MenuTest::TearDown();
  }
  TempDir dir;
  std::string savedFolder;
};

TEST_F(CctMenu, GenerateAsksFirstAndKeepsTheTable) {
  ui.boxAnswers.push_back(MsgAnswer::No);
  mnuLineareAlgebra_Click(70);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "CCT generation");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(ui.boxes[0].text,
            "CCT generation computes a new CCT table QCTab100.fix.\r\n\r\n"
            "It takes some minutes and isn't abortable by interupt.\r\n\r\n"
            "(Information: The more fast way is a QCTab100.fix copy from the Quelba installation CD.)\r\n\r\n"
            "Continue?\r\n\r\n");
  // After No, neither the register nor the file may show a trace of a generation.
  EXPECT_EQ(RMUsed[23], 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("QCTab100.fix")));

  ui.boxAnswers.push_back(MsgAnswer::Yes);
  mnuLineareAlgebra_Click(70);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(CCTReady, -1);
  EXPECT_EQ(RMUsed[23], -1);  // kept after writing
  EXPECT_TRUE(std::filesystem::exists(dir.file("QCTab100.fix")));

  // Unloading first clears the ready flag, so the -1 after the load below can only come from
  // reading the file.
  mnuLineareAlgebra_Click(90);
  EXPECT_EQ(CCTReady, 0);
  EXPECT_EQ(ui.statusText(), "Unload CCT table: RM23: unloaded.");

  ui.fileAnswers.push_back(ScriptedPlatform::file(dir.file("QCTab100.fix")));
  mnuLineareAlgebra_Click(80);
  EXPECT_EQ(ui.statusText(), "CCT table loaded from file QCTab100.fix into RM23.");
  EXPECT_EQ(CCTReady, -1);
  EXPECT_EQ(ui.fileDialogs.back().initialDir, dir.path());
}

// While a generation yields to the event loop, no other table item starts.
TEST_F(CctMenu, NothingStartsWhileAGenerationRuns) {
  std::vector<bool> ran;
  // Acts only at the poll where this exact progress text stands. The refusals then replace the
  // text, so the block is not entered again at once, and three entries in `ran` mean one pass. The
  // abort flag set at its end stops the outer generation with code 90.
  ui.onPoll = [&](int) {
    if (ui.statusText() != "Generate CCT table: Solution 500/1000000 ...") return;
    for (int index : {70, 80, 90})
      ran.push_back(HFUserAction("Unload CCT-Table", [index] { mnuLineareAlgebra_Click(index); }));
    EXPECT_EQ(ui.statusText(), "\xC2\xBBUnload CCT-Table\xC2\xAB refused: another operation is still running.");
    FIXAbortFlag = -1;
  };
  ui.boxAnswers.push_back(MsgAnswer::Yes);
  HFUserAction("Generate CCT Table", [] { mnuLineareAlgebra_Click(70); });
  EXPECT_EQ(ran, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(FIXErrCode, 90);
  // The one box is the outer generation's question; the refused item 70 never got as far as
  // asking.
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.fileDialogs.empty());
}

}  // namespace
}  // namespace qlb::test
