// The RT debugger's model headless: the save question for every caller, the files (CR LF on
// open, 113 without a name, a failed save keeps the old file), runs in the three modes, the
// views and the error field, the clipboard, the flags and the close request.

#include "rta/debugger.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "rta/doc_text.h"
#include "rta/halt_window.h"
#include "rta/listings.h"
#include "rta/processor.h"
#include "rta_fixture.h"

namespace qlb::test {
namespace {

class RtaDebugger : public RtaTest {
 protected:
  void SetUp() override {
    RtaTest::SetUp();
    resetRtaDebuggerGlobals();
    QFRTADEB.load();
  }
  void TearDown() override {
    resetRtaDebuggerGlobals();
    RTASicherheitsabfrage = [](int16_t) { RTAAnswer = 0; };
    RtaTest::TearDown();
  }
  TempDir dir;
};

// Who asks, with which text and file, and what each answer leaves.
TEST_F(RtaDebugger, SaveQuestion) {
  enum class Caller { Run, Open, Clear, Close };
  struct Row {
    const char* text;
    const char* saved;
    bool named;
    MsgAnswer answer;  // Ok: no question expected
    uint8_t code;
    bool written;
  };
  const Row rows[] = {
      {"", "", false, MsgAnswer::Ok, 0, false},
      {"nop", "nop", true, MsgAnswer::Ok, 0, false},
      {"nop", "old", true, MsgAnswer::Yes, 0, true},
      {"nop", "old", true, MsgAnswer::No, 0, false},
      {"nop", "old", true, MsgAnswer::Cancel, 90, false},
      {"nop", "", false, MsgAnswer::Yes, 0, true},
      {"nop", "", false, MsgAnswer::No, 0, false},
      {"nop", "", false, MsgAnswer::Cancel, 90, false},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(n);
    const std::string file = dir.file("p" + std::to_string(n++) + ".rta");
    QFRTADEB.text1 = r.text;
    RTASavedText = r.saved;
    RTASourceFile = r.named ? file : "";
    ui.boxes.clear();
    FIXErrCode = 91;  // a cancelled dialog before does not count
    if (r.answer != MsgAnswer::Ok) ui.boxAnswers = {r.answer};
    if (r.answer == MsgAnswer::Yes && !r.named) ui.fileAnswers = {ScriptedPlatform::file(file)};
    QFRTADEB.saveTextIfChanged();
    EXPECT_EQ(FIXErrCode, r.code);
    EXPECT_EQ(std::filesystem::exists(file), r.written);
    if (r.answer == MsgAnswer::Ok) {
      EXPECT_TRUE(ui.boxes.empty());
      continue;
    }
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(ui.boxes[0].text, r.named ? "Actual text has been changed. Save it in file " + file + "?"
                                        : std::string("Actual text has been changed. Save it in file?"));
    EXPECT_EQ(ui.boxes[0].title, r.named ? "RT assembler: Save ... " : "RT assembler: Save as ... ");
    if (r.written) {
      EXPECT_EQ(readAll(file), "nop");
      EXPECT_EQ(RTASavedText, "nop");
    }
  }

  // Yes on closing, then a cancelled Save-as dialog: the window closes without saving.
  QFRTADEB.text1 = "nop";
  RTASavedText = "";
  RTASourceFile = "";
  ui.boxAnswers = {MsgAnswer::Yes};
  ui.fileAnswers = {FileDialogResult{}};
  EXPECT_TRUE(QFRTADEB.requestClose());
  EXPECT_EQ(RTASavedText, "");

  // The callers stop on Cancel.
  for (Caller c : {Caller::Run, Caller::Open, Caller::Clear, Caller::Close}) {
    SCOPED_TRACE(static_cast<int>(c));
    QFRTADEB.text1 = "nop";
    RTASavedText = "";
    RTASourceFile = "";
    ui.boxAnswers = {MsgAnswer::Cancel};
    switch (c) {
      case Caller::Run: QFRTADEB.run(0); break;
      case Caller::Open: QFRTADEB.open(); break;
      case Caller::Clear: QFRTADEB.clear(); break;
      case Caller::Close: EXPECT_FALSE(QFRTADEB.requestClose()); break;
    }
    EXPECT_EQ(QFRTADEB.text1, "nop");
    EXPECT_TRUE(RTACode.empty()) << "nothing assembled";
  }
}

TEST_F(RtaDebugger, FilesOpenSaveAndTheirFailures) {
  const std::string file = dir.file("prog.rta");
  writeAll(file, "mov a 1\rmov b 2\nexit");  // no line end at the end
  ui.fileAnswers = {ScriptedPlatform::file(file)};
  QFRTADEB.open();
  EXPECT_EQ(QFRTADEB.text1, "mov a 1\r\nmov b 2\r\nexit\r\n");
  EXPECT_EQ(RTASavedText, QFRTADEB.text1);
  EXPECT_EQ(RTASourceFile, file);
  EXPECT_EQ(QFRTADEB.text2, "Program from file " + file + " readen");
  EXPECT_EQ(QFRTADEB.lDatei, "Assembler source file " + file + ":");
  QFRTADEB.save();
  EXPECT_EQ(readAll(file), "mov a 1\r\nmov b 2\r\nexit\r\n") << "saved unchanged";
  EXPECT_EQ(QFRTADEB.text2, "Text in file " + file + " written");

  // A write that fails keeps the old file; the text then counts as changed. A limit on the
  // size of written files makes the write fail, also for a user whom no permission stops.
  QFRTADEB.text1 = "a text longer than the limit of thirty-two bytes";
  ui.boxAnswers = {MsgAnswer::Ok};  // the error report
  {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 32;
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QFRTADEB.save();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
  }
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_NE((ui.boxes.back().title + ui.boxes.back().text).find("Error on saving the RTA source text"), std::string::npos);
  EXPECT_EQ(readAll(file), "mov a 1\r\nmov b 2\r\nexit\r\n");
  EXPECT_EQ(RTASavedText, "??");
  EXPECT_EQ(RTASourceFile, "");
  EXPECT_EQ(QFRTADEB.text2, "Error on saving the RTA source text");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
  ui.boxAnswers = {MsgAnswer::No};
  EXPECT_TRUE(QFRTADEB.requestClose()) << "the next close asks again";
  EXPECT_EQ(ui.boxes.back().buttons, MsgButtons::YesNoCancel);

  // Save without a name: a box and 113, no Save as.
  RTASourceFile.clear();
  ui.boxes.clear();
  ui.boxAnswers = {MsgAnswer::Ok};
  QFRTADEB.save();
  EXPECT_EQ(FIXErrCode, 113);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "No actual file name available");
  EXPECT_EQ(QFRTADEB.text2, "Save: No file name available");
  EXPECT_TRUE(ui.fileDialogs.size() == 1u);

