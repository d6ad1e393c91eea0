// Replayed runs of the RT processor: for every program, a sequence of x values with repeats
// leaves after each run exactly what the full runs leave (symbols to the bit, line counters,
// run flags, FIXErrCode); programs that carry state from run to run, or that jump, halt or
// draw random numbers, are never replayed.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "rta/processor.h"
#include "rta_fixture.h"

namespace qlb::test {
namespace {

struct State {
  std::vector<uint64_t> symbols;  // bits, so that -0 and 0 differ
  std::vector<double> executions, errors;
  std::vector<int> lastCodes;
  int code, exit, resultAddr, errHandled, busy;
  double a, b, c;

  bool operator==(const State&) const = default;
};

State now() {
  State st;
  for (const RTASymbolEntry& e : RTASymbols) {
    uint64_t bits;
    std::memcpy(&bits, &e.Value, sizeof bits);
    st.symbols.push_back(bits);
  }
  for (const RTACodeLine& l : RTACode) {
    st.executions.push_back(l.Executions);
    st.errors.push_back(l.Errors);
    st.lastCodes.push_back(l.LastErrorCode);
  }
  st.code = FIXErrCode;
  st.exit = RTAExit;
  st.resultAddr = RTAResultAddr;
  st.errHandled = RTAErrHandled;
  st.busy = RTABusy;
  st.a = RTAOperandA;
  st.b = RTAOperandB;
  st.c = RTAOperandC;
  return st;
}

class RtaRunMemo : public RtaTest {
 protected:
  void load(const std::vector<std::string>& ls) {
    resetRtaTables();
    resetRtaProcessorState();
    std::string text;
    for (const std::string& l : ls) text += l + "\r\n";
    assemble(text);
    ASSERT_EQ(FIXErrCode, 0);
    ASSERT_EQ(RTAReportText, "");
    const int32_t y = addressOf("y");
    if (y >= 0) RTASymbols[y].Value = 7;  // an engine input the program reads but never writes
  }
  // The states after each run, by the plain processor or through a memo.
  std::vector<State> runs(const std::vector<std::string>& ls, const std::vector<double>& xs, bool memo,
                          bool* replayed = nullptr) {
    load(ls);
    RTARunMemo m;
    std::vector<State> states;
    for (double x : xs) {
      RTASymbols[RTAAdrX].Value = x;
      if (memo) {
        m.run();
        m.flush();  // as the engine does before anything can look
      } else {
        RTAProcessor();
      }
      states.push_back(now());
    }
    if (replayed != nullptr) *replayed = m.replays();
    return states;
  }
};

TEST_F(RtaRunMemo, ReplayedRunsLeaveWhatFullRunsLeave) {
  const std::vector<double> xs = {0, 1, 2, 0, 1, 255, 2, 0, -0.0, 0, 3.5, 1e99, 1e99, 3.5, 2, 255, -0.0, 0};
  struct Case {
    const char* what;
    std::vector<std::string> program;
    bool replays;
  } cases[] = {
      {"gamma", {"mov x' x", "div x' 255", "power x' 0.45454545454545453", "mul x' 255", "exit"}, true},
      {"division by x: an error at 0", {"mov x' 100", "div x' x", "exit"}, true},
      {"overflow of the result check for large x", {"mov x' x", "mul x' x", "mul x' 1E10", "exit"}, true},
      {"a temporary written before it is read", {"mov t x", "mul t t", "add t 1", "mov x' t", "exit"}, true},
      {"an input no line writes", {"mov x' y", "add x' x", "exit"}, true},
      {"clip orders its bounds in the operand copies", {"mov x' x", "clip x' 200 50", "exit"}, true},
      {"a function of two symbols", {"mov t 2", "power t x", "clr x'", "atan x' t", "exit"}, true},
      {"a function's first operand left by an earlier run", {"mov t 2", "power t x", "atan x' t", "exit"}, false},
      {"a counter carried from run to run", {"add n 1", "mov x' n", "exit"}, false},
      {"x' read before it is written", {"add x' x", "exit"}, false},
      {"random", {"random x'", "exit"}, false},
      {"a jump", {"mov x' x", "jump L", "add x' 1", "L:", "exit"}, false},
      {"a comparison", {"mov x' x", "tstlt x L", "neg x'", "L:", "exit"}, false},
      {"no exit: each run ends with error 36", {"mov x' x"}, false},
  };
  for (const Case& c : cases) {
    bool replayed = false;
    const std::vector<State> plain = runs(c.program, xs, false);
    const std::vector<State> memo = runs(c.program, xs, true, &replayed);
    EXPECT_EQ(replayed, c.replays) << c.what;
    ASSERT_EQ(plain.size(), memo.size());
    for (size_t k = 0; k < plain.size(); ++k) EXPECT_TRUE(plain[k] == memo[k]) << c.what << ", run " << k;
  }
}

TEST_F(RtaRunMemo, RepeatedValuesAreNotExecutedAgain) {
  // The line counters count every run, replayed or not; the value 0 divides by zero, so its
  // runs are never replayed.
  load({"mov x' 100", "div x' x", "exit"});
  RTARunMemo m;
  for (int k = 0; k < 1000; ++k) {
    RTASymbols[RTAAdrX].Value = k % 4;
    m.run();
  }
  EXPECT_TRUE(m.replays());
  EXPECT_EQ(m.replayedRuns(), 750u - 3u) << "1, 2 and 3 each run once";
  EXPECT_EQ(RTACode[1].Executions, 1000 - 3) << "the last three runs are replays not yet counted";
  m.flush();
  EXPECT_EQ(RTACode[1].Executions, 1000);
  EXPECT_EQ(RTACode[2].Errors, 250) << "the runs with x = 0, every one in full";
  EXPECT_EQ(FIXErrCode, 102);
  EXPECT_EQ(RTASymbols[RTAAdrX2].Value, 100.0 / 3);
}

TEST_F(RtaRunMemo, ValuesThatHardlyRepeatRunInFull) {
  std::vector<double> xs;
  for (int k = 0; k < 70000; ++k) xs.push_back(k * 0.5);
  xs.push_back(1);
  xs.push_back(1);
  bool replayed = true;
  const std::vector<std::string> gamma = {"mov x' x", "power x' 0.5", "exit"};
  const std::vector<State> memo = runs(gamma, xs, true, &replayed);
  EXPECT_FALSE(replayed);
  const std::vector<State> plain = runs(gamma, xs, false);
  EXPECT_TRUE(plain.back() == memo.back());
}

TEST_F(RtaRunMemo, AnAbortFlagRunsTheProcessor) {
  load({"mov x' x", "exit"});
  RTARunMemo m;
  RTASymbols[RTAAdrX].Value = 3;
  m.run();
  m.run();
  m.flush();
  EXPECT_EQ(RTACode[1].Executions, 2);
  FIXAbortFlag = -1;
  m.run();
  EXPECT_EQ(FIXErrCode, err::Abort);
  EXPECT_EQ(FIXAbortFlag, 0);
}

}  // namespace
}  // namespace qlb::test
