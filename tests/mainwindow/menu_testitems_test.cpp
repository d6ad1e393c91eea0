// The Test menu's items as the menu table carries them out.

#include "mainwindow/menu_table.h"
#include "mainwindow/menu_test.h"
#include "mainwindow/shell.h"
#include "numerics/matlib.h"
#include "menu_fixture.h"

namespace qlb::test {
namespace {

using TestMenu = MenuTest;

// The item is reached in two ways here: first through the handler table, as a real menu click
// would, then by a direct call of its handler. Registering handlers changes the shared table, so
// the test takes a copy beforehand and puts it back at the end.
TEST_F(TestMenu, BezierItemShowsItsWindowModelessOrSaysItIsMissing) {
  const auto saved = menuHandlers();
  registerMainWindowMenuHandlers();
  const MenuItem* item = findMenuItem("mnuBezierTest");
  ASSERT_NE(item, nullptr);
  menuItemClick(*item);
  EXPECT_EQ(ui.shownWindows, (std::vector<std::pair<std::string, bool>>{{"QFDIABEZ", false}}));
  EXPECT_TRUE(sent.empty());

  // With windows unavailable the handler shows no box and sends no command; the status line alone
  // reports the missing window.
  ui.windowsAvailable = false;
  mnuBezierTest_Click(-1);
  // The escapes are the two UTF-8 bytes of é. The second one ends at the z, which is not a
  // hexadecimal digit.
  EXPECT_EQ(ui.statusText(), "Test B\xC3\xA9zier curves and elliptic arcs: not available.");
  setMenuHandlers(saved);
}

TEST_F(TestMenu, CubicTestWindowsByFormName) {
  const struct {
    void (*handler)(int);
    const char* form;
    const char* missing;
  } cases[] = {
      {mnuSplinekoeffiziententest_Click, "QFDIASPL", "Test cubic interpolation: not available."},
      {mnuCCTTest_Click, "QFDIACCT", "Test general cubic polynomes: not available."},
  };
  for (const auto& c : cases) {
    // The list of shown windows grows with each call, and the previous round leaves
    // windowsAvailable false, so both are set anew before the handler runs.
    ui.shownWindows.clear();
    ui.windowsAvailable = true;
    c.handler(-1);
    EXPECT_EQ(ui.shownWindows, (std::vector<std::pair<std::string, bool>>{{c.form, false}}));
    ui.windowsAvailable = false;
    c.handler(-1);
    EXPECT_EQ(ui.statusText(), c.missing);
  }
}

// Both flags are raised first, so a handler that cleared just one of them would fail here. The
// confirmation goes to the status line, without a box.
TEST_F(TestMenu, ResetAbortFlagClearsBoth) {
  FIXAbortFlag = -1;
  MATAbortFlag = -1;
  mnuXAbort_Click(-1);
  EXPECT_EQ(FIXAbortFlag, 0);
  EXPECT_EQ(MATAbortFlag, 0);
  EXPECT_EQ(ui.statusText(), "Abort flag cleared.");
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TestMenu, QuestionWaitsTenSeconds) {
  // Time moves only through onPoll: each poll of the waiting handler adds one tick. Ten seconds
  // are 100 ticks, so one tick stands for a tenth of a second. Without the hook the clock would
  // stand still during the wait.
  TimerTicks = 0;
  ui.onPoll = [](int) { TimerTicks += 1; };
  // One answer is queued for each box: the question, the announcement of the break and the closing
  // message.
  ui.boxAnswers = {MsgAnswer::Ok, MsgAnswer::Ok, MsgAnswer::Ok};
  mnuEineFrage_Click(-1);
  ASSERT_EQ(ui.boxes.size(), 3u);
  EXPECT_EQ(ui.boxes[0].text, "Does the computer clock run?");
  EXPECT_EQ(ui.boxes[1].text, "If yes here is a 10 seconds break ...");
  EXPECT_EQ(ui.boxes[2].text, "Continue ...");
  for (const auto& b : ui.boxes) EXPECT_EQ(b.title, "Test question ...");
  EXPECT_EQ(TimerTicks, 100);
  EXPECT_EQ(ui.statusText(), "Text question ...");
}

// Re-initialisation: a Yes frees every register; No and Cancel change nothing.
TEST_F(TestMenu, ReinitialisationAndGenerations) {
  const int16_t savedFlag = TestFlag;
  const struct {
    void (*handler)(int);
    MsgAnswer answer;
    // TestFlag is -1 in test generation and 0 in run generation. Only a Yes may change it, so the
    // refused cases carry the same value twice.
    int16_t flagBefore, flagAfter;
    bool reinitialised;
    const char* title;
    const char* status;
  } cases[] = {
      {mnuTestEin_Click, MsgAnswer::Yes, 0, -1, true, "Dynamic reinitialization",
       "Test generierung activated. Error handlers deactivated. On errors Quelba can crash."},
      {mnuTestReInit_Click, MsgAnswer::Yes, -1, -1, true, "Dynamic reinitialization",
       "Dynamic Reinitialization: Done. Quelba has now a new memory."},
      {mnuTestAus_Click, MsgAnswer::Yes, 0, 0, true, "Dynamic riinitialization",
       "Run generation activated. Error handler active."},
      {mnuTestAus_Click, MsgAnswer::No, -1, -1, false, "Dynamic riinitialization", ""},
      {mnuTestEin_Click, MsgAnswer::Cancel, 0, 0, false, "Dynamic reinitialization", ""},
      {mnuTestReInit_Click, MsgAnswer::No, 0, 0, false, "Dynamic reinitialization", ""},
  };
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(i++);
    TestFlag = c.flagBefore;
    // Register 5 is the probe for the reinitialisation: marked as used before the call, it must
    // read 0 after a Yes and still -1 after No or Cancel. The emptied status line shows in the
    // same way that a refusal writes no message.
    RMUsed[5] = -1;
    ui.setStatusText("");
    ui.boxes.clear();
    ui.boxAnswers.push_back(c.answer);
    c.handler(-1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(ui.boxes[0].title, c.title);
    EXPECT_EQ(TestFlag, c.flagAfter);
    EXPECT_EQ(RMUsed[5], c.reinitialised ? 0 : -1);
    EXPECT_EQ(ui.statusText(), c.status);
  }
  // The boxes are cleared at the start of each round, so this is the box of the last case, a
  // refused mnuTestReInit_Click.
  EXPECT_EQ(ui.boxes[0].text,
            "Full Quelba reinitialization. All images memories and memory data gone lost!\r\n\r\nFortsetzen?");
  TestFlag = savedFlag;
}

TEST_F(TestMenu, StopInstructionOnlyInTestGeneration) {
  const int16_t savedFlag = TestFlag;
  TestFlag = 0;
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  mnuTestUnterbrechen_Click(-1);
  EXPECT_EQ(ui.boxes.back().text, "Debugger interrupt by STOP instruction only allowed in test generation");
  EXPECT_EQ(ui.processEnds, 0);

  // In test generation the first click uses up the No and the second the Yes, so processEnds goes
  // from 0 to 1 only at the second. No is also the default button, so a hasty Enter does not end
  // the process.
  TestFlag = -1;
  ui.boxAnswers = {MsgAnswer::No, MsgAnswer::Yes};
  mnuTestUnterbrechen_Click(-1);
  EXPECT_EQ(ui.boxes.back().buttons, MsgButtons::YesNo);
  EXPECT_EQ(ui.boxes.back().defaultButton, MsgAnswer::No);
  EXPECT_EQ(ui.boxes.back().title, "Debugger interrupt");
  EXPECT_EQ(ui.processEnds, 0);
  mnuTestUnterbrechen_Click(-1);
  EXPECT_EQ(ui.processEnds, 1);
  EXPECT_EQ(ui.closeRequests, 0);  // no shutdown
  TestFlag = savedFlag;
}

}  // namespace
}  // namespace qlb::test
