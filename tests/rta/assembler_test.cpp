// The RT assembler: the worked example of six lines, the logical lines (line ends, blanks,
// continuation), comments and labels, pseudo instructions, the error listing and the halt
// window, errors that stop the assembly, trapped failures, the busy and engine locks, the
// random generator's restart, and ".rta" files in either code page.

#include "rta/assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/platform.h"
#include "rta/halt_window.h"
#include "rta/random.h"
#include "rta_fixture.h"

namespace qlb::test {
namespace {

// Assembles short sources and reads the result back from the globals the assembler fills: RTACode,
// RTASymbols, RTAReportText and FIXErrCode. Operand addresses are turned into names first, so most
// expectations do not depend on where a symbol lies. Faults in a line are gathered in the report
// and shown in the halt window, which a script can record and leave; graver failures end the run
// with an error code and a message box. After a run that was accepted, RTABusy must be 0 again,
// whatever its outcome.
class RtaAssembler : public RtaTest {
 public:
  struct Code {
    std::string instr;
    std::string op1, op2, op3;
    int16_t cls;
  };
  // The code table with operand names, for comparison with what was written.
  static std::vector<Code> codeTable() {
    std::vector<Code> out;
    // An operand that is not used comes out as ".", which is why the expected rows are filled up
    // with dots.
    for (const RTACodeLine& c : RTACode)
      out.push_back({c.Instr, nameAt(c.Addr1), nameAt(c.Addr2), nameAt(c.Addr3), c.InstrClass});
    return out;
  }
  static std::vector<std::string> userSymbols() {
    std::vector<std::string> out;
    // The predefined symbols come first in the table and are skipped here, so the list holds just
    // what the source added, in order of first appearance.
    for (size_t a = kRtaFirstUserAddress; a < RTASymbols.size(); ++a)
      out.push_back(RTASymbols[a].Name);
    return out;
  }
  // Scripts the halt window to record what it shows and to leave by `leave`.
  void scriptHaltWindow(std::function<void()> leave = {}) {
    // The script runs later, inside assemble, so leave is captured by value. Without a leave
    // action no button is pressed, and the assembler goes on as after Continue.
    ui.windowActions[kFormRtaHalt] = [this, leave] {
      haltCaptions.push_back(QFRTAHLT.caption);
      haltTexts.push_back(QFRTAHLT.text);
      if (leave) leave();
    };
  }
  std::vector<std::string> haltCaptions;
  std::vector<std::string> haltTexts;
};

// Code is public in the fixture because this operator and the next are free functions. They stand
// in the namespace of the type so that the vector comparison and the test library's printing find
// them by argument-dependent lookup.
bool operator==(const RtaAssembler::Code& a, const RtaAssembler::Code& b) {
  return a.instr == b.instr && a.op1 == b.op1 && a.op2 == b.op2 && a.op3 == b.op3 &&
         a.cls == b.cls;
}
std::ostream& operator<<(std::ostream& os, const RtaAssembler::Code& c) {
  return os << c.instr << "(" << c.op1 << "," << c.op2 << "," << c.op3 << ";" << c.cls << ")";
}

TEST_F(RtaAssembler, SixLineExample) {
  // A stale error code, to show that a successful assembly clears it.
  FIXErrCode = 33;
  assemble("_var a\r\nm:\r\nadd a 1.5\r\ncmplt a 10 m\r\nexit\r\n_end\r\n");
  EXPECT_EQ(FIXErrCode, 0);
  EXPECT_EQ(RTAReportText, "");
  EXPECT_TRUE(ui.shownWindows.empty()) << "no listing, no halt window";
  EXPECT_EQ(userSymbols(), (std::vector<std::string>{"a", "m", "1.5", "10"}));
  EXPECT_EQ(RTASymbols[36].Value, 0);
  // A label holds the index of the next entry in RTACode: init takes 0, so m, standing before add,
  // is 1. A number used as an operand becomes a symbol that holds its own value.
  EXPECT_EQ(RTASymbols[37].Value, 1);
  EXPECT_EQ(RTASymbols[38].Value, 1.5);
  EXPECT_EQ(RTASymbols[39].Value, 10);
  EXPECT_EQ(codeTable(), (std::vector<Code>{{"init", ".", ".", ".", 7},
                                            {"add", "a", "1.5", ".", -2},
                                            {"cmplt", "a", "10", "m", 3},
                                            {"exit", ".", ".", ".", 7},
                                            {"", ".", ".", ".", 0}}));
  EXPECT_EQ(RTABusy, 0);
  EXPECT_EQ(ui.statusText(), "RTA: Assembler pass ...");
}

// Each line end, and TABs, runs of blanks and blank lines, make the same program.
TEST_F(RtaAssembler, LineEndsAndBlanks) {
  const std::vector<std::string> sources = {
      "_var a\r\nm:\r\nadd a 1.5\r\ncmplt a 10 m\r\nexit\r\n_end",
      "_var a\nm:\nadd a 1.5\ncmplt a 10 m\nexit\n_end\n",
      "_var a\rm:\radd a 1.5\rcmplt a 10 m\rexit\r_end",
      "\t _var \t a  \n\n   \r\n m:\t\nadd\ta   1.5\r\rcmplt a 10 m \nexit\n_end\n\n",
  };
  assemble(sources[0]);
  const std::vector<Code> want = codeTable();
  const std::vector<std::string> wantSymbols = userSymbols();
  // The first source is assembled again in the loop, which also shows that a second run starts
  // from fresh tables instead of adding to the old ones.
  for (const std::string& s : sources) {
    SCOPED_TRACE(s);
    assemble(s);
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(codeTable(), want);
    EXPECT_EQ(userSymbols(), wantSymbols);
  }
}

TEST_F(RtaAssembler, ContinuationJoinsWithoutSeparator) {
  struct Row {
    const char* source;
    Code line1;
  };
  // The bytes C2 B6 are the continuation sign in UTF-8. Only a blank before the sign separates the
  // parts: "a ¶" and "b" stay two operands, while "a¶" and "b" become "ab". Blank lines and
  // leading blanks after the sign are skipped, and a sign with nothing after it is dropped.
  const Row rows[] = {
      {"mov a \xC2\xB6\r\nb", {"mov", "a", "b", ".", -1}},
      {"mov a\xC2\xB6\r\nb", {"mov", "ab", ".", ".", -1}},
      {"mov \xC2\xB6\n\n   a\xC2\xB6\nb c", {"mov", "ab", "c", ".", -1}},
      {"mov a\xC2\xB6", {"mov", "a", ".", ".", -1}},
      {"\xC2\xB6\nmov a", {"mov", "a", ".", ".", -1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.source);
    assemble(r.source);
    ASSERT_EQ(RTACode.size(), 2u);
    EXPECT_EQ(codeTable()[1], r.line1);
  }
  // A continued line counts once: the faulty line after it is line 2.
  assemble("mov a \xC2\xB6\r\n  b\r\nfoo");
  EXPECT_NE(RTAReportText.find("Line 0002: foo "), std::string::npos) << RTAReportText;
}

TEST_F(RtaAssembler, CommentsLabelsAndOperands) {
  assemble(
      "; a program\r\n"
      "jump later ; forward\r\n"
      "m: mov a b\r\n"
      "mov a b c d\r\n"
      "later:\r\n"
      "m:\r\n"
      "end\r\n"
      "END\r\n");
  EXPECT_EQ(FIXErrCode, 0);
  // The mov behind "m:" leaves no entry, as the rest of a label line is ignored. That first m
  // stands for index 2, the entry of "mov a b c"; its second definition moves it to 3, where later
  // points too.
  EXPECT_EQ(codeTable(), (std::vector<Code>{{"init", ".", ".", ".", 7},
                                            {"jump", "later", ".", ".", -1},
                                            {"mov", "a", "b", "c", -1},
                                            {"nop", ".", ".", ".", 7},
                                            {"end", ".", ".", ".", 7}}));
  EXPECT_EQ(RTASymbols[addressOf("later")].Value, 3);
  EXPECT_EQ(RTASymbols[addressOf("m")].Value, 3) << "the last definition counts";
  EXPECT_EQ(addressOf("d"), -1) << "tokens after the fourth are ignored";
}

TEST_F(RtaAssembler, PseudoInstructions) {
  assemble(
      "_name My~program\\v2\r\n"
      "_config 7\r\n"
      "_dim A 2.5\r\n"
      "_dim B 3.5\r\n"
      "_dim C q\r\n"
      "_dim D -3\r\n"
      "_var v\r\n"
      "_end\r\n"
      "MOV v A(2)\r\n");
  EXPECT_EQ(FIXErrCode, 0);
  // In the name "~" turns into a blank and the backslash into " - ".
  EXPECT_EQ(RTAProgName, "My program - v2");
  // An array adds its bare name and then its elements from 0 up to the bound. The bound is rounded
  // half to even, so 2.5 gives 2 and 3.5 gives 4. The undefined q and the negative -3 both leave
  // element 0 alone, and q itself does not become a symbol.
  EXPECT_EQ(userSymbols(),
            (std::vector<std::string>{"A", "A(0)", "A(1)", "A(2)", "B", "B(0)", "B(1)", "B(2)",
                                      "B(3)", "B(4)", "C", "C(0)", "D", "D(0)", "v"}));
  // The mov stands after "_end" and is assembled all the same.
  EXPECT_EQ(codeTable(), (std::vector<Code>{{"init", ".", ".", ".", 7},
                                            {"mov", "v", "A(2)", ".", -1}}));
}

TEST_F(RtaAssembler, ErrorListingAndHaltWindow) {
  scriptHaltWindow();
  assemble(
      "; first\r\n"
      "\r\n"
      "foo x\r\n"
      "mov a b\r\n"
      "_dim a 4\r\n"
      "add a " + std::string(1025, 'L') + " c\r\n");
  const std::string want =
      "Line 0002: foo x                            Error code 116 (Unknown RTA instruction foo)\r\n"
      "Line 0004: _dim a 4                         Error code 118 (RTA: Symbol already in use)\r\n"
      "Line 0005: add a LLLLLLLLLLLLLLLLLLLLLLLLLL Error code 120 (RTA: Symbol name length >1024)\r\n";
  EXPECT_EQ(RTAReportText, want);
  EXPECT_EQ(FIXErrCode, 0) << "continued";
  EXPECT_EQ(haltCaptions, (std::vector<std::string>{"Assembler error"}));
  EXPECT_EQ(haltTexts, (std::vector<std::string>{want}));
  ASSERT_EQ(ui.shownWindows.size(), 1u);
  EXPECT_TRUE(ui.shownWindows[0].second) << "modal";
  EXPECT_EQ(ui.closedWindows, (std::vector<std::string>{"QFSHOTXT"}));
  // The faulty lines leave no gap; the long operand is the empty symbol.
  EXPECT_EQ(codeTable(), (std::vector<Code>{{"init", ".", ".", ".", 7},
                                            {"mov", "a", "b", ".", -1},
                                            {"add", "a", ".", "c", -2}}));
}

TEST_F(RtaAssembler, TheFooLineOfTheThirdLogicalLine) {
  assemble("mov a b\r\nadd a b\r\nfoo x");
  EXPECT_EQ(RTAReportText,
            "Line 0003: foo x                            Error code 116 (Unknown RTA instruction "
            "foo)\r\n");
  EXPECT_EQ(FIXErrCode, 0) << "a missing halt window counts as Continue";
}

TEST_F(RtaAssembler, AbortInTheHaltWindow) {
  // Answers yes directly, with no question window, and checks that the halt window asks without
  // offering Stop.
  RTASicherheitsabfrage = [](int16_t haltAllowed) {
    EXPECT_EQ(haltAllowed, 0);
    RTAAnswer = 2;
  };
  scriptHaltWindow([] { QFRTAHLT.abortButton(); });
  assemble("foo\r\nmov a b");
  EXPECT_EQ(FIXErrCode, 90);
  // The request is used up by the abort; what remains for the caller is the error code 90.
  EXPECT_EQ(FIXAbortFlag, 0);
  EXPECT_EQ(RTABusy, 0);
  EXPECT_EQ(ui.statusText(), "Assembler aborted");
  EXPECT_TRUE(ui.boxes.empty()) << "no error report for an abort";
  // The hook is global and would carry the yes into later tests.
  RTASicherheitsabfrage = [](int16_t) { RTAAnswer = 0; };
}

TEST_F(RtaAssembler, AnErrorOfVarOrLabStopsTheAssembly) {
  // Faults in instructions or _dim are listed and passed over, but these two end the run. The foo
  // line before them puts an entry in the report, so that the check for shown windows means
  // something.
  for (const std::string stop : {"_var ", "_lab "}) {
    SCOPED_TRACE(stop);
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    assemble("mov a b\r\nfoo\r\n" + stop + std::string(1025, 'n') + "\r\nadd a b\r\n");
    EXPECT_EQ(FIXErrCode, 90);
    EXPECT_EQ(ui.statusText(), "Assembler aborted");
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().title, kErrorBoxTitle);
    EXPECT_NE(ui.boxes.back().text.find("Runtime error during assembling"), std::string::npos);
    EXPECT_NE(ui.boxes.back().text.find("RTA: Symbol name length >1024"), std::string::npos);
    EXPECT_TRUE(ui.shownWindows.empty()) << "the listing gathered so far is not shown";
    EXPECT_EQ(RTACode.size(), 3u) << "as far as it was built";
    EXPECT_EQ(RTABusy, 0);
  }
}

TEST_F(RtaAssembler, ATrappedFailureIsReported) {
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  // No array can be made with this bound. The failure must not reach the caller as an exception:
  // the assembler catches it and leaves code 86 and one box.
  assemble("_dim big 1e12\r\nmov a b");
  EXPECT_EQ(FIXErrCode, 86);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("RTA: Runtime error"), std::string::npos);
  EXPECT_EQ(RTABusy, 0);
}

TEST_F(RtaAssembler, RefusedWhileBusyOrWhileAnEngineHoldsTheTables) {
  assemble("mov a b");
  const size_t symbols = RTASymbols.size();
  // A refused call must leave no trace. "add q r" would make two user symbols just as "mov a b"
  // did, so the count alone proves little; the mov still in entry 1 shows that the old program
  // stands.
  const auto refused = [&](const char* why) {
    SCOPED_TRACE(why);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().text, "Processor call to active processor: Rejected. No assembling.");
    EXPECT_EQ(ui.boxes.back().title, "RT-Assembler");
    EXPECT_EQ(FIXErrCode, 42) << "unchanged";
    EXPECT_EQ(RTASymbols.size(), symbols);
    EXPECT_EQ(RTACode[1].Instr, "mov");
  };

