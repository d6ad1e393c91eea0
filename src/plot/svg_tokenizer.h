#pragma once
// The tokenizer of the SVG reader: the lines of a map-signature file become a token list and
// an element directory (start tags, closing tags and the ends of self-closing tags, each
// with its attributes). It never stops on bad input: every problem becomes a warning (W) or
// an information (I) line in the execution protocol, and reading goes on.
//
// Lists of the legacy interface start at 1; here entry 1 is [0].

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qlb {

// The file's lines; rewritten in place by the mark-up of the tokenizer.
extern std::vector<std::string> SVGLines;
// The words of the joined text, entry 0 included (empty when the text begins with a blank).
extern std::vector<std::string> SVGWords;
// The tokens in file order and, parallel to them, their types: "nam" identifier (lower
// case), "val" unquoted number, "fix" one of < > = </ />, "dat" quoted string, "any" else.
extern std::vector<std::string> SVGTokens;
extern std::vector<std::string> SVGTokenTypes;

// One entry of the element directory. A closing tag and the end of a self-closing tag each
// give an entry of their own named "/" + the element's name.
struct SVGElement {
  std::string Name;                     // lower case
  std::vector<std::string> AttrNames;   // lower case, file order
  std::vector<std::string> AttrValues;  // as written, without the quotes
};
extern std::vector<SVGElement> SVGElements;

// The execution protocol: one line per message or plot record, each ended by CR LF.
extern std::string SVGExecProtocol;

// Marks up SVGLines, joins them and fills SVGWords, SVGTokens, SVGTokenTypes and
// SVGElements; the messages go to SVGExecProtocol, the type warnings (W201, W202) first,
// then the parser's. A run-time failure is trapped unless TestFlag is -1 (code 86); the
// lists then stay as far as they were built.
void SUBSvgTokenize();

// Appends one line to SVGExecProtocol. n > 0 names token n:
//   "W201/0003/»<token, 16 characters>«: <text>"
// n < 0 names element -n:
//   "W445/EXEC/Element 07: <text>"
// After a W444 line the path error list PLTPathErrors follows and is emptied.
void SUBSvgMessage(int32_t n, std::string_view code, std::string_view text);

// Empty lists and protocol, as at program start.
void resetSvgTokenizer();

}  // namespace qlb
