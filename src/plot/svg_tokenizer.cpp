#include "plot/svg_tokenizer.h"

#include "core/errors.h"
#include "core/numbers.h"
#include "core/text.h"
#include "plot/path.h"

namespace qlb {

std::vector<std::string> SVGLines;
std::vector<std::string> SVGWords;
std::vector<std::string> SVGTokens;
std::vector<std::string> SVGTokenTypes;
std::vector<SVGElement> SVGElements;
std::string SVGExecProtocol;

void resetSvgTokenizer() {
  SVGLines.clear();
  SVGWords.clear();
  SVGTokens.clear();
  SVGTokenTypes.clear();
  SVGElements.clear();
  SVGExecProtocol.clear();
}

namespace {

// The mark-up works on code points: the marker words and the blank inside strings are
// characters beyond ASCII.
using Text = std::u32string;

constexpr char32_t kStringBlank = U'\u00BF';  // ¿ stands for a blank inside a string
const Text kCommentStart = U"\u00AB[TOC]\u00BB";
const Text kCommentEnd = U"\u00AB[EOC]\u00BB";
const Text kSelfClose = U"\u00AB[EOX]\u00BB";
const Text kClosingTag = U"\u00AB[TOX]\u00BB";
const Text kStringStart = U"\u00AB[TOS]\u00BB";
const Text kStringEnd = U"\u00AB[EOS]\u00BB";

Text toText(std::string_view utf8) {
  const std::vector<char32_t> cps = toCodePoints(utf8);
  return Text(cps.begin(), cps.end());
}

std::string toUtf8(const Text& t) { return fromCodePoints(std::vector<char32_t>(t.begin(), t.end())); }

Text replaced(const Text& text, const Text& from, const Text& to) {
  Text out;
  size_t pos = 0;
  for (size_t hit = text.find(from); hit != Text::npos; hit = text.find(from, pos)) {
    out.append(text, pos, hit - pos);
    out += to;
    pos = hit + from.size();
  }
  out.append(text, pos, Text::npos);
  return out;
}

// Tags, comments and strings become words of their own; inside a string every separator
// turns into the string blank, so that a quoted value stays one word. The string flag
// carries over from line to line and does not know comments.
Text markUpLine(const Text& line, bool& inString) {
  Text s = line;
  const std::pair<Text, Text> replacements[] = {
      {U"\t", U" "},
      {U"\r\n", U" "},
      {U"\n", U" "},
      {U"\r", U" "},
      {U"<!--", U" " + kCommentStart + U" "},
      {U"-->", U" " + kCommentEnd + U" "},
      {U"/>", U" " + kSelfClose + U" "},
      {U"</", U" " + kClosingTag + U" "},
  };
  for (const auto& [from, to] : replacements) s = replaced(s, from, to);
  Text out;
  out.reserve(s.size() + s.size() / 4);
  for (char32_t c : s) {
    if (c == U'"') {
      out += inString ? kStringEnd + U" " : U" " + kStringStart;
      inString = !inString;
    } else if (inString && (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U',')) {
      out += kStringBlank;
    } else if (!inString && (c == U'>' || c == U'<' || c == U'=')) {
      out += U' ';
      out += c;
      out += U' ';
    } else {
      out += c;
    }
  }
  out += inString ? kStringBlank : U' ';
  return out;
}

// Runs of blanks and runs of string blanks shrink to one character each.
Text collapseRuns(const Text& s) {
  Text out;
  out.reserve(s.size());
  for (char32_t c : s) {
    if ((c == U' ' || c == kStringBlank) && !out.empty() && out.back() == c) continue;
    out += c;
  }
  return out;
}

std::string tokenText(const Text& word) {
  Text t = replaced(word, kClosingTag, U"</");
  t = replaced(t, kSelfClose, U"/>");
  t = replaced(t, kStringStart, U"\"");
  t = replaced(t, kStringEnd, U"\"");
  for (char32_t& c : t)
    if (c == kStringBlank) c = U' ';
  return toUtf8(t);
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
  return i == s.size();
}

std::string tokenType(const std::string& t) {
  if (t.empty()) return "any";
  const char c = t[0];
  if (isAsciiLetter(c)) return t.find(' ') == std::string::npos ? "nam" : "any";
  if (isDigit(c) || c == '+' || c == '.' || c == '-') return readsAsNumber(t) ? "val" : "any";
  if (c == '<' || c == '>' || c == '/' || c == '=') return "fix";
  if (c == '"') return t.size() >= 2 && t.back() == '"' ? "dat" : "any";
  return "any";
}

void markUpAndJoin(Text& joined) {
  bool inString = false;
  for (std::string& line : SVGLines) {
    const Text marked = collapseRuns(markUpLine(toText(line), inString));
    line = toUtf8(marked);
    joined += marked;
  }
}

void splitWords(const Text& joined) {
  size_t start = 0;
  for (;;) {
    const size_t blank = joined.find(U' ', start);
    SVGWords.push_back(toUtf8(joined.substr(start, blank == Text::npos ? Text::npos : blank - start)));
    if (blank == Text::npos) break;
    start = blank + 1;
  }
}

// Comments, nested ones included, vanish with their markers. A comment end outside any
// comment is dropped.
void collectTokens() {
  const std::string commentStart = toUtf8(kCommentStart);
  const std::string commentEnd = toUtf8(kCommentEnd);
  int64_t depth = 0;
  for (const std::string& word : SVGWords) {
    if (word.empty()) continue;
    if (word == commentStart) {
      ++depth;
    } else if (word == commentEnd) {
      if (depth > 0) --depth;
    } else if (depth == 0) {
      SVGTokens.push_back(tokenText(toText(word)));
    }
  }
  if (SVGTokens.empty()) SVGTokens.emplace_back();
}

void typeTokens() {
  SVGTokenTypes.clear();
  for (const std::string& t : SVGTokens) SVGTokenTypes.push_back(tokenType(t));
  for (size_t i = 0; i < SVGTokens.size(); ++i) {
    const int32_t n = static_cast<int32_t>(i + 1);
    if (SVGTokenTypes[i] == "nam") {
      SVGTokens[i] = toLowerAscii(SVGTokens[i]);
    } else if (SVGTokenTypes[i] == "any") {
      SUBSvgMessage(n, "W201", "Token neither character, nor identifier, string or number");
    } else if (SVGTokenTypes[i] == "val") {
      SUBSvgMessage(n, "W202", "Numerous token shoud be enclosed in double quotes");
    }
  }
}

enum class ParseState { Outside, ElementName, ClosingName, InTag, AfterAttribute, AfterEquals };

void parseElements() {
  SVGElements.clear();
  ParseState state = ParseState::Outside;
  std::string lastName;
  auto newElement = [&](const std::string& name) {
    SVGElements.push_back(SVGElement{name, {}, {}});
    lastName = name;
  };
  for (size_t i = 0; i < SVGTokens.size(); ++i) {
    const int32_t n = static_cast<int32_t>(i + 1);
    const std::string& t = SVGTokens[i];
    const std::string& type = SVGTokenTypes[i];
    const bool fix = type == "fix";
    switch (state) {
      case ParseState::Outside:
        if (t == "<") state = ParseState::ElementName;
        else if (t == "</") state = ParseState::ClosingName;
        break;
      case ParseState::ElementName:
        if (type == "nam") {
          newElement(t);
          state = ParseState::InTag;
        } else {
          SUBSvgMessage(n, "W203", "Element identifier expected but not found");
        }
        break;
      case ParseState::ClosingName:
        if (type == "nam") {
          newElement("/" + t);
          state = ParseState::InTag;
        } else {
          SUBSvgMessage(n, "W203", "Element conclusion expected but not found");
        }
        break;
      case ParseState::InTag:
        if (fix && t == ">") {
          state = ParseState::Outside;
        } else if (fix && t == "/>") {
          const std::string closing = "/" + lastName;
          newElement(closing);
          state = ParseState::Outside;
        } else if (type == "nam") {
          SVGElements.back().AttrNames.push_back(t);
          SVGElements.back().AttrValues.emplace_back();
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
          SVGElements.back().AttrValues.back() = t.substr(1, t.size() - 2);
          state = ParseState::InTag;
        } else if (type == "val") {
          SVGElements.back().AttrValues.back() = t;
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
    const std::string token = static_cast<size_t>(n) <= SVGTokens.size() ? SVGTokens[n - 1] : std::string();
    line += "/" + formatPattern(n, "0000") + "/\u00BB" + textFixed(token, 16) + "\u00AB: ";
  } else {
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
  qlbTrap([] {
    SVGWords.clear();
    SVGTokens.clear();
    SVGTokenTypes.clear();
    SVGElements.clear();
    Text joined;
    markUpAndJoin(joined);
    splitWords(joined);
    collectTokens();
    typeTokens();
    parseElements();
  });
}

}  // namespace qlb
