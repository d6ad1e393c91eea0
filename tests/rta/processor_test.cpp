// The RT processor's step cycle: steps and counters, the pointer check, the result check,
// the run's code, halts in the three modes, the abort signal, the error handling across
// steps and runs, faults, and the instructions of value transfer, arithmetic, jumps,
// pointers and system control.

#include "rta/processor.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "rta/halt_window.h"
#include "rta_fixture.h"

namespace qlb::test {
namespace {

std::string lines(std::initializer_list<const char*> ls) {
  std::string s;
  for (const char* l : ls) s += std::string(l) + "\r\n";
  return s;
}

class RtaProcessor : public RtaTest {
 protected:
  void SetUp() override {
    RtaTest::SetUp();
    ui.windowActions[kFormRtaHalt] = [this] {
      ++halts;
      haltReports.push_back(QFRTAHLT.text);
    };
  }
  void TearDown() override {
    RTASicherheitsabfrage = [](int16_t) { RTAAnswer = 0; };
    RtaTest::TearDown();
  }
  // Assembles without listing errors and checks it.
  void program(std::initializer_list<const char*> ls) {
    assemble(lines(ls));
    ASSERT_EQ(FIXErrCode, 0);
    ASSERT_EQ(RTAReportText, "");
    ASSERT_EQ(halts, 0);
  }
  double& value(const std::string& name) {
    const int32_t a = addressOf(name);
    EXPECT_GE(a, 0) << name;
    return RTASymbols.at(a).Value;
  }
  std::vector<double> executions() const {
    std::vector<double> e;
    for (const RTACodeLine& c : RTACode) e.push_back(c.Executions);
    return e;
  }

  int halts = 0;
  std::vector<std::string> haltReports;
};

using V = std::vector<double>;

TEST_F(RtaProcessor, OneInstructionAndExitRunThreeSteps) {
  program({"add a 1.5", "exit"});
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(executions(), (V{1, 1, 1}));
  EXPECT_EQ(value("a"), 1.5);
  EXPECT_EQ(RTABusy, 0);
  // Symbols keep their values and the counters accumulate from run to run.
  RTAProcessor();
  EXPECT_EQ(value("a"), 3.0);
  EXPECT_EQ(executions(), (V{2, 2, 2}));
  EXPECT_EQ(halts, 0);
}

TEST_F(RtaProcessor, RunningOffTheEndRecordsIllegalJumpOnTheLastLine) {
  program({"add a 1", "add a 1"});
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 36);
  EXPECT_EQ(value("a"), 2.0);
  EXPECT_EQ(RTACode[2].Errors, 1);
  EXPECT_EQ(RTACode[2].LastErrorCode, 36);
  EXPECT_EQ(RTACode[1].Errors, 0);

  // A blank trailing record raises 116, then its pointer check 36.
  program({"add a 1", "_end"});
  ASSERT_EQ(RTACode.size(), 3u);
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 36);
  EXPECT_EQ(RTACode[2].Executions, 1);

  // An empty program: only line 0 runs; its pointer error is not the run's code.
  program({});
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RTACode[0].LastErrorCode, 36);
}

TEST_F(RtaProcessor, JumpOutsideTheCodeLinesGoesOnWithTheNextLine) {
  struct Row {
    const char* target;
    double value;
  };
  for (const Row& r : {Row{"nowhere", 0}, Row{"far", 4}, Row{"far", -3}}) {
    SCOPED_TRACE(std::string(r.target) + " " + std::to_string(r.value));
    program({(std::string("jump ") + r.target).c_str(), "add a 1", "exit"});
    value(r.target) = r.value;
    RTAProcessor();
    EXPECT_EQ(FIXErrCode, 36);
    EXPECT_EQ(value("a"), 1.0);
    EXPECT_EQ(RTACode[1].LastErrorCode, 36);
    EXPECT_EQ(executions(), (V{1, 1, 1, 1}));
  }
  // The last legal line is a legal target.
  program({"jump L", "add a 1", "L:", "exit"});
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(value("a"), 0.0);
}

