// The input and output instructions: the output text area (printn, prints, cls), the
// auxiliary line (proof, info), the dialogs of input, output and pause, and the text and
// data files of save, write and read in the work folder.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "core/numbers.h"
#include "core/workfolder.h"
#include "rta/dialog.h"
#include "rta/halt_window.h"
#include "rta/processor.h"
#include "rta_fixture.h"

namespace qlb::test {
namespace {

// Every line gets its CR LF, the last one too: {"cls", "exit"} becomes "cls\r\nexit\r\n".
std::string lines(std::initializer_list<std::string> ls) {
  std::string s;
  for (const std::string& l : ls) s += l + "\r\n";
  return s;
}

class RtaIo : public RtaTest {
 protected:
  void SetUp() override {
    RtaTest::SetUp();
    // The file instructions work in the work folder, so each test gets a temporary one and finds
    // its files through `dir`. TearDown resets the folder while `dir` still exists, since members
    // are destroyed after it.
    setWorkFolder(dir.path());
    ui.windowActions[kFormRtaHalt] = [this] { ++halts; };
  }
  void TearDown() override {
    setWorkFolder("");
    RTASicherheitsabfrage = [](int16_t) { RTAAnswer = 0; };
    RtaTest::TearDown();
  }
  // A failed ASSERT leaves only this function. The calling test goes on and may report further
  // failures that follow from the first.
  void program(std::initializer_list<std::string> ls) {
    assemble(lines(ls));
    ASSERT_EQ(FIXErrCode, 0);
    ASSERT_EQ(RTAReportText, "");
  }
  // Returns a reference into the live symbol table, so the same call serves for setting and for
  // checking. For an unknown name the negative address is reported first, and at() then throws
  // instead of reaching outside the table.
  double& value(const std::string& name) {
    const int32_t a = addressOf(name);
    EXPECT_GE(a, 0) << name;
    return RTASymbols.at(a).Value;
  }

  TempDir dir;
  int halts = 0;
};

TEST_F(RtaIo, PrintnFormatsWithPlacesAndStars) {
  struct Row {
    double a, b, c;
    std::string text;
  };
  // b gives the places before the point and c those after it, behind one character for the sign.
  // 3.14159 with 2 and 3 becomes "03.142", padded with a zero. 123.4 needs three places where two
  // are allowed, so stars fill the whole width: four with one decimal (2 + point + 1), two
  // without. With no places at all only the sign is left. In the last row 3.9 counts as 3 places
  // and -2 as none, so 1.5 is rounded to 002.
  const Row rows[] = {
      {3.14159, 2, 3, " 03.142"},
      {-123.4, 2, 1, "-****"},
      {0.5, 0, 2, " .50"},
      {7, 0, 0, " "},
      {-7, 0, 0, "-"},
      {123.4, 2, 0, " **"},
      {0.125, 1, 2, " 0.13"},  // halves away from zero
      {2.5, 3, 0, " 003"},
      {0.5, -5, 1E4, " .5" + std::string(99, '0')},  // places limited to 0 and 100
      {1.5, 3.9, -2, " 002"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.a) + " " + std::to_string(r.b) + " " + std::to_string(r.c));
    program({"cls", "printn a b c", "exit"});
    // The cls of the program has to remove this text, otherwise it would stand before the number.
    RTAOutputText = "kept";
    value("a") = r.a;
    value("b") = r.b;
    value("c") = r.c;
    RTAProcessor();
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RTAOutputText, r.text);
  }
  // The places after the point are a 16-bit number: beyond it the fault 88.
  program({"printn a b c", "exit"});
  RTAOutputText.clear();
  // The 1E4 in the table above was still cut to 100, but 40000 exceeds 32767, so the fault comes
  // instead of the limit and nothing is printed.
  value("c") = 40000;
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 88);
  EXPECT_EQ(RTAOutputText, "");
}

TEST_F(RtaIo, PrintsAndClsKeepTheOutputAreaAcrossRuns) {
  // "~" stands for a blank and "\" for a line break. A prints without text adds a single point. As
  // the program has no cls, its second run appends to the output of the first.
  program({"prints hello~world\\", "prints", "exit"});
  RTAOutputText = "before ";
  RTAProcessor();
  EXPECT_EQ(RTAOutputText, "before hello world\r\n.");
  RTAProcessor();
  EXPECT_EQ(RTAOutputText, "before hello world\r\n.hello world\r\n.");
  program({"cls", "exit"});
  RTAProcessor();
  EXPECT_EQ(RTAOutputText, "");
}

