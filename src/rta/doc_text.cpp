/*
 * Builds the RT assembler documentation as one string with CR LF line ends. Each section has a
 * function that returns its lines: the instruction list is laid out from a table, the other
 * sections are fixed text. buildText sets the sections under their headings in the order of its
 * array. RTADocText does this at the first call, keeps the result and hands out copies. Columns
 * are made with blanks and tabs inside the text, so they line up in a fixed-width font.
 */
#include "rta/doc_text.h"

#include <string_view>
#include <vector>

namespace qlb {

namespace {

// One line of the instruction list: mnemonic in 8 columns, operand letters in 10, then the
// description. A description too long for its line carries its end (`carry`) to the
// right-hand side of the next line.
struct Instruction {
  // The views point at the string literals of the table, which live as long as the program; a
  // string built at run time would leave them dangling. The longest mnemonics, such as »errcode«,
  // have 7 characters, which keeps one blank before the operands.
  std::string_view mnemonic;
  // Each letter used here is explained in the legend at the end of instructionList, so a new
  // letter needs a line there too.
  std::string_view operands;
  std::string_view description;
  // Holds the end of the description in the row above, not of its own row. The end of »printn«,
  // "[decimal point)", is stored with »prints«, and the opening bracket shows the reader that it
  // belongs elsewhere. A row inserted between such a pair, or a new order, tears the sentence
  // apart.
  std::string_view carry = {};
};

// An empty mnemonic separates subgroups by an empty line.
constexpr Instruction kGap{};

// One block of the instruction list. The rows keep their order in print, and a gap row may stand
// between them to split a block without a new heading.
struct Group {
  std::string_view heading;
  std::string_view note;  // a line between the heading and the instructions, if any
  std::vector<Instruction> instructions;
};

// The right-hand column at which a carried description end stops.
constexpr size_t kCarryRightEdge = 80;

// The table is built at the first call and then shared by reference. As a local static it does not
// depend on the order in which global objects are initialised.
const std::vector<Group>& groups() {
  // Rows with three strings leave carry empty. The descriptions with typographic quotes all stand
  // in rows without a carry, because such characters can take several bytes and would shift a
  // column that is padded by byte count.
  static const std::vector<Group> g = {
      {"Basic instructions", {},
       {{"mov", "a b", "move b to a"},
        {"clr", "a", "move 0 to a (clear)"},
        {"inc", "a", "a = a + 1 (increment)"},
        {"dec", "a", "a = a - 1 (decrement)"}}},
      {"Basic arithmetics", {},
       {{"add", "a b", "a = a + b"},
        {"sub", "a b", "a = a - b"},
        {"mul", "a b", "a = a * b"},
        {"div", "a b", "a = a / b (b = 0 gives 1E-99 with the sign of a)"}}},
      {"Higher operations ", {},
       {{"power", "a b", "a = a ^ b (a to the power of b)"},
        {"root", "a b", "a = b-th root of a"}}},
      {"Exponential functions ", {},
       {{"exp", "a", "a = e ^ a"},
        {"exp10", "a", "a = 10 ^ a"},
        {"exp2", "a", "a = 2 ^ a"},
        {"expx", "a b", "a = b ^ a"}}},
      {"Logarithm functions ", {},
       {{"log", "a", "a = natural logarithm of a (base e)"},
        {"log10", "a", "a = logarithm of a to the base 10"},
        {"log2", "a", "a = logarithm of a to the base 2"},
        {"logx", "a b", "a = logarithm of a to the base b"}}},
      {"Angular functions", {},
       {{"sin", "a", "a = sine of a (all angles in arc)"},
        {"cos", "a", "a = cosine of a"},
        {"tan", "a", "a = tangent of a"},
        {"cot", "a", "a = cotangent of a"},
        {"sec", "a", "a = secant of a (1/cos a)"},
        {"csc", "a", "a = cosecant of a (1/sin a)"}}},
      {"Arcus functions ", {},
       {{"asin", "a", "a = arcus sine of a"},
        {"acos", "a", "a = arcus cosine of a"},
        {"atan", "a", "a = arcus tangent of a"},
        {"acot", "a", "a = arcus cotangent of a"},
        {"asec", "a", "a = arcus secant of a"},
        {"acsc", "a", "a = arcus cosecant of a"}}},
      {"Hyperbolic functions ", {},
       {{"sinh", "a", "a = hyperbolic sine of a"},
        {"cosh", "a", "a = hyperbolic cosine of a"},
        {"tanh", "a", "a = hyperbolic tangent of a"},
        {"coth", "a", "a = hyperbolic cotangent of a"},
        {"sech", "a", "a = hyperbolic secant of a"},
        {"csch", "a", "a = hyperbolic cosecant of a"}}},
      {"Area functions ", {},
       {{"asinh", "a", "a = area hyperbolic sine of a"},
        {"acosh", "a", "a = area hyperbolic cosine of a"},
        {"atanh", "a", "a = area hyperbolic tangent of a"},
        {"acoth", "a", "a = area hyperbolic cotangent of a"},
        {"asech", "a", "a = area hyperbolic secant of a"},
        {"acsch", "a", "a = area hyperbolic cosecant of a"}}},
      {"Logical instructions ", {},
       {{"bin", "a", "a = 1 if a <> 0, else a = 0 (binary)"},
        {"not", "a", "a = 1 if a = 0, else a = 0"},
        {"and", "a b", "a = 1 if a <> 0 and b <> 0, else a = 0"},
        {"or", "a b", "a = 1 if a <> 0 or b <> 0, else a = 0"}}},
      {"Other computations ", {},
       {{"neg", "a", "a = -a (negate)"},
        {"abs", "a", "a = |a| (absolute value)"},
        {"sgn", "a", "a = sign of a: -1, 0 or 1"},
        {"round", "a", "a = nearest integer, halves to the even one"},
        {"ceil", "a", "a = Int(a + 1) (ceil 2 gives 3)"},
        {"floor", "a", "a = Int(a), the greatest integer not above a"},
        {"fix", "a", "a = integer part of a (cut towards 0)"},
        {"frac", "a", "a = fraction part of a, never negative"},
        {"clip", "a b c", "limit a to the range b ... c"},
        {"cmod", "a b c", "wrap a into the range b <= a < c (cyclic modulo)"},
        {"random", "a", "a = random number, 0 <= a < 1"}}},
      {"Jump instructions ", {},
       {{"cmpgt", "a b m", "if a >  b then jump to m („compare greather than“)"},
        {"cmpge", "a b m", "if a >= b then jump to m („compare greather equal“)"},
        {"cmplt", "a b m", "if a <  b then jump to m („compare less than“)"},
        {"cmple", "a b m", "if a <= b then jump to m („compare less equal“)"},
        {"cmpeq", "a b m", "if a =  b then jump to m („compare equal“)"},
        {"cmpne", "a b m", "if a <> b then jump to m („compare not equal“)"},
        kGap,
        {"tstgt", "a m", "if a >  0 then jump to m („test greather than“)"},
        {"tstge", "a m", "if a >= 0 then jump to m („test greather equal“)"},
        {"tstlt", "a m", "if a <  0 then jump to m („test less than“)"},
        {"tstle", "a m", "if a <= 0 then jump to m („test less equal“)"},
        {"tsteq", "a m", "if a =  0 then jump to m („test equal“)"},
        {"tstne", "a m", "if a <> 0 then jump to m („test not equal“)"},
        kGap,
        {"jump", "m", "jump to m"}}},
      {"Input/output instructions", {},
       {{"input", "a s", "input of a by dialog with the message s"},
        {"output", "a s", "output of a by dialog with the message s"},
        {"pause", "s", "pause: the message s by dialog"},
        {"proof", "a s", "s, name and value of a in the auxiliary line, no stop"},
        {"info", "s", "the message s in the auxiliary line, no stop"},
        {"cls", "", "clear the output text area"},
        {"printn", "a b c", "append a to the output area (b digits before and c after the"},
        {"prints", "s", "append the string s to the output area", "[decimal point)"},
        {"save", "s", "save the output area as text file s.txt"},
        kGap,
        {"read", "a b", "read b+1 values from file a.dat into a and the following symbols"},
        {"write", "a b", "write a and the following symbols (b+1 values) into file a.dat"}}},
      {"Pointer instructions", {},
       {{"adrof", "p a", "p = address of a (address of)"},
        {"get", "a p q", "a = value of the symbol at address p + q"},
        {"put", "p q a", "value of the symbol at address p + q = a"}}},
      {"System instruction", {},
       {{"init", "", "first instruction of every program, does nothing"},
        {"nop", "", "no operation"},
        {"mode", "a", "set the run mode a (0: 'without stop', 1: 'stop on error',"},
        {"halt", "", "set the halt flag: break after this instruction", "[2: 'stepwise'"},
        {"errcode", "a", "a = error code of the instruction before (0: no error)"},
        {"errjump", "m", "if the instruction before caused an error then jump to m"},
        {"exit", "", "end of the program run"}}},
      {"Pseudo instructions ",
       "(Pseudo instructions were interpreted by assembler before running on processor.)",
       {{"_name", "s", "the program name is s"},
        {"_var", "a", "declares the variable a"},
        {"_dim", "a i", "declares the array a with the elements a(0) ... a(i)"},
        {"_lab", "m", "declares the label m, the same as »m:«"},
        {"_config", "i", "configuration, no effect"},
        {"_end", "", "end mark, no effect"}}},
  };
  return g;
}

// Fills up with blanks on the right and never cuts: »mov« at width 8 gets five blanks, while a
// text already as long as the width comes back unchanged. The width counts bytes, not displayed
// characters.
std::string padded(std::string_view s, size_t width) {
  std::string out(s);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

// Turns the table into print lines without line ends, which buildText adds later. The first group
// gives "Basic instructions", an empty line and then its rows, beginning with "mov     a b
// move b to a".
std::vector<std::string> instructionList() {
  std::vector<std::string> lines;
  for (const Group& group : groups()) {
    // The empty line goes before each group except the first, whose distance from the section
    // heading is already set by buildText.
    if (!lines.empty()) lines.emplace_back();
    lines.emplace_back(group.heading);
    lines.emplace_back();
    if (!group.note.empty()) {
      lines.emplace_back(group.note);
      lines.emplace_back();
    }
    for (const Instruction& in : group.instructions) {
      // Tested before the layout, since a gap row would otherwise become a line of 18 blanks
      // instead of an empty one.
      if (in.mnemonic.empty()) {
        lines.emplace_back();
        continue;
      }
      // The description starts after 8 + 10 = 18 characters in every row, whether or not the
      // instruction has operands; »cls« and »nop« get ten blanks in the second column.
      std::string line = padded(in.mnemonic, 8) + padded(in.operands, 10);
      line += in.description;
      // Places the carry so that it ends at column 80. For »prints« the line has 18 + 38 = 56
      // characters and the carry 15: it is padded to 64, then one blank and the carry make 80. For
      // »halt« the line already has 65 characters, exactly the width 80 - 14 - 1, and the separate
      // blank alone keeps the two texts apart. A longer description would push the carry beyond
      // column 80. A carry must stay below 80 characters, because the subtraction is unsigned and
      // would wrap to a huge width.
      if (!in.carry.empty()) {
        // Byte counts: the line holds no character beyond ASCII.
        line = padded(line, kCarryRightEdge - in.carry.size() - 1) + " ";
        line += in.carry;
      }
      lines.push_back(std::move(line));
    }
  }
  lines.emplace_back();
  // The legend for the operand letters. Its parenthesis opens here and closes in the last line, so
  // a new line belongs between the two.
  lines.emplace_back("(The letters mean operands: ");
  lines.emplace_back();
  lines.emplace_back(" a, b, c, p, q\tnumbers or variables how »2« or »x«  ");
  // By this rule »_dim a x« reads like »_dim a 0«, an array with the single element a(0).
  lines.emplace_back(" i    \tonly numbers how »2«. A variable how »x« means 0.");
  lines.emplace_back(" m    \tlabels, e. g. »l3«                               ");
  lines.emplace_back(" s    \tstrings, e. g. »Program«)         ");
  return lines;
}

// Fixed text in print form: each string is one line, and an empty string is an empty line. The
// blanks before the example set it off from the prose. Its three instructions are meant to be
// followed in order: with b = 5, a becomes 5, then 0.5, then sin(0.5), about 0.479, which is the
// formula given below it.
std::vector<std::string> theProgram() {
  return {
      "An RTA program is a text with one instruction per line. The order of the lines is",
      "the order of execution, unless a jump instruction names another line.",
      "",
      "Example:",
      "",
      "    mov     a      b       ; move b to a ",
      "    div     a      10      ; divide a by 10",
      "    sin     a              ; take the sine of a ",
      "",
      "That program computes e. g. a=sin(b/10). ",
      "",
      "A line holds the instruction (the mnemonic) and up to three operands, separated by",
      "blanks or TABs. Upper and lower case of the mnemonics make no difference.",
      "Empty lines are ignored. Everything after a \";\" is a comment.",
      "A line ending with \"¶\" is continued by the next line: the \"¶\" is removed and the",
      "next line is appended directly (write a blank before the \"¶\" to keep two",
      "tokens apart).",
      "A line \"label1:\" marks the place of the next instruction as the label label1.",
  };
}

// Backslashes and quotes are escaped in the source, so each doubled backslash prints as one. The
// string example therefore appears with one backslash in front and two at the end: by the rule
// above it, one line break, the sentence with blanks for the tildes, and two more line breaks. The
// number examples and their values are listed in the same order, so -2.3E-2 pairs with -0.023, and
// both lists must change together.
std::vector<std::string> operands() {
  return {
      "The RT processor is a three-operand processor: every instruction has up to three",
      "operands; missing operands are replaced by the empty symbol \".\".",
      "",
      "Every operand is a symbol. A symbol has a name, a value (a double float cell) and",
      "an address (the symbol's line in the symbol table). The same symbol may be used in",
      "four ways:",
      "",
      "- as variable, e. g.",
      "  a  x1  alpha  b11  but  also  ??9  (°  055$  or  [PM343]",
      "- as number: a name beginning with a digit, \"+\", \"-\" or \".\" gets the value",
      "  it reads as, e. g.",
      "  1  2  +1.5  -3.3E6 -2.3E-2",
      "  with the values 1, 2, 1.5, -3300000 and -0.023,",
      "- as label: its value is the address of an instruction in the code table; it is",
      "  defined by »_lab label1« or »label1:«",
      "- as string: its name is used as text, \"~\" stands for a blank and \"\\\" for a line",
      "  break, e. g.",
      "  \\Please~enter~the~latitude~in~degrees\\\\",
      "",
      "There are no data types: every symbol is a number cell, whatever its use.",
  };
}

// Two columns for names, then the meaning. With tab stops every 8 characters each description
// starts at column 16: a short single name takes two tabs, a pair such as x and y takes one after
// each name, and "r0 ... r7" takes one because it already reaches past the first stop. A longer
// name needs its tabs counted again.
std::vector<std::string> predefinedVariables() {
  return {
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
  };
}

// Describes the same instructions as the input/output group of the table. Both state that read and
// write move b+1 values, so a length operand of 3 means four symbols; a change to one text needs
// the other. The decimal comma mentioned here is the one setInputText of the RT dialog turns into
// a point.
std::vector<std::string> inputAndOutput() {
  return {
      "A program talks to the user and to files through three devices:",
      "",
      "1. The dialog: input, output and pause open a small window with a message. input",
      "   asks for a number (a decimal comma is taken as a point), output shows one,",
      "   pause only waits. proof and info write into the auxiliary line of the main",
      "   window without stopping the program.",
      "",
      "2. The output text area: printn and prints append numbers and strings to it, cls",
      "   clears it, save writes it into a text file (*.txt). The area keeps its text from",
      "   run to run until cls.",
      "",
      "3. Data files (*.dat): write and read transfer the values of b+1 symbols, from the",
      "   first operand on, in the order of their addresses, one number per line. The",
      "   second operand is the length operand b. The file name is the name of the first",
      "   operand.",
  };
}

// The braces are printed as they stand; nothing is filled in for {n}. The counts hang together
// through the pointer, which takes an entry of its own before the elements. For n = 5 there are
// six elements X(0) ... X(5) and 5 + 2 = 7 entries. The length operand is n + 1 = 6, because read
// and write move one value more than it says. That is the 6 and the 7 of the example, so all of
// these numbers have to change together.
std::vector<std::string> arraysAndPointer() {
  return {
      "An array X with the last element index {n} is defined by »_dim  X {n}«. It makes",
      "the array pointer X, whose value is the address of X(0), and the elements X(0)",
      "... X({n}). The array occupies {n+2} entries in the symbol table.",
      "",
      "The elements are variables of their own (mov X(3) 1) or are reached through the",
      "pointer: »adrof p X(0)« puts the address of X(0) into p, »get a X i« reads the",
      "element i into a, »put X i a« writes a into the element i.",
      "",
      "The whole array is written and read by »write X {n+1}« and »read X {n+1}«; it",
      "occupies {n+2} lines in a data file, the pointer in the first line. After",
      "reading, the pointer holds the value from the file, so it must be rebuilt with",
      "adrof:",
      "",
      "    read    X     6     ; read 7 symbols from file f.dat into X, X(0) ... X(5)",
      "    adrof   X     X(0)  ; move the X(0) address to the array pointer X",
      "",
      "Precautions:",
      "- get and put do not check the array bounds: an index beyond the array reaches",
      "  the symbols that follow it. An address outside the symbol table gives the error",
      "  96 and the value 0.",
      "- An array must not be declared twice.",
      "- Do not change the pointer X before using it with get and put.",
  };
}

// The mode numbers and their quoted names appear again in the table, in the »mode« row and in the
// carry of the »halt« row. They are also the values that the debugger's run method takes, so
// renumbering touches all of these places.
std::vector<std::string> runningAndDebugging() {
  return {
      "The RT processor runs in one of three modes, selected by the operator (debugger,",
      "halt window) or by the instruction mode:",
      "",
      "  0 'without stop'   runs to the end, breaks only for the halt flag",
      "  1 'stop on error'  breaks after every instruction that caused an error",
      "  2 'stepwise'       breaks after every instruction",
      "",
      "The halt flag, set from the debugger or by the instruction halt, breaks the program",
      "at the current instruction: the halt window shows the instruction protocol and",
      "lets you look at the code, the symbols and the output area.",
      "",
      "The abort flag, set from the debugger or by the Z-interrupt (Ctrl+Z), ends the",
      "program at once.",
  };
}

// Loose rules that belong to no other section. A line indented by two blanks continues the point
// above it. The example with the symbol "10" shows that a number is an ordinary cell: once it
// holds 2, an X of 7 becomes 14 under »mul X 10«, not 70.
std::vector<std::string> notices() {
  return {
      "- All values are double floats; the highest absolute value is 1E99.",
      "- Every character except \";\" may stand in a symbol name. Names are case-sensitive:",
      "  »AA«, »Aa and »aa« are differnent symbols. Brackets separate array indexes.",
      "- File names of read, write and save keep only lowercase letters, digits and \"_\",",
      "  \"$\", \"(\", \")\"; capitals become lowercase, every other character becomes \"_\".",
      "- \".\" replaces missing operands and is always 0.",
      "- \".\" and \"..\" cannot be written. Every other symbol can be written, numbers",
      "  included: mov 10 2 makes the symbol \"10\" hold 2, so that a following mul X 10",
      "  doubles X.",
      "- Declarations are not required, but a declaration by \"_var\" is the better style.",
  };
}

// One line for each number from 101 to 121, with numbers not in use keeping a line so that the
// sequence stays complete. The five blanks before a continued line equal the width of "101: " and
// keep the texts in one column.
std::vector<std::string> errorCodes() {
  return {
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
  };
}

// Joins the title and all sections into the final text. The section functions are called only
// here, one after the other, and their lines are copied into the string.
std::string buildText() {
  struct Section {
    const char* heading;
    // A plain function pointer is enough, as the section functions take no arguments and keep no
    // state of their own. A new section needs such a function and an entry in the array below.
    std::vector<std::string> (*body)();
  };
  // The array order is the print order, but the numbers are part of the headings. Inserting or
  // moving a section means renumbering the following headings by hand.
  const Section sections[] = {
      {"1.  I n s t r u c t i o n   l i s t", instructionList},
      {"2.  T h e   P r o g r a m", theProgram},
      {"3.  O p e r a n d s", operands},
      {"4.  P r e d e f i n e d   V a r i a b l e s", predefinedVariables},
      {"5.  I n p u t   a n d   O u t p u t ", inputAndOutput},
      {"6.  A r r a y s   a n d   P o i n t e r", arraysAndPointer},
      {"7.  R u n n i n g   a n d   D e b u g g i n g ", runningAndDebugging},
      {"8.  N o t i c e s ", notices},
      {"9.  E r r o r   c o d e s ", errorCodes},
  };
  std::string text;
  // Only avoids repeated growth while appending; a longer text still fits, because the string
  // grows as needed.
  text.reserve(17000);
  // The single place where line ends are added. The section functions must return lines without
  // them, or the text would show extra empty lines. The lambda holds a reference to text and
  // therefore works only inside this function.
  auto line = [&text](std::string_view s) {
    text += s;
    text += "\r\n";
  };
  // The text begins with an empty line before the title, and the underline has the same 26
  // characters as the title, so the two change together.
  line("");
  line("RT-ASSEMBLER DOCUMENTATION");
  line("==========================");
  line("");
  // Remembers whether a section came before. The first heading follows the title after one empty
  // line, while later headings get two.
  bool first = true;
  for (const Section& s : sections) {
    // Two empty lines close every section but the last: the text ends with its last line.
    if (!first) {
      line("");
      line("");
    }
    first = false;
    line(s.heading);
    line("");
    // The vector returned by body() lives until the loop ends, so the references to its strings
    // stay valid. The last line of the last section also gets its CR LF.
    for (const std::string& l : s.body()) line(l);
  }
  return text;
}

}  // namespace

std::string RTADocText() {
  // Built at the first call and never changed afterwards; C++ guarantees that this happens once
  // even when several threads arrive together.
  static const std::string text = buildText();
  // Returns a copy, so a caller may edit its text without changing what the next call gets.
  return text;
}

}  // namespace qlb