TEST_F(RtaProcessor, RunCodeIsKeptUntilTheNextAssembly) {
  const auto source = {"tstne done skip", "div a .", "mov done 1", "skip:", "exit"};
  program(source);
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 102);
  EXPECT_EQ(value("done"), 1.0);
  // The second run divides no more, and still returns the recorded code.
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 102);
  EXPECT_EQ(executions(), (V{2, 2, 1, 1, 2}));
  // The highest line with a recorded code decides, whichever error came last.
  program({"tstne b low", "mov b 1", "add c c", "exit", "low:", "div a .", "exit"});
  value("c") = 6E99;
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 101);
  RTAProcessor();  // b = 1: the division on line 5
  EXPECT_EQ(FIXErrCode, 102);
  value("b") = 0;
  RTAProcessor();  // the overflow on line 3 again
  EXPECT_EQ(RTACode[3].Errors, 2);
  EXPECT_EQ(FIXErrCode, 102);
  // Assembling again forgets it.
  program(source);
  value("done") = 1;
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 0);
}

TEST_F(RtaProcessor, AbortSetBeforeTheRunSkipsLineZeroAndEnds) {
  program({"add a 1", "exit"});
  FIXAbortFlag = -1;
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(FIXAbortFlag, 0);
  EXPECT_EQ(executions(), (V{1, 0, 0}));
  EXPECT_EQ(RTACode[0].Errors, 0);
  EXPECT_EQ(value("a"), 0.0);
  EXPECT_EQ(RTAExit, -1);
}

TEST_F(RtaProcessor, AbortDuringTheEventPollEndsAfterThatStep) {
  program({"L:", "add a 1", "jump L"});
  ui.abortOnPoll = 2;
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(ui.pollCount, 2) << "events are processed every 1000 steps only";
  EXPECT_EQ(RTACode[0].Executions + RTACode[1].Executions + RTACode[2].Executions, 2000);
  EXPECT_EQ(value("a"), 1000.0);
}

TEST_F(RtaProcessor, WritesToTheSpecialSymbolsLastOneStep) {
  program({"mov . 5", "mov .. 7", "mov a .", "mov b ..", "exit"});
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(value("a"), 0.0);
  EXPECT_EQ(value("b"), 4.0) << "the instruction pointer of its own line";
}

TEST_F(RtaProcessor, ResultCheckClipsOnlyNamedResults) {
  struct Row {
    const char* instr;
    double a, b;
    double result;
    int code;
  };
  constexpr double M = kRtaMax;
  const Row rows[] = {
      {"mov", 1, 1E150, 1E150, 0},  // no result check
      {"clr", 7, 0, 0, 0},
      {"add", M, 0, M, 0},  // exactly MAX stays
      {"add", M, 1E90, M, 101},
      {"sub", -M, 1E90, -M, 101},
      {"sub", 5, 7.5, -2.5, 0},
      {"mul", 1E60, 1E60, M, 101},
      {"mul", 1E150, -2, -M, 101},  // an operand above MAX: Sgn(a) Sgn(b) MAX
      {"mul", 1E150, 0, 0, 101},
      {"mul", 1.5, -4, -6, 0},
      {"div", 5, 0, 1E-99, 102},
      {"div", -5, 0, -1E-99, 102},
      {"div", 0, 0, 0, 102},
      {"div", 7, -2, -3.5, 0},
      {"div", 1E99, 1E-300, 1E99, 88},  // not representable: the symbol stays
      {"add", 1E300, 1E300, M, 101},    // above MAX before, clipped by the check
      {"neg", 1E150, 0, -M, 101},
      {"neg", 2, 0, -2, 0},
      {"abs", -1E150, 0, 1E150, 0},  // no result check
      {"abs", -2.5, 0, 2.5, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.instr) + " " + std::to_string(r.a) + " " + std::to_string(r.b));
    program({(std::string(r.instr) + " a b").c_str(), "exit"});
    value("a") = r.a;
    value("b") = r.b;
    RTAProcessor();
    EXPECT_EQ(value("a"), r.result);
    EXPECT_EQ(RTACode[1].LastErrorCode, r.code);
    EXPECT_EQ(FIXErrCode, r.code);
    EXPECT_EQ(value("b"), r.b) << "the second operand stays";
  }
}

