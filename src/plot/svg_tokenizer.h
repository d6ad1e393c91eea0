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

// Texts kept one after another in one block: a token of a large file costs its characters
// and an offset, not a string of its own.
class SvgTextList {
 public:
  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](size_t i) const {
    const size_t from = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(from, ends_[i] - from);
  }
  std::string_view back() const { return (*this)[size() - 1]; }
  // Offsets are kept in 32 bits: a longer text is refused as out of memory.
  void push_back(std::string_view s);
  // Text i in lower case (ASCII letters only, so its length stays).
  void lowerAscii(size_t i);
  void clear() {
    text_.clear();
    ends_.clear();
  }
  void shrinkToFit() {
    text_.shrink_to_fit();
    ends_.shrink_to_fit();
  }
  std::vector<std::string> strings() const;

  class Iterator {
   public:
    Iterator(const SvgTextList* list, size_t i) : list_(list), i_(i) {}
    std::string_view operator*() const { return (*list_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return i_ != o.i_; }

   private:
    const SvgTextList* list_;
    size_t i_;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

 private:
  std::string text_;
  std::vector<uint32_t> ends_;
};

// The types of the tokens, one byte each: "nam" identifier (lower case), "val" unquoted
// number, "fix" one of < > = </ />, "dat" quoted string, "any" else.
class SvgTypeList {
 public:
  size_t size() const { return codes_.size(); }
  bool empty() const { return codes_.empty(); }
  std::string_view operator[](size_t i) const { return kNames[codes_[i]]; }
  std::string_view back() const { return (*this)[size() - 1]; }
  void push_back(std::string_view type);
  void clear() { codes_.clear(); }
  std::vector<std::string> strings() const;

 private:
  static constexpr const char* kNames[] = {"any", "nam", "val", "fix", "dat"};
  std::vector<uint8_t> codes_;
};

// The tokens in file order and, parallel to them, their types.
extern SvgTextList SVGTokens;
extern SvgTypeList SVGTokenTypes;

// One entry of the element directory. A closing tag and the end of a self-closing tag each
// give an entry of their own named "/" + the element's name. Names and values stay where they
// are in SVGTokens; an entry holds their token numbers.
struct SVGElement {
  uint32_t nameToken = 0;
  uint8_t slashes = 0;  // "/" before the name: 1 for a closing entry
  uint32_t firstAttr = 0, attrCount = 0;  // its attributes in SVGAttributes

  std::string Name() const;  // lower case
  size_t AttrCount() const { return attrCount; }
  std::string AttrName(size_t i) const;   // lower case
  std::string AttrValue(size_t i) const;  // as written, without the quotes
};
// An attribute: its name's token and, once read, its value's token.
struct SVGAttribute {
  uint32_t nameToken = 0, valueToken = 0;
  uint8_t value = 0;  // 0 no value, 1 the token as it stands, 2 a quoted string
};
extern std::vector<SVGAttribute> SVGAttributes;
extern std::vector<SVGElement> SVGElements;

// The execution protocol: one line per message or plot record, each ended by CR LF.
extern std::string SVGExecProtocol;

// Marks up SVGLines and fills SVGTokens, SVGTokenTypes and SVGElements, reading the marked
// lines as one text cut at blanks; the messages go to SVGExecProtocol, the type warnings
// (W201, W202) first, then the parser's. A run-time failure is trapped unless TestFlag is -1 (code 86); the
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
