/*
 * Turns the text in SVGLines into typed tokens and then into a flat directory of elements and
 * attributes, noting oddities in SVGExecProtocol. SUBSvgTokenize runs three passes whose order
 * matters: markUpAndCollect fills SVGTokens, typeTokens gives each token a type and lowers the
 * names, and parseElements walks both lists with a small state machine. The results are global
 * lists; elements and attributes hold only indexes into them, so an element can be read only while
 * the lists of its own run are in place. Indexes start at 0 in the lists and at 1 in the messages.
 */
#include "plot/svg_tokenizer.h"

#include <cstdint>
#include <new>

#include "core/errors.h"
#include "core/numbers.h"
#include "core/text.h"
#include "plot/path.h"

namespace qlb {

std::vector<std::string> SVGLines;
SvgTextList SVGTokens;
SvgTypeList SVGTokenTypes;
std::vector<SVGElement> SVGElements;
std::vector<SVGAttribute> SVGAttributes;
std::string SVGExecProtocol;

// Reads the token list at the time of the call. Two slashes are possible: "</g/>" gives one entry
// with slashes 1 and then one with slashes 2, named "//g".
std::string SVGElement::Name() const { return std::string(slashes, '/') + std::string(SVGTokens[nameToken]); }

std::string SVGElement::AttrName(size_t i) const { return std::string(SVGTokens[SVGAttributes[firstAttr + i].nameToken]); }

std::string SVGElement::AttrValue(size_t i) const {
  const SVGAttribute& a = SVGAttributes[firstAttr + i];
  if (a.value == 0) return {};
  const std::string_view t = SVGTokens[a.valueToken];
  // A quoted token holds at least its two quotes, because tokenType gives "dat" only from length 2
  // on, so size() - 2 cannot wrap round.
  return std::string(a.value == 2 ? t.substr(1, t.size() - 2) : t);
}

void SvgTextList::push_back(std::string_view s) {
  if (text_.size() + s.size() > UINT32_MAX) throw std::bad_alloc();
  text_ += s;
  // Only the end is stored, the start being the end of the text before: "ab" and "cde" give the
  // ends 2 and 5. Appending can move the block, so views handed out earlier must not be used
  // afterwards.
  ends_.push_back(static_cast<uint32_t>(text_.size()));
}

void SvgTextList::lowerAscii(size_t i) {
  const size_t from = i == 0 ? 0 : ends_[i - 1];
  for (size_t k = from; k < ends_[i]; ++k)
    if (text_[k] >= 'A' && text_[k] <= 'Z') text_[k] = static_cast<char>(text_[k] - 'A' + 'a');
}

std::vector<std::string> SvgTextList::strings() const {
  std::vector<std::string> out;
  for (std::string_view t : *this) out.emplace_back(t);
  return out;
}

void SvgTypeList::push_back(std::string_view type) {
  // The code is the position in kNames, by which operator[] finds the name again. A name that is
  // not in the table keeps code 0 and is stored as "any".
  uint8_t code = 0;
  for (uint8_t c = 0; c < std::size(kNames); ++c)
    if (type == kNames[c]) code = c;
  codes_.push_back(code);
}

std::vector<std::string> SvgTypeList::strings() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
  return out;
}

void resetSvgTokenizer() {
  SVGLines.clear();
  SVGTokens.clear();
  SVGTokenTypes.clear();
  SVGElements.clear();
  SVGAttributes.clear();
  SVGExecProtocol.clear();
}

namespace {

// The mark-up works on UTF-8 text: the marker words and the blank inside strings are
// characters beyond ASCII, and every character it looks for is ASCII, which never occurs
// inside the bytes of another character.
const std::string kStringBlank = "\u00BF";  // ¿ stands for a blank inside a string
// None of the markers holds a blank, a quote or one of < > =, so the character loop of markUpLine
// copies them through whole.
const std::string kCommentStart = "\u00AB[TOC]\u00BB";
const std::string kCommentEnd = "\u00AB[EOC]\u00BB";
const std::string kSelfClose = "\u00AB[EOX]\u00BB";
const std::string kClosingTag = "\u00AB[TOX]\u00BB";
const std::string kStringStart = "\u00AB[TOS]\u00BB";
const std::string kStringEnd = "\u00AB[EOS]\u00BB";

bool endsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && std::string_view(s).substr(s.size() - tail.size()) == tail;
}

