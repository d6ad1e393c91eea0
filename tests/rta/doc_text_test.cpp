// The RTA documentation text: its frame (first lines, headings with their empty lines, the
// end), the instruction list checked against the assembler's own vocabulary and column
// layout, and the sections whose lines are fixed word for word.

#include "rta/doc_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rta/tables.h"
#include "rta_fixture.h"

namespace qlb::test {
namespace {

// Splits at each CR LF and drops the line ends, so "\r\nA\r\n" gives an empty line and "A". The
// other tests work on these lines, which is why an index in the vector equals a line position in
// the text, empty lines included.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  // After the last CR LF, start stands at the end of the text. A last line without a line end
  // leaves it short of that, and such a rest is not in the returned lines. EXPECT rather than
  // ASSERT, because gtest's fatal checks can't be used in a function that returns a value.
  EXPECT_EQ(start, text.size()) << "the text ends with CR LF";
  return lines;
}

// Compared as whole lines, so the letter spacing and the blank at the end of some headings count.
// The order matters too: sectionBody() takes entry i - 1 as the start of section i and entry i as
// its end.
const char* const kHeadings[] = {
    "1.  I n s t r u c t i o n   l i s t",
    "2.  T h e   P r o g r a m",
    "3.  O p e r a n d s",
    "4.  P r e d e f i n e d   V a r i a b l e s",
    "5.  I n p u t   a n d   O u t p u t ",
    "6.  A r r a y s   a n d   P o i n t e r",
    "7.  R u n n i n g   a n d   D e b u g g i n g ",
    "8.  N o t i c e s ",
    "9.  E r r o r   c o d e s ",
};

// The body of section i (1-based): the lines after its heading and the empty line, up to the
// two empty lines before the next heading (or the end).
std::vector<std::string> sectionBody(const std::vector<std::string>& lines, int i) {
  // i must be 1 to 9; the array counts from 0, so section 1 starts at kHeadings[0].
  auto at = std::find(lines.begin(), lines.end(), kHeadings[i - 1]);
  EXPECT_NE(at, lines.end());
  // kHeadings[i] is the heading after section i, and the 2 takes off the empty lines in front of
  // it. Section 9 has no follower and runs to the last line, so kHeadings[9] is never read.
  auto end = i < 9 ? std::find(lines.begin(), lines.end(), kHeadings[i]) - 2 : lines.end();
  // The 2 skips the heading and the empty line under it. FrameHeadingsAndEnd checks the layout
  // that both offsets rely on.
  return std::vector<std::string>(at + 2, end);
}

// Adds nothing to RtaTest; it gives these tests a suite name of their own.
class RtaDocText : public RtaTest {};

// Checks the frame that sectionBody() builds on: the title block, nine headings in ascending
// order, and the empty lines around them. If the spacing changes here, the offsets in
// sectionBody() must change with it.
TEST_F(RtaDocText, FrameHeadingsAndEnd) {
  const std::string text = RTADocText();
  EXPECT_EQ(text.substr(0, 2), "\r\n");
  EXPECT_EQ(text.find('\n'), 1u);
  // Only CR LF line ends: every LF follows a CR and every CR precedes an LF.
  for (size_t p = 0; (p = text.find_first_of("\r\n", p)) != std::string::npos; p += 2) {
    // p jumps over a pair at a time, so it should land on a CR every time. A lone LF fails here
    // and a lone CR fails on the next check. A CR as the very last character is caught as well,
    // since text[size()] of a std::string reads as a null character.
    ASSERT_EQ(text[p], '\r') << p;
    ASSERT_EQ(text[p + 1], '\n') << p;
  }
  const std::vector<std::string> lines = linesOf(text);
  // Fatal, because the fixed positions 0 to 3 are read next.
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "RT-ASSEMBLER DOCUMENTATION");
  EXPECT_EQ(lines[2], "==========================");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines.back(), "121: [not uesd]");
  // Index of the empty line that ends the title block, so the first heading has to come after it.
  size_t previous = 3;
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(kHeadings[i]);
    const auto at = std::find(lines.begin(), lines.end(), kHeadings[i]);
    // Must stop the test here: without the heading, n would be the line count and the neighbouring
    // lines could not be read.
    ASSERT_NE(at, lines.end());
    const size_t n = static_cast<size_t>(at - lines.begin());
    EXPECT_GT(n, previous) << "headings in order";
    EXPECT_EQ(lines[n + 1], "") << "an empty line before the body";
    // The first heading follows the title block and not a section, so the rule of two empty lines
    // starts with the second heading.
    if (i > 0) {
      EXPECT_EQ(lines[n - 1], "");
      EXPECT_EQ(lines[n - 2], "");
      // A third empty line would stay at the end of the body that sectionBody() returns and upset
      // the comparisons of whole sections.
      EXPECT_NE(lines[n - 3], "") << "two empty lines close the section before";
    }
    previous = n;
  }
  // The size the text window and the halt window are made for.
  EXPECT_GT(text.size(), 12000u);
  // Both limits are in bytes, not characters; signs such as » or ° take more than one byte in
  // UTF-8.
  EXPECT_LT(text.size(), 20000u);
}