TEST_F(RtaProcessor, ModeStopOnErrorHaltsAfterTheErrorAndItsHandling) {
  program({"div a .", "errjump L", "exit", "L:", "errcode c", "exit"});
  RTAMode = 1;
  RTAProcessor();
  EXPECT_EQ(halts, 2);
  EXPECT_EQ(FIXErrCode, 102);
  EXPECT_EQ(value("c"), 102.0) << "errjump keeps the code for errcode";
  EXPECT_EQ(RTAKeptErrCode, 0);
  EXPECT_EQ(RTACode[2].Errors, 0) << "a handled error is not counted again";
  EXPECT_EQ(executions(), (V{1, 1, 1, 0, 1, 1}));
  ASSERT_EQ(haltReports.size(), 2u);
  EXPECT_NE(haltReports[0].find("Error Code     : 102"), std::string::npos) << haltReports[0];
  EXPECT_NE(haltReports[1].find("Next IP        : 0004"), std::string::npos) << haltReports[1];
  EXPECT_EQ(RTAReportText, haltReports[1]);
}

TEST_F(RtaProcessor, ModeZeroHaltsOnlyForTheFlagAndTheInstruction) {
  program({"div a .", "halt", "exit"});
  RTAMode = -4;  // clamped to 0
  RTAProcessor();
  EXPECT_EQ(RTAMode, 0);
  EXPECT_EQ(halts, 1);
  EXPECT_EQ(RTAHalt, 0);
  EXPECT_EQ(FIXErrCode, 102);
}

TEST_F(RtaProcessor, StepwiseHaltsEveryStepAndEndsWithAbortCode) {
  program({"add a 1", "exit"});
  RTAMode = 9;  // clamped to 2
  RTAProcessor();
  EXPECT_EQ(RTAMode, 2);
  EXPECT_EQ(halts, 3);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(value("a"), 1.0);
}

TEST_F(RtaProcessor, HaltWindowModeButtonsAndAbortActOnTheRunningProgram) {
  program({"add a 1", "add a 1", "add a 1", "exit"});
  RTAMode = 2;
  // The first break switches to 'without stop': the run goes on to its end.
  ui.windowActions[kFormRtaHalt] = [this] {
    ++halts;
    QFRTAHLT.setMode(0);
    QFRTAHLT.continueButton();
  };
  RTAProcessor();
  EXPECT_EQ(halts, 1);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(value("a"), 3.0);
  // Abort confirmed at the first break of the next run: the run ends after that step.
  RTAMode = 2;
  RTASicherheitsabfrage = [](int16_t) { RTAAnswer = 2; };
  ui.windowActions[kFormRtaHalt] = [this] {
    ++halts;
    QFRTAHLT.abortButton();
  };
  RTAProcessor();
  EXPECT_EQ(halts, 2);
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(FIXAbortFlag, 0);
  EXPECT_EQ(value("a"), 3.0) << "only line 0 ran";
}

TEST_F(RtaProcessor, PendingHaltFlagHaltsAfterTheFirstStep) {
  program({"add a 1", "exit"});
  RTAHalt = -1;
  RTAProcessor();
  EXPECT_EQ(halts, 1);
  EXPECT_EQ(RTAHalt, 0);
  EXPECT_NE(haltReports[0].find("IC             :1"), std::string::npos);
  EXPECT_NE(haltReports[0].find("IP             :0000"), std::string::npos);
  EXPECT_EQ(FIXErrCode, 0);
}

TEST_F(RtaProcessor, KeptErrorCodeCrossesRuns) {
  program({"tstne second two", "div a .", "errjump L", "L:", "exit", "two:", "errcode c",
           "errcode d", "exit"});
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 102);
  EXPECT_EQ(RTAKeptErrCode, 102);
  value("second") = 1;
  RTAProcessor();
  EXPECT_EQ(value("c"), 102.0);
  EXPECT_EQ(value("d"), 0.0) << "consumed by the first errcode";
  EXPECT_EQ(RTAKeptErrCode, 0);
}

TEST_F(RtaProcessor, ErrorHandlingSeesOnlyThePreviousStep) {
  // errjump after an error-free step does not jump; errcode right after an error takes it.
  program({"errjump L", "div a .", "errcode c", "add b 1", "errcode d", "exit", "L:",
           "add b 100", "exit"});
  RTAProcessor();
  EXPECT_EQ(value("b"), 1.0);
  EXPECT_EQ(value("c"), 102.0);
  EXPECT_EQ(value("d"), 0.0);
  EXPECT_EQ(RTACode[3].Errors, 0);
  EXPECT_EQ(FIXErrCode, 102);
  // An errjump that handles an error to an invalid label raises no 36.
  program({"div a .", "errjump nowhere", "exit"});
  RTAProcessor();
  EXPECT_EQ(RTACode[2].Errors, 0);
  EXPECT_EQ(RTACode[3].Executions, 1);
  EXPECT_EQ(RTAKeptErrCode, 102);
}