// Tags, comments and strings become words of their own; inside a string every separator
// turns into the string blank, so that a quoted value stays one word. The string flag
// carries over from line to line and does not know comments. Runs of blanks and runs of
// string blanks shrink to one each.
std::string markUpLine(const std::string& line, bool& inString) {
  std::string s = line;
  // These marks must be replaced before the loop below, which would otherwise cut "<" and ">" out
  // of them. Strings are not spared: a "/>" in a quoted value becomes a marker too, and tokenText
  // turns it back.
  const std::pair<std::string, std::string> replacements[] = {
      {"\t", " "},
      {"\r\n", " "},
      {"\n", " "},
      {"\r", " "},
      {"<!--", " " + kCommentStart + " "},
      {"-->", " " + kCommentEnd + " "},
      {"/>", " " + kSelfClose + " "},
      {"</", " " + kClosingTag + " "},
  };
  for (const auto& [from, to] : replacements)
    if (s.find(from) != std::string::npos) s = replaceAll(s, from, to);
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  auto add = [&](std::string_view piece) {
    if (piece.size() == 1 && piece[0] == ' ' && !out.empty() && out.back() == ' ') return;
    if (piece == kStringBlank && endsWith(out, kStringBlank)) return;
    out += piece;
  };
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == kStringBlank[0] && i + 1 < s.size() && s[i + 1] == kStringBlank[1]) {
      add(kStringBlank);
      i += kStringBlank.size() - 1;
    } else if (c == '"') {
      if (inString) {
        // The closing mark has its blank behind it and the opening mark has it in front, so the
        // quoted text stays one word with both marks: x="a, b" becomes x = «[TOS]»a¿b«[EOS]», the
        // comma and the blank having shrunk to one string blank.
        add(kStringEnd);
        add(" ");
      } else {
        add(" ");
        add(kStringStart);
      }
      inString = !inString;
    } else if (inString && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',')) {
      add(kStringBlank);
    } else if (!inString && (c == '>' || c == '<' || c == '=')) {
      add(" ");
      out += c;
      add(" ");
    } else if (c == ' ') {
      add(" ");
    } else {
      out += c;
    }
  }
  // A line that ends inside a string gets no real blank, so its last word runs on into the next
  // line; outside a string the blank ends that word.
  add(inString ? std::string_view(kStringBlank) : std::string_view(" "));
  return out;
}