// The text is taken before and after a program with its own name, a constant and a changed run
// mode. Equal results show that none of this state gets into the documentation.
TEST_F(RtaDocText, SameTextWhateverTheProgram) {
  const std::string before = RTADocText();
  assemble("_name Other\r\n_dim pi 3\r\nmov x 2\r\n");
  RTAMode = 2;
  EXPECT_EQ(RTADocText(), before);
}

// Section 1: the instructions in their groups, laid out in columns, and nothing the assembler
// does not know; the vocabulary without "end" is 97 words.
TEST_F(RtaDocText, InstructionListMatchesTheVocabulary) {
  // Reads the section back into groups and compares them with the table below, while each
  // instruction line is also checked for its columns and against RTAInstrClass(). A new
  // instruction therefore needs an entry here, in its group and at its place, and a new total.
  const std::vector<std::string> body = sectionBody(linesOf(RTADocText()), 1);
  struct Group {
    const char* heading;
    std::vector<std::string> mnemonics;
  };
  // Headings are matched exactly, with their blank at the end where there is one. The order of
  // groups and of words within a group is part of the expectation.
  const std::vector<Group> expected = {
      {"Basic instructions", {"mov", "clr", "inc", "dec"}},
      {"Basic arithmetics", {"add", "sub", "mul", "div"}},
      {"Higher operations ", {"power", "root"}},
      {"Exponential functions ", {"exp", "exp10", "exp2", "expx"}},
      {"Logarithm functions ", {"log", "log10", "log2", "logx"}},
      {"Angular functions", {"sin", "cos", "tan", "cot", "sec", "csc"}},
      {"Arcus functions ", {"asin", "acos", "atan", "acot", "asec", "acsc"}},
      {"Hyperbolic functions ", {"sinh", "cosh", "tanh", "coth", "sech", "csch"}},
      {"Area functions ", {"asinh", "acosh", "atanh", "acoth", "asech", "acsch"}},
      {"Logical instructions ", {"bin", "not", "and", "or"}},
      {"Other computations ",
       {"neg", "abs", "sgn", "round", "ceil", "floor", "fix", "frac", "clip", "cmod", "random"}},
      {"Jump instructions ",
       {"cmpgt", "cmpge", "cmplt", "cmple", "cmpeq", "cmpne", "tstgt", "tstge", "tstlt",
        "tstle", "tsteq", "tstne", "jump"}},
      {"Input/output instructions",
       {"input", "output", "pause", "proof", "info", "cls", "printn", "prints", "save", "read",
        "write"}},
      {"Pointer instructions", {"adrof", "get", "put"}},
      {"System instruction", {"init", "nop", "mode", "halt", "errcode", "errjump", "exit"}},
      {"Pseudo instructions ", {"_name", "_var", "_dim", "_lab", "_config", "_end"}},
  };
  // Walk the body: a group heading, then its instruction lines until the next heading.
  struct Found {
    std::string heading;
    std::vector<std::string> mnemonics;
  };
  std::vector<Found> found;
  // Kept beside the groups so that operand letters can be looked up later, for example "mov a b",
  // or just "cls" for an instruction without operands.
  std::vector<std::string> operandsOf;  // "mnemonic operands" as listed
  for (const std::string& line : body) {
    // The legend has to end the walk: its lines begin with a blank and would otherwise be taken
    // for instruction lines with an empty mnemonic.
    if (line.rfind("(The letters", 0) == 0) break;
    // A heading that is not in the table is not skipped. Once a group is open, it goes on to the
    // column checks as if it were an instruction.
    const bool heading = std::any_of(expected.begin(), expected.end(),
                                     [&](const Group& g) { return line == g.heading; });
    if (heading) {
      found.push_back({line, {}});
      continue;
    }
    // Passes over empty lines, remarks in brackets such as the one on pseudo instructions, and
    // whatever stands before the first group heading.
    if (line.empty() || line[0] == '(' || found.empty()) continue;
    SCOPED_TRACE(line);
    // Column 18 is read below, so a line needs at least 19 characters; a shorter one ends the
    // test.
    ASSERT_GE(line.size(), 19u);
    // For "clr     a         move 0 to a (clear)" the mnemonic is "clr", the operand "a" stands at
    // index 8 and the description starts at 18. Without operands the next word is the description
    // itself, hence at least 8 and not exactly 8.
    const std::string mnemonic = line.substr(0, line.find(' '));
    // Mnemonic in 8 columns, operand letters in the next 10, the description after them.
    EXPECT_GE(line.find_first_not_of(' ', mnemonic.size()), 8u);
    // 8 columns of mnemonic and 10 of operands put the description at index 18.
    EXPECT_NE(line[18], ' ');
    const std::string letters = line.substr(8, 10);
    EXPECT_EQ(letters.find_first_not_of("abcimpqs "), std::string::npos);
    // Ties the documentation to the assembler: a word listed here that its instruction table does
    // not know fails.
    EXPECT_NE(RTAInstrClass(mnemonic), kRtaNoInstruction);
    found.back().mnemonics.push_back(mnemonic);
    // Cuts the padding: "a b" with seven blanks has its last letter at index 2, so three
    // characters stay. With blanks only, find_last_not_of() gives npos, npos + 1 wraps to 0, and
    // the result is empty, which leaves the mnemonic alone.
    const std::string trimmed = letters.substr(0, letters.find_last_not_of(' ') + 1);
    operandsOf.push_back(trimmed.empty() ? mnemonic : mnemonic + " " + trimmed);
  }
  // Fatal, since found[i] is read below for each expected group.
  ASSERT_EQ(found.size(), expected.size());
  size_t count = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(found[i].heading, expected[i].heading);
    EXPECT_EQ(found[i].mnemonics, expected[i].mnemonics) << expected[i].heading;
    count += found[i].mnemonics.size();
  }
  EXPECT_EQ(count, 97u);
  // Looks for the bare word "end"; the pseudo instruction "_end" is a different entry and is
  // expected below.
  EXPECT_EQ(std::count(operandsOf.begin(), operandsOf.end(), "end"), 0);
  // Samples of the operand letters and their order, for instance that get names its target first
  // and put names it last.
  for (const char* entry : {"mov a b", "clip a b c", "cmpgt a b m", "tstne a m", "jump m",
                            "input a s", "pause s", "cls", "printn a b c", "read a b",
                            "adrof p a", "get a p q", "put p q a", "halt", "errjump m",
                            "_dim a i", "_config i", "_end"})
    EXPECT_TRUE(std::find(operandsOf.begin(), operandsOf.end(), entry) != operandsOf.end()) << entry;
}