TEST_F(RtaIo, ProofAndInfoWriteTheAuxiliaryLine) {
  // With a text, proof puts it before the symbol's name; without one the line begins with the
  // name. The auxiliary line is a single line, so info turns "\" into " / " instead of a line
  // break.
  program({"proof x X~is", "info two\\lines", "proof y", "info", "exit"});
  RTASymbols[RTAAdrX].Value = 2.5;
  RTASymbols[RTAAdrY].Value = 1.0 / 3;
  RTAProcessor();
  ASSERT_EQ(ui.auxHistory.size(), 4u);
  EXPECT_EQ(ui.auxHistory[0], "X is x = 2.5");
  EXPECT_EQ(ui.auxHistory[1], "two / lines");
  EXPECT_EQ(ui.auxHistory[2], "y = 0.333333333333333");
  EXPECT_EQ(ui.auxHistory[3], "");
}

TEST_F(RtaIo, WriteThenReadRestoresFifteenDigits) {
  // The count says how many symbols follow the named one, so 5 writes six numbers. V itself holds
  // the address of V(0), which takes the first line. The elements V(0) to V(4) follow, and V(5)
  // stays unwritten.
  program({"_dim V 5", "write V 5", "exit"});
  const double values[] = {1.0 / 3, -2.5E-7, 1E20, -123456.789012345678, 0, 9.999999999999E99};
  for (int k = 0; k < 6; ++k) value("V(" + std::to_string(k) + ")") = values[k];
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 0);
  // The pointer's value first, then its first five elements.
  const std::string pointer = formatGeneral(addressOf("V(0)"));
  EXPECT_EQ(readAll(dir.file("v.dat")), " " + pointer +
                                            "\r\n 0.333333333333333\r\n-2.5E-07\r\n 1E20\r\n"
                                            "-123456.789012346\r\n 0\r\n");

  program({"_dim W 5", "read W(0) 5", "exit"});
  // The offset skips the pointer's line: one leading blank, the digits, and CR LF, hence size + 3.
  // The line added at the end supplies the sixth value, because `read W(0) 5` fills W(0) to W(5).
  writeAll(dir.file("w(0).dat"), readAll(dir.file("v.dat")).substr(pointer.size() + 3) +
                                     " 9.999999999999E99\r\n");
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 0);
  for (int k = 0; k < 6; ++k) {
    const double v = value("W(" + std::to_string(k) + ")");
    // The file keeps 15 digits, so the doubles need not be identical. Their 15-digit texts must
    // agree, and the quotient bounds the relative error; zero is left out of the division.
    EXPECT_EQ(formatGeneral(v), formatGeneral(values[k])) << k;
    if (values[k] != 0) {
      EXPECT_NEAR(v / values[k], 1.0, 1E-14) << k;
    }
  }
}

TEST_F(RtaIo, ReadErrors) {
  // A missing file is created empty: 117.
  program({"read data 0", "exit"});
  value("data") = 5;
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 117);
  EXPECT_EQ(fileLength(dir.file("data.dat")), 0);
  EXPECT_EQ(value("data"), 5.0);

  // Three lines for five targets: three values and 113; LF and CR count as line ends.
  program({"_dim A 5", "read A(0) 4", "exit"});
  // The file also covers the number formats: a comma as decimal sign, D as exponent letter, and a
  // last line without a line end. The third number is limited, yet the run reports 113 for the
  // missing lines and not 101 for the bound.
  writeAll(dir.file("a(0).dat"), "1,5\n2D2\r-3E200");
  RTAProcessor();
  EXPECT_EQ(value("A(0)"), 1.5);
  EXPECT_EQ(value("A(1)"), 200.0);
  EXPECT_EQ(value("A(2)"), -kRtaMax) << "limited";
  EXPECT_EQ(value("A(3)"), 0.0);
  EXPECT_EQ(FIXErrCode, 113);

  // A number beyond the bound alone: 101.
  program({"read big 0", "exit"});
  writeAll(dir.file("big.dat"), "1E150\r\n");
  RTAProcessor();
  EXPECT_EQ(value("big"), kRtaMax);
  EXPECT_EQ(FIXErrCode, 101);

  // Targets beyond the table: 114, also when the file ends before them.
  program({"_var n", "read last n", "exit"});
  value("n") = 3;
  const int32_t last = addressOf("last");
  ASSERT_EQ(static_cast<size_t>(last), RTASymbols.size() - 1);
  writeAll(dir.file("last.dat"), "4\r\n");
  RTAProcessor();
  EXPECT_EQ(value("last"), 4.0);
  EXPECT_EQ(FIXErrCode, 114);
  writeAll(dir.file("last.dat"), "4\r\n5\r\n6\r\n7\r\n");
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 114);

  // A negative count reads nothing and creates nothing.
  program({"read none n", "exit"});
  // The count does not include the named symbol, so -1 means no targets at all. The file is not
  // even created, unlike the missing file at the top, which was read with count 0.
  value("n") = -1;
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_FALSE(fileExists(dir.file("none.dat")));
}