std::string tokenText(std::string_view word) {
  std::string t(word);
  if (t.find('\xC2') == std::string::npos) return t;
  t = replaceAll(t, kClosingTag, "</");
  t = replaceAll(t, kSelfClose, "/>");
  t = replaceAll(t, kStringStart, "\"");
  t = replaceAll(t, kStringEnd, "\"");
  return replaceAll(t, kStringBlank, " ");
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, digits with at most one decimal point (at least one digit), an optional
// exponent of "E" or "e", an optional sign and digits.
bool readsAsNumber(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (isDigit(s[i])) {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t start = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    if (i == start) return false;
  }
  // Anything left over rules the word out: "1.5" and ".5e-3" are numbers, "12px" and "1.2.3" are
  // not.
  return i == s.size();
}

std::string_view tokenType(std::string_view t) {
  if (t.empty()) return "any";
  const char c = t[0];
  if (isAsciiLetter(c)) return t.find(' ') == std::string::npos ? "nam" : "any";
  if (isDigit(c) || c == '+' || c == '.' || c == '-') return readsAsNumber(t) ? "val" : "any";
  // Only the first character is tested, so a word such as "/x" is "fix" as well. The type alone
  // does not identify a mark; the parser has to compare the text too.
  if (c == '<' || c == '>' || c == '/' || c == '=') return "fix";
  if (c == '"') return t.size() >= 2 && t.back() == '"' ? "dat" : "any";
  return "any";
}

// The marked lines read as one text cut at blanks: comments, nested ones included, vanish
// with their markers; a comment end outside any comment is dropped. A word may run on from
// one line into the next.
void markUpAndCollect() {
  bool inString = false;
  int64_t depth = 0;
  std::string word;
  auto endWord = [&] {
    if (word.empty()) return;
    if (word == kCommentStart) {
      ++depth;
    } else if (word == kCommentEnd) {
      if (depth > 0) --depth;
    } else if (depth == 0) {
      SVGTokens.push_back(tokenText(word));
    }
    word.clear();
  };
  for (std::string& line : SVGLines) {
    line = markUpLine(line, inString);
    for (char c : line) {
      if (c == ' ')
        endWord();
      else
        word += c;
    }
  }
  // Only a string still open at the end of the text can leave a word here.
  endWord();
  // A text without tokens gets one empty token, which is typed "any" and therefore reported as
  // W201.
  if (SVGTokens.empty()) SVGTokens.push_back("");
  SVGTokens.shrinkToFit();
}

void typeTokens() {
  SVGTokenTypes.clear();
  for (std::string_view t : SVGTokens) SVGTokenTypes.push_back(tokenType(t));
  for (size_t i = 0; i < SVGTokens.size(); ++i) {
    const int32_t n = static_cast<int32_t>(i + 1);
    const std::string_view type = SVGTokenTypes[i];
    if (type == "nam") {
      // Quoted values keep their case. The length does not change, so the offsets of all the other
      // tokens stay valid.
      SVGTokens.lowerAscii(i);
    } else if (type == "any") {
      SUBSvgMessage(n, "W201", "Token neither character, nor identifier, string or number");
    } else if (type == "val") {
      SUBSvgMessage(n, "W202", "Numerous token shoud be enclosed in double quotes");
    }
  }
}

// The state says what the next token may be. A token that does not fit leaves ElementName,
// ClosingName, InTag and AfterEquals unchanged after its message: in "< 5 g" the 5 is reported and
// g becomes the name.
enum class ParseState { Outside, ElementName, ClosingName, InTag, AfterAttribute, AfterEquals };

void parseElements() {
  SVGElements.clear();
  SVGAttributes.clear();
  // Token numbers are kept in 32 bits: a text with more tokens could not be held anyway.
  if (SVGTokens.size() > UINT32_MAX) throw std::bad_alloc();
  ParseState state = ParseState::Outside;
  SVGElement last;
  // firstAttr is the present end of SVGAttributes, so the attributes added before the next entry
  // form one unbroken run that belongs to this one.
  auto newElement = [&](size_t token, uint8_t slashes) {
    SVGElements.push_back(SVGElement{static_cast<uint32_t>(token), slashes,
                                     static_cast<uint32_t>(SVGAttributes.size()), 0});
    last = SVGElements.back();
  };
  for (size_t i = 0; i < SVGTokens.size(); ++i) {
    const int32_t n = static_cast<int32_t>(i + 1);
    const std::string_view t = SVGTokens[i];
    const std::string_view type = SVGTokenTypes[i];
    const bool fix = type == "fix";
    switch (state) {
      case ParseState::Outside:
        if (t == "<") state = ParseState::ElementName;
        else if (t == "</") state = ParseState::ClosingName;
        break;
      case ParseState::ElementName:
        if (type == "nam") {
          newElement(i, 0);
          state = ParseState::InTag;
        } else {
          SUBSvgMessage(n, "W203", "Element identifier expected but not found");
        }
        break;
      case ParseState::ClosingName:
        if (type == "nam") {
          newElement(i, 1);
          state = ParseState::InTag;
        } else {
          SUBSvgMessage(n, "W203", "Element conclusion expected but not found");
        }
        break;
      case ParseState::InTag:
        if (fix && t == ">") {
          state = ParseState::Outside;
        } else if (fix && t == "/>") {
          // For <rect x="1"/> this adds "/rect" without attributes behind the entry rect with its
          // one attribute; both share the same name token.
          newElement(last.nameToken, static_cast<uint8_t>(last.slashes + 1));
          state = ParseState::Outside;
        } else if (type == "nam") {
          SVGAttributes.push_back({static_cast<uint32_t>(i), 0, 0});
          ++SVGElements.back().attrCount;
          state = ParseState::AfterAttribute;
        } else {
          SUBSvgMessage(n, "W204", "Attribute identifier expected but not found");
        }
        break;
      case ParseState::AfterAttribute:
        if (fix && (t == ">" || t == "/>")) {
          state = ParseState::Outside;
        } else {
          if (!(fix && t == "=")) SUBSvgMessage(n, "I101", "Missing \u00BB=\u00AB after attribute identifier");
          state = ParseState::AfterEquals;
        }
        break;
      case ParseState::AfterEquals:
        if ((fix && t == ">") || t == "/>") {
          SUBSvgMessage(n, "W206", "Element conclusion after \u00BB=\u00AB without attribute value");
          state = ParseState::Outside;
        } else if (type == "dat") {
          SVGAttributes.back().valueToken = static_cast<uint32_t>(i);
          SVGAttributes.back().value = 2;
          state = ParseState::InTag;
        } else if (type == "val") {
          SVGAttributes.back().valueToken = static_cast<uint32_t>(i);
          SVGAttributes.back().value = 1;
          SUBSvgMessage(n, "I102", "Number without \" readen - thats possible but not the exactly XML.");
          state = ParseState::InTag;
        } else {
          SUBSvgMessage(n, "W207", "Attribute value expected but not found");
        }
        break;
    }
  }
}

}  // namespace

void SUBSvgMessage(int32_t n, std::string_view code, std::string_view text) {
  std::string line(code);
  if (n > 0) {
    const std::string_view token = static_cast<size_t>(n) <= SVGTokens.size() ? SVGTokens[n - 1] : std::string_view();
    line += "/" + formatPattern(n, "0000") + "/\u00BB" + textFixed(token, 16) + "\u00AB: ";
  } else {
    // Zero comes here too. The number is negated as a double, so even the smallest 32-bit value
    // cannot overflow.
    line += "/EXEC/Element " + formatPattern(-static_cast<double>(n), "00") + ": ";
  }
  line += text;
  SVGExecProtocol += line + "\r\n";
  if (code == "W444") {
    SVGExecProtocol += PLTPathErrors;
    PLTPathErrors.clear();
  }
}

void SUBSvgTokenize() {
  // The protocol is not cleared, so the messages of several runs add up until resetSvgTokenizer.
  // The token and element lists are emptied first, so that a failure does not leave entries of an
  // earlier run.
  qlbTrap([] {
    SVGTokens.clear();
    SVGTokenTypes.clear();
    SVGElements.clear();
    markUpAndCollect();
    typeTokens();
    parseElements();
  });
}

}  // namespace qlb
