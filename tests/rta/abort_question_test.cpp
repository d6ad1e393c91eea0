// The abort question: its buttons and answers with and without "Stop", the label, the close
// box, and the one question every caller gets through RTASicherheitsabfrage.

#include "rta/abort_question.h"

#include <gtest/gtest.h>

#include "rta/dialog.h"
#include "rta/halt_window.h"
#include "rta_fixture.h"

namespace qlb::test {
namespace {

// Plays the user's part in the abort question: a script stored in ui.windowActions under the
// form's id runs while RTASicherheitsabfrage is still executing, presses a button on QFRTAACK and
// returns. The answer is then read from the global RTAAnswer: 2 for yes, 1 for stop, 0 for no.
// RTASicherheitsabfrage is a replaceable hook, so the set-up must install the real question, and
// the tear-down puts back a stub that answers 0 and opens nothing.
class RtaAbortQuestion : public RtaTest {
 protected:
  void SetUp() override {
    RtaTest::SetUp();
    RTASicherheitsabfrage = RTAAbortQuestion;
  }
  void TearDown() override {
    RTASicherheitsabfrage = [](int16_t) { RTAAnswer = 0; };
    RtaTest::TearDown();
  }
};

TEST_F(RtaAbortQuestion, ButtonsAnswerAndClose) {
  enum class Press { Yes, Stop, No, CloseBox };
  struct Row {
    int16_t haltAllowed;
    Press press;
    uint8_t answer;
    bool closes;
  };
  const Row rows[] = {
      {-1, Press::Yes, 2, true},      {-1, Press::Stop, 1, true},  {-1, Press::No, 0, true},
      {-1, Press::CloseBox, 0, true}, {0, Press::Yes, 2, true},    {0, Press::Stop, 0, false},
      {0, Press::No, 0, true},        {0, Press::CloseBox, 0, true},
  };
  RTAProgName = "Mercator";
  for (const Row& r : rows) {
    // Gives every row its own number: Stop is 11 with haltAllowed -1 and 10 with 0.
    SCOPED_TRACE(static_cast<int>(r.press) * 10 - r.haltAllowed);
    // The previous question's answer must not survive a question closed without one.
    RTAAnswer = 2;
    bool shown = false;
    ui.windowActions[kFormRtaAbortQuestion] = [&] {
      shown = true;
      EXPECT_EQ(RTAAnswer, 0);
      EXPECT_EQ(QFRTAACK.label, "Mercator abort?");
      EXPECT_EQ(QFRTAACK.stopEnabled, r.haltAllowed == -1);
      switch (r.press) {
        case Press::Yes: QFRTAACK.yesButton(); break;
        case Press::Stop: QFRTAACK.stopButton(); break;
        case Press::No: QFRTAACK.noButton(); break;
        case Press::CloseBox: QFRTAACK.closeBox(); break;
      }
      // A refused Stop leaves the window open and the script ends without another press; the call
      // must still come back with 0.
      EXPECT_EQ(QFRTAACK.closed(), r.closes);
    };
    RTASicherheitsabfrage(r.haltAllowed);
    EXPECT_TRUE(shown);
    EXPECT_EQ(RTAAnswer, r.answer);
  }
  EXPECT_EQ(ui.shownWindows.back(), (std::pair<std::string, bool>{"QFRTAACK", true}));
}

TEST_F(RtaAbortQuestion, WithoutTheWindowTheAnswerIsNo) {
  ui.windowsAvailable = false;
  RTAAnswer = 1;
  RTASicherheitsabfrage(-1);
  EXPECT_EQ(RTAAnswer, 0);
}

TEST_F(RtaAbortQuestion, HaltWindowAsksWithoutStopAndDialogWithStop) {
  std::vector<bool> stop;
  ui.windowActions[kFormRtaAbortQuestion] = [&] {
    stop.push_back(QFRTAACK.stopEnabled);
    QFRTAACK.stopButton();  // refused where disabled
    // In the dialog's question Stop has already closed the window, so Yes is pressed only in the
    // one from the halt window.
    if (!QFRTAACK.closed()) QFRTAACK.yesButton();
  };
  RTAHaltWindowShow(kRtaHaltCaption, "");
  QFRTAHLT.abortButton();
  EXPECT_TRUE(QFRTAHLT.closed());
  EXPECT_EQ(FIXAbortFlag, -1) << "Stop was disabled, Yes aborted";
  // Cleared so that the check after the dialog shows that Stop alone requests no abort.
  FIXAbortFlag = 0;

  double v = 0;
  ui.windowActions[kFormRtaDialog] = [] { QFRTADIA.abortButton(); };
  RTADialog(3, "P", "pause", "m", "", v);
  EXPECT_EQ(RTAHalt, -1) << "Stop is offered in the dialog";
  EXPECT_EQ(FIXAbortFlag, 0);
  EXPECT_EQ(stop, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace qlb::test
