// The radio engine through the command engine: every grey value, margin and empty pixels
// included, goes through the program; results beyond 1e36 are limited; the progress names
// the band; an abort keeps the rows done.

#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"
#include "rta/debugger.h"

namespace qlb::test {
namespace {

using RadioEngine = EngineTest;

TEST_F(RadioEngine, IdentityReproducesEveryValue) {
  image(0, 5, 4, 2, [](int32_t x, int32_t y, int32_t b) { return (x + y) % 3 == 0 ? -9999.0 : 10.25 * x - y + b; });
  const FIXMatrix source = RM00;
  const FIXHeader hdr = RMHdr[0];
  radio(program({"mov x' x", "exit"}));
  ASSERT_EQ(FIXErrCode, 0);
  EXPECT_TRUE(RM00 == source);
  EXPECT_TRUE(RMHdr[0] == hdr);
  EXPECT_TRUE(statusSeen("Radio engine, User programm finished: No error."));
}

TEST_F(RadioEngine, ResultsAndTheirLimits) {
  struct Case {
    const char* line;
    float in, out;
  };
  const Case cases[] = {
      {"mov x' 1E40", 3, 1e36f},       {"mov x' -1E40", 3, -1e36f},   {"mov x' 1E36", 3, 1e36f},
      {"mul x' 0.5", -9999, -4999.5f},  // an empty pixel is not skipped
      {"add x' 2", 1.5, 3.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    constant(0, 3, 2, 1, c.in);
    radio(program({"mov x' x", c.line, "exit"}));
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(mismatches(0, 1, -15, 19, -15, 18, c.out), 0);
  }
}

TEST_F(RadioEngine, EmptyAndMissingProgramsChangeNothing) {
  constant(0, 3, 2, 1, 7);
  const FIXMatrix before = RM00;
  writeAll(dir.file("empty.rta"), "");
  ui.allowUnexpectedBoxes = true;
  radio(dir.file("empty.rta"));
  EXPECT_EQ(FIXErrCode, 37);
  EXPECT_TRUE(statusSeen("Radio engine/transformator: Empty file or EOF detected."));
  EXPECT_TRUE(RM00 == before);
  radio(dir.file("missing.rta"));
  EXPECT_EQ(FIXErrCode, 86);
  EXPECT_TRUE(RM00 == before);
}

TEST_F(RadioEngine, ProgressNamesTheBandAndAnAbortKeepsTheRowsDone) {
  constant(0, 3, 50, 4, 1);
  ui.onPoll = [&](int) {
    const std::string& last = ui.statusHistory.back();
    if (last.find("band IIII: Address 40") != std::string::npos) FIXAbortFlag = -1;
  };
  radio(program({"_name Twice", "mov x' x", "mul x' 2", "exit"}));
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_TRUE(statusSeen("Radio engine, Twice, band IIII: Address 40"));
  EXPECT_EQ(mismatches(0, 3, -15, 19, -15, 66, 2), 0);
  EXPECT_EQ(mismatches(0, 4, -15, 19, -15, 40, 2), 0);
  EXPECT_EQ(mismatches(0, 4, 1, 3, 41, 50, -9999), 0);
  EXPECT_EQ(RTAEngineBusy, 0);
}

// A faulty line is listed in the halt window once, at the assembly; the rest of the program
// runs for every value, and the end report tells that the program is not clean only when a
// run counted an error.
TEST_F(RadioEngine, AssemblyErrorsAreListedOnceAndTheProgramStillRuns) {
  constant(0, 3, 2, 1, 4);
  radio(program({"frobnicate x", "mov x' x", "add x' 1", "exit"}));
  EXPECT_EQ(FIXErrCode, 0);
  int halts = 0;
  for (const auto& w : ui.shownWindows) halts += w.first == "QFRTAHLT";
  EXPECT_EQ(halts, 1);
  EXPECT_EQ(mismatches(0, 1, -15, 19, -15, 18, 5), 0);
}

// Started while the debugger's program runs (the user picks the engine from the menu while
// the loop polls), the engine cannot assemble its own program: it must end at once as an
// abort with the assembler's refusal as its only box, leave the accumulator as it was and
// never ask the busy processor's question for each pixel. The debugger's program runs on.
TEST_F(RadioEngine, StartedWhileTheDebuggerRunsEndsAtOnce) {
  constant(0, 3, 2, 1, 4);
  const FIXMatrix before = RM00;
  const FIXHeader hdr = RMHdr[0];
  const std::string path = program({"mov x' 1", "exit"});
  resetRtaDebuggerGlobals();
  QFRTADEB.load();
  QFRTADEB.text1 = "mov a 0\r\nagain:\r\nadd a 1\r\njump again\r\nexit";
  RTASavedText = QFRTADEB.text1;
  ui.allowUnexpectedBoxes = true;
  int loopPolls = 0;  // the polls of the debugger's loop, not those of the engine
  bool inEngine = false;
  int16_t engineCode = -1;
  std::vector<MessageRequest> engineBoxes;
  bool engineSaidAbort = false;
  ui.onPoll = [&](int) {
    if (inEngine) return;
    if (++loopPolls == 2) {
      const size_t boxes = ui.boxes.size();
      ui.boxAnswers.push_back(MsgAnswer::Ok);
      inEngine = true;
      radio(path);
      inEngine = false;
      engineCode = FIXErrCode;
      engineBoxes.assign(ui.boxes.begin() + static_cast<std::ptrdiff_t>(boxes), ui.boxes.end());
      engineSaidAbort = statusSeen("Radio engine/transformator: Abort during assembling pass");
      FIXErrCode = 0;
    } else if (loopPolls >= 4) {
      FIXAbortFlag = -1;  // the user ends the loop at last
    }
  };
  QFRTADEB.run(0);
  ui.onPoll = nullptr;
  FIXAbortFlag = 0;
  EXPECT_EQ(loopPolls, 4) << "the debugger's program ran on after the engine";
  EXPECT_EQ(engineCode, 90);
  ASSERT_EQ(engineBoxes.size(), 1u);
  EXPECT_EQ(engineBoxes[0].text, "Processor call to active processor: Rejected. No assembling.");
  EXPECT_TRUE(engineSaidAbort);
  EXPECT_TRUE(RM00 == before);
  EXPECT_TRUE(RMHdr[0] == hdr);
  EXPECT_EQ(RTAEngineBusy, 0);
  // Two steps per turn and a poll every 1000 steps: the engine came at about a = 1000.
  EXPECT_GT(symbol("a"), 1500) << "the loop's own program stayed in the tables and ran on";
  resetRtaDebuggerGlobals();
}

}  // namespace
}  // namespace qlb::test