  // Set by hand to stand for a running processor. The refused call must not clear it, as the flag
  // belongs to whoever set it, so the test resets it itself.
  RTABusy = -1;
  FIXErrCode = 42;
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  assemble("add q r");
  refused("processor busy");
  EXPECT_EQ(RTABusy, -1);
  RTABusy = 0;

  {
    // Holds the tables until the end of this block; meanwhile the plain assemble is refused
    // although RTABusy is 0.
    RTAEngineLock engine;
    ASSERT_TRUE(engine.owns());
    EXPECT_EQ(RTAEngineBusy, -1);
    FIXErrCode = 42;
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    assemble("add q r");
    refused("engine holds the tables");

    // A second lock neither waits nor throws. It merely does not own the tables, and assembling
    // through it is refused like a plain call.
    RTAEngineLock second;
    EXPECT_FALSE(second.owns());
    ui.boxAnswers.push_back(MsgAnswer::Ok);
    second.assemble("add q r", RTAAssembleParams{});
    refused("a second engine");

    // The owner's own call is the one way in while the lock is held.
    engine.assemble("add q r", RTAAssembleParams{6371000, 0, 0, 0, 0, 0, 1, 1});
    EXPECT_EQ(FIXErrCode, 0);
    EXPECT_EQ(RTACode[1].Instr, "add");
  }
  // Both locks are gone here, and plain calls work again.
  EXPECT_EQ(RTAEngineBusy, 0);
  assemble("sub q r");
  EXPECT_EQ(RTACode[1].Instr, "sub");
}

