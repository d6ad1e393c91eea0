// The main window's keys: the key table, the "Z Interrupt" question and its effect on a
// running command, zoom keys, arrow and corner keys.

#include "core/progress.h"
#include "mainwindow/keyboard.h"
#include "numerics/matlib.h"
#include "rta/processor_state.h"
#include "shell_fixture.h"

namespace qlb::test {
namespace {

using Keyboard = ShellTest;

TEST_F(Keyboard, KeyTable) {
  const struct {
    int16_t key, shift;
    HFKeyAction action;
  } rows[] = {
      {vk::Escape, 0, HFKeyAction::AbortQuestion}, {vk::Escape, 7, HFKeyAction::AbortQuestion},
      {vk::A, 2, HFKeyAction::AbortQuestion},      {vk::U, 2, HFKeyAction::AbortQuestion},
      {vk::Z, 2, HFKeyAction::AbortQuestion},      {vk::Numpad1, 2, HFKeyAction::AbortQuestion},
      {vk::F6, 2, HFKeyAction::AbortQuestion},     {vk::F11, 2, HFKeyAction::AbortQuestion},
      {vk::Z, 3, HFKeyAction::None},  // Ctrl+Shift+Z: Ctrl is not the only modifier
      {vk::Z, 0, HFKeyAction::None},               {vk::A, 6, HFKeyAction::None},
      {vk::Plus, 2, HFKeyAction::ZoomIn},          {vk::Plus, 0, HFKeyAction::None},
      {vk::Minus, 2, HFKeyAction::ZoomOut},        {vk::Minus, 3, HFKeyAction::None},
      {vk::Left, 0, HFKeyAction::ScrollLeft},      {vk::Right, 4, HFKeyAction::ScrollRight},
      {vk::Up, 1, HFKeyAction::ScrollUp},          {vk::Down, 2, HFKeyAction::ScrollDown},
      {vk::Home, 0, HFKeyAction::NorthWest},       {vk::PageUp, 0, HFKeyAction::NorthEast},
      {vk::End, 2, HFKeyAction::SouthWest},        {vk::PageDown, 1, HFKeyAction::SouthEast},
      {66, 2, HFKeyAction::None},                  {13, 0, HFKeyAction::None},
  };
  for (const auto& r : rows) EXPECT_EQ(HFKeyActionOf(r.key, r.shift), r.action) << r.key << " shift " << r.shift;
}

TEST_F(Keyboard, AbortQuestionOnlyYesSetsTheAbortFlags) {
  for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Cancel, MsgAnswer::Yes}) {
    FIXAbortFlag = 0;
    MATAbortFlag = 0;
    ui.boxAnswers.push_back(answer);
    int16_t key = vk::Z;
    Form_KeyDown(key, 2);
    const bool yes = answer == MsgAnswer::Yes;
    EXPECT_EQ(FIXAbortFlag, yes ? -1 : 0);
    EXPECT_EQ(MATAbortFlag, yes ? -1 : 0);
    EXPECT_EQ(key, yes ? 0 : vk::Z);
  }
  ASSERT_EQ(ui.boxes.size(), 3u);
  const MessageRequest& box = ui.boxes[0];
  EXPECT_EQ(box.title, "Z Interrupt");
  EXPECT_EQ(box.text,
            "The Z Interrupt is the emergency brake of Quelba.\r\n\r\nIt will sent an abort demand of all running "
            "Quelba processes. That can cause data lost. Continue execution?\r\n\r\n\r\n");
  EXPECT_EQ(box.buttons, MsgButtons::YesNoCancel);
  ASSERT_TRUE(box.defaultButton.has_value());
  EXPECT_EQ(*box.defaultButton, MsgAnswer::No);
  FIXAbortFlag = 0;
  MATAbortFlag = 0;
}

// While an RT program runs, the debugger's own question chooses between halt and abort.
TEST_F(Keyboard, AbortQuestionWhileAnRtProgramRuns) {
  RTABusy = -1;
  int16_t answer = 0;
  int16_t haltAllowed = 0;
  RTASicherheitsabfrage = [&](int16_t h) {
    haltAllowed = h;
    RTAAnswer = static_cast<uint8_t>(answer);
  };
  const struct {
    int16_t answer;
    int16_t halt, abort, key;
    const char* status;
  } rows[] = {{1, -1, 0, 0, "Halt flag setted"}, {2, 0, -1, 0, "Abort flag setted"}, {0, 0, 0, vk::Escape, ""}};
  for (const auto& r : rows) {
    RTAHalt = 0;
    FIXAbortFlag = MATAbortFlag = 0;
    ui.setStatusText("");
    answer = r.answer;
    ui.boxAnswers.push_back(MsgAnswer::Yes);
    int16_t key = vk::Escape;
    Form_KeyDown(key, 0);
    EXPECT_EQ(haltAllowed, -1);
    EXPECT_EQ(RTAHalt, r.halt);
    EXPECT_EQ(FIXAbortFlag, r.abort);
    EXPECT_EQ(MATAbortFlag, r.abort);
    EXPECT_EQ(key, r.key);
    EXPECT_EQ(ui.statusText(), r.status);
  }
  resetRtaProcessorState();
  RTASicherheitsabfrage = [](int16_t) { RTAAnswer = 0; };
  FIXAbortFlag = MATAbortFlag = 0;
}