TEST_F(RtaProcessor, ConditionalJumpsCompareExactly) {
  struct Row {
    const char* instr;
    double a, b;
    bool jumps;
  };
  const Row rows[] = {
      {"cmpgt", 2, 1, true},  {"cmpgt", 1, 1, false},  {"cmpge", 1, 1, true},
      {"cmplt", 1, 2, true},  {"cmplt", 2, 2, false},  {"cmple", 2, 2, true},
      {"cmpeq", 0.1 + 0.2, 0.3, false}, {"cmpeq", 0.5, 0.5, true},
      {"cmpne", 0.1 + 0.2, 0.3, true},  {"cmpne", 3, 3, false},
      {"tstgt", 0, 0, false}, {"tstgt", 1E-99, 0, true}, {"tstge", 0, 0, true},
      {"tstlt", -1E-99, 0, true}, {"tstlt", 0, 0, false}, {"tstle", 0, 0, true},
      {"tsteq", 0, 0, true},  {"tsteq", 1, 0, false},  {"tstne", 1, 0, true},
      {"tstne", 0, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.instr) + " " + std::to_string(r.a) + " " + std::to_string(r.b));
    const std::string line = std::string(r.instr) + (r.instr[0] == 'c' ? " a b L" : " a L");
    program({line.c_str(), "add n 1", "L:", "exit"});
    value("a") = r.a;
    if (r.instr[0] == 'c') value("b") = r.b;
    RTAProcessor();
    EXPECT_EQ(value("n"), r.jumps ? 0.0 : 1.0);
    EXPECT_EQ(FIXErrCode, 0);
  }
}

TEST_F(RtaProcessor, PointerInstructions) {
  program({"_dim X 3", "adrof p X(2)", "adrof q .", "adrof r ..", "put X 1 v", "get w X i",
           "exit"});
  value("v") = 7.25;
  value("i") = 1;
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(value("p"), addressOf("X(2)"));
  EXPECT_EQ(value("q"), 0.0);
  EXPECT_EQ(value("r"), 1.0);
  EXPECT_EQ(value("X(1)"), 7.25);
  EXPECT_EQ(value("w"), 7.25) << "X(i) through the pointer";

  // Int() of both parts: 0.9 + 1.9 is address X + 1.
  program({"_dim X 3", "get w X i", "exit"});
  value("X(1)") = 4;
  value("i") = 1.9;
  value("X") += 0.9;
  RTAProcessor();
  EXPECT_EQ(value("w"), 4.0);

  // Beyond the table: 96, get gives 0, put writes into "." only.
  program({"_dim X 3", "get w X i", "put X j v", "exit"});
  value("w") = 5;
  value("v") = 3;
  value("i") = 1000;
  value("j") = -1000;
  RTAProcessor();
  EXPECT_EQ(value("w"), 0.0);
  EXPECT_EQ(RTACode[1].LastErrorCode, 96);
  EXPECT_EQ(RTACode[2].LastErrorCode, 96);
  EXPECT_EQ(FIXErrCode, 96);
  EXPECT_EQ(value("v"), 3.0);
  for (const char* e : {"X(0)", "X(1)", "X(2)", "X(3)"}) EXPECT_EQ(value(e), 0.0) << e;

  // put names its target for the result check.
  program({"_var t", "put p q v", "exit"});
  value("p") = addressOf("t");
  value("v") = 1E150;
  RTAProcessor();
  EXPECT_EQ(value("t"), kRtaMax);
  EXPECT_EQ(FIXErrCode, 101);
}

TEST_F(RtaProcessor, ModeInstructionLimitsItsOperand) {
  struct Row {
    double a;
    int32_t mode;
  };
  for (const Row& r : {Row{5, 2}, Row{-1, 0}, Row{1.9, 1}, Row{0.5, 0}}) {
    program({"mode m", "exit"});
    value("m") = r.a;
    RTAMode = 0;
    RTAProcessor();
    EXPECT_EQ(RTAMode, r.mode) << r.a;
    RTAMode = 0;
    halts = 0;  // mode 2 halts from the next step on
  }
}