// Covers wording that the column walk does not look at: descriptions, the quoted names of the
// jumps, the two carried line ends and the legend.
TEST_F(RtaDocText, QuotedInstructionLinesLegendAndCarriedEnds) {
  const std::vector<std::string> body = sectionBody(linesOf(RTADocText()), 1);
  auto has = [&](const std::string& l) { return std::find(body.begin(), body.end(), l) != body.end(); };
  for (const char* l : {
           "clr     a         move 0 to a (clear)",
           "cmpgt   a b m     if a >  b then jump to m („compare greather than“)",
           "(Pseudo instructions were interpreted by assembler before running on processor.)",
       })
    EXPECT_TRUE(has(l)) << l;
  const char* const names[] = {"compare greather than", "compare greather equal", "compare less than",
                               "compare less equal", "compare equal", "compare not equal",
                               "test greather than", "test greather equal", "test less than",
                               "test less equal", "test equal", "test not equal"};
  for (const char* name : names) {
    const std::string quoted = std::string("(„") + name + "“)";
    // Exactly one line may end with each name. The opening bracket and quote belong to the
    // pattern, so "compare equal" cannot match inside a longer name.
    EXPECT_EQ(std::count_if(body.begin(), body.end(),
                            [&](const std::string& l) {
                              // The length test must come first: for a shorter line the
                              // subtraction would wrap around and compare() would throw.
                              return l.size() >= quoted.size() &&
                                     l.compare(l.size() - quoted.size(), quoted.size(), quoted) == 0;
                            }),
              1)
        << name;
  }
  // The two descriptions too long for their line end at the right of the next one.
  auto lineOf = [&](const char* mnemonic) {
    // The blank after the mnemonic keeps "sin" from finding "sinh". The first match wins, and an
    // unknown mnemonic gives an empty string.
    for (const std::string& l : body)
      if (l.rfind(std::string(mnemonic) + " ", 0) == 0) return l;
    return std::string();
  };
  // The halt line carries the end of the mode description and the prints line that of printn, each
  // listed directly above it. The lengths 14 and 15 below are those of the expected pieces, so a
  // changed piece needs a new number.
  const std::string halt = lineOf("halt"), prints = lineOf("prints");
  EXPECT_EQ(halt.substr(halt.size() - 14), "[2: 'stepwise'");
  EXPECT_EQ(prints.substr(prints.size() - 15), "[decimal point)");
  EXPECT_EQ(halt.size(), prints.size()) << "the same right-hand edge";
  EXPECT_NE(lineOf("mode").find("'stop on error'"), std::string::npos);
  // The legend closes the section.
  const std::vector<std::string> legend(body.end() - 6, body.end());
  // Six lines counted from the end, with tabs and closing blanks compared as they stand. This
  // works because sectionBody() has already taken off the empty lines before the next heading.
  EXPECT_EQ(legend, (std::vector<std::string>{
                        "(The letters mean operands: ",
                        "",
                        " a, b, c, p, q\tnumbers or variables how »2« or »x«  ",
                        " i    \tonly numbers how »2«. A variable how »x« means 0.",
                        " m    \tlabels, e. g. »l3«                               ",
                        " s    \tstrings, e. g. »Program«)         ",
                    }));
}