TEST_F(RtaIo, WriteStopsAtTheEndOfTheTable) {
  // n is declared first so that `tail` is the last symbol. Only its own value can be written
  // before the table ends, and that line stays in the file although the run reports 117.
  program({"_var n", "write tail n", "exit"});
  value("tail") = -1.5;
  value("n") = 1E15;  // a count far beyond the table costs no more than the table
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 117);
  EXPECT_EQ(readAll(dir.file("tail.dat")), "-1.5\r\n");
}

TEST_F(RtaIo, SaveWritesTheOutputAreaToATextFile) {
  program({"cls", "prints first\\second", "save My~Data", "save", "save a\\b~c", "exit"});
  // Longer than the new text, so a save that overwrote the file without shortening it would leave
  // a remainder behind.
  writeAll(dir.file("my_data.txt"), "old content that is longer");
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 0);
  // The name is put in lower case and "~" becomes "_". The output area itself does not end with a
  // line break; the file does.
  EXPECT_EQ(readAll(dir.file("my_data.txt")), "first\r\nsecond\r\n");
  // Each character of the name on its own: the back slash is one "_", not a line break's two.
  EXPECT_EQ(readAll(dir.file("a_b_c.txt")), "first\r\nsecond\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("a__b_c.txt")));
  // A save without a name leaves only the extension as file name.
  EXPECT_EQ(readAll(dir.file(".txt")), "first\r\nsecond\r\n");
}

TEST_F(RtaIo, FileFailureIsAFaultAndTheRunGoesOn) {
  // The target name is a folder: the write fails, the run goes on.
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("folder.dat")));
  program({"write folder 0", "add a 1", "exit"});
  RTAProcessor();
  EXPECT_EQ(RTACode[1].LastErrorCode, 88);
  EXPECT_EQ(value("a"), 1.0);
  // The add that succeeds afterwards does not clear the code, so the run still reports the fault
  // of its first instruction.
  EXPECT_EQ(FIXErrCode, 88);
}

// ---- dialogs ----

TEST_F(RtaIo, InputWritesTheValueReadFromTheBox) {
  struct Row {
    const char* typed;
    double value;
  };
  // Text that is no number counts as 0. 1E200 is limited to the bound without an error code,
  // whereas `read` reports 101 for such a number.
  const Row rows[] = {{"1,5", 1.5}, {"abc", 0}, {"1E200", kRtaMax}, {"-2.25", -2.25}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    program({"input v Your~value\\please", "exit"});
    // This runs inside RTAProcessor in place of the user. The checks of the open dialog must stand
    // here, since the processor continues once the dialog is closed.
    ui.windowActions[kFormRtaDialog] = [&] {
      EXPECT_EQ(QFRTADIA.caption, "User programm");
      EXPECT_EQ(QFRTADIA.mitteilung, "Your value\r\nplease");
      EXPECT_EQ(QFRTADIA.symbolwert, "") << "a symbol holding 0 opens with an empty box";
      EXPECT_TRUE(QFRTADIA.symbolwertVisible);
      EXPECT_EQ(QFRTADIA.buttonCaption, "Confirm and continue");
      EXPECT_EQ(ui.statusText(), "User programm: Input instruction ...");
      QFRTADIA.setInputText(r.typed);
      QFRTADIA.continueButton();
    };
    RTAProcessor();
    EXPECT_EQ(value("v"), r.value);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(ui.statusText(), "");
  }
}

TEST_F(RtaIo, InputUnchangedKeepsTheValueAndEnterConfirms) {
  program({"_name Reader", "input v", "input w", "exit"});
  value("v") = 0;
  value("w") = 2.75;
  int shown = 0;
  ui.windowActions[kFormRtaDialog] = [&] {
    ++shown;
    if (shown == 1) {
      QFRTADIA.continueButton();  // unchanged 0
    } else {
      EXPECT_EQ(QFRTADIA.symbolwert, "2.75");
      EXPECT_EQ(QFRTADIA.symboltext, "w = 2.75");
      // The line break at the end of the text acts as the Enter key, so this branch needs no
      // continueButton call.
      QFRTADIA.setInputText("3.5\r\n");
      EXPECT_TRUE(QFRTADIA.closed()) << "Enter confirms at once";
    }
  };
  RTAProcessor();
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(value("v"), 0.0);
  EXPECT_EQ(value("w"), 3.5);
}

