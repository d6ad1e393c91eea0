// The status timer and the tick timer.

#include "mainwindow/timers.h"
#include "painting/tool_state.h"
#include "plot/busy_flags.h"
#include "shell_fixture.h"

namespace qlb::test {
namespace {

using Timers = ShellTest;

// After a failed load left the accumulator without a matrix, the next tick puts a 2 x 2
// grey image in its place.
TEST_F(Timers, StatusTickReplacesAMissingAccumulator) {
  RMMatrix(0) = FIXMatrix();
  RMUsed[0] = 0;
  RMFile[0] = "/data/broken.fix";
  FIXErrCode = 52;
  Timer1_Timer();
  EXPECT_EQ(FIXErrCode, 52);
  ASSERT_TRUE(RM00.hasDims());
  EXPECT_EQ(RMHdr[0].ImgXXXX, 2);
  EXPECT_EQ(RMHdr[0].ImgYYYY, 2);
  EXPECT_EQ(RMHdr[0].ImgNofB, 1);
  EXPECT_EQ(RMHdr[0].ImgDTyp.str(), "FIXPOINT");
  for (int y = 1; y <= 2; ++y)
    for (int x = 1; x <= 2; ++x) EXPECT_EQ(RM00(x, y, 1), 64.0f);
  EXPECT_EQ(RM00.ubound(1), 18);
  EXPECT_EQ(RMUsed[0], -1);
  EXPECT_EQ(RMFile[0], "<Temporary image after load error>");
  EXPECT_EQ(HFPanel.TextDatei, "<Temporary image after load error>");
  EXPECT_EQ(HFPanel.LabGeschützt, "No image file available.");
  EXPECT_EQ(ui.pollCount, 1);  // the tick lets pending events through first

  // A full accumulator is left alone.
  putImage(0, 5, 4, 1, 3, "acc.fix");
  Timer1_Timer();
  EXPECT_EQ(RMHdr[0].ImgXXXX, 5);
  EXPECT_EQ(RMFile[0], "acc.fix");
}

// A tick that comes while a command lets events through leaves the accumulator to the
// command, even when the command has it without a matrix for a moment.
TEST_F(Timers, StatusTickDuringACommandLeavesTheAccumulatorAlone) {
  putImage(0, 5, 4, 1, 3, "acc.fix");
  bool hadDims = true;
  bindCommandRaw("ConOperator", [&](CommandCall&) {
    FIXMatrix held = std::move(RMMatrix(0));
    RMMatrix(0) = FIXMatrix();
    PaintWindowOpen = PaintDisplayPending = -1;
    Timer1_Timer();
    hadDims = RM00.hasDims();
    EXPECT_EQ(PaintDisplayPending, -1);
    RMMatrix(0) = std::move(held);
  });
  runCommand("ConOperator", "UNI", 0, 0, 0, 0, 2, 0, "MUL");
  EXPECT_FALSE(hadDims);
  EXPECT_EQ(RMFile[0], "acc.fix");
  PaintWindowOpen = PaintDisplayPending = 0;
}

TEST_F(Timers, StatusTickShowsPendingPaintingOnce) {
  putImage(0, 5, 4, 1, 3, "acc.fix");
  PaintWindowOpen = -1;
  PaintDisplayPending = -1;
  Timer1_Timer();
  EXPECT_EQ(PaintDisplayPending, 0);
  // Painting pending while the painting window is closed waits.
  PaintWindowOpen = 0;
  PaintDisplayPending = -1;
  Timer1_Timer();
  EXPECT_EQ(PaintDisplayPending, -1);
  PaintDisplayPending = 0;
}

TEST_F(Timers, StatusTickDrawsTheRegisterButtonsAndThePanel) {
  int drawn = 0;
  HFRegisterButtonsObserver = [&] { ++drawn; };
  HFRegisterButtonOccupied.fill(true);
  Timer1_Timer();
  // Just after start only the accumulator is occupied.
  EXPECT_TRUE(HFRegisterButtonOccupied[0]);
  for (int i = 1; i < 32; ++i) EXPECT_FALSE(HFRegisterButtonOccupied[i]) << i;
  putImage(6, 3, 3, 1, 1, "six.fix");
  RMShown = 6;
  Timer1_Timer();
  EXPECT_TRUE(HFRegisterButtonOccupied[6]);
  EXPECT_EQ(HFPanel.RMName, "6");
  EXPECT_EQ(drawn, 2);
  HFRegisterButtonsObserver = nullptr;
  RMShown = 0;
}

TEST_F(Timers, TickTimerCountsAndClearsTheBrushDabFlagOnly) {
  const double before = TimerTicks;
  PLTBrushDabBusy = -1;
  PLTBrushGenBusy = -1;
  Timer2_Timer();
  Timer2_Timer();
  EXPECT_EQ(TimerTicks, before + 2);
  EXPECT_EQ(PLTBrushDabBusy, 0);
  EXPECT_EQ(PLTBrushGenBusy, -1);
  PLTBrushGenBusy = 0;
}

TEST_F(Timers, StatusTimerIntervalFollowsTheTestGeneration) {
  EXPECT_EQ(HFStatusInterval, 2000);
  TestFlag = -1;
  SUBProgramInit();
  EXPECT_EQ(HFStatusInterval, 5000);
}

}  // namespace
}  // namespace qlb::test