TEST_F(RtaAssembler, RandomSequenceRestartsAfterSuccessOnly) {
  assemble("mov a b");
  const double first = RTARandomNext();
  const double second = RTARandomNext();
  EXPECT_NE(first, second);
  assemble("add a b");
  // The restart does not depend on the source: another program gets the same first number.
  EXPECT_EQ(RTARandomNext(), first);
  // A failed assembly leaves the sequence where it was.
  ui.boxAnswers.push_back(MsgAnswer::Ok);
  assemble("_var " + std::string(1025, 'n'));
  ASSERT_EQ(FIXErrCode, 90);
  // The first number was drawn again after the second assembly, so the next in the row is second;
  // a restart would have given first once more.
  EXPECT_EQ(RTARandomNext(), second);
}

// A file saved in Windows-1252 with "®", "°" and "¶" assembles like its UTF-8 twin.
TEST_F(RtaAssembler, WindowsCodePageFileAssemblesLikeItsUtf8Twin) {
  TempDir dir;
  // The literal is split before "f" because a hex escape would otherwise take the f as a further
  // digit. The sign B6 continues the mul line, so B0 and the bracket become its third operand.
  const std::string cp1252 =
      "_name L\xE4nge\r\nmul x' \xAE \xB6\r\n\xB0(\r\nadd y' \xAE" "f Cy'\r\nmov z' \xA0\xA0\r\n";
  const std::string utf8 =
      "_name L\xC3\xA4nge\r\nmul x' \xC2\xAE \xC2\xB6\r\n\xC2\xB0(\r\nadd y' \xC2\xAE" "f Cy'\r\n"
      "mov z' \xC2\xA0\xC2\xA0\r\n";
  writeAll(dir.file("w.rta"), cp1252);
  writeAll(dir.file("u.rta"), utf8);
  assemble(RTASourceRead(dir.file("u.rta")));
  const std::vector<Code> want = codeTable();
  const size_t symbols = RTASymbols.size();
  EXPECT_EQ(want[1], (Code{"mul", "x'", "\xC2\xAE", "\xC2\xB0(", -2}));
  EXPECT_EQ(want[2], (Code{"add", "y'", "\xC2\xAE" "f", "Cy'", -2}));
  // No-break spaces do not separate tokens: the two together form one operand.
  EXPECT_EQ(want[3], (Code{"mov", "z'", "\xC2\xA0\xC2\xA0", ".", -1}));
  // Every operand here is a predefined name, so a character converted wrongly would show up as an
  // additional symbol.
  EXPECT_EQ(symbols, 36u) << "only predefined symbols";
  assemble(RTASourceRead(dir.file("w.rta")));
  EXPECT_EQ(codeTable(), want);
  EXPECT_EQ(RTASymbols.size(), symbols);
  EXPECT_EQ(RTAProgName, "L\xC3\xA4nge");
}

TEST_F(RtaAssembler, MissingSourceFileRaises) {
  TempDir dir;
  // Reading happens before any assembly, so this failure reaches the caller as an exception and
  // not as a message box.
  EXPECT_THROW(RTASourceRead(dir.file("none.rta")), QlbFailure);
}

}  // namespace
}  // namespace qlb::test