  // A cancelled Open leaves 91; Clear then asks nothing when nothing is to be saved.
  RTASavedText = QFRTADEB.text1;
  ui.fileAnswers = {FileDialogResult{}};
  QFRTADEB.open();
  EXPECT_EQ(FIXErrCode, 91);
  EXPECT_EQ(ui.statusText(), "Open aborted");
  QFRTADEB.clear();
  EXPECT_EQ(QFRTADEB.text1, "");
  EXPECT_EQ(ui.statusText(), "RTA debugger: RTA source text deleted");
  EXPECT_EQ(QFRTADEB.lDatei, "Assembler source file (no such file):");
}

TEST_F(RtaDebugger, RunsViewsAndTheErrorField) {
  QFRTADEB.text1 = "mov a 7\r\ndiv a .\r\nprints hi\r\nexit";
  RTASavedText = QFRTADEB.text1;
  QFRTADEB.run(0);
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(QFRTADEB.text2, "Exit");
  EXPECT_EQ(RTAOutputText, "hi");
  EXPECT_EQ(QFRTADEB.fehlercode, " (102/0002)");
  EXPECT_EQ(ui.statusText(), "RTA: processor run exit");
  struct Row {
    RTADebuggerView view;
    const char* message;
    std::string content;
  } rows[] = {
      {RTADebuggerView::Documentation, "Instruction list", RTADocText()},
      {RTADebuggerView::Output, "Output text ared", "hi"},
      {RTADebuggerView::Code, "Code table", RTACodeListing()},
      {RTADebuggerView::SymbolsShort, "Symbol table (without array elements)", RTASymbolListing(0)},
      {RTADebuggerView::SymbolsFull, "Symbol table (full table)", RTASymbolListing(-1)},
      {RTADebuggerView::RunProtocol, "Runtime protocol", RTAExecProtocol()},
  };
  for (const Row& r : rows) {
    QFRTADEB.viewButton(r.view);
    EXPECT_EQ(QFRTADEB.text2, r.message);
    EXPECT_EQ(QFRTADEB.text3, r.content) << r.message;
    EXPECT_FALSE(QFRTADEB.programView);
    EXPECT_EQ(QFRTADEB.lDatei, "Actual text:");
    EXPECT_FALSE(QFRTADEB.cutEnabled);
  }
  EXPECT_EQ(ui.statusText(), "RTA debugger: runtime protocol");
  QFRTADEB.activate();
  EXPECT_TRUE(QFRTADEB.programView) << "activation returns to the program";

  // The error field names the highest line with an error, not the latest error.
  RTACode[3].LastErrorCode = 36;
  RTACode[1].LastErrorCode = 101;
  QFRTADEB.buildNewForm();
  EXPECT_EQ(QFRTADEB.fehlercode, " (36/0003)");
  for (RTACodeLine& l : RTACode) l.LastErrorCode = 0;
  QFRTADEB.buildNewForm();
  EXPECT_EQ(QFRTADEB.fehlercode, "[kein Fehler]");

  // While an engine holds the tables, Run gives the assembler's refusal only.
  RTAEngineBusy = -1;
  const double executions = RTACode[1].Executions;
  ui.boxAnswers = {MsgAnswer::Ok};
  QFRTADEB.run(2);
  RTAEngineBusy = 0;
  EXPECT_EQ(ui.boxes.back().title, "RT-Assembler");
  EXPECT_EQ(RTAMode, 0);
  EXPECT_EQ(RTACode[1].Executions, executions) << "not run";

  // An empty text is not run.
  QFRTADEB.text1.clear();
  ui.boxAnswers = {MsgAnswer::Ok};
  QFRTADEB.run(0);
  EXPECT_EQ(QFRTADEB.text2, "RTA source text empty. Assembler no startable");
  EXPECT_EQ(ui.boxes.back().title, "RTA debugger");
}

TEST_F(RtaDebugger, AssemblerErrorsStepwiseRunAndHaltFlag) {
  // Assembler errors let pass: the program runs; aborted: "Assembler aborted".
  QFRTADEB.text1 = "bogus 1\r\nprints ok\r\nexit";
  RTASavedText = QFRTADEB.text1;
  ui.windowActions[kFormRtaHalt] = [] { QFRTAHLT.continueButton(); };
  QFRTADEB.run(0);
  EXPECT_EQ(QFRTADEB.text2, "Exit");
  EXPECT_EQ(RTAOutputText, "ok");
  RTAOutputText.clear();
  ui.windowActions[kFormRtaHalt] = [] { FIXAbortFlag = -1; };
  QFRTADEB.run(0);
  EXPECT_EQ(QFRTADEB.text2, "Assembler aborted");
  EXPECT_EQ(RTAOutputText, "");
  EXPECT_EQ(FIXErrCode, 0);

  // Stepwise: a halt after every step; aborting at the second ends the run.
  QFRTADEB.text1 = "add a 1\r\nadd a 1\r\nadd a 1\r\nexit";
  RTASavedText = QFRTADEB.text1;
  int halts = 0;
  ui.windowActions[kFormRtaHalt] = [&] {
    if (++halts == 2) FIXAbortFlag = -1;
  };
  QFRTADEB.run(2);
  EXPECT_EQ(RTAMode, 2);
  EXPECT_EQ(halts, 2);
  EXPECT_EQ(RTACode[3].Executions, 0);

  // A halt flag raised while nothing runs stops the next run at its first cycle.
  RTAMode = 0;
  halts = 0;
  ui.windowActions[kFormRtaHalt] = [&] { ++halts; };
  QFRTADEB.abortButton();  // idle: the halt flag, without a question
  EXPECT_EQ(RTAHalt, -1);
  EXPECT_EQ(ui.statusText(), "Halt signal setted");
  QFRTADEB.run(0);
  EXPECT_EQ(halts, 1);
}

TEST_F(RtaDebugger, ClipboardAndFlagsAndClosingDuringARun) {
  QFRTADEB.text1 = "abcdef";
  QFRTADEB.selStart = 2;
  QFRTADEB.selLength = 2;
  ui.setClipboardText("XY");
  QFRTADEB.paste();
  EXPECT_EQ(QFRTADEB.text1, "abXYcdef") << "inserted in front of the selection";
  EXPECT_EQ(QFRTADEB.selStart, 2);
  QFRTADEB.selLength = 2;
  QFRTADEB.cut();
  EXPECT_EQ(ui.clipboardText(), "XY");
  EXPECT_EQ(QFRTADEB.text1, "abcdef");
  QFRTADEB.selLength = 3;
  QFRTADEB.copy();
  EXPECT_EQ(ui.clipboardText(), "cde");
  QFRTADEB.showView(RTADebuggerView::Code);
  QFRTADEB.paste();
  QFRTADEB.cut();
  EXPECT_EQ(QFRTADEB.text1, "abcdef") << "no editing in a listing view";

  // While a program runs: Esc asks the question, the close asks whether to abort it.
  RTASavedText = QFRTADEB.text1;
  RTABusy = -1;
  QFRTADEB.buildNewForm();
  EXPECT_FALSE(QFRTADEB.startEnabled[1]);
  EXPECT_FALSE(QFRTADEB.startEnabled[2]);
  EXPECT_TRUE(QFRTADEB.startEnabled[0]);
  for (uint8_t answer : {0, 1, 2}) {
    RTAHalt = 0;
    FIXAbortFlag = RTAExit = 0;
    RTASicherheitsabfrage = [answer](int16_t h) {
      EXPECT_EQ(h, -1);
      RTAAnswer = answer;
    };
    QFRTADEB.abortButton();
    EXPECT_EQ(RTAHalt, answer == 1 ? -1 : 0);
    EXPECT_EQ(FIXAbortFlag, answer == 2 ? -1 : 0);
    EXPECT_EQ(RTAExit, answer == 2 ? -1 : 0);
  }
  FIXAbortFlag = RTAExit = 0;
  ui.boxAnswers = {MsgAnswer::No};
  EXPECT_FALSE(QFRTADEB.requestClose());
  EXPECT_EQ(ui.statusText(), "Abort rejected. Not closed");
  RTASourceFile = "kept";
  ui.boxAnswers = {MsgAnswer::Yes};
  EXPECT_TRUE(QFRTADEB.requestClose());
  EXPECT_EQ(FIXAbortFlag, -1);
  EXPECT_EQ(RTASourceFile, "");
  RTABusy = 0;
  FIXAbortFlag = 0;

  // "E&xit" empties the file name even when the close is refused.
  QFRTADEB.text1 = "changed";
  RTASourceFile = dir.file("x.rta");
  ui.boxAnswers = {MsgAnswer::Cancel};
  QFRTADEB.exitItem();
  EXPECT_EQ(RTASourceFile, "");
  EXPECT_EQ(ui.statusText(), "RTA debugger: Exit");
}

}  // namespace
}  // namespace qlb::test