TEST_F(RtaProcessor, IntegerConversionsOutOfRangeAreFaults) {
  const char* programs[] = {"jump m", "mode m", "tstne m m", "cmpeq m m m", "get w m m"};
  for (const char* p : programs) {
    SCOPED_TRACE(p);
    program({p, "add a 1", "exit"});
    value("m") = 3E9;
    RTAMode = 0;
    RTAProcessor();
    EXPECT_EQ(RTACode[1].LastErrorCode, 88);
    EXPECT_EQ(value("a"), 1.0) << "the run goes on with the next line";
    EXPECT_EQ(RTAMode, 0);
    EXPECT_EQ(FIXErrCode, 88);
  }
}

TEST_F(RtaProcessor, MnemonicOutsideItsClassIsUnknown) {
  // "errjumpx" is classified like errjump; the code table keeps the whole token.
  program({"ERRJUMPX L", "END", "add a 1", "L:", "exit"});
  EXPECT_EQ(RTACode[1].Instr, "errjumpx");
  EXPECT_EQ(RTACode[2].Instr, "end");
  RTAProcessor();
  EXPECT_EQ(RTACode[1].LastErrorCode, 116);
  EXPECT_EQ(RTACode[2].Errors, 0) << "end runs as no operation";
  EXPECT_EQ(value("a"), 1.0);
  EXPECT_EQ(FIXErrCode, 116);
  // A class outside the table, set by hand.
  program({"nop", "exit"});
  RTACode[1].InstrClass = -3;
  RTACodeDecode();
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 116);
}

TEST_F(RtaProcessor, ACallWhileBusyOnlyOffersTheAbort) {
  program({"add a 1", "exit"});
  RTABusy = -1;
  ui.boxAnswers = {MsgAnswer::No, MsgAnswer::Yes};
  FIXErrCode = 5;
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 5);
  EXPECT_EQ(FIXAbortFlag, 0);
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 90);
  EXPECT_EQ(FIXAbortFlag, -1);
  EXPECT_EQ(RTABusy, -1);
  EXPECT_EQ(value("a"), 0.0);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].title, "RTA: Processor");
  EXPECT_EQ(ui.boxes[0].text, "Processor call to running processor. Set the Abort flag?");
  EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNoCancel);
}

TEST_F(RtaProcessor, EngineStyleRunsCountPixels) {
  // As a projection engine: x, y in, x', y' out; a counter persists from run to run.
  program({"mov x' x", "mul x' Rx", "mov y' y", "add y' 1", "add n 1", "exit"});
  for (int k = 0; k < 5; ++k) {
    RTASymbols[RTAAdrX].Value = k;
    RTASymbols[RTAAdrY].Value = -k;
    RTAProcessor();
    ASSERT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RTASymbols[RTAAdrX2].Value, k * 6371000.0);
    EXPECT_EQ(RTASymbols[RTAAdrY2].Value, 1.0 - k);
  }
  EXPECT_EQ(value("n"), 5.0);
}

