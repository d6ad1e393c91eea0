// The SVG tokenizer: token lists, types, element directories and protocol lines.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "core/errors.h"
#include "plot/path.h"
#include "plot/svg_tokenizer.h"

namespace qlb {
namespace {

using Strings = std::vector<std::string>;

// Plain copy of one directory entry, so that a whole directory can be compared in one EXPECT_EQ.
// The defaulted comparison also checks the order of the attributes.
struct Element {
  std::string name;
  Strings attributes;  // "name=value"
  friend bool operator==(const Element&, const Element&) = default;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Element. Without it a failed comparison would not print the name and attributes in this short
// form.
void PrintTo(const Element& e, std::ostream* os) {
  *os << e.name << "{";
  for (const std::string& a : e.attributes) *os << a << ";";
  *os << "}";
}

// The protocol line of a token message: the token cut or padded to 16 characters.
std::string tokenLine(const char* code, int n, const std::string& token16, const std::string& text) {
  // Room for seven digits and the terminator. The number is padded to at least four digits, so 5
  // becomes "0005".
  char number[8];
  std::snprintf(number, sizeof number, "%04d", n);
  // token16 goes in exactly as given. Nothing is cut or padded here, so callers pass it through
  // pad() or write out the 16 characters themselves.
  return std::string(code) + "/" + number + "/\u00BB" + token16 + "\u00AB: " + text + "\r\n";
}
// Counts bytes and needs s.size() <= n. For a longer string the unsigned subtraction wraps to a
// huge count and append throws, which is why the tests write cut tokens out by hand.
std::string pad(std::string s, size_t n = 16) { return s.append(n - s.size(), ' '); }

// These texts are compared byte for byte with the protocol, spelling included.
const std::string kW201 = "Token neither character, nor identifier, string or number";
const std::string kW202 = "Numerous token shoud be enclosed in double quotes";
const std::string kW203 = "Element identifier expected but not found";
// Shares the code W203 with the text above. The parser uses this one when the name is missing
// after "</" and the other when it is missing after "<".
const std::string kW203Closing = "Element conclusion expected but not found";
const std::string kW204 = "Attribute identifier expected but not found";
const std::string kI101 = "Missing \u00BB=\u00AB after attribute identifier";
const std::string kI102 = "Number without \" readen - thats possible but not the exactly XML.";
const std::string kW206 = "Element conclusion after \u00BB=\u00AB without attribute value";
const std::string kW207 = "Attribute value expected but not found";

class SvgTokenizerTest : public ::testing::Test {
 protected:
  // The tokenizer works on globals, so each test has to start from a reset state. Tests that loop
  // over a table call this by hand before each row, because GoogleTest runs it only once per test.
  void SetUp() override {
    resetErrorGlobals();
    resetSvgTokenizer();
    PLTPathErrors.clear();
  }
  void TearDown() override {
    resetSvgTokenizer();
    PLTPathErrors.clear();
  }

