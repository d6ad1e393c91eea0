// What the main window offers of the RT assembler: the Help items "RTA documentation" and
// "Last RTA call protocol", and the abort question that every caller gets, the Z-interrupt
// keys during a run included.

#include "mainwindow/menu_rta.h"

#include "help/help_menu.h"
#include "mainwindow/keyboard.h"
#include "rta/abort_question.h"
#include "rta/assembler.h"
#include "rta/doc_text.h"
#include "rta/listings.h"
#include "rta/processor.h"
#include "rta/processor_state.h"
#include "rta/tables.h"
#include "shell_fixture.h"

namespace qlb::test {
namespace {

class MenuRta : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    resetRtaTables();
    resetRtaProcessorState();
    registerRtaMenuHandlers();
  }
  void TearDown() override {
    RTASicherheitsabfrage = [](int16_t) { RTAAnswer = 0; };
    resetRtaTables();
    resetRtaProcessorState();
    FIXAbortFlag = 0;
    ShellTest::TearDown();
  }
};

TEST_F(MenuRta, HelpItemsShowTheDocumentationAndTheLastRunsProtocol) {
  std::vector<int> indices;
  for (const HelpMenuItem& i : helpMenuItems()) indices.push_back(i.index);
  EXPECT_EQ(indices, (std::vector<int>{710, 720, 730, 740, 750, 760, 770, 860, 870}));
  EXPECT_STREQ(helpMenuItems()[6].caption, "Last RTA call protocol");

  RTAAssemble("_name Twice\r\nadd a 1\r\ncmplt a 2 1\r\nexit", 6371000.0, 0, 0, 0, 0, 0, 1, 1);
  ASSERT_EQ(FIXErrCode, 0);
  RTAProcessor();
  const std::string protocol = RTAExecProtocol();
  ASSERT_NE(protocol.find("add"), std::string::npos);

  struct Row {
    int index;
    const char* caption;
    std::string text;
  } rows[] = {{760, "RTA documentation", RTADocText()}, {770, "Last RTA call protocol", protocol}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.index);
    ui.textWindows.clear();
    mnuHilfe_Click(r.index);
    ASSERT_EQ(ui.textWindows.size(), 1u);
    const TextWindowRequest& w = ui.textWindows[0];
    EXPECT_EQ(w.title, r.caption);
    EXPECT_EQ(w.text, r.text);
    EXPECT_FALSE(w.editable) << "read-only";
    EXPECT_TRUE(w.monospaced);
    EXPECT_FALSE(w.modal);
  }
  // The protocol is taken when the item is chosen: another run counts on.
  RTAProcessor();
  ui.textWindows.clear();
  mnuHilfe_Click(770);
  ASSERT_EQ(ui.textWindows.size(), 1u);
  EXPECT_EQ(ui.textWindows[0].text, RTAExecProtocol());
  EXPECT_NE(ui.textWindows[0].text, protocol);
}

// Ctrl+Z while a program runs, confirmed, opens the RT abort question; "Stop" halts the
// program, "Yes" ends it with code 90.
TEST_F(MenuRta, ZInterruptDuringARunAsksTheAbortQuestion) {
  RTAAssemble("loop:\r\nadd a 1\r\njump loop", 6371000.0, 0, 0, 0, 0, 0, 1, 1);
  ASSERT_EQ(FIXErrCode, 0);
  int questions = 0;
  int halts = 0;
  ui.windowActions[kFormRtaAbortQuestion] = [&] {
    ++questions;
    EXPECT_TRUE(QFRTAACK.stopEnabled);
    EXPECT_EQ(QFRTAACK.label, "User programm abort?");
    if (QFRTAACK.stopEnabled && questions == 1)
      QFRTAACK.stopButton();
    else
      QFRTAACK.yesButton();
  };
  // The halt window of the "Stop" answer: continue without stop, so the next key press ends it.
  ui.windowActions["QFRTAHLT"] = [&] { ++halts; };
  ui.onPoll = [&](int call) {
    if (call % 2 != 1 || RTABusy != -1) return;
    ui.boxAnswers.push_back(MsgAnswer::Yes);  // the main window's own question
    int16_t key = vk::Z;
    Form_KeyDown(key, 2);
  };
  RTAProcessor();
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(halts, 1);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(RTAAnswer, 2);
}

}  // namespace
}  // namespace qlb::test