// Ctrl+Z while a command runs, answered with Yes, stops it at the progress poll that let
// the key through, with result code 90; No leaves it running to its end.
TEST_F(Keyboard, CtrlZDuringARunningCommandEndsItWithCode90) {
  putImage(0, 20, 10, 1, 1, "acc.fix");
  for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
    int lastRow = 0, keyRow = 0;
    bindCommandRaw("ConOperator", [&](CommandCall&) {
      for (int32_t row = 1; row <= 400; ++row) {
        lastRow = row;
        if (DIPProgress(row, "Constant operation") == -1) return;
      }
    });
    ui.pollCount = 0;
    ui.onPoll = [&](int call) {
      if (call != 3) return;
      keyRow = lastRow;
      ui.boxAnswers.push_back(answer);
      int16_t key = vk::Z;
      Form_KeyDown(key, 2);
    };
    runCommand("ConOperator", "UNI", 0, 0, 0, 0, 2, 0, "MUL");
    if (answer == MsgAnswer::Yes) {
      EXPECT_EQ(FIXErrCode, 90);
      EXPECT_GT(keyRow, 0);
      EXPECT_EQ(lastRow, keyRow);  // the poll that let the key through sees the flag
      EXPECT_NE(ui.statusText().find("Z Interrupt"), std::string::npos) << ui.statusText();
    } else {
      EXPECT_EQ(FIXErrCode, 0);
      EXPECT_EQ(lastRow, 400);
    }
  }
  ui.onPoll = nullptr;
}

// An image larger than the picture area: the arrow keys move the view by 160 display
// pixels, the corner keys jump to the corners, and the offsets stay within their bounds.
TEST_F(Keyboard, ArrowAndCornerKeysScroll) {
  putImage(0, 2000, 1000, 1, 1, "acc.fix");
  DSPMaxWidth = 400;
  DSPMaxHeight = 300;
  QLBImageShow(0);
  ASSERT_TRUE(HF.HScroll1.Visible && HF.VScroll1.Visible);
  auto press = [](int16_t code, int16_t shift = 0) {
    int16_t k = code;
    Form_KeyDown(k, shift);
    EXPECT_EQ(k, 0) << code;  // consumed
  };
  press(vk::Home);
  EXPECT_EQ(DSPOffsetX, DSPScrollLoX);
  EXPECT_EQ(DSPOffsetY, DSPScrollHiY);
  EXPECT_EQ(HF.HScroll1.Value, DSPOffsetX);
  EXPECT_EQ(HF.VScroll1.Value, DSPScrollMaxY - DSPOffsetY);
  const int32_t x0 = DSPOffsetX, y0 = DSPOffsetY;
  press(vk::Right);
  EXPECT_EQ(DSPOffsetX, x0 + 160);
  EXPECT_EQ(HF.HScroll1.Value, x0 + 160);
  press(vk::Down, 1);
  EXPECT_EQ(DSPOffsetY, y0 - 160);
  EXPECT_EQ(HF.VScroll1.Value, DSPScrollMaxY - (y0 - 160));
  press(vk::Up);
  press(vk::Up);  // beyond the north edge: held at the bound
  EXPECT_EQ(DSPOffsetY, DSPScrollHiY);
  press(vk::End);
  EXPECT_EQ(DSPOffsetX, DSPScrollLoX);
  EXPECT_EQ(DSPOffsetY, DSPScrollLoY);
  press(vk::PageUp);
  EXPECT_EQ(DSPOffsetX, DSPScrollHiX);
  EXPECT_EQ(DSPOffsetY, DSPScrollHiY);
  press(vk::Right);
  EXPECT_EQ(DSPOffsetX, DSPScrollHiX);
  press(vk::PageDown);
  EXPECT_EQ(DSPOffsetX, DSPScrollHiX);
  EXPECT_EQ(DSPOffsetY, DSPScrollLoY);
  EXPECT_EQ(DSPEnabled, -1);

  // Other keys go on to the focused control.
  int16_t k = vk::A;
  Form_KeyDown(k, 0);
  EXPECT_EQ(k, vk::A);
}

TEST_F(Keyboard, ZoomKeysStepTheSliderWithinItsRange) {
  putImage(0, 50, 40, 1, 1, "acc.fix");
  DSPMaxWidth = 400;
  DSPMaxHeight = 300;
  QLBImageShow(0);
  ASSERT_EQ(HF.ScaleScroll1.Value, 0);
  int16_t k = vk::Plus;
  Form_KeyDown(k, 2);
  EXPECT_EQ(HF.ScaleScroll1.Value, 1);
  EXPECT_EQ(k, vk::Plus);  // not consumed
  EXPECT_GT(DSPZoom, 1.0f);
  HF.ScaleScroll1.setValue(12);
  k = vk::Plus;
  Form_KeyDown(k, 2);
  EXPECT_EQ(HF.ScaleScroll1.Value, 12);
  HF.ScaleScroll1.setValue(-12);
  k = vk::Minus;
  Form_KeyDown(k, 2);
  EXPECT_EQ(HF.ScaleScroll1.Value, -12);
  k = vk::Minus;
  Form_KeyDown(k, 0);  // without Ctrl: nothing
  EXPECT_EQ(HF.ScaleScroll1.Value, -12);
}

}  // namespace
}  // namespace qlb::test