TEST_F(RtaProcessor, StraightProgramsLeaveWhatTheFullStepCycleLeaves) {
  // A program of moves, arithmetic and functions up to its exit runs without the step
  // cycle's jump, halt and poll decisions. The same lines behind a leading `mode m0` (m0 is
  // never written: mode 0 stays), which sends the run through the full cycle, must leave the
  // same symbols, line statistics (shifted by that line), error code, operands and run flags.
  const char* ops[] = {"mov",  "clr",  "add",  "sub",  "mul",   "div",  "neg",  "abs",  "nop",  "power",
                       "root", "exp",  "log",  "logx", "sin",   "cot",  "sec",  "asin", "atan", "sinh",
                       "atanh", "bin", "and",  "sgn",  "round", "frac", "clip", "cmod", "inc",  "dec"};
  const char* operands[] = {"a", "b", "c",  "d",     "x",      "y",      ".",   "0",
                            "1", "-2.5", "1E150", "-1E150", "1E-300", "700", "3"};
  std::mt19937 rng(41);
  auto pick = [&](auto& list) { return list[rng() % std::size(list)]; };
  struct Outcome {
    uint8_t code;
    std::vector<std::pair<std::string, double>> symbols;
    std::vector<std::array<double, 3>> lines;  // executions, errors, last error code
    double A, B, C;
    int32_t resultAddr;
    int16_t exitFlag, errHandled;
  };
  auto outcome = [&](int32_t skip) {
    Outcome o{FIXErrCode, {}, {}, RTAOperandA, RTAOperandB, RTAOperandC, RTAResultAddr, RTAExit, RTAErrHandled};
    for (const RTASymbolEntry& e : RTASymbols)
      if (e.Name != ".." && e.Name != "m0") o.symbols.emplace_back(e.Name, e.Value);
    for (size_t i = 0; i < RTACode.size(); ++i)
      if (static_cast<int32_t>(i) != skip)
        o.lines.push_back({RTACode[i].Executions, RTACode[i].Errors, static_cast<double>(RTACode[i].LastErrorCode)});
    return o;
  };
  for (int n = 0; n < 150; ++n) {
    std::vector<std::string> body;
    for (int k = 0; k < 8; ++k)
      body.push_back(std::string(pick(ops)) + " " + pick(operands) + " " + pick(operands) + " " + pick(operands));
    body.push_back("exit");
    std::vector<Outcome> runs[2];
    for (int v = 0; v < 2; ++v) {
      std::string source = v == 1 ? "mode m0\r\n" : "";
      for (const std::string& l : body) source += l + "\r\n";
      assemble(source);
      ASSERT_EQ(FIXErrCode, 0) << source;
      for (int r = 0; r < 3; ++r) {
        RTASymbols[RTAAdrX].Value = r * 1.5 - 1;
        RTASymbols[RTAAdrY].Value = 1E150 * (r - 1);
        RTAProcessor();
        runs[v].push_back(outcome(v == 1 ? 1 : -1));
      }
    }
    SCOPED_TRACE(n);
    for (int r = 0; r < 3; ++r) {
      const Outcome &a = runs[0][r], &b = runs[1][r];
      EXPECT_EQ(a.code, b.code);
      EXPECT_EQ(a.symbols, b.symbols);
      EXPECT_EQ(a.lines, b.lines);
      EXPECT_EQ(a.A, b.A);
      EXPECT_EQ(a.B, b.B);
      EXPECT_EQ(a.C, b.C);
      EXPECT_EQ(a.resultAddr, b.resultAddr);
      EXPECT_EQ(a.exitFlag, b.exitFlag);
      EXPECT_EQ(a.errHandled, b.errHandled);
    }
    EXPECT_EQ(halts, 0);
  }
}

TEST_F(RtaProcessor, EquirectangularProgramAgreesWithProj) {
  if (!haveTool("proj")) GTEST_SKIP() << "proj (Debian package proj-bin) is not installed";
  TempDir dir;
  const double points[][2] = {{10, 20}, {-179.5, -85}, {0, 0}, {123.456789, 45.5}, {180, 89.9}};
  std::string list;
  for (const auto& p : points) list += std::to_string(p[0]) + " " + std::to_string(p[1]) + "\n";
  writeAll(dir.file("pts.txt"), list);
  std::string out;
  ASSERT_EQ(runTool("proj +proj=eqc +R=6371004.202957195 " + dir.file("pts.txt"), &out), 0);

  // Degrees to metres with the degree factor and the earth radius of the assembly.
  RTAAssemble(lines({"mov x' x", "mul x' \xC2\xB0(", "mul x' \xC2\xAE", "mov y' y",
                     "mul y' \xC2\xB0(", "mul y' \xC2\xAE", "exit"}),
              6371004.202957195, 0, 0, 0, 0, 0, 1, 1);
  ASSERT_EQ(FIXErrCode, 0);
  size_t pos = 0;
  for (const auto& p : points) {
    RTASymbols[RTAAdrX].Value = std::stod(std::to_string(p[0]));
    RTASymbols[RTAAdrY].Value = std::stod(std::to_string(p[1]));
    RTAProcessor();
    ASSERT_EQ(FIXErrCode, 0);
    size_t used = 0;
    const double x = std::stod(out.substr(pos), &used);
    pos += used;
    const double y = std::stod(out.substr(pos), &used);
    pos += used;
    EXPECT_NEAR(RTASymbols[RTAAdrX2].Value, x, 0.006) << p[0];
    EXPECT_NEAR(RTASymbols[RTAAdrY2].Value, y, 0.006) << p[1];
  }
}

}  // namespace
}  // namespace qlb::test