TEST_F(RtaIo, OutputAndPauseShowWithoutAssigning) {
  program({"_name Shows", "output x Result", "pause Wait~a~moment", "exit"});
  RTASymbols[RTAAdrX].Value = 1.25;
  std::vector<std::string> seen;
  ui.windowActions[kFormRtaDialog] = [&] {
    // One string per dialog records the texts together with what is visible; "-" marks a hidden
    // field.
    seen.push_back(QFRTADIA.instruction + "|" + QFRTADIA.mitteilung + "|" +
                   (QFRTADIA.symboltextVisible ? QFRTADIA.symboltext : "-") + "|" +
                   (QFRTADIA.symbolwertVisible ? "box" : "-") + "|" + QFRTADIA.buttonCaption +
                   "|" + QFRTADIA.caption);
    QFRTADIA.setInputText("99");  // not shown for these two; nothing is assigned
    QFRTADIA.continueButton();
  };
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "output|Result|x = 1.25|-|Continue|Shows");
  EXPECT_EQ(seen[1], "pause|Wait a moment|-|-|Continue|Shows");
  EXPECT_EQ(RTASymbols[RTAAdrX].Value, 1.25);
  EXPECT_EQ(ui.statusText(), "");
}

TEST_F(RtaIo, InfoButtonShowsProgramNameAndLine) {
  program({"_name Demo~prog", "nop", "output a", "exit"});
  ui.boxAnswers = {MsgAnswer::Ok};
  ui.windowActions[kFormRtaDialog] = [] {
    QFRTADIA.infoButton();
    QFRTADIA.continueButton();
  };
  RTAProcessor();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "RT processor: OUTPUT instruction");
  EXPECT_EQ(ui.boxes[0].text,
            "RT processor: OUTPUT instruction. Output of a numerical value by dialog.\r\n\r\n"
            "Program name:  \tDemo prog\r\nProgram line: \t2");
}

TEST_F(RtaIo, DialogAbortAnswers) {
  // No: the dialog stays open; Stop: the halt flag, the run halts after the step; Yes: the
  // abort, which still writes the typed value and ends the run with 90 after this step.
  program({"input v", "add a 1", "exit"});
  uint8_t answer = 0;
  int asked = 0;
  RTASicherheitsabfrage = [&](int16_t haltAllowed) {
    // -1 permits Stop as an answer; the halt window asks the same question with 0.
    EXPECT_EQ(haltAllowed, -1);
    ++asked;
    RTAAnswer = answer;
  };
  ui.windowActions[kFormRtaDialog] = [&] {
    QFRTADIA.setInputText("4");
    answer = 0;
    QFRTADIA.abortButton();
    EXPECT_FALSE(QFRTADIA.closed());
    answer = 1;
    QFRTADIA.abortButton();
    EXPECT_TRUE(QFRTADIA.closed());
  };
  RTAProcessor();
  EXPECT_EQ(asked, 2);
  // Stop closes the dialog like a confirmation: the 4 is assigned, the halt comes after the step,
  // and the add still runs.
  EXPECT_EQ(halts, 1);
  EXPECT_EQ(value("v"), 4.0);
  EXPECT_EQ(value("a"), 1.0);
  EXPECT_EQ(FIXErrCode, 0);

  ui.windowActions[kFormRtaDialog] = [&] {
    QFRTADIA.setInputText("6");
    answer = 2;
    QFRTADIA.abortButton();
    EXPECT_TRUE(QFRTADIA.closed());
    EXPECT_EQ(ui.statusText(), "Abort flag setted.");
  };
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 90);
  // The processor has reset the flag itself, otherwise the next run would be aborted too.
  EXPECT_EQ(FIXAbortFlag, 0);
  EXPECT_EQ(value("v"), 6.0);
  EXPECT_EQ(value("a"), 1.0) << "the run ended after the input step";
  // Two executions, one from each run of the same assembly. The abort ends the run with 90 but
  // does not count as an error of the instruction.
  EXPECT_EQ(RTACode[1].Executions, 2);
  EXPECT_EQ(RTACode[1].Errors, 0);
}

TEST_F(RtaIo, WithoutTheDialogWindowTheProgramGoesOn) {
  ui.windowsAvailable = false;
  program({"input v", "output v", "pause", "exit"});
  // In double arithmetic the sum is 0.30000000000000004, which differs from 0.3. With 15 digits
  // the box holds 0.3, so the changed value shows that input assigns the box's text even when no
  // window appears.
  value("v") = 0.1 + 0.2;
  RTAProcessor();
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(value("v"), 0.3) << "read back from the box's 15 digits";
}

}  // namespace
}  // namespace qlb::test