  // Fills the global input, runs the tokenizer and expects error code 0 even for malformed markup:
  // complaints about the markup are looked for in SVGExecProtocol, not in the error code.
  static void tokenize(Strings lines) {
    SVGLines = std::move(lines);
    SUBSvgTokenize();
    EXPECT_EQ(FIXErrCode, 0);
  }
  // Reads the directory through its accessors. An attribute that got no value shows up as "x1=",
  // with nothing after the equals sign.
  static std::vector<Element> elements() {
    std::vector<Element> out;
    for (const SVGElement& e : SVGElements) {
      Element x{e.Name(), {}};
      for (size_t i = 0; i < e.AttrCount(); ++i) x.attributes.push_back(e.AttrName(i) + "=" + e.AttrValue(i));
      out.push_back(x);
    }
    return out;
  }
};

TEST_F(SvgTokenizerTest, ATidyDocumentGivesTokensTypesAndElementsWithoutMessages) {
  tokenize({"<svg width=\"800\" Height=\"800\" ID=\"Abc\">", "  <circle cx=\"0\" cy=\"0\" r=\"5\"/>",
            "</svg>"});
  // Element and attribute names arrive in lower case (Height, ID), while a quoted string keeps its
  // case and, in the token list, its quotes.
  EXPECT_EQ(SVGTokens.strings(), (Strings{"<", "svg", "width", "=", "\"800\"", "height", "=", "\"800\"", "id", "=",
                                "\"Abc\"", ">", "<", "circle", "cx", "=", "\"0\"", "cy", "=", "\"0\"", "r", "=",
                                "\"5\"", "/>", "</", "svg", ">"}));
  EXPECT_EQ(SVGTokenTypes.strings(), (Strings{"fix", "nam", "nam", "fix", "dat", "nam", "fix", "dat", "nam", "fix", "dat",
                                    "fix", "fix", "nam", "nam", "fix", "dat", "nam", "fix", "dat", "nam", "fix",
                                    "dat", "fix", "fix", "nam", "fix"}));
  // The directory drops the quotes. A tag closed by "/>" adds an entry of its own, so the circle
  // is followed by "/circle" just as the separate end tag gives "/svg".
  EXPECT_EQ(elements(), (std::vector<Element>{{"svg", {"width=800", "height=800", "id=Abc"}},
                                              {"circle", {"cx=0", "cy=0", "r=5"}},
                                              {"/circle", {}},
                                              {"/svg", {}}}));
  EXPECT_EQ(SVGExecProtocol, "");
  // The lines are rewritten by the mark-up; strings stay one word.
  EXPECT_EQ(SVGLines[2], " \u00AB[TOX]\u00BB svg > ");
}

TEST_F(SvgTokenizerTest, TokenTypesByTheirFirstCharacterAndWhetherTheyReadAsNumbers) {
  tokenize({"a b=5 c=-.5 d=1.5E-3 e=+7 f=1.2.3 g=5mm h=. i=- j=\"x y\" k=#1 l=1e"});
  const Strings values = {"5", "-.5", "1.5E-3", "+7", "1.2.3", "5mm", ".", "-", "\"x y\"", "#1", "1e"};
  const Strings types = {"val", "val", "val", "val", "any", "any", "any", "any", "dat", "any", "any"};
  // One token for the leading "a", then name, equals sign and value for each entry. The value of
  // entry i therefore sits at index 3 + 3 * i.
  ASSERT_EQ(SVGTokens.size(), 1 + 3 * values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(SVGTokens[3 + 3 * i], values[i]);
    EXPECT_EQ(SVGTokenTypes[3 + 3 * i], types[i]) << values[i];
  }
  // Outside a tag nothing reaches the element directory; only the type loop speaks.
  EXPECT_TRUE(SVGElements.empty());
  std::string expected;
  for (size_t i = 0; i < values.size(); ++i) {
    // Messages count tokens from 1, the list from 0. The first value, "5", has index 3 and is
    // reported as token 0004.
    const int n = static_cast<int>(4 + 3 * i);
    if (types[i] == "val") expected += tokenLine("W202", n, pad(values[i]), kW202);
    if (types[i] == "any") expected += tokenLine("W201", n, pad(values[i]), kW201);
  }
  EXPECT_EQ(SVGExecProtocol, expected);
}

TEST_F(SvgTokenizerTest, AnXmlDeclarationBecomesAnElementNamedAfterItsFirstAttribute) {
  tokenize({"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<svg width=\"10\" height=\"10\"/>"});
  EXPECT_EQ(SVGTokens[1], "?xml");
  EXPECT_EQ(SVGTokens[8], "?");
  EXPECT_EQ(elements(), (std::vector<Element>{{"version", {"encoding=UTF-8"}},
                                              {"svg", {"width=10", "height=10"}},
                                              {"/svg", {}}}));
  // The type loop runs over all tokens before the parser starts, so both W201 lines come first.
  // The parser then rejects "?xml" as a name and takes "version" instead, which leaves its "=" and
  // "1.0" as two unexpected tokens; "encoding" is then read as a normal attribute.
  EXPECT_EQ(SVGExecProtocol, tokenLine("W201", 2, pad("?xml"), kW201) + tokenLine("W201", 9, pad("?"), kW201) +
                                 tokenLine("W203", 2, pad("?xml"), kW203) + tokenLine("W204", 4, pad("="), kW204) +
                                 tokenLine("W204", 5, pad("\"1.0\""), kW204) +
                                 tokenLine("W204", 9, pad("?"), kW204));
}

TEST_F(SvgTokenizerTest, ADocumentTypeDeclarationGivesAnExtraSvgElementWithAttributePublic) {
  tokenize({"<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\"",
            "  \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">", "<svg id=\"s\"></svg>"});
  EXPECT_EQ(SVGTokens[4], "\"-//W3C//DTD SVG 1.1//EN\"");
  EXPECT_EQ(SVGTokenTypes[4], "dat");
  // "!DOCTYPE" is no name, so "svg" becomes the element and PUBLIC its attribute. The first string
  // stands where "=" is expected and is used up with I101; the second string becomes the value.
  EXPECT_EQ(elements(), (std::vector<Element>{{"svg", {"public=http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd"}},
                                              {"svg", {"id=s"}},
                                              {"/svg", {}}}));
  EXPECT_EQ(SVGExecProtocol, tokenLine("W201", 2, pad("!DOCTYPE"), kW201) +
                                 tokenLine("W203", 2, pad("!DOCTYPE"), kW203) +
                                 tokenLine("I101", 5, "\"-//W3C//DTD SVG", kI101));
}

TEST_F(SvgTokenizerTest, ParserStatesAndTheirMessages) {
  struct Case {
    const char* line;
    std::vector<Element> elements;
    std::string protocol;
  };
  // Token numbers in the expected lines count from 1. In the first row "<", "rect", "x" and "="
  // are 1 to 4, so the bare 5 is token 0005 in both messages.
  const Case cases[] = {
      // An unquoted number is taken, with a warning from each loop.
      {"<rect x=5 y=\"1\"/>",
       {{"rect", {"x=5", "y=1"}}, {"/rect", {}}},
       tokenLine("W202", 5, pad("5"), kW202) + tokenLine("I102", 5, pad("5"), kI102)},
      // A tag ending right after an attribute name: no I101, no closing element.
      {"<line x1/>", {{"line", {"x1="}}}, ""},
      {"<line x1>", {{"line", {"x1="}}}, ""},
      // The end of the tag where a value belongs.
      {"<rect x= />", {{"rect", {"x="}}}, tokenLine("W206", 5, pad("/>"), kW206)},
      {"<rect x=>", {{"rect", {"x="}}}, tokenLine("W206", 5, pad(">"), kW206)},
      // No "=": the value is consumed in its place.
      {"<g id \"a\" \"b\">", {{"g", {"id=b"}}}, tokenLine("I101", 4, pad("\"a\""), kI101)},
      {"<g id \"a\">", {{"g", {"id="}}},
       tokenLine("I101", 4, pad("\"a\""), kI101) + tokenLine("W206", 5, pad(">"), kW206)},
      // Something else than a name where an attribute belongs.
      {"<g \"a\" id=\"b\">", {{"g", {"id=b"}}}, tokenLine("W204", 3, pad("\"a\""), kW204)},
      {"< \"a\" g>", {{"g", {}}}, tokenLine("W203", 2, pad("\"a\""), kW203)},
      {"</ \"a\" g>", {{"/g", {}}}, tokenLine("W203", 2, pad("\"a\""), kW203Closing)},
      {"</g>", {{"/g", {}}}, ""},
      // Outside a tag text is ignored; a long token is cut to 16 characters.
      {"abcdefghijklmnopqrstuvwxyz <g/>", {{"g", {}}, {"/g", {}}}, ""},
      {"<g id=\"abcdefghijklmnopqrstuvwxyz\" -5>", {{"g", {"id=abcdefghijklmnopqrstuvwxyz"}}},
       tokenLine("W202", 6, pad("-5"), kW202) + tokenLine("W204", 6, pad("-5"), kW204)},
      {"<g id=\"x\" 12345678901234567890>", {{"g", {"id=x"}}},
       tokenLine("W202", 6, "1234567890123456", kW202) + tokenLine("W204", 6, "1234567890123456", kW204)},
  };
  for (const Case& c : cases) {
    SetUp();
    tokenize({c.line});
    EXPECT_EQ(elements(), c.elements) << c.line;
    EXPECT_EQ(SVGExecProtocol, c.protocol) << c.line;
  }
}

TEST_F(SvgTokenizerTest, AValueOverSeveralLinesWithCommasAndBlankRunsArrivesWithSingleBlanks) {
  // Commas, the tab, runs of blanks and the line break each shrink to one blank. The blank before
  // the closing quote survives, so the value ends in "100 ".
  tokenize({"<polygon points=\"0,0   100,0", "100,100\t \"", "zx=\"1\"/>"});
  EXPECT_EQ(elements(), (std::vector<Element>{{"polygon", {"points=0 0 100 0 100 100 ", "zx=1"}},
                                              {"/polygon", {}}}));
  EXPECT_EQ(SVGExecProtocol, "");
}

TEST_F(SvgTokenizerTest, CommentsVanishWithWhatTheyHold) {
  struct Case {
    Strings lines;
    Strings tokens;
  };
  // The second row shows that comments nest: the first "-->" closes only the inner one, otherwise
  // "still" and "out" would appear as tokens.
  const Case cases[] = {
      {{"<!-- a < b = c /> -->", "<g/>"}, {"<", "g", "/>"}},
      {{"<!-- outer <!-- inner --> still out -->", "<g/>"}, {"<", "g", "/>"}},
      {{"<!--", "<g id=\"hidden\"/>", "--><g/>"}, {"<", "g", "/>"}},
      {{"<!-- \"even\" -->", "<g/>"}, {"<", "g", "/>"}},
      // A comment end outside any comment is dropped.
      {{"--> <g/>"}, {"<", "g", "/>"}},
      {{"<g/> --> <h/>"}, {"<", "g", "/>", "<", "h", "/>"}},
      // A double quote in a comment opens a string that hides the comment's end: nothing
      // after it is read, and a file without tokens keeps one empty token.
      {{"<!-- it\"s -->", "<g id=\"a\"/>"}, {""}},
      {{""}, {""}},
  };
  for (const Case& c : cases) {
    SetUp();
    tokenize(c.lines);
    // The first line labels a failure, so each row needs at least one line.
    EXPECT_EQ(SVGTokens.strings(), c.tokens) << c.lines[0];
  }
}

TEST_F(SvgTokenizerTest, ACommentStartInsideAStringStaysInTheValueAsItsMarkerWord) {
  tokenize({"<g id=\"a<!--b\" d=\"x/>y\"/>"});
  // A "/>" inside a string does not end the tag, but it does gain a blank on either side: "x/>y"
  // arrives as "x /> y".
  EXPECT_EQ(elements(), (std::vector<Element>{{"g", {"id=a \u00AB[TOC]\u00BB b", "d=x /> y"}}, {"/g", {}}}));
}

TEST_F(SvgTokenizerTest, AStringLeftOpenAtTheEndIsNoStringAndTheParserSaysWhereItIs) {
  tokenize({"<g id=\"abc"});
  // The unclosed string runs to the end of the input and carries a trailing blank, which counts
  // towards the 16 characters in the messages.
  EXPECT_EQ(SVGTokens.back(), "\"abc ");
  EXPECT_EQ(SVGTokenTypes.back(), "any");
  EXPECT_EQ(elements(), (std::vector<Element>{{"g", {"id="}}}));
  EXPECT_EQ(SVGExecProtocol, tokenLine("W201", 5, pad("\"abc "), kW201) + tokenLine("W207", 5, pad("\"abc "), kW207));
}

TEST_F(SvgTokenizerTest, AByteOrderMarkIsTheFirstTokenAndGetsItsWarningAsToken0001) {
  tokenize({"\xEF\xBB\xBF<svg width=\"5\" height=\"5\"></svg>"});
  EXPECT_EQ(SVGTokens[0], "\xEF\xBB\xBF");
  EXPECT_EQ(elements(), (std::vector<Element>{{"svg", {"width=5", "height=5"}}, {"/svg", {}}}));
  // The mark is three bytes but counts as one character, so 15 blanks follow. pad() counts bytes
  // and would add only 13.
  EXPECT_EQ(SVGExecProtocol, tokenLine("W201", 1, "\xEF\xBB\xBF" + std::string(15, ' '), kW201));
}

TEST_F(SvgTokenizerTest, AOneLinePathOf100KilobytesReachesTheElementDirectory) {
  // The pieces are joined by single blanks only, so the value must come back unchanged.
  std::string d = "M 0 0";
  while (d.size() < 100000) d += " L 12345 -678";
  tokenize({"<svg width=\"10\" height=\"10\"><path d=\"" + d + "\" zx=\"1\"/></svg>"});
  const std::vector<Element> e = elements();
  ASSERT_EQ(e.size(), 4u);
  // Entry 0 is the svg element, 1 the path. The short attribute after the long value shows that
  // parsing went on correctly behind it.
  EXPECT_EQ(e[1], (Element{"path", {"d=" + d, "zx=1"}}));
  EXPECT_EQ(SVGExecProtocol, "");
}

TEST_F(SvgTokenizerTest, ArbitraryPiecesOfMarkupNeverStopTheTokenizer) {
  const char* const pieces[] = {"<", ">", "/>", "</", "=", "\"", "<!--", "-->", " ", "   ", "\t", ",", "g",
                                "svg", "ID", "5", "-.5e3", "\"a b\"", "?", "!", "\xEF\xBB\xBF", "\u00BF",
                                "\u00AB[EOC]\u00BB", "\r", "\n", "x=1", "\u00E4"};
  // The fixed seed and the plain modulo draws give the same 300 documents on each run, so a
  // failure can be repeated.
  std::mt19937 random(51);
  const std::regex messageLine("(W20[1-7]|I10[12])/[0-9]{4}/\u00BB[^\r]*\u00AB: [^\r]+\r\n");
  for (int doc = 0; doc < 300; ++doc) {
    Strings lines(1 + random() % 4);
    for (std::string& line : lines)
      for (int k = random() % 40; k > 0; --k) line += pieces[random() % std::size(pieces)];
    SetUp();
    tokenize(lines);
    ASSERT_FALSE(SVGTokens.empty());
    ASSERT_EQ(SVGTokens.size(), SVGTokenTypes.size());
    for (std::string_view t : SVGTokens) {
      EXPECT_TRUE(!t.empty() || SVGTokens.size() == 1) << lines[0];
      // This character is among the pieces fed in, yet it must not turn up in any token.
      EXPECT_EQ(t.find("\u00BF"), std::string::npos) << lines[0];
    }
    for (const SVGElement& e : SVGElements) {
      EXPECT_FALSE(e.Name().empty());
    }
    // Every message names a token, in the one line form.
    std::string rest = SVGExecProtocol;
    // Well-formed messages are stripped from the front one by one. match_continuous ties each
    // match to the start, so whatever remains begins at the first malformed line.
    std::smatch m;
    while (std::regex_search(rest, m, messageLine, std::regex_constants::match_continuous)) rest = m.suffix();
    EXPECT_EQ(rest, "") << lines[0];
  }
}

TEST_F(SvgTokenizerTest, MessagesInElementFormAndThePathErrorsAfterW444) {
  // The last call below looks up token 2 in this list, so it is filled by hand instead of by a
  // tokenizer run.
  SVGTokens.clear();
  SVGTokens.push_back("<");
  SVGTokens.push_back("g");
  PLTPathErrors = "  [POS003-E.UNK]: Unknown command \u00BB20L\u00AB\r\n";
  // A negative number selects the element form and is printed without its sign in at least two
  // digits: -7 gives 07, -123 gives 123. A positive one names a token, counted from 1.
  SUBSvgMessage(-7, "W445", "Unknown argument in style attribute");
  SUBSvgMessage(-123, "W444", "Error in plotting <path>-element. Error code 88");
  SUBSvgMessage(2, "W201", "x");
  // The path errors were already waiting when W445 was written, but they are appended only after
  // W444 and are emptied by that.
  EXPECT_EQ(SVGExecProtocol,
            "W445/EXEC/Element 07: Unknown argument in style attribute\r\n"
            "W444/EXEC/Element 123: Error in plotting <path>-element. Error code 88\r\n"
            "  [POS003-E.UNK]: Unknown command \u00BB20L\u00AB\r\n" +
                tokenLine("W201", 2, pad("g"), "x"));
  EXPECT_EQ(PLTPathErrors, "");
}

}  // namespace
}  // namespace qlb
