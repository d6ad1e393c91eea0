// The halt window's model: the mode field and buttons, continue, the abort question with its
// answers, and the views computed from the live tables.

#include "rta/halt_window.h"

#include <gtest/gtest.h>

#include <string>

#include "rta/doc_text.h"
#include "rta/listings.h"
#include "rta_fixture.h"

namespace qlb::test {
namespace {

class RtaHaltWindow : public RtaTest {
 protected:
  void TearDown() override {
    // The tests put lambdas that refer to their own local variables into these global hooks. Both
    // get plain defaults again before the base teardown, because a later call would reach
    // variables that no longer exist.
    RTASicherheitsabfrage = [](int16_t) { RTAAnswer = 0; };
    RTADebuggerProgramText = [] { return std::string(); };
    RtaTest::TearDown();
  }
};

// The leftover mode text stands for the state of an earlier showing. Mode 1 must replace it, and
// the second showing, with mode 7, must clear the "stop on error" of the first.
TEST_F(RtaHaltWindow, ShowingStartsAfreshWithCaptionTextAndMode) {
  RTAMode = 1;
  QFRTAHLT.modeText = "left over";
  RTAHaltWindowShow(kRtaHaltCaption, "report");
  EXPECT_EQ(QFRTAHLT.caption, "RT processor HALT");
  EXPECT_EQ(QFRTAHLT.text, "report");
  EXPECT_EQ(QFRTAHLT.modeText, "stop on error");
  ASSERT_EQ(ui.shownWindows.size(), 1u);
  EXPECT_EQ(ui.shownWindows[0], (std::pair<std::string, bool>{"QFRTAHLT", true}));
  // A mode outside 0..2 leaves the field as designed (empty).
  RTAMode = 7;
  RTAHaltWindowShow("Assembler error", "x");
  EXPECT_EQ(QFRTAHLT.modeText, "");
}

TEST_F(RtaHaltWindow, ModeButtons) {
  struct Row {
    int32_t mode;
    const char* field;
    const char* status;
  };
  // The status texts are compared exactly, so the full stop that ends only the third one is part
  // of the expectation.
  const Row rows[] = {
      {2, "stepwise", "RT processor mode 'stepwise' selected"},
      {0, "without stop", "RT prozessor mode 'without stop' selected"},
      {1, "stop on error", "RT processor mode 'stop on error' selected."},
  };
  RTAHaltWindowShow(kRtaHaltCaption, "");
  // All three buttons are pressed in the same showing, so a mode button that closed the window
  // would fail at once. Only the continue button after the loop may close it.
  for (const Row& r : rows) {
    QFRTAHLT.setMode(r.mode);
    EXPECT_EQ(RTAMode, r.mode);
    EXPECT_EQ(QFRTAHLT.modeText, r.field);
    EXPECT_EQ(ui.statusText(), r.status);
    EXPECT_FALSE(QFRTAHLT.closed()) << "the window stays open";
  }
  QFRTAHLT.continueButton();
  EXPECT_TRUE(QFRTAHLT.closed());
}

TEST_F(RtaHaltWindow, AbortAsksWithoutHaltAndActsOnYesOnly) {
  // 0 is No, 1 is Stop and 2 is Yes. Stop has no effect here, because the window asks with
  // haltAllowed 0: the run is already halted.
  for (uint8_t answer : {0, 1, 2}) {
    SCOPED_TRACE(static_cast<int>(answer));
    FIXAbortFlag = 0;
    // 99 is a value the window does not pass, so the later check for 0 also proves that the
    // question was asked.
    int16_t asked = 99;
    RTASicherheitsabfrage = [&](int16_t haltAllowed) {
      asked = haltAllowed;
      RTAAnswer = answer;
    };
    RTAHaltWindowShow(kRtaHaltCaption, "");
    // Cleared in each round, so that the status text checked below can come only from the abort
    // button.
    ui.setStatusText("");
    QFRTAHLT.abortButton();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(QFRTAHLT.closed(), answer == 2);
    EXPECT_EQ(FIXAbortFlag, answer == 2 ? -1 : 0);
    EXPECT_EQ(ui.statusText(), answer == 2 ? "Abort flag setted." : "");
  }
}

TEST_F(RtaHaltWindow, ViewsShowTheLiveTables) {
  assemble("foo\r\n_dim V 1\r\nmov V(1) 2");
  // A copy, because RTAHaltReport further down puts a new report into RTAReportText.
  const std::string listing = RTAReportText;
  RTAHaltWindowShow("Assembler error", listing);
  RTASymbols[addressOf("V(1)")].Value = 4;  // changed after the window opened
  RTAOutputText = "out";
  QFRTAHLT.showCode();
  EXPECT_EQ(QFRTAHLT.text, RTACodeListing());
  // The first number is the changed V(1), the second the constant 2 of the mov. A listing stored
  // when the window opened could not show the 4.
  EXPECT_NE(QFRTAHLT.text.find("      4       2 "), std::string::npos);
  QFRTAHLT.showSymbols(false);
  EXPECT_EQ(QFRTAHLT.text, RTASymbolListing(0));
  QFRTAHLT.showSymbols(true);
  EXPECT_EQ(QFRTAHLT.text, RTASymbolListing(-1));
  QFRTAHLT.showRunProtocol();
  EXPECT_EQ(QFRTAHLT.text, RTAExecProtocol());
  QFRTAHLT.showOutput();
  EXPECT_EQ(QFRTAHLT.text, "out");
  QFRTAHLT.showProtocol();
  EXPECT_EQ(QFRTAHLT.text, listing) << "in the assembler's window the error listing";
  RTAHaltReport(1, 2, 3);
  QFRTAHLT.showProtocol();
  EXPECT_EQ(QFRTAHLT.text, RTAReportText) << "after a halt the latest report";
  QFRTAHLT.showDoc();
  EXPECT_EQ(QFRTAHLT.text, RTADocText());
  QFRTAHLT.showProgram();
  EXPECT_EQ(QFRTAHLT.text, "") << "no debugger window holds a program";
  std::string source = "mov a 1";
  // The hook refers to `source`, so the assignment on the next line changes what it returns. A
  // text fetched before the button is pressed would still read "mov a 1".
  RTADebuggerProgramText = [&] { return source; };
  source = "mov a 2";  // the text of the moment the button is pressed
  QFRTAHLT.showProgram();
  EXPECT_EQ(QFRTAHLT.text, "mov a 2");
  EXPECT_FALSE(QFRTAHLT.closed());
}

TEST_F(RtaHaltWindow, HelpBox) {
  RTAHaltWindowShow(kRtaHaltCaption, "");
  ui.boxAnswers = {MsgAnswer::Ok};
  QFRTAHLT.helpButton();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "RT processor: HALT");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::Ok);
  const std::string& t = ui.boxes[0].text;
  // rfind with start position 0 can match only at the beginning, which makes this a test for the
  // prefix.
  EXPECT_EQ(t.rfind("That's the RT processors break. ", 0), 0u);
  for (const char* paragraph :
       {"\r\n\r\nThe instruction protocol shows the just now proccessed instruction. \r\n\r\n",
        "\r\n\r\nThe instruction counter IC is its current number counted from programs start. "
        "The instruction pointer IP is the instruction address in the code table.\r\n\r\n",
        "\r\n\r\nPlease note: In mode 'stepwise' immediately follows the next break.To avoid it, "
        "select mode 'without stop' or 'stop on error'.\r\n\r\n"})
    EXPECT_NE(t.find(paragraph), std::string::npos) << paragraph;
  // 59 is the length of the expected ending: 4 characters of line breaks and 55 of text, the final
  // blank included. It has to change together with the text.
  EXPECT_EQ(t.substr(t.size() - 59), "\r\n\r\nRuntime errors were collected in the runtime protocol. ");
  EXPECT_FALSE(QFRTAHLT.closed());
}

}  // namespace
}  // namespace qlb::test