TEST_F(RtaDocText, SectionsWithFixedLines) {
  const std::vector<std::string> lines = linesOf(RTADocText());
  // Finds the part as an unbroken run of whole lines, so the lines must follow each other directly
  // and in this order. A line between them, or a differing blank at an end, counts as not found.
  auto contains = [](const std::vector<std::string>& body, const std::vector<std::string>& part) {
    return std::search(body.begin(), body.end(), part.begin(), part.end()) != body.end();
  };
  EXPECT_TRUE(contains(sectionBody(lines, 2), {
                                                  "    mov     a      b       ; move b to a ",
                                                  "    div     a      10      ; divide a by 10",
                                                  "    sin     a              ; take the sine of a ",
                                              }));
  // The sentence sums up the three lines above: with b = 10, mov gives a = 10, div makes it 1, and
  // sin leaves the sine of 1.
  EXPECT_TRUE(contains(sectionBody(lines, 2), {"That program computes e. g. a=sin(b/10). "}));
  // Sections 4 and 9 are compared whole, so an added, missing or moved line fails, as does a tab
  // turned into blanks.
  EXPECT_EQ(sectionBody(lines, 4), (std::vector<std::string>{
                                       " .\t\tEmpty symbol, always zero",
                                       " ..\t\tInstruction pointer",
                                       " e\t\tBase of the natural logarithm",
                                       " pi\t\tPi",
                                       " pi/2\t\t1/2 Pi",
                                       " pi/4\t\t1/4 Pi",
                                       " ®\t\tEarth radius on equator in meters (code ® Alt/0174)",
                                       " ®f\t\tEarth flattening (Polar radius is ®-®f*®)",
                                       " °(\t\tDegree-into-arc factor. (code ° Alt/0176)",
                                       " (°\t\tArc-into-degree factor",
                                       " eps\t\tThe smallest number > 0",
                                       " max\t\tThe greatest number",
                                       " r0 ... r7\t8 common usable registers",
                                       " x\ty\tGiven coordinate - to transform (input value)",
                                       " x'\ty'\tSearched = transformed coordinate (output value)",
                                       " z\t\tunused",
                                       " z'\t\tunused",
                                       " Rx\tRy\tEarth equator radius in source image geo coordinate units X/Y",
                                       " Rx'\tRy'\tEarth equator radius in target image geo coordinate units X/Y",
                                       " Cx\tCy\tSource image centre in geo coordinates X/Y",
                                       " Cx'\tCy'\tTarget image centre in geo coordinates X/Y",
                                   }));
  const std::vector<std::string> arrays = sectionBody(lines, 6);
  EXPECT_TRUE(contains(arrays, {
                                   "    read    X     6     ; read 7 symbols from file f.dat into X, X(0) ... X(5)",
                                   "    adrof   X     X(0)  ; move the X(0) address to the array pointer X",
                               }));
  // Joins the lines with a blank between them, so that a phrase is found wherever it stands in the
  // section, without fixing the rest of the wording. Sections 7 and 8 are treated the same way.
  std::string joined;
  for (const std::string& l : arrays) joined += l + " ";
  for (const char* phrase : {"»_dim  X {n}«", "»write X {n+1}« and »read X {n+1}«", "{n+2} entries",
                             "{n+2} lines", "adrof"})
    EXPECT_NE(joined.find(phrase), std::string::npos) << phrase;
  // Entries too long for one line go on in a second, indented by five blanks, and each half is a
  // line of its own here. The last entry is also the last line of the whole text, which
  // FrameHeadingsAndEnd checks too, so a new code at the end changes both tests.
  EXPECT_EQ(sectionBody(lines, 9), (std::vector<std::string>{
                                       "101: Overflow. Absolute value > 9E99",
                                       "102: Division by 0",
                                       "103: O-th power of 0",
                                       "104: Power of negative number and fraction exponent either ",
                                       "     with not-1-enumerator - or even-denominator ",
                                       "105: Root of negative number and exponent either even - ",
                                       "     or fraction with not-1-enumerator",
                                       "106: Root exponent 0",
                                       "107: Logarithm numerus < 0",
                                       "108: Logarithm numerus 0",
                                       "109: Logarithm base < 0",
                                       "110: Logarithm base 0",
                                       "111: Logarithm base 1",
                                       "112: Function auf of range",
                                       "113: File I/O error",
                                       "114: [not used]",
                                       "115: [not used]",
                                       "116: Unknown instruction",
                                       "117: Undefined symbol",
                                       "118: Already defined symbol",
                                       "119: Symbol table full",
                                       "120: Symbol name length > 1024",
                                       "121: [not uesd]",
                                   }));
  std::string notices;
  for (const std::string& l : sectionBody(lines, 8)) notices += l + " ";
  EXPECT_NE(notices.find("»AA«, »Aa and »aa« are differnent symbols"), std::string::npos);
  std::string running;
  for (const std::string& l : sectionBody(lines, 7)) running += l + " ";
  for (const char* mode : {"'without stop'", "'stop on error'", "'stepwise'", "Ctrl+Z"})
    EXPECT_NE(running.find(mode), std::string::npos) << mode;
}

}  // namespace
}  // namespace qlb::test
